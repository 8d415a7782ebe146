#include "platform/qt/ui/symbol_icons.h"

#include <QImage>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace qtkit::ui {

namespace {

// One size of the program's icon as the build rendered it, premultiplied ARGB, row by row.
struct IconPixels {
  int size;
  const uint32_t* pixels;
};

// kIconPixels: every size of the program's icon up to 128, smallest first.
#include "program_icon_pixels.inc"

// The symbols the program uses; each is drawn by the program's icon.
constexpr std::array<std::string_view, 1> kSymbols = {"arrow.left.arrow.right"};
// A symbol is drawn in trays and menus only: the larger sizes would be kept for nothing.
constexpr int kLargestSymbolSize = 48;

// The sizes up to `largest`; other sizes are scaled from the nearest.
QIcon iconUpTo(int largest) {
  QIcon icon;
  for (const IconPixels& pixels : kIconPixels) {
    if (pixels.size > largest)
      break;
    const QImage image(reinterpret_cast<const uchar*>(pixels.pixels), pixels.size, pixels.size,
                       pixels.size * 4, QImage::Format_ARGB32_Premultiplied);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace

QIcon programIcon() {
  return iconUpTo(128);
}

QIcon symbolIcon(const std::string& name) {
  for (std::string_view symbol : kSymbols) {
    if (symbol == name)
      return iconUpTo(kLargestSymbolSize);
  }
  return {};
}

}  // namespace qtkit::ui
