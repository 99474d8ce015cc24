#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// An RGBA picture, rows from the top down.
struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Files larger than this are refused before they are read.
inline constexpr uintmax_t kMaxPngFileBytes = 32u << 20;

// Writes RGBA rows given bottom row first (as GL reads them), so the file shows them upright.
bool WritePngBottomUp(const std::filesystem::path& file, int width, int height,
                      const std::vector<uint8_t>& rgba, std::string& error);
// Any PNG, converted to RGBA; false with the reason for a missing, oversized or broken file.
bool ReadPng(const std::filesystem::path& file, PngImage& out, std::string& error);

}  // namespace engine
