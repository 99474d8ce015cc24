#pragma once

#include "platform/objects/Component.h"
#include "platform/objects/FieldList.h"

// A spinning coin that bursts when a character's body touches it. It pays nothing.
class CoinBehaviour : public engine::Component {
 public:
  static constexpr const char* kTypeName = "CoinBehaviour";
  static constexpr const char* kPlayerTag = "Player";

  bool isRotate = false;
  bool Xaxis = false;
  bool Yaxis = false;
  bool Zaxis = false;
  float m_RotationPower = 5;
  bool m_OtherDirection = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::FieldList<CoinBehaviour>& f);
};
