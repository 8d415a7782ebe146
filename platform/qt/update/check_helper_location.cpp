#include "platform/qt/update/check_helper_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/control/program_file.h"
#include "platform/qt/update/update_build_config.h"

QString runningProgramFolder() {
  return QFile::decodeName(control::runningProgramFolder().c_str());
}

QString checkHelperFor(const QString& programFolder) {
  if (programFolder.isEmpty()) {
    return {};
  }
  const QDir folder(programFolder);
  const QString name = QString::fromLatin1(kCheckHelperName);
  const QString installed = QDir::cleanPath(folder.filePath(
      QString::fromLatin1(kCheckHelperFolderFromProgram) + QLatin1Char('/') + name));
  for (const QString& candidate : {installed, folder.filePath(name)}) {
    const QFileInfo file(candidate);
    if (file.isFile() && file.isExecutable()) {
      return candidate;
    }
  }
  return installed;
}
