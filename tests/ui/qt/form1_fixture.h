#pragma once

// A shown window whose messages are recorded instead of shown, with the
// entry and result texts each message found when it appeared.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>

#include "ui/layout.h"
#include "ui/qt/form1.h"

namespace kargomer::ui::qt::testing {

struct ShownMessage {
  QString text;
  QString pipeCount;  // Text4 while the message was up
  QString tonnage;    // Text5 likewise
};

class Form1Fixture {
 public:
  Form1Fixture() : form_(std::make_unique<Form1>()) {
    form_->setMessagePresenter([this](const QString& text) {
      messages.push_back({text, lineEdit(kPipeCountBox)->text(), lineEdit(kTonnageBox)->text()});
    });
    form_->show();
    form_->activateWindow();
    (void)QTest::qWaitForWindowActive(form_.get());
  }

  Form1& form() { return *form_; }
  // A control, found by its own name as a screen reader finds it.
  template <typename Widget = QWidget>
  Widget* control(Control id) const {
    return form_->findChild<Widget*>(FindControl(id).name);
  }
  QLineEdit* lineEdit(Control id) const { return control<QLineEdit>(id); }
  QComboBox* comboBox(Control id) const { return control<QComboBox>(id); }
  QPushButton* button(Control id) const { return control<QPushButton>(id); }

  void setEntries(const QString& diameter, const QString& wall, const QString& length) {
    lineEdit(kDiameterBox)->setText(diameter);
    lineEdit(kWallBox)->setText(wall);
    lineEdit(kLengthBox)->setText(length);
  }
  // Types any text, Cyrillic included, key by key.
  static void type(QWidget* widget, const QString& text) {
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }

  void clickCalculate() { QTest::mouseClick(button(kCalculateButton), Qt::LeftButton); }

  QStringList messageTexts() const {
    QStringList texts;
    for (const ShownMessage& message : messages) texts << message.text;
    return texts;
  }

  std::vector<ShownMessage> messages;

 private:
  std::unique_ptr<Form1> form_;
};

}  // namespace kargomer::ui::qt::testing
