// pendulumware-update-check: the helper program that runs one update check for Pendulumware.
// The program starts it on "Check for Updates..." with the running version as its one argument
// and reads the report from its standard output, so the network code and whatever it reads from
// the update server stay out of the long-running program.

#include <cstdio>
#include <string>

#include <QCoreApplication>

#include "platform/qt/update/check_helper/feed_address.h"
#include "platform/qt/update/check_helper/feed_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: pendulumware-update-check <running version>\n", stderr);
    return kUsageError;
  }
  const std::string version = argv[1];
  QCoreApplication application(argc, argv);
  FeedCheckSettings settings;
  settings.feedAddress = QUrl(QString::fromUtf8(kUpdateFeedAddress), QUrl::StrictMode);
  return runFeedCheck(settings, version);
}
