#include "tests/sway/sway_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/support/headless_sway.h"
#include "tests/support/ready_pipe.h"
#include "tests/support/unprivileged_user.h"

namespace swaytest {

namespace {

using namespace std::chrono_literals;
using test_support::ReadyPipe;

// Generous: a loaded CI machine starts sway and foot slowly, and nothing waits this long when
// all goes well.
constexpr auto kWait = 20s;

// The line of sway's configuration after which the test's own lines come.
const char kTestsLines[] = "# the test's own lines";

// The key the keyboard holder presses once, bound for the session's own use.
const char kBarrierBinding[] = "nop keyboard-held";
std::string barrierBindCommand() {
  return std::string("bindsym --no-repeat F24 ") + kBarrierBinding;
}

}  // namespace

SwaySession::SwaySession(std::string configuration) : configuration_(std::move(configuration)) {
  if (!start() && error_.empty())
    error_ = "sway did not start";
}

SwaySession::~SwaySession() {
  thawSway();
  keyboardHolder_.stop();
  clients_.clear();
  footServer_.stop();
  sway_.stop();
  bus_.reset();
}

std::vector<std::string> SwaySession::asSessionUser(std::vector<std::string> argv) const {
  return test_support::asUnprivilegedUser(std::move(argv));
}

// Complete only after start(), which fills in the display and the bus address. Home, config and
// cache lie in the temporary folder, so programs do not pick up the settings of whoever runs the
// tests.
e2e::ChildOptions SwaySession::clientOptions() const {
  e2e::ChildOptions options;
  options.environment = {{"XDG_RUNTIME_DIR", runtimeDir_},
                         {"WAYLAND_DISPLAY", waylandDisplay_},
                         {"HOME", home_},
                         {"XDG_CONFIG_HOME", home_ + "/.config"},
                         {"XDG_CACHE_HOME", home_ + "/.cache"},
                         {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
                         {"SHELL", "/bin/sh"}};
  // libwayland prefers WAYLAND_SOCKET to WAYLAND_DISPLAY, so an inherited one would lead a client
  // away from this sway. Without DISPLAY no client can turn to an X server.
  options.unsetEnvironment = {"DISPLAY", "WAYLAND_SOCKET"};
  return options;
}

bool SwaySession::start() {
  if (folder_.path().empty()) {
    error_ = "no temporary folder";
    return false;
  }
  // The chain stops at the first step that fails, so later steps can count on the fields of the
  // earlier ones.
  return writeFiles() && startBus() && startSway() && connect();
}

bool SwaySession::writeFiles() {
  // The session's user must reach the files in the folder, not the folder's other users.
  std::filesystem::permissions(folder_.path(), std::filesystem::perms(0755));
  runtimeDir_ = folder_.file("runtime");
  home_ = folder_.file("home");
  for (const std::string& dir : {runtimeDir_, home_}) {
    if (mkdir(dir.c_str(), 0700) != 0 ||
        !test_support::giveToUnprivilegedUser(dir, std::filesystem::perms::owner_all)) {
      error_ = "cannot make " + dir;
      return false;
    }
  }
  return true;
}

bool SwaySession::startBus() {
  // In the runtime folder, which only the session's user may enter: the bus runs as that user.
  test_support::BusOptions options;
  options.socketPath = runtimeDir_ + "/bus";
  options.asUnprivilegedUser = true;
  bus_ = std::make_unique<test_support::PrivateBus>(options);
  busAddress_ = bus_->address();
  if (busAddress_.empty()) {
    error_ = "the session bus did not start";
    return false;
  }
  return true;
}

bool SwaySession::startSway() {
  test_support::HeadlessSwaySetup setup;
  setup.runtimeFolder = runtimeDir_;
  setup.configFile = folder_.file("sway.conf");
  // The test's lines follow this one: a reload replaces them.
  setup.configuration = {kTestsLines, configuration_};
  setup.environment = {{"HOME", home_},
                       {"XDG_CONFIG_HOME", home_ + "/.config"},
                       {"DBUS_SESSION_BUS_ADDRESS", busAddress_}};
  setup.patience = kWait;
  const test_support::SwayStart started = test_support::startHeadlessSway(sway_, setup);
  error_ = started.failure;
  socketPath_ = started.ipcSocket;
  waylandDisplay_ = started.waylandDisplay;
  return error_.empty();
}

bool SwaySession::connect() {
  commands_ = std::make_unique<sway::RequestChannel>(socketPath_, std::chrono::milliseconds(kWait));
  const auto deadline = sway::Clock::now() + kWait;
  std::optional<sway::Packet> consent;
  if (events_.connectTo(socketPath_, error_) &&
      events_.writeAll(sway::encodePacket(static_cast<uint32_t>(sway::Request::Subscribe),
                                          "[\"window\",\"binding\",\"workspace\",\"tick\"]"),
                       deadline, error_))
    consent = events_.readPacket(eventReader_, deadline, error_);
  if (!consent) {
    error_ = "cannot subscribe to sway's events: " + error_;
    return false;
  }
  return true;
}

// An empty string means success, otherwise it is the error text; callers compare with that.
std::string SwaySession::command(const std::string& commands) {
  const sway::CommandOutcome outcome = commands_->runCommand(commands);
  return outcome.succeeded ? std::string() : outcome.error;
}

bool SwaySession::reloadWith(const std::string& configuration) {
  const std::string file = folder_.file("sway.conf");
  std::string text = e2e::readFile(file);
  const size_t ours = text.find(std::string(kTestsLines) + "\n");
  if (ours == std::string::npos)
    return false;
  // The `exec` line after them ran at the start, and a reload would not run it again.
  configuration_ = configuration;
  text = text.substr(0, ours + std::strlen(kTestsLines) + 1) + configuration_ + "\n";
  e2e::writeFile(file, text);
  // sway answers once it has checked the file, and reloads right after.
  const int before = reloads_;
  if (!command("reload").empty())
    return false;
  const auto deadline = sway::Clock::now() + kWait;
  while (reloads_ == before) {
    if (!readWindowEvents(deadline))
      return false;
  }
  // The reload dropped the keyboard holder's binding with every other made at run time.
  return !keyboardHolder_.running() || command(barrierBindCommand()).empty();
}

std::optional<QJsonObject> SwaySession::tree() {
  std::string error;
  const std::optional<QJsonDocument> tree = commands_->request(sway::Request::GetTree, {}, error);
  if (!tree)
    return std::nullopt;
  return tree->object();
}

bool SwaySession::readWindowEvents(sway::Clock::time_point deadline) {
  std::string error;
  std::optional<sway::Packet> packet = events_.readPacket(eventReader_, deadline, error);
  if (!packet)
    return false;
  const QJsonObject event = QJsonDocument::fromJson(packet->payload).object();
  if (packet->type == static_cast<uint32_t>(sway::EventType::Window))
    windowEvents_.push_back(event);
  if (packet->type == static_cast<uint32_t>(sway::EventType::Tick) &&
      !event.value("first").toBool())
    ticks_.push_back(event.value("payload").toString().toStdString());
  if (packet->type == static_cast<uint32_t>(sway::EventType::Workspace) &&
      event.value("change").toString() == "reload")
    ++reloads_;
  if (packet->type == static_cast<uint32_t>(sway::EventType::Binding) &&
      event.value("change").toString() == "run")
    bindingCommands_.push_back(
        event.value("binding").toObject().value("command").toString().toStdString());
  return true;
}

std::optional<TestWindow> SwaySession::waitForWindowOf(const std::string& change, pid_t pid) {
  const auto deadline = sway::Clock::now() + kWait;
  // Counts the events already looked at. Reading only appends to the queue, so each round goes on
  // from here, and events that do not match stay for other waits.
  size_t seen = 0;
  while (true) {
    for (; seen < windowEvents_.size(); ++seen) {
      const QJsonObject container = windowEvents_[seen].value("container").toObject();
      if (windowEvents_[seen].value("change").toString().toStdString() == change &&
          container.value("pid").toInteger() == pid) {
        const TestWindow window{pid, static_cast<uint32_t>(container.value("id").toInteger())};
        windowEvents_.erase(windowEvents_.begin() + static_cast<std::ptrdiff_t>(seen));
        return window;
      }
    }
    if (!readWindowEvents(deadline))
      return std::nullopt;
  }
}

std::optional<std::string> SwaySession::waitForBindingRun(const std::string& text) {
  const auto deadline = sway::Clock::now() + kWait;
  while (true) {
    while (!bindingCommands_.empty()) {
      const std::string command = bindingCommands_.front();
      bindingCommands_.erase(bindingCommands_.begin());
      if (command.find(text) != std::string::npos)
        return command;
    }
    if (!readWindowEvents(deadline))
      return std::nullopt;
  }
}

bool SwaySession::waitForTick(const std::string& suffix) {
  const auto deadline = sway::Clock::now() + kWait;
  while (true) {
    while (!ticks_.empty()) {
      const std::string payload = ticks_.front();
      ticks_.erase(ticks_.begin());
      if (payload.size() >= suffix.size() &&
          payload.compare(payload.size() - suffix.size(), suffix.size(), suffix) == 0)
        return true;
    }
    if (!readWindowEvents(deadline))
      return false;
  }
}

// Empties the queue without reading from sway, so it tells only of runs that earlier waits have
// already read past.
std::vector<std::string> SwaySession::bindingsRunSinceLastWait() {
  std::vector<std::string> commands;
  commands.swap(bindingCommands_);
  return commands;
}

// An event read during an earlier wait counts too, if nothing has taken it. Each event serves one
// wait, so two focus changes to the same window need two calls.
bool SwaySession::waitForWindowEvent(const std::string& change, uint32_t conId) {
  const auto deadline = sway::Clock::now() + kWait;
  size_t seen = 0;
  while (true) {
    for (; seen < windowEvents_.size(); ++seen) {
      const QJsonObject& event = windowEvents_[seen];
      if (event.value("change").toString().toStdString() == change &&
          event.value("container").toObject().value("id").toInteger() == conId) {
        windowEvents_.erase(windowEvents_.begin() + static_cast<std::ptrdiff_t>(seen));
        return true;
      }
    }
    if (!readWindowEvents(deadline))
      return false;
  }
}

std::optional<TestWindow> SwaySession::waitForNewWindow(pid_t pid) {
  const auto deadline = sway::Clock::now() + kWait;
  size_t seen = 0;
  while (true) {
    for (; seen < windowEvents_.size(); ++seen) {
      const QJsonObject container = windowEvents_[seen].value("container").toObject();
      if (windowEvents_[seen].value("change").toString() == "new" &&
          container.value("pid").toInteger() == pid) {
        const TestWindow window{pid, static_cast<uint32_t>(container.value("id").toInteger())};
        // Taken out before the wait below, which searches the same queue and moves its entries.
        // The index is not used again, since both ways out return. That wait has its own deadline,
        // so the two together may last 40 seconds.
        windowEvents_.erase(windowEvents_.begin() + static_cast<std::ptrdiff_t>(seen));
        // A new window takes the focus; the test goes on once it has.
        if (!waitForWindowEvent("focus", window.conId))
          return std::nullopt;
        return window;
      }
    }
    if (!readWindowEvents(deadline))
      return std::nullopt;
  }
}

std::optional<TestWindow> SwaySession::openFoot(const std::string& appId) {
  auto foot = std::make_unique<e2e::ChildProcess>();
  // `cat` keeps the terminal open and takes whatever is typed.
  if (!foot->start(asSessionUser({"foot", "--app-id", appId, "--title", appId, "cat"}),
                   clientOptions()))
    return std::nullopt;
  // Read before the move empties the pointer. The process is handed to clients_ before the wait,
  // so the session owns it even if no window appears.
  const pid_t pid = foot->pid();
  clients_.push_back(std::move(foot));
  return waitForNewWindow(pid);
}

std::optional<TestWindow> SwaySession::openServerWindow(const std::string& appId) {
  if (footServerPid_ == 0) {
    ReadyPipe ready;
    footServerSocket_ = runtimeDir_ + "/foot-server.sock";
    e2e::ChildOptions options = clientOptions();
    options.passFd = ready.writeEnd();
    // The server prints its process number once its socket listens.
    if (!footServer_.start(asSessionUser({"foot", "--server=" + footServerSocket_,
                                          "--print-pid=" + std::to_string(ready.writeEnd())}),
                           options))
      return std::nullopt;
    ready.closeWriteEnd();
    std::string printed;
    if (ready.readLine(kWait, printed) != ReadyPipe::Outcome::Line)
      return std::nullopt;
    footServerPid_ = footServer_.pid();
  }
  auto client = std::make_unique<e2e::ChildProcess>();
  if (!client->start(asSessionUser({"footclient", "--server-socket=" + footServerSocket_,
                                    "--app-id", appId, "--title", appId, "cat"}),
                     clientOptions()))
    return std::nullopt;
  clients_.push_back(std::move(client));
  return waitForNewWindow(footServerPid_);
}

bool SwaySession::focus(uint32_t conId) {
  // sway's reply alone is not enough: the focus event is taken as well, so a later wait for the
  // same window does not meet this one.
  return command("[con_id=" + std::to_string(conId) + "] focus").empty() &&
         waitForWindowEvent("focus", conId);
}

// Needs holdKeyboard() first, which binds F24. Events come in order, so once the barrier's run is
// read, every binding that ran earlier is in the queue. An empty list means that none ran; no
// value means that the barrier did not come.
std::optional<std::vector<std::string>> SwaySession::bindingsRunBeforeBarrier() {
  if (!type({"-k", "F24"}))
    return std::nullopt;
  const auto deadline = sway::Clock::now() + kWait;
  std::vector<std::string> before;
  while (true) {
    while (!bindingCommands_.empty()) {
      const std::string command = bindingCommands_.front();
      bindingCommands_.erase(bindingCommands_.begin());
      if (command == kBarrierBinding)
        return before;
      before.push_back(command);
    }
    if (!readWindowEvents(deadline))
      return std::nullopt;
  }
}

bool SwaySession::holdKeyboard() {
  // sway tells of no virtual keyboard added; it tells of a binding run. The holder presses a key
  // bound for the purpose, then waits with its keyboard in the seat: the longest wait wtype
  // takes, and it goes with the session long before that ends.
  const std::string held = kBarrierBinding;
  if (!command(barrierBindCommand()).empty() ||
      !keyboardHolder_.start(asSessionUser({"wtype", "-k", "F24", "-s", "2000000000"}),
                             clientOptions()))
    return false;
  return waitForBindingRun(held).has_value();
}

// True once wtype has ended well, which says that the keys were sent, not that a program has
// handled them; tests wait for an event after it.
bool SwaySession::type(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"wtype"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return e2e::runCommand(asSessionUser(argv), clientOptions(), kWait) == 0;
}

void SwaySession::stopSway() {
  thawSway();
  sway_.stop();
}

// SIGSTOP cannot be caught: sway's sockets stay open, but nothing on them is answered until
// thawSway(). Only a running child is signalled, so no stray process number reaches kill().
void SwaySession::freezeSway() {
  if (sway_.running())
    kill(sway_.pid(), SIGSTOP);
}

// Continuing a process that is not stopped changes nothing, so the destructor and stopSway() call
// this without asking.
void SwaySession::thawSway() {
  if (sway_.running())
    kill(sway_.pid(), SIGCONT);
}

}  // namespace swaytest
