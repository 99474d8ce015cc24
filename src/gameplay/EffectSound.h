#pragma once

#include <memory>

#include "platform/assets/AudioClip.h"

// Plays a clip on the game's effects source, so that it follows the sound setting.
void PlayEffectSound(const std::shared_ptr<const engine::AudioClip>& clip);
