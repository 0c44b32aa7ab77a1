// Reads what a person would see of one control, by its name: whether it shows, and the back
// colour of the colour-bearing ones. Widgets are found by objectName, surface items by name.
#pragma once

#include "window/controls.h"
#include "app/main_window.h"

#include <QTest>

#include <optional>

namespace shoeshop::test {

struct Seen
{
    bool visible = false;
    std::optional<Colour> back;
};

inline SurfaceItem *surfaceItem(MainWindow &window, QStringView name)
{
    for (const auto &item : window.controls().frmMain->items()) {
        if (item->spec().name == name)
            return item.get();
    }
    return nullptr;
}

inline Seen seen(MainWindow &window, const QString &name)
{
    if (SurfaceItem *item = surfaceItem(window, name)) {
        Seen s{item->isVisible(), std::nullopt};
        if (auto *shape = dynamic_cast<Shape *>(item))
            s.back = shape->backColor();
        else if (auto *label = dynamic_cast<Label *>(item))
            s.back = label->backColor();
        return s;
    }
    auto *widget = window.window()->findChild<QWidget *>(name);
    if (!widget) {
        qWarning("no control named %s", qPrintable(name));
        return {};
    }
    Seen s{widget->isVisible(), std::nullopt};
    if (auto *button = qobject_cast<CommandButton *>(widget))
        s.back = button->backColor();
    else if (auto *list = qobject_cast<BrandList *>(widget))
        s.back = list->backColor();
    return s;
}

} // namespace shoeshop::test
