#include "app/main_window.h"

#include "app/start_up.h"
#include "clock/tick.h"
#include "order/checkout.h"
#include "order/order_steps.h"
#include "order/reset_exit.h"
#include "window/accessibility.h"
#include "window/choice_button.h"
#include "window/layout.h"
#include "window/notification.h"
#include "window/units.h"
#include "window/window_style.h"

#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMetaObject>
#include <QShortcut>

#include <algorithm>
#include <type_traits>
#include <utility>

using namespace Qt::StringLiterals;

namespace shoeshop {

namespace {

using Kind = layout::Kind;

bool isChildWindow(Kind kind)
{
    return kind == Kind::CommandButton || kind == Kind::ListBox || kind == Kind::Frame ||
           kind == Kind::OptionButton || kind == Kind::CheckBox;
}

// The checkout's two lines are told to a screen reader together, from one notification.
bool isCheckoutLine(const layout::ControlSpec &spec)
{
    return spec.name == u"lblTotalCost" || spec.name == u"lblGreeting";
}

QWidget *makeChildWindow(const layout::ControlSpec &spec, QWidget *parent)
{
    QWidget *widget = nullptr;
    const QString caption = spec.caption.toString();
    switch (spec.kind) {
    case Kind::CommandButton: {
        auto *button = new CommandButton(caption, parent);
        button->setBackColor(spec.back);
        widget = button;
        break;
    }
    case Kind::ListBox: {
        auto *list = new BrandList(parent);
        list->setBackColor(spec.back);
        widget = list;
        break;
    }
    case Kind::Frame: {
        // Its title comes once its font is set: a title set first is measured in the
        // application's font, loaded for nothing.
        auto *frame = new QGroupBox(parent);
        frame->setAutoFillBackground(true);
        widget = frame;
        break;
    }
    case Kind::OptionButton:
        widget = new OptionButton(caption, parent);
        break;
    case Kind::CheckBox:
        widget = new CheckBox(caption, parent);
        break;
    default:
        Q_UNREACHABLE();
    }
    widget->setObjectName(layout::objectName(spec));
    widget->setFont(windowFont(spec.font));
    widget->setGeometry(toPixels(spec.rect));
    if (auto *frame = qobject_cast<QGroupBox *>(widget))
        frame->setTitle(caption);
    return widget;
}

QLabel *makePicture(const layout::ControlSpec &spec, QWidget *parent)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(layout::objectName(spec));
    picture->setGeometry(toPixels(spec.rect));
    // Stretched to fill the rectangle, neither cropped nor kept at its own size.
    picture->setPixmap(QPixmap(u":/shoeshop/image1.jpg"_s));
    picture->setScaledContents(true);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // It paints every pixel of its rectangle, so what it covers, the clock among it, is not
    // painted at all while it shows: the clock ticks for hours under it.
    picture->setAttribute(Qt::WA_OpaquePaintEvent);
    return picture;
}

} // namespace

MainWindow::MainWindow(QString cataloguePath) : cataloguePath_(std::move(cataloguePath))
{
    build();
    // Its edges, choices and focus marks, drawn as the window needs them.
    WindowStyle::useOn(*this);
    connectHandlers();
    applyColors();
    // The window's own palette and style changes, and every control's.
    installEventFilter(this);
    for (QWidget *widget : findChildren<QWidget *>())
        widget->installEventFilter(this);
}

void MainWindow::build()
{
    setObjectName(u"frmMain"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(layout::WindowCaption.toString());
    setFont(windowFont(layout::FontRole::Window));
    setAutoFillBackground(true);
    resize(toPixels(layout::ClientWidth), toPixels(layout::ClientHeight));

    // Widgets made later lie on top, so each layer is made from the bottom of its stack: the
    // drawn controls, then the child-window controls above them, then what the frames hold.
    std::vector<const layout::ControlSpec *> rows;
    for (const layout::ControlSpec &spec : layout::controls()) {
        if (spec.kind != Kind::Timer)
            rows.push_back(&spec);
    }
    const auto layer = [](const layout::ControlSpec *spec) {
        return !spec->container.isEmpty() ? 2 : isChildWindow(spec->kind) ? 1 : 0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto *a, const auto *b) {
        if (layer(a) != layer(b))
            return layer(a) < layer(b);
        return a->stack > b->stack;
    });

    QHash<QString, QObject *> made;
    Notification *checkout = nullptr;
    for (const layout::ControlSpec *spec : rows) {
        QWidget *parent = spec->container.isEmpty()
                              ? static_cast<QWidget *>(this)
                              : static_cast<QWidget *>(made.value(spec->container.toString()));
        QWidget *widget = nullptr;
        if (isChildWindow(spec->kind)) {
            widget = makeChildWindow(*spec, parent);
        } else if (spec->kind == Kind::Shape) {
            widget = new Shape(*spec, parent);
        } else if (spec->kind == Kind::Line) {
            widget = new Line(*spec, parent);
        } else if (spec->kind == Kind::Image) {
            widget = makePicture(*spec, parent);
        } else if (isCheckoutLine(*spec)) {
            if (checkout)
                continue; // made with the other line
            // Both lines at the place in the stack of the first met; they do not overlap, and
            // nothing between them in the stack reaches into either. The total comes first.
            const layout::ControlSpec &total = layout::control(u"lblTotalCost");
            const layout::ControlSpec &greeting = layout::control(u"lblGreeting");
            checkout = new Notification(parent);
            checkout->setGeometry(toPixels(total.rect) | toPixels(greeting.rect));
            for (const layout::ControlSpec *line : {&total, &greeting}) {
                auto *label = new Label(*line, checkout);
                label->move(label->pos() - checkout->pos());
                made.insert(layout::objectName(*line), label);
            }
            checkout->followFirstLine();
            continue;
        } else {
            widget = new Label(*spec, parent);
        }
        made.insert(layout::objectName(*spec), widget);
    }
    const layout::ControlSpec &timerSpec = layout::control(u"Timer1");
    auto *timer = new QTimer(this);
    timer->setObjectName(layout::objectName(timerSpec));
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(timerSpec.interval);
    made.insert(timer->objectName(), timer);

    // A control of the table as what the handlers take it for; a table whose row has another
    // kind is a program that cannot run.
    const auto handle = [&]<typename Control>(Control *&control, QStringView name,
                                              int index = layout::NoIndex) {
        const QString objectName = layout::objectName(layout::control(name, index));
        control = qobject_cast<Control *>(made.value(objectName));
        if (!control)
            qFatal("The control table makes %s no %s", qPrintable(objectName),
                   Control::staticMetaObject.className());
    };
    Controls &c = controls_;
    c.frmMain = this;
    handle(c.cmdReorder, u"cmdReorder");
    handle(c.cmdCalculate, u"cmdCalculate");
    handle(c.cmdClear, u"cmdClear");
    handle(c.cmdExit, u"cmdExit");
    handle(c.lstBrands, u"lstBrands");
    handle(c.frmSize, u"frmSize");
    handle(c.frmAdultStyles, u"frmAdultStyles");
    handle(c.frmQuantity, u"frmQuantity");
    handle(c.frmChildStyles, u"frmChildStyles");
    for (int i = 0; i < 2; ++i)
        handle(c.optSize[i], u"optSize", i);
    for (int i = 0; i < 5; ++i) {
        handle(c.chkAdult[i], u"chkAdult", i);
        handle(c.chkChild[i], u"chkChild", i);
    }
    for (int i = 1; i < 5; ++i)
        handle(c.optAmount[i], u"optAmount", i);
    handle(c.Shape1, u"Shape1");
    handle(c.Shape2, u"Shape2");
    handle(c.Shape3, u"Shape3");
    handle(c.Shape4, u"Shape4");
    handle(c.Shape5, u"Shape5");
    handle(c.Shape6, u"Shape6");
    handle(c.Shape7, u"Shape7");
    handle(c.Shape8, u"Shape8");
    handle(c.Shape9, u"Shape9");
    handle(c.Shape10, u"Shape10");
    handle(c.lblBrand, u"lblBrand");
    handle(c.lblSize, u"lblSize");
    handle(c.lblTotalCost, u"lblTotalCost");
    handle(c.lblGreeting, u"lblGreeting");
    handle(c.lblTime, u"lblTime");
    handle(c.LineHour, u"LineHour");
    handle(c.LineMinute, u"LineMinute");
    handle(c.LineSecond, u"LineSecond");
    handle(c.Image1, u"Image1");
    handle(c.Timer1, u"Timer1");

    describeForAssistiveTools(c);

    // The Tab key follows the tab positions; frames and labels hold positions but take no focus.
    std::vector<const layout::ControlSpec *> byTab;
    for (const layout::ControlSpec &row : layout::controls()) {
        if (row.tab != layout::NoTab && isChildWindow(row.kind) && row.kind != Kind::Frame)
            byTab.push_back(&row);
    }
    std::sort(byTab.begin(), byTab.end(), [](auto *a, auto *b) { return a->tab < b->tab; });
    for (const layout::ControlSpec *row : byTab)
        tabChain_.push_back(static_cast<QWidget *>(made.value(layout::objectName(*row))));
    for (std::size_t i = 1; i < tabChain_.size(); ++i)
        QWidget::setTabOrder(tabChain_[i - 1], tabChain_[i]);
}

void MainWindow::connectHandlers()
{
    Controls &c = controls_;
    connect(c.Timer1, &QTimer::timeout, this,
            [&c, nominal = c.Timer1->interval()] { clock::Timer1_Timer(c, nominal); });

    connect(c.lstBrands, &BrandList::brandClicked, this, [&c] { order::lstBrands_Click(c); });
    // Option buttons click also when already chosen, and on Space or an arrow key; style boxes
    // on every toggle. The children's style boxes have no handler.
    for (qint16 i = 0; i < 2; ++i) {
        connect(c.optSize[i], &QAbstractButton::clicked, this,
                [&c, i] { order::optSize_Click(c, i); });
    }
    for (qint16 i = 0; i < 5; ++i) {
        connect(c.chkAdult[i], &QAbstractButton::clicked, this,
                [&c, i] { order::chkAdult_Click(c, i); });
    }
    for (qint16 i = 1; i < 5; ++i) {
        connect(c.optAmount[i], &QAbstractButton::clicked, this,
                [&c, i] { order::optAmount_Click(c, i); });
    }
    connect(c.cmdCalculate, &QAbstractButton::clicked, this, [&c] {
        // What a screen reader hears of the checkout leaves once the pause is over, when the
        // program can answer its questions: the total and the thanks together.
        holdAccessibilityNewsUntilIdle();
        order::cmdCalculate_Click(c);
    });
    connect(c.cmdReorder, &QAbstractButton::clicked, this, [&c] { order::cmdReorder_Click(c); });
    connect(c.cmdClear, &QAbstractButton::clicked, this, [&c] { order::cmdClear_Click(c); });
    connect(c.cmdExit, &QAbstractButton::clicked, this, [&c] { order::cmdExit_Click(c); });

    // A back colour set by a handler shows at once, on that control alone.
    const auto recolor = [this](auto *control) {
        connect(control, &std::remove_pointer_t<decltype(control)>::backColorChanged, this,
                [this, control] { applyColors([control] { setColors(*control); }); });
    };
    for (Label *label : {c.lblBrand, c.lblSize, c.lblTotalCost, c.lblGreeting, c.lblTime})
        recolor(label);
    for (Shape *shape : {c.Shape1, c.Shape2, c.Shape3, c.Shape4, c.Shape5, c.Shape6, c.Shape7,
                         c.Shape8, c.Shape9, c.Shape10})
        recolor(shape);
    for (CommandButton *button : {c.cmdReorder, c.cmdCalculate, c.cmdClear, c.cmdExit})
        recolor(button);
    recolor(c.lstBrands);

    connectKeys();
}

// Push buttons take Esc only inside dialogs, so the window presses them itself. A button that
// is hidden reacts to no key.
void MainWindow::connectKeys()
{
    Controls &c = controls_;
    const auto onKey = [this](const QKeySequence &key, auto action) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    const auto press = [](QPushButton *button) {
        if (button->isVisible())
            button->click();
    };

    onKey(Qt::Key_Escape, [&c, press] { press(c.cmdExit); });

    // Qt's own access keys press after a 100 ms animation, which would let a click queued behind
    // the key (during the checkout's pause) overtake it; these press at once, in queue order.
    for (CommandButton *button : {c.cmdReorder, c.cmdCalculate, c.cmdClear, c.cmdExit}) {
        const QKeySequence access = QKeySequence::mnemonic(button->text());
        button->setShortcut(QKeySequence());
        onKey(access, [button, press] { press(button); });
    }

    // frmChildStyles only ever shows beneath frmAdultStyles, so its boxes cannot be seen: Tab
    // passes them by rather than put the focus where nobody can see it.
    for (QCheckBox *box : c.chkChild)
        box->setFocusPolicy(Qt::ClickFocus);
}

// Enter and keypad Enter, as the window's controls pass them on unused: after a screen reader's
// look at the key, which it may keep. (A shortcut would take the key before the reader has seen
// it, and keypad Enter is the reader's own "where am I".)
void MainWindow::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat()) {
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        QPushButton *button = focused ? focused : controls_.cmdCalculate;
        if (button->isVisible())
            button->click();
    }
}

// Closing the window ends the program as the exit button does: nothing of it runs afterwards.
void MainWindow::closeEvent(QCloseEvent *event)
{
    order::endProgram();
    QWidget::closeEvent(event);
}

// The palette changes the colouring makes are its own, not a theme's.
void MainWindow::applyColors(const std::function<void()> &colour)
{
    coloring_ = true;
    colour();
    coloring_ = false;
}

void MainWindow::applyColors()
{
    applyColors([this] { setColors(controls_); });
}

// Once every widget has taken the palette that changed: the application's reaches each widget
// in turn, after its filters have seen the news.
void MainWindow::applyColorsLater()
{
    if (colorsPosted_)
        return;
    colorsPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            colorsPosted_ = false;
            applyColors();
        },
        Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationPaletteChange || type == QEvent::StyleChange ||
        (type == QEvent::PaletteChange && !coloring_))
        applyColorsLater();
    return QWidget::eventFilter(watched, event);
}

std::optional<StartUpFailure> MainWindow::load()
{
    return frmMain_Load(controls_, cataloguePath_);
}

void MainWindow::setVisible(bool visible)
{
    const bool first = visible && !placed_;
    if (first) {
        // Placed by the program itself: no window manager is relied on to place it.
        placed_ = true;
        placeWindow(*this);
    }
    QWidget::setVisible(visible);
    if (!first)
        return;
    const auto focusable = std::find_if(tabChain_.begin(), tabChain_.end(), [](QWidget *w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    });
    if (focusable != tabChain_.end())
        (*focusable)->setFocus(Qt::TabFocusReason);
}

} // namespace shoeshop
