#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/objects/Log.h"
#include "platform/persistence/AtomicFile.h"
#include "platform/persistence/FileOps.h"
#include "platform/persistence/PrefsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The system's file calls, each written down as "<call> <file name>" on its way through, and
// the one named by `fail` failing with EIO instead.
class WatchedFileOps : public FileOps {
 public:
  std::vector<std::string> calls;
  std::string fail;

  int Open(const char* path, int flags, mode_t mode) override {
    if (Failing("open", path)) return -1;
    int fd = FileOps::Open(path, flags, mode);
    if (fd >= 0) names_[fd] = fs::path(path).filename().string();
    return fd;
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    if (Failing("write", names_[fd])) return -1;
    return FileOps::Write(fd, data, size);
  }
  int Flush(int fd) override {
    if (Failing("flush", names_[fd])) return -1;
    return FileOps::Flush(fd);
  }
  int Close(int fd) override {
    std::string name = names_[fd];
    int closed = FileOps::Close(fd);
    return Failing("close", name) ? -1 : closed;
  }
  int Rename(const char* from, const char* to) override {
    if (Failing("rename", fs::path(from).filename().string())) return -1;
    return FileOps::Rename(from, to);
  }
  int Unlink(const char* path) override {
    if (Failing("unlink", path)) return -1;
    return FileOps::Unlink(path);
  }

 private:
  bool Failing(const std::string& call, const fs::path& path) {
    std::string step = call + " " + path.filename().string();
    calls.push_back(step);
    if (step != fail) return false;
    errno = EIO;
    return true;
  }

  std::map<int, std::string> names_;
};

class AtomicFileTest : public testing::Test {
 protected:
  void SetUp() override {
    log_.set_echo(false);
    std::string pattern = (fs::path(testing::TempDir()) / "atomic-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    data_ = fs::path(pattern) / "data";
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(data_.parent_path(), error);
  }

  Log log_;
  fs::path data_;
};

// Without the first flush a power cut can leave a renamed but empty file; without the second,
// the rename itself can be lost.
TEST_F(AtomicFileTest, SaveWritesFlushesClosesRenamesThenFlushesTheFolder) {
  WatchedFileOps ops;
  PrefsStore prefs(log_, ops);
  ASSERT_TRUE(prefs.Open(data_));
  prefs.SetInt("level", 3);
  ASSERT_TRUE(prefs.Save());
  const std::vector<std::string> expected = {
      "unlink prefs.json.tmp",
      "open prefs.json.tmp",
      "write prefs.json.tmp",
      "flush prefs.json.tmp",
      "close prefs.json.tmp",
      "rename prefs.json.tmp",
      "open data",
      "flush data",
      "close data",
  };
  EXPECT_EQ(ops.calls, expected);
  EXPECT_NE(ReadAll(data_ / "prefs.json").find("\"level\": 3"), std::string::npos);
}

TEST_F(AtomicFileTest, AnyFailedStepLeavesTheOldFileAndNoTemporary) {
  const char* steps[] = {"open prefs.json.tmp", "write prefs.json.tmp", "flush prefs.json.tmp",
                         "close prefs.json.tmp", "rename prefs.json.tmp"};
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    log_.Clear();
    fs::remove_all(data_);
    WatchedFileOps ops;
    PrefsStore prefs(log_, ops);
    ASSERT_TRUE(prefs.Open(data_));
    prefs.SetInt("level", 3);
    ASSERT_TRUE(prefs.Save());
    const std::string before = ReadAll(data_ / "prefs.json");

    ops.fail = step;
    prefs.SetInt("level", 4);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(log_.Count(LogLevel::Warning, "progress cannot be saved"), 1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Input/output error"), 1);
    EXPECT_EQ(ReadAll(data_ / "prefs.json"), before);
    EXPECT_FALSE(fs::exists(data_ / "prefs.json.tmp"));
    EXPECT_EQ(prefs.saveCount(), 1);
  }
}

// A crash can leave the temporary file behind, and anyone may have put a link in its place: it
// is replaced, never written through.
TEST_F(AtomicFileTest, AStaleTemporaryIsReplacedNotWrittenThrough) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& temp, const fs::path& victim)> leave;
  };
  const Case cases[] = {
      {"a half-written file",
       [](const fs::path& temp, const fs::path&) { WriteAll(temp, "{\"le"); }},
      {"a link to another file",
       [](const fs::path& temp, const fs::path& victim) { fs::create_symlink(victim, temp); }},
      {"a hard link to another file",
       [](const fs::path& temp, const fs::path& victim) { fs::create_hard_link(victim, temp); }},
      {"a read-only file",
       [](const fs::path& temp, const fs::path&) {
         WriteAll(temp, "old");
         fs::permissions(temp, fs::perms::owner_read);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    fs::path data = data_ / std::to_string(n++);
    fs::create_directories(data);
    const fs::path victim = data_ / ("victim" + std::to_string(n));
    WriteAll(victim, "not the game's");
    c.leave(data / "prefs.json.tmp", victim);

    PrefsStore prefs(log_);
    ASSERT_TRUE(prefs.Open(data));
    prefs.SetInt("level", 5);
    ASSERT_TRUE(prefs.Save()) << log_.lines().back().text;
    EXPECT_EQ(ReadAll(victim), "not the game's");
    EXPECT_FALSE(fs::is_symlink(data / "prefs.json"));
    EXPECT_EQ(fs::hard_link_count(data / "prefs.json"), 1u);
    EXPECT_FALSE(fs::exists(data / "prefs.json.tmp"));
    PrefsStore reopened(log_);
    ASSERT_TRUE(reopened.Open(data));
    EXPECT_EQ(reopened.GetInt("level"), 5);
  }
}

TEST_F(AtomicFileTest, AFolderInPlaceOfTheTemporaryIsReportedOnce) {
  fs::create_directories(data_ / "prefs.json.tmp" / "inside");
  PrefsStore prefs(log_);
  ASSERT_TRUE(prefs.Open(data_));
  prefs.SetInt("level", 5);
  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(log_.Count(LogLevel::Warning, "progress cannot be saved"), 1);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "a folder is in the way of"), 1);
  EXPECT_TRUE(fs::is_directory(data_ / "prefs.json.tmp" / "inside")) << "the folder is not ours";

  fs::remove_all(data_ / "prefs.json.tmp");
  EXPECT_TRUE(prefs.Save());
}

TEST_F(AtomicFileTest, AFailedFolderFlushIsReported) {
  WatchedFileOps ops;
  ops.fail = "flush data";
  fs::create_directories(data_);
  std::string error;
  EXPECT_FALSE(AtomicFile(ops).Write(data_ / "out.json", "{}\n", error));
  EXPECT_NE(error.find("cannot flush the folder"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(data_ / "out.json"), "{}\n") << "the file itself is already in place";
}

}  // namespace
}  // namespace engine
