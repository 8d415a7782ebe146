#pragma once
// A label of the preferences window as its model says: text the user can neither edit nor
// select, in the model's font size and colour role, wrapped and cut to its line limit.

#include <QLabel>

#include "platform/interface.h"

namespace qtkit::ui {

class ModelLabel : public QLabel {
 public:
  ModelLabel(const platform::LabelModel& model, double contentHeight, QWidget* parent);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyLook();
  void showText();

  platform::LabelModel model_;
  QString fullText_;
};

}  // namespace qtkit::ui
