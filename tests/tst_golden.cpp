// The window as a person sees it at each state of one order, compared with reviewed images:
// a band of yellow moved by two pixels, or the picture hidden a step too early, fails here.
// With SHOESHOP_UPDATE_GOLDEN=1 the test writes the images it renders into tests/golden
// instead (scripts/update-golden); review them before committing.
#include "clock/tick.h"
#include "support.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

// A channel may differ this much before a pixel counts as different (antialiasing, rounding).
constexpr int ChannelTolerance = 24;
// And this many pixels may differ before the images do.
constexpr int PixelTolerance = 40;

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

} // namespace

class TestGolden : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        test::prepareTestApplication();
    }

    void states_data()
    {
        QTest::addColumn<QStringList>("actions");
        const QStringList order{u"brand 2"_s, u"ADULTS"_s, u"style 1"_s, u"quantity 3"_s};
        QTest::newRow("start") << QStringList{};
        QTest::newRow("brand") << order.mid(0, 1);
        QTest::newRow("size") << order.mid(0, 2);
        QTest::newRow("style") << order.mid(0, 3);
        QTest::newRow("quantity") << order;
        QTest::newRow("checkout") << order + QStringList{u"calculate"_s};
        QTest::newRow("reorder") << order + QStringList{u"calculate"_s, u"re-order"_s};
        QTest::newRow("clear") << order + QStringList{u"calculate"_s, u"clear"_s};
    }

    void states()
    {
        QFETCH(QStringList, actions);

        const QString path = test::writeCatalogue(
            dir_, "ADIDAS\r\nASICS\r\nBROOKS\r\n\"NEW BALANCE\"\r\nNIKE\r\nPUMA\r\nREEBOK\r\n");
        MainWindow window(path);
        QVERIFY(!window.load());
        Controls &c = window.controls();
        // One fixed moment instead of the running clock.
        c.Timer1->stop();
        clock::Timer1_Timer(c, QDateTime(QDate(2026, 12, 13), QTime(10, 9, 30), QTimeZone::utc()));
        window.show();
        window.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.window()));
        test::actAll(window, actions);
        QTest::qWait(50); // let the clicks' repaints settle

        const QImage actual =
            window.window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString name = QString::fromLatin1(QTest::currentDataTag()) +
                             (actual.devicePixelRatio() > 1 ? u"@2x"_s : QString()) + u".png"_s;
        const QString goldenPath = QStringLiteral(SHOESHOP_TESTS_DIR "/golden/") + name;

        if (qEnvironmentVariableIsSet("SHOESHOP_UPDATE_GOLDEN")) {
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
};

QTEST_MAIN(TestGolden)
#include "tst_golden.moc"
