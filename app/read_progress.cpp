#include "app/read_progress.h"

#include "app/platform.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

using namespace Qt::StringLiterals;

namespace shoeshop {

namespace {

// Carries the worker's progress, and its end, to the window: its signals reach the window queued,
// in the window's thread.
class Progress : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void advanced(qint64 done, qint64 size);
    void finished();
};

void showProgress(QProgressBar &bar, qint64 done, qint64 size)
{
    const QLocale locale;
    if (size > 0) {
        bar.setRange(0, int(size)); // a catalogue holds less than INT_MAX bytes
        // The value is capped because the bar ignores one outside its range: 120 bytes done of a
        // reported 100 fill it, while the text still says 120.
        bar.setValue(int(std::min(done, size)));
        bar.setFormat(u"%1 of %2 bytes"_s.arg(locale.toString(done), locale.toString(size)));
    } else {
        bar.setRange(0, 0); // a file that reports no size: a busy bar and the bytes so far
        bar.setFormat(u"%1 bytes"_s.arg(locale.toString(done)));
    }
}

// The window that names the file and counts the bytes read, with Cancel; `bar` is its bar.
std::unique_ptr<QDialog> makeProgressWindow(const QString &path, QProgressBar *&bar)
{
    auto window = std::make_unique<QDialog>();
    window->setObjectName(u"catalogueProgress"_s);
    window->setWindowTitle(u"Shoe Shop"_s);
    auto *file = new QLabel(u"Reading the brand catalogue\n"_s + QDir::toNativeSeparators(path));
    file->setObjectName(u"file"_s);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar = new QProgressBar;
    bar->setObjectName(u"bytes"_s);
    bar->setAccessibleName(u"Bytes read"_s);
    bar->setMinimumWidth(file->fontMetrics().averageCharWidth() * 40);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    // Neither the dialog's default button nor one that takes the focus: Enter or Space, pressed
    // to go on while the catalogue is read, must not end the program. Esc, a click on it or
    // closing the window does.
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setAutoDefault(false);
    cancel->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(file);
    layout->addWidget(bar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window.get(), &QDialog::reject);
    QObject::connect(window.get(), &QDialog::rejected, window.get(), [path] {
        platform::print(stderr, catalogue::cancelledError(path) + u'\n');
        std::_Exit(1);
    });
    return window;
}

} // namespace

catalogue::BytesRead readShowingProgress(const QString &path)
{
    catalogue::BytesRead read;
    Progress progress;

    // Made only once the read has taken long enough to show it: most starts never need it.
    std::unique_ptr<QDialog> window;
    QProgressBar *bar = nullptr;
    qint64 doneSoFar = 0, fileSize = 0;
    QObject::connect(&progress, &Progress::advanced, &progress, [&](qint64 done, qint64 size) {
        doneSoFar = done;
        fileSize = size;
        if (bar)
            showProgress(*bar, done, size);
    });
    QTimer::singleShot(ProgressShowsAfter, &progress, [&] {
        window = makeProgressWindow(path, bar);
        showProgress(*bar, doneSoFar, fileSize);
        window->show();
    });

    QEventLoop loop;
    QObject::connect(&progress, &Progress::finished, &loop, &QEventLoop::quit);
    // A standard thread: one that cannot be made says so by an exception, where Qt's would warn
    // as its own do, and the program ends on that warning (endWhenMemoryRunsOut()).
    std::thread worker;
    try {
        worker = std::thread([&] {
            read = catalogue::readBytes(path, [&progress](qint64 done, qint64 size) {
                Q_EMIT progress.advanced(done, size);
            });
            Q_EMIT progress.finished();
        });
    } catch (const std::system_error &) {
        // Without the memory for a thread's stack there is no thread: the read is made here
        // then, with no window, rather than waited for for ever.
        return catalogue::readBytes(path);
    }
    loop.exec();
    worker.join();
    return read;
}

} // namespace shoeshop

#include "read_progress.moc"
