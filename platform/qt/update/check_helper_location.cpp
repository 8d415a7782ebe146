#include "platform/qt/update/check_helper_location.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/qt/update/update_build_config.h"

QString runningProgramFolder() {
  std::error_code error;
  // The kernel's name for the program's file, which stays right when the program was started
  // through a link or a relative path.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.is_absolute()) {
    return {};
  }
  return QFile::decodeName(program.parent_path().c_str());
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
