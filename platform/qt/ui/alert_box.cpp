#include "platform/qt/ui/alert_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/qt/program_identity.h"
#include "platform/qt/ui/interface_widgets.h"

namespace qtkit::ui {

namespace {

// The widest a line of text may grow before it wraps, as Qt's own message boxes allow.
constexpr int kWidestLine = 500;
// The property that marks the program's alerts.
constexpr char kAlertProperty[] = "pendulumwareAlert";

size_t answerOf(const QMessageBox& box, const std::vector<QPushButton*>& buttons) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (box.clickedButton() == buttons[i])
      return platform::kFirstButton + i;
  }
  return platform::kFirstButton + buttons.size() - 1;
}

// The program's window the alert belongs to: its shown preferences or update window, the active
// one first. A hidden window, or one the window manager does not manage (the tray icon, which the
// tray holds), would be an invalid window in the alert's WM_TRANSIENT_FOR.
QWidget* ownerWindow(const QWidget* alert) {
  const auto fits = [alert](QWidget* widget) {
    const Qt::WindowType type = widget->windowType();
    return widget != alert && widget->isVisible() && !widget->isMinimized() &&
           !(widget->windowFlags() & Qt::BypassWindowManagerHint) &&
           (type == Qt::Window || type == Qt::Dialog);
  };
  if (QWidget* active = QApplication::activeWindow(); active && fits(active))
    return active;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (fits(widget))
      return widget;
  }
  return nullptr;
}

// Names the owner, or makes the alert an ordinary window: Qt names an invisible window of its own
// for a dialog with no owner, which window managers reject as invalid.
void belongTo(QMessageBox& box) {
  QWidget* owner = ownerWindow(&box);
  if (!owner) {
    box.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    return;
  }
  box.winId();
  owner->winId();
  box.windowHandle()->setTransientParent(owner->windowHandle());
}

int widestLine(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// The headline in bold above the body, and both as wide as their longest line up to the widest a
// line may be: Qt would otherwise wrap the body at the width of the window's title.
void sizeForText(QMessageBox& box) {
  const QScreen* screen = box.screen();
  const int limit =
      screen ? std::min(kWidestLine, screen->availableGeometry().width() / 2) : kWidestLine;
  if (auto* headline = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    headline->setMinimumWidth(std::min(widestLine(headline->text(), bold), limit));
  }
  if (auto* body = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
    body->setMinimumWidth(std::min(widestLine(body->text(), body->font()), limit));
}

}  // namespace

AlertBox makeAlertBox(const platform::AlertContent& alert) {
  AlertBox made{std::make_unique<QMessageBox>(), {}};
  QMessageBox& box = *made.box;
  // An alert has no title of its own; its window is named after the program.
  box.setWindowTitle(QString::fromLatin1(qtkit::kProgramDisplayName));
  box.setIcon(QMessageBox::NoIcon);
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(alert.headline));
  box.setInformativeText(QString::fromStdString(alert.body));
  std::vector<std::string> titles = alert.buttons;
  if (titles.empty())
    titles.push_back("OK");
  for (size_t i = 0; i < titles.size(); ++i) {
    // The first button accepts; the others step back, and the last one answers Escape.
    const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
    made.buttons.push_back(box.addButton(QString::fromStdString(titles[i]), role));
  }
  box.setDefaultButton(made.buttons.front());
  box.setEscapeButton(made.buttons.back());
  // Nothing waits for an alert: the preferences window, say, keeps taking keys meanwhile.
  box.setWindowModality(Qt::NonModal);
  markAsAlert(box);
  belongTo(box);
  sizeForText(box);
  return made;
}

size_t answerOf(const AlertBox& alert) {
  return answerOf(*alert.box, alert.buttons);
}

void showAlertBox(const platform::AlertContent& alert, std::function<void(size_t)> answered) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // Nowhere to show it: the default answer, from the event loop as ever.
    if (answered && QCoreApplication::instance())
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [answered] { answered(platform::kFirstButton); },
          Qt::QueuedConnection);
    return;
  }
  AlertBox made = makeAlertBox(alert);
  QMessageBox* box = made.box.release();
  QObject::connect(box, &QDialog::finished, box,
                   [box, buttons = std::move(made.buttons), answered = std::move(answered)] {
                     const size_t answer = answerOf(*box, buttons);
                     box->deleteLater();
                     if (answered)
                       answered(answer);
                   });
  box->show();
}

void markAsAlert(QWidget& window) {
  window.setProperty(kAlertProperty, true);
  // Window managers' rules (and the tests) tell the program's alerts from its other windows by
  // their role, on X11.
  window.setWindowRole(QString::fromLatin1(qtkit::kAlertWindowRole));
}

bool isAlert(const QObject* object) {
  const auto* widget = qobject_cast<const QWidget*>(object);
  if (!widget || !widget->isWindow())
    return false;
  // A dialog window (the update check's progress), or a dialog running modally, is one too. The
  // preferences window is an ordinary, modeless window.
  return widget->property(kAlertProperty).toBool() ||
         (qobject_cast<const QDialog*>(widget) &&
          (widget->windowType() == Qt::Dialog || widget->isModal()));
}

bool alertOnScreen() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && isAlert(widget))
      return true;
  }
  return false;
}

}  // namespace qtkit::ui
