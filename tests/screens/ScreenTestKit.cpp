/*
 * Gives screen tests one call that fills an engine type registry with the game's manager and
 * screen components. Each class is registered under a string equal to its own name.
 */
#include "ScreenTestKit.h"

#include "core/Chronos.h"
#include "core/LevelController.h"
#include "presentation/ResourceManager.h"
#include "presentation/ScreenOptimizer.h"
#include "screens/UIGameplay.h"
#include "screens/UILeave.h"
#include "screens/UILoading.h"
#include "screens/UILose.h"
#include "screens/UIMenu.h"
#include "screens/UIPause.h"
#include "screens/UISettings.h"
#include "screens/UITransition.h"
#include "screens/UIWin.h"
#include "services/AdsManager.h"

namespace screens_test {

// The string is the key a type is found by, so it has to match the name used by whatever looks it
// up. Renaming a class here without its string still compiles, and the old key stays in force.
void RegisterScreenTypes(engine::TypeRegistry& types) {
  types.Register<AdsManager>("AdsManager");
  types.Register<Chronos>("Chronos");
  types.Register<GameManager>("GameManager");
  types.Register<LevelController>("LevelController");
  types.Register<ResourceManager>("ResourceManager");
  types.Register<ScreenOptimizer>("ScreenOptimizer");
  types.Register<UIGameplay>("UIGameplay");
  types.Register<UILeave>("UILeave");
  types.Register<UILoading>("UILoading");
  types.Register<UILose>("UILose");
  types.Register<UIManager>("UIManager");
  types.Register<UIMenu>("UIMenu");
  types.Register<UIPause>("UIPause");
  types.Register<UISettings>("UISettings");
  types.Register<UITransition>("UITransition");
  types.Register<UIWin>("UIWin");
}

}  // namespace screens_test
