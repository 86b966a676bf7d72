#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

// Qt 6.8 brought the announcement event; before it, a notification
// stands in (see Announcer). The one place where the versions differ.
#define KARGOMER_QT_HAS_ANNOUNCEMENTS (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0))

namespace kargomer::ui::qt {

inline constexpr bool kQtHasAnnouncements = KARGOMER_QT_HAS_ANNOUNCEMENTS;

// Has a screen reader say a sentence without moving the focus. Qt 6.8 and
// later send it as an announcement. Before that, the sentence is the name
// of a notification, an unseen child of the window without focus that
// shows anew for each sentence: Orca speaks a notification as it shows.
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
