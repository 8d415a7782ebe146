#include "platform/qt/ui/symbol_icons.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <array>
#include <string_view>
#include <utility>

// A static library's resources are only linked in when something names them.
static void loadIconResources() {
  static const bool loaded = [] {
    Q_INIT_RESOURCE(pendulumware_icons);
    return true;
  }();
  (void)loaded;
}

namespace qtkit::ui {

namespace {
constexpr const char* kProgramIcon = ":/pendulumware/icons/pendulumware.svg";
// The symbols the program uses and the resources that draw them.
constexpr std::array<std::pair<std::string_view, const char*>, 1> kSymbols = {{
    {"arrow.left.arrow.right", kProgramIcon},
}};
// The sizes panels, menus and window switchers ask for; others are scaled from the nearest.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128};

QIcon iconFromSvg(const QString& path) {
  loadIconResources();
  QIcon icon;
  for (int size : kIconSizes) {
    QImageReader reader(path, "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (!image.isNull())
      icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace

QString symbolResourcePath(const std::string& name) {
  for (const auto& [symbol, path] : kSymbols) {
    if (symbol == name)
      return QString::fromLatin1(path);
  }
  return {};
}

QIcon programIcon() {
  return iconFromSvg(QString::fromLatin1(kProgramIcon));
}

QIcon symbolIcon(const std::string& name) {
  loadIconResources();
  const QString path = symbolResourcePath(name);
  if (path.isEmpty() || !QFile::exists(path))
    return {};
  return iconFromSvg(path);
}

}  // namespace qtkit::ui
