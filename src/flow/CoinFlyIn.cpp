/*
 * Runs a burst of coins towards a counter and pays the money out as they land. Run starts two
 * tweens per coin, and each flight's completion calls Land, which hides a coin, updates the saved
 * money and rewrites the counter. The landings share one Landing record, which lives as long as a
 * pending callback holds it.
 */
#include "flow/CoinFlyIn.h"

#include <memory>

#include "core/GameManager.h"
#include "flow/ButtonFeedback.h"
#include "flow/UIManager.h"
#include "platform/animation/Tweens.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Random.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

struct Landing {
  std::vector<engine::Ref<engine::RectTransform>> coins;
  engine::Ref<engine::Text> counter;
  int32_t perCoin = 0;
  int32_t total = 0;
  int landed = 0;  // shared by every coin of this run
};

// Coins are hidden by landing count, which matches their index because coin i flies 0.1 s longer
// than the one before.
void Land(Landing& run) {
  if (run.landed < static_cast<int>(run.coins.size())) {
    if (engine::RectTransform* coin = run.coins[static_cast<size_t>(run.landed)].get()) {
      coin->gameObject().SetActive(false);
    }
  }
  ++run.landed;
  GameManager* game = GameManager::Instance();
  // With money at 100, perCoin 8 and total 150, five landings reach 140 and the sixth sets 150.
  if (run.landed == CoinFlyIn::kCoins) {
    game->set_Money(run.total);
  } else {
    game->set_Money(game->Money() + run.perCoin);
  }
  ButtonFeedback::Pulse();
  if (engine::Text* text = run.counter.get()) text->text = std::to_string(game->Money());
}

}  // namespace

void CoinFlyIn::Run(const std::vector<engine::Ref<engine::RectTransform>>& coins,
                    engine::Ref<engine::GameObject> target, engine::Ref<engine::Text> counter,
                    int32_t perCoin, int32_t total) {
  if (UIManager* ui = UIManager::Instance()) ui->RaycastTarget(true);
  auto run = std::make_shared<Landing>(Landing{coins, counter, perCoin, total, 0});
  for (size_t i = 0; i < coins.size(); ++i) {
    engine::RectTransform* coin = coins[i].get();
    if (!coin) continue;
    coin->gameObject().SetActive(true);
    coin->set_anchoredPosition({0.f, 0.f});
    int a = engine::Random::Range(-80, 80);
    int b = engine::Random::Range(-120, 120);
    engine::Tweens::BlendableMoveBy(*coin, {static_cast<float>(a), static_cast<float>(b), 0.f},
                                    0.2);
    // The flight waits 0.3 s, so the 0.2 s scatter has ended; coin 0 lands at 0.6 s and coin 5 at
    // 1.1 s. Without a target the destination is the coin's own position.
    glm::vec3 destination = target ? target->transform().position() : coin->position();
    engine::Tweens::Move(*coin, destination, 0.3 + 0.1 * static_cast<double>(i))
        .SetDelay(0.3)
        .OnComplete([run] { Land(*run); });
  }
}
