#include "gameplay/HandleLayout.h"

namespace {

// Enough rounds for the ten handles of two characters packed into one spot.
constexpr int kRounds = 64;
// Pushes go a little past touching, so the rounds end with every pair clear.
constexpr float kOvershoot = 0.25f;

// The way to push `from` off `to`: along the line between them, or sideways (then up) when
// they sit on one spot.
glm::vec2 Away(glm::vec2 from, glm::vec2 to, glm::vec2 tie) {
  glm::vec2 d = from - to;
  float length = glm::length(d);
  return length > 1e-4f ? d / length : tie;
}

}  // namespace

bool HandleLayout::Overlap(glm::vec2 a, float ra, glm::vec2 b, float rb, float gap, float slack) {
  return glm::distance(a, b) + slack < ra + rb + gap;
}

void HandleLayout::PushApart(Ring& a, Ring& b, float gap, bool aFirst) {
  if (a.fixed && b.fixed) return;
  const float wanted = a.radius + b.radius + gap;
  const float overlap = wanted - glm::distance(a.at, b.at);
  if (overlap <= 0.f) return;
  glm::vec2 dir = Away(b.at, a.at, aFirst ? glm::vec2(1.f, 0.f) : glm::vec2(-1.f, 0.f));
  const float push = overlap + kOvershoot;
  if (a.fixed) {
    b.at += dir * push;
  } else if (b.fixed) {
    a.at -= dir * push;
  } else {
    a.at -= dir * (push * 0.5f);
    b.at += dir * (push * 0.5f);
  }
}

void HandleLayout::PushOff(Ring& ring, const Disc& face, float gap) {
  if (ring.fixed) return;
  const float wanted = ring.radius + face.radius + gap;
  if (glm::distance(ring.at, face.centre) >= wanted) return;
  ring.at = face.centre + Away(ring.at, face.centre, {0.f, 1.f}) * (wanted + kOvershoot);
}

void HandleLayout::Spread(std::vector<Ring>& rings, const std::vector<Disc>& faces, float gap) {
  for (Ring& ring : rings) {
    if (!ring.fixed) ring.at = ring.anchor;
  }
  for (int round = 0; round < kRounds; ++round) {
    bool moved = false;
    for (size_t i = 0; i < rings.size(); ++i) {
      for (const Disc& face : faces) {
        const glm::vec2 before = rings[i].at;
        PushOff(rings[i], face, gap);
        moved = moved || before != rings[i].at;
      }
      for (size_t j = i + 1; j < rings.size(); ++j) {
        if (!Overlap(rings[i].at, rings[i].radius, rings[j].at, rings[j].radius, gap)) continue;
        PushApart(rings[i], rings[j], gap, rings[i].anchor.x <= rings[j].anchor.x);
        moved = true;
      }
    }
    if (!moved) return;
  }
}
