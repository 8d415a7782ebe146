#include "platform/qt/update/release_notes_text.h"

namespace {

bool isDirectionalControl(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString releaseNotesText(const QString& notes) {
  QString shown;
  shown.reserve(notes.size());
  for (const QChar c : notes) {
    if (isDirectionalControl(c.unicode())) {
      shown += QStringLiteral("[U+%1]").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    } else {
      shown += c;
    }
  }
  return shown;
}
