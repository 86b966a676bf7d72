#include <QApplication>
#include <QIcon>

#include "ui/qt/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kargomer");
  QApplication::setApplicationVersion(KARGOMER_VERSION);
  // Desktops match the window to its menu entry and icon by this id.
  QGuiApplication::setDesktopFileName(KARGOMER_APP_ID);

  QIcon icon;
  for (int size : {32, 64}) {
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);

  kargomer::ui::qt::Form1 window;
  window.show();
  return QApplication::exec();
}
