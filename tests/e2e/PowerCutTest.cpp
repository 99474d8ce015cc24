/*
 * Checks that the player's saved record survives a process killed in the middle of saving and a
 * data folder that refuses writes for a while. In the first test a forked child saves numbered
 * records without end, the parent kills it at a random moment, and the file must then hold the
 * last acknowledged record or the next one. In the second a GameApp plays on a small tmpfs that is
 * full or read-only, and must keep its changes in memory until saving works again. Both reopen the
 * folder with a fresh PrefsStore, so they judge what is on disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "TmpfsMount.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/UserData.h"
#include "platform/all/EngineModules.h"
#include "platform/assets/Objects.h"
#include "platform/objects/Engine.h"
#include "platform/objects/EngineConfig.h"
#include "platform/objects/Log.h"
#include "platform/persistence/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using e2e_testing::TmpfsMount;

fs::path TestFolder(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps two checkouts' test runs on one machine out of each other's folders.
  return fs::path(::testing::TempDir()) /
         ("posewall_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + name +
          "_" + std::to_string(::getpid()));
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The n-th record of a run: every member moves, and the lists change length, so that a record
// cut short or mixed with its neighbour cannot pass for a whole one.
UserData RecordFor(int32_t n) {
  // Money carries n itself, so a record read back tells its own number. Record 23 has level 9,
  // sound off, vibrate on, six stars (3, 0, 1, 2, 3, 0), three unlocked skins and upgradeHero 161.
  UserData r;
  r.money = n;
  r.level = 1 + n % 15;
  r.sound = n % 2 == 0;
  r.vibrate = n % 3 != 0;
  r.saveStar.emplace();
  for (int32_t i = 0; i < n % 17; ++i) r.saveStar->push_back((n + i) % 4);
  r.skinUnlock.emplace();
  for (int32_t i = 0; i < n % 5; ++i) r.skinUnlock->push_back((n >> i) % 2 == 1);
  r.upgradeHero = n * 7 % 1000;
  return r;
}

// The bytes prefs.json holds when the store holds nothing but `recordText` as the record.
std::string FileBytesFor(const std::string& recordText, const fs::path& scratch) {
  // The scratch folder is emptied first so that no key from an earlier call ends up in the
  // expected bytes.
  fs::remove_all(scratch);
  engine::Log log;
  log.set_echo(false);
  engine::PrefsStore store(log);
  store.Open(scratch);
  store.SetString(UserData::kKey, recordText);
  store.Save();
  return ReadBytes(scratch / "prefs.json");
}

// Lives in memory shared by parent and child, so what the child wrote last can still be read after
// it is killed.
struct Progress {
  // Stays 0 until the child has opened the store and loaded its record.
  std::atomic<int32_t> ready;
  std::atomic<int32_t> lastSaved;  // the newest record whose Save has returned
};

// The child: opens the game's store, then saves one changed record after another until killed.
[[noreturn]] void SaveForever(const fs::path& dir, Progress* progress) {
  engine::EngineConfig config;
  config.echoLog = false;
  config.dataDir = dir;
  engine::Engine engine(config);
  engine::InstallEngineModules(engine);
  // Goes on from the record on disk, so numbering continues across kills instead of starting over.
  int32_t n = UserData::Load().money;
  progress->ready.store(1);
  for (;;) {
    RecordFor(++n).Save();
    // Stored only after Save has returned. A kill between the two leaves the disk one record ahead
    // of this number.
    progress->lastSaved.store(n);
  }
}

TEST(PowerCut, KilledWhileSavingTheStoreHoldsTheLastRecordOrTheOneBefore) {
  constexpr int kKills = 600;
  const fs::path dir = TestFolder("data");
  const fs::path scratch = TestFolder("scratch");
  fs::remove_all(dir);
  {
    // Record 0 gives the first child something to load. The block ends the engine before the first
    // fork, so no child inherits a live one.
    engine::EngineConfig config;
    config.echoLog = false;
    config.dataDir = dir;
    engine::Engine engine(config);
    engine::InstallEngineModules(engine);
    engine::InstallEngineModules(engine);
    RecordFor(0).Save();
  }
  // MAP_SHARED makes the child's stores visible to the parent; a private mapping would give each
  // process its own copy after the fork.
  void* shared =
      ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* progress = new (shared) Progress{};

  // The fixed seed repeats the same choices and delays in each run, though where a kill lands
  // still depends on scheduling.
  std::mt19937 random(20240611);
  int32_t known = 0;
  int newerThanAcknowledged = 0;
  int killedBeforeReady = 0;
  int killedAfterSaving = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    progress->ready.store(0);
    // Starts at the record already on disk, so any other value later means that this child
    // finished a save.
    progress->lastSaved.store(known);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // SaveForever does not return, so the child never runs on into the parent's checks.
    if (child == 0) SaveForever(dir, progress);

    // Mostly once the child is saving, sometimes while it is still opening the store.
    bool early = random() % 5 == 0;
    if (!early) {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (progress->lastSaved.load() == known && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
    }
    // A delay of 0 to 3999 microseconds spreads the kills over different points of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    ::kill(child, SIGKILL);
    int status = 0;
    // The child must be reaped before its folder is read, or it might still be writing.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saving child ended by itself (status " << status << ")";
    if (progress->ready.load() == 0) ++killedBeforeReady;
    if (progress->lastSaved.load() != known) {
      ++killedAfterSaving;
    } else {
      // Only an early kill may find that nothing was saved; otherwise the wait above ran out.
      ASSERT_TRUE(early) << "the child saved nothing in a minute";
    }

    const int32_t acknowledged = progress->lastSaved.load();
    engine::Log log;
    log.set_echo(false);
    engine::PrefsStore store(log);
    ASSERT_TRUE(store.Open(dir)) << "kill " << kill;
    // Opening after a kill must leave no log line at all, so even a warning about a repaired or
    // dropped file fails the test.
    ASSERT_TRUE(log.lines().empty()) << "kill " << kill << ": " << log.lines().front().text;
    ASSERT_FALSE(store.HasKey(UserData::kCorruptKey + ".1")) << "kill " << kill;
    const std::string text = store.GetString(UserData::kKey);
    UserData loaded;
    std::string error;
    ASSERT_TRUE(UserData::FromJson(text, loaded, error)) << "kill " << kill << ": " << error;
    const int32_t n = loaded.money;
    // If the child acknowledged 41, the disk may hold 41, or 42 when the kill came after the new
    // file was in place but before lastSaved was stored.
    ASSERT_TRUE(n == acknowledged || n == acknowledged + 1)
        << "kill " << kill << ": holds record " << n << ", the child had saved " << acknowledged;
    // The number alone could come from a damaged record, so the whole text is compared with the
    // one n must produce.
    ASSERT_EQ(text, RecordFor(n).ToJson()) << "kill " << kill;
    // The file as a whole must match one written without interruption, so stray bytes around the
    // record are caught too.
    ASSERT_EQ(ReadBytes(dir / "prefs.json"), FileBytesFor(text, scratch)) << "kill " << kill;
    if (n != acknowledged) ++newerThanAcknowledged;
    // Takes the number found on disk, not the acknowledged one, because the next child loads that
    // record and counts on from it.
    known = n;
  }
  ::munmap(shared, sizeof(Progress));
  ::testing::Test::RecordProperty("records_saved", known);
  ::testing::Test::RecordProperty("kills_after_saving", killedAfterSaving);
  ::testing::Test::RecordProperty("kills_before_the_store_opened", killedBeforeReady);
  ::testing::Test::RecordProperty("kills_after_a_rename_before_its_return", newerThanAcknowledged);
  fs::remove_all(dir);
  fs::remove_all(scratch);
}

// A data folder that stops taking writes while the game runs, and takes them again later.
struct Outage {
  const char* name;
  // Both functions return whether the change to the mount worked, and the test stops if one
  // reports failure.
  std::function<bool(TmpfsMount&)> cause;
  std::function<bool(TmpfsMount&)> end;
  const char* reason;  // how the operating system words it
};

// gtest finds this by its name and prints the case as "DiskFull" or "ReadOnly" instead of raw
// bytes.
void PrintTo(const Outage& outage, std::ostream* out) {
  *out << outage.name;
}

bool FillUp(TmpfsMount& mount) {
  std::ofstream filler(mount.dir() / "filler", std::ios::binary);
  const std::string block(4096, 'x');
  // Up to 16 MiB is offered to a 64k mount, so the loop ends at the first failed write, not at its
  // count.
  for (int i = 0; i < 4096 && filler; ++i) filler.write(block.data(), block.size());
  filler.close();
  // Leave no single free block either.
  std::ofstream last(mount.dir() / "filler2", std::ios::binary);
  for (int i = 0; i < 4096 && last; ++i) last.put('x');
  return true;
}

bool FreeUp(TmpfsMount& mount) {
  std::error_code ec;
  fs::remove(mount.dir() / "filler", ec);
  fs::remove(mount.dir() / "filler2", ec);
  return !ec;
}

const Outage kOutages[] = {
    {"DiskFull", FillUp, FreeUp, "No space left on device"},
    {"ReadOnly", [](TmpfsMount& m) { return m.SetReadOnly(true); },
     [](TmpfsMount& m) { return m.SetReadOnly(false); }, "Read-only file system"},
};

class SaveOutage : public ::testing::TestWithParam<Outage> {};

// Runs frames with the autoplayer until `done` or `seconds` of game time have passed.
bool Play(GameApp& app, double seconds, const std::function<bool()>& done) {
  // Game time runs at 60 frames a second here, so 5 seconds are 300 frames.
  const int frames = static_cast<int>(seconds * 60);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    app.autoplayer()->Tick();
    app.engine().StepVirtual();
  }
  return done();
}

TEST_P(SaveOutage, GameKeepsItsSettingsWarnsOnceAndSavesAgainWhenItCan) {
  const Outage& outage = GetParam();
  // Declared before the app so that it is destroyed after it: the folder is unmounted only once
  // the game has shut down.
  TmpfsMount mount(TestFolder("data"), "64k");
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << mount.error();
  const fs::path file = mount.dir() / "prefs.json";
  {
    engine::EngineConfig config;
    config.echoLog = false;
    config.dataDir = mount.dir();
    engine::Engine engine(config);
    engine::InstallEngineModules(engine);
    engine::InstallEngineModules(engine);
    UserData seed;
    seed.level = 3;
    seed.sound = false;
    seed.Save();
  }
  // The bytes of the last good save, against which the file is compared during the outage.
  const std::string before = ReadBytes(file);
  ASSERT_FALSE(before.empty());
  // The outage begins before the game starts, so the game has to start up from a folder it can
  // read but not write.
  ASSERT_TRUE(outage.cause(mount));

  Options options;
  options.headless = true;
  options.autoplay = true;
  options.dataDir = mount.dir().string();
  options.logLevel = "error";
  GameApp app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  engine::Log& log = app.engine().log();
  GameManager* gm = nullptr;
  ASSERT_TRUE(Play(app, 5, [&] {
    // The condition also fills gm, which the rest of the test uses.
    gm = engine::FindObjectOfType<GameManager>();
    return gm && gm->stageNumber() > 0;
  }));
  EXPECT_EQ(gm->Level(), 3) << "the settings on disk are read";
  EXPECT_FALSE(gm->Sound());

  gm->set_Money(777);
  gm->set_Vibrate(false);
  EXPECT_EQ(gm->Money(), 777);
  EXPECT_FALSE(gm->Vibrate());
  // Both setters changed the record while saving was impossible, yet the warning may appear only
  // once.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "progress cannot be saved"), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, outage.reason));
  EXPECT_EQ(ReadBytes(file), before) << "the last good file is left whole";
  EXPECT_FALSE(fs::exists(mount.dir() / "prefs.json.tmp"));

  // The game plays on, and a level won while nothing can be saved is kept in memory.
  ASSERT_TRUE(Play(app, 120, [&] { return gm->Level() > 3; })) << "no level won";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "progress cannot be saved"), 1);
  EXPECT_EQ(ReadBytes(file), before);

  ASSERT_TRUE(outage.end(mount));
  // One more change is what triggers the next save. It writes the full record, so the money and
  // vibrate values set during the outage reach the disk with it.
  gm->set_BGM(false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "being saved again"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "progress cannot be saved"), 1);

  engine::Log readLog;
  // A separate store reads the file afresh, so values held only in the game's memory cannot
  // satisfy the checks.
  engine::PrefsStore reread(readLog);
  ASSERT_TRUE(reread.Open(mount.dir()));
  UserData saved;
  ASSERT_TRUE(UserData::FromJson(reread.GetString(UserData::kKey), saved, error)) << error;
  EXPECT_EQ(saved, gm->record()) << "everything since the outage is saved at the first chance";
  EXPECT_EQ(saved.money, 777);
  EXPECT_FALSE(saved.vibrate || saved.BGM || saved.sound);
  EXPECT_GT(saved.level, 3);
}

INSTANTIATE_TEST_SUITE_P(DataFolder, SaveOutage, ::testing::ValuesIn(kOutages),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
