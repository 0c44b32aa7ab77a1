/*
 * Shows or hides a widget along with its first child, and separately delays accessibility events
 * until the event loop runs again. Once holding starts, an update handler records common events in
 * a shared list and passes others straight on. A queued call then removes the handler and sends
 * the recorded events in their order.
 */
#include "window/notification.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMetaObject>

#include <utility>

namespace shoeshop {

Notification::Notification(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("checkout"));
}

// The first direct child must exist by now, as its pointer is used unchecked.
void Notification::followFirstLine()
{
    QWidget *first = findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    first->installEventFilter(this);
    setVisible(!first->isHidden());
}

// Shown or hidden by its own setting, whether or not the notification shows at the time.
bool Notification::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::ShowToParent)
        show();
    else if (event->type() == QEvent::HideToParent)
        hide();
    return false;
}

namespace {

struct HeldNews
{
    // An id, not a pointer: the interface may be gone by the time of release, which looks it up
    // again.
    QAccessible::Id source;
    QAccessible::Event type;
    QAccessible::State changed; // for a state change
};

QList<HeldNews> held;
bool holding = false;

void passOn(QAccessibleEvent *event);

void hold(QAccessibleEvent *event)
{
    QAccessibleInterface *source = event->accessibleInterface();
    switch (event->type()) {
    case QAccessible::ObjectShow:
    case QAccessible::ObjectHide:
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::Focus:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
        held.append({QAccessible::uniqueId(source), event->type(), {}});
        return;
    case QAccessible::StateChanged:
        held.append({QAccessible::uniqueId(source), event->type(),
                     static_cast<QAccessibleStateChangeEvent *>(event)->changedStates()});
        return;
    default:
        passOn(event); // nothing the window does while it stands still
        return;
    }
}

void passOn(QAccessibleEvent *event)
{
    // With the handler still installed, updateAccessibility() would call hold() again, without
    // end.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(hold);
}

void release()
{
    QAccessible::installUpdateHandler(nullptr);
    holding = false;
    for (const HeldNews &news : std::exchange(held, {})) {
        QAccessibleInterface *source = QAccessible::accessibleInterface(news.source);
        // A control destroyed in the meantime has its news dropped.
        if (!source || !source->isValid())
            continue;
        if (news.type == QAccessible::StateChanged) {
            QAccessibleStateChangeEvent event(source, news.changed);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleEvent event(source, news.type);
            QAccessible::updateAccessibility(&event);
        }
    }
}

} // namespace

void holdAccessibilityNewsUntilIdle()
{
    // Nothing when nobody listens: Qt tells nothing then either.
    if (holding || !QAccessible::isActive())
        return;
    holding = true;
    QAccessible::installUpdateHandler(hold);
    // Queued, so release() waits until the running handler returns to the event loop; the holding
    // flag keeps repeated calls from queuing a second one.
    QMetaObject::invokeMethod(qApp, release, Qt::QueuedConnection);
}

} // namespace shoeshop
