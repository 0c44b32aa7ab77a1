#include "app/start_up.h"

#include "app/application.h"
#include "app/platform.h"
#include "app/read_progress.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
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
        return StartUpFailure{file.error, file.failure, file.path, file.at, file.target};
    if (!file.warning.isEmpty())
        platform::print(stderr, file.warning + u'\n');
    QStringList brands;
    // Only the program's own code is unwound: the list, Qt's, takes the brands below.
    try {
        catalogue::FieldReader fields(file.bytes);
        while (!fields.atEnd()) {
            const catalogue::Entry field = fields.next();
            brands.append(
                catalogue::decode(QByteArrayView(file.bytes).sliced(field.offset, field.size)));
        }
    } catch (const std::bad_alloc &) {
        return StartUpFailure{catalogue::outOfMemoryError(file.path, file.bytes.size()),
                              catalogue::Failure::OutOfMemory,
                              file.path,
                              {},
                              {}};
    }
    list.addItems(brands);
    return std::nullopt;
}

// Standard error always; a dialog too where somebody can see it, with the paths kept whole.
void tellStartUpFailure(const QString &error, const QString &advice, const QStringList &paths = {})
{
    // Written as the console shows it: the sample's folder may hold ÄÖÜ.
    shoeshop::platform::print(stderr,
                              error + u'\n' + (advice.isEmpty() ? QString() : advice + u'\n'));
    // Nobody could answer a dialog on these platforms: standard error is all there is.
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen"_s || platform == u"minimal"_s)
        return;
    startUpDialog(error, advice, paths)->exec();
}

// The start-up dialog: a message box that shows its texts with their paths broken only after a
// separator, and gives them to assistive tools and to a copy as they are written.
class StartUpDialog : public QMessageBox
{
public:
    StartUpDialog(const QString &error, const QString &advice, const QStringList &paths)
        : QMessageBox(QMessageBox::Critical, QStringLiteral("Shoe Shop"), QString(),
                      QMessageBox::Ok),
          error_(shownWithPaths(error, paths)), advice_(shownWithPaths(advice, paths))
    {
        setObjectName(u"startUpFailure"_s);
        setTextFormat(Qt::PlainText);
        setText(error_.text);
        if (!advice.isEmpty())
            setInformativeText(advice_.text);
        for (QLabel *label : findChildren<QLabel *>()) {
            if (const ShownText *shown = shownIn(label)) {
                label->setAccessibleName(shown->original);
                label->installEventFilter(this);
            }
        }
        installEventFilter(this);
        useOwnAccessibleInterface();
        // Where a label's own copy (its menu's, or the selection X11 keeps as it is made) takes
        // what it shows, the plain text takes its place.
        for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
            connect(
                QGuiApplication::clipboard(), &QClipboard::changed, this,
                [this, mode](QClipboard::Mode changed) {
                    if (changed == mode)
                        copyPlainly(mode);
                },
                Qt::QueuedConnection);
        }
    }

    QString plainError() const { return error_.original; }
    QString plainAdvice() const { return advice_.original; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
            // Qt's own copies what the labels show, and on Windows only.
            QString copied = selectedPlainly();
            if (copied.isEmpty())
                copied = error_.original +
                         (advice_.original.isEmpty() ? QString() : u"\n\n"_s + advice_.original);
            QGuiApplication::clipboard()->setText(copied);
            return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }

private:
    void useOwnAccessibleInterface();

    const ShownText *shownIn(const QLabel *label) const
    {
        if (label->text().isEmpty())
            return nullptr;
        if (label->text() == error_.text)
            return &error_;
        if (label->text() == advice_.text)
            return &advice_;
        return nullptr;
    }

    // The plain text of what is selected in a label, or nothing.
    QString selectedPlainly() const
    {
        for (const QLabel *label : findChildren<QLabel *>()) {
            const ShownText *shown = shownIn(label);
            if (shown && label->hasSelectedText())
                return shown->plain(label->selectionStart(), label->selectedText().size());
        }
        return {};
    }

    void copyPlainly(QClipboard::Mode mode)
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        const QString plain = selectedPlainly();
        const QString text = clipboard->text(mode);
        if (!plain.isEmpty() && text != plain && plainOfCopy(text) == plain)
            clipboard->setText(plain, mode);
    }

    // What a label's copy makes of the shown text it took, as plain text: Qt makes its
    // no-break spaces spaces, and keeps the word joiners and break opportunities.
    static QString plainOfCopy(QString text)
    {
        return text.remove(WordJoiner).remove(BreakOpportunity).replace(QChar::Nbsp, u' ');
    }

    ShownText error_;
    ShownText advice_;
};

// Assistive tools read the dialog's texts as they are written, not as they are shown: Qt's own
// interface gives the message box's texts as its labels show them.
class AccessibleStartUpDialog : public QAccessibleWidget
{
public:
    explicit AccessibleStartUpDialog(StartUpDialog *dialog)
        : QAccessibleWidget(dialog, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *dialog = static_cast<const StartUpDialog *>(widget());
        switch (t) {
        case QAccessible::Value:
            return dialog->plainError();
        case QAccessible::Help:
            return dialog->plainAdvice();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

// Qt 6.8 makes the message box's interface as the message box is built, before this dialog is
// one: that interface gives way to the dialog's own.
void StartUpDialog::useOwnAccessibleInterface()
{
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this);
    if (made && !dynamic_cast<AccessibleStartUpDialog *>(made)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        QAccessible::queryAccessibleInterface(this);
    }
}

QAccessibleInterface *startUpDialogFactory(const QString &, QObject *object)
{
    if (auto *dialog = dynamic_cast<StartUpDialog *>(object))
        return new AccessibleStartUpDialog(dialog);
    return nullptr;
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

namespace {

// The remedies' commands, as a shell takes them on Linux and cmd.exe on Windows: each on a line
// of its own, indented, so that it can be copied and run as it stands.
QString command(const QString &line)
{
    return u"\n    "_s + line;
}

// A path as a command takes it: quoted where it holds anything that the shell would read as
// more than a name.
QString word(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
#ifdef Q_OS_WIN
    return native.contains(u' ') || native.contains(u'&') || native.contains(u'^') ||
                   native.contains(u'%')
               ? u'"' + native + u'"'
               : native;
#else
    const bool plain = !native.isEmpty() && std::all_of(native.begin(), native.end(), [](QChar c) {
        return c.isLetterOrNumber() || QStringView(u"/._-+,:@%=").contains(c);
    });
    if (plain)
        return native;
    return u'\'' + QString(native).replace(u'\'', u"'\\''"_s) + u'\'';
#endif
}

// What a command that makes, copies, moves or removes `path` is run as: the user, where the user
// may write in the nearest folder above it that is there, or else the administrator.
QString as([[maybe_unused]] const QString &path)
{
#ifdef Q_OS_WIN
    return {};
#else
    QFileInfo there(QFileInfo(path).absolutePath());
    while (!there.isDir() && !there.isRoot())
        there = QFileInfo(there.absolutePath());
    return there.isWritable() ? QString() : u"sudo "_s;
#endif
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QString makeFolders(const QString &folder)
{
#ifdef Q_OS_WIN
    return as(folder) + u"mkdir "_s + word(folder);
#else
    return as(folder) + u"mkdir -p "_s + word(folder);
#endif
}

QString copy(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return as(to) + u"copy "_s + word(from) + u' ' + word(to);
#else
    return as(to) + u"cp "_s + word(from) + u' ' + word(to);
#endif
}

QString moveAside(const QString &path)
{
#ifdef Q_OS_WIN
    return as(path) + u"move "_s + word(path) + u' ' + word(path + u".old"_s);
#else
    return as(path) + u"mv "_s + word(path) + u' ' + word(path + u".old"_s);
#endif
}

QString remove(const QString &path)
{
#ifdef Q_OS_WIN
    return as(path) + (QFileInfo(path).isDir() ? u"rmdir "_s : u"del "_s) + word(path);
#else
    return as(path) + u"rm "_s + word(path);
#endif
}

// How the catalogue comes to be at `path`, once the `steps` (commands) that `clear` the way are
// run: from the sample, where one is installed, or with a text editor.
QString putTheCatalogueThere(const QString &path, const QString &sample, const QString &clear = {},
                             const QString &steps = {})
{
    const QString asAdministrator =
        as(path).isEmpty() ? QString()
                           : u" (it is the administrator's: sudoedit "_s + word(path) + u')';
    if (sample.isEmpty()) {
        if (clear.isEmpty())
            return u"Make it there with a text editor"_s + asAdministrator + u'.';
        return clear.left(1).toUpper() + clear.mid(1) +
               u", then make the catalogue there with a text editor"_s + asAdministrator + u':' +
               steps;
    }
    return u"To start from the sample, "_s + (clear.isEmpty() ? QString() : clear + u" and "_s) +
           u"copy it there, then edit it"_s + asAdministrator + u':' + steps +
           command(copy(sample, path));
}

} // namespace

QString adviceFor(const StartUpFailure &failure, const QString &sample)
{
    using enum catalogue::Failure;
    const QString path = failure.path.isEmpty() ? catalogue::fixedPath() : failure.path;
    const QString where = QDir::toNativeSeparators(path);
    const QString at = QDir::toNativeSeparators(failure.at);
    const QString whatItIs =
        u"The catalogue is a plain text file of brand names, one a line or separated by commas; "
        "a name in double quotes may hold commas."_s;
    const QString startAgain = u" Then start the program again."_s;
    const QString folders = command(makeFolders(folderOf(path)));
    switch (failure.kind) {
    case Missing:
        // A shop that has no catalogue yet: what one is and where the sample to start from lies.
        return whatItIs + u"\nThere is no catalogue at "_s + where + u" yet. "_s +
               putTheCatalogueThere(path, sample);
    case NoFolder:
        return u"There is no folder "_s + at + u". "_s +
               putTheCatalogueThere(path, sample, u"make the folders"_s, folders) + u'\n' +
               whatItIs;
    case NotAFolder:
        return at +
               u" is a file, where a folder should be (it may be the catalogue, saved under the "
               "folder's name). "_s +
               putTheCatalogueThere(path, sample, u"move that file aside, make the folders"_s,
                                    command(moveAside(failure.at)) + folders);
    case DeadLink:
        if (failure.at == path)
            return where + u" is a link to "_s + QDir::toNativeSeparators(failure.target) +
                   u", which is not there. Put the catalogue there, or in the link's place. "_s +
                   putTheCatalogueThere(path, sample, u"remove the link"_s, command(remove(path)));
        return at + u" is a link to "_s + QDir::toNativeSeparators(failure.target) +
               u", which is not there. If that lies on a share or a disk, connect it; otherwise, "
               "make the folders it leads to. "_s +
               putTheCatalogueThere(path, sample, u"make the folders"_s,
                                    command(makeFolders(failure.target)) + folders);
    case LinkLoop:
    case NameTooLong: {
        const QString cause =
            failure.kind == LinkLoop
                ? u"The links on the way to the catalogue lead round in a loop, from "_s + at +
                      u" on: that link has to make way for the folder or the file it stands "
                      "for. "_s
                : u"The path to the catalogue is longer than this system allows, with the links "
                  "on its way followed, from "_s +
                      at +
                      u" on: that link has to point at a shorter path, or make way for the "
                      "folder or the file it stands for. "_s;
        const QString steps =
            command(remove(failure.at)) + (failure.at == path ? QString() : folders);
        return cause + putTheCatalogueThere(path, sample,
                                            failure.at == path
                                                ? u"remove the link"_s
                                                : u"remove the link, make the folders"_s,
                                            steps);
    }
    case NotAFile:
        if (QFileInfo(path).isDir())
            return where +
                   u" is a folder, where the catalogue file should be (the catalogue may be in "
                   "it). "_s +
                   putTheCatalogueThere(path, sample, u"move that folder aside"_s,
                                        command(moveAside(path))) +
                   u'\n' + whatItIs;
        return where + u" is not a file, but a device, a pipe or a socket. "_s +
               putTheCatalogueThere(path, sample, u"remove it"_s, command(remove(path))) + u'\n' +
               whatItIs;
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
    case Unreachable:
        return u"The disk or the share the catalogue lies on does not answer, so nothing of it "
               "could be read. Check the connection to the share, or that the disk is in place."_s +
               startAgain;
    case Broken:
        return u"The catalogue is there, but it could not be read to its end. Check the "
               "connection to the share it lies on, or the disk."_s +
               startAgain;
    case TooLarge:
        return u"A catalogue holds at most %1 brands in at most %2 bytes: this file may not be "
               "the brand catalogue."_s.arg(QLocale().toString(catalogue::MaxBrands),
                                            QLocale().toString(qint64(catalogue::MaxBytes)));
    case OutOfMemory:
        return u"There was not enough memory to read the catalogue. Close other programs."_s +
               startAgain;
    case TooManyFiles:
        return u"The program, or this computer as a whole, has as many files open as it may. "
               "Close other programs, or raise the limit on open files (ulimit -n)."_s +
               startAgain;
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

ShownText shownWithPaths(const QString &text, const QStringList &paths)
{
    // Which characters are a path's, the longest path first where one holds another.
    std::vector<qsizetype> pathEnd(std::size_t(text.size()), -1); // at a path's first character
    std::vector<bool> inPath(std::size_t(text.size()), false);
    // As given and in the system's own separators: a text may hold either.
    QStringList natives;
    for (const QString &path : paths) {
        if (!path.isEmpty())
            natives << path << QDir::toNativeSeparators(path);
    }
    natives.removeDuplicates();
    std::sort(natives.begin(), natives.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &native : std::as_const(natives)) {
        for (qsizetype at = text.indexOf(native); at >= 0; at = text.indexOf(native, at + 1)) {
            const auto first = std::size_t(at), last = std::size_t(at + native.size());
            if (std::any_of(inPath.begin() + qsizetype(first), inPath.begin() + qsizetype(last),
                            [](bool taken) { return taken; }))
                continue;
            std::fill(inPath.begin() + qsizetype(first), inPath.begin() + qsizetype(last), true);
            pathEnd[first] = at + native.size();
        }
    }

    ShownText shown;
    shown.original = text;
    shown.text.reserve(text.size() * 2);
    const auto isSeparator = [](QChar c) { return c == u'/' || c == u'\\'; };
    qsizetype start = 0, end = -1; // the path the character is in
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (pathEnd[std::size_t(i)] >= 0) {
            start = i;
            end = pathEnd[std::size_t(i)];
        }
        const QChar c = text[i];
        const bool path = i < end;
        shown.text += path && c == u' ' ? QChar(QChar::Nbsp) : c;
        shown.added.push_back(false);
        if (!path || i + 1 >= end)
            continue;
        // A line may end after a separator that ends a name: not after the root, a drive's
        // colon or the first of the two that start a share.
        const bool mayBreak = isSeparator(c) && i > start && !isSeparator(text[i - 1]);
        shown.text += mayBreak ? BreakOpportunity : WordJoiner;
        shown.added.push_back(true);
    }
    return shown;
}

QString ShownText::plain(qsizetype from, qsizetype length) const
{
    const auto plainAt = [this](qsizetype at) {
        const auto stop = added.begin() + std::min(at, qsizetype(added.size()));
        return at - std::count(added.begin(), stop, true);
    };
    const qsizetype first = plainAt(from);
    return original.mid(first, plainAt(from + length) - first);
}

std::unique_ptr<QMessageBox> startUpDialog(const QString &error, const QString &advice,
                                           const QStringList &paths)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(startUpDialogFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    return std::make_unique<StartUpDialog>(error, advice, paths);
}

void reportStartUpFailure(const StartUpFailure &failure)
{
    const QString sample = installedSample();
    tellStartUpFailure(failure.error, adviceFor(failure, sample),
                       {failure.path, catalogue::fixedPath(), sample, failure.at, failure.target});
}

} // namespace shoeshop
