// Plain Qt windows for the GNOME tests: one application of its own, with a top-level window for
// each argument, titled by it ("window" when there is none). Each window after the first is
// shown once the one before has the keyboard: the Shell focuses a new window when it shows it,
// so the last one ends with the focus, and each has had it once.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <memory>
#include <vector>

namespace {

class TestWindow final : public QWidget {
 public:
  explicit TestWindow(const QString& title) {
    setWindowTitle(title);
    resize(320, 200);
  }

  // Shown when this window first takes the keyboard.
  TestWindow* next = nullptr;

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && next) {
      next->show();
      next = nullptr;
    }
    QWidget::changeEvent(event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::vector<std::unique_ptr<TestWindow>> windows;
  for (int i = 1; i < argc; ++i)
    windows.push_back(std::make_unique<TestWindow>(QString::fromLocal8Bit(argv[i])));
  if (windows.empty())
    windows.push_back(std::make_unique<TestWindow>(QStringLiteral("window")));
  for (size_t i = 0; i + 1 < windows.size(); ++i)
    windows[i]->next = windows[i + 1].get();
  windows.front()->show();
  return application.exec();
}
