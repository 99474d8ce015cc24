/*
 * Turns whole numbers into short text with a size suffix. FormatWithSuffix stores the sign and
 * passes the bare digits to FormatNumberWithSuffix, which cuts them and asks GetSuffixForNumber
 * for the ending. The suffix list is built on first use and grows when a larger index is needed.
 */
#include "util/SuffixFormat.h"

#include <algorithm>

std::vector<std::string> SuffixFormat::suffixList;
// Has to stay in step with suffixList: clearing one without the other would put the wrong letters
// at an index.
int32_t SuffixFormat::generationCount = 0;
bool SuffixFormat::negative = false;

std::string SuffixFormat::FormatWithSuffix(int32_t num) {
  negative = num < 0;
  // Widen first so the smallest value has a magnitude to print.
  int64_t magnitude = negative ? -static_cast<int64_t>(num) : static_cast<int64_t>(num);
  return FormatNumberWithSuffix(std::to_string(magnitude));
}

std::string SuffixFormat::FormatNumberWithSuffix(const std::string& num) {
  bool allDigits = !num.empty() &&
                   std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!allDigits) return num;

  std::string sign = negative ? "-" : "";
  if (num.size() < 4) return sign + num;

  // For "1234567" a is 6, so h is 1 and the group is 2, which gives "1.23M". For "12000" h is 2
  // and the group is 1, which gives "12K".
  size_t a = num.size() - 1;
  size_t h = a % 3 + 1;
  std::string text = num.substr(0, h) + "." + num.substr(h, 2);
  while (text.back() == '0') text.pop_back();
  // The point stops the stripping of zeros, so "100.00" ends as "100" and not as "1".
  if (text.back() == '.') text.pop_back();

  // Reaching past INT_MAX groups would take a string of billions of digits.
  size_t group = std::min<size_t>(a / 3, INT32_MAX);
  return sign + text + GetSuffixForNumber(static_cast<int>(group));
}

std::string SuffixFormat::GetSuffixForNumber(int suffixID) {
  if (suffixID < 0) return "";
  if (suffixList.empty()) suffixList = CreateFirstSuffix();
  if (static_cast<int64_t>(suffixList.size()) - 1 < suffixID) {
    IncreaseSuffixList(suffixList, suffixID);
  }
  return suffixList[static_cast<size_t>(suffixID)];
}

std::vector<std::string> SuffixFormat::CreateFirstSuffix() {
  return {"", "K", "M", "B", "T"};
}

void SuffixFormat::IncreaseSuffixList(std::vector<std::string>& suffixesList, int suffixIndex) {
  // The first generation fills indices 5 to 29 with single letters, so "aa" sits at index 30.
  while (static_cast<int64_t>(suffixesList.size()) - 1 < suffixIndex) {
    if (generationCount == 0) {
      // "K" already stands for thousands, so the lowercase k is left out.
      for (char c = 'a'; c <= 'z'; ++c) {
        if (c != 'k') suffixesList.emplace_back(1, c);
      }
    } else {
      // 96 is the code just before 'a', so generation 1 starts with 'a' and generation 2 with 'b'.
      char first = static_cast<char>(96 + generationCount);
      for (char c = 'a'; c <= 'z'; ++c) suffixesList.push_back(std::string{first, c});
    }
    ++generationCount;
  }
}

void SuffixFormat::ResetForTests() {
  suffixList.clear();
  generationCount = 0;
  negative = false;
}
