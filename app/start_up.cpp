#include "app/start_up.h"

#include "app/application.h"
#include "app/read_progress.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <new>

using namespace Qt::StringLiterals;

namespace shoeshop {

namespace {

// The file's own loop: test for the end, read the next field, append it; the list takes the
// fields in one insertion.
std::optional<StartUpFailure> readCatalogue(BrandList &list, const QString &cataloguePath)
{
    const catalogue::BytesRead file = readShowingProgress(cataloguePath);
    if (!file.ok())
        return StartUpFailure{file.error, file.failure, file.path};
    if (!file.warning.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(file.warning));
        std::fflush(stderr);
    }
    try {
        catalogue::FieldReader fields(file.bytes);
        QStringList brands;
        while (!fields.atEnd()) {
            const catalogue::Entry field = fields.next();
            brands.append(
                catalogue::decode(QByteArrayView(file.bytes).sliced(field.offset, field.size)));
        }
        list.addItems(brands);
    } catch (const std::bad_alloc &) {
        return StartUpFailure{catalogue::tooLargeError(file.path, file.bytes.size()),
                              catalogue::Failure::TooLarge, file.path};
    }
    return std::nullopt;
}

// Standard error always; a dialog too where somebody can see it, with the paths kept whole.
void tellStartUpFailure(const QString &error, const QString &advice, const QStringList &paths = {})
{
    if (advice.isEmpty())
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
    else
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(error), qUtf8Printable(advice));
    std::fflush(stderr);
    // Nobody could answer a dialog on these platforms: standard error is all there is.
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen"_s || platform == u"minimal"_s)
        return;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Shoe Shop"),
                    withUnbrokenPaths(error, paths), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    if (!advice.isEmpty())
        box.setInformativeText(withUnbrokenPaths(advice, paths));
    box.exec();
}

} // namespace

std::optional<StartUpFailure> frmMain_Load(Controls &c, const QString &cataloguePath)
{
    if (auto failure = readCatalogue(*c.lstBrands, cataloguePath))
        return failure;

    c.frmSize->setVisible(false);
    c.frmAdultStyles->setVisible(false);
    c.frmChildStyles->setVisible(false);
    c.frmQuantity->setVisible(false);
    c.cmdCalculate->setVisible(false);
    c.cmdReorder->setVisible(false);
    c.cmdClear->setVisible(false);
    c.Shape2->setVisible(false);
    c.Shape3->setVisible(false);
    c.Shape4->setVisible(false);
    c.Shape5->setVisible(false);
    c.Shape6->setVisible(false);
    c.Shape9->setVisible(false);
    c.lblTotalCost->setVisible(false);
    c.lblGreeting->setVisible(false);
    c.LineHour->setVisible(false);
    c.LineMinute->setVisible(false);
    c.LineSecond->setVisible(false);
    c.Shape8->setVisible(false);
    c.lblTime->setVisible(false);
    c.Shape7->setVisible(false);
    c.lblSize->setVisible(false);
    c.Shape10->setVisible(false);

    c.Timer1->start();
    return std::nullopt;
}

QPoint windowPlace(QSize size, QRect available)
{
    const int x = available.left() + std::max((available.width() - size.width()) / 2, 0);
    const int y = available.top() + std::max((available.height() - size.height()) / 2, 0);
    return QPoint(x, y);
}

namespace {

// The screen the window starts on: the primary one, which need not hold 0,0. (Before the window
// shows, its own screen is the one under its default place, the top-left corner.)
const QScreen *startScreen()
{
    return QGuiApplication::primaryScreen();
}

// Centres the window on the start screen by its outer size.
void placeOnStartScreen(QWidget &window, QSize outer)
{
    if (const QScreen *screen = startScreen())
        window.move(windowPlace(outer, screen->availableGeometry()));
}

bool outsideEveryScreen(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::none_of(screens.begin(), screens.end(), [&](const QScreen *screen) {
        return screen->geometry().intersects(frame);
    });
}

// The frame is known only once the window manager has framed the shown window: then the window
// is placed again by its frame, once, unless it was moved meanwhile.
class PlaceByFrame : public QObject
{
public:
    PlaceByFrame(QWidget &window, QPoint placed)
        : QObject(&window), window_(window), placed_(placed)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &window_ && (type == QEvent::Move || type == QEvent::Resize ||
                                    type == QEvent::Show || type == QEvent::WindowActivate)) {
            const QRect frame = window_.frameGeometry();
            if (frame != window_.geometry()) {
                if (window_.geometry().topLeft() == placed_ || frame.topLeft() == placed_)
                    placeOnStartScreen(window_, frame.size());
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &window_;
    QPoint placed_;
};

} // namespace

void placeWindow(QWidget &window)
{
    const QScreen *screen = startScreen();
    if (!screen)
        return;
    const QPoint place = windowPlace(window.size(), screen->availableGeometry());
    window.move(place); // the frame's corner where there is a frame, the client's otherwise
    new PlaceByFrame(window, place);
    // A monitor unplugged while the program runs leaves the window outside every screen, unless
    // the window manager moves it: then it is placed as at start on the screens that remain,
    // once Qt has moved its windows off the screen that goes.
    QObject::connect(qApp, &QGuiApplication::screenRemoved, &window, [&window] {
        QTimer::singleShot(0, &window, [&window] {
            if (window.isVisible() && outsideEveryScreen(window))
                placeOnStartScreen(window, window.frameGeometry().size());
        });
    });
}

QString adviceFor(catalogue::Failure kind, const QString &sample)
{
    using enum catalogue::Failure;
    const QString where = QDir::toNativeSeparators(catalogue::fixedPath());
    const QString whatItIs =
        u"The catalogue is a plain text file of brand names, one a line or separated by commas; "
        "a name in double quotes may hold commas."_s;
    const QString startAgain = u" Then start the program again."_s;
    switch (kind) {
    case Missing:
        // A shop that has no catalogue yet: what one is and where the sample to start from lies.
        return whatItIs + u'\n' +
               (sample.isEmpty() ? u"Make one at "_s + where + u" with a text editor."_s
                                 : u"To start from the sample, copy "_s + sample + u" to "_s +
                                       where + u" and edit it."_s);
    case Denied:
        return u"Your user account may not read the catalogue, or a folder on its way. Whoever "
               "looks after this computer, or the share it lies on, must let you read them."_s +
               startAgain;
    case Held:
        // Never to copy the sample over it: that would overwrite the shop's own list once the
        // other program lets go.
        return u"Another program has the catalogue open and lets no other read it, perhaps an "
               "editor or a spreadsheet. Close the catalogue in that program."_s +
               startAgain;
    case Broken:
        return u"The catalogue is there, but it could not be read to its end. Check the "
               "connection to the share it lies on, or the disk."_s +
               startAgain;
    case TooLarge:
        return u"A catalogue holds at most %1 brands in at most %2 bytes: this file may not be "
               "the brand catalogue."_s.arg(QLocale().toString(catalogue::MaxBrands),
                                            QLocale().toString(qint64(catalogue::MaxBytes)));
    case NotAFile:
        return whatItIs + u" Put that file at "_s + where + u'.';
    case Ambiguous:
        return u"Keep one of them, with the catalogue in it, and rename the others."_s + startAgain;
    case None:
    case Cancelled:
        return {};
    case Other:
        break;
    }
    return whatItIs;
}

QString withUnbrokenPaths(const QString &text, const QStringList &paths)
{
    QString result = text;
    for (const QString &path : paths) {
        const QString native = QDir::toNativeSeparators(path);
        if (native.isEmpty())
            continue;
        // A word joiner between every two characters and no-break spaces: no line ends inside.
        QString joined;
        for (const QChar c : native) {
            if (!joined.isEmpty())
                joined += QChar(0x2060);
            joined += c == u' ' ? QChar(QChar::Nbsp) : c;
        }
        result.replace(native, joined);
    }
    return result;
}

void reportStartUpFailure(const StartUpFailure &failure)
{
    const QString sample = installedSample();
    tellStartUpFailure(failure.error, adviceFor(failure.kind, sample),
                       {failure.path, catalogue::fixedPath(), sample});
}

} // namespace shoeshop
