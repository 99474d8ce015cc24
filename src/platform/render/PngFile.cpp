#include "platform/render/PngFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
// The decoder allocates with malloc unless told otherwise, so PngImage frees with std::free.
// A tiny file may claim an enormous picture; refuse that before anything is allocated.
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

namespace engine {

namespace {

uint32_t BigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

bool CheckSize(uint32_t width, uint32_t height, std::string& error) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width == 0 || height == 0) {
    error = "the picture is " + size + ", which has no pixels";
  } else if (width > kMaxPngSide || height > kMaxPngSide) {
    error = "the picture is " + size + "; a side may be at most " + std::to_string(kMaxPngSide);
  } else if (uint64_t{width} * height > kMaxPngPixels) {
    error = "the picture is " + size + ", more than the " + std::to_string(kMaxPngPixels) +
            " pixels allowed";
  }
  return error.empty();
}

// Walks the chunks before the decoder sees them: the header's size must be within bounds and
// no chunk may claim more bytes than the file holds (the decoder would reserve them first).
// Empty data chunks are valid but upset the decoder, so they are dropped into `cleaned`.
bool CheckChunks(std::span<const uint8_t> bytes, std::vector<uint8_t>& cleaned,
                 std::string& error) {
  static constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
    error = "no PNG signature";
    return false;
  }
  std::size_t pos = 8;
  bool first = true;
  bool dropped = false;
  while (pos < bytes.size()) {
    if (bytes.size() - pos < 12) {
      error = "the file ends inside a chunk";
      return false;
    }
    const uint32_t length = BigEndian(&bytes[pos]);
    const uint8_t* type = &bytes[pos + 4];
    if (length > bytes.size() - pos - 12) {
      error = "a chunk claims " + std::to_string(length) + " bytes, more than the file holds";
      return false;
    }
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
        error = "the file does not start with a header chunk";
        return false;
      }
      if (!CheckSize(BigEndian(&bytes[pos + 8]), BigEndian(&bytes[pos + 12]), error)) {
        return false;
      }
      first = false;
    }
    const bool emptyData = length == 0 && std::memcmp(type, "IDAT", 4) == 0;
    if (emptyData && !dropped) {
      cleaned.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(pos));
      dropped = true;
    } else if (dropped && !emptyData) {
      cleaned.insert(cleaned.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                     bytes.begin() + static_cast<std::ptrdiff_t>(pos + 12 + length));
    }
    pos += 12 + std::size_t{length};
    if (std::memcmp(type, "IEND", 4) == 0) break;
  }
  if (first) {
    error = "the file has no header chunk";
    return false;
  }
  return true;
}

}  // namespace

bool WritePngBottomUp(const std::filesystem::path& file, int width, int height,
                      const std::vector<uint8_t>& rgba, std::string& error) {
  const size_t stride = static_cast<size_t>(width) * 4;
  if (width <= 0 || height <= 0 || rgba.size() != stride * static_cast<size_t>(height)) {
    error = "no picture to write to " + file.string();
    return false;
  }
  // A negative stride from the last row writes the rows top down without copying them.
  const uint8_t* top = rgba.data() + stride * static_cast<size_t>(height - 1);
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, top, -static_cast<int>(stride))) {
    error = "cannot encode the picture for " + file.string();
    return false;
  }
  // The encoder's own file writing ignores a failed write (a full disk) and reports success.
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    error = "cannot write " + file.string();
    if (errno != 0) error += std::string(" (") + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

bool DecodePng(std::span<const uint8_t> bytes, PngImage& out, std::string& error) {
  std::vector<uint8_t> cleaned;
  if (!CheckChunks(bytes, cleaned, error)) return false;
  if (!cleaned.empty()) bytes = cleaned;
  int w = 0;
  int h = 0;
  int channels = 0;
  uint8_t* pixels =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    error = std::string("the decoder refused it (") + stbi_failure_reason() + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.reset(pixels);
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
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    error = "cannot read " + file.string();
    return false;
  }
  std::string why;
  if (!DecodePng(bytes, out, why)) {
    error = file.string() + " is not a readable PNG: " + why;
    return false;
  }
  return true;
}

}  // namespace engine
