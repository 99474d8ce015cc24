#include "app/GameTypes.h"

#include "core/Chronos.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "flow/UIGameplay.h"
#include "flow/UILeave.h"
#include "flow/UILoading.h"
#include "flow/UILose.h"
#include "flow/UIManager.h"
#include "flow/UIMenu.h"
#include "flow/UIPause.h"
#include "flow/UISettings.h"
#include "flow/UITransition.h"
#include "flow/UIWin.h"
#include "gameplay/CoinBehaviour.h"
#include "gameplay/PlayerHitbox.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PlayerShadow.h"
#include "gameplay/PointMovement.h"
#include "gameplay/RagdollKick.h"
#include "gameplay/StageMovement.h"
#include "gameplay/TargetPop.h"
#include "gameplay/UIPointMovement.h"
#include "gameplay/WallHitbox.h"
#include "gameplay/WallMovement.h"
#include "gameplay/WallPass.h"
#include "platform/assets/FieldCodec.h"
#include "platform/objects/TypeRegistry.h"
#include "presentation/AudioManager.h"
#include "presentation/ParticleManager.h"
#include "presentation/ResourceManager.h"
#include "presentation/ScreenOptimizer.h"
#include "services/AdsManager.h"

void RegisterGameTypes(engine::TypeRegistry& types) {
  types.Register<AdsManager>("AdsManager");
  types.Register<Chronos>("Chronos");
  types.Register<CoinBehaviour>("CoinBehaviour");
  types.Register<GameManager>("GameManager");
  types.Register<LevelController>("LevelController");
  types.Register<PlayerHitbox>("PlayerHitbox");
  types.Register<PlayerMovement>("PlayerMovement");
  types.Register<PlayerShadow>("PlayerShadow");
  types.Register<PointMovement>("PointMovement");
  types.Register<RagdollKick>("RagdollKick");
  types.Register<StageMovement>("StageMovement");
  types.Register<TargetPop>("TargetPop");
  types.Register<WallPass>("WallPass");
  types.Register<UIGameplay>("UIGameplay");
  types.Register<UILeave>("UILeave");
  types.Register<UILoading>("UILoading");
  types.Register<UIManager>("UIManager");
  types.Register<UIMenu>("UIMenu");
  types.Register<UIPause>("UIPause");
  types.Register<UISettings>("UISettings");
  types.Register<UITransition>("UITransition");
  types.Register<UIWin>("UIWin");
  types.Register<UILose>("UILose");
  types.Register<UIPointMovement>("UIPointMovement");
  types.Register<WallHitbox>("WallHitbox");
  types.Register<WallMovement>("WallMovement");
  types.Register<ResourceManager>("ResourceManager");
  types.Register<AudioManager>("AudioManager");
  types.Register<ParticleManager>("ParticleManager");
  types.Register<ScreenOptimizer>("ScreenOptimizer");
}
