#include "platform/x11/ui/symbol_icons.h"

#include <QFile>
#include <array>
#include <string_view>
#include <utility>

#include "platform/image.h"

// A static library's resources are only linked in when something names them.
static void loadIconResources() {
  static const bool loaded = [] {
    Q_INIT_RESOURCE(pendulumware_icons);
    return true;
  }();
  (void)loaded;
}

namespace x11::ui {

namespace {
// The symbols the program uses and the resources that draw them.
constexpr std::array<std::pair<std::string_view, const char*>, 1> kSymbols = {{
    {"arrow.left.arrow.right", ":/pendulumware/icons/pendulumware.svg"},
}};
}  // namespace

QString symbolResourcePath(const std::string& name) {
  for (const auto& [symbol, path] : kSymbols) {
    if (symbol == name)
      return QString::fromLatin1(path);
  }
  return {};
}

QIcon iconForImage(const NSImage* image) {
  if (!image)
    return {};
  loadIconResources();
  const QString path = symbolResourcePath(image->symbolName());
  if (path.isEmpty() || !QFile::exists(path))
    return {};
  // The SVG scales itself: crisp at every panel size.
  return QIcon(path);
}

}  // namespace x11::ui

bool NSImageSystemSymbolExists(const std::string& name) {
  return !x11::ui::symbolResourcePath(name).isEmpty();
}

std::shared_ptr<NSImage> NSImage::imageWithSystemSymbolName(
    const std::string& name, const std::optional<std::string>& accessibilityDescription) {
  if (!NSImageSystemSymbolExists(name))
    return nullptr;
  return std::make_shared<NSImage>(name, accessibilityDescription);
}
