#pragma once
// Figures of a set of timings, and their rows in the benchmark tables.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

struct Figures {
  size_t count = 0;
  double median = 0, p95 = 0, min = 0, max = 0;
};

// Nearest-rank percentiles of `samples`, whatever their unit.
inline Figures figuresOf(std::vector<double> samples) {
  Figures f;
  if (samples.empty())
    return f;
  std::sort(samples.begin(), samples.end());
  const auto rank = [&](double p) {
    size_t r = size_t(p * double(samples.size()) + 0.999999);
    return samples[std::clamp<size_t>(r, 1, samples.size()) - 1];
  };
  f.count = samples.size();
  f.median = rank(0.5);
  f.p95 = rank(0.95);
  f.min = samples.front();
  f.max = samples.back();
  return f;
}

// The machine's load average over the last minute, as /proc/loadavg gives it; "?" when unknown.
// Each row shows it as its figures were taken: the machine is shared, and a loaded one widens the
// tail of every timing.
inline std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string load;
  return file >> load ? load : "?";
}

// One table row: | what | n | median | p95 | min | max | goal | met | load |, times in
// milliseconds.
inline void printRow(const std::string& what, const Figures& f, const std::string& goal, bool met) {
  std::printf("| %s | %zu | %.3f | %.3f | %.3f | %.3f | %s | %s | %s |\n", what.c_str(), f.count,
              f.median, f.p95, f.min, f.max, goal.c_str(), met ? "yes" : "**no**",
              loadAverage().c_str());
  std::fflush(stdout);
}

inline void printTableHead() {
  std::printf("| case | samples | median ms | p95 ms | min ms | max ms | goal | met | load |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
}

}  // namespace bench
