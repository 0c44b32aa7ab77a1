#include "app/main_window.h"

#include "app/start_up.h"
#include "clock/tick.h"
#include "order/checkout.h"
#include "order/order_steps.h"
#include "order/reset_exit.h"
#include "window/choice_button.h"
#include "window/layout.h"
#include "window/units.h"

#include <QGuiApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace shoeshop {

namespace {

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
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, toQColor(spec.back, palette));
        // The caption's and the held option buttons' and check boxes' text.
        palette.setColor(QPalette::WindowText,
                         textColourOn(spec.back, QPalette::WindowText, palette));
        frame->setPalette(palette);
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

// The brand list's Click: every move of the selection, by mouse or keyboard, and a left press,
// Space or an assistive tool's action on the brand already selected, so that after a reset the same
// brand starts the next order, with the mouse or the keyboard alone.
class BrandListClick : public QObject
{
public:
    BrandListClick(BrandList *list, std::function<void()> click)
        : QObject(list), list_(list), viewport_(list->viewport()), click_(std::move(click))
    {
        list->installEventFilter(this);
        viewport_->installEventFilter(this);
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this](const QItemSelection &selected) {
                    if (!selected.isEmpty())
                        raise();
                });
        connect(list, &QAbstractItemView::pressed, this, [this] {
            if (std::exchange(pressedSelected_, false))
                raise();
        });
        // An assistive tool's action on the brand already selected.
        connect(list, &BrandList::selectedRowClicked, this, [this] { raise(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Compared by the pointer kept: while the list is destroyed its viewport still sends
        // events, and the list is no longer a list to ask.
        if (watched == viewport_ && (event->type() == QEvent::MouseButtonPress ||
                                     event->type() == QEvent::MouseButtonDblClick)) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QModelIndex at = list_->indexAt(mouse->position().toPoint());
            pressedSelected_ = mouse->button() == Qt::LeftButton && at.isValid() &&
                               list_->selectionModel()->isSelected(at);
        } else if (watched == list_ && isSpace(event)) {
            // Space selects the current brand; on the brand already selected that changes
            // nothing, so its release raises the Click, unless the press raised one already.
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
                spaceOnSelected_ = currentIsSelected();
                clicksAtSpace_ = clicks_;
            } else if (key->type() == QEvent::KeyRelease && !key->isAutoRepeat() &&
                       std::exchange(spaceOnSelected_, false) && clicks_ == clicksAtSpace_ &&
                       currentIsSelected()) {
                raise();
            }
        }
        return false;
    }

private:
    static bool isSpace(const QEvent *event)
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        return key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
    }
    bool currentIsSelected() const
    {
        const QModelIndex current = list_->currentIndex();
        return current.isValid() && list_->selectionModel()->isSelected(current);
    }
    void raise()
    {
        ++clicks_;
        click_();
    }

    BrandList *list_;
    QWidget *viewport_;
    std::function<void()> click_;
    bool pressedSelected_ = false;
    bool spaceOnSelected_ = false;
    quint64 clicks_ = 0;
    quint64 clicksAtSpace_ = 0;
};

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

    const auto widget = [&](QStringView name, int index = layout::NoIndex) {
        return made.value(layout::objectName(layout::control(name, index)));
    };
    Controls &c = controls_;
    c.frmMain = surface;
    c.cmdReorder = static_cast<CommandButton *>(widget(u"cmdReorder"));
    c.cmdCalculate = static_cast<CommandButton *>(widget(u"cmdCalculate"));
    c.cmdClear = static_cast<CommandButton *>(widget(u"cmdClear"));
    c.cmdExit = static_cast<CommandButton *>(widget(u"cmdExit"));
    c.lstBrands = static_cast<BrandList *>(widget(u"lstBrands"));
    c.frmSize = static_cast<QGroupBox *>(widget(u"frmSize"));
    c.frmAdultStyles = static_cast<QGroupBox *>(widget(u"frmAdultStyles"));
    c.frmQuantity = static_cast<QGroupBox *>(widget(u"frmQuantity"));
    c.frmChildStyles = static_cast<QGroupBox *>(widget(u"frmChildStyles"));
    for (int i = 0; i < 2; ++i)
        c.optSize[i] = static_cast<QRadioButton *>(widget(u"optSize", i));
    for (int i = 0; i < 5; ++i) {
        c.chkAdult[i] = static_cast<QCheckBox *>(widget(u"chkAdult", i));
        c.chkChild[i] = static_cast<QCheckBox *>(widget(u"chkChild", i));
    }
    for (int i = 1; i < 5; ++i)
        c.optAmount[i] = static_cast<QRadioButton *>(widget(u"optAmount", i));
    c.Timer1 = static_cast<QTimer *>(widget(u"Timer1"));

    const auto &spec = [](QStringView name) -> const layout::ControlSpec & {
        return layout::control(name);
    };
    c.Shape1 = surface->add<Shape>(spec(u"Shape1"));
    c.Shape2 = surface->add<Shape>(spec(u"Shape2"));
    c.Shape3 = surface->add<Shape>(spec(u"Shape3"));
    c.Shape4 = surface->add<Shape>(spec(u"Shape4"));
    c.Shape5 = surface->add<Shape>(spec(u"Shape5"));
    c.Shape6 = surface->add<Shape>(spec(u"Shape6"));
    c.Shape7 = surface->add<Shape>(spec(u"Shape7"));
    c.Shape8 = surface->add<Shape>(spec(u"Shape8"));
    c.Shape9 = surface->add<Shape>(spec(u"Shape9"));
    c.Shape10 = surface->add<Shape>(spec(u"Shape10"));
    c.lblBrand = surface->add<Label>(spec(u"lblBrand"));
    // A screen reader finds no label for a list beside it on the surface: the list says its prompt.
    c.lstBrands->setAccessibleName(c.lblBrand->caption());
    c.lblSize = surface->add<Label>(spec(u"lblSize"));
    c.lblTotalCost = surface->add<Label>(spec(u"lblTotalCost"));
    c.lblGreeting = surface->add<Label>(spec(u"lblGreeting"));
    c.lblTime = surface->add<Label>(spec(u"lblTime"));
    c.LineHour = surface->add<Line>(spec(u"LineHour"));
    c.LineMinute = surface->add<Line>(spec(u"LineMinute"));
    c.LineSecond = surface->add<Line>(spec(u"LineSecond"));
    c.Image1 = surface->add<Picture>(spec(u"Image1"), u":/shoeshop/image1.jpg"_s);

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

    new BrandListClick(c.lstBrands, [&c] { order::lstBrands_Click(c); });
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
