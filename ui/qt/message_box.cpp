#include "ui/qt/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "ui/qt/utf8.h"
#include "ui/texts.h"

namespace kargomer::ui::qt {
namespace {

// Has the box close when the key that dismisses it is let go, as its
// button does for Space and the mouse, not when it goes down. A box that
// closed on the press would leave the release to whatever opens next, the
// next message above all: a key event that reaches the screen reader
// between one box's going and the next one's coming has Orca take the new
// box for the active window unannounced, and the box's text goes unsaid.
class ClosesOnKeyRelease : public QObject {
 public:
  explicit ClosesOnKeyRelease(QMessageBox* box) : box_(box) {
    QApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (widget == nullptr || widget->window() != box_ || !Dismisses(key->key())) return false;
    if (event->type() == QEvent::KeyPress) {
      pressed_ = key->key();
    } else if (key->key() == pressed_ && !key->isAutoRepeat()) {
      box_->button(QMessageBox::Ok)->click();
    }
    return true;
  }

 private:
  static bool Dismisses(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
  }

  QMessageBox* box_;
  int pressed_ = 0;  // the dismissing key last pressed in the box, none before
};

}  // namespace

void ShowMessageBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, FromUtf8(kApplicationTitle), text, QMessageBox::Ok, parent);
  box.setObjectName("MessageBox");
  box.setWindowModality(Qt::ApplicationModal);
  box.setEscapeButton(QMessageBox::Ok);
  const ClosesOnKeyRelease closesOnRelease(&box);
  box.exec();
}

}  // namespace kargomer::ui::qt
