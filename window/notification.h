// The checkout's two lines, the total and the thanks, held in one transparent widget that
// presents them to a screen reader as one notification: readers read a notification out, with
// the text it holds, when it starts to show, where they pass over a label that shows or changes.
// It shows and hides with its first line, the total; the thanks only ever shows with it.
#pragma once

#include <QWidget>

namespace shoeshop {

class Notification : public QWidget
{
    Q_OBJECT

public:
    explicit Notification(QWidget *parent);

    // Makes the notification follow its first line, once it holds its lines.
    void followFirstLine();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Holds back what assistive tools are told until the event loop runs again, then tells it in
// the order it came. A handler that blocks (the checkout's pause) could not answer the questions
// a screen reader asks on hearing it, and the reader would drop it.
void holdAccessibilityNewsUntilIdle();

} // namespace shoeshop
