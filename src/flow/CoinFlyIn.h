#pragma once

#include <cstdint>
#include <vector>

#include "platform/objects/Ref.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// The coin fly-in of the result screens: coins burst out and fly one after another into the
// coin counter, each landing adding to the saved money; the sixth applies the exact total.
class CoinFlyIn {
 public:
  static constexpr int kCoins = 6;

  // `perCoin` is added by every landing but the last, which sets the money to `total`.
  static void Run(const std::vector<engine::Ref<engine::RectTransform>>& coins,
                  engine::Ref<engine::GameObject> target, engine::Ref<engine::Text> counter,
                  int32_t perCoin, int32_t total);
};
