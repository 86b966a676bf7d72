// The window against its layout table: geometry, texts, fonts, captions
// that fit, keyboard order, and the fixed combo lists.

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QtTest>

#include "tests/ui/qt/form1_fixture.h"
#include "ui/layout.h"
#include "ui/qt/fonts.h"
#include "ui/qt/utf8.h"

namespace kargomer::ui::qt::testing {
namespace {

// Height the text needs when wrapped at the given width, from the top of
// its first line to the bottom of its last, and the widest line.
QSizeF WrappedTextSize(const QString& text, const QFont& font, qreal width) {
  // Lays the text out without drawing it, so the size comes from Qt's own line breaking and not
  // from an estimate.
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  int lines = 0;
  layout.beginLayout();
  // createLine returns an invalid line once the text is used up. Each line must get its width
  // before it is measured, since that is when the text is broken.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    widest = std::max(widest, line.naturalTextWidth());
    ++lines;
  }
  layout.endLayout();
  // The gap between lines counts only between them: with a font height of 13 and a line spacing of
  // 14, two lines need 14 + 13 = 27.
  return {widest, (lines - 1) * metrics.lineSpacing() + metrics.height()};
}

// Where a line edit draws its text: inside the frame and the text margins,
// less the margin QLineEdit keeps on either side (Qt's own, not exported).
// It shows a text from its first letter to its last only while the text
// and the 1 px cursor after it fit this width; past that it cuts the text
// off or scrolls it.
QRect LineEditTextArea(const QLineEdit* edit) {
  constexpr int kLineEditSideMargin = 2;
  QStyleOptionFrame option;
  option.initFrom(edit);
  // initFrom copies only general widget state, so the frame width is set by hand. The style needs
  // it to work out the contents rectangle, and a frameless edit has 0.
  option.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  return contents.marginsRemoved(edit->textMargins())
      .adjusted(kLineEditSideMargin, 0, -kLineEditSideMargin, 0);
}

// The width is so large that the text never wraps. A natural width of 60.4 becomes 60, plus 1 for
// the cursor, so 61 px must fit into LineEditTextArea.
QSizeF LineEditTextSize(const QString& text, const QFont& font) {
  constexpr qreal kUnwrapped = 1e6;
  constexpr int kCursorWidth = 1;
  return {qreal(std::lround(WrappedTextSize(text, font, kUnwrapped).width()) + kCursorWidth),
          QFontMetricsF(font).height()};
}

// Turns the height from WrappedTextSize back into a number of lines: with a height of 13 and a
// spacing of 14, 27 gives (27 - 13) / 14 + 1 = 2. Rounding takes up floating-point error.
int LineCount(const QString& text, const QFont& font, qreal width) {
  return int(std::lround((WrappedTextSize(text, font, width).height() - QFontMetricsF(font).height()) /
                         QFontMetricsF(font).lineSpacing())) +
         1;
}

}  // namespace

// Each test opens a fresh window, so focus moves and typed text do not carry over to the next one.
// For most checks the expected values come from kControls, so a change to the table moves both
// sides together; sizes and texts written out here must be changed by hand.
class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void windowIsFixedAndTitled() {
    Form1Fixture fixture;
    Form1& form = fixture.form();
    QCOMPARE(form.objectName(), QString("form1"));
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Каргомер"));
    QCOMPARE(form.size(), QSize(220, 276));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
  }

  void windowOpensCentred() {
    Form1Fixture fixture;
    const QRect available = fixture.form().screen()->availableGeometry();
    const QPoint offset = fixture.form().geometry().center() - available.center();
    // One pixel of slack is needed because QRect::center works in whole pixels: a width of 220
    // starting at 0 has its centre at 109, not 109.5.
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(QString("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
  }

  void controlsStandAsDesigned_data() {
    QTest::addColumn<int>("row");
    // The row carries an index into kControls, so a plain int column is enough, and the control's
    // name labels the result.
    for (std::size_t i = 0; i < kControls.size(); ++i) QTest::newRow(kControls[i].name) << int(i);
  }

  void controlsStandAsDesigned() {
    QFETCH(int, row);
    const ControlRow& designed = kControls[std::size_t(row)];
    Form1Fixture fixture;
    auto* control = fixture.form().findChild<QWidget*>(designed.name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), QRect(ToPixels(designed.left), ToPixels(designed.top),
                                        ToPixels(designed.width), ToPixels(designed.height)));

    const QString text = FromUtf8(designed.text);
    switch (designed.kind) {
      case ControlKind::Label:
      // Both label kinds share the checks; the underline is the only thing that tells a heading
      // from a plain label.
      case ControlKind::HeadingLabel: {
        auto* label = qobject_cast<QLabel*>(control);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), text);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->font().underline(), designed.kind == ControlKind::HeadingLabel);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        break;
      }
      case ControlKind::TextBox:
        QCOMPARE(qobject_cast<QLineEdit*>(control)->text(), text);
        QVERIFY(!qobject_cast<QLineEdit*>(control)->isReadOnly());
        break;
      case ControlKind::ComboBox:
        QCOMPARE(qobject_cast<QComboBox*>(control)->currentText(), text);
        QVERIFY(qobject_cast<QComboBox*>(control)->isEditable());
        break;
      case ControlKind::Button:
        QCOMPARE(qobject_cast<QPushButton*>(control)->text(), text);
        // A default button could be pressed by Enter from elsewhere in the window, but the buttons
        // must react only when focused.
        QVERIFY(!qobject_cast<QPushButton*>(control)->isDefault());
        break;
    }
    // Only some controls name a caption. For those, a screen reader must hear the text of the
    // caption label as the control's name.
    if (designed.caption) {
      QCOMPARE(control->accessibleName(), FromUtf8(FindControl(*designed.caption).text));
    }
  }

  void fontIsTheDesignedFaceOrItsStandIn() {
    Form1Fixture fixture;
    for (const ControlRow& row : kControls) {
      // QFontInfo tells which font is really in use, while QFont would only repeat the family that
      // was asked for.
      const QFontInfo info(fixture.form().findChild<QWidget*>(row.name)->font());
      QVERIFY2(info.family() == FromUtf8(kDesignedFamily) || info.family() == FromUtf8(kStandInFamily),
               qPrintable(QString("%1 uses %2").arg(row.name, info.family())));
      QCOMPARE(info.pixelSize(), 11);  // 8.25 pt at 96 dpi
    }
  }

  // Every caption and every box's first text is whole inside its box,
  // measured with the font in use; a box's text stands on one line, in the
  // part its line edit draws text in. Only the last label reaches past the
  // window's bottom edge, and both its lines still show above it.
  void captionsFitTheirBoxes() {
    Form1Fixture fixture;
    const int clientBottom = fixture.form().height();
    for (const ControlRow& row : kControls) {
      auto* control = fixture.form().findChild<QWidget*>(row.name);
      const QString text = FromUtf8(row.text);
      auto* edit = qobject_cast<QLineEdit*>(control);
      // An editable combo box draws its text in an inner line edit, so that edit is measured and
      // not the whole combo box with its arrow.
      if (auto* combo = qobject_cast<QComboBox*>(control)) edit = combo->lineEdit();
      const QRect box = edit != nullptr ? LineEditTextArea(edit) : control->contentsRect();
      // A control may reach below the window, so only the part above the bottom edge counts: in a
      // window 276 high, one at y 250 with a height of 40 shows 26.
      const int visibleHeight = std::min(box.height(), clientBottom - control->y());
      // Edits are measured on one unwrapped line, other controls with their text wrapped at the
      // box width. A single word wider than the box still fails, by its width.
      const QSizeF needed = edit != nullptr ? LineEditTextSize(text, edit->font())
                                            : WrappedTextSize(text, control->font(), box.width());
      QVERIFY2(needed.width() <= box.width() && needed.height() <= visibleHeight,
               qPrintable(QString("%1 needs %2x%3 in %4x%5")
                              .arg(row.name)
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(box.width())
                              .arg(visibleHeight)));
    }
    // Fixes the wrapping as well as the fit: these two labels must break into exactly two lines at
    // the given pixel widths.
    QCOMPARE(LineCount(FromUtf8(FindControl(Control::Label4).text), fixture.form().font(), 73), 2);
    QCOMPARE(LineCount(FromUtf8(FindControl(Control::Label5).text), fixture.form().font(), 65), 2);
  }

  void focusStartsInWallAndFollowsTabIndexes() {
    Form1Fixture fixture;
    // Text2 stands at both ends, so the ninth Tab also checks that the focus wraps round from the
    // last control to the first.
    const std::vector<Control> forward = {
        Control::Text2,  Control::Text3, Control::Text4,  Control::Command1, Control::Text5,
        Control::Combo2, Control::Text1, Control::Combo1, Control::Command2, Control::Text2};
    QCOMPARE(QApplication::focusWidget()->objectName(), NameOf(forward.front()));
    for (std::size_t i = 1; i < forward.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(FocusedControl(), NameOf(forward[i]));
    }
    // Walks the same list backwards from its last entry. The condition tests i before lowering it,
    // so the body sees 8 down to 0 and the unsigned index never wraps inside it.
    for (std::size_t i = forward.size() - 1; i-- > 0;) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QCOMPARE(FocusedControl(), NameOf(forward[i]));
    }
  }

  void comboListsStayFixedAndKeepTypedText() {
    Form1Fixture fixture;
    QComboBox* metal = fixture.comboBox(Control::Combo1);
    QComboBox* wagon = fixture.comboBox(Control::Combo2);
    QCOMPARE(Items(metal),
             QStringList({QString::fromUtf8("нержавеющая сталь"), QString::fromUtf8("углеродистая сталь")}));
    QCOMPARE(Items(wagon), QStringList({QString::fromUtf8("обычный"), QString::fromUtf8("высокобортный")}));

    const QString typed = QString::fromUtf8("Нержавеющая сталь");
    metal->setFocus();
    metal->lineEdit()->clear();
    // Typing key by key goes through the combo box's completion, which setting the text would
    // bypass. The capital letter must not be replaced by the list's small one.
    Form1Fixture::type(metal->lineEdit(), typed);
    QTest::keyClick(metal->lineEdit(), Qt::Key_Return);
    QTest::keyClick(metal->lineEdit(), Qt::Key_Tab);
    QCOMPARE(metal->currentText(), typed);
    // By default an editable combo box adds a typed text to its list on Return, so the count shows
    // that this does not happen here.
    QCOMPARE(metal->count(), 2);

    Form1Fixture::type(wagon->lineEdit(), QString::fromUtf8("вагон"));
    QTest::keyClick(wagon->lineEdit(), Qt::Key_Return);
    QCOMPARE(wagon->count(), 2);
  }

  void boxesWithoutFocusShowTheirTextFromTheStart() {
    Form1Fixture fixture;
    QLineEdit* metal = fixture.comboBox(Control::Combo1)->lineEdit();
    QCOMPARE(metal->cursorPosition(), 0);
    fixture.comboBox(Control::Combo1)->setFocus();
    // Puts the cursor at the end, where a long text would be scrolled, so that the 0 after leaving
    // the box comes from losing focus and not from the opening state.
    metal->end(false);
    QTest::keyClick(metal, Qt::Key_Tab);
    QCOMPARE(metal->cursorPosition(), 0);
  }

 private:
  static QString NameOf(Control control) { return FindControl(control).name; }

  // Expects some widget to have the focus. The result is a control name from the layout table,
  // comparable with NameOf, also when the focus is inside a combo box.
  static QString FocusedControl() {
    QWidget* focused = QApplication::focusWidget();
    // An editable combo box hands its focus to its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(focused->parentWidget())) return combo->objectName();
    return focused->objectName();
  }

  // Keeps the list order, so comparing with an expected list also checks the order of the items.
  static QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
};

}  // namespace kargomer::ui::qt::testing

// The test needs a QApplication because it opens real windows; this macro creates one before
// running the slots.
QTEST_MAIN(kargomer::ui::qt::testing::LayoutTest)
#include "layout_test.moc"
