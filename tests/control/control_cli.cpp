// The program's command line on its own, as the entry handles it before anything else: the
// tests run it for its exit status and its lines, the benchmark for its cost. A plain start
// prints "plain start".
#include <cstdio>

#include "platform/control/control_client.h"

int main(int argc, char** argv) {
  if (const auto status = control::handleCommandLine(argc, argv))
    return *status;
  std::puts("plain start");
  return 0;
}
