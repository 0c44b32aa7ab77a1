// The window as a person sees it at each state of one order, compared with reviewed images:
// a band of yellow moved by two pixels, or the picture hidden a step too early, fails here.
// With SHOESHOP_UPDATE_GOLDEN=1 the test writes the images it renders into tests/golden
// instead (scripts/update-golden); review them before committing.
#include "clock/tick.h"
#include "darker_palette.h"
#include "support.h"
#include "window/command_button.h"
#include "window/label.h"
#include "window/layout.h"
#include "window/units.h"
#include "window/window_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLibraryInfo>
#include <QMap>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QVersionNumber>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

// A channel may differ this much before a pixel counts as different (antialiasing, rounding).
constexpr int ChannelTolerance = 24;
// And this many pixels may differ before the images do.
constexpr int PixelTolerance = 40;

// The reviewed images of the Qt the test runs on, by its minor version: each Fusion draws a
// frame's title, the arrows and the focus a little otherwise. Windows' font engine draws other
// pixels than FreeType does, so the Windows build has a set of its own, rendered under Wine.
QString goldenFolder()
{
#ifdef Q_OS_WIN
    const QString platform = u"windows/"_s;
#else
    const QString platform;
#endif
    const QVersionNumber qt = QLibraryInfo::version();
    return QStringLiteral(SHOESHOP_TESTS_DIR) + u"/golden/"_s + platform +
           u"qt%1.%2/"_s.arg(qt.majorVersion()).arg(qt.minorVersion());
}

// A dark desktop palette, as Fusion's dark variant makes it: light text on dark grey, the same
// highlight as the light one.
QPalette darkPalette()
{
    const QColor window(50, 50, 50);
    const QColor text(240, 240, 240);
    QPalette p(text, window, window.lighter(150), window.darker(150), window.darker(130), text,
               QColor(Qt::white), window.darker(140), window);
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::Link, QColor(48, 140, 198));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    return p;
}

// Windows' High Contrast Black, as Qt reads it from the system colours: white on black, the
// highlight cyan with black on it, grey shadows.
QPalette highContrastPalette()
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    QPalette p(white, black, white, QColor(0x80, 0x80, 0x80), black, white, white, black, black);
    p.setColor(QPalette::Midlight, QColor(0xc0, 0xc0, 0xc0));
    p.setColor(QPalette::Shadow, white);
    p.setColor(QPalette::Highlight, QColor(0x1a, 0xeb, 0xff));
    p.setColor(QPalette::HighlightedText, black);
    p.setColor(QPalette::Link, QColor(0xff, 0xff, 0x00));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, QColor(0x3f, 0xf2, 0x3f));
    return p;
}

// The desktop palettes the window is tried under; the light one is the test's own.
enum class Theme { Light, Dark, HighContrast, Darker };

// The prefix of a row's tag and its reviewed image's name.
QString prefixOf(Theme theme)
{
    switch (theme) {
    case Theme::Dark:
        return u"dark-"_s;
    case Theme::HighContrast:
        return u"high-contrast-"_s;
    case Theme::Darker:
        return u"darker-"_s;
    case Theme::Light:
        break;
    }
    return {};
}

// The desktop's palette for as long as it lives, the one before it again afterwards.
class DesktopPalette
{
public:
    explicit DesktopPalette(Theme theme) : before_(QApplication::palette())
    {
        if (theme == Theme::Dark)
            QApplication::setPalette(darkPalette());
        else if (theme == Theme::HighContrast)
            QApplication::setPalette(highContrastPalette());
        else if (theme == Theme::Darker)
            QApplication::setPalette(darkerPalette());
    }
    ~DesktopPalette() { QApplication::setPalette(before_); }
    DesktopPalette(const DesktopPalette &) = delete;
    DesktopPalette &operator=(const DesktopPalette &) = delete;

private:
    QPalette before_;
};

Theme lightOrDark(bool dark)
{
    return dark ? Theme::Dark : Theme::Light;
}

// Contrast as WCAG 2 defines it, worked out here rather than taken from the program.
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double x = luminance(a.toRgb());
    const double y = luminance(b.toRgb());
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

struct Text
{
    QString what;
    QColor ink;
    QColor back;
};

// Every text that shows, in the colour it is drawn in, on what lies behind it.
QList<Text> textsOf(MainWindow &window)
{
    Controls &c = window.controls();
    QList<Text> texts;
    for (const Label *label : window.findChildren<Label *>()) {
        if (label->isVisible() && !label->caption().isEmpty()) {
            texts.append({label->objectName(), label->textColor(),
                          label->palette().color(QPalette::Window)});
        }
    }
    for (CommandButton *button : {c.cmdReorder, c.cmdCalculate, c.cmdClear, c.cmdExit}) {
        if (button->isVisible()) {
            texts.append({button->objectName(), button->textColor(),
                          button->palette().color(QPalette::Button)});
        }
    }
    if (c.lstBrands->isVisible()) {
        texts.append({u"lstBrands"_s, c.lstBrands->textColor(), c.lstBrands->baseColor()});
        if (c.lstBrands->selectionModel()->hasSelection()) {
            texts.append({u"lstBrands, the selected brand"_s, c.lstBrands->selectedTextColor(),
                          c.lstBrands->palette().color(QPalette::Active, QPalette::Highlight)});
        }
    }
    for (QGroupBox *frame : {c.frmSize, c.frmAdultStyles, c.frmQuantity}) {
        if (!frame->isVisible())
            continue;
        const QPalette &p = frame->palette();
        texts.append({frame->objectName(), p.color(QPalette::Active, QPalette::WindowText),
                      p.color(QPalette::Active, QPalette::Window)});
        for (QAbstractButton *choice : frame->findChildren<QAbstractButton *>()) {
            texts.append({choice->objectName(),
                          choice->palette().color(QPalette::Active, QPalette::WindowText),
                          p.color(QPalette::Active, QPalette::Window)});
        }
    }
    return texts;
}

struct Comparison
{
    qsizetype differing = 0;
    QImage difference; // the actual image faded, with differing pixels in red
};

Comparison compare(const QImage &expected, const QImage &actual)
{
    Comparison result;
    result.difference = actual.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < actual.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.difference.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = expected.pixel(x, y);
            const QRgb b = actual.pixel(x, y);
            const int worst =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
            if (worst > ChannelTolerance) {
                ++result.differing;
                line[x] = qRgb(255, 0, 0);
            } else {
                const int grey = 160 + qGray(line[x]) / 3;
                line[x] = qRgb(grey, grey, grey);
            }
        }
    }
    return result;
}

void expectEveryTextReads(MainWindow &window)
{
    const QList<Text> texts = textsOf(window);
    QVERIFY(!texts.isEmpty());
    double least = 21;
    for (const Text &text : texts) {
        const double ratio = contrastRatio(text.ink, text.back);
        least = std::min(least, ratio);
        QVERIFY2(ratio >= 4.5, qPrintable(u"%1: %2 on %3 is %4:1"_s.arg(text.what)
                                              .arg(text.ink.name(), text.back.name())
                                              .arg(ratio, 0, 'f', 2)));
    }
    qInfo("%lld texts, the least contrast %.2f:1", qint64(texts.size()), least);
}

// One graphic of the window as it shows: the most any of its pixels stands out against what
// lies behind it.
struct Edge
{
    const char *kind; // "hands", "borders", "list frame", "scroll bar" or "frames"
    QString what;
    double ratio;
    QColor behind;
};

// The most any of `count` device pixels, from `from` a `step` apart, stands out against `behind`.
double strongest(const QImage &image, QPoint from, QPoint step, int count, const QColor &behind)
{
    double most = 1;
    for (int i = 0; i < count; ++i, from += step) {
        if (image.rect().contains(from))
            most = std::max(most, contrastRatio(image.pixelColor(from), behind));
    }
    return most;
}

// The most any device pixel within `area`, in the window's own pixels, stands out against
// `behind`.
double strongestIn(const QImage &image, const QRectF &area, const QColor &behind)
{
    const qreal scale = image.devicePixelRatio();
    double most = 1;
    for (int y = qRound(area.top() * scale); y < qRound(area.bottom() * scale); ++y) {
        for (int x = qRound(area.left() * scale); x < qRound(area.right() * scale); ++x)
            most = std::max(most, contrastRatio(image.pixelColor(x, y), behind));
    }
    return most;
}

// The middle of each side of a rectangle of the window: its outermost device pixel there and
// the way in.
struct Side
{
    const char *name;
    QPoint outer;
    QPoint inward;
};

QList<Side> sidesOf(const QRect &r, qreal scale)
{
    // The outermost device pixels of the rectangle, rounded as Qt rounds a widget's to them.
    const auto first = [&](int from) { return qRound(from * scale); };
    const int left = first(r.left());
    const int top = first(r.top());
    const int right = first(r.left() + r.width()) - 1;
    const int bottom = first(r.top() + r.height()) - 1;
    const QPoint mid = (QPointF(r.center()) * scale).toPoint();
    return {{"left", {left, mid.y()}, {1, 0}},
            {"right", {right, mid.y()}, {-1, 0}},
            {"top", {mid.x(), top}, {0, 1}},
            {"bottom", {mid.x(), bottom}, {0, -1}}};
}

// Every graphic that shows, as the rendered window shows it: the clock's hands on the face, each
// shape's border on its fill (opaque) or on the window (open), the list's frame on the window
// around it, its scroll bar's edges on the groove, and each frame's edge on the frame.
QList<Edge> edgesOf(MainWindow &window, const QImage &image)
{
    Controls &c = window.controls();
    QWidget *top = window.window();
    const qreal scale = image.devicePixelRatio();
    const auto device = [&](QPointF p) { return (p * scale).toPoint(); };
    const auto pixels = [&](qreal logical) { return std::max(1, qRound(logical * scale)); };
    const bool picture = c.Image1->isVisibleTo(top);
    QList<Edge> edges;

    for (const Line *hand : {c.LineHour, c.LineMinute, c.LineSecond}) {
        if (!hand->isVisibleTo(top) || (picture && c.Image1->geometry().intersects(hand->bounds())))
            continue;
        const QPointF pivot = toPixels(hand->x1(), hand->y1());
        const QPointF tip = toPixels(hand->x2(), hand->y2());
        const QPointF along = tip - pivot;
        const qreal length = std::hypot(along.x(), along.y());
        const QPointF normal(-along.y() / length, along.x() / length);
        const qreal width = hand->spec().borderWidth;
        // Beside the hand's outer part, clear of the other hands and of the pivot.
        const QColor behind =
            image.pixelColor(device(pivot + 0.7 * along + (width / 2 + 4) * normal));
        double most = 1;
        for (qreal t = 0.5; t <= 0.9; t += 0.5 / length) {
            for (const qreal off : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
                const QPoint p = device(pivot + t * along + off * normal);
                most = std::max(most, contrastRatio(image.pixelColor(p), behind));
            }
        }
        edges.append({"hands", hand->objectName(), most, behind});
    }

    for (Shape *shape : top->findChildren<Shape *>()) {
        const QRect r = shape->geometry().marginsRemoved(QMargins(1, 1, 1, 1));
        if (!shape->isVisibleTo(top) || (picture && c.Image1->geometry().contains(r.center())))
            continue;
        const int width = shape->spec().borderWidth;
        for (const Side &side : sidesOf(r, scale)) {
            const QPoint behindAt = shape->spec().opaque
                                        ? side.outer + side.inward * pixels(width + 3)
                                        : side.outer - side.inward * pixels(2);
            const QColor behind = image.pixelColor(behindAt);
            edges.append({"borders", shape->objectName() + u", "_s + QLatin1StringView(side.name),
                          strongest(image, side.outer, side.inward, pixels(width), behind),
                          behind});
        }
    }

    BrandList *list = c.lstBrands;
    for (const Side &side : sidesOf(list->geometry(), scale)) {
        const QColor behind = image.pixelColor(side.outer - side.inward * pixels(2));
        edges.append({"list frame", u"lstBrands' frame, "_s + QLatin1StringView(side.name),
                      strongest(image, side.outer, side.inward, pixels(1), behind), behind});
    }

    if (QScrollBar *bar = list->verticalScrollBar(); bar->isVisibleTo(top)) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        const auto part = [&](QStyle::SubControl sc) {
            const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, sc, bar);
            return r.translated(bar->mapTo(top, QPoint()));
        };
        const QRect slider = part(QStyle::SC_ScrollBarSlider);
        const QRect subLine = part(QStyle::SC_ScrollBarSubLine);
        const QRect addLine = part(QStyle::SC_ScrollBarAddLine);
        const int x = qRound(slider.center().x() * scale);
        // Each line that parts the groove from the handle or a button, with the groove beside it.
        const auto boundary = [&](const char *what, int y, int groovePastIt) {
            const QColor behind = image.pixelColor(x, y + groovePastIt * pixels(3));
            edges.append({"scroll bar", u"lstBrands' scroll bar, "_s + QLatin1StringView(what),
                          strongest(image, {x, y - pixels(1)}, {0, 1}, 2 * pixels(1) + 1, behind),
                          behind});
        };
        const int sliderTop = qFloor(slider.top() * scale);
        const int sliderBottom = qCeil((slider.bottom() + 1) * scale) - 1;
        if (slider.top() - (subLine.bottom() + 1) >= 6)
            boundary("the handle's top", sliderTop, -1);
        if (addLine.top() - (slider.bottom() + 1) >= 6) {
            boundary("the handle's bottom", sliderBottom, 1);
            boundary("the lower button's top", qFloor(addLine.top() * scale), -1);
        }
    }

    for (QGroupBox *frame : top->findChildren<QGroupBox *>()) {
        QWidget *onTop = top->childAt(frame->mapTo(top, frame->rect().center()));
        if (!frame->isVisibleTo(top) || (onTop != frame && !frame->isAncestorOf(onTop)))
            continue; // hidden, or beneath the frame that lies on top
        const QRect r = frame->geometry().translated(frame->parentWidget()->mapTo(top, QPoint()));
        for (const Side &side : sidesOf(r, scale)) {
            if (std::strcmp(side.name, "top") == 0)
                continue; // the title's text lies on it
            const QColor behind = image.pixelColor(side.outer + side.inward * pixels(6));
            edges.append({"frames", frame->objectName() + u", "_s + QLatin1StringView(side.name),
                          strongest(image, side.outer, side.inward, pixels(2), behind), behind});
        }
    }
    return edges;
}

QImage grab(MainWindow &window)
{
    return window.window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Each state of one order, and the clicks that reach it.
QList<std::pair<const char *, QStringList>> orderStates()
{
    const QStringList order{u"brand 2"_s, u"ADULTS"_s, u"style 1"_s, u"quantity 3"_s};
    return {
        {"start", {}},
        {"brand", order.mid(0, 1)},
        {"size", order.mid(0, 2)},
        {"style", order.mid(0, 3)},
        {"quantity", order},
        {"checkout", order + QStringList{u"calculate"_s}},
        {"reorder", order + QStringList{u"calculate"_s, u"re-order"_s}},
        {"clear", order + QStringList{u"calculate"_s, u"clear"_s}},
    };
}

} // namespace

Q_DECLARE_METATYPE(Theme)

class TestGolden : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QPalette light_; // the palette the test starts in

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        test::prepareTestApplication();
        light_ = QApplication::palette();
    }

    // The window after the row's clicks, under the row's palette, with the clock stopped at one
    // fixed moment.
    std::unique_ptr<MainWindow> windowAfter(const QStringList &actions,
                                            const std::function<void(MainWindow &)> &first = {})
    {
        const QString path = test::writeCatalogue(
            dir_, "ADIDAS\r\nASICS\r\nBROOKS\r\n\"NEW BALANCE\"\r\nNIKE\r\nPUMA\r\nREEBOK\r\n");
        auto window = std::make_unique<MainWindow>(path);
        if (window->load())
            return nullptr;
        Controls &c = window->controls();
        c.Timer1->stop();
        clock::Timer1_Timer(c, QDateTime(QDate(2026, 12, 13), QTime(10, 9, 30), QTimeZone::utc()));
        window->show();
        window->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(window->window()))
            return nullptr;
        if (first)
            first(*window);
        test::actAll(*window, actions);
        QTest::qWait(50); // let the clicks' repaints settle
        return window;
    }

    // Each state under each theme given.
    static void statesUnder(std::initializer_list<Theme> themes)
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<Theme>("theme");
        const auto states = orderStates();
        for (const Theme theme : themes) {
            for (const auto &[state, actions] : states) {
                QTest::newRow(qPrintable(prefixOf(theme) + QLatin1StringView(state)))
                    << actions << theme;
            }
        }
    }

    void states_data() { statesUnder({Theme::Light, Theme::Dark, Theme::HighContrast}); }

    void states()
    {
        QFETCH(QStringList, actions);
        QFETCH(Theme, theme);

        const DesktopPalette palette(theme);
        const auto window = windowAfter(actions);
        QVERIFY(window);
        if (QTest::currentTestFailed())
            return;

        const QImage actual =
            window->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString name =
            QString::fromLatin1(QTest::currentDataTag()) +
            (actual.devicePixelRatio() != 1 ? u"@%1x"_s.arg(actual.devicePixelRatio())
                                            : QString()) +
            u".png"_s;
        const QString goldenPath = goldenFolder() + name;

        if (qEnvironmentVariableIsSet("SHOESHOP_UPDATE_GOLDEN")) {
            QVERIFY(QDir().mkpath(goldenFolder()));
            QVERIFY(actual.save(goldenPath));
            qInfo("wrote %s", qPrintable(goldenPath));
            return;
        }
        const QImage expected = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!expected.isNull(), qPrintable(u"no reviewed image "_s + goldenPath +
                                                u" (scripts/update-golden makes it)"_s));

        const QDir out(QCoreApplication::applicationDirPath() + u"/golden-actual"_s);
        const auto keep = [&](const QImage &image, const QString &file) {
            QDir().mkpath(out.path());
            image.save(out.filePath(file));
            return out.filePath(file);
        };
        if (expected.size() != actual.size()) {
            QFAIL(qPrintable(
                u"%1 is %2x%3, the window renders %4x%5; actual image: %6"_s.arg(goldenPath)
                    .arg(expected.width())
                    .arg(expected.height())
                    .arg(actual.width())
                    .arg(actual.height())
                    .arg(keep(actual, name))));
        }
        const Comparison result = compare(expected, actual);
        if (result.differing > PixelTolerance) {
            const QString actualPath = keep(actual, name);
            const QString diffPath = keep(result.difference, u"diff-"_s + name);
            QFAIL(qPrintable(u"%1 pixels differ from %2 (at most %3 may); actual image %4, "
                             "difference %5"_s.arg(result.differing)
                                 .arg(goldenPath)
                                 .arg(PixelTolerance)
                                 .arg(actualPath, diffPath)));
        }
    }

    // Every text of every state reaches 4.5:1 against what lies behind it, under the light and
    // the dark palette: a dark theme's light text on the yellow list or the highlight fails here.
    void everyTextReadsAgainstWhatLiesBehindIt_data() { states_data(); }

    void everyTextReadsAgainstWhatLiesBehindIt()
    {
        QFETCH(QStringList, actions);
        QFETCH(Theme, theme);

        const DesktopPalette palette(theme);
        const auto window = windowAfter(actions);
        QVERIFY(window);
        expectEveryTextReads(*window);
    }

    // A palette changed while the program runs (a desktop theme reloaded: dark to light, light
    // to dark or the same again, for the application or set on every widget as a platform theme
    // may do), before the order or at any state of it, leaves the window as one started in that
    // palette: CLEAR FORM and RE-ORDER turn the list yellow again, and every text still reads.
    void aReloadedPaletteLooksAsStartedInIt_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("fromDark");
        QTest::addColumn<bool>("toDark");
        QTest::addColumn<bool>("onEveryWidget");
        QTest::addColumn<bool>("beforeTheOrder");
        struct Reload
        {
            const char *name;
            bool fromDark, toDark, onEveryWidget;
        };
        const Reload reloads[] = {{"light to dark", false, true, false},
                                  {"dark to light", true, false, false},
                                  {"the same again", false, false, false},
                                  {"dark on every widget", false, true, true},
                                  {"light on every widget", true, false, true}};
        for (const auto &[state, actions] : orderStates()) {
            for (const Reload &r : reloads) {
                for (const bool before : {true, false}) {
                    QTest::addRow("%s, %s, %s", state, r.name,
                                  before ? "before the order" : "at this state")
                        << actions << r.fromDark << r.toDark << r.onEveryWidget << before;
                }
            }
        }
    }

    void aReloadedPaletteLooksAsStartedInIt()
    {
        QFETCH(QStringList, actions);
        QFETCH(bool, fromDark);
        QFETCH(bool, toDark);
        QFETCH(bool, onEveryWidget);
        QFETCH(bool, beforeTheOrder);

        QImage expected;
        {
            const DesktopPalette palette(lightOrDark(toDark));
            const auto window = windowAfter(actions);
            QVERIFY(window);
            expected = grab(*window);
        }
        const QPalette target = toDark ? darkPalette() : light_;
        const auto reload = [&](MainWindow &window) {
            if (!onEveryWidget) {
                QApplication::setPalette(target);
                return;
            }
            // Every colour of it set, as a theme's own palette has them, not inherited.
            QPalette full = target;
            full.setResolveMask(~QPalette::ResolveMask(0));
            window.window()->setPalette(full);
            for (QWidget *widget : window.window()->findChildren<QWidget *>())
                widget->setPalette(full);
        };
        const DesktopPalette palette(lightOrDark(fromDark));
        const auto window = windowAfter(
            actions, beforeTheOrder ? std::function<void(MainWindow &)>(reload) : nullptr);
        QVERIFY(window);
        if (!beforeTheOrder) {
            reload(*window);
            QTest::qWait(50);
        }
        const Comparison result = compare(expected, grab(*window));
        if (result.differing > PixelTolerance) {
            const QDir out(QCoreApplication::applicationDirPath() + u"/golden-actual"_s);
            QDir().mkpath(out.path());
            const QString diff =
                out.filePath(u"reload-%1.png"_s.arg(QLatin1StringView(QTest::currentDataTag())));
            result.difference.save(diff);
            QFAIL(qPrintable(u"%1 pixels differ from the window started in that palette; "
                             "difference %2"_s.arg(result.differing)
                                 .arg(diff)));
        }
        expectEveryTextReads(*window);
    }

    // The chosen brand keeps its highlight once the customer moves on, and while another window
    // is active, under a desktop whose inactive highlight is the button face (Windows', KDE's):
    // there it vanished from the list, which is on the button face by then.
    void theChosenBrandKeepsItsHighlight_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("the list has the focus") << u"nothing"_s;
        QTest::newRow("the focus moved on") << u"focus ADULTS"_s;
        QTest::newRow("another window is active") << u"another window"_s;
    }

    void theChosenBrandKeepsItsHighlight()
    {
        QFETCH(QString, then);
        QPalette inactiveOther = light_;
        inactiveOther.setColor(QPalette::Inactive, QPalette::Highlight,
                               light_.color(QPalette::Button));
        inactiveOther.setColor(QPalette::Inactive, QPalette::HighlightedText,
                               light_.color(QPalette::WindowText));
        QApplication::setPalette(inactiveOther);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(light_); });

        const auto window = windowAfter({u"brand 2"_s});
        QVERIFY(window);
        Controls &c = window->controls();
        QWidget other;
        if (then == u"focus ADULTS") {
            c.optSize[0]->setFocus(Qt::TabFocusReason);
            QVERIFY(!c.lstBrands->hasFocus());
        } else if (then == u"another window") {
            other.resize(100, 100);
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QVERIFY(!window->isActiveWindow());
        }
        QTest::qWait(50);

        // A pixel of the chosen row clear of its text, which lies at the left.
        const QRect row = c.lstBrands->visualRect(c.lstBrands->model()->index(2, 0));
        const QPoint at =
            c.lstBrands->viewport()->mapTo(window.get(), QPoint(row.right() - 4, row.center().y()));
        const QColor seen = grab(*window).pixelColor(at);
        const QColor highlight = light_.color(QPalette::Active, QPalette::Highlight);
        const int off = std::max({std::abs(seen.red() - highlight.red()),
                                  std::abs(seen.green() - highlight.green()),
                                  std::abs(seen.blue() - highlight.blue())});
        QVERIFY2(off <= 8, qPrintable(u"the chosen row is %1, the highlight %2"_s.arg(
                               seen.name(), highlight.name())));
    }

    // A keyboard user sees that the list has the focus: its current row shows a mark at 3:1 or
    // more on the row, chosen or not, under every palette, and none once the focus has moved on.
    // The style's own mark moved the chosen row's colour by one unit.
    void theListShowsWhereTheFocusIs_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<Theme>("theme");
        for (const Theme theme : {Theme::Light, Theme::Dark, Theme::HighContrast, Theme::Darker}) {
            QTest::addRow("%sstart", qPrintable(prefixOf(theme))) << QStringList() << theme;
            QTest::addRow("%sbrand chosen", qPrintable(prefixOf(theme)))
                << QStringList{u"brand 2"_s} << theme;
        }
    }

    void theListShowsWhereTheFocusIs()
    {
        QFETCH(QStringList, actions);
        QFETCH(Theme, theme);

        const DesktopPalette palette(theme);
        const auto window = windowAfter(actions);
        QVERIFY(window);
        Controls &c = window->controls();
        QVERIFY(c.lstBrands->hasFocus());
        const QRect row = c.lstBrands->visualRect(c.lstBrands->currentIndex());
        QVERIFY(row.isValid());
        const QRect onWindow(c.lstBrands->viewport()->mapTo(window.get(), row.topLeft()),
                             row.size());
        // The most a pixel along the row's top, clear of its text, stands out against the row.
        const auto markContrast = [&] {
            const QImage image = grab(*window);
            const QColor back = image.pixelColor(
                (QPointF(onWindow.right() - 6, onWindow.center().y()) * image.devicePixelRatio())
                    .toPoint());
            return strongestIn(image,
                               QRectF(onWindow.left() + 4, onWindow.top(), onWindow.width() - 8,
                                      WindowStyle::FocusMarkWidth),
                               back);
        };
        const double ratio = markContrast();
        QVERIFY2(ratio >= 3, qPrintable(u"the focus mark stands out %1:1"_s.arg(ratio, 0, 'f', 2)));
        QWidget *elsewhere = c.optSize[0]->isVisibleTo(window.get())
                                 ? static_cast<QWidget *>(c.optSize[0])
                                 : c.cmdExit;
        elsewhere->setFocus(Qt::TabFocusReason);
        QTest::qWait(50);
        QVERIFY(!c.lstBrands->hasFocus());
        QCOMPARE(markContrast(), 1.0);
    }

    // A choice the keyboard moved the focus to shows a mark at 3:1 or more on the panel, under
    // every palette; a click alone shows none, as Fusion decides.
    void aChoiceShowsTheKeyboardFocus_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<Theme>("theme");
        for (const Theme theme : {Theme::Light, Theme::Dark, Theme::HighContrast, Theme::Darker}) {
            for (const char *choice : {"optSize[1]", "chkAdult[3]", "optAmount[4]"}) {
                QTest::addRow("%s%s", qPrintable(prefixOf(theme)), choice)
                    << QString::fromLatin1(choice) << theme;
            }
        }
    }

    void aChoiceShowsTheKeyboardFocus()
    {
        QFETCH(QString, choice);
        QFETCH(Theme, theme);

        const DesktopPalette palette(theme);
        const auto window = windowAfter({u"brand 2"_s, u"ADULTS"_s, u"style 1"_s, u"quantity 3"_s});
        QVERIFY(window);
        auto *button = window->findChild<QAbstractButton *>(choice);
        QVERIFY(button);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<QRadioButton *>(button);
        const QRect mark = button->style()
                               ->subElementRect(radio ? QStyle::SE_RadioButtonFocusRect
                                                      : QStyle::SE_CheckBoxFocusRect,
                                                &option, button)
                               .translated(button->mapTo(window.get(), QPoint()));
        // The most a pixel down the mark's left side, between the box and the caption, stands
        // out against the panel.
        const auto markContrast = [&] {
            return strongestIn(
                grab(*window),
                QRectF(mark.left(), mark.top() + 2, WindowStyle::FocusMarkWidth, mark.height() - 4),
                button->parentWidget()->palette().color(QPalette::Window));
        };
        button->setFocus(Qt::MouseFocusReason);
        QTest::qWait(50);
        QCOMPARE(markContrast(), 1.0);
        // Tab, as a person presses it, round the window until the focus is back there.
        int presses = 0;
        do
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        while (!button->hasFocus() && ++presses < 40);
        QVERIFY(button->hasFocus());
        QTest::qWait(50);
        const double ratio = markContrast();
        QVERIFY2(ratio >= 3, qPrintable(u"the focus mark stands out %1:1"_s.arg(ratio, 0, 'f', 2)));
    }

    // Every option button and check box shows its box's edge at 3:1 or more against the panel
    // around it, checked or not, under either palette: on light grey a thin grey ring, on dark
    // grey a dark square, hid that CHILDREN or WALKING are choices at all.
    void everyChoiceShowsItsEdge_data() { states_data(); }

    void everyChoiceShowsItsEdge()
    {
        QFETCH(QStringList, actions);
        QFETCH(Theme, theme);

        const DesktopPalette palette(theme);
        const auto window = windowAfter(actions);
        QVERIFY(window);
        const QImage image = window->window()->grab().toImage();
        const qreal scale = image.devicePixelRatio();
        int choices = 0;
        double least = 21;
        for (QAbstractButton *choice : window->window()->findChildren<QAbstractButton *>()) {
            const bool radio = qobject_cast<QRadioButton *>(choice);
            if (!choice->isVisibleTo(window->window()) ||
                (!radio && !qobject_cast<QCheckBox *>(choice)))
                continue;
            QStyleOptionButton option;
            option.initFrom(choice);
            const QRect box = choice->style()
                                  ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                         : QStyle::SE_CheckBoxIndicator,
                                                   &option, choice)
                                  .translated(choice->mapTo(window->window(), QPoint()));
            if (window->window()->childAt(box.center()) != choice)
                continue; // under the frame that lies on top
            const QRect device((QRectF(box).topLeft() * scale).toPoint(),
                               (QSizeF(box.size()) * scale).toSize());
            const QColor around =
                image.pixelColor(device.left() - int(2 * scale), device.center().y());
            // Each side's strongest pixel within the outer quarter of the box, short of the mark.
            const int reach = device.width() / 4;
            const auto side = [&](QPoint from, QPoint step) {
                double most = 1;
                for (int i = 0; i < reach; ++i, from += step)
                    most = std::max(most, contrastRatio(image.pixelColor(from), around));
                return most;
            };
            const QPoint mid = device.center();
            const double ratio = std::min(
                {side({device.left(), mid.y()}, {1, 0}), side({device.right(), mid.y()}, {-1, 0}),
                 side({mid.x(), device.top()}, {0, 1}), side({mid.x(), device.bottom()}, {0, -1})});
            least = std::min(least, ratio);
            ++choices;
            QVERIFY2(ratio >= 3,
                     qPrintable(u"%1 (%2): its edge shows %3:1 on %4"_s
                                    .arg(choice->objectName(),
                                         choice->isChecked() ? u"checked"_s : u"unchecked"_s)
                                    .arg(ratio, 0, 'f', 2)
                                    .arg(around.name())));
        }
        qInfo("%d choices, the least edge %.2f:1", choices, least);
    }

    // Every graphic of every state stands out at 3:1 or more against what lies behind it, under
    // every palette: the hands on the clock's face, every shape's border, the list's frame, its
    // scroll bar's edges and the frames' edges. Pure blue on qt6ct's darker face or on black, and
    // Fusion's faint greys on any face, hardly showed.
    void everyEdgeShowsAgainstWhatLiesBehindIt_data()
    {
        statesUnder({Theme::Light, Theme::Dark, Theme::HighContrast, Theme::Darker});
    }

    void everyEdgeShowsAgainstWhatLiesBehindIt()
    {
        QFETCH(QStringList, actions);
        QFETCH(Theme, theme);

        const DesktopPalette palette(theme);
        const auto window = windowAfter(actions);
        QVERIFY(window);
        const QList<Edge> edges = edgesOf(*window, grab(*window));
        QMap<QString, double> least; // of each kind
        for (const Edge &edge : edges) {
            const QString kind = QLatin1StringView(edge.kind);
            least[kind] = std::min(least.value(kind, 21), edge.ratio);
        }
        QStringList leastOfEach;
        for (auto kind = least.cbegin(); kind != least.cend(); ++kind)
            leastOfEach.append(u"%1 %2:1"_s.arg(kind.key()).arg(kind.value(), 0, 'f', 2));
        qInfo("%lld edges, the least: %s", qint64(edges.size()),
              qPrintable(leastOfEach.join(u", "_s)));
        QVERIFY(least.contains(u"scroll bar"_s));
        for (const Edge &edge : edges) {
            QVERIFY2(edge.ratio >= 3, qPrintable(u"%1 shows %2:1 on %3"_s.arg(edge.what)
                                                     .arg(edge.ratio, 0, 'f', 2)
                                                     .arg(edge.behind.name())));
        }
    }

    // A keyboard user sees where Enter goes: the focus mark stands out at 3:1 or more on every
    // push button's face, the theme's highlight under either palette, the red one, any other.
    void focusMarkStandsOutOnEveryFace_data()
    {
        QTest::addColumn<Color>("face");
        QTest::addColumn<bool>("dark");
        using namespace Colors;
        QTest::newRow("highlight") << Highlight << false;
        QTest::newRow("highlight, dark palette") << Highlight << true;
        QTest::newRow("red") << Red << false;
        QTest::newRow("red, dark palette") << Red << true;
        QTest::newRow("button face") << ButtonFace << false;
        QTest::newRow("button face, dark palette") << ButtonFace << true;
        QTest::newRow("yellow") << Yellow << false;
        QTest::newRow("blue") << Blue << false;
        QTest::newRow("black") << Color(0x000000) << false;
        QTest::newRow("mid grey") << Color(0x777777) << false;
    }

    void focusMarkStandsOutOnEveryFace()
    {
        QFETCH(Color, face);
        QFETCH(bool, dark);

        const DesktopPalette palette(lightOrDark(dark));
        CommandButton button(u"E&XIT FORM"_s);
        // The face as the window colours it.
        QPalette colours = button.palette();
        const QColor faceColor = toQColor(face, colours);
        colours.setColor(QPalette::Button, faceColor);
        button.setPalette(colours);
        button.setFont(windowFont(layout::FontRole::Window));
        button.resize(toPixels(layout::control(u"cmdExit").rect).size());
        button.show();
        button.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&button));

        // The most a pixel of the mark's top edge stands out against the face, clear of the
        // caption and the bevel.
        const auto markContrast = [&] {
            const QImage image = button.grab().toImage();
            const int edge = int(4 * image.devicePixelRatio());
            double most = 1;
            for (int y = edge; y < edge + 2 * image.devicePixelRatio(); ++y) {
                for (int x = 3 * edge; x < image.width() - 3 * edge; ++x)
                    most = std::max(most, contrastRatio(image.pixelColor(x, y), faceColor));
            }
            return most;
        };
        button.clearFocus(); // a window's only control takes the focus as it shows
        QVERIFY(!button.hasFocus());
        QCOMPARE(markContrast(), 1.0); // no mark without the focus
        button.setFocus(Qt::TabFocusReason);
        QVERIFY(button.hasFocus());
        const double ratio = markContrast();
        QVERIFY2(ratio >= 3,
                 qPrintable(u"the focus mark stands out %1:1 on %2"_s.arg(ratio, 0, 'f', 2)
                                .arg(faceColor.name())));
        qInfo("the focus mark stands out %.2f:1 on %s", ratio, qPrintable(faceColor.name()));
    }

    // The list's frame and each frame's edge are rings of whole device pixels, as wide on every
    // side, at any scale and wherever the control starts, a whole or a half device pixel in: at
    // one and a half the list's frame was two pixels wide at the top and one at the bottom.
    void edgesAreAsWideOnEverySide_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("offset");
        for (const char *control : {"lstBrands", "frmSize", "frmAdultStyles", "frmQuantity"}) {
            for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5}) {
                for (const int offset : {0, 1}) {
                    QTest::addRow("%s, %g, at %d", control, scale, offset)
                        << QString::fromLatin1(control) << scale << offset;
                }
            }
        }
    }

    void edgesAreAsWideOnEverySide()
    {
        QFETCH(QString, control);
        QFETCH(qreal, scale);
        QFETCH(int, offset);

        const auto window = windowAfter({u"brand 2"_s, u"ADULTS"_s});
        QVERIFY(window);
        auto *widget = window->findChild<QWidget *>(control);
        QVERIFY(widget);
        const QColor edge = widget->palette().color(QPalette::Dark);
        const QColor outside(Qt::magenta);
        QImage image((QSizeF(widget->size() + QSize(2 * offset, 2 * offset)) * scale).toSize(),
                     QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(outside);
        widget->render(&image, QPoint(offset, offset));

        // From outside the control inward, across the middle of a side (the top of a frame past
        // its title): the edge's first pixel lies on the control's outermost ones, and its run.
        const auto run = [&](QPoint from, QPoint step) {
            int before = 0;
            while (image.rect().contains(from) && image.pixelColor(from) != edge) {
                before += image.pixelColor(from) != outside;
                from += step;
            }
            int width = 0;
            for (; image.rect().contains(from) && image.pixelColor(from) == edge; from += step)
                ++width;
            return std::pair(before, width);
        };
        const QRect r = image.rect();
        const bool frame = qobject_cast<QGroupBox *>(widget);
        const int topAt = frame ? r.right() - int(8 * scale) : r.center().x();
        const struct
        {
            const char *name;
            QPoint from, step;
        } sides[] = {{"left", {r.left(), r.center().y()}, {1, 0}},
                     {"right", {r.right(), r.center().y()}, {-1, 0}},
                     {"top", {topAt, r.top()}, {0, 1}},
                     {"bottom", {r.center().x(), r.bottom()}, {0, -1}}};
        const int wanted = std::max(1, qFloor(scale));
        for (const auto &side : sides) {
            const auto [before, width] = run(side.from, side.step);
            QVERIFY2(width == wanted, qPrintable(u"its %1 edge is %2 device pixels wide, not %3"_s
                                                     .arg(QLatin1StringView(side.name))
                                                     .arg(width)
                                                     .arg(wanted)));
            if (std::strcmp(side.name, "top") != 0 || !frame) {
                QVERIFY2(before <= 1, qPrintable(u"its %1 edge lies %2 device pixels in"_s
                                                     .arg(QLatin1StringView(side.name))
                                                     .arg(before)));
            }
        }
    }

    // The bevel's outer ring lies on the button's outermost device pixels at any scale and
    // wherever the button starts, a whole or a half device pixel in: at one and a half a line
    // of the face showed outside the dark edge, on the right and at the bottom.
    void bevelLiesOnTheOutermostDevicePixels_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("down");
        for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
            for (const int offset : {0, 1}) {
                for (const bool down : {false, true}) {
                    QTest::addRow("%g, at %d, %s", scale, offset, down ? "pressed" : "raised")
                        << scale << offset << down;
                }
            }
        }
    }

    void bevelLiesOnTheOutermostDevicePixels()
    {
        QFETCH(qreal, scale);
        QFETCH(int, offset);
        QFETCH(bool, down);

        CommandButton button(u"E&XIT FORM"_s);
        button.setBackColor(Colors::Red);
        button.resize(toPixels(layout::control(u"cmdExit").rect).size());
        button.setDown(down);
        const QColor outside(Qt::magenta);
        QImage image((QSizeF(button.size() + QSize(2 * offset, 2 * offset)) * scale).toSize(),
                     QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(outside);
        button.render(&image, QPoint(offset, offset));

        QRect painted; // the device pixels the button covers
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) != outside)
                    painted |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!painted.isEmpty());
        const QPalette &p = button.palette();
        const QColor upper = p.color(down ? QPalette::Shadow : QPalette::Light);
        const QColor lower = p.color(down ? QPalette::Light : QPalette::Shadow);
        const auto expectEdge = [&](QPoint from, QPoint step, int length, const QColor &colour,
                                    const char *edge) {
            for (QPoint at = from; length > 0; at += step, --length) {
                const QColor found = image.pixelColor(at);
                QVERIFY2(found.rgb() == colour.rgb(),
                         qPrintable(u"%1 edge at %2,%3 is %4, not %5"_s.arg(QLatin1StringView(edge))
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(found.name(), colour.name())));
            }
        };
        const int w = painted.width();
        const int h = painted.height();
        expectEdge(painted.bottomLeft(), {1, 0}, w, lower, "bottom");
        expectEdge(painted.topRight(), {0, 1}, h, lower, "right");
        // The lower edges lie over the upper ones' ends.
        expectEdge(painted.topLeft(), {1, 0}, w - qCeil(scale), upper, "top");
        expectEdge(painted.topLeft(), {0, 1}, h - qCeil(scale), upper, "left");
    }
};

QTEST_MAIN(TestGolden)
#include "tst_golden.moc"
