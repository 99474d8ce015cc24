#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/render/PngFile.h"

// Any bytes as a PNG: a picture within the size bounds with all its pixels, or a refusal with a
// reason that leaves the picture untouched.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::PngImage image;
  image.width = -1;
  std::string error;
  if (!engine::DecodePng(std::span<const uint8_t>(data, size), image, error)) {
    if (error.empty() || image.width != -1 || image.rgba) std::abort();
    return 0;
  }
  if (!error.empty() || !image.rgba || image.width <= 0 || image.height <= 0 ||
      static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) >
          engine::kMaxPngPixels) {
    std::abort();
  }
  // Every pixel is there to be read.
  volatile uint8_t last = 0;
  for (size_t i = 0; i < image.size(); ++i) last = image.rgba[i];
  (void)last;
  return 0;
}
