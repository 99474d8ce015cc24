/*
 * Adds the gameplay components to the type registry in one pass, one call for each type.
 */
#include "gameplay/GameplayTypes.h"

#include "gameplay/CoinBehaviour.h"
#include "gameplay/HandleGrip.h"
#include "gameplay/HandleSpread.h"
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

// A new gameplay component needs its own line here and its header above, or this call will not
// make its name known. No call uses another's result, and the list is kept in alphabetical order.
void RegisterGameplayTypes(engine::TypeRegistry& types) {
  types.Register<CoinBehaviour>();
  types.Register<HandleGrip>();
  types.Register<HandleSpread>();
  types.Register<PlayerHitbox>();
  types.Register<PlayerMovement>();
  types.Register<PlayerShadow>();
  types.Register<PointMovement>();
  types.Register<RagdollKick>();
  types.Register<StageMovement>();
  types.Register<TargetPop>();
  types.Register<UIPointMovement>();
  types.Register<WallHitbox>();
  types.Register<WallMovement>();
  types.Register<WallPass>();
}
