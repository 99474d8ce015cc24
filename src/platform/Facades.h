#pragma once

// The static facades game code uses to reach the current engine.
#include "platform/Application.h"
#include "platform/Objects.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Time.h"
