#include "window/label.h"

#include "window/units.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::StringLiterals;

namespace shoeshop {

Label::Label(const layout::ControlSpec &spec, QWidget *parent)
    : QLabel(parent), spec_(spec), back_(spec.back)
{
    setObjectName(layout::objectName(spec));
    setGeometry(toPixels(spec.rect));
    setFont(windowFont(spec.font));
    setTextFormat(Qt::PlainText); // a brand or a caption is never markup
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    setAutoFillBackground(true);
    setCaption(spec.caption.toString());
}

void Label::setBackColor(Color colour)
{
    if (back_ == colour)
        return;
    back_ = colour;
    Q_EMIT backColorChanged();
}

void Label::setCaption(const QString &caption)
{
    caption_ = caption;
    QString shown = caption;
    shown.replace(u"\r\n"_s, u"\n"_s);
    setText(shown);
}

void Label::refresh()
{
    // Qt marks a control just shown for painting only when the event loop next runs, which a
    // handler that blocks never lets it do: those marks are taken now, and only they.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QWidget *top = window();
    top->repaint(QRect(mapTo(top, QPoint(0, 0)), size()));
#ifdef Q_OS_WIN
    // Windows may hold the drawing in the thread's GDI batch, and Wine sends it to the screen
    // only once the thread looks for messages: without this the total showed under Wine only
    // after the pause. The look dispatches nothing, so the window still handles nothing.
    ::GdiFlush();
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
#endif
}

} // namespace shoeshop
