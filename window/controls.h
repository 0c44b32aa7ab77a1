// Every control of the window by its own name. Handlers take this set and make their settings
// on it; they know nothing of how the window is built.
#pragma once

#include "window/brand_list.h"
#include "window/command_button.h"
#include "window/label.h"
#include "window/line.h"
#include "window/shape.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>

#include <array>

namespace shoeshop {

struct Controls
{
    QWidget *frmMain = nullptr; // the window itself

    // Child-window controls
    CommandButton *cmdReorder = nullptr;
    CommandButton *cmdCalculate = nullptr;
    CommandButton *cmdClear = nullptr;
    CommandButton *cmdExit = nullptr;
    BrandList *lstBrands = nullptr;
    QGroupBox *frmSize = nullptr;
    QGroupBox *frmAdultStyles = nullptr;
    QGroupBox *frmQuantity = nullptr;
    QGroupBox *frmChildStyles = nullptr;
    std::array<QRadioButton *, 2> optSize{};
    std::array<QCheckBox *, 5> chkAdult{};
    std::array<QCheckBox *, 5> chkChild{};
    // Indexes 1 to 4, as the quantities are numbered; index 0 is no control and stays null.
    std::array<QRadioButton *, 5> optAmount{};

    // Drawn controls
    Shape *Shape1 = nullptr;  // rounded border round the brand prompt lblBrand
    Shape *Shape2 = nullptr;  // backdrop of the size step, yellow while it waits
    Shape *Shape3 = nullptr;  // backdrop of the quantity step, yellow while it waits
    Shape *Shape4 = nullptr;  // backdrop of the two style frames, yellow while they wait
    Shape *Shape5 = nullptr;  // rounded border round the total lblTotalCost
    Shape *Shape6 = nullptr;  // rounded backdrop of the four push buttons
    Shape *Shape7 = nullptr;  // rounded border round the date-and-time line lblTime
    Shape *Shape8 = nullptr;  // the clock face
    Shape *Shape9 = nullptr;  // rounded border round the thank-you line lblGreeting
    Shape *Shape10 = nullptr; // rounded border round the size prompt lblSize
    Label *lblBrand = nullptr;
    Label *lblSize = nullptr;
    Label *lblTotalCost = nullptr;
    Label *lblGreeting = nullptr;
    Label *lblTime = nullptr;
    Line *LineHour = nullptr;
    Line *LineMinute = nullptr;
    Line *LineSecond = nullptr;
    QLabel *Image1 = nullptr; // the photograph

    QTimer *Timer1 = nullptr;
};

// Sets every control's colours from its back colour and from the palette as it is now, which
// a desktop theme may change while the program runs: for the application, or on every widget.
// What a control lies on gives the theme's colours it is drawn with; the back colours the order
// set stay. Called at start and on every palette or style change.
void setColors(Controls &c);

// One control's colours, when a handler has set its back colour: nothing else depends on it.
void setColors(Label &label);
void setColors(Shape &shape);
void setColors(CommandButton &button);
void setColors(BrandList &list);

} // namespace shoeshop
