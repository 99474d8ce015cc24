/*
 * Enters the screen components of this folder in the type registry, one Register call per class. A
 * new component that templates must name needs its include and its own call here, before such a
 * template is built.
 */
#include "flow/FlowTypes.h"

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
#include "platform/assets/FieldCodec.h"
#include "platform/objects/TypeRegistry.h"

void RegisterFlowTypes(engine::TypeRegistry& types) {
  types.Register<UIGameplay>();
  types.Register<UILeave>();
  types.Register<UILoading>();
  types.Register<UILose>();
  types.Register<UIManager>();
  types.Register<UIMenu>();
  types.Register<UIPause>();
  types.Register<UISettings>();
  types.Register<UITransition>();
  types.Register<UIWin>();
}
