/*
 * Shows a message in a box that lives on the stack: exec runs a nested event loop until the user
 * answers.
 */
#include "ui/qt/message_box.h"

#include <QMessageBox>

#include "ui/qt/utf8.h"
#include "ui/texts.h"

namespace kargomer::ui::qt {

void ShowMessageBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, FromUtf8(kApplicationTitle), text, QMessageBox::Ok, parent);
  box.setObjectName("MessageBox");
  box.setWindowModality(Qt::ApplicationModal);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

}  // namespace kargomer::ui::qt
