/*
 * Shows a model label as Qt text, wrapped and cut to its line limit. syncFromModel sets font, line
 * limit and wrapping before the text, because showText measures with the widget's current font,
 * width and wrap mode. A resize reruns only showText on the stored full text, so a label that
 * grows gets its cut words back.
 */
#include <QApplication>
#include <QEvent>
#include <QTextLayout>

#include "platform/x11/ui/mirrored_widgets.h"
#include "platform/x11/ui/model_fonts.h"
#include "platform/x11/ui/palette_colors.h"

namespace x11::ui {

namespace {

Qt::Alignment alignmentFor(NSTextAlignment alignment, bool wraps) {
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (alignment == NSTextAlignmentCenter)
    horizontal = Qt::AlignHCenter;
  else if (alignment == NSTextAlignmentRight)
    horizontal = Qt::AlignRight;
  // One line sits in the middle of its frame, beside the control it names; wrapped text starts
  // at the top.
  return horizontal | (wraps ? Qt::AlignTop : Qt::AlignVCenter);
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
    // With a limit of 2, the first line is stored and the second only gives its start, so
    // elidedText below receives all the remaining text, not just what wrapped onto that line.
    if (lines.size() + 1 == maximumLines) {
      lastStart = line.textStart();
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
    lastStart = line.textStart() + line.textLength();
  }
  layout.endLayout();
  // The text ran out before the last allowed line, so nothing is left to shorten.
  if (lastStart >= text.size())
    return lines.join(QLatin1Char('\n'));
  // The last allowed line takes the rest of the text, ellipsised if it does not fit.
  const QFontMetrics metrics(font);
  lines << metrics.elidedText(text.mid(lastStart).trimmed(), Qt::ElideRight, width);
  return lines.join(QLatin1Char('\n'));
}

LabelWidget::LabelWidget(NSTextField& label, QWidget* parent)
    : QLabel(parent), MirroredView(label) {
  // Presses fall through to the widget beneath, where a ViewWidget can send them to the model.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setFocusPolicy(Qt::NoFocus);
}

void LabelWidget::syncFromModel() {
  const auto* label = static_cast<const NSTextField*>(view());
  if (!label)
    return;
  const QFont sized = fontForModel(label->font(), QApplication::font(), logicalDpiY());
  if (sized != font())
    setFont(sized);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText,
                   resolveColor(label->textColor(), QApplication::palette(this)));
  // setPalette raises PaletteChange, and changeEvent then calls back here; this comparison ends
  // the recursion once the colours match.
  if (colours != palette())
    setPalette(colours);
  maximumLines_ = static_cast<int>(label->maximumNumberOfLines());
  // A limit of 1 turns wrapping off, while 0, meaning no limit, leaves it on.
  const bool wraps = label->lineBreakMode() == NSLineBreakByWordWrapping && maximumLines_ != 1;
  setWordWrap(wraps);
  setAlignment(alignmentFor(label->alignment(), wraps));
  fullText_ = QString::fromStdString(label->stringValue());
  showText();
}

void LabelWidget::showText() {
  const QString shown =
      wordWrap() ? textCutToLines(fullText_, font(), contentsRect().width(), maximumLines_)
                 : fullText_;
  if (shown != text())
    setText(shown);
  // Assistive tools get the whole text even when the shown one is cut.
  setAccessibleName(fullText_);
}

void LabelWidget::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  showText();
}

void LabelWidget::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // A new desktop palette gives the text its role's new colour.
  if (event->type() == QEvent::PaletteChange)
    syncFromModel();
}

}  // namespace x11::ui
