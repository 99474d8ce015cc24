#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// An RGBA picture, rows from the top down, held in the decoder's own buffer rather than copied
// out of it: a large picture is in memory once.
struct PngImage {
  struct Free {
    void operator()(uint8_t* pixels) const { std::free(pixels); }
  };
  int width = 0;
  int height = 0;
  std::unique_ptr<uint8_t[], Free> rgba;  // width * height * 4 bytes

  std::size_t size() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
};

// Files larger than this are refused before they are read.
inline constexpr uintmax_t kMaxPngFileBytes = 32u << 20;
// Pictures claiming more than these are refused before anything is decoded or reserved.
inline constexpr uint32_t kMaxPngSide = 8192;
inline constexpr uint64_t kMaxPngPixels = uint64_t{4096} * 4096;

// Writes RGBA rows given bottom row first (as GL reads them), so the file shows them upright.
bool WritePngBottomUp(const std::filesystem::path& file, int width, int height,
                      const std::vector<uint8_t>& rgba, std::string& error);
// Any PNG, converted to RGBA; false with the reason for a missing, oversized or broken file.
bool ReadPng(const std::filesystem::path& file, PngImage& out, std::string& error);
// The same for bytes already read; `error` then says what is wrong, without a file name. `out`
// is left as it was on failure.
bool DecodePng(std::span<const uint8_t> bytes, PngImage& out, std::string& error);

}  // namespace engine
