#pragma once

#include <string>
#include <vector>

namespace engine {

// Names for copies kept aside when something could not be read: "<base>.1", "<base>.2", ... Each
// copy gets a number one past the highest in use, so no copy is ever written over, and only the
// newest kKept are kept. A "<base>" without a number (older games wrote that) is the oldest copy.
class KeptAside {
 public:
  static constexpr int kKept = 5;

  // The name for the next copy, given every name in use (names of other forms are ignored).
  static std::string NextName(const std::string& base, const std::vector<std::string>& inUse);
  // The copies to remove, oldest first, so that only the newest kKept of `inUse` remain.
  static std::vector<std::string> Expired(const std::string& base,
                                          const std::vector<std::string>& inUse);

 private:
  // The copy's number, 0 for "<base>" itself; -1 for a name that is not a copy.
  static long long Number(const std::string& base, const std::string& name);
};

}  // namespace engine
