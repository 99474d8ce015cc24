#pragma once

#include <functional>
#include <glm/glm.hpp>

namespace engine {
class Transform;
}

namespace Anim {

// Two-stage scale animations: Growth pops an object (or each of its children) into view
// past its size and settles; Shrinked swells a little, then shrinks away and hides.
class AnimationObjectManager {
 public:
  using Action = std::function<void()>;

  static void Growth(engine::Transform& transform, glm::vec3 targetSize, float duration,
                     bool onParent, const Action& onComplete);
  static void _Growth(engine::Transform& transform, glm::vec3 targetSize, float duration,
                      Action onComplete);
  static void Shrinked(engine::Transform& transform, float duration, bool onParent,
                       const Action& onComplete);
  static void _Shrinked(engine::Transform& transform, glm::vec3 normalSize, float duration,
                        bool onParent, Action onComplete);
};

}  // namespace Anim
