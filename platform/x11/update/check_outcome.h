#pragma once
// What a finished update check tells the user.

#include <chrono>
#include <variant>

#include <QString>
#include <QUrl>

// The feed names a newer version than the running one.
struct NewerVersionAvailable {
  QString version;
  QString currentVersion;
  QString notes;      // plain text, may be empty
  QUrl downloadPage;  // always an https address
};

// The feed's version is the running one or older.
struct UpToDate {
  QString currentVersion;
};

// This build was made without a feed address.
struct NoUpdateSource {};

enum class CheckFailure {
  NoConnection,
  Timeout,
  MalformedFeed,
  FeedTooLarge,
  InsecureFeedAddress,
  InsecureRedirect,
  InsecureDownloadPage,
  SecureConnectionFailed,
  ServerError,
  DownloadPageNotOpened,
};

// The check could not be completed; `reason` is one line for the user.
struct CheckFailed {
  CheckFailure failure;
  QString reason;
};

using CheckOutcome = std::variant<NewerVersionAvailable, UpToDate, NoUpdateSource, CheckFailed>;

// The failure with its usual one-line reason.
CheckFailed checkFailed(CheckFailure failure);
// No answer within `timeout`.
CheckFailed timedOut(std::chrono::milliseconds timeout);
// The server answered with an HTTP status other than success.
CheckFailed serverError(int httpStatus);
