#pragma once

#include <QWidget>
#include <functional>

#include "ui/form1_view.h"

namespace kargomer::ui {

// The program's one window in Qt Widgets: the controls of the layout table,
// fixed in size, with the two commands bound to its buttons.
class Form1 : public QWidget, private Form1View {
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

  [[nodiscard]] std::string text(std::string_view control) const override;
  void setText(std::string_view control, std::string_view text) override;
  void setToolTip(std::string_view control, std::string_view text) override;
  void showMessage(std::string_view text) override;
  void focus(std::string_view control) override;
  [[nodiscard]] NumberFormat numberFormat() const override;

  [[nodiscard]] QWidget* widget(std::string_view name) const;

  MessagePresenter presentMessage_;
};

}  // namespace kargomer::ui
