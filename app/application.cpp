#include "app/application.h"

#include "window/accessibility.h"
#include "window/layout.h"

#include <QAccessible>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace shoeshop {

void prepareApplication(QApplication &app)
{
    app.setApplicationName(u"shoeshop"_s);
    app.setDesktopFileName(QStringLiteral(SHOESHOP_APP_ID));
    app.setStyle(QStyleFactory::create(u"Fusion"_s));
    // Where the window's face is missing, a rounded bold face from the distribution stands in.
    QFont::insertSubstitutions(layout::FontFace.toString(),
                               {u"Quicksand"_s, u"Comfortaa"_s, u"DejaVu Sans"_s});
    QAccessible::installFactory(accessibleSurfaceFactory);
    // The title bar's size only: every image added here is decoded before the first paint, and
    // desktops take the large icon from the installed theme.
    app.setWindowIcon(QIcon(u":/shoeshop/shoeshop-32.png"_s));
}

} // namespace shoeshop
