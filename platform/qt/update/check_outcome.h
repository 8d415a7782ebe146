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
  TooManyRedirects,
  InsecureDownloadPage,
  SecureConnectionFailed,
  ServerError,
  DownloadPageNotOpened,
  CheckerNotStarted,  // the helper program that runs the check is missing or cannot be run
  CheckerFailed,      // it crashed, hung, failed or gave no report that could be read
};

// The check could not be completed; `reason` is one line for the user.
struct CheckFailed {
  CheckFailure failure;
  QString reason;
  int detail = 0;  // a Timeout's seconds, a ServerError's HTTP status; 0 for the others
};

using CheckOutcome = std::variant<NewerVersionAvailable, UpToDate, NoUpdateSource, CheckFailed>;

// The failure with its usual one-line reason.
CheckFailed checkFailed(CheckFailure failure);
// No answer within `timeout`.
CheckFailed timedOut(std::chrono::milliseconds timeout);
// The server answered with an HTTP status other than success.
CheckFailed serverError(int httpStatus);
