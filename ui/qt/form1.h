#pragma once

#include <QLineEdit>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/form1_view.h"
#include "ui/qt/announcer.h"

namespace kargomer::ui::qt {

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

  [[nodiscard]] std::string text(Control control) const override;
  void setText(Control control, std::string_view text) override;
  void setToolTip(Control control, std::string_view text) override;
  void showMessage(std::string_view text) override;
  void focus(Control control) override;
  void selectAll(Control control) override;
  void announce(std::string_view text) override;
  [[nodiscard]] NumberFormat numberFormat() const override;

  [[nodiscard]] QWidget* widget(Control control) const { return controls_[IndexOf(control)]; }
  // The line edit of a text box, or of a combo box's edit part.
  [[nodiscard]] QLineEdit* lineEdit(Control control) const;

  std::array<QWidget*, kControls.size()> controls_{};  // made and owned as children
  MessagePresenter presentMessage_;
  Announcer announcer_{this};
};

}  // namespace kargomer::ui::qt
