// Where the program finds its update check helper: installed, in the build folder, or not at all.
#include "platform/qt/update/check_helper_location.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/update/updater_settings.h"

namespace {

class CheckHelperLocationTest : public ::testing::Test {
 protected:
  QString path(const QString& relative) const { return QDir::cleanPath(root.filePath(relative)); }

  void makeFile(const QString& relative, bool executable) {
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                   : QFile::ReadOwner | QFile::WriteOwner);
  }

  QTemporaryDir root;
  const QString installed = QStringLiteral("libexec/pendulumware/pendulumware-update-check");
  const QString beside = QStringLiteral("bin/pendulumware-update-check");
};

TEST_F(CheckHelperLocationTest, TheInstalledHelperComesFirstThenTheOneBesideTheProgram) {
  makeFile(beside, true);
  EXPECT_EQ(checkHelperFor(path("bin")), path(beside));
  makeFile(installed, true);
  EXPECT_EQ(checkHelperFor(path("bin")), path(installed));
}

TEST_F(CheckHelperLocationTest, WithoutAnExecutableHelperItIsTheInstalledPlace) {
  QDir().mkpath(path("bin"));
  EXPECT_EQ(checkHelperFor(path("bin")), path(installed));
  makeFile(beside, false);
  QDir().mkpath(path(installed));  // a folder of that name
  EXPECT_EQ(checkHelperFor(path("bin")), path(installed));
  EXPECT_EQ(checkHelperFor(QString()), QString());
}

TEST_F(CheckHelperLocationTest, TheProgramsSettingsNameTheHelperBuiltBesideIt) {
  // The tests run from the build folder, beside the program and its helper.
  EXPECT_EQ(QFileInfo(buildUpdaterSettings().checkProgram).canonicalFilePath(),
            QFileInfo(QStringLiteral(PENDULUM_CHECK_HELPER)).canonicalFilePath());
}

}  // namespace
