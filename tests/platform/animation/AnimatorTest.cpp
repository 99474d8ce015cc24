/*
 * Checks how an Animator plays clips: sampling tracks into poses, sending timed events as
 * messages, and surviving handlers that destroy or switch off objects in the middle of a pass. The
 * tests build a Rig inside a TestContext, move time on through the context, the engine or Advance,
 * then read back the panel's transform and a Journal of messages. Listener links events to the
 * tests, since it records each message and then runs a handler the test supplied. The later tests
 * go through JSON templates, where a fixture writes asset files, loads them and checks the
 * resulting clips or the exact error path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "TestContext.h"
#include "platform/animation/AnimationProperties.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Objects.h"
#include "platform/assets/Template.h"
#include "platform/objects/EngineConfig.h"
#include "platform/objects/MessageTarget.h"
#include "platform/objects/Time.h"

namespace engine {
namespace {

using testing::TempAssets;
using testing::TestContext;
using Journal = std::vector<std::string>;
using Handler = std::function<void(GameObject&, std::string_view)>;

// Writes down every message it is sent, then runs the test's handler. The handler lives in
// the test, not here, so it may destroy this component's object.
class Listener : public Component, public MessageTarget {
 public:
  Journal* journal = nullptr;
  // Points at a Handler owned by the test, which has to stay alive for as long as messages may
  // arrive.
  const Handler* handler = nullptr;
  // The message is recorded before the handler runs, because the handler may destroy this
  // component. For the same reason no member is touched after the handler returns.
  bool OnMessage(std::string_view message) override {
    if (journal) journal->emplace_back(message);
    if (handler) (*handler)(gameObject(), message);
    return true;
  }
};

// Vector values fill x, y and z, with w left at zero. A braced triple such as {0, 90, 0} can only
// pick this overload, because a float cannot be built from three values.
AnimationKey Key(float time, glm::vec3 v) {
  return {time, glm::vec4(v, 0.f)};
}
// Scalar values sit in x alone. A plain number picks this overload because glm's vec3 does not
// convert implicitly from a single number.
AnimationKey Key(float time, float v) {
  return {time, glm::vec4(v, 0.f, 0.f, 0.f)};
}

// Builds a clip without tracks, so its length is whatever the caller gives and is not derived from
// keys. Events are stored in the order passed, so callers list them by time; the JSON loader does
// its own sorting.
AnimationClip Clip(std::string name, float length, bool loop,
                   std::vector<AnimationEvent> events = {}) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = length;
  c.loop = loop;
  c.events = std::move(events);
  return c;
}

// An animator on "Door" with a child "Panel", built inactive so states exist before OnEnable.
struct Rig {
  GameObject* door = nullptr;
  GameObject* panel = nullptr;
  Animator* animator = nullptr;
  Listener* listener = nullptr;

  // Everything is wired before the door is switched on, because activation enters the default
  // state at once. An empty defaultState leaves the animator idle until Play is called. The
  // pointers do not own their objects, so a test whose handler destroys the door has to watch it
  // through a Ref instead.
  Rig(TestContext& ctx, std::vector<AnimationClip> states, std::string defaultState,
      Journal* journal = nullptr) {
    door = &ctx.Create("Door");
    door->SetActive(false);
    panel = &ctx.Create("Panel", door);
    animator = door->AddComponent<Animator>();
    animator->states = std::move(states);
    animator->defaultState = std::move(defaultState);
    listener = door->AddComponent<Listener>();
    listener->journal = journal;
    door->SetActive(true);
  }
};

// Four tracks on one child, over one second. Position and yaw are linear, and scale goes 1 to 2 to
// 0 with its peak at 0.5 s. The active track steps instead of blending: at 0.7 s a blend from 0 to
// 1 would give 0.8, yet the panel is still off, because the key at 0.5 s holds until 0.75 s.
AnimationClip MoveClip() {
  AnimationClip c = Clip("Move", 1.f, false);
  c.tracks.push_back({"Panel", "localPosition", {Key(0, {0, 0, 0}), Key(1, {10, 20, 30})}});
  c.tracks.push_back(
      {"Panel", "localScale", {Key(0, {1, 1, 1}), Key(0.5f, {2, 2, 2}), Key(1, {0, 0, 0})}});
  c.tracks.push_back({"Panel", "localEulerAngles", {Key(0, {0, 0, 0}), Key(1, {0, 90, 0})}});
  c.tracks.push_back({"Panel", "active", {Key(0, 1), Key(0.5f, 0), Key(0.75f, 1)}});
  return c;
}

// Compares component by component and prints the sample time, so a failing row in a table can be
// told from its neighbours.
void ExpectVec(const glm::vec3& got, const glm::vec3& want, const char* what, float t) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " at " << t;
}

// Each row is an absolute time, as Play rewinds the clip before Advance. At 0.3 s the scale is 1 +
// 0.3 / 0.5 = 1.6, and at 0.7 s it is 2 - 2 * (0.2 / 0.5) = 1.2. The last row goes to 3 s, past
// the one-second length, and must hold the final pose. The animator sits on the door, so switching
// the panel off does not stop it.
TEST(Animator, TracksInterpolateAtChosenTimes) {
  struct Row {
    float time;
    glm::vec3 position;
    float scale;
    float yaw;
    bool active;
  };
  const Row rows[] = {
      {0.f, {0, 0, 0}, 1.f, 0.f, true},       {0.25f, {2.5f, 5, 7.5f}, 1.5f, 22.5f, true},
      {0.3f, {3, 6, 9}, 1.6f, 27.f, true},    {0.5f, {5, 10, 15}, 2.f, 45.f, false},
      {0.6f, {6, 12, 18}, 1.6f, 54.f, false}, {0.7f, {7, 14, 21}, 1.2f, 63.f, false},
      {0.8f, {8, 16, 24}, 0.8f, 72.f, true},  {1.f, {10, 20, 30}, 0.f, 90.f, true},
      {3.f, {10, 20, 30}, 0.f, 90.f, true},
  };
  TestContext ctx;
  Rig rig(ctx, {MoveClip()}, "");
  for (const Row& r : rows) {
    rig.animator->Play("Move");
    rig.animator->Advance(r.time);
    const Transform& t = rig.panel->transform();
    ExpectVec(t.localPosition(), r.position, "position", r.time);
    ExpectVec(t.localScale(), glm::vec3(r.scale), "scale", r.time);
    EXPECT_NEAR(t.localEulerAngles().y, r.yaw, 1e-3f) << r.time;
    EXPECT_EQ(rig.panel->activeSelf(), r.active) << r.time;
  }
  // The last row advanced by 3 s, so a clip that does not loop stops and its normalized time stays
  // clamped at 1 instead of reaching 3.
  EXPECT_FALSE(rig.animator->isPlaying());
  EXPECT_FLOAT_EQ(rig.animator->normalizedTime(), 1.f);
}

TEST(Animator, DefaultStateIsEnteredOnEveryEnable) {
  TestContext ctx;
  Rig rig(ctx, {Clip("Idle", 1, true), Clip("Wave", 1, false)}, "Idle");
  EXPECT_EQ(rig.animator->currentState(), "Idle");
  EXPECT_TRUE(rig.animator->isPlaying());
  // Wave is one second long, so after half a second it is still the current state. Switching the
  // door off and on must then go back to Idle at time zero, not resume Wave.
  rig.animator->Play("Wave");
  ctx.Run(0.5);
  EXPECT_EQ(rig.animator->currentState(), "Wave");
  rig.door->SetActive(false);
  EXPECT_FALSE(rig.animator->isPlaying());
  rig.door->SetActive(true);
  EXPECT_EQ(rig.animator->currentState(), "Idle");
  EXPECT_FLOAT_EQ(rig.animator->stateTime(), 0.f);
}

TEST(Animator, PlayRestartsTheStateAndAppliesItsFirstPose) {
  TestContext ctx;
  Rig rig(ctx, {MoveClip()}, "Move");
  ctx.Run(0.25);
  EXPECT_NEAR(rig.animator->stateTime(), 0.25f, 1e-4f);
  EXPECT_NEAR(rig.panel->transform().localPosition().x, 2.5f, 1e-3f);
  // No frame runs between this call and the checks below, so Play itself has to rewind the time
  // and write the pose at time zero. If the pose waited for the next frame, x would still read
  // 2.5.
  rig.animator->Play("Move");
  EXPECT_FLOAT_EQ(rig.animator->stateTime(), 0.f);
  EXPECT_FLOAT_EQ(rig.panel->transform().localPosition().x, 0.f);
  EXPECT_TRUE(rig.animator->isPlaying());
}

TEST(Animator, UnknownStateIsWarnedAboutAndChangesNothing) {
  TestContext ctx;
  Rig rig(ctx, {Clip("Idle", 1, true)}, "Idle");
  // A wrong name must not interrupt what is playing: the current state stays and the log names the
  // state that was not found.
  rig.animator->Play("Dance");
  EXPECT_EQ(rig.animator->currentState(), "Idle");
  EXPECT_TRUE(ctx.log().Contains(LogLevel::Warning, "no state \"Dance\""));
}

TEST(Animator, ADisabledAnimatorHoldsItsPose) {
  TestContext ctx;
  Rig rig(ctx, {MoveClip()}, "Move");
  ctx.Run(0.25);
  rig.animator->set_enabled(false);
  // Read after disabling, so the comparison shows that further frames leave the pose alone,
  // whatever the exact value was.
  const float held = rig.panel->transform().localPosition().x;
  ctx.Run(0.5);
  EXPECT_FLOAT_EQ(rig.panel->transform().localPosition().x, held);
  EXPECT_NEAR(rig.animator->stateTime(), 0.25f, 1e-4f);
  EXPECT_FALSE(rig.animator->isPlaying());
  // Disabling takes the animator off the system's list, which is why neither its time nor its pose
  // moves on.
  EXPECT_EQ(ctx.engine().FindSystem<AnimationSystem>()->animatorCount(), 0u);
}

// Four frames of 0.3 s end at 0.3, 0.6, 0.9 and 1.2 s. The first covers Begin at 0 and A at 0.2,
// the second covers B and C together, the third covers nothing, and the fourth passes the end at 1
// s. An event therefore belongs to the frame whose span contains it, however many share that
// frame.
TEST(Animator, EventsFireOncePerPassEvenAcrossLongFrames) {
  Journal journal;
  TestContext ctx;
  Rig rig(ctx,
          {Clip("Close", 1, false,
                {{0, "Begin"}, {0.2f, "A"}, {0.4f, "B"}, {0.45f, "C"}, {1, "Closed"}})},
          "Close", &journal);
  ctx.engine().Step(0.3);
  EXPECT_EQ(journal, (Journal{"Begin", "A"}));
  ctx.engine().Step(0.3);
  EXPECT_EQ(journal, (Journal{"Begin", "A", "B", "C"}));
  ctx.engine().Step(0.3);
  EXPECT_EQ(journal.size(), 4u);
  ctx.engine().Step(0.3);  // jumps past the end: the last event still fires, once
  // The clip has stopped, so two more seconds must not send Closed again.
  ctx.Run(2);
  EXPECT_EQ(journal, (Journal{"Begin", "A", "B", "C", "Closed"}));

  // Play arms the events again. Advance then crosses the whole clip in one call, and as the clip
  // does not loop, 50 s still means a single pass with its events in time order.
  journal.clear();
  rig.animator->Play("Close");
  rig.animator->Advance(50);
  EXPECT_EQ(journal, (Journal{"Begin", "A", "B", "C", "Closed"}));
}

TEST(Animator, AnEventAtTheEndFiresOnTheFrameThatReachesIt) {
  Journal journal;
  TestContext ctx;
  Rig rig(ctx, {Clip("Close", 0.5f, false, {{0.5f, "Closed"}})}, "Close", &journal);
  // 29 frames of a sixtieth reach about 0.483 s, short of the end. The thirtieth must count as the
  // end although the summed time can fall just below 0.5, so an exact comparison with the length
  // would finish one frame late.
  ctx.Frames(29);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(rig.animator->isPlaying());
  ctx.Frames(1);  // thirty sixtieths add up to a hair under 0.5
  EXPECT_EQ(journal, (Journal{"Closed"}));
  EXPECT_FALSE(rig.animator->isPlaying());
}

TEST(Animator, ALoopingClipFiresItsEventsEveryPass) {
  Journal journal;
  TestContext ctx;
  Rig rig(ctx, {Clip("Spin", 0.5f, true, {{0.25f, "Mid"}, {0.5f, "End"}})}, "Spin", &journal);
  ctx.Run(1.9);  // passes end at 0.5, 1.0, 1.5; midpoints at 0.25 ... 1.75
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Mid"), 4);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "End"), 3);
  // For a looping clip normalized time keeps counting passes and is not wrapped: 1.9 / 0.5 = 3.8.
  EXPECT_NEAR(rig.animator->normalizedTime(), 3.8f, 1e-3f);
  EXPECT_TRUE(rig.animator->isPlaying());

  journal.clear();
  rig.animator->Play("Spin");
  // 1.1 s is two passes and 0.1 s of a third, whose Mid would come at 1.25 s. Events from both
  // passes must come out interleaved in playing order, not grouped by name.
  rig.animator->Advance(1.1);  // one step over two whole passes
  EXPECT_EQ(journal, (Journal{"Mid", "End", "Mid", "End"}));
}

TEST(Animator, ScaledAnimatorsPauseWithTheGameAndUnscaledOnesDoNot) {
  TestContext ctx;
  Rig scaled(ctx, {MoveClip()}, "Move");
  Rig unscaled(ctx, {MoveClip()}, "Move");
  // Set after the rig is already playing, so the animator has to consult the flag while it
  // advances and not just when the state is entered.
  unscaled.animator->unscaledTime = true;
  Time::set_timeScale(0);
  ctx.Run(0.5);
  EXPECT_FLOAT_EQ(scaled.animator->stateTime(), 0.f);
  EXPECT_NEAR(unscaled.animator->stateTime(), 0.5f, 1e-4f);
}

// A and B both fall inside the single 0.3 s step, so B is already due when A's handler runs. Once
// the handler has destroyed, switched off or restarted the animator, B belongs to a pass that is
// over and must not be sent. The neighbouring animator must still get its own A in the same step.
TEST(Animator, HandlersMayDestroyDeactivateOrRestart) {
  struct Case {
    const char* name;
    Handler handler;
    bool aliveAfterFrame;
  };
  const Case cases[] = {
      {"Destroy", [](GameObject& o, std::string_view) { Destroy(&o); }, false},
      {"DestroyImmediate", [](GameObject& o, std::string_view) { DestroyImmediate(&o); }, false},
      {"Deactivate", [](GameObject& o, std::string_view) { o.SetActive(false); }, true},
      {"Restart",
       [](GameObject& o, std::string_view m) {
         // Only A triggers the switch. Other has no events, so any further entry in the journal
         // would have to come from the abandoned Close state.
         if (m == "A") o.GetComponent<Animator>()->Play("Other");
       },
       true},
  };
  for (const Case& c : cases) {
    Journal journal;
    TestContext ctx;
    Rig rig(ctx, {Clip("Close", 1, false, {{0.1f, "A"}, {0.2f, "B"}}), Clip("Other", 1, false)},
            "Close", &journal);
    // A second animator after the first, so the pass goes on after the handler ran.
    Journal otherJournal;
    Rig other(ctx, {Clip("Close", 1, false, {{0.1f, "A"}})}, "Close", &otherJournal);
    rig.listener->handler = &c.handler;
    // The Ref turns empty when the object is destroyed, so it can be tested after the step, when
    // the raw rig.door may no longer be valid.
    Ref<GameObject> door(rig.door);
    ctx.engine().Step(0.3);
    EXPECT_EQ(journal, (Journal{"A"})) << c.name;
    EXPECT_EQ(otherJournal, (Journal{"A"})) << c.name;
    EXPECT_EQ(static_cast<bool>(door), c.aliveAfterFrame) << c.name;
    // Long enough for Close or Other to run to its end, which shows that B was dropped and not
    // merely put off to a later frame.
    ctx.Run(1.5);
    EXPECT_EQ(journal, (Journal{"A"})) << c.name;
  }
}

// The first animator's event destroys the second one's object immediately, while the system still
// has that animator ahead of it in the pass. The handler is attached after the rig has entered its
// state, so this also relies on an event at time zero being sent by the first frame and not during
// activation.
TEST(Animator, AHandlerMayDestroyALaterAnimatorInTheSamePass) {
  Journal journal;
  TestContext ctx;
  Rig first(ctx, {Clip("Go", 1, false, {{0.f, "Kill"}})}, "Go", &journal);
  Rig second(ctx, {MoveClip()}, "Move");
  Ref<GameObject> victim(second.door);
  Handler kill = [&](GameObject&, std::string_view) { DestroyImmediate(victim.get()); };
  first.listener->handler = &kill;
  ctx.Frames(3);
  EXPECT_EQ(journal, (Journal{"Kill"}));
  EXPECT_FALSE(victim);
  // Only the first animator is left on the system's list; the destroyed one was removed during the
  // pass.
  EXPECT_EQ(ctx.engine().FindSystem<AnimationSystem>()->animatorCount(), 1u);
}

// An empty path means the animator's own object. The first version of Blink has a single key that
// switches the door off, so activating the door applies that pose and turns it straight off again
// before the Rig constructor returns.
TEST(Animator, AStateMayTurnItsOwnObjectOffAndBackOn) {
  TestContext ctx;
  AnimationClip blink = Clip("Blink", 1, false);
  blink.tracks.push_back({"", "active", {Key(0, 0.f)}});
  Rig rig(ctx, {blink}, "Blink");
  EXPECT_FALSE(rig.door->activeSelf());
  EXPECT_FALSE(rig.animator->isPlaying());
  ctx.Frames(3);
  // The new keys start on and go off at 0.5 s. Entering the state now leaves the door on, and the
  // 0.6 s run below crosses the second key, so the animator switches off its own object while it
  // is being advanced.
  blink.tracks[0].keys = {Key(0, 1.f), Key(0.5f, 0.f)};
  rig.animator->states = {blink};
  rig.door->SetActive(true);  // starts Blink over, which keeps it on until 0.5 s
  EXPECT_TRUE(rig.door->activeSelf());
  ctx.Run(0.6);
  EXPECT_FALSE(rig.door->activeSelf());
}

TEST(Animator, MissingPathsAndUnfitObjectsAreWarnedOnceAndSkipped) {
  TestContext ctx;
  // A getter that returns no value tells the animator that the object lacks this property, which
  // is what leads to the "has no fade" warning.
  AnimationProperties::RegisterFloat(
      "fade", [](GameObject&) { return std::optional<float>(); }, [](GameObject&, float) {});
  // The good tracks come first and three unusable ones follow: an absent object, an object without
  // the property, and a property nobody registered. Clips built in code do not pass through the
  // JSON loader, which would refuse the last one outright.
  AnimationClip c = MoveClip();
  c.tracks.push_back({"Missing/Part", "localScale", {Key(0, {3, 3, 3})}});
  c.tracks.push_back({"Panel", "fade", {Key(0, 1.f)}});
  c.tracks.push_back({"Panel", "wobble", {Key(0, 1.f)}});
  Rig rig(ctx, {c}, "Move");
  // The state is entered a second time on purpose. Together with the frames below this gives
  // several chances to warn, yet each problem may be logged once.
  rig.animator->Play("Move");
  ctx.Run(0.25);
  EXPECT_NEAR(rig.panel->transform().localPosition().x, 2.5f, 1e-3f);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning,
                            "\"Door\", state \"Move\": no object at path "
                            "\"Missing/Part\""),
            1);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "\"Door/Panel\" has no fade"), 1);
  EXPECT_EQ(ctx.log().Count(LogLevel::Warning, "unknown animation property \"wobble\""), 1);
}

// A stand-in for a UI widget whose alpha the animator drives through a registered property.
class Fader : public Component {
 public:
  float alpha = 1;
};

// Call this once a context exists, as registrations belong to an engine. The getter returns
// nullopt for an object without a Fader, so the track is skipped there, and the setter is meant
// for objects that passed that check.
void RegisterFade() {
  AnimationProperties::RegisterFloat(
      "fade",
      [](GameObject& o) -> std::optional<float> {
        if (auto* f = o.GetComponent<Fader>()) return f->alpha;
        return std::nullopt;
      },
      [](GameObject& o, float a) { o.GetComponent<Fader>()->alpha = a; });
}

class AnimatorTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    // The assets directory has to be in the config before the context is built from it. The two
    // component types are registered afterwards so that the "type" names in the templates can be
    // resolved.
    EngineConfig config = TestContext::DefaultConfig();
    config.assetsDir = assets_.dir();
    ctx_ = std::make_unique<TestContext>(config);
    ctx_->engine().types().Register<Listener>("Listener");
    ctx_->engine().types().Register<Fader>("Fader");
  }
  AssetStore& store() { return ctx_->engine().Get<engine::AssetStore>(); }

  // Declared before the context, so the context is destroyed first, while the asset directory
  // object still exists.
  TempAssets assets_;
  std::unique_ptr<TestContext> ctx_;
};

TEST_F(AnimatorTemplate, AnAnimatorLoadsFromJsonAndPlays) {
  // Must come before the load, because the loader rejects a property name it does not know.
  RegisterFade();
  assets_.Write("Prefabs/Door", R"({"name": "Door", "components": [
      {"type": "Listener"},
      {"type": "Animator", "defaultState": "Open", "enabled": true, "states": [
        {"name": "Open", "loop": true, "tracks": [
          {"path": "Panel", "property": "localScale", "keys": [[0, [1, 1, 1]], [1, [2, 2, 2]]]}]},
        {"name": "Close", "length": 0.5, "tracks": [
          {"path": "Panel", "property": "localScale", "keys": [[0, [1, 1, 1]], [0.5, [0, 0, 0]]]},
          {"path": "Panel", "property": "fade", "keys": [[0, 1], [0.5, 0]]},
          {"property": "active", "keys": [[0, true], [0.5, false]]}],
         "events": [{"time": 0.5, "message": "OnClosed"}, {"time": 0, "message": "OnClosing"}]}]}],
    "children": [{"name": "Panel", "components": [{"type": "Fader"}]}]})");
  auto tpl = store().LoadTemplate("Prefabs/Door");
  ASSERT_TRUE(tpl) << ctx_->log().lines().back().text;
  GameObject* door = Instantiate(*tpl);
  ASSERT_NE(door, nullptr);
  auto* animator = door->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_EQ(animator->states.size(), 2u);
  EXPECT_EQ(animator->currentState(), "Open");
  const AnimationClip& open = animator->states[0];
  EXPECT_TRUE(open.loop);
  EXPECT_FLOAT_EQ(open.length, 1.f);  // from its last key
  const AnimationClip& close = animator->states[1];
  EXPECT_FALSE(close.loop);
  ASSERT_EQ(close.events.size(), 2u);
  EXPECT_EQ(close.events[0].message, "OnClosing");  // put in time order

  // Open has no events, so attaching the journal this late misses nothing. It has to happen before
  // Play, or OnClosing at time zero could be lost.
  Journal journal;
  door->GetComponent<Listener>()->journal = &journal;
  animator->Play("Close");
  // Halfway through the 0.5 s Close state, scale and alpha are both halfway from 1 to 0, which
  // gives 0.5.
  ctx_->Run(0.25);
  GameObject* panel = door->Find("Panel");
  EXPECT_NEAR(panel->transform().localScale().x, 0.5f, 1e-3f);
  EXPECT_NEAR(panel->GetComponent<Fader>()->alpha, 0.5f, 1e-3f);
  ctx_->Run(0.5);
  // OnClosed and the active key that turns the door off share the time 0.5 s. The message must
  // still be delivered even though the same moment switches off the animator's own object.
  EXPECT_EQ(journal, (Journal{"OnClosing", "OnClosed"}));
  EXPECT_FALSE(door->activeSelf());
}

// Each row is a states array that the loader must refuse, paired with text its error must contain.
// The paths count from zero: in "/keys/1/0" the 1 is the second key and the 0 its time, while
// "/keys/0/1/1" is the second number of the first key's value. The fade row holds because this
// test never calls RegisterFade.
TEST_F(AnimatorTemplate, BadClipsFailWithFileAndJsonPath) {
  struct Case {
    const char* states;
    const char* expected;
  };
  const Case cases[] = {
      {R"([{"name": "A", "tracks": [{"property": "localScale", "keys": [[0.5, [1,1,1]],
          [0.2, [0,0,0]]]}]}])",
       "Bad.json: /components/0/states/0/tracks/0/keys/1/0: key time 0.2 comes before the "
       "previous key's 0.5"},
      {R"([{"name": "A", "tracks": [{"property": "localScale", "keys": [[-1, [1,1,1]]]}]}])",
       "/states/0/tracks/0/keys/0/0: time -1 is before the start"},
      {R"([{"name": "A", "tracks": [{"property": "localScale", "keys": [[0, [1, 1]]]}]}])",
       "/states/0/tracks/0/keys/0/1: localScale takes an array of 3 numbers"},
      {R"([{"name": "A", "tracks": [{"property": "active", "keys": [[0, [1]]]}]}])",
       "/states/0/tracks/0/keys/0/1: active takes a number"},
      {R"([{"name": "A", "tracks": [{"property": "localScale", "keys": [[0, [1, "x", 1]]]}]}])",
       "/states/0/tracks/0/keys/0/1/1: expected a number"},
      {R"([{"name": "A", "tracks": [{"property": "lokalScale", "keys": [[0, 1]]}]}])",
       "/states/0/tracks/0/property: unknown animation property \"lokalScale\" (known: "},
      {R"([{"name": "A", "tracks": [{"property": "fade", "keys": [[0, 1]]}]}])",
       "/states/0/tracks/0/property: unknown animation property \"fade\""},
      {R"([{"name": "A", "tracks": [{"property": "localScale", "keys": []}]}])",
       "/states/0/tracks/0/keys: expected a non-empty array of keys"},
      {R"([{"name": "A", "tracks": [{"property": "localScale", "keys": [[0]]}]}])",
       "/states/0/tracks/0/keys/0: expected a key [time, value]"},
      {R"([{"name": "A", "tracks": [{"keys": [[0, 1]]}]}])",
       "/states/0/tracks/0: a track needs \"property\""},
      {R"([{"name": "A", "tracks": [{"property": "active", "keys": [[0, 1]], "curve": 1}]}])",
       "/states/0/tracks/0/curve: unknown field \"curve\" of a track"},
      {R"([{"name": "A", "length": 0.5, "tracks": [{"property": "active",
          "keys": [[0, 1], [0.7, 0]]}]}])",
       "/states/0/tracks/0/keys/1/0: key time 0.7 is past the state's length 0.5"},
      {R"([{"name": "A", "length": -1}])", "/states/0/length: a state's length cannot be negative"},
      {R"([{"name": "A", "events": [{"time": -0.5, "message": "X"}]}])",
       "/states/0/events/0/time: time -0.5 is before the start"},
      {R"([{"name": "A", "events": [{"time": 0.5}]}])",
       "/states/0/events/0: an event needs \"message\""},
      {R"([{"name": "A", "length": 0.2, "events": [{"time": 0.5, "message": "X"}]}])",
       "/states/0/events/0/time: event time 0.5 is past the state's length 0.2"},
      {R"([{"length": 1}])", "/states/0: a state needs \"name\""},
      {R"([{"name": "A"}, {"name": "A"}])", "/states/1/name: a second state named \"A\""},
      {R"({"name": "A"})", "/components/0/states: expected an array of states"},
  };
  for (const Case& c : cases) {
    // The rows all reuse one asset name, so the cache is cleared to keep an earlier load from
    // answering for the next row.
    store().ClearCache();
    assets_.Write("Prefabs/Bad", std::string(R"({"components": [{"type": "Animator", "states": )") +
                                     c.states + "}]}");
    std::string error;
    EXPECT_FALSE(store().LoadTemplate("Prefabs/Bad", &error)) << c.states;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
  }
  // Loading only parses: the refused templates must not leave objects behind in the scene.
  EXPECT_TRUE(ctx_->scene().roots().empty());
}

TEST_F(AnimatorTemplate, RegisteredPropertiesBelongToTheirEngine) {
  RegisterFade();
  EXPECT_NE(AnimationProperties::Find("fade"), nullptr);
  // A second engine starts without the first one's registrations, although the fixture's context
  // is still alive. The built-in properties have to be present in both.
  TestContext fresh;
  EXPECT_EQ(AnimationProperties::Find("fade"), nullptr);
  EXPECT_NE(AnimationProperties::Find("localScale"), nullptr);
  EXPECT_NE(AnimationProperties::Find("active"), nullptr);
}

}  // namespace
}  // namespace engine
