/*
 * Turns a WAV file in memory into 16-bit samples in stages: header check, a walk that finds the
 * fmt and data chunks, format validation, then conversion. Each stage that fails sets the error
 * and ends the decode. The load helpers check no bounds and the conversion checks no format, so
 * both depend on the earlier stages having run in this order. Chunks are spans into the caller's
 * buffer, and only the converted samples are new storage.
 */
#include "platform/assets/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/objects/BitCast.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint16_t kMaxChannels = 8;
// ParseFormat's last field starts at byte 14 and is 2 bytes long, so 16 bytes cover all it reads.
constexpr size_t kFmtSize = 16;
// The subformat tail starts at byte 26 and is 14 bytes long, so it ends at 40.
constexpr size_t kExtensibleFmtSize = 40;
// The part of the KSDATAFORMAT_SUBTYPE GUID after its leading 16-bit format tag.
constexpr uint8_t kSubformatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

static_assert(std::numeric_limits<float>::is_iec559, "float samples are read as IEEE 754 bits");

// Little-endian loads; callers check bounds before every read.
uint16_t LoadU16(const uint8_t* p) {
  // The low byte comes first: 0x34 0x12 gives 0x1234.
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t LoadU32(const uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadU16(std::span<const uint8_t> b, size_t at) {
  return LoadU16(b.data() + at);
}
uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
  return LoadU32(b.data() + at);
}

// Compares exactly four bytes, so id needs four characters, as in "fmt " with its trailing space,
// and the caller must ensure that at + 4 is within the buffer.
bool IsId(std::span<const uint8_t> b, size_t at, const char* id) {
  return std::memcmp(b.data() + at, id, 4) == 0;
}

// Chunk ids come from the file, so only printable characters go into messages.
std::string ChunkName(std::span<const uint8_t> b, size_t at) {
  std::string name;
  for (size_t i = 0; i < 4; ++i) {
    uint8_t c = b[at + i];
    name += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return name;
}

struct WavFormat {
  bool isFloat = false;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

// The format tag, or the one inside an extensible format; PCM or float only.
bool ReadTag(std::span<const uint8_t> fmt, uint16_t& tag, std::string& error) {
  tag = ReadU16(fmt, 0);
  if (tag == kFormatExtensible) {
    // The field at byte 16 gives the size of what follows byte 18, so a full chunk needs at least
    // 40 - 18 = 22. The chunk size is tested first, which keeps that read in bounds.
    if (fmt.size() < kExtensibleFmtSize || ReadU16(fmt, 16) < kExtensibleFmtSize - 18) {
      error = "extensible fmt chunk too small (" + std::to_string(fmt.size()) + " bytes)";
      return false;
    }
    if (std::memcmp(fmt.data() + 26, kSubformatTail, sizeof kSubformatTail) != 0) {
      error = "unsupported extensible subformat (unknown GUID)";
      return false;
    }
    tag = ReadU16(fmt, 24);
    if (tag != kFormatPcm && tag != kFormatFloat) {
      error = "unsupported format tag " + std::to_string(tag) + " in extensible subformat";
      return false;
    }
  } else if (tag != kFormatPcm && tag != kFormatFloat) {
    error = "unsupported format tag " + std::to_string(tag);
    return false;
  }
  return true;
}

bool CheckChannelsAndRate(const WavFormat& f, std::string& error) {
  // With zero channels the expected block align would be 0 too, and DecodeWav would then divide by
  // zero.
  if (f.channels == 0) {
    error = "zero channels";
    return false;
  }
  if (f.channels > kMaxChannels) {
    error = "unsupported channel count " + std::to_string(f.channels) + " (1 to " +
            std::to_string(kMaxChannels) + ")";
    return false;
  }
  if (f.sampleRate == 0) {
    error = "zero sample rate";
    return false;
  }
  // The clip stores its rate as an int, so larger values would not fit.
  if (f.sampleRate > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
    error = "sample rate " + std::to_string(f.sampleRate) + " out of range";
    return false;
  }
  return true;
}

bool CheckSampleLayout(const WavFormat& f, std::string& error) {
  uint16_t bits = f.bitsPerSample;
  if (f.isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    error = std::string("unsupported ") + (f.isFloat ? "float" : "PCM") + " bit depth " +
            std::to_string(bits);
    return false;
  }
  // Samples must be tightly packed: 24-bit stereo needs 2 * 3 = 6, and 24-bit mono padded to 4
  // bytes is rejected. Passing this check also means blockAlign is not zero.
  unsigned expectedAlign = f.channels * (bits / 8u);
  if (f.blockAlign != expectedAlign) {
    error = "block align mismatch: " + std::to_string(f.blockAlign) + ", expected " +
            std::to_string(expectedAlign);
    return false;
  }
  return true;
}

bool ParseFormat(std::span<const uint8_t> fmt, WavFormat& f, std::string& error) {
  if (fmt.size() < kFmtSize) {
    error = "fmt chunk too small (" + std::to_string(fmt.size()) + " bytes)";
    return false;
  }
  f.channels = ReadU16(fmt, 2);
  f.sampleRate = ReadU32(fmt, 4);
  f.blockAlign = ReadU16(fmt, 12);
  f.bitsPerSample = ReadU16(fmt, 14);
  uint16_t tag = 0;
  if (!ReadTag(fmt, tag, error)) return false;
  f.isFloat = tag == kFormatFloat;
  return CheckChannelsAndRate(f, error) && CheckSampleLayout(f, error);
}

int16_t ConvertSample(const uint8_t* p, const WavFormat& f) {
  if (f.isFloat) {
    float v = BitCast<float>(LoadU32(p));
    // clamp lets NaN through, and lround gives no specified result for it, so NaN becomes silence.
    if (std::isnan(v)) return 0;
    // The scale is symmetric: 1 gives 32767, -1 gives -32767, and 0.5 gives 16383.5, which rounds
    // to 16384.
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
  }
  switch (f.bitsPerSample) {
    case 8:
      // Unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      return static_cast<int16_t>((p[0] - 128) * 256);
    // Wider samples keep their top 16 bits.
    case 16:
      return static_cast<int16_t>(LoadU16(p));
    case 24:
      // The low byte comes first, so skipping one byte here, or two for 32 bits, drops the lowest
      // bits without rounding.
      return static_cast<int16_t>(LoadU16(p + 1));
    default:
      return static_cast<int16_t>(LoadU16(p + 2));
  }
}

bool CheckRiffHeader(std::span<const uint8_t> bytes, std::string& error) {
  // A short buffer that does begin with RIFF gets its own message, to tell a cut-off file from one
  // of another type.
  if (bytes.size() >= 4 && IsId(bytes, 0, "RIFF") && bytes.size() < 12) {
    error = "RIFF header truncated";
    return false;
  }
  if (bytes.size() < 12 || !IsId(bytes, 0, "RIFF") || !IsId(bytes, 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  return true;
}

// Views into the input buffer. The flags are separate from the spans because a chunk of size zero
// counts as found although its span is empty.
struct Chunks {
  std::span<const uint8_t> fmt;
  std::span<const uint8_t> data;
  bool haveFmt = false;
  bool haveData = false;
};

// Writers often get the RIFF size wrong, so the walk trusts the chunk sizes and the buffer end.
bool FindChunks(std::span<const uint8_t> bytes, Chunks& c, std::string& error) {
  size_t pos = 12;
  const size_t end = bytes.size();
  // Stops once both chunks are found, so whatever follows them is not examined. The chunks may
  // come in either order.
  while (!(c.haveFmt && c.haveData) && pos < end) {
    if (end - pos < 8) {
      error = "chunk header truncated at byte " + std::to_string(pos);
      return false;
    }
    const uint32_t size = ReadU32(bytes, pos + 4);
    const size_t body = pos + 8;
    const bool isData = IsId(bytes, pos, "data");
    // Compared with the bytes left, not as body + size, which could wrap where size_t has 32 bits.
    if (size > end - body) {
      const std::string what = isData ? "data" : "'" + ChunkName(bytes, pos).append("'");
      error = what + " chunk truncated: claims " + std::to_string(size) + " bytes, " +
              std::to_string(end - body) + " present";
      return false;
    }
    // The first data chunk wins, as does the first fmt chunk; later ones are skipped like unknown
    // chunks.
    if (isData && !c.haveData) {
      c.data = bytes.subspan(body, size);
      c.haveData = true;
    } else if (IsId(bytes, pos, "fmt ") && !c.haveFmt) {
      c.fmt = bytes.subspan(body, size);
      c.haveFmt = true;
    }
    // A 5-byte chunk at 12 has its body at 20 and ends at 25, so with the pad byte the next header
    // is at 26.
    pos = body + size;
    // Odd-sized chunks carry a pad byte, which a last chunk may lack.
    if ((size & 1u) != 0 && pos < end) ++pos;
  }
  return true;
}

bool CheckChunksFound(const Chunks& c, std::string& error) {
  if (!c.haveFmt) {
    error = "missing fmt chunk";
    return false;
  }
  if (!c.haveData) {
    error = "missing data chunk";
    return false;
  }
  return true;
}

std::vector<int16_t> ConvertSamples(std::span<const uint8_t> data, const WavFormat& format) {
  const size_t sampleBytes = format.bitsPerSample / 8u;
  // Counts samples over all channels, still interleaved: 12 bytes of 16-bit stereo give 6 samples,
  // or 3 frames.
  std::vector<int16_t> samples(data.size() / sampleBytes);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = ConvertSample(data.data() + i * sampleBytes, format);
  }
  return samples;
}

}  // namespace

bool DecodeWav(std::span<const uint8_t> bytes, AudioClip& out, std::string& error) {
  if (!CheckRiffHeader(bytes, error)) return false;
  Chunks chunks;
  if (!FindChunks(bytes, chunks, error) || !CheckChunksFound(chunks, error)) return false;
  WavFormat format;
  if (!ParseFormat(chunks.fmt, format, error)) return false;
  // With 4-byte frames, 10 bytes leave 2 over and are rejected. An empty data chunk passes and
  // gives a clip without samples.
  if (chunks.data.size() % format.blockAlign != 0) {
    error = "data chunk size " + std::to_string(chunks.data.size()) + " is not a whole number of " +
            std::to_string(format.blockAlign) + "-byte frames";
    return false;
  }
  // Converted into a local first, so an allocation that throws leaves the clip as it was.
  std::vector<int16_t> samples = ConvertSamples(chunks.data, format);
  out.sampleRate = static_cast<int>(format.sampleRate);
  out.channels = format.channels;
  out.samples = std::move(samples);
  error.clear();
  return true;
}

}  // namespace engine
