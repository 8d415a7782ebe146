// What the program costs while nothing happens: resident memory, processor time and voluntary
// context switches over a quiet minute, next to a bare Qt tray program on the same desktop.
// Usage: idle_bench <program> <bare tray program> [seconds]

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/bench_desktop.h"
#include "bench/sample_stats.h"

namespace {

struct Usage {
  long residentKiB = 0;
  long cpuTicks = 0;           // user and system, all threads
  long voluntarySwitches = 0;  // all threads
};

// Anchoring the match at the start of the line and adding the colon keeps a key from matching
// inside a longer name: "voluntary_ctxt_switches" does not pick up the
// "nonvoluntary_ctxt_switches" line. std::stol skips the blanks after the colon and stops at the
// unit, so "VmRSS:   5120 kB" gives 5120. A file that cannot be opened, or that has no such key,
// gives 0.
long statusField(const std::filesystem::path& status, const std::string& key) {
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0)
      return std::stol(line.substr(key.size() + 1));
  }
  return 0;
}

Usage usageOf(pid_t pid) {
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  Usage u;
  u.residentKiB = statusField(proc / "status", "VmRSS");
  std::ifstream stat(proc / "stat");
  std::string line;
  std::getline(stat, line);
  // The second field is the command name in parentheses, which may itself hold spaces or
  // parentheses. Reading therefore starts after the last ')' and the space behind it, at field 3.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  // i follows the one-based field numbers of /proc/<pid>/stat, where 14 is user time and 15 system
  // time, both in clock ticks.
  for (int i = 3; fields >> field; ++i) {
    if (i == 14)
      utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  u.cpuTicks = utime + stime;
  // The status file of the process counts the switches of its main thread alone, so the threads'
  // own files are added up.
  for (const auto& task : std::filesystem::directory_iterator(proc / "task"))
    u.voluntarySwitches += statusField(task.path() / "status", "voluntary_ctxt_switches");
  return u;
}

void printRow(const std::string& what, const Usage& before, const Usage& after) {
  std::printf("| %s | %ld | %ld | %ld | %s |\n", what.c_str(), after.residentKiB,
              after.cpuTicks - before.cpuTicks, after.voluntarySwitches - before.voluntarySwitches,
              bench::loadAverage().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <program> <bare tray program> [seconds]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;
  bench::BenchDesktop bench;
  const e2e::SampleClient tray = bench.desktop().startClient({"trayer", "--edge", "top"});
  const e2e::SampleClient a = bench.desktop().startXlogo();
  const e2e::SampleClient b = bench.desktop().startXlogo();
  const pid_t program = bench.startProgram(argv[1]);
  if (tray.window == XCB_WINDOW_NONE || !bench.warmUpToggle(a.window, b.window)) {
    std::fprintf(stderr, "benchmark: the desktop or the program is not working\n");
    return 1;
  }
  e2e::ChildProcess floor;
  if (!floor.start({argv[2]}, bench.options()))
    return 1;
  // Both finish starting up (icons embedded, first paint) before the quiet minute begins.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const Usage programBefore = usageOf(program), floorBefore = usageOf(floor.pid());
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const Usage programAfter = usageOf(program), floorAfter = usageOf(floor.pid());

  std::printf(
      "| process | RSS KiB | CPU ticks in %d s | voluntary context switches in %d s | load |\n",
      seconds, seconds);
  std::printf("|---|---|---|---|---|\n");
  printRow("bare Qt tray program (floor)", floorBefore, floorAfter);
  printRow("pendulumware", programBefore, programAfter);
  const long over = programAfter.residentKiB - floorAfter.residentKiB;
  const bool quiet = programAfter.cpuTicks == programBefore.cpuTicks;
  const bool asleep = programAfter.voluntarySwitches == programBefore.voluntarySwitches;
  std::printf("\n| goal | measured | met |\n|---|---|---|\n");
  std::printf("| 0 CPU ticks while idle (ticks) | %ld | %s |\n",
              programAfter.cpuTicks - programBefore.cpuTicks, quiet ? "yes" : "**no**");
  std::printf("| no wakeups while idle (voluntary switches) | %ld | %s |\n",
              programAfter.voluntarySwitches - programBefore.voluntarySwitches,
              asleep ? "yes" : "**no**");
  std::printf("| RSS <= floor + 2 MiB (KiB over the floor) | %ld | %s |\n", over,
              over <= 2048 ? "yes" : "**no**");
  return 0;
}
