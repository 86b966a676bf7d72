// The two commands: Calculate with its warnings, results and failures, and
// About; and the real message box they use.

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "tests/ui/form1_fixture.h"
#include "ui/message_box.h"

namespace kargomer::ui::testing {
namespace {

// A number written with the decimal separator the window reads by.
QString Regional(QString number) { return number.replace('.', QLocale::system().decimalPoint()); }

struct Snapshot {
  QStringList texts;
  explicit Snapshot(const Form1Fixture& fixture) {
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5"})
      texts << fixture.lineEdit(name)->text();
    texts << fixture.comboBox("Combo1")->currentText() << fixture.comboBox("Combo2")->currentText();
  }
};

}  // namespace

class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initialInputsGiveInitialResultsSilently() {
    Form1Fixture fixture;
    fixture.lineEdit("Text4")->setText("typed over");
    fixture.lineEdit("Text5")->clear();
    fixture.clickCalculate();
    QVERIFY(fixture.messages.empty());
    QCOMPARE(fixture.lineEdit("Text4")->text(), QString("181"));
    QCOMPARE(fixture.lineEdit("Text5")->text(), QString("32"));
  }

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
    fixture.comboBox("Combo1")->setEditText(metal);
    fixture.comboBox("Combo2")->setEditText(wagon);
    fixture.clickCalculate();
    QVERIFY(fixture.messages.empty());
    QTEST(fixture.lineEdit("Text4")->text(), "pipeCount");
    QTEST(fixture.lineEdit("Text5")->text(), "tonnage");
  }

  void warningsComeInOrderBeforeTheResults() {
    Form1Fixture fixture;
    fixture.setEntries("5", "3", "8");
    fixture.clickCalculate();
    QCOMPARE(fixture.messageTexts(), QStringList({QString::fromUtf8("диаметр меньше допустимого  расчетного"),
                                                  QString::fromUtf8("Диаметр меньше 2х стенок")}));
    for (const ShownMessage& message : fixture.messages) {
      QCOMPARE(message.pipeCount, QString("181"));
      QCOMPARE(message.tonnage, QString("32"));
    }
    QCOMPARE(fixture.lineEdit("Text4")->text(), QString("58059"));
    QCOMPARE(fixture.lineEdit("Text5")->text(), QString("69"));
  }

  void failedEntryChangesNothingAndNamesTheBox_data() {
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("wall");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("focused");
    const QString decimal = QLocale::system().decimalPoint();
    QTest::newRow("letters") << "abc"
                             << "6"
                             << "8"
                             << QStringList{QString::fromUtf8(
                                                "«Диаметр, мм»: введено не число. Дробную часть "
                                                "отделяйте знаком «%1».")
                                                .arg(decimal)}
                             << "Text1";
    QTest::newRow("empty wall after a warning")
        << "5"
        << ""
        << "8"
        << QStringList{QString::fromUtf8("диаметр меньше допустимого  расчетного"),
                       QString::fromUtf8(
                           "«Стенка, мм»: введено не число. Дробную часть отделяйте знаком «%1».")
                           .arg(decimal)}
        << "Text2";
    QTest::newRow("huge length") << "159"
                                 << "6"
                                 << "1e10"
                                 << QStringList{QString::fromUtf8(
                                        "«Длина, м»: число вне допустимого диапазона.")}
                                 << "Text3";
    QTest::newRow("zero diameter")
        << "0"
        << "6"
        << "8"
        << QStringList{QString::fromUtf8("диаметр меньше допустимого  расчетного"),
                       QString::fromUtf8("Диаметр меньше 2х стенок"),
                       QString::fromUtf8("«Диаметр, мм»: диаметр равен нулю или слишком мал для расчета.")}
        << "Text1";
  }

  void failedEntryChangesNothingAndNamesTheBox() {
    QFETCH(QString, diameter);
    QFETCH(QString, wall);
    QFETCH(QString, length);
    Form1Fixture fixture;
    fixture.setEntries(diameter, wall, length);
    fixture.lineEdit("Text4")->setText("previous");
    const Snapshot before(fixture);
    fixture.clickCalculate();
    QTEST(fixture.messageTexts(), "messages");
    QCOMPARE(Snapshot(fixture).texts, before.texts);
    QTEST(QApplication::focusWidget()->objectName(), "focused");
    // Still working: a mended entry calculates.
    fixture.setEntries("159", "6", "8");
    fixture.clickCalculate();
    QCOMPARE(fixture.lineEdit("Text4")->text(), QString("181"));
  }

  void keyboardPressesOnlyTheFocusedButton() {
    Form1Fixture fixture;
    fixture.setEntries("57", "3", "8");
    QTest::keyClick(fixture.lineEdit("Text1"), Qt::Key_Return);
    QCOMPARE(fixture.lineEdit("Text4")->text(), QString("181"));  // Enter in a box does nothing

    fixture.button("Command1")->setFocus();
    QTest::keyClick(fixture.button("Command1"), Qt::Key_Space);
    const QString pressedBySpace = fixture.lineEdit("Text4")->text();
    QVERIFY(pressedBySpace != "181");

    fixture.setEntries("159", "6", "8");
    QTest::keyClick(fixture.button("Command1"), Qt::Key_Return);
    QCOMPARE(fixture.lineEdit("Text4")->text(), QString("181"));

    fixture.button("Command2")->setFocus();
    QTest::keyClick(fixture.button("Command2"), Qt::Key_Enter);
    QCOMPARE(fixture.messages.size(), std::size_t(1));
  }

  void aboutNamesTheScope() {
    Form1Fixture fixture;
    QTest::mouseClick(fixture.button("Command2"), Qt::LeftButton);
    QCOMPARE(fixture.messages.size(), std::size_t(1));
    const QString about = fixture.messages.front().text;
    const QString scope =
        QString::fromUtf8("Каргомер полувагонов трубами диаметром от 32 до 219 без упаковки.  ");
    QVERIFY(about.startsWith(scope));
    const QString notice = about.mid(scope.size());
    QVERIFY(notice.contains("2026"));
    QVERIFY(!notice.contains('\n'));
    QCOMPARE(fixture.button("Command2")->accessibleDescription(), QString::fromUtf8("О программе"));
  }

  void realMessageBoxHasTitleTextAndOneOkButton() {
    QWidget parent;
    QString title, text;
    qsizetype buttons = 0;
    QMessageBox::Icon icon = QMessageBox::Warning;
    Qt::WindowModality modality = Qt::NonModal;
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
};

}  // namespace kargomer::ui::testing

QTEST_MAIN(kargomer::ui::testing::CommandsTest)
#include "commands_test.moc"
