#pragma once
// The shortcut recorder: a framed field showing the shortcut, highlighted while it records. A
// click, or Space while it has the keyboard, asks the program to start or end a recording; the
// key presses of a recording reach the program through the key capture, not through this widget.

#include <QWidget>
#include <functional>

#include "platform/interface.h"
#include "platform/qt/ui/text_fitting.h"

namespace qtkit::ui {

class RecorderWidget : public QWidget {
 public:
  RecorderWidget(const platform::RecorderModel& model, std::function<void()> clicked,
                 QWidget* parent);

  void showModel(const platform::RecorderModel& model);
  bool isRecording() const { return model_.recording; }
  // What the field shows now: its whole text, or the text shortened with an ellipsis.
  const FittedText& shownText() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void fitText();

  platform::RecorderModel model_;
  std::function<void()> clicked_;
  FittedText shown_;
};

}  // namespace qtkit::ui
