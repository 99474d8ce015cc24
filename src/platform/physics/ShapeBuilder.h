#pragma once

namespace engine {

class Log;
struct ColliderEntry;

// Makes a collider's Bullet shape from its declared dimensions and its object's world scale.
// Bad dimensions are made usable (and said once): Bullet never sees a degenerate shape.
class ShapeBuilder {
 public:
  // Rebuilds the shape unless it was built from the same values; true when it did. A padded
  // shape is one for a place in a group's compound.
  static bool Build(ColliderEntry& e, bool padded, Log& log);
};

}  // namespace engine
