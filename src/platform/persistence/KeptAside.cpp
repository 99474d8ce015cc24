#include "platform/persistence/KeptAside.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace engine {

long long KeptAside::Number(const std::string& base, const std::string& name) {
  if (name == base) return 0;
  if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 ||
      name[base.size()] != '.' || name[base.size() + 1] == '0') {
    return -1;
  }
  long long number = 0;
  const char* first = name.data() + base.size() + 1;
  const char* last = name.data() + name.size();
  auto [end, error] = std::from_chars(first, last, number);
  // Far more than a game will ever keep; the bound keeps "one past the highest" in range.
  constexpr long long kLargest = 1'000'000'000'000;
  return error == std::errc() && end == last && number <= kLargest ? number : -1;
}

std::string KeptAside::NextName(const std::string& base, const std::vector<std::string>& inUse) {
  long long highest = 0;
  for (const std::string& name : inUse) highest = std::max(highest, Number(base, name));
  return base + "." + std::to_string(highest + 1);
}

std::vector<std::string> KeptAside::Expired(const std::string& base,
                                            const std::vector<std::string>& inUse) {
  std::vector<std::pair<long long, std::string>> copies;
  for (const std::string& name : inUse) {
    long long number = Number(base, name);
    if (number >= 0) copies.emplace_back(number, name);
  }
  std::sort(copies.begin(), copies.end());
  std::vector<std::string> expired;
  for (std::size_t i = 0; i + kKept < copies.size(); ++i) expired.push_back(copies[i].second);
  return expired;
}

}  // namespace engine
