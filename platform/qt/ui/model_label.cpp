#include "platform/qt/ui/model_label.h"

#include <QApplication>
#include <QEvent>

#include "platform/qt/ui/model_drawing.h"
#include "platform/qt/ui/text_fitting.h"

namespace qtkit::ui {

ModelLabel::ModelLabel(const platform::LabelModel& model, double contentHeight, QWidget* parent)
    : QLabel(parent), model_(model), fullText_(QString::fromStdString(model.text)) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setFocusPolicy(Qt::NoFocus);
  const bool wraps = model.wraps && model.maximumLines != 1;
  setWordWrap(wraps);
  // One line sits in the middle of its frame, beside the control it names; wrapped text starts
  // at the top.
  setAlignment(Qt::AlignLeft | (wraps ? Qt::AlignTop : Qt::AlignVCenter));
  setAccessibleName(fullText_);
  setGeometry(flippedRect(model.frame, contentHeight));
  applyLook();
}

void ModelLabel::applyLook() {
  if (model_.fontSize)
    setFont(fontOfSize(QApplication::font(this), *model_.fontSize, logicalDpiY()));
  if (model_.secondary) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, secondaryTextColor(QApplication::palette(this)));
    setPalette(colours);
  }
  showText();
}

void ModelLabel::showText() {
  const QString shown =
      wordWrap() ? textCutToLines(fullText_, font(), contentsRect().width(), model_.maximumLines)
                 : fullText_;
  if (shown != text())
    setText(shown);
}

void ModelLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  showText();
}

void ModelLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // A new desktop palette gives the text its role's new colour. The label's own palette change
  // comes back here too; it only sets the same colour again.
  if (event->type() == QEvent::ApplicationPaletteChange ||
      event->type() == QEvent::ApplicationFontChange)
    applyLook();
}

}  // namespace qtkit::ui
