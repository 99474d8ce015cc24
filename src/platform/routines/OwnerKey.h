#pragma once

#include <cstdint>

namespace engine {

// What routines and tweens belong to: a key the owner's side hands out (a game object's id
// packed into 64 bits), so that stopping everything an owner started goes by one number.
using OwnerKey = uint64_t;

}  // namespace engine
