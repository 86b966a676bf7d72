#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;

namespace kargomer::ui {

// The program's one window: the pipe and wagon entries, the two commands
// and the two results, laid out as designed and fixed in size.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  // Shows one message and returns when the user has dismissed it.
  using MessagePresenter = std::function<void(const QString& text)>;

  explicit Form1(QWidget* parent = nullptr);

  // Tests replace the message box with a presenter of their own.
  void setMessagePresenter(MessagePresenter presenter);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void calculate();
  void showAbout();

  QLineEdit* textBox(const char* name) const;
  QString entryText(const char* name) const;

  MessagePresenter presentMessage_;
  QComboBox* metalType_ = nullptr;
  QComboBox* wagonType_ = nullptr;
};

}  // namespace kargomer::ui
