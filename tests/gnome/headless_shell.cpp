#include "tests/gnome/headless_shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/gnome/extension_names.h"
#include "tests/support/unprivileged_user.h"

namespace gnome_test {

namespace {

namespace fs = std::filesystem;

// The Shell is told to listen under this name and the clients to connect to it, so both sides must
// use the same constant.
const char* const kWaylandDisplay = "wayland-test";
const char* const kReadyUuid = "test-shell-ready@pendulumware.github.io";
// waitUntilUp() takes an owner of this name on the session bus as the sign that the Shell has
// started.
const char* const kReadyName = "io.github.pendulumware.TestShellReady";

// The user's settings, in GLib's key-file settings backend: the extensions enabled at login,
// no welcome tour, and no animations to wait for.
std::string inputSources(const std::vector<std::string>& layouts) {
  std::string sources;
  for (const std::string& layout : layouts)
    sources += std::string(sources.empty() ? "" : ", ") + "('xkb', '" + layout + "')";
  // {"de", "fr"} gives sources=[('xkb', 'de'), ('xkb', 'fr')]. The names go in unquoted, so one
  // holding an apostrophe would break the list.
  return "[org/gnome/desktop/input-sources]\nsources=[" + sources + "]\n\n";
}

std::string settings(bool programExtensionEnabled, const std::vector<std::string>& layouts) {
  std::string enabled = std::string("'") + kReadyUuid + "', '" + kNeighbourUuid + "'";
  if (programExtensionEnabled)
    enabled += std::string(", '") + gnome::kExtensionUuid + "'";
  return (layouts.empty() ? std::string() : inputSources(layouts)) +
         "[org/gnome/shell]\n"
         "enabled-extensions=[" +
         enabled +
         "]\n"
         "welcome-dialog-last-shown-version='999'\n"
         "\n"
         "[org/gnome/desktop/interface]\n"
         "enable-animations=false\n";
}

const char* const kSilentExtension =
    "function init() {\n"
    "    return { enable() {}, disable() {} };\n"
    "}\n";
// The error comes from enable() and not from init(), so the extension loads first and fails only
// when it is switched on.
const char* const kFailingExtension =
    "function init() {\n"
    "    return { enable() { throw new Error('cannot start'); }, disable() {} };\n"
    "}\n";

const char* const kNeighbourMetadata = R"({
  "uuid": "test-neighbour@pendulumware.github.io",
  "name": "Test neighbour",
  "description": "Does nothing.",
  "shell-version": ["43"]
}
)";

// Both calls throw on failure, so a missing source folder leaves the constructor as an exception
// and not as a failure() text.
void copyFolder(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string tail(const std::string& text, size_t length) {
  return text.size() <= length ? text : text.substr(text.size() - length);
}

bool contains(const std::vector<int>& pids, pid_t pid) {
  return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

}  // namespace

HeadlessShell::HeadlessShell(ExtensionSetup setup, const std::vector<std::string>& keyboardLayouts,
                             const std::string& moreSettings) {
  if (folder_.path().empty()) {
    fail("no temporary folder");
    return;
  }
  // The session's user passes through to its home, runtime folder and the buses' sockets.
  fs::permissions(folder_.path(), fs::perms(0755));
  if (!prepareHome(setup, keyboardLayouts, moreSettings))
    fail("could not prepare the session user's home");
  else if (!startBuses())
    fail("could not start the private buses");
  else if (probe_ = std::make_unique<ShellProbe>(busAddress_); !startShell())
    fail("could not start gnome-shell");
  else
    waitUntilUp();
}

std::string HeadlessShell::waylandDisplay() const {
  return path("run") + "/" + kWaylandDisplay;
}

bool HeadlessShell::prepareHome(ExtensionSetup setup,
                                const std::vector<std::string>& keyboardLayouts,
                                const std::string& moreSettings) {
  const fs::path home = path("home");
  const fs::path extensions = home / ".local/share/gnome-shell/extensions";
  const fs::path program = extensions / gnome::kExtensionUuid;
  std::error_code failed;
  fs::create_directories(path("run"), failed);
  fs::permissions(path("run"), fs::perms::owner_all, failed);
  copyFolder(PENDULUM_GNOME_READY_EXTENSION_DIR, extensions / kReadyUuid);
  e2e::writeFile(extensions / kNeighbourUuid / "metadata.json", kNeighbourMetadata);
  e2e::writeFile(extensions / kNeighbourUuid / "extension.js", kSilentExtension);
  if (setup != ExtensionSetup::Absent)
    copyFolder(PENDULUM_GNOME_EXTENSION_DIR, program);
  if (setup == ExtensionSetup::OutOfDate) {
    std::string metadata = e2e::readFile(program / "metadata.json");
    metadata.replace(metadata.find("[\"43\"]"), 6, "[\"42\"]");
    e2e::writeFile(program / "metadata.json", metadata);
  }
  if (setup == ExtensionSetup::Silent)
    e2e::writeFile(program / "extension.js", kSilentExtension);
  if (setup == ExtensionSetup::Failing)
    e2e::writeFile(program / "extension.js", kFailingExtension);
  e2e::writeFile(
      home / ".config/glib-2.0/settings/keyfile",
      settings(setup != ExtensionSetup::NotEnabled, keyboardLayouts) + "\n" + moreSettings);
  // The session's user: GNOME Shell need not run as root.
  return !failed && test_support::giveToUnprivilegedUser(home, fs::perms::owner_all, true) &&
         test_support::giveToUnprivilegedUser(path("run"), fs::perms::owner_all, true);
}

bool HeadlessShell::startBuses() {
  sessionBus_ = std::make_unique<test_support::PrivateBus>();
  test_support::BusOptions system;
  system.type = "system";
  systemBus_ = std::make_unique<test_support::PrivateBus>(system);
  busAddress_ = sessionBus_->address();
  systemBusAddress_ = systemBus_->address();
  return !busAddress_.empty() && !systemBusAddress_.empty();
}

// Callers start from `env -i`, so this is nearly all a process gets. It holds busAddress_ and is
// of use only after startBuses().
std::vector<std::string> HeadlessShell::sessionEnvironment() const {
  const std::string home = path("home");
  return {"PATH=/usr/bin:/bin",
          "HOME=" + home,
          "XDG_RUNTIME_DIR=" + path("run"),
          "XDG_CONFIG_HOME=" + home + "/.config",
          "XDG_DATA_HOME=" + home + "/.local/share",
          "XDG_CACHE_HOME=" + home + "/.cache",
          "DBUS_SESSION_BUS_ADDRESS=" + busAddress_,
          "LANG=C.UTF-8",
          "NO_AT_BRIDGE=1"};
}

bool HeadlessShell::startShell() {
  // The shell as the session's user, with only the session's environment, its output in a log.
  std::vector<std::string> argv = {"sh",  "-c", "exec \"$@\" >\"$0\" 2>&1", path("shell.log"),
                                   "env", "-i"};
  for (const std::string& variable : sessionEnvironment())
    argv.push_back(variable);
  for (const char* variable :
       {"GSETTINGS_BACKEND=keyfile", "XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME"})
    argv.push_back(variable);
  argv.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + systemBusAddress_);
  for (const std::string& word : test_support::asUnprivilegedUser(
           {"gnome-shell", "--headless", "--wayland", "--no-x11", "--virtual-monitor", "1280x800",
            std::string("--wayland-display=") + kWaylandDisplay}))
    argv.push_back(word);
  return shell_.start(argv);
}

// The Shell starts in the overview; a window opened or activated while it closes would lose the
// focus to the window on top when it has closed.
bool HeadlessShell::waitUntilUp() {
  const QString ready = QString::fromLatin1(kReadyName);
  // The wait also ends when the Shell dies, so a crash is reported at once; the next check tells
  // the two cases apart.
  if (!probe_->waitUntil([&] { return probe_->nameHasOwner(ready) || !shell_.running(); })) {
    fail("gnome-shell did not finish starting");
    return false;
  }
  if (!shell_.running()) {
    fail("gnome-shell ended");
    return false;
  }
  probe_->setOverviewActive(false);
  if (!probe_->waitUntil([&] { return !probe_->overviewActive(); })) {
    fail("the overview stayed open");
    return false;
  }
  return true;
}

pid_t HeadlessShell::openWindows(const std::vector<std::string>& titles) {
  std::vector<std::string> argv = {"env", "-i"};
  for (const std::string& variable : sessionEnvironment())
    argv.push_back(variable);
  argv.push_back(std::string("WAYLAND_DISPLAY=") + kWaylandDisplay);
  argv.push_back("QT_QPA_PLATFORM=wayland");
  std::vector<std::string> command = {PENDULUM_GNOME_TEST_WINDOW};
  command.insert(command.end(), titles.begin(), titles.end());
  for (const std::string& word : test_support::asUnprivilegedUser(command))
    argv.push_back(word);
  auto window = std::make_unique<e2e::ChildProcess>();
  if (!window->start(argv))
    return 0;
  const pid_t pid = window->pid();
  e2e::ChildProcess& process = *window;
  windows_.push_back(std::move(window));
  // The Shell lists a window before it has shown it; a window shown takes the focus, as a new
  // window does while no one types, and the process shows its next window only then.
  const auto shown = [&] {
    const std::vector<std::string>& focused = probe_->focusedTitles();
    const std::vector<int>& pids = probe_->focusedPids();
    for (const std::string& title : titles) {
      bool had = false;
      for (size_t i = 0; i < focused.size() && !had; ++i)
        had = pids[i] == pid && focused[i] == title;
      if (!had)
        return false;
    }
    return contains(probe_->listedPids(), pid);
  };
  if (!probe_->waitUntil([&] { return shown() || !process.running(); }))
    return 0;
  return process.running() ? pid : 0;
}

bool HeadlessShell::closeWindow(pid_t pid) {
  for (auto& window : windows_) {
    if (window->pid() != pid)
      continue;
    // The Shell drops the window some time after its client is gone, hence the wait. A process id
    // that openWindow() did not give out ends in false below.
    window->stop();
    return probe_->waitUntil([&] { return !contains(probe_->listedPids(), pid); });
  }
  return false;
}

// As the session's user, with only the session's environment and GNOME's session variables, the
// folder of addProgramOnPath() first on the PATH.
std::vector<std::string> HeadlessShell::programCommand(const std::vector<std::string>& command,
                                                       const std::string& sessionBus) const {
  const auto starts = [](const std::string& variable, const char* name) {
    return variable.rfind(name, 0) == 0;
  };
  std::vector<std::string> argv = {"env", "-i"};
  for (const std::string& variable : sessionEnvironment()) {
    if (starts(variable, "PATH="))
      argv.push_back("PATH=" + path("bin") + ":" + variable.substr(5));
    else if (starts(variable, "DBUS_SESSION_BUS_ADDRESS=") && !sessionBus.empty())
      argv.push_back("DBUS_SESSION_BUS_ADDRESS=" + sessionBus);
    else
      argv.push_back(variable);
  }
  for (const char* variable : {"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME"})
    argv.push_back(variable);
  argv.push_back(std::string("WAYLAND_DISPLAY=") + kWaylandDisplay);
  for (const std::string& word : test_support::asUnprivilegedUser(command))
    argv.push_back(word);
  return argv;
}

pid_t HeadlessShell::startProgram(const std::string& path, const std::string& sessionBus) {
  std::vector<std::string> argv = {"sh", "-c", "exec \"$@\" >\"$0\" 2>&1",
                                   this->path("program.log")};
  for (const std::string& word : programCommand({path}, sessionBus))
    argv.push_back(word);
  if (!program_.start(argv))
    return 0;
  return program_.pid();
}

int HeadlessShell::runInSession(const std::vector<std::string>& command) {
  // No sh redirects here, so this output does not reach programLog().
  return e2e::runCommand(programCommand(command));
}

bool HeadlessShell::writeProgramSettings(const std::string& contents) {
  const fs::path folder = fs::path(path("home")) / ".config/pendulumware";
  std::error_code failed;
  fs::create_directories(folder, failed);
  e2e::writeFile(folder / "pendulumware.ini", contents);
  return !failed && test_support::giveToUnprivilegedUser(folder, fs::perms::owner_all, true);
}

bool HeadlessShell::addProgramOnPath(const std::string& name, const std::string& script) {
  std::error_code failed;
  fs::create_directories(path("bin"), failed);
  const fs::path file = fs::path(path("bin")) / name;
  e2e::writeFile(file, script);
  // The folder and script belong to the test's user, so the session's user needs the rights of
  // others to find, read and run them.
  fs::permissions(path("bin"), fs::perms(0755), failed);
  fs::permissions(file, fs::perms(0755), failed);
  return !failed;
}

bool HeadlessShell::programRunning() {
  return program_.running();
}

std::string HeadlessShell::programLog() const {
  return e2e::readFile(path("program.log"));
}

std::string HeadlessShell::shellLog() const {
  return e2e::readFile(path("shell.log"));
}

void HeadlessShell::fail(const std::string& what) {
  failure_ = what;
  // Before startShell() there is no log, and the text stands alone.
  if (fs::exists(path("shell.log")))
    failure_ += "\n--- gnome-shell's log ---\n" + tail(shellLog(), 4000);
}

}  // namespace gnome_test
