#include "platform/qt/update/check_report.h"

#include <QList>
#include <QStringDecoder>

#include "platform/qt/update/url_policy.h"

namespace {

constexpr QByteArrayView kHeader = "pendulumware-update-check 1";
constexpr QByteArrayView kEnd = "end";

struct FailureName {
  CheckFailure failure;
  QByteArrayView name;
};

// The failures a check reports, by their names in the report. Timeout and ServerError carry a
// number after the name: the seconds waited, the HTTP status.
constexpr FailureName kReportedFailures[] = {
    {CheckFailure::NoConnection, "no-connection"},
    {CheckFailure::Timeout, "timeout"},
    {CheckFailure::MalformedFeed, "malformed-feed"},
    {CheckFailure::FeedTooLarge, "feed-too-large"},
    {CheckFailure::InsecureFeedAddress, "insecure-feed-address"},
    {CheckFailure::InsecureRedirect, "insecure-redirect"},
    {CheckFailure::TooManyRedirects, "too-many-redirects"},
    {CheckFailure::InsecureDownloadPage, "insecure-download-page"},
    {CheckFailure::SecureConnectionFailed, "secure-connection-failed"},
    {CheckFailure::ServerError, "server-error"},
};

bool carriesNumber(CheckFailure failure) {
  return failure == CheckFailure::Timeout || failure == CheckFailure::ServerError;
}

// ---- Writing ----------------------------------------------------------------------------------

QByteArray failureLine(const CheckFailed& failed) {
  for (const FailureName& entry : kReportedFailures) {
    if (entry.failure != failed.failure) {
      continue;
    }
    QByteArray line = "failed " + entry.name.toByteArray();
    if (carriesNumber(failed.failure)) {
      line += ' ' + QByteArray::number(failed.detail);
    }
    return line;
  }
  // A failure that is not in the table has no line; writeCheckReport() takes the empty result as
  // "no report".
  return {};
}

QByteArray newerLines(const NewerVersionAvailable& newer) {
  QByteArray lines =
      "newer " + newer.version.toLatin1() + "\npage " + newer.downloadPage.toEncoded();
  // Empty notes get no line at all, because valueOf() refuses a key without a value and the reader
  // would drop the report.
  if (!newer.notes.isEmpty()) {
    // The encoding turns a line break into %0A, so notes of several lines still fill just one line
    // of the report.
    lines += "\nnotes " + newer.notes.toUtf8().toPercentEncoding();
  }
  return lines;
}

struct OutcomeLines {
  QByteArray operator()(const NewerVersionAvailable& newer) const { return newerLines(newer); }
  QByteArray operator()(const UpToDate&) const { return "up-to-date"; }
  QByteArray operator()(const NoUpdateSource&) const { return "no-update-source"; }
  QByteArray operator()(const CheckFailed& failed) const { return failureLine(failed); }
};

// ---- Reading ----------------------------------------------------------------------------------

bool isPrintableAscii(QByteArrayView line) {
  for (char c : line) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    if (c < 0x20 || c > 0x7e) {
      return false;
    }
  }
  return true;
}

// The value of "key value": nothing unless the line is exactly that, with a value.
std::optional<QByteArrayView> valueOf(QByteArrayView line, QByteArrayView key) {
  // The size is tested first, which keeps at() in range. For the key "newer", "newer 1.2" gives
  // "1.2", while "newer " and "newer1.2" give nothing.
  if (line.size() <= key.size() + 1 || !line.startsWith(key) || line.at(key.size()) != ' ') {
    return std::nullopt;
  }
  return line.sliced(key.size() + 1);
}

// A decimal number of 1 to `maxDigits` digits without leading zeros.
std::optional<int> decimal(QByteArrayView text, qsizetype maxDigits) {
  // "0" passes and "07" does not. Callers ask for at most 9 digits, and 999999999 still fits an
  // int, so the sum below cannot overflow.
  if (text.isEmpty() || text.size() > maxDigits || (text.size() > 1 && text.front() == '0')) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<CheckFailed> numberedFailure(CheckFailure failure, QByteArrayView number) {
  if (failure == CheckFailure::Timeout) {
    // A timeout of 0 seconds is refused. Whole seconds pass through the rounding in timedOut()
    // unchanged, so the reader gets the number that was written.
    const auto seconds = decimal(number, 9);
    if (seconds && *seconds > 0) {
      return timedOut(std::chrono::seconds(*seconds));
    }
  } else if (const auto status = decimal(number, 3)) {
    return serverError(*status);
  }
  return std::nullopt;
}

std::optional<CheckFailed> readFailure(QByteArrayView text) {
  for (const FailureName& entry : kReportedFailures) {
    if (!carriesNumber(entry.failure) && text == entry.name) {
      return checkFailed(entry.failure);
    }
    // "timeout 30" matches here with "30". "timeout" alone, or "no-connection 5", matches neither
    // test for any entry and ends as nothing.
    if (const auto number = valueOf(text, entry.name); number && carriesNumber(entry.failure)) {
      return numberedFailure(entry.failure, *number);
    }
  }
  return std::nullopt;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Percent-decoding as the writer encodes: unreserved characters as they are, every other byte as
// "%" and two upper-case hexadecimal digits.
std::optional<QByteArray> percentDecoded(QByteArrayView text) {
  QByteArray bytes;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (isUnreserved(text[i])) {
      bytes += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%2" at its end is refused. So is "%2f", since
    // hexDigit() knows only upper-case letters.
    if (text[i] != '%' || i + 2 >= text.size() || hexDigit(text[i + 1]) < 0 ||
        hexDigit(text[i + 2]) < 0) {
      return std::nullopt;
    }
    const char byte = static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
    // The writer leaves these characters bare, so "%41" for "A" is refused and each byte has
    // exactly one accepted spelling.
    if (isUnreserved(byte)) {
      return std::nullopt;
    }
    bytes += byte;
    // Skips the two digits; the loop's own step moves past the first of the three characters.
    i += 2;
  }
  return bytes;
}

std::optional<QString> readNotes(QByteArrayView encoded) {
  const auto bytes = percentDecoded(encoded);
  if (!bytes) {
    return std::nullopt;
  }
  // Stateless makes a sequence cut off at the end an error instead of keeping it for a next call.
  // ConvertInitialBom keeps a leading byte order mark as a character, so the notes come back as
  // they were written.
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString notes = utf8(*bytes);
  if (utf8.hasError()) {
    return std::nullopt;
  }
  return notes;
}

// "newer <version>" with the lines after it: "page <address>", then "notes <text>" or nothing.
std::optional<CheckOutcome> readNewer(QByteArrayView version, const QList<QByteArray>& after,
                                      const VersionNumber& currentVersion) {
  const auto latest = VersionNumber::parse(std::string_view(version.data(), version.size()));
  // A "newer" version that is equal to or older than the running one contradicts itself and is
  // refused. The count is checked here too, before after[0] is read.
  if (!latest || !(*latest > currentVersion) || after.isEmpty() || after.size() > 2) {
    return std::nullopt;
  }
  const auto page = valueOf(after[0], "page");
  if (!page) {
    return std::nullopt;
  }
  const QUrl downloadPage = QUrl::fromEncoded(page->toByteArray(), QUrl::StrictMode);
  if (!isAllowedDownloadPage(downloadPage)) {
    return std::nullopt;
  }
  // Starts as an empty string, not as nothing: a report without a notes line is valid, while a bad
  // notes line sets this to nothing and fails below.
  std::optional<QString> notes = QString();
  if (after.size() == 2) {
    const auto encoded = valueOf(after[1], "notes");
    notes = encoded ? readNotes(*encoded) : std::nullopt;
  }
  if (!notes) {
    return std::nullopt;
  }
  return NewerVersionAvailable{QString::fromStdString(latest->toString()),
                               QString::fromStdString(currentVersion.toString()), *notes,
                               downloadPage};
}

// The lines between the header and "end".
std::optional<CheckOutcome> readOutcome(const QList<QByteArray>& lines,
                                        const VersionNumber& currentVersion) {
  // Needs at least one line, which the count in readCheckReport() ensures.
  const QByteArrayView first = lines.front();
  const QList<QByteArray> after = lines.mid(1);
  if (const auto version = valueOf(first, "newer")) {
    return readNewer(*version, after, currentVersion);
  }
  // Only the "newer" form has further lines, so extra ones after any other form refuse the report.
  if (!after.isEmpty()) {
    return std::nullopt;
  }
  if (first == "up-to-date") {
    return UpToDate{QString::fromStdString(currentVersion.toString())};
  }
  if (first == "no-update-source") {
    return NoUpdateSource{};
  }
  if (const auto failure = valueOf(first, "failed")) {
    if (auto failed = readFailure(*failure)) {
      return *failed;
    }
  }
  return std::nullopt;
}

}  // namespace

QByteArray writeCheckReport(const CheckOutcome& outcome) {
  const QByteArray lines = std::visit(OutcomeLines{}, outcome);
  if (lines.isEmpty()) {
    return {};
  }
  return kHeader.toByteArray() + '\n' + lines + '\n' + kEnd.toByteArray() + '\n';
}

std::optional<CheckOutcome> readCheckReport(QByteArrayView report,
                                            const VersionNumber& currentVersion) {
  if (report.size() > kMaxCheckReportBytes || !report.endsWith('\n')) {
    return std::nullopt;
  }
  // The last newline is taken off first; otherwise split() would add an empty entry after "end"
  // and the test of the last line would fail.
  QList<QByteArray> lines = report.chopped(1).toByteArray().split('\n');
  for (const QByteArray& line : lines) {
    if (!isPrintableAscii(line)) {
      return std::nullopt;
    }
  }
  // The shortest report has three lines: the header, one outcome line and the end. This also keeps
  // the call below from passing an empty list.
  if (lines.size() < 3 || lines.front() != kHeader || lines.back() != kEnd) {
    return std::nullopt;
  }
  return readOutcome(lines.mid(1, lines.size() - 2), currentVersion);
}
