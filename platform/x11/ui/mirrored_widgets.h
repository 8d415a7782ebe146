#pragma once
// The widgets that show each kind of view: plain views, boxes, labels, push buttons and
// checkboxes.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "platform/box.h"
#include "platform/button.h"
#include "platform/text_field.h"
#include "platform/x11/ui/mirrored_view.h"

namespace x11::ui {

// A view that draws nothing itself; a press on it (or on the labels and boxes inside it) goes to
// the window, which hands it to the view under the pointer.
class ViewWidget : public QWidget, public MirroredView {
 public:
  ViewWidget(NSView& view, QWidget* parent);
  QWidget& widget() override { return *this; }
  void syncFromModel() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A filled, bordered, rounded rectangle in the palette's colours.
class BoxWidget : public QWidget, public MirroredView {
 public:
  BoxWidget(NSBox& box, QWidget* parent);
  QWidget& widget() override { return *this; }
  void syncFromModel() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// Text the user can neither edit nor select, wrapped and cut to the label's line limit.
class LabelWidget : public QLabel, public MirroredView {
 public:
  LabelWidget(NSTextField& label, QWidget* parent);
  QWidget& widget() override { return *this; }
  void syncFromModel() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void showText();
  QString fullText_;
  int maximumLines_ = 1;
};

class PushButtonWidget : public QPushButton, public MirroredView {
 public:
  PushButtonWidget(NSButton& button, QWidget* parent);
  QWidget& widget() override { return *this; }
  void syncFromModel() override;
};

// Qt flips the box on the click; the model flips its own state and may set it back (a refused
// change), so the widget shows the model's state after every click.
class CheckboxWidget : public QCheckBox, public MirroredView {
 public:
  CheckboxWidget(NSButton& button, QWidget* parent);
  QWidget& widget() override { return *this; }
  void syncFromModel() override;
};

// Presses the button as a click does and shows what the model made of it.
void clickModelButton(MirroredView& mirror);

// `text` laid out at `width` in `font`, cut to `maximumLines` lines with an ellipsis on the last
// one; 0 lines means no limit.
QString textCutToLines(const QString& text, const QFont& font, int width, int maximumLines);

}  // namespace x11::ui
