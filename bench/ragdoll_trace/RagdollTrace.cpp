// Plays a stage with nobody touching it, so the first wall strikes the figures, and prints every
// dynamic body's pose frame by frame as the ragdolls fall, bit for bit (hexadecimal floats): two
// builds of the physics can be compared for the same fall with diff.
#include <cstdio>
#include <string>

#include "BenchGame.h"
#include "core/GameManager.h"
#include "platform/assets/Objects.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Transform.h"
#include "platform/physics/Rigidbody.h"

int main(int argc, char** argv) {
  const int stage = argc > 1 ? std::stoi(argv[1]) : 1;
  const int frames = argc > 2 ? std::stoi(argv[2]) : 300;
  std::string error;
  auto game = BenchGame::Start("ragdoll" + std::to_string(stage), stage, false, error);
  if (!game) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  int played = 0;
  while (game->InPlay() && played < 60 * 120) {
    game->Tick();
    ++played;
  }
  const auto* manager = engine::FindObjectOfType<GameManager>();
  std::printf("stage %d: play ended after %d frames, %s\n", stage, played,
              manager && manager->IsVictory ? "won" : "lost");
  for (int frame = 0; frame < frames; ++frame) {
    game->Tick();
    for (engine::Rigidbody* body : engine::FindObjectsOfType<engine::Rigidbody>()) {
      if (body->isKinematic || !body->gameObject().activeInHierarchy()) continue;
      const engine::Transform& t = body->transform();
      const glm::vec3 p = t.position();
      const glm::quat q = t.rotation();
      std::printf("%d %s %a %a %a %a %a %a %a\n", frame, body->gameObject().path().c_str(),
                  static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
                  static_cast<double>(q.w), static_cast<double>(q.x), static_cast<double>(q.y),
                  static_cast<double>(q.z));
    }
  }
  return 0;
}
