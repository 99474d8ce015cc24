/*
 * Checks that reloading names copies the list afresh and that changing the background merely
 * raises a counter.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "presentation/ResourceManager.h"

namespace {

using engine::testing::TestContext;

TEST(ResourceManager, ReloadNameMakesIndependentCopiesOfThePool) {
  TestContext ctx;
  ResourceManager& rm = ctx.Add<ResourceManager>("looks");
  rm.names = {"Ava", "Ben"};
  rm.ReloadName();
  std::vector<std::string> first = rm.usedName;
  // Alters the working list alone; the reload must drop this entry and leave names as it was.
  rm.usedName.push_back("changed");
  rm.ReloadName();
  EXPECT_EQ(rm.usedName, (std::vector<std::string>{"Ava", "Ben"}));
  EXPECT_EQ(first, rm.usedName);
  EXPECT_EQ(rm.maxColor, 5);
}

TEST(ResourceManager, ChangeBackgroundOnlyCounts) {
  TestContext ctx;
  ResourceManager& rm = ctx.Add<ResourceManager>("looks");
  rm.color = {{1, 0, 0, 1}};
  rm.ChangeBackground(nullptr);
  // The argument makes no difference: null and a component each count once.
  rm.ChangeBackground(&rm);
  EXPECT_EQ(rm.counter, 2);
  EXPECT_EQ(rm.color.size(), 1u);
  EXPECT_EQ(ResourceManager::Instance(), &rm);
}

}  // namespace
