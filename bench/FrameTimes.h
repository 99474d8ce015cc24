#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// Frame times in milliseconds, reported as their median and 99th percentile.
class FrameTimes {
 public:
  void Add(double ms) { samples_.push_back(ms); }
  size_t size() const { return samples_.size(); }
  double Percentile(double p) const {
    if (samples_.empty()) return 0.0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
  }
  // `name`Median, `name`P99 and `name`Frames, in `scale` units per millisecond.
  void Report(benchmark::State& state, const std::string& name, double scale = 1.0) const {
    state.counters[name + "Median"] = Percentile(50) * scale;
    state.counters[name + "P99"] = Percentile(99) * scale;
    state.counters[name + "Frames"] = static_cast<double>(samples_.size());
  }

 private:
  std::vector<double> samples_;
};

inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}
