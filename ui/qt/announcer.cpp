/*
 * Passes sentences to Qt's accessibility layer, as an announcement event or, without one, as the
 * accessible name of a child widget hidden and shown again.
 */
#include "ui/qt/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace kargomer::ui::qt {

#if KARGOMER_QT_HAS_ANNOUNCEMENTS

Announcer::Announcer(QWidget* window) : window_(window) {}

void Announcer::announce(const QString& text) {
  QAccessibleAnnouncementEvent event(window_, text);
  QAccessible::updateAccessibility(&event);
}

#else

namespace {

QAccessibleInterface* NotificationFactory(const QString& /*className*/, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // Null leaves every other object to Qt's remaining factories.
  if (widget == nullptr || widget->objectName() != QLatin1String(Announcer::kObjectName)) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Notification);
}

}  // namespace

Announcer::Announcer(QWidget* window) : window_(window), notification_(new QWidget(window_)) {
  // Factories are registered process-wide, so the static installs this one once, however many
  // announcers are made.
  static const bool installed = [] {
    QAccessible::installFactory(NotificationFactory);
    return true;
  }();
  (void)installed;
  notification_->setObjectName(kObjectName);
  // Nothing to see: it has no size, and it is shown only to be announced.
  notification_->setGeometry(0, 0, 0, 0);
  notification_->hide();
}

void Announcer::announce(const QString& text) {
  // show() does nothing on a visible widget, so hide first; the name is set before showing, ready
  // to be read.
  notification_->hide();
  notification_->setAccessibleName(text);
  notification_->show();
}

#endif

}  // namespace kargomer::ui::qt
