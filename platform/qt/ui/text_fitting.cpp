#include "platform/qt/ui/text_fitting.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTextLayout>
#include <optional>

namespace qtkit::ui {

namespace {

// `text` broken between words at `width`, or nothing when more than `maximumLines` lines are
// needed or a word is wider than the line.
std::optional<QStringList> wrapBetweenWords(const QString& text, const QFont& font, int width,
                                            int maximumLines) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  QStringList lines;
  bool fits = true;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    fits = fits && line.naturalTextWidth() <= width;
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  if (!fits || lines.size() > maximumLines)
    return std::nullopt;
  return lines;
}

// `text` with its middle left out to fit `width`. A remark in brackets at its end, such as
// "(unavailable)", stays whole while it takes no more than 60 per cent of the width.
QString shortenedInTheMiddle(const QString& text, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  const qsizetype remarkStart = text.lastIndexOf(QStringLiteral(" ("));
  if (remarkStart > 0 && text.endsWith(QLatin1Char(')'))) {
    const QString remark = text.mid(remarkStart);
    const int remarkWidth = metrics.horizontalAdvance(remark);
    if (remarkWidth * 5 <= width * 3)
      return metrics.elidedText(text.left(remarkStart), Qt::ElideRight, width - remarkWidth) +
             remark;
  }
  return metrics.elidedText(text, Qt::ElideMiddle, width);
}

}  // namespace

QString textCutToLines(const QString& text, const QFont& font, int width, int maximumLines) {
  if (maximumLines <= 0 || width <= 0 || text.isEmpty())
    return text;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  int lastStart = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (lines.size() + 1 == maximumLines) {
      lastStart = line.textStart();
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
    lastStart = line.textStart() + line.textLength();
  }
  layout.endLayout();
  if (lastStart >= text.size())
    return lines.join(QLatin1Char('\n'));
  // The last allowed line takes the rest of the text, ellipsised if it does not fit.
  const QFontMetrics metrics(font);
  lines << metrics.elidedText(text.mid(lastStart).trimmed(), Qt::ElideRight, width);
  return lines.join(QLatin1Char('\n'));
}

FittedText fitIntoField(const QString& text, const QFont& font, int width, int height,
                        int smallestPixelSize) {
  if (QFontMetrics(font).horizontalAdvance(text) <= width)
    return {{text}, font, false};
  for (int pixels = QFontInfo(font).pixelSize() - 1; pixels >= smallestPixelSize; --pixels) {
    QFont smaller = font;
    smaller.setPixelSize(pixels);
    if (2 * QFontMetrics(smaller).lineSpacing() > height)
      continue;
    if (std::optional<QStringList> lines = wrapBetweenWords(text, smaller, width, 2))
      return {*lines, smaller, false};
  }
  return {{shortenedInTheMiddle(text, font, width)}, font, true};
}

}  // namespace qtkit::ui
