/*
 * Builds the tweens that move, turn and scale transforms or drive a float. Each factory hands the
 * tween manager a Tween with two callbacks: the first captures the starting value and returns
 * false if the target is gone, the second writes the value for progress t. The callbacks hold the
 * target through a Ref and look it up on every call, so a target destroyed midway is skipped.
 * Tweens are filed under the target's id, which is also what Kill looks up.
 */
#include "platform/animation/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/objects/Engine.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Transform.h"
#include "platform/routines/TweenManager.h"

namespace engine::Tweens {

namespace {

// Both callbacks capture by copy, so the start value sits behind a shared_ptr; otherwise the
// second would never see what the first stored. Values are absolute: from 2 to 10, t = 0.25 writes
// 4, replacing whatever else changed the property meanwhile.
template <class V, class Get, class Set>
Tween& Lerp(Component& target, Get get, Set set, V end, double duration) {
  Ref<Component> ref(target);
  auto start = std::make_shared<V>();
  return Engine::current().tweens().Add(std::make_unique<Tween>(
      target.id().key(), duration,
      [=] {
        Component* c = ref.get();
        if (!c) return false;
        *start = get(*c);
        return true;
      },
      [=](float t) {
        if (Component* c = ref.get()) set(*c, *start + (end - *start) * t);
      }));
}

// Unchecked cast, valid because the factories that use it accept only a Transform as target.
Transform& AsTransform(Component& c) {
  return static_cast<Transform&>(c);
}

// fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
// enough: -340 becomes 20 and 270 becomes -90.
float WrapDelta(float degrees) {
  float d = std::fmod(degrees, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}

}  // namespace

Tween& Move(Transform& target, const glm::vec3& worldEnd, double duration) {
  return Lerp<glm::vec3>(
      target, [](Component& c) { return AsTransform(c).position(); },
      [](Component& c, glm::vec3 v) { AsTransform(c).set_position(v); }, worldEnd, duration);
}

Tween& LocalMove(Transform& target, const glm::vec3& localEnd, double duration) {
  return Lerp<glm::vec3>(
      target, [](Component& c) { return AsTransform(c).localPosition(); },
      [](Component& c, glm::vec3 v) { AsTransform(c).set_localPosition(v); }, localEnd, duration);
}

// The setter reads the position again on each step, so y and z stay free for other code or tweens
// to change.
Tween& LocalMoveX(Transform& target, float x, double duration) {
  return Lerp<float>(
      target, [](Component& c) { return AsTransform(c).localPosition().x; },
      [](Component& c, float v) {
        glm::vec3 p = AsTransform(c).localPosition();
        p.x = v;
        AsTransform(c).set_localPosition(p);
      },
      x, duration);
}

// The change per axis is worked out when the tween starts, from the angles at that moment. Going
// from 350 to 10 gives a change of 20, so the last value written is 370, the same facing as 10.
Tween& Rotate(Transform& target, const glm::vec3& eulerEnd, double duration) {
  Ref<Component> ref(target);
  auto from = std::make_shared<glm::vec3>();
  auto delta = std::make_shared<glm::vec3>();
  return Engine::current().tweens().Add(std::make_unique<Tween>(
      target.id().key(), duration,
      [=] {
        Component* c = ref.get();
        if (!c) return false;
        *from = AsTransform(*c).eulerAngles();
        glm::vec3 d = eulerEnd - *from;
        *delta = {WrapDelta(d.x), WrapDelta(d.y), WrapDelta(d.z)};
        return true;
      },
      [=](float t) {
        if (Component* c = ref.get()) AsTransform(*c).set_eulerAngles(*from + *delta * t);
      }));
}

Tween& Scale(Transform& target, const glm::vec3& localEnd, double duration) {
  return Lerp<glm::vec3>(
      target, [](Component& c) { return AsTransform(c).localScale(); },
      [](Component& c, glm::vec3 v) { AsTransform(c).set_localScale(v); }, localEnd, duration);
}

// Alternates full and elasticity-scaled swings that shrink linearly. Duration 0.5, vibrato 10 and
// elasticity 1 make 5 steps and the points 0, 1, -0.8, 0.6, -0.4, 0.
std::vector<float> PunchWaypoints(double duration, int vibrato, float elasticity) {
  int steps = std::max(2, static_cast<int>(vibrato * duration));
  std::vector<float> points;
  points.reserve(static_cast<size_t>(steps) + 1);
  points.push_back(0.f);
  for (int i = 0; i < steps - 1; ++i) {
    float strength = 1.f - static_cast<float>(i) / static_cast<float>(steps);
    points.push_back(i % 2 == 0 ? strength : -strength * elasticity);
  }
  points.push_back(0.f);
  return points;
}

Tween& PunchScale(Transform& target, const glm::vec3& punch, double duration, int vibrato,
                  float elasticity) {
  Ref<Component> ref(target);
  auto base = std::make_shared<glm::vec3>();
  auto points = std::make_shared<std::vector<float>>(PunchWaypoints(duration, vibrato, elasticity));
  Tween& tween = Engine::current().tweens().Add(std::make_unique<Tween>(
      target.id().key(), duration,
      [=] {
        Component* c = ref.get();
        if (!c) return false;
        *base = AsTransform(*c).localScale();
        return true;
      },
      [=](float t) {
        Component* c = ref.get();
        if (!c) return;
        float segments = static_cast<float>(points->size() - 1);
        float x = std::clamp(t, 0.f, 1.f) * segments;
        // At t = 1, x equals the segment count; the cap keeps i + 1 inside the list and f becomes
        // 1, which lands exactly on the last point. With the six points above, t = 0.3 gives x =
        // 1.5 and k = 0.1.
        size_t i = std::min(static_cast<size_t>(x), points->size() - 2);
        float f = x - static_cast<float>(i);
        float k = (*points)[i] + ((*points)[i + 1] - (*points)[i]) * f;
        AsTransform(*c).set_localScale(*base + punch * k);
      }));
  // Linear progress gives every waypoint segment an equal share of the duration.
  return tween.SetEase(Ease::Linear);
}

Tween& BlendableMoveBy(Transform& target, const glm::vec3& delta, double duration) {
  Ref<Component> ref(target);
  // Fraction of delta added so far. Each step adds only the difference, so going from t = 0.25 to
  // 0.4 moves the target by 15% of delta from wherever it now is.
  auto applied = std::make_shared<float>(0.f);
  return Engine::current().tweens().Add(std::make_unique<Tween>(
      target.id().key(), duration, [=] { return static_cast<bool>(ref); },
      [=](float t) {
        Component* c = ref.get();
        if (!c) return;
        Transform& tr = AsTransform(*c);
        tr.set_position(tr.position() + delta * (t - *applied));
        *applied = t;
      }));
}

// The accessors ignore the component; target supplies the key for Kill and the lifetime, so set is
// no longer called once target is gone.
Tween& Float(Component& target, std::function<float()> get, std::function<void(float)> set,
             float end, double duration) {
  return Lerp<float>(
      target, [get = std::move(get)](Component&) { return get(); },
      [set = std::move(set)](Component&, float v) { set(v); }, end, duration);
}

int Kill(const Component& target) {
  return Engine::current().tweens().Kill(target.id().key());
}

}  // namespace engine::Tweens
