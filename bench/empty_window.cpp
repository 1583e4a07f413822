// The start-up benchmark's reference: an empty Qt window that says so at its first paint and ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class EmptyWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_bPainted) return;
    m_bPainted = true;
    std::fprintf(stderr, "first paint\n");
    std::fflush(stderr);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }

 private:
  bool m_bPainted = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  EmptyWindow window;
  window.resize(320, 480);
  window.show();
  return app.exec();
}
