// qt6ct's "darker" colour scheme as an application palette: white on a dark grey face, #424245,
// a darker window and base. tst_golden renders the window under it, and the click benchmark
// times it, as the theme where working out the controls' colours cost the most.
#pragma once

#include <QColor>
#include <QPalette>

inline QPalette darkerPalette()
{
    const QColor white(Qt::white);
    QPalette p(white, QColor(0x42, 0x42, 0x45), QColor(0x97, 0x97, 0x97), QColor(0x30, 0x2f, 0x2e),
               QColor(0x4a, 0x49, 0x47), white, white, QColor(0x3d, 0x3d, 0x3d),
               QColor(0x22, 0x20, 0x20));
    p.setColor(QPalette::Midlight, QColor(0x5e, 0x5c, 0x5b));
    p.setColor(QPalette::Shadow, QColor(0xe7, 0xe4, 0xe0));
    p.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
    p.setColor(QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9));
    p.setColor(QPalette::AlternateBase, QColor(0x5c, 0x5b, 0x5a));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return p;
}
