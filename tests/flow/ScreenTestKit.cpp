#include "ScreenTestKit.h"

#include "core/Chronos.h"
#include "core/LevelController.h"
#include "flow/UIGameplay.h"
#include "flow/UILeave.h"
#include "flow/UILoading.h"
#include "flow/UILose.h"
#include "flow/UIMenu.h"
#include "flow/UIPause.h"
#include "flow/UISettings.h"
#include "flow/UITransition.h"
#include "flow/UIWin.h"
#include "presentation/ResourceManager.h"
#include "presentation/ScreenOptimizer.h"
#include "services/AdsManager.h"

namespace screens_test {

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
