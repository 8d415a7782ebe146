#include "platform/qt/ui/recorder_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/qt/ui/model_drawing.h"

namespace qtkit::ui {

namespace {

// The field's look: a rounded frame, its text inset from the edges.
constexpr double kCornerRadius = 6.0;
constexpr int kTextInsetX = 8;
constexpr int kTextInsetY = 6;
constexpr double kRecorderFontSize = 13.0;
// Two lines of text may use the field's whole height inside its border, in type no smaller than
// this.
constexpr int kBorderSpace = 2;
constexpr int kSmallestPixelSize = 10;
// How strongly the selection colour tints the field while it records.
constexpr double kRecordingTint = 0.15;

}  // namespace

RecorderWidget::RecorderWidget(const platform::RecorderModel& model, std::function<void()> clicked,
                               QWidget* parent)
    : QWidget(parent), clicked_(std::move(clicked)) {
  // Tab reaches it, and so does a click.
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleDescription(QStringLiteral("Click or press Space, then press the shortcut"));
  showModel(model);
}

void RecorderWidget::showModel(const platform::RecorderModel& model) {
  model_ = model;
  fitText();
  update();
}

void RecorderWidget::fitText() {
  const QString text = QString::fromStdString(model_.text);
  const QFont font = fontOfSize(QApplication::font(this), kRecorderFontSize, logicalDpiY());
  shown_ = fitIntoField(text, font, width() - 2 * kTextInsetX, height() - 2 * kBorderSpace,
                        kSmallestPixelSize);
  setAccessibleName(text);
  // A shortened text can still be read whole.
  setToolTip(shown_.shortened ? text : QString());
}

void RecorderWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette& colours = palette();
  const QColor highlight = colours.color(QPalette::Active, QPalette::Highlight);
  const QColor window = colours.color(QPalette::Active, QPalette::Window);
  const QColor fill =
      model_.recording ? mix(window, highlight, kRecordingTint) : colours.color(QPalette::Base);
  const bool marked = model_.recording || hasFocus();
  // The border is stroked inside the bounds, on a line half its width in.
  const double border = hasFocus() ? 2.0 : 1.0;
  const QRectF outline = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  QPainterPath path;
  path.addRoundedRect(outline, kCornerRadius - border / 2, kCornerRadius - border / 2);
  painter.fillPath(path, fill);
  painter.setPen(QPen(marked ? highlight : separatorColor(colours), border));
  painter.drawPath(path);

  painter.setFont(shown_.font);
  painter.setPen(colours.color(model_.recording ? QPalette::WindowText : QPalette::Text));
  const bool oneLine = shown_.lines.size() == 1;
  const QRect textArea =
      oneLine ? rect().adjusted(kTextInsetX, kTextInsetY, -kTextInsetX, -kTextInsetY)
              : rect().adjusted(kTextInsetX, kBorderSpace, -kTextInsetX, -kBorderSpace);
  painter.drawText(textArea, Qt::AlignCenter, shown_.lines.join(QLatin1Char('\n')));
}

void RecorderWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  setFocus(Qt::MouseFocusReason);
  clicked_();
}

void RecorderWidget::keyPressEvent(QKeyEvent* event) {
  // Space does what a click does, as on a button. Return and the rest go to the window: Return
  // presses its default button.
  if (event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier) &&
      !event->isAutoRepeat()) {
    event->accept();
    clicked_();
    return;
  }
  QWidget::keyPressEvent(event);
}

void RecorderWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitText();
}

void RecorderWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
    fitText();
}

}  // namespace qtkit::ui
