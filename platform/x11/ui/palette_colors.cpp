#include "platform/x11/ui/palette_colors.h"

#include <string_view>

namespace x11::ui {

namespace {

// `over` laid on `under` at `amount` (0 gives `under`, 1 gives `over`), opaque.
QColor mix(const QColor& under, const QColor& over, double amount) {
  auto channel = [amount](double a, double b) { return a + (b - a) * amount; };
  return QColor::fromRgbF(static_cast<float>(channel(under.redF(), over.redF())),
                          static_cast<float>(channel(under.greenF(), over.greenF())),
                          static_cast<float>(channel(under.blueF(), over.blueF())));
}

QColor roleColor(std::string_view role, const QPalette& p) {
  const QColor window = p.color(QPalette::Active, QPalette::Window);
  const QColor text = p.color(QPalette::Active, QPalette::WindowText);
  if (role == "controlBackgroundColor")
    return p.color(QPalette::Active, QPalette::Base);
  // A hairline that reads on either look: a quarter of the way from background to text.
  if (role == "separatorColor")
    return mix(window, text, 0.25);
  if (role == "selectedControlColor")
    return p.color(QPalette::Active, QPalette::Highlight);
  // Opaque rather than translucent, so small text stays crisp.
  if (role == "secondaryLabelColor")
    return mix(window, text, 0.6);
  return text;
}

}  // namespace

QColor resolveColor(const NSColor& color, const QPalette& palette) {
  QColor resolved = roleColor(color.role(), palette);
  resolved.setAlphaF(static_cast<float>(resolved.alphaF() * color.alphaComponent()));
  return resolved;
}

}  // namespace x11::ui
