#include "platform/render/PngFile.h"

#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
// A tiny file may claim an enormous picture; refuse that before anything is allocated.
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

namespace engine {

bool WritePngBottomUp(const std::filesystem::path& file, int width, int height,
                      const std::vector<uint8_t>& rgba, std::string& error) {
  const size_t stride = static_cast<size_t>(width) * 4;
  if (width <= 0 || height <= 0 || rgba.size() != stride * static_cast<size_t>(height)) {
    error = "no picture to write to " + file.string();
    return false;
  }
  // A negative stride from the last row writes the rows top down without copying them.
  const uint8_t* top = rgba.data() + stride * static_cast<size_t>(height - 1);
  if (!stbi_write_png(file.string().c_str(), width, height, 4, top, -static_cast<int>(stride))) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

bool ReadPng(const std::filesystem::path& file, PngImage& out, std::string& error) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) {
    error = "cannot read " + file.string();
    return false;
  }
  if (size > kMaxPngFileBytes) {
    error = file.string() + " is larger than 32 MiB";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    error = "cannot read " + file.string();
    return false;
  }
  int w = 0;
  int h = 0;
  int channels = 0;
  unsigned char* pixels =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    error = file.string() + " is not a readable PNG (" + stbi_failure_reason() + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace engine
