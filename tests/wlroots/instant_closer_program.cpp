// Closes every toplevel of an application as it appears, as a user's script or a hostile client
// could: the close request goes in the dispatch that brings the toplevel's first complete
// account. Writes "closed TITLE" on standard output for each, and runs until the compositor
// goes or it is stopped.
// usage: wlroots_instant_closer DISPLAY APP-ID

#include <poll.h>

#include <cstdio>

#include "tests/wlroots/instant_closer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wlroots_instant_closer DISPLAY APP-ID\n");
    return 2;
  }
  wlroots_test::InstantCloser closer(argv[1]);
  if (!closer.connected()) {
    std::fprintf(stderr, "wlroots_instant_closer: no foreign-toplevel manager at %s\n", argv[1]);
    return 1;
  }
  closer.closeOnSight(argv[2], [](const std::string& title) {
    std::printf("closed %s\n", title.c_str());
    std::fflush(stdout);
  });
  std::printf("watching\n");
  std::fflush(stdout);
  while (closer.connected()) {
    pollfd readable{.fd = closer.fd(), .events = POLLIN, .revents = 0};
    if (poll(&readable, 1, -1) > 0)
      closer.readEvents();
  }
  return 0;
}
