#include "app/main_window.h"

#include "app/layout.h"
#include "app/start_up.h"
#include "app/units.h"
#include "clock/tick.h"
#include "order/checkout.h"
#include "order/order_steps.h"
#include "order/reset_exit.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace shoeshop {

namespace {

QString objectName(const layout::ControlSpec &spec)
{
    QString name = spec.name.toString();
    if (spec.index != layout::NoIndex)
        name += u'[' + QString::number(spec.index) + u']';
    return name;
}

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
        frame->setPalette(palette);
        frame->setAutoFillBackground(true);
        widget = frame;
        break;
    }
    case OptionButton:
        widget = new QRadioButton(spec.caption.toString(), parent);
        break;
    case CheckBox:
        widget = new QCheckBox(spec.caption.toString(), parent);
        break;
    default:
        Q_UNREACHABLE();
    }
    widget->setObjectName(objectName(spec));
    widget->setFont(windowFont(spec.font));
    widget->setGeometry(toPixels(spec.rect));
    return widget;
}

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
            timer->setObjectName(objectName(*spec));
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(spec->interval);
            object = timer;
        }
        if (object)
            made.insert(objectName(*spec), object);
    }

    const auto widget = [&](QStringView name, int index = layout::NoIndex) {
        return made.value(objectName(layout::control(name, index)));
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
        tabChain_.push_back(static_cast<QWidget *>(made.value(objectName(*row))));
    for (std::size_t i = 1; i < tabChain_.size(); ++i)
        QWidget::setTabOrder(tabChain_[i - 1], tabChain_[i]);
}

void MainWindow::connectHandlers() {}

std::optional<QString> MainWindow::load()
{
    return frmMain_Load(controls_, cataloguePath_);
}

void MainWindow::show()
{
    // Centred by the program itself: no window manager is relied on to place it.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        surface_->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                  surface_->size(), screen->availableGeometry()));
    }
    surface_->show();
    const auto first = std::find_if(tabChain_.begin(), tabChain_.end(), [](QWidget *w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    });
    if (first != tabChain_.end())
        (*first)->setFocus(Qt::TabFocusReason);
}

} // namespace shoeshop
