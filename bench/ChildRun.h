#pragma once

#include <string>
#include <vector>

// One run of another program to its end: its wall time from start to exit and its peak
// resident memory (its own, not this process's); with `mark`, also the time from start to
// the first line of its standard error that holds that text (its peak memory is then only
// sampled, every few milliseconds, up to its exit).
struct ChildRun {
  bool ok = false;
  double ms = 0;
  double markMs = -1;
  double peakMB = 0;

  static ChildRun Of(const std::vector<std::string>& argv, const std::string& mark = "");
};
