#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Shortens whole numbers for display: "1234567" becomes "1.23M". Keeps the leading group of one to
// three digits and two more after a point, drops trailing zeros, never rounds. Suffixes past "T"
// are generated lowercase ("a".."z" without "k", then "aa".."az", "ba".., and so on).
//
// The state is process-wide and unlocked; call from the main thread only.
class SuffixFormat {
 public:
  SuffixFormat() = delete;

  static std::string FormatWithSuffix(int32_t num);
  // `num` is a string of decimal digits without a sign; the sign is the one the last
  // FormatWithSuffix call saw. Anything that is not a non-empty run of digits comes back unchanged,
  // without sign or suffix, since there is no number to shorten.
  static std::string FormatNumberWithSuffix(const std::string& num);
  // The suffix for group index `suffixID` (0 is "", 1 "K", ...). A negative index has no suffix and
  // gives "" without touching the list.
  static std::string GetSuffixForNumber(int suffixID);
  static std::vector<std::string> CreateFirstSuffix();
  // Appends generations to `suffixesList` until index `suffixIndex` exists. Which generation comes
  // next is decided by the shared generation count, not by the list passed in.
  static void IncreaseSuffixList(std::vector<std::string>& suffixesList, int suffixIndex);

  static const std::vector<std::string>& suffixes() { return suffixList; }
  static int32_t generations() { return generationCount; }
  static bool isNegative() { return negative; }

  // Test isolation only: puts the shared state back to how the process starts.
  static void ResetForTests();

 private:
  static std::vector<std::string> suffixList;
  static int32_t generationCount;
  static bool negative;
};
