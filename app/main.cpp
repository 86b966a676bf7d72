#include <QApplication>

#include "ui/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kargomer");
  QApplication::setApplicationVersion(KARGOMER_VERSION);

  kargomer::ui::Form1 window;
  window.show();
  return QApplication::exec();
}
