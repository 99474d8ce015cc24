#pragma once

#include <memory>
#include <string>

#include "platform/assets/AudioClip.h"
#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"

// Shows a wall the pose got through going away at the check line: a burst where it stood and
// a whoosh, and a "Perfect!" when none of its targets was left. A wall that lost the game goes
// without.
class WallPass : public engine::Component {
 public:
  static constexpr const char* kTypeName = "WallPass";
  static constexpr const char* kCheckTag = "WallCheck";

  std::string effect = "WallPass";
  std::shared_ptr<const engine::AudioClip> sound;

  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::FieldList<WallPass>& f);

 private:
  bool EveryTargetFilled() const;
};
