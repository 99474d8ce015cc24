// Compiled against the flow layer's include root, this builds: the flow sees the layers below.
#include "core/Const.h"
#include "flow/UISTATE.h"
