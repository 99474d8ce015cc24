#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/PngFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void PutBigEndian(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t Crc(const Bytes& data, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < data.size(); ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

Bytes Chunk(const char* type, const Bytes& data, uint32_t claimed) {
  Bytes out;
  PutBigEndian(out, claimed);
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc(out, 4));
  return out;
}

Bytes Chunk(const char* type, const Bytes& data = {}) {
  return Chunk(type, data, static_cast<uint32_t>(data.size()));
}

Bytes Header(uint32_t width, uint32_t height) {
  Bytes data;
  PutBigEndian(data, width);
  PutBigEndian(data, height);
  data.insert(data.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  return Chunk("IHDR", data);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A real 3x2 picture as the writer makes it, and its data chunk's contents.
struct Picture {
  std::vector<uint8_t> rgba;
  Bytes data;
};

Picture MakePicture() {
  Picture picture;
  for (int i = 0; i < 3 * 2 * 4; ++i) picture.rgba.push_back(static_cast<uint8_t>(i * 10));
  fs::path file = fs::path(testing::TempDir()) / "png-test-picture.png";
  std::string error;
  EXPECT_TRUE(WritePngBottomUp(file, 3, 2, picture.rgba, error)) << error;
  std::ifstream in(file, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  // Signature, IHDR (25 bytes), then the data chunk; the writer makes just one.
  const size_t at = 8 + 25;
  const uint32_t length = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                          uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  picture.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
  // Rows come back top down.
  std::vector<uint8_t> topDown(picture.rgba.begin() + 12, picture.rgba.end());
  topDown.insert(topDown.end(), picture.rgba.begin(), picture.rgba.begin() + 12);
  picture.rgba = topDown;
  return picture;
}

TEST(PngFile, ASizeOutOfBoundsIsRefusedBeforeAnythingIsDecoded) {
  const Bytes junk(10, 0x55);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"a huge picture in a tiny file",
       Join({Header(8192, 8192), Chunk("IDAT", junk), Chunk("IEND")}),
       "8192x8192, more than the 16777216 pixels allowed"},
      {"a side too long", Join({Header(9000, 1), Chunk("IDAT", junk), Chunk("IEND")}),
       "a side may be at most 8192"},
      {"no pixels", Join({Header(0, 5), Chunk("IDAT", junk), Chunk("IEND")}), "has no pixels"},
      {"a data chunk claiming 2 GiB",
       Join({Header(1, 1), Chunk("IDAT", junk, 0x7FFFFFF0u), Chunk("IEND")}),
       "a chunk claims 2147483632 bytes, more than the file holds"},
      {"no signature", Bytes(40, 0), "no PNG signature"},
      {"cut inside a chunk", Join({Header(1, 1), Bytes{0, 0, 0}}), "ends inside a chunk"},
      {"another chunk first", Join({Chunk("IDAT", junk), Header(1, 1)}), "header chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngImage image;
    image.width = -1;
    std::string error;
    EXPECT_FALSE(DecodePng(c.bytes, image, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(image.width, -1);
    EXPECT_EQ(image.rgba, nullptr);
  }
}

TEST(PngFile, EmptyDataChunksAnywhereDecodeToTheSamePicture) {
  const Picture picture = MakePicture();
  const size_t half = picture.data.size() / 2;
  const Bytes first(picture.data.begin(), picture.data.begin() + static_cast<long>(half));
  const Bytes second(picture.data.begin() + static_cast<long>(half), picture.data.end());
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"as written", Join({Header(3, 2), Chunk("IDAT", picture.data), Chunk("IEND")})},
      {"empty first",
       Join({Header(3, 2), Chunk("IDAT"), Chunk("IDAT", picture.data), Chunk("IEND")})},
      {"empty between", Join({Header(3, 2), Chunk("IDAT", first), Chunk("IDAT"),
                              Chunk("IDAT", second), Chunk("IEND")})},
      {"empty last",
       Join({Header(3, 2), Chunk("IDAT", picture.data), Chunk("IDAT"), Chunk("IEND")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(c.bytes, image, error)) << error;
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    ASSERT_EQ(image.size(), picture.rgba.size());
    EXPECT_EQ(std::vector<uint8_t>(image.rgba.get(), image.rgba.get() + image.size()),
              picture.rgba);
  }
}

TEST(PngFile, AFileThatIsRefusedIsNamed) {
  const fs::path file = fs::path(testing::TempDir()) / "png-test-huge.png";
  const Bytes bytes = Join({Header(8192, 8192), Chunk("IDAT", Bytes(10, 1)), Chunk("IEND")});
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  PngImage image;
  std::string error;
  EXPECT_FALSE(ReadPng(file, image, error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("pixels allowed"), std::string::npos) << error;
  fs::remove(file);
}

}  // namespace
}  // namespace engine
