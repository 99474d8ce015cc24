#pragma once

#include <string>
#include <vector>

// One run of another program to its end: its wall time from start to exit and its peak
// resident memory (its own, not this process's).
struct ChildRun {
  bool ok = false;
  double ms = 0;
  double peakMB = 0;

  static ChildRun Of(const std::vector<std::string>& argv);
};
