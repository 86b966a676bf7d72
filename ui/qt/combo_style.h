#pragma once

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionComplex>

namespace kargomer::ui::qt {

// The application's style, with the drop-down button of a combo box no
// wider than kArrowWidth; the edit part takes the width the button gives
// up. Fusion's button leaves the designed 121 px box too little room for
// "углеродистая сталь" in the window's font, and neither the box nor the
// font may change.
class ComboStyle : public QProxyStyle {
 public:
  static constexpr int kArrowWidth = 11;  // px, still room for the arrow it holds

  ComboStyle() : QProxyStyle(QApplication::style()->name()) {}

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                       const QWidget* widget) const override {
    const QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control != CC_ComboBox || (subControl != SC_ComboBoxArrow && subControl != SC_ComboBoxEditField)) {
      return rect;
    }
    const int spare =
        QProxyStyle::subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget).width() - kArrowWidth;
    if (spare <= 0) return rect;
    // Moved as if left to right, where the button is on the right.
    QRect moved = visualRect(option->direction, option->rect, rect);
    if (subControl == SC_ComboBoxArrow) {
      moved.setLeft(moved.left() + spare);
    } else {
      moved.setRight(moved.right() + spare);
    }
    return visualRect(option->direction, option->rect, moved);
  }
};

}  // namespace kargomer::ui::qt
