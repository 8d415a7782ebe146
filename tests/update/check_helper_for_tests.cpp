// The update check helper as the tests run it: the same check, with the feed's address and the
// time limit taken from the arguments, so that it can be pointed at a loopback server.
// Usage: update_check_helper_for_tests <feed address> <time limit in ms> <running version>
// With PENDULUM_TEST_TRUSTED_CERTIFICATE naming a PEM file, it trusts that certificate too, as the
// tests' own TLS server presents it.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QSslConfiguration>

#include "platform/qt/update/check_helper/feed_check.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: update_check_helper_for_tests <address> <ms> <running version>\n", stderr);
    return kUsageError;
  }
  FeedCheckSettings settings;
  settings.feedAddress = QUrl(QString::fromUtf8(argv[1]), QUrl::StrictMode);
  settings.timeout = std::chrono::milliseconds(std::atol(argv[2]));
  const std::string version = argv[3];
  QCoreApplication application(argc, argv);
  if (const char* trusted = std::getenv("PENDULUM_TEST_TRUSTED_CERTIFICATE")) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QString::fromLocal8Bit(trusted));
    QSslConfiguration::setDefaultConfiguration(configuration);
  }
  return runFeedCheck(settings, version);
}
