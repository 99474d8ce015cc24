#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "platform/routines/Tween.h"

namespace engine {

class Component;
class Transform;

// The tween kinds the game uses. Each returns the new tween for chaining
// (SetDelay, SetUpdate, SetEase, OnComplete) before it first advances.
namespace Tweens {

Tween& Move(Transform& target, const glm::vec3& worldEnd, double duration);
Tween& LocalMove(Transform& target, const glm::vec3& localEnd, double duration);
Tween& LocalMoveX(Transform& target, float x, double duration);
// Turns the shortest way: each Euler axis's change is wrapped into [-180, 180].
Tween& Rotate(Transform& target, const glm::vec3& eulerEnd, double duration);
Tween& Scale(Transform& target, const glm::vec3& localEnd, double duration);
// Shakes the scale around its start value in (int)(vibrato * duration) decaying steps (at
// least 2) and ends on the start value.
Tween& PunchScale(Transform& target, const glm::vec3& punch, double duration, int vibrato = 10,
                  float elasticity = 1.f);
// Moves by `delta` in world space, adding to whatever else moves the target this frame.
Tween& BlendableMoveBy(Transform& target, const glm::vec3& delta, double duration);
// Any float property of a component, read when the tween starts.
Tween& Float(Component& target, std::function<float()> get, std::function<void(float)> set,
             float end, double duration);

int Kill(const Component& target);

// Waypoint offsets of a punch, as fractions of the punch vector, ending on 0.
std::vector<float> PunchWaypoints(double duration, int vibrato, float elasticity);

}  // namespace Tweens
}  // namespace engine
