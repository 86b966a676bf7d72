// The Qt binding of the two commands: what Calculate reads from the boxes,
// the combo boxes and the locale, what it writes back and where the focus
// goes; the buttons pressed by mouse and keyboard; and the real message box.

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include "tests/ui/qt/form1_fixture.h"
#include "ui/qt/message_box.h"
#include "ui/qt/utf8.h"
#include "ui/texts.h"

// Drives the window through a fixture that fills its boxes, presses its buttons and records the
// messages, then compares the widgets' texts, tips and focus. Tables of rows feed the tests that
// repeat one scenario with different entries. The last tests leave the recording aside and open
// the real modal box, which a timer queued beforehand inspects and closes from inside. Declaring
// Control as a metatype here, outside any namespace, lets a table column carry it.
Q_DECLARE_METATYPE(kargomer::ui::Control)

namespace kargomer::ui::qt::testing {
namespace {

// A number written with the decimal separator the window reads by.
QString Regional(QString number) { return number.replace('.', QLocale::system().decimalPoint()); }

// Copies the texts of all five boxes and both combo boxes in a fixed order, so that two snapshots
// can be compared as lists and the earlier one does not change with the window.
struct Snapshot {
  QStringList texts;
  explicit Snapshot(const Form1Fixture& fixture) {
    for (const Control box : {Control::Text1, Control::Text2, Control::Text3, Control::Text4, Control::Text5})
      texts << fixture.lineEdit(box)->text();
    texts << fixture.comboBox(Control::Combo1)->currentText()
          << fixture.comboBox(Control::Combo2)->currentText();
  }
};

}  // namespace

// Qt Test runs each private slot as a test, and one whose name ends in _data supplies the rows for
// the slot of the same name without it.
class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // The result boxes are spoiled first, so that 181 and 32 can only come from the click and not
  // from the window's opening texts.
  void initialInputsGiveInitialResultsSilently() {
    Form1Fixture fixture;
    fixture.lineEdit(Control::Text4)->setText("typed over");
    fixture.lineEdit(Control::Text5)->clear();
    fixture.clickCalculate();
    QVERIFY(fixture.messages.empty());
    QCOMPARE(fixture.lineEdit(Control::Text4)->text(), QString("181"));
    QCOMPARE(fixture.lineEdit(Control::Text5)->text(), QString("32"));
  }

  // Values are matched to columns by position, so each row must follow the order in which the
  // columns are added.
  void results_data() {
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("wall");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("metal");
    QTest::addColumn<QString>("wagon");
    QTest::addColumn<QString>("pipeCount");
    QTest::addColumn<QString>("tonnage");
    const QString carbon = QString::fromUtf8("углеродистая сталь");
    const QString ordinary = QString::fromUtf8("обычный");
    QTest::newRow("stainless") << "159"
                               << "6"
                               << "8" << QString::fromUtf8("нержавеющая сталь") << ordinary << "181"
                               << "35";
    QTest::newRow("high-sided") << "159"
                                << "6"
                                << "8" << carbon << QString::fromUtf8("высокобортный") << "191"
                                << "34";
    // The wall is the only entry here with a fraction, so it alone needs the locale's separator.
    QTest::newRow("two rows, capped") << "57" << Regional("3.5") << "6" << carbon << ordinary << "2480"
                                      << "69";
    QTest::newRow("typed stainless with a capital")
        << "159"
        << "6"
        << "8" << QString::fromUtf8("Нержавеющая сталь") << ordinary << "181"
        << "32";
  }

  void results() {
    QFETCH(QString, diameter);
    QFETCH(QString, wall);
    QFETCH(QString, length);
    QFETCH(QString, metal);
    QFETCH(QString, wagon);
    Form1Fixture fixture;
    fixture.setEntries(diameter, wall, length);
    // Sets the text as if typed, which also allows one that is not in the list, such as stainless
    // with a capital.
    fixture.comboBox(Control::Combo1)->setEditText(metal);
    fixture.comboBox(Control::Combo2)->setEditText(wagon);
    fixture.clickCalculate();
    QVERIFY(fixture.messages.empty());
    QTEST(fixture.lineEdit(Control::Text4)->text(), "pipeCount");
    QTEST(fixture.lineEdit(Control::Text5)->text(), "tonnage");
  }

  // The messages column counts warnings as well as the failure: a diameter of 5 with an empty wall
  // gives two, the warning about the minimum and then the wall's failure.
  void failedEntryChangesNothingAndFocusesTheBox_data() {
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("wall");
    QTest::addColumn<QString>("length");
    QTest::addColumn<int>("messages");
    QTest::addColumn<Control>("focused");
    QTest::newRow("letters") << "abc"
                             << "6"
                             << "8" << 1 << kDiameterBox;
    QTest::newRow("empty wall after a warning") << "5"
                                                << ""
                                                << "8" << 2 << kWallBox;
    QTest::newRow("huge length") << "159"
                                 << "6"
                                 << "1e10" << 1 << kLengthBox;
  }

  void failedEntryChangesNothingAndFocusesTheBox() {
    QFETCH(QString, diameter);
    QFETCH(QString, wall);
    QFETCH(QString, length);
    QFETCH(int, messages);
    QFETCH(Control, focused);
    Form1Fixture fixture;
    fixture.setEntries(diameter, wall, length);
    fixture.lineEdit(Control::Text4)->setText("previous");
    const Snapshot before(fixture);
    fixture.clickCalculate();
    QCOMPARE(fixture.messages.size(), std::size_t(messages));
    // A failure begins with its box's caption in «», which a warning does not, so the last message
    // must be the failure. The count compared just before ensures there is a last message.
    QVERIFY(fixture.messages.back().text.startsWith(QString::fromUtf8("«")));
    QCOMPARE(Snapshot(fixture).texts, before.texts);
    QLineEdit* box = fixture.lineEdit(focused);
    QCOMPARE(QApplication::focusWidget(), box);
    // Selected whole, so that typing replaces it.
    QCOMPARE(box->selectedText(), box->text());
    // Had the text not been selected, the 9 would have joined what was there, making "abc9" from
    // "abc".
    QTest::keyClicks(box, "9");
    QCOMPARE(box->text(), QString("9"));
  }

  void resultTipsFollowACalculateAndStayAfterAFailure() {
    Form1Fixture fixture;
    QLineEdit* pipeCount = fixture.lineEdit(Control::Text4);
    QLineEdit* tonnage = fixture.lineEdit(Control::Text5);
    // A failed comparison in here leaves only the lambda. It is still recorded as a failure of the
    // test, which carries on with its next step.
    const auto expectTips = [&](const QString& pipeCountTip, const QString& tonnageTip) {
      QCOMPARE(pipeCount->toolTip(), pipeCountTip);
      QCOMPARE(tonnage->toolTip(), tonnageTip);
      // Screen readers read the same.
      QCOMPARE(pipeCount->accessibleDescription(), pipeCountTip);
      QCOMPARE(tonnage->accessibleDescription(), tonnageTip);
    };
    const QString section = QString::fromUtf8("Ограничение: сечение вагона");
    const QString initialMass = QString::fromUtf8("Масса груза: %1 т\nМасса одной трубы: %2 кг")
                                    .arg(Regional("32.911"), Regional("181.8"));
    // Nothing has been clicked yet, so these tips must be set as the window opens.
    expectTips(section, initialMass);

    fixture.setEntries("57", Regional("3.5"), "6");
    fixture.clickCalculate();
    const QString capped = QString::fromUtf8("Ограничение: грузоподъемность вагона, 69 т");
    const QString cappedMass = QString::fromUtf8("Масса груза: %1 т\nМасса одной трубы: %2 кг")
                                   .arg(Regional("68.985"), Regional("27.8"));
    expectTips(capped, cappedMass);

    // Typing into a result box, then a failing entry, changes no tip.
    pipeCount->setText("typed over");
    fixture.setEntries("abc", "6", "8");
    fixture.clickCalculate();
    // The earlier run with 57 by 3.5 by 6 gave no message, so the single one is the failure on
    // "abc".
    QCOMPARE(fixture.messages.size(), std::size_t(1));
    expectTips(capped, cappedMass);

    // Walls wider than the pipe: the negative tonnage is said to be no load.
    fixture.setEntries("5", "6", "8");
    fixture.clickCalculate();
    // The wall term outweighs the diameter, 5 - 6 = -1, so the mass of a pipe and with it the
    // tonnage come out negative; the box shows this number and the tip disowns it.
    QCOMPARE(fixture.lineEdit(Control::Text5)->text(), QString("-218"));
    expectTips(section, QString::fromUtf8("Такой трубы не бывает: диаметр меньше двух стенок\n"
                                          "Это число не описывает груз"));
  }

  void pointingAtAResultShowsItsTip() {
    Form1Fixture fixture;
    QLineEdit* tonnage = fixture.lineEdit(Control::Text5);
    const QPoint inside = tonnage->rect().center();
    // The event takes the place of a mouse resting on the box. It needs the point twice, in the
    // box's own coordinates and in the screen's.
    QHelpEvent event(QEvent::ToolTip, inside, tonnage->mapToGlobal(inside));
    QApplication::sendEvent(tonnage, &event);
    // Waits and looks again, as the tip need not be up as soon as the event returns. It belongs to
    // the whole application, so it is hidden at the end lest it stay for the next test.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tonnage->toolTip());
    QToolTip::hideText();
  }

  void keyboardPressesOnlyTheFocusedButton() {
    Form1Fixture fixture;
    // These sizes give a count other than 181, so the number in the box tells whether a key press
    // calculated.
    fixture.setEntries("57", "3", "8");
    QTest::keyClick(fixture.lineEdit(Control::Text1), Qt::Key_Return);
    QCOMPARE(fixture.lineEdit(Control::Text4)->text(), QString("181"));  // Enter in a box does nothing

    fixture.button(Control::Command1)->setFocus();
    QTest::keyClick(fixture.button(Control::Command1), Qt::Key_Space);
    const QString pressedBySpace = fixture.lineEdit(Control::Text4)->text();
    QVERIFY(pressedBySpace != "181");

    // Back to the first sizes: the count has just left 181, so its return proves that Return
    // pressed the button too.
    fixture.setEntries("159", "6", "8");
    QTest::keyClick(fixture.button(Control::Command1), Qt::Key_Return);
    QCOMPARE(fixture.lineEdit(Control::Text4)->text(), QString("181"));

    fixture.button(Control::Command2)->setFocus();
    QTest::keyClick(fixture.button(Control::Command2), Qt::Key_Enter);
    // One message in all: the about text, with none from the calculations before it.
    QCOMPARE(fixture.messages.size(), std::size_t(1));
  }

  void aboutButtonShowsTheAboutMessage() {
    Form1Fixture fixture;
    QTest::mouseClick(fixture.button(Control::Command2), Qt::LeftButton);
    QCOMPARE(fixture.messageTexts(), QStringList{FromUtf8(kAboutMessage)});
    QCOMPARE(fixture.button(Control::Command2)->accessibleDescription(), QString::fromUtf8("О программе"));
  }

  void realMessageBoxHasTitleTextAndOneOkButton() {
    QWidget parent;
    QString title, text;
    qsizetype buttons = 0;
    // The icon and the modality start with values other than those expected, so the comparisons
    // cannot pass unless the timer's code has read the box.
    QMessageBox::Icon icon = QMessageBox::Warning;
    Qt::WindowModality modality = Qt::NonModal;
    // Showing the box blocks until it closes, so the look at it must be queued first and runs in
    // the box's own event loop. What it finds is copied out for comparison after the box has
    // closed, and Escape is what closes it.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      title = box->windowTitle();
      text = box->text();
      buttons = box->buttons().size();
      icon = box->icon();
      modality = box->windowModality();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    ShowMessageBox(&parent, QString::fromUtf8("Диаметр меньше 2х стенок"));
    QCOMPARE(title, QString::fromUtf8("каргомер"));
    QCOMPARE(text, QString::fromUtf8("Диаметр меньше 2х стенок"));
    QCOMPARE(buttons, 1);
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(modality, Qt::ApplicationModal);
  }

  void realMessageBoxClosesWhenItsKeyIsLetGo_data() {
    QTest::addColumn<int>("key");
    // Keys travel through the table as plain int and are turned back into Qt::Key where they are
    // used.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
  }

  // The key's release goes to the box, never to what opens after it.
  void realMessageBoxClosesWhenItsKeyIsLetGo() {
    QFETCH(int, key);
    QWidget parent;
    bool open_after_press = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      QWidget* ok = box->button(QMessageBox::Ok);
      QTest::keyPress(ok, Qt::Key(key));
      // Taken between press and release: the box must still be open here, even for Esc, which
      // closes an ordinary Qt dialog on the press.
      open_after_press = box->isVisible();
      QTest::keyRelease(ok, Qt::Key(key));
    });
    // Returns only once the box has closed, so getting past this call shows that the release
    // closed it.
    ShowMessageBox(&parent, QString::fromUtf8("Диаметр меньше 2х стенок"));
    QVERIFY(open_after_press);
  }
};

}  // namespace kargomer::ui::qt::testing

// Supplies main, which creates the QApplication the widgets need and runs the slots. The moc file
// included after it is needed because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(kargomer::ui::qt::testing::CommandsTest)
#include "commands_test.moc"
