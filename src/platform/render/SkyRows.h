#pragma once

#include <glm/glm.hpp>
#include <utility>
#include <vector>

namespace engine {

// Which rows of the screen the sky can show in. The sky is drawn over the upper part of the
// frame; where opaque floors (the standard plane, lying flat) cover whole rows from one side
// of the screen to the other, nothing of it can be seen, and a software GL pays for every
// pixel it is drawn over all the same. A row counts as covered only when every pixel centre
// in it lies inside some floor by a margin, so the floors' own pixels are sure to hide it.
// The answer is kept while the view and the floors stay as they were (a still camera).
class SkyRows {
 public:
  void Begin(const glm::mat4& viewProjection, glm::vec2 screen);
  // A plane mesh drawn opaque and unclipped at `model`.
  void AddFloor(const glm::mat4& model);
  // The lowest row at or above `from` (rows counted from the bottom, as GL does) that the
  // floors leave uncovered; every row from `from` up to it is covered.
  int FirstUncovered(int from);

 private:
  // A floor on screen, in pixels: a convex polygon, its corners in order.
  void AddOutline(const glm::mat4& model);
  bool Covered(int row) const;

  glm::mat4 viewProjection_{1.f};
  glm::vec2 screen_{0.f};
  std::vector<glm::mat4> models_;
  // What the last answer was worked out from, and the answer.
  glm::mat4 lastViewProjection_{0.f};
  glm::vec2 lastScreen_{0.f};
  std::vector<glm::mat4> lastModels_;
  int lastFrom_ = -1;
  int lastAnswer_ = 0;
  std::vector<std::vector<glm::vec2>> floors_;
  // Scratch for one row: the spans of x the floors hold it in.
  mutable std::vector<std::pair<float, float>> spans_;
};

}  // namespace engine
