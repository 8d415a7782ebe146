#include "platform/qt/ini_store.h"

#include <QByteArray>
#include <QList>

#include "platform/qt/small_file.h"
#include "platform/qt/utf8_text.h"

namespace qtkit {

namespace {

constexpr const char* kGroup = "[General]";
// A settings file of two integers is tiny; anything this large is not ours.
constexpr off_t kMaxFileSize = 1 << 20;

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
  return isValidUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// Parses the whole text; any line that is no comment, group or `key=value` makes it corrupt.
bool parse(const QByteArray& text, std::map<std::string, std::string>& entries) {
  if (text.contains('\0') || !validUtf8(text))
    return false;
  for (QByteArray line : text.split('\n')) {
    // Trimming also drops the '\r' that a CRLF file leaves at the end of each line.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
      continue;
    if (line.startsWith('[')) {
      if (!line.endsWith(']'))
        return false;
      // The group's name is not kept: entries of every group share one map.
      continue;
    }
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c"; a line starting
    // with '=' has no key and is corrupt.
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0)
      return false;
    const QByteArray key = line.left(eq).trimmed();
    if (!validKey(key))
      return false;
    // A repeated key keeps its last value.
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

// Writes the entries in key order; comments and blank lines of the file read before are not
// carried over.
QByteArray format(const std::map<std::string, std::string>& entries) {
  QByteArray text = QByteArray(kGroup) + '\n';
  for (const auto& [key, value] : entries) {
    text += QByteArray::fromStdString(key) + '=' + QByteArray::fromStdString(value) + '\n';
  }
  return text;
}

}  // namespace

IniStore::ReadOutcome IniStore::read(std::map<std::string, std::string>& entries,
                                     std::string* problem) const {
  const SmallFile file = readSmallFile(path_, kMaxFileSize);
  if (problem)
    *problem = file.problem;
  switch (file.outcome) {
    case SmallFileRead::Missing:
      return ReadOutcome::Missing;
    case SmallFileRead::TooLarge:
      return ReadOutcome::Corrupt;
    case SmallFileRead::NotAFile:
    case SmallFileRead::Unreadable:
      return ReadOutcome::Unreadable;
    case SmallFileRead::Read:
      break;
  }
  if (!parse(QByteArray::fromStdString(file.contents), entries)) {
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

FileChange IniStore::setValue(const std::string& key, const std::string& value) {
  if (!validKey(QByteArray::fromStdString(key)))
    return {false, "the key \"" + printableBytes(key) + "\" is not one a settings file holds"};
  if (!storableValue(value))
    return {false, "the value of " + key + " would not read back as written"};
  std::map<std::string, std::string> entries;
  std::string problem;
  const ReadOutcome outcome = read(entries, &problem);
  if (outcome == ReadOutcome::Unreadable)
    return {false, problem + "; it was left as it is"};
  entries[key] = value;
  // A corrupt file, however large, is kept as it is beside the new one.
  const QByteArray text = format(entries);
  KeptCopies keep;
  if (outcome == ReadOutcome::Corrupt)
    keep = {".corrupt", kCorruptCopiesKept};
  return replaceFile(path_, std::string_view(text.constData(), size_t(text.size())), keep);
}

}  // namespace qtkit
