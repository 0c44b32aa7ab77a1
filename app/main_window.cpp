#include "app/main_window.h"

#include "app/start_up.h"
#include "clock/tick.h"
#include "order/checkout.h"
#include "order/order_steps.h"
#include "order/reset_exit.h"
#include "window/choice_button.h"
#include "window/layout.h"
#include "window/units.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace shoeshop {

namespace {

// A frame's back colour and the text on it (its caption's, and that of the option buttons and
// check boxes it holds) are worked out from the theme's palette, and again whenever that changes
// while the program runs: for the application, or on every widget, as a platform theme may set it.
class FrameColours : public QObject
{
public:
    FrameColours(QGroupBox &frame, Colour back) : QObject(&frame), frame_(frame), back_(back)
    {
        apply(frame.palette());
        frame.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ApplicationPaletteChange:
        case QEvent::StyleChange:
            // The colours set here would outlive the palette they were worked out from.
            apply(QApplication::palette(&frame_));
            break;
        case QEvent::PaletteChange:
            if (!applying_)
                apply(frame_.palette());
            break;
        default:
            break;
        }
        return false;
    }

private:
    void apply(QPalette palette)
    {
        palette.setColor(QPalette::Window, toQColor(back_, palette));
        palette.setColor(QPalette::WindowText, textColourOn(back_, QPalette::WindowText, palette));
        applying_ = true;
        frame_.setPalette(palette);
        applying_ = false;
    }

    QGroupBox &frame_;
    Colour back_;
    bool applying_ = false;
};

bool isWidget(layout::Kind kind)
{
    using enum layout::Kind;
    return kind == CommandButton || kind == ListBox || kind == Frame || kind == OptionButton ||
           kind == CheckBox;
}

QWidget *makeWidget(const layout::ControlSpec &spec, QWidget *parent)
{
    using enum layout::Kind;
    QWidget *widget = nullptr;
    switch (spec.kind) {
    case CommandButton: {
        auto *button = new shoeshop::CommandButton(spec.caption.toString(), parent);
        button->setBackColor(spec.back);
        widget = button;
        break;
    }
    case ListBox: {
        auto *list = new BrandList(parent);
        list->setBackColor(spec.back);
        widget = list;
        break;
    }
    case Frame: {
        auto *frame = new QGroupBox(spec.caption.toString(), parent);
        new FrameColours(*frame, spec.back);
        frame->setAutoFillBackground(true);
        widget = frame;
        break;
    }
    case OptionButton:
        widget = new shoeshop::OptionButton(spec.caption.toString(), parent);
        break;
    case CheckBox:
        widget = new shoeshop::CheckBox(spec.caption.toString(), parent);
        break;
    default:
        Q_UNREACHABLE();
    }
    widget->setObjectName(layout::objectName(spec));
    widget->setFont(windowFont(spec.font));
    widget->setGeometry(toPixels(spec.rect));
    return widget;
}

// Enter and keypad Enter, as the window's controls pass them on unused: after a screen reader's
// look at the key, which it may keep.
class EnterPresses : public QObject
{
public:
    EnterPresses(QObject *parent, std::function<void()> press)
        : QObject(parent), press_(std::move(press))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (!key->isAutoRepeat())
            press_();
        return true;
    }

private:
    std::function<void()> press_;
};

// Closing the window ends the program as the exit button does: nothing of it runs afterwards.
class CloseEndsTheProgram : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            order::endProgram();
        return false;
    }
};

} // namespace

MainWindow::MainWindow(QString cataloguePath)
    : cataloguePath_(std::move(cataloguePath)), surface_(std::make_unique<Surface>())
{
    build();
    connectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::build()
{
    Surface *surface = surface_.get();
    surface->setObjectName(u"frmMain"_s);
    surface->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    surface->setWindowTitle(layout::WindowCaption.toString());
    surface->setFont(windowFont(layout::FontRole::Window));
    surface->resize(toPixels(layout::ClientWidth), toPixels(layout::ClientHeight));

    // Widgets created later lie on top, so each layer is created from the bottom of its stack;
    // the frames come before what they hold.
    std::vector<const layout::ControlSpec *> rows;
    for (const layout::ControlSpec &spec : layout::controls())
        rows.push_back(&spec);
    std::stable_sort(rows.begin(), rows.end(), [](const auto *a, const auto *b) {
        if (a->container.isEmpty() != b->container.isEmpty())
            return a->container.isEmpty();
        return a->stack > b->stack;
    });

    QHash<QString, QObject *> made;
    for (const layout::ControlSpec *spec : rows) {
        QObject *object = nullptr;
        if (isWidget(spec->kind)) {
            QWidget *parent = spec->container.isEmpty()
                                  ? static_cast<QWidget *>(surface)
                                  : static_cast<QWidget *>(made.value(spec->container.toString()));
            object = makeWidget(*spec, parent);
        } else if (spec->kind == layout::Kind::Timer) {
            auto *timer = new QTimer(surface);
            timer->setObjectName(layout::objectName(*spec));
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(spec->interval);
            object = timer;
        }
        if (object)
            made.insert(layout::objectName(*spec), object);
    }

    // A control of the table as what the handlers take it for; a table whose row has another
    // kind is a program that cannot run.
    const auto widget = [&]<typename Control>(Control *&handle, QStringView name,
                                              int index = layout::NoIndex) {
        const QString objectName = layout::objectName(layout::control(name, index));
        handle = qobject_cast<Control *>(made.value(objectName));
        if (!handle)
            qFatal("The control table makes %s no %s", qPrintable(objectName),
                   Control::staticMetaObject.className());
    };
    Controls &c = controls_;
    c.frmMain = surface;
    widget(c.cmdReorder, u"cmdReorder");
    widget(c.cmdCalculate, u"cmdCalculate");
    widget(c.cmdClear, u"cmdClear");
    widget(c.cmdExit, u"cmdExit");
    widget(c.lstBrands, u"lstBrands");
    widget(c.frmSize, u"frmSize");
    widget(c.frmAdultStyles, u"frmAdultStyles");
    widget(c.frmQuantity, u"frmQuantity");
    widget(c.frmChildStyles, u"frmChildStyles");
    for (int i = 0; i < 2; ++i)
        widget(c.optSize[i], u"optSize", i);
    for (int i = 0; i < 5; ++i) {
        widget(c.chkAdult[i], u"chkAdult", i);
        widget(c.chkChild[i], u"chkChild", i);
    }
    for (int i = 1; i < 5; ++i)
        widget(c.optAmount[i], u"optAmount", i);
    widget(c.Timer1, u"Timer1");

    // The surface's items, each checked against the kind its row gives.
    const auto item = [surface]<typename Item>(Item *&handle, QStringView name, layout::Kind kind,
                                               auto &&...args) {
        const layout::ControlSpec &spec = layout::control(name);
        if (spec.kind != kind)
            qFatal("The control table's %s is of another kind", qPrintable(name.toString()));
        handle = surface->add<Item>(spec, args...);
    };
    using K = layout::Kind;
    item(c.Shape1, u"Shape1", K::Shape);
    item(c.Shape2, u"Shape2", K::Shape);
    item(c.Shape3, u"Shape3", K::Shape);
    item(c.Shape4, u"Shape4", K::Shape);
    item(c.Shape5, u"Shape5", K::Shape);
    item(c.Shape6, u"Shape6", K::Shape);
    item(c.Shape7, u"Shape7", K::Shape);
    item(c.Shape8, u"Shape8", K::Shape);
    item(c.Shape9, u"Shape9", K::Shape);
    item(c.Shape10, u"Shape10", K::Shape);
    item(c.lblBrand, u"lblBrand", K::Label);
    // A screen reader finds no label for a list beside it on the surface: the list says its prompt.
    c.lstBrands->setAccessibleName(c.lblBrand->caption());
    item(c.lblSize, u"lblSize", K::Label);
    item(c.lblTotalCost, u"lblTotalCost", K::Label);
    item(c.lblGreeting, u"lblGreeting", K::Label);
    item(c.lblTime, u"lblTime", K::Label);
    item(c.LineHour, u"LineHour", K::Line);
    item(c.LineMinute, u"LineMinute", K::Line);
    item(c.LineSecond, u"LineSecond", K::Line);
    item(c.Image1, u"Image1", K::Image, u":/shoeshop/image1.jpg"_s);

    // The Tab key follows the tab positions; frames and labels hold positions but take no focus.
    std::vector<const layout::ControlSpec *> byTab;
    for (const layout::ControlSpec &row : layout::controls()) {
        if (row.tab != layout::NoTab && isWidget(row.kind) && row.kind != layout::Kind::Frame)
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
    QObject *context = surface_.get();
    QObject::connect(c.Timer1, &QTimer::timeout, context,
                     [&c, nominal = c.Timer1->interval()] { clock::Timer1_Timer(c, nominal); });

    QObject::connect(c.lstBrands, &BrandList::brandClicked, context,
                     [&c] { order::lstBrands_Click(c); });
    // Option buttons click also when already chosen, and on Space or an arrow key; style boxes
    // on every toggle. The children's style boxes have no handler.
    for (qint16 i = 0; i < 2; ++i) {
        QObject::connect(c.optSize[i], &QAbstractButton::clicked, context,
                         [&c, i] { order::optSize_Click(c, i); });
    }
    for (qint16 i = 0; i < 5; ++i) {
        QObject::connect(c.chkAdult[i], &QAbstractButton::clicked, context,
                         [&c, i] { order::chkAdult_Click(c, i); });
    }
    for (qint16 i = 1; i < 5; ++i) {
        QObject::connect(c.optAmount[i], &QAbstractButton::clicked, context,
                         [&c, i] { order::optAmount_Click(c, i); });
    }
    QObject::connect(c.cmdCalculate, &QAbstractButton::clicked, context,
                     [&c] { order::cmdCalculate_Click(c); });
    QObject::connect(c.cmdReorder, &QAbstractButton::clicked, context,
                     [&c] { order::cmdReorder_Click(c); });
    QObject::connect(c.cmdClear, &QAbstractButton::clicked, context,
                     [&c] { order::cmdClear_Click(c); });
    QObject::connect(c.cmdExit, &QAbstractButton::clicked, context,
                     [&c] { order::cmdExit_Click(c); });

    connectKeys();
}

// Push buttons take Enter and Esc only inside dialogs, so the window presses them itself. A
// button that is hidden reacts to no key.
void MainWindow::connectKeys()
{
    Controls &c = controls_;
    QWidget *window = surface_.get();
    const auto onKey = [window](const QKeySequence &key, auto action) {
        auto *shortcut = new QShortcut(key, window);
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, window, action);
    };
    const auto press = [](QPushButton *button) {
        if (button->isVisible())
            button->click();
    };

    onKey(Qt::Key_Escape, [&c, press] { press(c.cmdExit); });
    // Not a shortcut: shortcuts take their key before a screen reader has seen it, and keypad
    // Enter is the reader's own "where am I".
    window->installEventFilter(new EnterPresses(window, [&c, window, press] {
        auto *focused = qobject_cast<QPushButton *>(window->focusWidget());
        press(focused ? focused : c.cmdCalculate);
    }));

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

    window->installEventFilter(new CloseEndsTheProgram(window));
}

std::optional<QString> MainWindow::load()
{
    return frmMain_Load(controls_, cataloguePath_);
}

void MainWindow::show()
{
    // Placed by the program itself: no window manager is relied on to place it.
    placeWindow(*surface_);
    surface_->show();
    const auto first = std::find_if(tabChain_.begin(), tabChain_.end(), [](QWidget *w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    });
    if (first != tabChain_.end())
        (*first)->setFocus(Qt::TabFocusReason);
}

} // namespace shoeshop
