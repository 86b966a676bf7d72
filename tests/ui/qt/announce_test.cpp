// What a screen reader is told after a calculation, as the window's
// accessibility tree shows it: before Qt 6.8, a notification that shows
// anew with both results and their captions for its name, while the focus
// stays where it was; nothing new after a failure or «?».

#include <QAccessible>
#include <QTest>

#include "tests/ui/qt/form1_fixture.h"
#include "ui/qt/announcer.h"

namespace kargomer::ui::qt::testing {

class AnnounceTest : public QObject {
  Q_OBJECT

  // The names of the window's notifications that a screen reader sees.
  static QStringList shownNotifications(Form1& form) {
    QStringList names;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    for (int i = 0; i < window->childCount(); ++i) {
      QAccessibleInterface* child = window->child(i);
      if (child->role() == QAccessible::Notification && !child->state().invisible) {
        names << child->text(QAccessible::Name);
      }
    }
    return names;
  }

  // Hides what an announcement showed, as a screen reader would notice a
  // new one only by its showing anew.
  static void hideNotifications(Form1& form) {
    for (QWidget* child : form.findChildren<QWidget*>(Announcer::kObjectName)) child->hide();
  }

 private slots:
  void init() {
    if (kQtHasAnnouncements)
      QSKIP("this Qt announces by an event, which the offscreen platform does not pass on");
  }

  void aCalculationShowsBothResultsWithTheirCaptions() {
    Form1Fixture fixture;
    QCOMPARE(shownNotifications(fixture.form()), QStringList{});
    fixture.setEntries("159", "5", "8");
    QPushButton* calculate = fixture.button(kCalculateButton);
    calculate->setFocus();
    QTest::keyClick(calculate, Qt::Key_Space);
    QCOMPARE(shownNotifications(fixture.form()),
             QStringList{"Кол-во труб в вагоне: 181. Кол-во тонн в вагоне: 27."});
    QCOMPARE(QApplication::focusWidget(), calculate);
    // The same results again show again.
    hideNotifications(fixture.form());
    QTest::keyClick(calculate, Qt::Key_Space);
    QCOMPARE(shownNotifications(fixture.form()).size(), 1);
  }

  void afterWarningsTheResultsShowAndAFailureShowsNothing() {
    Form1Fixture fixture;
    fixture.setEntries("5", "3", "8");
    fixture.clickCalculate();
    QCOMPARE(fixture.messages.size(), 2U);
    QCOMPARE(shownNotifications(fixture.form()),
             QStringList{"Кол-во труб в вагоне: 58059. Кол-во тонн в вагоне: 69."});
    hideNotifications(fixture.form());
    fixture.setEntries("159", "6", "abc");
    fixture.clickCalculate();
    QTest::mouseClick(fixture.button(kAboutButton), Qt::LeftButton);
    QCOMPARE(fixture.messages.size(), 4U);
    QCOMPARE(shownNotifications(fixture.form()), QStringList{});
  }

  // Shown, it is seen by no one and takes no Tab.
  void theNotificationIsNotSeen() {
    Form1Fixture fixture;
    fixture.clickCalculate();
    const QList<QWidget*> notifications = fixture.form().findChildren<QWidget*>(Announcer::kObjectName);
    QCOMPARE(notifications.size(), 1);
    QVERIFY(notifications.front()->isVisible());
    QVERIFY(notifications.front()->size().isEmpty());
    QCOMPARE(notifications.front()->focusPolicy(), Qt::NoFocus);
  }
};

}  // namespace kargomer::ui::qt::testing

QTEST_MAIN(kargomer::ui::qt::testing::AnnounceTest)
#include "announce_test.moc"
