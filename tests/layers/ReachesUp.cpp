// Compiled against the core layer's include root, this must not build: core sits below the
// game's flow and cannot see it.
#include "flow/UISTATE.h"
