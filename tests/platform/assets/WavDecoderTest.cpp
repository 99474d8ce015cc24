/*
 * Builds WAV files byte by byte in memory and runs DecodeWav on good, malformed, cut and randomly
 * damaged ones. The Put helpers append little-endian values, FmtBody and ExtensibleFmtBody make
 * the format chunk from them, and WavWriter joins chunks behind a RIFF header. A successful decode
 * must fill the clip with interleaved 16-bit samples and clear the error. A failed one must give a
 * reason and leave the caller's clip as it was.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/assets/WavDecoder.h"

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

// Format tags of the fmt chunk. The extensible tag says that the real one stands in an extension
// after the common fields.
constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

// Writes the low byte first by shifting, so the result does not depend on the byte order of the
// machine.
void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Drops the top 8 bits of v, so a negative sample is passed as its 24-bit pattern: 0x800000
// becomes 00 00 80, the lowest value.
void Put24(Bytes& b, uint32_t v) {
  for (int shift = 0; shift < 24; shift += 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

void Put32(Bytes& b, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

// Reads exactly four characters, so id must have at least that many; "fmt " needs its trailing
// space.
void PutId(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}

Bytes Pcm16(std::initializer_list<int16_t> values) {
  Bytes b;
  // The cast keeps the bits, so -1 is written as FF FF.
  for (int16_t v : values) Put16(b, static_cast<uint16_t>(v));
  return b;
}

Bytes Floats(std::initializer_list<float> values) {
  Bytes b;
  // The bits are copied unchanged, which lets a NaN reach the file as well.
  for (float v : values) Put32(b, std::bit_cast<uint32_t>(v));
  return b;
}

// Block align defaults to the one that matches channels and bits.
Bytes FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
  // Only a negative argument selects the default, since 0 is a value that a test passes on
  // purpose. Two channels of 16 bits give 4. Bits are divided as whole numbers, so 12 bits would
  // count as one byte, and such cases pass their own block align.
  uint16_t align = blockAlign >= 0 ? static_cast<uint16_t>(blockAlign)
                                   : static_cast<uint16_t>(channels * (bits / 8));
  Bytes b;
  Put16(b, tag);
  Put16(b, channels);
  Put32(b, rate);
  // The byte rate follows the block align actually written, even a wrong one. The unsigned product
  // may wrap: a rate of 0x80000000 with a block align of 2 gives 0.
  Put32(b, rate * align);
  Put16(b, align);
  Put16(b, bits);
  return b;
}

Bytes ExtensibleFmtBody(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes b = FmtBody(kExtensible, channels, rate, bits);
  // The size of the extension that follows: 2 bytes of valid bits, 4 of channel mask, 2 of tag and
  // 14 of tail make 22.
  Put16(b, 22);
  Put16(b, bits);
  Put32(b, 0);
  // The tag and the fixed tail together form the 16-byte subformat GUID, so the tail must match
  // for the tag to count.
  Put16(b, subTag);
  const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  b.insert(b.end(), tail, tail + 14);
  return b;
}

// Writes a RIFF/WAVE file chunk by chunk.
class WavWriter {
 public:
  // A well-formed chunk, padded to an even length.
  WavWriter& Chunk(const char* id, const Bytes& body) {
    Raw(id, static_cast<uint32_t>(body.size()), body);
    // The pad byte is not part of the declared size; a reader has to skip it to find the next
    // chunk.
    if (body.size() % 2 != 0) chunks_.push_back(0);
    return *this;
  }
  // A chunk whose size field says whatever the test wants, without padding.
  WavWriter& Raw(const char* id, uint32_t declaredSize, const Bytes& body) {
    PutId(chunks_, id);
    Put32(chunks_, declaredSize);
    chunks_.insert(chunks_.end(), body.begin(), body.end());
    return *this;
  }
  WavWriter& Append(const Bytes& bytes) {
    chunks_.insert(chunks_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Bytes Build() const {
    Bytes b;
    PutId(b, "RIFF");
    // The RIFF size counts "WAVE" and the chunks but not the 8 bytes before them. It is taken from
    // the bytes really written, so a false size passed to Raw does not change it.
    Put32(b, static_cast<uint32_t>(4 + chunks_.size()));
    PutId(b, "WAVE");
    b.insert(b.end(), chunks_.begin(), chunks_.end());
    return b;
  }

 private:
  Bytes chunks_;
};

Bytes SimpleWav(const Bytes& fmt, const Bytes& data) {
  return WavWriter().Chunk("fmt ", fmt).Chunk("data", data).Build();
}

// The literal's bytes, embedded zeros included, without the terminator.
template <size_t N>
Bytes Text(const char (&s)[N]) {
  return Bytes(s, s + N - 1);
}

// A file and the clip it must decode to. Samples are interleaved, so a stereo list reads left,
// right, left, right.
struct ValidCase {
  const char* name;
  Bytes file;
  int channels;
  int sampleRate;
  std::vector<int16_t> samples;
};

TEST(WavDecoderTest, DecodesSupportedFormats) {
  Bytes pcm24;
  // Decoding keeps the upper 16 of the 24 bits: 0x123456 becomes 0x1234, 0x000100 becomes 1 and
  // 0xFFFFFF becomes -1.
  for (uint32_t v : {0x000000u, 0x7FFFFFu, 0x800000u, 0x000100u, 0xFFFFFFu, 0x123456u}) {
    Put24(pcm24, v);
  }
  Bytes pcm32;
  // The same values widened to 32 bits, so the expected samples are the same as for 24 bits.
  for (uint32_t v :
       {0x00000000u, 0x7FFFFFFFu, 0x80000000u, 0x00010000u, 0xFFFFFFFFu, 0x12345678u}) {
    Put32(pcm32, v);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 8-bit samples are unsigned around 128, so 255 gives (255 - 128) * 256 = 32512. Floats are
  // clamped to -1..1, scaled by 32767 and rounded: 0.5 gives 16383.5, hence 16384, and -1 gives
  // -32767, not -32768. NaN becomes 0. Chunks may come in either order, unknown ones are skipped
  // with their padding, and loose bytes after both needed chunks are ignored.
  const ValidCase cases[] = {
      {"pcm8 mono",
       SimpleWav(FmtBody(kPcm, 1, 8000, 8), {0, 128, 255, 64}),
       1,
       8000,
       {-32768, 0, 32512, -16384}},
      {"pcm16 stereo",
       SimpleWav(FmtBody(kPcm, 2, 44100, 16), Pcm16({0, -1, 32767, -32768})),
       2,
       44100,
       {0, -1, 32767, -32768}},
      {"pcm24 mono",
       SimpleWav(FmtBody(kPcm, 1, 48000, 24), pcm24),
       1,
       48000,
       {0, 32767, -32768, 1, -1, 0x1234}},
      {"pcm32 stereo",
       SimpleWav(FmtBody(kPcm, 2, 22050, 32), pcm32),
       2,
       22050,
       {0, 32767, -32768, 1, -1, 0x1234}},
      {"float mono",
       SimpleWav(FmtBody(kFloat, 1, 8000, 32), Floats({0.f, 1.f, -1.f, 0.5f, 2.f, -3.f, nan})),
       1,
       8000,
       {0, 32767, -32767, 16384, 32767, -32767, 0}},
      {"extensible pcm16 5.1",
       SimpleWav(ExtensibleFmtBody(kPcm, 6, 48000, 16), Pcm16({1, 2, 3, 4, 5, 6})),
       6,
       48000,
       {1, 2, 3, 4, 5, 6}},
      {"extensible float stereo",
       SimpleWav(ExtensibleFmtBody(kFloat, 2, 44100, 32), Floats({0.25f, -0.25f})),
       2,
       44100,
       {8192, -8192}},
      {"eight channels",
       SimpleWav(FmtBody(kPcm, 8, 8000, 16), Pcm16({1, 2, 3, 4, 5, 6, 7, 8})),
       8,
       8000,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"empty data", SimpleWav(FmtBody(kPcm, 1, 8000, 16), {}), 1, 8000, {}},
      {"odd unknown chunk before fmt",
       WavWriter()
           .Chunk("LIST", {'a', 'b', 'c'})
           .Chunk("fmt ", FmtBody(kPcm, 1, 8000, 16))
           .Chunk("data", Pcm16({7, -7}))
           .Build(),
       1,
       8000,
       {7, -7}},
      {"fmt after data",
       WavWriter()
           .Chunk("data", {0, 255})
           .Chunk("junk", Bytes(5, 0xEE))
           .Chunk("fmt ", FmtBody(kPcm, 2, 11025, 8))
           .Build(),
       2,
       11025,
       {-32768, 32512}},
      {"odd data without final pad byte",
       WavWriter().Chunk("fmt ", FmtBody(kPcm, 1, 8000, 8)).Raw("data", 3, {128, 129, 127}).Build(),
       1,
       8000,
       {0, 256, -256}},
      {"trailing junk after both chunks",
       WavWriter()
           .Chunk("fmt ", FmtBody(kPcm, 1, 8000, 16))
           .Chunk("data", Pcm16({5}))
           .Append({1, 2, 3})
           .Build(),
       1,
       8000,
       {5}},
  };
  for (const ValidCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClip clip;
    clip.name = "Audio/Test.wav";
    // Old text in the error string must be gone after a successful decode.
    std::string error = "stale";
    ASSERT_TRUE(DecodeWav(c.file, clip, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(clip.channels, c.channels);
    EXPECT_EQ(clip.sampleRate, c.sampleRate);
    EXPECT_EQ(clip.samples, c.samples);
    // The name belongs to the caller, and decoding does not touch it.
    EXPECT_EQ(clip.name, "Audio/Test.wav");
  }
}

TEST(WavDecoderTest, LengthCountsFramesOverRate) {
  AudioClip clip;
  std::string error;
  ASSERT_TRUE(
      DecodeWav(SimpleWav(FmtBody(kPcm, 2, 8000, 16), Bytes(2 * 2 * 4000, 0)), clip, error));
  EXPECT_DOUBLE_EQ(clip.length(), 0.5);
  EXPECT_DOUBLE_EQ(AudioClip{}.length(), 0.0);
}

struct BadCase {
  const char* name;
  Bytes file;
  const char* keyword;
};

TEST(WavDecoderTest, RejectsMalformedInputWithReason) {
  const Bytes fmt16 = FmtBody(kPcm, 1, 8000, 16);
  Bytes ogg = Text("OggS");
  ogg.resize(64, 0);
  Bytes badGuid = ExtensibleFmtBody(kPcm, 1, 8000, 16);
  // Changing the last byte spoils the GUID's tail but leaves its format tag valid, so the tail
  // itself has to be checked.
  badGuid.back() ^= 0xFF;
  Bytes shortExtensible = FmtBody(kExtensible, 1, 8000, 16);
  // An extension size of 0 makes an 18-byte body that claims to be extensible but carries no
  // extension.
  Put16(shortExtensible, 0);
  Bytes extensibleSmallCb = ExtensibleFmtBody(kPcm, 1, 8000, 16);
  // Index 16 is the low byte of the extension size, right after the 16 common bytes. It now says
  // 10 although 22 bytes follow, so the declared size has to be checked as well as the real one.
  extensibleSmallCb[16] = 10;

  // Sizes near 0xFFFFFFFF would wrap if added to a 32-bit offset, so they must be compared with
  // the bytes that are left. Three loose bytes are an error here because no data chunk has been
  // found yet. The partial frame is 6 bytes of data against a 4-byte block align. Unprintable id
  // bytes are shown as question marks, which are escaped in the literal so that they cannot form a
  // trigraph.
  const BadCase cases[] = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"text", Text("hello"), "not a RIFF/WAVE file"},
      {"ogg", ogg, "not a RIFF/WAVE file"},
      {"riff but not wave", Text("RIFF\x04\x00\x00\x00WAVX"), "not a RIFF/WAVE file"},
      {"riff header cut", Text("RIFF\x04\x00"), "RIFF header truncated"},
      {"no chunks", WavWriter().Build(), "missing fmt"},
      {"no data", WavWriter().Chunk("fmt ", fmt16).Build(), "missing data"},
      {"no fmt", WavWriter().Chunk("data", Pcm16({1})).Build(), "missing fmt"},
      {"data one byte short",
       WavWriter().Chunk("fmt ", fmt16).Raw("data", 5, Pcm16({1, 2})).Build(),
       "data chunk truncated"},
      {"data size max",
       WavWriter().Chunk("fmt ", fmt16).Raw("data", 0xFFFFFFFF, Pcm16({1})).Build(),
       "data chunk truncated"},
      {"unknown chunk near max",
       WavWriter().Chunk("fmt ", fmt16).Raw("LIST", 0xFFFFFFF8, Bytes(16, 0)).Build(),
       "'LIST' chunk truncated"},
      {"fmt size max", WavWriter().Raw("fmt ", 0xFFFFFFFF, fmt16).Build(),
       "'fmt ' chunk truncated"},
      {"unprintable chunk id", WavWriter().Raw("\x01\x02\x03\x04", 100, {}).Build(),
       "'\?\?\?\?' chunk truncated"},
      {"chunk header cut", WavWriter().Chunk("fmt ", fmt16).Append({'d', 'a', 't'}).Build(),
       "chunk header truncated"},
      {"fmt too small", SimpleWav(Bytes(fmt16.begin(), fmt16.begin() + 14), Pcm16({1})),
       "fmt chunk too small"},
      {"adpcm", SimpleWav(FmtBody(2, 1, 8000, 4, 1), {0}), "unsupported format tag 2"},
      {"mp3", SimpleWav(FmtBody(0x55, 1, 8000, 16), Pcm16({1})), "unsupported format tag 85"},
      {"zero channels", SimpleWav(FmtBody(kPcm, 0, 8000, 16), Pcm16({1})), "zero channels"},
      {"nine channels", SimpleWav(FmtBody(kPcm, 9, 8000, 16), Pcm16({1, 2, 3, 4, 5, 6, 7, 8, 9})),
       "channel count 9"},
      {"zero rate", SimpleWav(FmtBody(kPcm, 1, 0, 16), Pcm16({1})), "zero sample rate"},
      {"huge rate", SimpleWav(FmtBody(kPcm, 1, 0x80000000u, 16), Pcm16({1})), "sample rate"},
      {"12-bit pcm", SimpleWav(FmtBody(kPcm, 1, 8000, 12, 2), Pcm16({1})), "PCM bit depth 12"},
      {"zero-bit pcm", SimpleWav(FmtBody(kPcm, 1, 8000, 0, 1), {0}), "PCM bit depth 0"},
      {"64-bit float", SimpleWav(FmtBody(kFloat, 1, 8000, 64), Bytes(8, 0)), "float bit depth 64"},
      {"16-bit float", SimpleWav(FmtBody(kFloat, 1, 8000, 16), Pcm16({1})), "float bit depth 16"},
      {"block align mismatch", SimpleWav(FmtBody(kPcm, 2, 8000, 16, 2), Pcm16({1, 2})),
       "block align"},
      {"zero block align", SimpleWav(FmtBody(kPcm, 1, 8000, 16, 0), Pcm16({1})), "block align"},
      {"partial frame", SimpleWav(FmtBody(kPcm, 2, 8000, 16), Pcm16({1, 2, 3})), "whole number"},
      {"extensible without extension", SimpleWav(shortExtensible, Pcm16({1})),
       "extensible fmt chunk too small"},
      {"extensible small cbSize", SimpleWav(extensibleSmallCb, Pcm16({1})),
       "extensible fmt chunk too small"},
      {"extensible adpcm", SimpleWav(ExtensibleFmtBody(2, 1, 8000, 16), Pcm16({1})),
       "format tag 2"},
      {"extensible unknown guid", SimpleWav(badGuid, Pcm16({1})), "subformat"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClip clip;
    // The clip starts with recognisable values, so a decoder that wrote to it before finding the
    // fault would be noticed.
    clip.name = "keep";
    clip.sampleRate = 123;
    clip.channels = 3;
    clip.samples = {9, 9, 9};
    std::string error;
    EXPECT_FALSE(DecodeWav(c.file, clip, error));
    EXPECT_NE(error.find(c.keyword), std::string::npos) << "error was: " << error;
    EXPECT_EQ(clip.name, "keep");
    EXPECT_EQ(clip.sampleRate, 123);
    EXPECT_EQ(clip.channels, 3);
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{9, 9, 9}));
  }
}

TEST(WavDecoderTest, EveryTruncationIsRejected) {
  // The one-byte LIST body puts a pad byte in the middle of the file, so a cut can fall there too.
  // The data is 3 frames of 6 bytes, an even size with no padding after it. An odd size would end
  // in a pad byte, and a file that lacks just that byte still decodes.
  const Bytes file = WavWriter()
                         .Chunk("LIST", {'x'})
                         .Chunk("fmt ", ExtensibleFmtBody(kPcm, 2, 8000, 24))
                         .Chunk("data", Bytes(6 * 3, 0x11))
                         .Build();
  AudioClip clip;
  std::string error;
  // The whole file must decode first, or the refusals below would prove nothing about the cuts.
  ASSERT_TRUE(DecodeWav(file, clip, error)) << error;
  for (size_t n = 0; n < file.size(); ++n) {
    // A copy of exactly n bytes, so ASan sees any read past the cut.
    const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(DecodeWav(prefix, clip, error)) << n << " bytes";
    EXPECT_FALSE(error.empty()) << n << " bytes";
  }
}

TEST(WavDecoderTest, MutatedFilesGiveEitherAnErrorOrAConsistentClip) {
  const Bytes original = WavWriter()
                             .Chunk("fmt ", FmtBody(kPcm, 2, 8000, 16))
                             .Chunk("LIST", Bytes(3, 'l'))
                             .Chunk("data", Pcm16({1, 2, 3, 4, 5, 6}))
                             .Build();
  // A fixed seed makes the generator repeat the same damage in a later run, so a failing round can
  // be reproduced.
  std::mt19937 rng(1234);
  int decoded = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes file = original;
    const int flips = 1 + static_cast<int>(rng() % 4);
    // One to four bytes are overwritten. A position may come up twice, and a new byte may equal
    // the old one, so some rounds change less.
    for (int i = 0; i < flips; ++i) file[rng() % file.size()] = static_cast<uint8_t>(rng());
    // The remainder runs from 0 to the full size, so a round may leave the file empty, cut it
    // anywhere or keep it whole.
    file.resize(rng() % (file.size() + 1));
    AudioClip clip;
    std::string error;
    if (DecodeWav(file, clip, error)) {
      ++decoded;
      EXPECT_TRUE(error.empty());
      ASSERT_GE(clip.channels, 1);
      ASSERT_LE(clip.channels, 8);
      EXPECT_GT(clip.sampleRate, 0);
      EXPECT_EQ(clip.samples.size() % static_cast<size_t>(clip.channels), 0u);
      // A sample takes at least one byte of input, so more samples than bytes would mean that a
      // damaged size field was believed.
      EXPECT_LE(clip.samples.size(), file.size());
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  // At least one damaged file must still decode, or the checks on the clip would never have run.
  EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace engine
