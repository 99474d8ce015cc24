/*
 * Plays named states on an object. Play selects a state, resets its progress, binds its tracks to
 * objects and applies the first pose; Advance then moves time on, samples the tracks and sends the
 * events that have come due. Setters and event handlers can run code that restarts, disables or
 * destroys this animator. Sample and FireEvents therefore hold a weak view of it, compare
 * playSerial_ after each such call, and return false when the caller must stop.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationProperties.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/MessageTarget.h"

namespace engine {

namespace {

// Frame steps are sums of floats: a key at 0.5 s must still be reached by thirty 1/60 s steps.
constexpr double kEpsilon = 1e-6;
// A looping state runs through at most this many passes (with their events) in one step, so a
// tiny clip cannot stall a long frame.
constexpr int kMaxPassesPerStep = 100;

// Needs non-empty keys in time order; Bind leaves out tracks that lack them. Times outside the
// keys take the nearest end value. With keys 1 at 0 s and 0 at 0.5 s, t = 0.125 gives f = 0.25 and
// a value of 0.75.
glm::vec4 Evaluate(const std::vector<AnimationKey>& keys, double t, bool step) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than t, so among keys sharing a time the last one counts.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](double v, const AnimationKey& k) { return v < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  if (step) return a.value;
  // b.time > t >= a.time, so the span is never zero.
  auto f = static_cast<float>((t - a.time) / (static_cast<double>(b.time) - a.time));
  return glm::mix(a.value, b.value, f);
}

bool KeysInOrder(const std::vector<AnimationKey>& keys) {
  return std::is_sorted(keys.begin(), keys.end(), [](const AnimationKey& a, const AnimationKey& b) {
    return a.time < b.time;
  });
}

}  // namespace

const AnimationClip* Animator::FindState(std::string_view name) const {
  for (const AnimationClip& c : states) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// An unknown name only warns, and whatever was playing carries on.
void Animator::Play(std::string_view state) {
  const AnimationClip* clip = FindState(state);
  if (!clip) {
    WarnOnce("state:" + std::string(state), "Animator on \"" + gameObject().path() +
                                                "\": no state \"" + std::string(state) + "\"");
    return;
  }
  state_ = static_cast<size_t>(clip - states.data());
  hasState_ = true;
  stateName_ = clip->name;
  time_ = 0;
  passes_ = 0;
  nextEvent_ = 0;
  finished_ = false;
  // Changes even when the same state is restarted, which is how a running Sample or FireEvents
  // notices.
  ++playSerial_;
  auto byTime = [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; };
  std::vector<AnimationEvent>& events = states[state_].events;
  // States set from code have not been through the template reader, so their events may be out of
  // order, and FireEvents relies on the order.
  if (!std::is_sorted(events.begin(), events.end(), byTime)) {
    std::stable_sort(events.begin(), events.end(), byTime);
  }
  Bind();
  // Shows the first pose at once instead of a frame later. Events at time 0 wait for the next
  // Advance.
  if (isActiveAndEnabled()) Sample(0);
}

// The index is checked again because states can be changed after Play.
bool Animator::HasState() const {
  return hasState_ && state_ < states.size();
}

// Whole passes plus the fraction of the current one: two passes and 0.25 s into a 0.5 s clip give
// 2.5. A clip without length reports 0 until it finishes, then 1.
float Animator::normalizedTime() const {
  if (!HasState()) return 0;
  const AnimationClip& clip = states[state_];
  if (clip.length <= 0) return finished_ ? 1.f : 0.f;
  return static_cast<float>(passes_ + std::min(time_ / clip.length, 1.0));
}

bool Animator::isPlaying() const {
  return HasState() && !finished_ && isActiveAndEnabled();
}

void Animator::Bind() {
  const AnimationClip& clip = states[state_];
  // One binding per track at the same index; a skipped track keeps a null property, which Sample
  // passes over.
  bindings_.assign(clip.tracks.size(), Binding{});
  // Only built when something is wrong: a Play costs no strings.
  auto where = [&] {
    return "Animator on \"" + gameObject().path() + "\", state \"" + clip.name + "\": ";
  };
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    const AnimationProperty* property = AnimationProperties::Find(track.property);
    if (!property) {
      WarnOnce("property:" + track.property,
               where() + "unknown animation property \"" + track.property + "\"; track skipped");
      continue;
    }
    if (track.keys.empty() || !KeysInOrder(track.keys)) {
      WarnOnce("keys:" + clip.name + ":" + std::to_string(i),
               where() + "track " + std::to_string(i) + " has no keys in time order; skipped");
      continue;
    }
    GameObject* target = track.path.empty() ? &gameObject() : gameObject().Find(track.path);
    if (!target) {
      WarnOnce("path:" + track.path,
               where() + "no object at path \"" + track.path + "\"; track skipped");
      continue;
    }
    // A trial read, with the value discarded, shows whether the target has the property at all.
    if (!property->get(*target)) {
      WarnOnce("binding:" + track.path + ":" + track.property,
               where() + "\"" + target->path() + "\" has no " + track.property + "; track skipped");
      continue;
    }
    bindings_[i] = Binding{Ref<GameObject>(target), property};
  }
}

bool Animator::StillPlaying(uint64_t serial) const {
  return playSerial_ == serial && isActiveAndEnabled() && !gameObject().destroyQueued();
}

bool Animator::Sample(double t) {
  Ref<Animator> self(this);
  const uint64_t serial = playSerial_;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Binding& b = bindings_[i];
    if (!b.property || !HasState() || i >= states[state_].tracks.size()) continue;
    GameObject* target = b.target.get();
    if (!target) continue;
    b.property->set(*target, Evaluate(states[state_].tracks[i].keys, t, b.property->step));
    // Turning an object on or off runs other code, which may have restarted or stopped us.
    if (!self || playSerial_ != serial) return false;
  }
  return true;
}

bool Animator::FireEvents(double upTo) {
  Ref<Animator> self(this);
  const uint64_t serial = playSerial_;
  while (HasState()) {
    // Fetched again on each turn, because the previous handler may have replaced the states.
    const std::vector<AnimationEvent>& events = states[state_].events;
    if (nextEvent_ >= events.size() || events[nextEvent_].time > upTo + kEpsilon) return true;
    // A copy: the handler may change the states.
    message_ = events[nextEvent_].message;
    // Moved on before the message is sent, so a handler that calls Play keeps the index it reset
    // to 0.
    ++nextEvent_;
    if (SendMessage(gameObject(), message_) == 0 && self.get()) {
      WarnOnce("message:" + message_, "Animator on \"" + gameObject().path() +
                                          "\": no component handles \"" + message_ + "\"");
    }
    // A handler may have freed us (nothing of ours may be touched then), or moved us on.
    if (!self || !StillPlaying(serial)) return false;
  }
  return false;
}

void Animator::Advance(double dt) {
  if (!HasState() || finished_) return;
  if (!(dt > 0)) dt = 0;  // also NaN
  const AnimationClip& clip = states[state_];
  const double length = std::max(0.0, static_cast<double>(clip.length));
  double t = time_ + dt;
  // A looping clip with almost no length has no span to wrap over, so it finishes like a one-shot.
  if (!clip.loop || length <= kEpsilon) {
    if (t >= length - kEpsilon) {
      t = length;
      // Set before sampling and events, so a handler sees the state as finished, and one that
      // calls Play is not marked finished afterwards.
      finished_ = true;
    }
    time_ = t;
    if (Sample(t)) FireEvents(t);
    return;
  }
  int wraps = 0;
  // For a length of 0.5, time 0.4 and a step of 0.7, t goes from 1.1 to 0.6 to 0.1 with two wraps.
  // The epsilon can let t fall just below the length, hence the clamp to 0.
  while (t >= length - kEpsilon && wraps < kMaxPassesPerStep) {
    t = std::max(0.0, t - length);
    ++wraps;
  }
  // Past the cap, the remaining whole passes are dropped: they fire no events and are not counted
  // in passes_.
  if (t >= length) t = std::fmod(t, length);
  time_ = t;
  passes_ += wraps;
  // The final pose is applied before any event, so handlers see objects where this step leaves
  // them, even for events of earlier passes.
  if (!Sample(t)) return;
  for (int w = 0; w < wraps; ++w) {
    // Each wrap fires what is left of its pass up to the end, then starts the list over; the last
    // call covers the part of the new pass already played.
    if (!FireEvents(length)) return;
    nextEvent_ = 0;
  }
  FireEvents(t);
}

// Enabling again restarts the default state from 0. Without one, an earlier state resumes where it
// stopped.
void Animator::OnEnable() {
  if (auto* system = Engine::current().FindSystem<AnimationSystem>()) system->Register(*this);
  if (!defaultState.empty()) Play(defaultState);
}

void Animator::OnDisable() {
  if (auto* system = Engine::current().FindSystem<AnimationSystem>()) system->Unregister(*this);
}

// Matches on the key, not the text, so a looping state does not repeat its warning on every pass.
void Animator::WarnOnce(const std::string& key, const std::string& text) {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Engine::current().log().Warning(text);
}

void Animator::Reflect(FieldList<Animator>& f) {
  f.Field("states", &Animator::states)
      .Field("defaultState", &Animator::defaultState)
      .Field("unscaledTime", &Animator::unscaledTime);
}

}  // namespace engine
