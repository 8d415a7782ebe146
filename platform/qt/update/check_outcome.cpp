#include "platform/qt/update/check_outcome.h"

namespace {

QString reasonFor(CheckFailure failure) {
  switch (failure) {
    case CheckFailure::NoConnection:
      return QStringLiteral("The update server could not be reached. Check your connection.");
    case CheckFailure::Timeout:
      return QStringLiteral("The update server did not answer in time.");
    case CheckFailure::MalformedFeed:
      return QStringLiteral("The update server sent information that could not be read.");
    case CheckFailure::FeedTooLarge:
      return QStringLiteral("The update server sent more information than an update feed holds.");
    case CheckFailure::InsecureFeedAddress:
      return QStringLiteral("The update address of this build is not a secure (https) address.");
    case CheckFailure::InsecureRedirect:
      return QStringLiteral("The update server redirected to an address that is not secure.");
    case CheckFailure::TooManyRedirects:
      return QStringLiteral("The update server redirected too many times.");
    case CheckFailure::InsecureDownloadPage:
      return QStringLiteral("The update server named a download page that is not secure.");
    case CheckFailure::SecureConnectionFailed:
      return QStringLiteral("A secure connection to the update server could not be made.");
    case CheckFailure::ServerError:
      return QStringLiteral("The update server gave no usable answer.");
    case CheckFailure::DownloadPageNotOpened:
      return QStringLiteral("The download page could not be opened in a web browser.");
    case CheckFailure::CheckerNotStarted:
      return QStringLiteral(
          "The part of Pendulumware that checks for updates could not be started.");
    case CheckFailure::CheckerFailed:
      break;
  }
  return QStringLiteral("The check for updates failed.");
}

}  // namespace

CheckFailed checkFailed(CheckFailure failure) {
  // The detail is left out here and so stays 0.
  return {failure, reasonFor(failure)};
}

CheckFailed timedOut(std::chrono::milliseconds timeout) {
  // Rounded up, so that a wait of 1 to 999 ms reads as 1 s and not 0: 1500 ms gives 2, 30000 ms
  // gives 30.
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(timeout).count();
  return {CheckFailure::Timeout,
          QStringLiteral("The update server did not answer within %1 s.").arg(seconds),
          static_cast<int>(seconds)};
}

CheckFailed serverError(int httpStatus) {
  return {CheckFailure::ServerError,
          QStringLiteral("The update server answered with an error (HTTP %1).").arg(httpStatus),
          httpStatus};
}
