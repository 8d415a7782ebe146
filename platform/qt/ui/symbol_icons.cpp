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
// The program's icon as the build rendered it, one PNG a size: ":/pendulumware/icons/pendulumware"
// then "-16.png" and so on. Drawing the SVG itself would load Qt Svg for good.
constexpr const char* kProgramIcon = ":/pendulumware/icons/pendulumware";
// The symbols the program uses and the resources that draw them.
constexpr std::array<std::pair<std::string_view, const char*>, 1> kSymbols = {{
    {"arrow.left.arrow.right", kProgramIcon},
}};
// The sizes panels, menus and window switchers ask for; others are scaled from the nearest.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128};
// A symbol is drawn in trays and menus only: the larger sizes would be read and kept for nothing.
constexpr int kSymbolSizes[] = {16, 22, 24, 32, 48};

QString sizeFile(const QString& path, int size) {
  return path + QStringLiteral("-%1.png").arg(size);
}

// Read as PNG and nothing else: left to find the format, Qt would load every image format plugin
// to ask it, Qt Svg's among them, and keep them loaded.
template <size_t N>
QIcon iconFromPngs(const QString& path, const int (&sizes)[N]) {
  loadIconResources();
  QIcon icon;
  for (int size : sizes) {
    QImageReader reader(sizeFile(path, size), "png");
    reader.setAutoDetectImageFormat(false);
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
  return iconFromPngs(QString::fromLatin1(kProgramIcon), kIconSizes);
}

QIcon symbolIcon(const std::string& name) {
  loadIconResources();
  const QString path = symbolResourcePath(name);
  if (path.isEmpty())
    return {};
  return iconFromPngs(path, kSymbolSizes);
}

}  // namespace qtkit::ui
