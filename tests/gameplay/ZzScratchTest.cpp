/*
 * Loads level 1 in a test world and prints the environment's address, the log and its children's
 * names, asserting nothing.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "GameplayWorld.h"
namespace {
using gameplay_testing::GameplayWorld;
TEST(Scratch, Probe) {
  GameplayWorld w;
  w.LoadLevel(1);
  auto* env = w.game->environment.get();
  printf("env %p\n", (void*)env);
  for (auto& l : w.log().lines()) printf("%d %s\n", (int)l.level, l.text.c_str());
  for (size_t i = 0; env && i < env->childCount(); ++i) printf("child %s\n", env->child(i)->name().c_str());
}
}
