// A stand-in for the session bus's socket: forwards each connection made to it to the bus, byte
// for byte, and on SIGUSR1 drops every connection it forwards, as the bus does to a client it
// disconnects, while the bus itself and its other clients go on. Run as the user of the clients
// that connect to it: the bus checks that the user a client names is the one on its socket.
// Usage: gnome_test_bus_forwarder LISTEN-SOCKET BUS-SOCKET; writes "listening" once it does.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

sockaddr_un addressOf(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
  return address;
}

int listenAt(const char* path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = addressOf(path);
  unlink(path);
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(fd, 16) != 0)
    return -1;
  return fd;
}

int connectTo(const char* path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = addressOf(path);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
    return fd;
  if (fd >= 0)
    close(fd);
  return -1;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= size_t(written);
  }
  return true;
}

// One client's connection and the bus's end of it.
struct Pair {
  int client = -1;
  int bus = -1;
};

void closePair(Pair& pair) {
  close(pair.client);
  close(pair.bus);
  pair = {};
}

// False once either end has gone.
bool forward(int from, int to) {
  char buffer[65536];
  const ssize_t got = read(from, buffer, sizeof(buffer));
  if (got < 0 && errno == EINTR)
    return true;
  return got > 0 && writeAll(to, buffer, size_t(got));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LISTEN-SOCKET BUS-SOCKET\n", argv[0]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  sigset_t drop;
  sigemptyset(&drop);
  sigaddset(&drop, SIGUSR1);
  sigprocmask(SIG_BLOCK, &drop, nullptr);
  const int dropSignal = signalfd(-1, &drop, SFD_CLOEXEC);
  const int listener = listenAt(argv[1]);
  if (dropSignal < 0 || listener < 0) {
    std::perror("gnome_test_bus_forwarder");
    return 1;
  }
  std::printf("listening\n");
  std::fflush(stdout);

  std::vector<Pair> pairs;
  for (;;) {
    std::vector<pollfd> watched = {{listener, POLLIN, 0}, {dropSignal, POLLIN, 0}};
    for (const Pair& pair : pairs) {
      watched.push_back({pair.client, POLLIN, 0});
      watched.push_back({pair.bus, POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR)
        continue;
      return 1;
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
      const short client = watched[2 + 2 * i].revents, bus = watched[3 + 2 * i].revents;
      if ((client && !forward(pairs[i].client, pairs[i].bus)) ||
          (bus && !forward(pairs[i].bus, pairs[i].client)))
        closePair(pairs[i]);
    }
    if (watched[1].revents) {
      signalfd_siginfo info;
      if (read(dropSignal, &info, sizeof(info)) > 0) {
        for (Pair& pair : pairs)
          closePair(pair);
      }
    }
    std::erase_if(pairs, [](const Pair& pair) { return pair.client < 0; });
    if (watched[0].revents) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      const int bus = client >= 0 ? connectTo(argv[2]) : -1;
      if (bus >= 0)
        pairs.push_back({client, bus});
      else if (client >= 0)
        close(client);
    }
  }
}
