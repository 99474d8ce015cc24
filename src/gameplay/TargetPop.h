#pragma once

#include <memory>
#include <string>

#include "platform/assets/AudioClip.h"
#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"

// Shows that the body filled a target of the coming wall: a small burst and a tick, once, as
// the target goes.
class TargetPop : public engine::Component {
 public:
  static constexpr const char* kTypeName = "TargetPop";
  static constexpr const char* kPlayerTag = "Player";

  // The particle effect's name (a template under Prefabs/VFX) and the sound.
  std::string effect = "TargetPop";
  std::shared_ptr<const engine::AudioClip> sound;

  void OnTriggerEnter(engine::Collider& other) override;
  // Whether the body has filled the target in play.
  bool popped() const { return popped_; }

  static void Reflect(engine::FieldList<TargetPop>& f);

 private:
  bool popped_ = false;
};
