#pragma once

#include <QString>
#include <QWidget>

namespace kargomer::ui::qt {

// Has a screen reader say a sentence without moving the focus. Qt 6.8 and
// later send it as an announcement; before that, Qt has no such event, and
// the sentence is the name of a notification, an unseen child of the
// window, that shows anew: Orca speaks a notification when it shows.
class Announcer {
 public:
  // The notification's object name, which gives it its accessible role.
  static constexpr const char* kObjectName = "announcement";

  explicit Announcer(QWidget* window);

  void announce(const QString& text);

 private:
  QWidget* window_;
  QWidget* notification_ = nullptr;  // made and owned as the window's child, before Qt 6.8
};

}  // namespace kargomer::ui::qt
