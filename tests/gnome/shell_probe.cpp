#include "tests/gnome/shell_probe.h"

#include <QDBusArgument>
#include <QDBusVariant>

#include "platform/gnome/extension_names.h"
#include "tests/support/event_loop_wait.h"

namespace gnome_test {

namespace {

QString q(const char* text) {
  return QString::fromLatin1(text);
}

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kShellInterface = QStringLiteral("org.gnome.Shell");
// The test extension's (ready-extension/).
const QString kTestShellName = QStringLiteral("io.github.pendulumware.TestShellReady");
const QString kTestShellPath = QStringLiteral("/io/github/pendulumware/TestShell");
const QString kTestShellInterface = QStringLiteral("io.github.pendulumware.TestShell");

}  // namespace

ShellProbe::ShellProbe(const std::string& busAddress)
    : connectionName_(QStringLiteral("gnome-test-probe")),
      bus_(QDBusConnection::connectToBus(QString::fromStdString(busAddress), connectionName_)) {
  // Every signal the tests wait on, so that each one wakes waitUntil.
  const auto subscribe = [this](const QString& path, const QString& interface, const QString& name,
                                const char* slot) {
    bus_.connect(QString(), path, interface, name, this, slot);
  };
  subscribe(QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("NameOwnerChanged"), SLOT(onSignal(QDBusMessage)));
  subscribe(q(gnome::kShellObjectPath), q(gnome::kShellExtensionsInterface),
            QStringLiteral("ExtensionStateChanged"), SLOT(onSignal(QDBusMessage)));
  subscribe(q(gnome::kShellObjectPath), kProperties, QStringLiteral("PropertiesChanged"),
            SLOT(onSignal(QDBusMessage)));
  subscribe(QStringLiteral("/org/gnome/Shell/Introspect"),
            QStringLiteral("org.gnome.Shell.Introspect"), QStringLiteral("WindowsChanged"),
            SLOT(onSignal(QDBusMessage)));
  subscribe(kTestShellPath, kTestShellInterface, QStringLiteral("StatusAreaChanged"),
            SLOT(onSignal(QDBusMessage)));
  subscribe(kTestShellPath, kTestShellInterface, QStringLiteral("WindowsChanged"),
            SLOT(onSignal(QDBusMessage)));
  subscribe(kTestShellPath, kTestShellInterface, QStringLiteral("SeatDevicesChanged"),
            SLOT(onSignal(QDBusMessage)));
  subscribe(kTestShellPath, kTestShellInterface, QStringLiteral("FocusChanged"),
            SLOT(onFocusChanged(QDBusMessage)));
  subscribe(kTestShellPath, kTestShellInterface, QStringLiteral("AcceleratorGrabbed"),
            SLOT(onAcceleratorGrabbed(QDBusMessage)));
}

ShellProbe::~ShellProbe() {
  // Qt keeps named connections in a registry for the whole process. Without this, the next probe
  // would ask for the same name and be handed the old connection, still tied to the previous
  // session's bus.
  QDBusConnection::disconnectFromBus(connectionName_);
}

bool ShellProbe::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return test_support::waitUntil(done, limit);
}

bool ShellProbe::nameHasOwner(const QString& name) {
  const QDBusMessage reply =
      call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {name});
  return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool ShellProbe::overviewActive() {
  const QDBusMessage reply =
      call(q(gnome::kShellBusName), q(gnome::kShellObjectPath), kProperties, QStringLiteral("Get"),
           {kShellInterface, QStringLiteral("OverviewActive")});
  // Properties.Get returns its value inside a D-Bus variant, which has to be unwrapped before the
  // boolean can be read.
  return reply.type() == QDBusMessage::ReplyMessage &&
         reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

void ShellProbe::setOverviewActive(bool active) {
  setProperty(q(gnome::kShellObjectPath), kShellInterface, QStringLiteral("OverviewActive"),
              active);
}

std::vector<int> ShellProbe::listedPids() {
  std::vector<int> pids;
  for (const Window& window : windowTitles())
    pids.push_back(window.pid);
  return pids;
}

bool ShellProbe::enableExtension(const QString& uuid) {
  const QDBusMessage reply =
      call(q(gnome::kShellBusName), q(gnome::kShellObjectPath), q(gnome::kShellExtensionsInterface),
           QStringLiteral("EnableExtension"), {uuid});
  return reply.arguments().value(0).toBool();
}

bool ShellProbe::disableExtension(const QString& uuid) {
  const QDBusMessage reply =
      call(q(gnome::kShellBusName), q(gnome::kShellObjectPath), q(gnome::kShellExtensionsInterface),
           QStringLiteral("DisableExtension"), {uuid});
  return reply.arguments().value(0).toBool();
}

void ShellProbe::setUserExtensionsEnabled(bool enabled) {
  setProperty(q(gnome::kShellObjectPath), q(gnome::kShellExtensionsInterface),
              QStringLiteral("UserExtensionsEnabled"), enabled);
}

ShellProbe::Indicator ShellProbe::programIndicator() {
  const QDBusMessage reply =
      call(kTestShellName, kTestShellPath, kTestShellInterface, QStringLiteral("ProgramIndicator"));
  Indicator indicator;
  // Two booleans and an array of strings are expected. With anything else the indicator keeps its
  // defaults: absent, hidden and without rows.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QStringLiteral("bbas"))
    return indicator;
  indicator.present = reply.arguments().at(0).toBool();
  indicator.shown = reply.arguments().at(1).toBool();
  for (const QString& row : reply.arguments().at(2).toStringList())
    indicator.rows.push_back(row.toStdString());
  return indicator;
}

bool ShellProbe::chooseProgramIndicatorRow(const std::string& title) {
  const QDBusMessage reply =
      call(kTestShellName, kTestShellPath, kTestShellInterface,
           QStringLiteral("ChooseProgramIndicatorRow"), {QString::fromStdString(title)});
  return reply.arguments().value(0).toBool();
}

bool ShellProbe::switchInputSource(unsigned index) {
  // The index stays an unsigned int inside the QVariant, which makes it a D-Bus "u"; a signed int
  // would be sent as "i".
  const QDBusMessage reply =
      call(kTestShellName, kTestShellPath, kTestShellInterface, QStringLiteral("SwitchInputSource"),
           {QVariant::fromValue(index)});
  return reply.arguments().value(0).toBool();
}

std::pair<std::vector<ShellProbe::Window>, int> ShellProbe::windowsAndWorkspace() {
  const QDBusMessage reply =
      call(kTestShellName, kTestShellPath, kTestShellInterface, QStringLiteral("WindowTitles"));
  std::vector<Window> windows;
  if (reply.type() != QDBusMessage::ReplyMessage ||
      reply.signature() != QStringLiteral("a(isbbi)i"))
    return {windows, -1};
  const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    Window window;
    QString title;
    list.beginStructure();
    list >> window.pid >> title >> window.focused >> window.minimized >> window.workspace;
    list.endStructure();
    window.title = title.toStdString();
    windows.push_back(std::move(window));
  }
  list.endArray();
  return {windows, reply.arguments().at(1).toInt()};
}

std::vector<ShellProbe::Window> ShellProbe::windowTitles() {
  return windowsAndWorkspace().first;
}

int ShellProbe::activeWorkspace() {
  return windowsAndWorkspace().second;
}

bool ShellProbe::activateWindowTitled(const std::string& title) {
  return call(kTestShellName, kTestShellPath, kTestShellInterface,
              QStringLiteral("ActivateWindowTitled"), {QString::fromStdString(title)})
      .arguments()
      .value(0)
      .toBool();
}

bool ShellProbe::minimizeWindowTitled(const std::string& title) {
  return call(kTestShellName, kTestShellPath, kTestShellInterface,
              QStringLiteral("MinimizeWindowTitled"), {QString::fromStdString(title)})
      .arguments()
      .value(0)
      .toBool();
}

bool ShellProbe::moveWindowTitledToWorkspace(const std::string& title, int workspace) {
  return call(kTestShellName, kTestShellPath, kTestShellInterface,
              QStringLiteral("MoveWindowTitledToWorkspace"),
              {QString::fromStdString(title), workspace})
      .arguments()
      .value(0)
      .toBool();
}

std::string ShellProbe::focusedTitle() const {
  return focusedTitles_.empty() ? std::string() : focusedTitles_.back();
}

bool ShellProbe::seatHasKeyboard() {
  return call(kTestShellName, kTestShellPath, kTestShellInterface,
              QStringLiteral("SeatHasKeyboard"))
      .arguments()
      .value(0)
      .toBool();
}

void ShellProbe::setLocked(bool locked) {
  call(kTestShellName, kTestShellPath, kTestShellInterface, QStringLiteral("SetLocked"), {locked});
}

unsigned ShellProbe::closeWindowsOf(int pid) {
  const QDBusMessage reply = call(kTestShellName, kTestShellPath, kTestShellInterface,
                                  QStringLiteral("CloseWindowsOf"), {pid});
  // An error's text does not convert to a number, so a failed call reads as zero windows asked.
  return reply.arguments().value(0).toUInt();
}

void ShellProbe::onAcceleratorGrabbed(const QDBusMessage& message) {
  // The second argument is zero for a refused grab. Accepted ones are appended and not removed
  // later, so finding an accelerator in the list shows that it was granted at some time, not that
  // it is still held.
  if (message.arguments().value(1).toUInt() != 0)
    grabbed_.push_back(message.arguments().value(0).toString().toStdString());
}

void ShellProbe::onFocusChanged(const QDBusMessage& message) {
  focusedPids_.push_back(message.arguments().value(0).toInt());
  focusedTitles_.push_back(message.arguments().value(1).toString().toStdString());
}

// Only wakes waitUntil.
void ShellProbe::onSignal(const QDBusMessage&) {}

QDBusMessage ShellProbe::call(const QString& service, const QString& path, const QString& interface,
                              const QString& method, const QList<QVariant>& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(arguments);
  // A timeout after 10 seconds or a missing service comes back as an error message rather than an
  // exception, so callers look at the reply's type or contents. Signals that arrive during the
  // block are delivered once the event loop runs again.
  return bus_.call(message, QDBus::Block, 10000);
}

void ShellProbe::setProperty(const QString& path, const QString& interface, const QString& name,
                             const QVariant& value) {
  // Properties.Set takes its value as a variant, and the QDBusVariant wrapper provides that; a
  // plain bool would go out as "b" and not match the method's signature. The reply is dropped, so
  // a caller learns of the change only by watching the state.
  call(q(gnome::kShellBusName), path, kProperties, QStringLiteral("Set"),
       {interface, name, QVariant::fromValue(QDBusVariant(value))});
}

}  // namespace gnome_test
