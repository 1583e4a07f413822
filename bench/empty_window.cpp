// The start-up benchmark's reference: an empty Qt window that says so at its first paint and ends.
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

namespace {

class EmptyWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_bPainted) return;
    m_bPainted = true;
    VZBenchSayPaintedAndQuit();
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
