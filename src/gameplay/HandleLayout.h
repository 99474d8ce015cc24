#pragma once

#include <glm/glm.hpp>
#include <vector>

// Spreads round handles on screen so that none covers another or a face: each handle starts on
// its own spot and is pushed out of every overlap by as little as it takes. Pure layout maths.
class HandleLayout {
 public:
  struct Ring {
    glm::vec2 anchor{0.f};  // where the handle's point is on screen
    float radius = 0;
    bool fixed = false;  // a held handle keeps `at` as given
    glm::vec2 at{0.f};   // where the handle is drawn: the answer
  };
  struct Disc {
    glm::vec2 centre{0.f};
    float radius = 0;
  };

  // Places every ring at its anchor (fixed ones stay at `at`), then pushes rings apart and off
  // the faces until each pair is at least `gap` apart.
  static void Spread(std::vector<Ring>& rings, const std::vector<Disc>& faces, float gap);
  // Whether two rings, or a ring and a face, come closer than `gap`, allowing `slack`.
  static bool Overlap(glm::vec2 a, float ra, glm::vec2 b, float rb, float gap, float slack = 0.f);

 private:
  static void PushApart(Ring& a, Ring& b, float gap, bool aFirst);
  static void PushOff(Ring& ring, const Disc& face, float gap);
};
