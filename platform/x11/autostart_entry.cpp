/*
 * Manages one desktop entry file that makes the session start this program at login.
 * forThisProgram() settles the file's path and the executable, then enable() writes the file,
 * disable() deletes it and status() reads it. No state is kept between calls, so the file itself
 * is the only record and changes made by other programs are seen.
 */
#include "platform/x11/autostart_entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/x11/desktop_entry_exec.h"
#include "platform/x11/program_identity.h"
#include "platform/x11/xdg_paths.h"

namespace x11 {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

AutostartOutcome failure(const std::string& what, const QString& detail) {
  return {false, what + ": " + detail.toStdString()};
}

std::string executableOfThisProcess() {
  // Resolved through /proc, so a relative start or a symbolic link still gives the real file.
  const QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  // The canonical path is empty when the link's target no longer exists; Qt's own idea of the path
  // is used then.
  if (!path.isEmpty())
    return path.toStdString();
  return QCoreApplication::applicationFilePath().toStdString();
}

// The value goes in as it stands, so it must already be in the form the Exec key needs, as
// execValueForProgram() returns it.
QByteArray entryText(const std::string& execValue) {
  QByteArray text;
  text += "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += QByteArray("Name=") + kProgramDisplayName + "\n";
  text += "Comment=Switch back to the previous window with one keyboard shortcut\n";
  text += "Exec=" + QByteArray::fromStdString(execValue) + "\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

// Hidden=true in the [Desktop Entry] group means the entry counts as deleted.
bool declaresHidden(const QByteArray& text) {
  // Keys count only inside the main group: a Hidden=true under "[Desktop Action x]" is ignored,
  // and so is one before the first header.
  bool inMainGroup = false;
  for (QByteArray line : text.split('\n')) {
    line = line.trimmed();
    if (line.startsWith('[')) {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup)
      continue;
    const qsizetype eq = line.indexOf('=');
    // Spaces around the key and value are dropped, so "Hidden = true" matches, but the comparison
    // is case-sensitive and "Hidden=True" does not.
    if (eq > 0 && line.left(eq).trimmed() == "Hidden" && line.mid(eq + 1).trimmed() == "true") {
      return true;
    }
  }
  return false;
}

}  // namespace

AutostartEntry AutostartEntry::forThisProgram() {
  const std::string config = xdgConfigHome();
  std::string path;
  if (!config.empty())
    path = config + "/autostart/" + kProgramFileName + ".desktop";
  return AutostartEntry(std::move(path), executableOfThisProcess());
}

AutostartOutcome AutostartEntry::enable() const {
  if (entryPath_.empty()) {
    return {false, "no configuration folder: neither XDG_CONFIG_HOME nor HOME is set"};
  }
  // Checked before the disk is touched, so a path that cannot be expressed leaves no new folder
  // and any existing entry as it was.
  const std::optional<std::string> exec = execValueForProgram(executablePath_);
  if (!exec) {
    return {false,
            "the program's path cannot be written into an autostart entry: " + executablePath_};
  }
  const QString path = qs(entryPath_);
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    return {false, "could not create the folder " + folder.toStdString()};
  }
  // Text goes to a temporary file that replaces the entry at commit(), so a failure before that
  // keeps the old entry whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return failure("could not write " + entryPath_, file.errorString());
  const QByteArray text = entryText(*exec);
  if (file.write(text) != text.size()) {
    // Saved first because cancelWriting() sets an error of its own, which would hide the real
    // cause.
    const QString error = file.errorString();
    file.cancelWriting();
    return failure("could not write " + entryPath_, error);
  }
  if (!file.commit())
    return failure("could not write " + entryPath_, file.errorString());
  return {true, {}};
}

AutostartOutcome AutostartEntry::disable() const {
  QFile file(qs(entryPath_));
  // With no configuration folder there can be no entry, so this succeeds where enable() fails.
  if (entryPath_.empty() || !file.exists())
    return {true, {}};
  if (!file.remove())
    return failure("could not remove " + entryPath_, file.errorString());
  return {true, {}};
}

AutostartStatus AutostartEntry::status() const {
  QFile file(qs(entryPath_));
  // A missing file, an unreadable one and an empty path all end here as not registered.
  if (!file.open(QIODevice::ReadOnly))
    return AutostartStatus::NotRegistered;
  return declaresHidden(file.readAll()) ? AutostartStatus::NotRegistered : AutostartStatus::Enabled;
}

}  // namespace x11
