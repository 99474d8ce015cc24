/*
 * Gives a test its own folder of asset files, written as text or as generated WAV data. The
 * constructor empties and creates the folder, the write methods add files below it, and the
 * destructor deletes it, so the object must outlive whatever reads those files.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine::testing {

// A folder of assets made for one test and removed after it.
class TempAssets {
 public:
  TempAssets() {
    // There is a current test only while one is running, so the object has to be made inside a
    // test or its fixture.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("assets_" + std::string(info->test_suite_name()) + "_" + info->name());
    // Clears what an interrupted earlier run of the same test may have left.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempAssets() {
    std::error_code ec;
    // The error_code form reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(dir_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // Writes `path`.json (or the exact file name when it has an extension).
  void Write(const std::string& path, const std::string& text) const {
    std::filesystem::path file = dir_ / path;
    if (!file.has_extension()) file += ".json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // A short silent mono 16-bit WAV.
  void WriteWav(const std::string& path, int samples = 441) const {
    std::string bytes;
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
      bytes += static_cast<char>(v & 0xff);
      bytes += static_cast<char>(v >> 8);
    };
    // Two bytes a sample: the default 441 samples give 882 bytes, or 10 ms at 44100 Hz.
    uint32_t data = static_cast<uint32_t>(samples) * 2;
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 header bytes plus the data, 918 by
    // default.
    u32(36 + data);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    // Bytes per second: 44100 samples of 2 bytes on one channel. It must change together with the
    // rate, channels or sample width.
    u32(88200);
    u16(2);
    u16(16);
    bytes += "data";
    u32(data);
    bytes.append(data, '\0');
    // The added extension keeps Write from appending .json.
    Write(path + ".wav", bytes);
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace engine::testing
