#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/objects/Log.h"
#include "platform/persistence/KeptAside.h"
#include "platform/persistence/PrefsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::string text(fs::file_size(path), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class PrefsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    log_.set_echo(false);
    std::string pattern = (fs::path(testing::TempDir()) / "prefs-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    data_ = root_ / "data";
  }
  void TearDown() override {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_, error)) {
      if (entry.is_directory(error))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(root_, error);
  }

  fs::path PrefsFile() const { return data_ / "prefs.json"; }
  int Warnings() const { return log_.Count(LogLevel::Warning, ""); }
  int Warnings(std::string_view fragment) const { return log_.Count(LogLevel::Warning, fragment); }

  Log log_;
  fs::path root_;
  fs::path data_;
};

uint32_t Bits(float value) {
  return std::bit_cast<uint32_t>(value);
}

TEST_F(PrefsStoreTest, EveryTypeSurvivesSaveAndOpen) {
  const std::vector<int> ints = {
      0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  const std::vector<float> floats = {0.f,
                                     -0.f,
                                     0.1f,
                                     2.f,
                                     -3.5f,
                                     16777216.f,
                                     1e30f,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::denorm_min()};
  const std::vector<std::string> strings = {"",
                                            "hello",
                                            "ключ ✓ 🎮",
                                            "quote \" back\\slash",
                                            "line\nbreak\ttab",
                                            std::string("nul\0inside", 10)};
  {
    PrefsStore prefs(log_);
    ASSERT_TRUE(prefs.Open(data_));
    for (size_t i = 0; i < ints.size(); ++i) prefs.SetInt("int" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) {
      prefs.SetFloat("float" + std::to_string(i), floats[i]);
    }
    for (size_t i = 0; i < strings.size(); ++i) {
      prefs.SetString("string" + std::to_string(i), strings[i]);
    }
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.saveCount(), 1);
  }
  std::string text = ReadAll(PrefsFile());
  EXPECT_NE(text.find("\"float3\": 2.0"), std::string::npos) << text;
  EXPECT_NE(text.find("\"float2\": 0.1,"), std::string::npos) << text;

  PrefsStore reopened(log_);
  ASSERT_TRUE(reopened.Open(data_));
  EXPECT_EQ(Warnings(), 0);
  for (size_t i = 0; i < ints.size(); ++i) {
    std::string key = "int" + std::to_string(i);
    EXPECT_EQ(reopened.GetInt(key, 7), ints[i]) << key;
    EXPECT_EQ(reopened.GetString(key, "none"), "none") << key;
  }
  for (size_t i = 0; i < floats.size(); ++i) {
    std::string key = "float" + std::to_string(i);
    EXPECT_EQ(Bits(reopened.GetFloat(key, 7.f)), Bits(floats[i])) << key;
    EXPECT_EQ(reopened.GetInt(key, 12345), 12345) << key << " came back as an int";
  }
  for (size_t i = 0; i < strings.size(); ++i) {
    std::string key = "string" + std::to_string(i);
    EXPECT_EQ(reopened.GetString(key, "none"), strings[i]) << key;
    EXPECT_EQ(reopened.GetInt(key, 7), 7) << key;
  }
}

TEST_F(PrefsStoreTest, RandomFloatsComeBackBitForBit) {
  std::mt19937 random(1234);
  std::vector<float> values;
  while (values.size() < 5000) {
    float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  {
    PrefsStore prefs(log_);
    ASSERT_TRUE(prefs.Open(data_));
    for (size_t i = 0; i < values.size(); ++i) prefs.SetFloat(std::to_string(i), values[i]);
    ASSERT_TRUE(prefs.Save());
  }
  PrefsStore reopened(log_);
  ASSERT_TRUE(reopened.Open(data_));
  for (size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(Bits(reopened.GetFloat(std::to_string(i))), Bits(values[i])) << values[i];
  }
}

TEST_F(PrefsStoreTest, AnyStringIsAKey) {
  const std::vector<std::string> keys = {
      "",           "../../etc/passwd", "a/b\\c",     "ключ",
      "\"quoted\"", "with\nnewline",    "prefs.json", std::string("nul\0key", 7)};
  {
    PrefsStore prefs(log_);
    ASSERT_TRUE(prefs.Open(data_));
    for (size_t i = 0; i < keys.size(); ++i) prefs.SetInt(keys[i], static_cast<int>(i) + 100);
    ASSERT_TRUE(prefs.Save());
  }
  EXPECT_EQ(Entries(data_), std::set<std::string>{"prefs.json"});
  PrefsStore reopened(log_);
  ASSERT_TRUE(reopened.Open(data_));
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(reopened.GetInt(keys[i], -1), static_cast<int>(i) + 100) << keys[i];
  }
  EXPECT_FALSE(reopened.HasKey("nul"));
}

TEST_F(PrefsStoreTest, WrongTypeReadsAsTheDefault) {
  PrefsStore prefs(log_);
  prefs.SetInt("int", 5);
  prefs.SetFloat("float", 1.5f);
  prefs.SetString("string", "text");

  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    std::string asString;
  };
  // Defaults used below: -7, -7.5, "default".
  const Case cases[] = {
      {"int", 5, 5.f, "default"},
      {"float", -7, 1.5f, "default"},
      {"string", -7, -7.5f, "text"},
      {"missing", -7, -7.5f, "default"},
  };
  auto check = [&](const PrefsStore& store) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      EXPECT_EQ(store.GetInt(c.key, -7), c.asInt);
      EXPECT_EQ(store.GetFloat(c.key, -7.5f), c.asFloat);
      EXPECT_EQ(store.GetString(c.key, "default"), c.asString);
    }
  };
  check(prefs);
  ASSERT_TRUE(prefs.Open(data_));  // opening replaces the memory-only values
  EXPECT_FALSE(prefs.HasKey("int"));
  prefs.SetInt("int", 5);
  prefs.SetFloat("float", 1.5f);
  prefs.SetString("string", "text");
  ASSERT_TRUE(prefs.Save());
  PrefsStore reopened(log_);
  ASSERT_TRUE(reopened.Open(data_));
  check(reopened);

  reopened.SetString("int", "now a string");
  EXPECT_EQ(reopened.GetInt("int", -1), -1);
  EXPECT_EQ(reopened.GetString("int"), "now a string");
}

TEST_F(PrefsStoreTest, HasKeyDeleteKeyAndDeleteAll) {
  PrefsStore prefs(log_);
  ASSERT_TRUE(prefs.Open(data_));
  prefs.SetInt("a", 1);
  prefs.SetFloat("b", 2.f);
  prefs.SetString("c", "3");
  EXPECT_TRUE(prefs.HasKey("a"));
  EXPECT_TRUE(prefs.HasKey("b"));
  EXPECT_TRUE(prefs.HasKey("c"));
  EXPECT_FALSE(prefs.HasKey("d"));

  prefs.DeleteKey("b");
  prefs.DeleteKey("never there");
  EXPECT_FALSE(prefs.HasKey("b"));
  EXPECT_EQ(prefs.GetFloat("b", 9.f), 9.f);
  ASSERT_TRUE(prefs.Save());
  {
    PrefsStore reopened(log_);
    ASSERT_TRUE(reopened.Open(data_));
    EXPECT_TRUE(reopened.HasKey("a"));
    EXPECT_FALSE(reopened.HasKey("b"));
    EXPECT_TRUE(reopened.HasKey("c"));
  }

  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_FALSE(prefs.HasKey("c"));
  ASSERT_TRUE(prefs.Save());
  PrefsStore reopened(log_);
  ASSERT_TRUE(reopened.Open(data_));
  EXPECT_FALSE(reopened.HasKey("a"));
  EXPECT_FALSE(reopened.HasKey("c"));
}

TEST_F(PrefsStoreTest, MemoryOnlyUntilOpenedAndOpenCreatesTheFolder) {
  PrefsStore prefs(log_);
  prefs.SetInt("a", 1);
  EXPECT_TRUE(prefs.Save());
  EXPECT_TRUE(prefs.file().empty());
  EXPECT_EQ(prefs.saveCount(), 0);

  fs::path nested = root_ / "not" / "yet" / "there";
  ASSERT_TRUE(prefs.Open(nested));
  EXPECT_EQ(prefs.file(), nested / "prefs.json");
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_TRUE(Entries(nested).empty()) << "nothing is written before Save";
  prefs.SetInt("a", 2);
  ASSERT_TRUE(prefs.Save());
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(prefs.saveCount(), 2);
  EXPECT_EQ(Entries(nested), std::set<std::string>{"prefs.json"});
  EXPECT_EQ(Warnings(), 0);
}

// The folder is filled after the store is made (in the browser, from its storage): nothing of
// it is read, moved or written before it is ready, and everything once it is.
TEST_F(PrefsStoreTest, OpenWhenReadyReadsTheFolderOnlyOnceItIsFilled) {
  struct Case {
    const char* name;
    std::string text;
    int level;
    std::set<std::string> entriesOnceOpen;
  };
  const std::vector<Case> cases = {
      {"a saved record", R"({"level": 4})", 4, {"prefs.json"}},
      {"no file", "", 0, {}},
      {"a corrupt file", "{not json", 0, {"prefs.json.corrupt.1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data_);
    bool filled = false;
    PrefsStore prefs(log_);
    prefs.OpenWhenReady(data_, [&filled] { return filled; });
    EXPECT_TRUE(prefs.waiting());
    EXPECT_FALSE(prefs.EnsureOpen());
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(fs::exists(data_)) << "the folder is not touched before it is filled";

    fs::create_directories(data_);
    if (!c.text.empty()) WriteAll(PrefsFile(), c.text);
    EXPECT_EQ(prefs.GetInt("level", 0), 0);
    filled = true;
    EXPECT_TRUE(prefs.EnsureOpen());
    EXPECT_FALSE(prefs.waiting());
    EXPECT_EQ(prefs.GetInt("level", 0), c.level);
    EXPECT_EQ(prefs.file(), PrefsFile());
    EXPECT_EQ(Entries(data_), c.entriesOnceOpen);
    filled = false;
    EXPECT_TRUE(prefs.EnsureOpen()) << "once open, it stays open";
  }
}

TEST_F(PrefsStoreTest, AStoreOpenedAtOnceNeverWaits) {
  PrefsStore memoryOnly(log_);
  EXPECT_FALSE(memoryOnly.waiting());
  EXPECT_TRUE(memoryOnly.EnsureOpen());
  PrefsStore opened(log_);
  ASSERT_TRUE(opened.Open(data_));
  EXPECT_FALSE(opened.waiting());
  EXPECT_TRUE(opened.EnsureOpen());
}

TEST_F(PrefsStoreTest, BadFileIsMovedAsideAndStoreStartsEmpty) {
  struct Case {
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"good\": 1, \"a\": 2", "not valid JSON"},
      {"hello", "not valid JSON"},
      {"{\"good\": 1} {}", "not valid JSON"},
      {"{\"a\": \"\xff\"}", "not valid JSON"},
      {"[1, 2]", "not a JSON object (the top level is an array)"},
      {"7", "not a JSON object"},
      {"\"text\"", "not a JSON object"},
      {"{\"good\": 1, \"a\": [1, 2", "not valid JSON"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log_.Clear();
    data_ = root_ / ("case" + std::to_string(n++));
    fs::create_directories(data_);
    fs::path older = data_ / "prefs.json.corrupt";
    fs::path aside = data_ / "prefs.json.corrupt.1";
    WriteAll(older, "an older corrupt file");
    WriteAll(PrefsFile(), c.text);

    PrefsStore prefs(log_);
    EXPECT_FALSE(prefs.Open(data_));
    ASSERT_EQ(Warnings(), 1);
    EXPECT_EQ(Warnings(c.problem), 1) << log_.lines().back().text;
    EXPECT_EQ(Warnings(PrefsFile().string()), 1);
    EXPECT_EQ(Warnings(aside.string()), 1);
    EXPECT_EQ(ReadAll(aside), c.text);
    EXPECT_FALSE(fs::exists(PrefsFile()));
    EXPECT_FALSE(prefs.HasKey("good"));
    EXPECT_FALSE(prefs.HasKey("a"));

    prefs.SetInt("fresh", 3);
    ASSERT_TRUE(prefs.Save());
    PrefsStore reopened(log_);
    EXPECT_TRUE(reopened.Open(data_));
    EXPECT_EQ(reopened.GetInt("fresh"), 3);
    EXPECT_EQ(ReadAll(aside), c.text);
    EXPECT_EQ(ReadAll(older), "an older corrupt file");
    EXPECT_EQ(Warnings(), 1);
  }
}

TEST_F(PrefsStoreTest, AnUnreadableValueDropsOnlyItsKeyAndTheFileIsCopiedAside) {
  struct Case {
    std::string text;
    const char* dropped;
  };
  const Case cases[] = {
      {R"({"good": 1, "a": null})", "\"a\" (null)"},
      {R"({"a": true, "good": 1})", "\"a\" (a boolean)"},
      {R"({"good": 1, "a": [1, [2, {"x": 3}]], "also": "kept"})", "\"a\" (an array)"},
      {R"({"good": 1, "a": {"b": {"c": [], "d": null}}})", "\"a\" (an object)"},
      {R"({"good": 1, "a": 3000000000})", "\"a\" (3000000000 does not fit in an integer)"},
      {R"({"good": 1, "a": -3000000000})", "does not fit in an integer"},
      {R"({"good": 1, "a": 123456789012345678901234})", "does not fit in an integer"},
      {R"({"good": 1, "a": 1e39})", "\"a\" (1e39 does not fit in a float)"},
      {R"({"a": 5, "good": 1, "a": false})", "\"a\" (a boolean)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log_.Clear();
    data_ = root_ / ("case" + std::to_string(n++));
    fs::create_directories(data_);
    WriteAll(PrefsFile(), c.text);
    const fs::path aside = data_ / "prefs.json.corrupt.1";

    PrefsStore prefs(log_);
    EXPECT_TRUE(prefs.Open(data_));
    ASSERT_EQ(Warnings(), 1);
    EXPECT_EQ(Warnings(c.dropped), 1) << log_.lines().back().text;
    EXPECT_EQ(Warnings(PrefsFile().string()), 1);
    EXPECT_EQ(Warnings(aside.string()), 1);
    EXPECT_EQ(ReadAll(aside), c.text);
    EXPECT_EQ(ReadAll(PrefsFile()), c.text) << "the file stays until the next save";
    EXPECT_EQ(prefs.GetInt("good"), 1);
    EXPECT_FALSE(prefs.HasKey("a"));

    ASSERT_TRUE(prefs.Save());
    PrefsStore reopened(log_);
    EXPECT_TRUE(reopened.Open(data_));
    EXPECT_EQ(reopened.GetInt("good"), 1);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(ReadAll(aside), c.text);
  }
}

TEST_F(PrefsStoreTest, EachBadFileIsKeptUnderANewNameAndTheNewestFewStay) {
  fs::create_directories(data_);
  WriteAll(data_ / "prefs.json.corrupt", "from an older game");
  WriteAll(data_ / "prefs.json.corrupt.notes", "not a copy");
  const int bad = KeptAside::kKept + 2;
  for (int i = 1; i <= bad; ++i) {
    WriteAll(PrefsFile(), "bad " + std::to_string(i));
    PrefsStore prefs(log_);
    EXPECT_FALSE(prefs.Open(data_));
    EXPECT_EQ(Warnings("prefs.json.corrupt." + std::to_string(i) + "'"), 1) << i;
  }
  std::set<std::string> expected = {"prefs.json.corrupt.notes"};
  for (int i = bad - KeptAside::kKept + 1; i <= bad; ++i) {
    std::string name = "prefs.json.corrupt." + std::to_string(i);
    expected.insert(name);
    EXPECT_EQ(ReadAll(data_ / name), "bad " + std::to_string(i));
  }
  EXPECT_EQ(Entries(data_), expected);
}

TEST_F(PrefsStoreTest, OversizedFileIsMovedAsideWithoutBeingLoaded) {
  struct Case {
    size_t size;
    bool loads;
  };
  const Case cases[] = {{PrefsStore::kMaxFileBytes, true}, {PrefsStore::kMaxFileBytes + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    log_.Clear();
    std::string text = "{\"k\": 1}";
    text.resize(c.size, ' ');
    fs::create_directories(data_);
    WriteAll(PrefsFile(), text);

    PrefsStore prefs(log_);
    EXPECT_EQ(prefs.Open(data_), c.loads);
    EXPECT_EQ(prefs.HasKey("k"), c.loads);
    if (c.loads) {
      EXPECT_EQ(Warnings(), 0);
    } else {
      EXPECT_EQ(Warnings(), 1);
      EXPECT_EQ(Warnings("too large"), 1);
      EXPECT_EQ(Warnings(PrefsFile().string()), 1);
      EXPECT_FALSE(fs::exists(PrefsFile()));
      EXPECT_EQ(fs::file_size(data_ / "prefs.json.corrupt.1"), c.size);
      EXPECT_TRUE(prefs.Save());
    }
  }
}

TEST_F(PrefsStoreTest, ASaveTooLargeToLoadKeepsTheOldFile) {
  PrefsStore prefs(log_);
  ASSERT_TRUE(prefs.Open(data_));
  prefs.SetInt("level", 3);
  ASSERT_TRUE(prefs.Save());
  const std::string before = ReadAll(PrefsFile());

  prefs.SetString("huge", std::string(PrefsStore::kMaxFileBytes, 'x'));
  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(Warnings("progress cannot be saved"), 1);
  EXPECT_EQ(Warnings("a load accepts"), 1);
  EXPECT_EQ(ReadAll(PrefsFile()), before);
  EXPECT_EQ(prefs.saveCount(), 1);
  {
    PrefsStore reopened(log_);
    ASSERT_TRUE(reopened.Open(data_));
    EXPECT_EQ(reopened.GetInt("level"), 3);
  }

  prefs.DeleteKey("huge");
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(PrefsStoreTest, DirectoryInPlaceOfTheFile) {
  fs::create_directories(PrefsFile() / "inside");
  PrefsStore prefs(log_);
  EXPECT_FALSE(prefs.Open(data_));
  EXPECT_EQ(Warnings("is a directory"), 1);
  EXPECT_EQ(Warnings(PrefsFile().string()), 1);

  prefs.SetInt("level", 4);
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(Warnings("progress cannot be saved"), 1);
  EXPECT_EQ(prefs.GetInt("level"), 4);
  EXPECT_TRUE(fs::is_directory(PrefsFile() / "inside"));
  EXPECT_EQ(Entries(data_), std::set<std::string>{"prefs.json"});

  fs::remove_all(PrefsFile());
  EXPECT_TRUE(prefs.Save());
  PrefsStore reopened(log_);
  EXPECT_TRUE(reopened.Open(data_));
  EXPECT_EQ(reopened.GetInt("level"), 4);
}

TEST_F(PrefsStoreTest, UnreadableFileIsNeverOverwritten) {
  fs::create_directories(data_);
  fs::create_symlink("prefs.json", PrefsFile());  // a loop: opening it fails even for root
  PrefsStore prefs(log_);
  EXPECT_FALSE(prefs.Open(data_));
  EXPECT_EQ(Warnings("cannot read preferences file"), 1);
  EXPECT_EQ(Warnings(PrefsFile().string()), 1);

  prefs.SetInt("level", 4);
  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(Warnings("progress cannot be saved"), 1);
  EXPECT_TRUE(fs::is_symlink(PrefsFile()));
  EXPECT_EQ(Entries(data_), std::set<std::string>{"prefs.json"});
  EXPECT_EQ(prefs.GetInt("level"), 4);
}

// Makes writes past `bytes` fail with EFBIG, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

TEST_F(PrefsStoreTest, FailedSaveKeepsValuesAndTheOldFile) {
  struct Case {
    const char* name;
    // Opens `prefs` and makes its next Save fail; returns the data folder used.
    std::function<fs::path(PrefsStore&, const fs::path&)> arrange;
    std::function<bool(PrefsStore&)> save;
  };
  auto plainSave = [](PrefsStore& prefs) { return prefs.Save(); };
  auto openAndSaveOld = [](PrefsStore& prefs, const fs::path& data) {
    prefs.Open(data);
    prefs.SetString("progress", "old");
    EXPECT_TRUE(prefs.Save());
  };
  const Case cases[] = {
      {"folder under a regular file",
       [](PrefsStore& prefs, const fs::path& root) {
         WriteAll(root / "plain", "x");
         fs::path data = root / "plain" / "data";
         EXPECT_FALSE(prefs.Open(data));
         return data;
       },
       plainSave},
      {"folder vanished",
       [&](PrefsStore& prefs, const fs::path& root) {
         openAndSaveOld(prefs, root / "data");
         fs::remove_all(root / "data");
         return root / "data";
       },
       plainSave},
      {"write fails part way",
       [&](PrefsStore& prefs, const fs::path& root) {
         openAndSaveOld(prefs, root / "data");
         return root / "data";
       },
       [](PrefsStore& prefs) {
         FileSizeLimit limit(4096);
         return prefs.Save();
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    fs::path root = root_ / ("case" + std::to_string(n++));
    fs::create_directories(root);
    PrefsStore prefs(log_);
    fs::path data = c.arrange(prefs, root);
    fs::path file = data / "prefs.json";
    bool hadFile = fs::exists(file);
    std::string before = hadFile ? ReadAll(file) : "";
    int warningsBefore = Warnings();
    int savesBefore = prefs.saveCount();

    std::string progress = "level 7" + std::string(100000, '!');
    prefs.SetString("progress", progress);
    EXPECT_FALSE(c.save(prefs));
    EXPECT_EQ(Warnings() - warningsBefore, 1);
    EXPECT_EQ(Warnings("progress cannot be saved"), 1);
    EXPECT_EQ(Warnings(file.string()), 1);
    EXPECT_EQ(prefs.saveCount(), savesBefore);
    EXPECT_EQ(prefs.GetString("progress"), progress);
    EXPECT_FALSE(fs::exists(data / "prefs.json.tmp"));
    EXPECT_EQ(fs::exists(file), hadFile);
    if (hadFile) {
      EXPECT_EQ(ReadAll(file), before);
    }
  }
}

TEST_F(PrefsStoreTest, ReadOnlyFolderFailsToSave) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  PrefsStore prefs(log_);
  ASSERT_TRUE(prefs.Open(data_));
  prefs.SetInt("level", 1);
  ASSERT_TRUE(prefs.Save());
  std::string before = ReadAll(PrefsFile());
  fs::permissions(data_, fs::perms(0555));

  prefs.SetInt("level", 2);
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(Warnings("progress cannot be saved"), 1);
  EXPECT_EQ(ReadAll(PrefsFile()), before);
  EXPECT_EQ(Entries(data_), std::set<std::string>{"prefs.json"});
  EXPECT_EQ(prefs.GetInt("level"), 2);
}

TEST_F(PrefsStoreTest, WarnsOncePerRunOfFailures) {
  PrefsStore prefs(log_);
  ASSERT_TRUE(prefs.Open(data_));
  prefs.SetInt("level", 1);
  fs::remove_all(data_);

  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(Warnings("progress cannot be saved"), 1);

  fs::create_directories(data_);
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(prefs.saveCount(), 1);
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "saved again"));
  EXPECT_EQ(Warnings("progress cannot be saved"), 1);

  fs::remove_all(data_);
  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(Warnings("progress cannot be saved"), 2);
  EXPECT_EQ(prefs.saveCount(), 1);
}

TEST_F(PrefsStoreTest, RefusesValuesTheFileCannotHold) {
  PrefsStore prefs(log_);
  ASSERT_TRUE(prefs.Open(data_));
  prefs.SetFloat("speed", 1.5f);
  prefs.SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
  prefs.SetFloat("other", std::numeric_limits<float>::infinity());
  EXPECT_EQ(Warnings("not a finite number"), 2);
  EXPECT_EQ(prefs.GetFloat("speed"), 1.5f);
  EXPECT_FALSE(prefs.HasKey("other"));

  const std::string invalid[] = {"\xff",    "a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                 "\xe2\x82"};
  for (const std::string& bad : invalid) {
    SCOPED_TRACE(testing::PrintToString(bad));
    log_.Clear();
    prefs.SetInt(bad, 1);
    prefs.SetString("name", bad);
    EXPECT_EQ(Warnings("not valid UTF-8"), 2);
    EXPECT_FALSE(prefs.HasKey(bad));
    EXPECT_FALSE(prefs.HasKey("name"));
  }
  prefs.SetString("\xf0\x9f\x8e\xae", "\xc3\xa9");
  EXPECT_EQ(prefs.GetString("\xf0\x9f\x8e\xae"), "\xc3\xa9");

  log_.Clear();
  ASSERT_TRUE(prefs.Save());
  PrefsStore reopened(log_);
  ASSERT_TRUE(reopened.Open(data_));
  EXPECT_EQ(Warnings(), 0);
  EXPECT_EQ(reopened.GetFloat("speed"), 1.5f);
  EXPECT_EQ(reopened.GetString("\xf0\x9f\x8e\xae"), "\xc3\xa9");
}

}  // namespace
}  // namespace engine
