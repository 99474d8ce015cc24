#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/persistence/KeptAside.h"

namespace engine {
namespace {

TEST(KeptAside, EachCopyGetsANumberPastTheHighestAndOnlyTheNewestStay) {
  using Names = std::vector<std::string>;
  struct Case {
    Names inUse;
    std::string next;
    Names expired;
  };
  const Case cases[] = {
      {{}, "f.corrupt.1", {}},
      {{"f", "f.tmp", "g.corrupt.4"}, "f.corrupt.1", {}},
      {{"f.corrupt"}, "f.corrupt.1", {}},
      {{"f.corrupt.3", "f.corrupt.1"}, "f.corrupt.4", {}},
      {{"f.corrupt.9", "f.corrupt.x", "f.corrupt.", "f.corrupt.07", "f.corrupt.2b"},
       "f.corrupt.10",
       {}},
      {{"f.corrupt.99999999999999999999"}, "f.corrupt.1", {}},
      {{"f.corrupt.2", "f.corrupt.6", "f.corrupt.5", "f.corrupt.4", "f.corrupt.3"},
       "f.corrupt.7",
       {}},
      {{"f.corrupt.7", "f.corrupt.6", "f.corrupt.5", "f.corrupt.4", "f.corrupt.3", "f.corrupt",
        "f.corrupt.10"},
       "f.corrupt.11",
       {"f.corrupt", "f.corrupt.3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.inUse));
    EXPECT_EQ(KeptAside::NextName("f.corrupt", c.inUse), c.next);
    EXPECT_EQ(KeptAside::Expired("f.corrupt", c.inUse), c.expired);
  }
}

}  // namespace
}  // namespace engine
