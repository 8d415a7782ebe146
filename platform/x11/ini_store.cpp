#include "platform/x11/ini_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

namespace x11 {

namespace {

constexpr const char* kGroup = "[General]";
// A settings file of two integers is tiny; anything this large is not ours.
constexpr qint64 kMaxFileSize = 1 << 20;

bool validKey(const QByteArray& key) {
  if (key.isEmpty())
    return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.' || c == '-';
    if (!ok)
      return false;
  }
  return true;
}

bool validUtf8(const QByteArray& bytes) {
  // Stateless: a sequence cut off at the end is an error, not a wait for more bytes.
  auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  // The decoder only decodes when its result is taken.
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

// Parses the whole text; any line that is no comment, group or `key=value` makes it corrupt.
bool parse(const QByteArray& text, std::map<std::string, std::string>& entries) {
  if (text.contains('\0') || !validUtf8(text))
    return false;
  for (QByteArray line : text.split('\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
      continue;
    if (line.startsWith('[')) {
      if (!line.endsWith(']'))
        return false;
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0)
      return false;
    const QByteArray key = line.left(eq).trimmed();
    if (!validKey(key))
      return false;
    entries[key.toStdString()] = line.mid(eq + 1).trimmed().toStdString();
  }
  return true;
}

// Whether `value` reads back exactly as written: one line of UTF-8 that parsing does not trim.
bool storableValue(const std::string& value) {
  const QByteArray bytes = QByteArray::fromStdString(value);
  if (bytes.contains('\0') || bytes.contains('\n') || bytes.contains('\r') || !validUtf8(bytes))
    return false;
  return bytes.trimmed().size() == bytes.size();
}

QByteArray format(const std::map<std::string, std::string>& entries) {
  QByteArray text = QByteArray(kGroup) + '\n';
  for (const auto& [key, value] : entries) {
    text += QByteArray::fromStdString(key) + '=' + QByteArray::fromStdString(value) + '\n';
  }
  return text;
}

bool writeAtomically(const QString& path, const QByteArray& contents) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (file.write(contents) != contents.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace

IniStore::ReadOutcome IniStore::read(std::map<std::string, std::string>& entries) const {
  const QString path = QString::fromStdString(path_);
  const QFileInfo info(path);
  if (!info.exists())
    return ReadOutcome::Missing;
  // Opening a FIFO or a device would block the program or read something that is not ours.
  if (!info.isFile())
    return ReadOutcome::Unreadable;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return ReadOutcome::Unreadable;
  if (file.size() > kMaxFileSize)
    return ReadOutcome::Corrupt;
  const QByteArray text = file.read(kMaxFileSize + 1);
  if (file.error() != QFileDevice::NoError)
    return ReadOutcome::Unreadable;
  if (!parse(text, entries)) {
    entries.clear();
    return ReadOutcome::Corrupt;
  }
  return ReadOutcome::Read;
}

std::optional<std::string> IniStore::value(const std::string& key) const {
  std::map<std::string, std::string> entries;
  read(entries);
  const auto it = entries.find(key);
  if (it == entries.end())
    return std::nullopt;
  return it->second;
}

bool IniStore::setValue(const std::string& key, const std::string& value) {
  if (!validKey(QByteArray::fromStdString(key)))
    return false;
  if (!storableValue(value))
    return false;
  std::map<std::string, std::string> entries;
  const ReadOutcome outcome = read(entries);
  if (outcome == ReadOutcome::Unreadable)
    return false;
  const QString path = QString::fromStdString(path_);
  if (outcome == ReadOutcome::Corrupt) {
    const QString keep = path + ".corrupt";
    QFile::remove(keep);
    if (!QFile::copy(path, keep))
      return false;
  }
  entries[key] = value;
  return writeAtomically(path, format(entries));
}

}  // namespace x11
