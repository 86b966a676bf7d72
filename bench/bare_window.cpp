// Yardsticks for start-up: the least a Qt Widgets program can show, an
// empty window of Kargomer's size; with --label, the same window with one
// line of text, which adds what any text costs (loading the font system).

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(220, 276);
  window.setWindowTitle("bare");
  if (QApplication::arguments().contains("--label")) new QLabel("Исходные данные:", &window);
  window.show();
  return QApplication::exec();
}
