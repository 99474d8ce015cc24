/*
 * Checks the coroutines that load an asset by path and hand it to a callback, either as a new
 * instance or as the asset itself. Caller starts each load inside its own coroutine and records
 * what the callback saw; the test then runs engine time and compares. Delivery depends on physics
 * steps, so even an asset in memory arrives later than the request.
 */
#include <gtest/gtest.h>

#include "TempAssets.h"
#include "TestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/Template.h"
#include "platform/objects/Component.h"
#include "platform/objects/Time.h"
#include "presentation/PreLoader.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Routine;
using engine::testing::TempAssets;
using engine::testing::TestContext;

// Runs one load nested in a routine of its own, like the screens and the audio service do.
class Caller : public engine::Component {
 public:
  int calls = 0;
  GameObject* received = nullptr;
  bool activeInCallback = false;
  // Stays -1 until a callback has run; real step counts are not negative.
  int64_t stepInCallback = -1;
  bool finished = false;

  // Sets finished after the nested load has ended, which shows that control returns to the caller
  // even when nothing was found.
  Routine Run(Routine load) {
    co_await std::move(load);
    finished = true;
  }
  // Takes its readings inside the callback, because the load changes the object's active state
  // right afterwards. The callback holds a plain pointer to this component, which must therefore
  // outlive the load. A null object is recorded as inactive.
  PreLoader::ObjectAction Record() {
    return [this](GameObject* obj) {
      ++calls;
      received = obj;
      activeInCallback = obj && obj->activeSelf();
      stepInCallback = engine::Engine::current().fixedStepsCompleted();
    };
  }
};

class PreLoaderTest : public ::testing::Test {
 protected:
  PreLoaderTest() {
    assets_.Write("Prefabs/UI/Menu", R"({"name": "Menu"})");
    assets_.Write("Prefabs/UI/Hidden", R"({"name": "Hidden", "active": false})");
    assets_.WriteWav("Audio/SFX/Accept");
    engine::EngineConfig config = TestContext::DefaultConfig();
    config.assetsDir = assets_.dir();
    ctx_ = std::make_unique<TestContext>(config);
    caller_ = &ctx_->Add<Caller>("caller");
  }
  TempAssets assets_;
  std::unique_ptr<TestContext> ctx_;
  Caller* caller_ = nullptr;
};

// The load is asked to deactivate its result. With no result, that flag must not land on the
// parent, which is why the parent's state is checked before the end.
TEST_F(PreLoaderTest, MissingTemplateWarnsOnceAndHandsOnNothing) {
  GameObject& parent = ctx_->Create("canvas");
  parent.SetActive(true);
  caller_->StartCoroutine(caller_->Run(
      PreLoader::Load("Prefabs/UI/Shop", caller_->Record(), &parent.transform(), false)));
  ctx_->Run(0.5);
  EXPECT_EQ(caller_->calls, 1);
  EXPECT_EQ(caller_->received, nullptr);
  EXPECT_TRUE(caller_->finished);
  EXPECT_EQ(ctx_->log().Count(LogLevel::Warning,
                              "This Path: Prefabs/UI/Shop may not be found, therefore return null"),
            1);
  EXPECT_TRUE(parent.activeSelf());
}

TEST_F(PreLoaderTest, CachedAssetStillArrivesOneStepAfterTheRequestIsSeenDone) {
  ASSERT_TRUE(ctx_->engine().Get<engine::AssetStore>().LoadTemplate(
      "Prefabs/UI/Menu"));  // already in memory
  int64_t startStep = ctx_->engine().fixedStepsCompleted();
  caller_->StartCoroutine(caller_->Run(PreLoader::Load("Prefabs/UI/Menu", caller_->Record())));
  // Nothing is handed over during the call itself, although the template is cached.
  EXPECT_EQ(caller_->calls, 0);
  ctx_->Run(0.5);
  ASSERT_EQ(caller_->calls, 1);
  // Seen done on the first step of the next frame, delivered one step later.
  EXPECT_GE(caller_->stepInCallback, startStep + 2);
  EXPECT_EQ(caller_->received->parent(), nullptr);
}

TEST_F(PreLoaderTest, ActiveFlagIsAppliedRightAfterTheCallback) {
  GameObject& parent = ctx_->Create("canvas");
  caller_->StartCoroutine(caller_->Run(
      PreLoader::Load("Prefabs/UI/Menu", caller_->Record(), &parent.transform(), false)));
  ctx_->Run(0.5);
  ASSERT_NE(caller_->received, nullptr);
  EXPECT_TRUE(caller_->activeInCallback);  // as the template made it
  EXPECT_FALSE(caller_->received->activeSelf());
  EXPECT_EQ(caller_->received->parent(), &parent);
}

// The reverse of the previous case: the template starts inactive, the callback still sees it so,
// and the flag then switches it on.
TEST_F(PreLoaderTest, NullParentPlacesTheInstanceAtTheTopLevel) {
  caller_->StartCoroutine(
      caller_->Run(PreLoader::Load("Prefabs/UI/Hidden", caller_->Record(), nullptr, true)));
  ctx_->Run(0.5);
  ASSERT_NE(caller_->received, nullptr);
  EXPECT_EQ(caller_->received->parent(), nullptr);
  EXPECT_FALSE(caller_->activeInCallback);
  EXPECT_TRUE(caller_->received->activeSelf());
}

TEST_F(PreLoaderTest, LoadRawAndLoadAudioHandOverTheAssetItself) {
  std::shared_ptr<const engine::Template> tpl;
  std::shared_ptr<const engine::AudioClip> clip;
  // Begins with a clip in it, so a null afterwards proves that the callback ran and was given
  // nothing.
  std::shared_ptr<const engine::AudioClip> missing = std::make_shared<engine::AudioClip>();
  size_t roots = ctx_->scene().roots().size();
  caller_->StartCoroutine(
      caller_->Run(PreLoader::LoadRaw("Prefabs/UI/Menu", [&](auto t) { tpl = std::move(t); })));
  caller_->StartCoroutine(
      caller_->Run(PreLoader::LoadAudio("Audio/SFX/Accept", [&](auto c) { clip = std::move(c); })));
  caller_->StartCoroutine(caller_->Run(
      PreLoader::LoadAudio("Audio/SFX/Nope", [&](auto c) { missing = std::move(c); })));
  ctx_->Run(0.5);
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->path(), "Prefabs/UI/Menu");
  // An unchanged root count shows that the raw load created no instance in the scene.
  EXPECT_EQ(ctx_->scene().roots().size(), roots);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate, 44100);
  EXPECT_EQ(missing, nullptr);
  EXPECT_TRUE(ctx_->log().Contains(LogLevel::Warning, "This Path: Audio/SFX/Nope"));
}

// A second passes at time scale zero without delivery; once time runs again, 0.2 seconds is
// enough, so the pause delays the load without cancelling it.
TEST_F(PreLoaderTest, PausedTimeKeepsTheLoadPollingUntilPlayResumes) {
  engine::Time::set_timeScale(0);
  caller_->StartCoroutine(caller_->Run(PreLoader::Load("Prefabs/UI/Menu", caller_->Record())));
  ctx_->Run(1);
  EXPECT_EQ(caller_->calls, 0);
  engine::Time::set_timeScale(1);
  ctx_->Run(0.2);
  EXPECT_EQ(caller_->calls, 1);
}

// Deactivating the object stops its coroutines, and the nested load stops with them, so the
// callback is not called. The last check shows that a component can still be looked up on an
// inactive object.
TEST_F(PreLoaderTest, StoppedCallerNeverHearsBack) {
  caller_->StartCoroutine(caller_->Run(PreLoader::Load("Prefabs/UI/Menu", caller_->Record())));
  caller_->gameObject().SetActive(false);
  ctx_->Run(0.5);
  EXPECT_EQ(caller_->calls, 0);
  EXPECT_EQ(PreLoader::Get<Caller>(&caller_->gameObject()), caller_);
}

}  // namespace
