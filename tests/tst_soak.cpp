// Ten thousand orders in one process, as a long day at the counter: the window must not grow.
#include "support.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

// Bytes the heap has handed out and not had back.
qint64 heapInUse()
{
#ifdef Q_OS_WIN
    qint64 used = 0;
    _HEAPINFO block{};
    while (_heapwalk(&block) == _HEAPOK) {
        if (block._useflag == _USEDENTRY)
            used += qint64(block._size);
    }
    return used;
#else
    return qint64(mallinfo2().uordblks);
#endif
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareTestApplication(); }

    void tenThousandOrdersLeaveTheHeapAsItWas()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto started = test::startWindow(
            test::writeCatalogue(dir, "ADIDAS\r\nASICS\r\nBROOKS\r\nNIKE\r\nPUMA\r\n"),
            test::Show::Exposed);
        MainWindow &window = *started;

        // Each order varies its choices and ends with one of the two resets.
        const auto order = [&](int n) {
            test::actAll(window, {u"brand %1"_s.arg(n % 5), n % 2 ? u"CHILDREN"_s : u"ADULTS"_s,
                                  u"style %1"_s.arg(n % 5), u"quantity %1"_s.arg(1 + n % 4),
                                  u"calculate"_s, n % 3 ? u"re-order"_s : u"clear"_s});
            // Paint and tick as the event loop would between customers.
            QCoreApplication::processEvents();
            // The signal is private to QTimer; through its meta-object it is emitted as the timer
            // would, on every Qt.
            QVERIFY(QMetaObject::invokeMethod(window.controls().Timer1, "timeout",
                                              Qt::DirectConnection));
        };

        constexpr int WarmUp = 500;
        constexpr int Orders = 10000;
        for (int n = 0; n < WarmUp; ++n)
            order(n);
        QCoreApplication::processEvents();
        const qint64 before = heapInUse();
        for (int n = WarmUp; n < Orders; ++n) {
            order(n);
            if (QTest::currentTestFailed())
                return;
        }
        QCoreApplication::processEvents();
        const qint64 growth = heapInUse() - before;
        QVERIFY2(growth < 1024 * 1024,
                 qPrintable(u"the heap grew by %1 bytes over %2 orders"_s.arg(growth).arg(Orders -
                                                                                          WarmUp)));
    }
};

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
