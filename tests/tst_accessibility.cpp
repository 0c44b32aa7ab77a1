// What a screen reader finds in the window: every control with a role and a name, and the
// painted labels that carry information as static text with their current text and visibility.
#include "support.h"

#include <QAccessible>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

// Every interface under `root`, depth first.
void collect(QAccessibleInterface *root, QList<QAccessibleInterface *> &all)
{
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i)) {
            all << child;
            collect(child, all);
        }
    }
}

QAccessibleInterface *find(QAccessibleInterface *root, QAccessible::Role role, const QString &name)
{
    QList<QAccessibleInterface *> all;
    collect(root, all);
    for (QAccessibleInterface *each : all) {
        if (each->role() == role && each->text(QAccessible::Name) == name)
            return each;
    }
    return nullptr;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    std::unique_ptr<MainWindow> startWindow()
    {
        return test::startWindow(test::writeCatalogue(dir_, "ADIDAS\r\nNIKE\r\n"),
                                 test::Show::Exposed);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        test::prepareTestApplication();
    }

    void everyControlHasARoleAndAName_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const auto row = [](const char *tag, QAccessible::Role role, const QString &name) {
            QTest::newRow(tag) << int(role) << name;
        };
        // Push buttons speak their caption without the access-key marker.
        row("re-order", QAccessible::Button, u"RE-ORDER"_s);
        row("calculate", QAccessible::Button, u"CALCULATE"_s);
        row("clear", QAccessible::Button, u"CLEAR FORM"_s);
        row("exit", QAccessible::Button, u"EXIT FORM"_s);
        row("size frame", QAccessible::Grouping, u"SHOE SIZE:"_s);
        row("quantity frame", QAccessible::Grouping, u"QUANTITY:"_s);
        row("size group", QAccessible::RadioButton, u"CHILDREN"_s);
        row("quantity", QAccessible::RadioButton, u"3UNITS"_s);
        row("style", QAccessible::CheckBox, u"CROSS-TRAINER"_s);
        row("brand", QAccessible::ListItem, u"NIKE"_s);
        row("brand prompt", QAccessible::StaticText, u"CHOOSE YOUR SHOE BRAND:"_s);
        row("size prompt", QAccessible::StaticText, u"CHOOSE YOUR SHOE SIZE:"_s);
    }

    void everyControlHasARoleAndAName()
    {
        QFETCH(int, role);
        QFETCH(QString, name);
        auto window = startWindow();
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window->window());
        QVERIFY(root);
        QVERIFY2(find(root, QAccessible::Role(role), name), qPrintable(name));
    }

    void theListIsAListOfTheBrands()
    {
        auto window = startWindow();
        QAccessibleInterface *list =
            QAccessible::queryAccessibleInterface(window->controls().lstBrands);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window->window());
        QVERIFY(find(root, QAccessible::ListItem, u"ADIDAS"_s));
        QVERIFY(find(root, QAccessible::ListItem, u"NIKE"_s));
    }

    void labelsSpeakTheirTextOnceTheyShow_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("text");
        const QStringList order{u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s};
        const QString total = u"YOUR PURCHASE TODAY TOTALS: \n$300.00"_s;
        const QString thanks = u"THANKS VERY MUCH FOR SHOPPING WITH US!"_s;
        QTest::newRow("no total before checkout")
            << order << u"lblTotalCost"_s << false << QString();
        QTest::newRow("the total after checkout")
            << (order + QStringList{u"calculate"_s}) << u"lblTotalCost"_s << true << total;
        QTest::newRow("the thanks after checkout")
            << (order + QStringList{u"calculate"_s}) << u"lblGreeting"_s << true << thanks;
        QTest::newRow("the thanks hidden after a reset")
            << (order + QStringList{u"calculate"_s, u"re-order"_s}) << u"lblGreeting"_s << false
            << thanks;
        QTest::newRow("the size prompt after a brand")
            << order.mid(0, 1) << u"lblSize"_s << true << u"CHOOSE YOUR SHOE SIZE:"_s;
        QTest::newRow("the clock's line hidden at start")
            << QStringList{} << u"lblTime"_s << false << QString();
    }

    void labelsSpeakTheirTextOnceTheyShow()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, label);
        QFETCH(bool, visible);
        QFETCH(QString, text);

        auto window = startWindow();
        if (label == u"lblTime")
            window->controls().Timer1->stop(); // no tick writes the line during the check
        test::actAll(*window, actions);
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window->window());
        QList<QAccessibleInterface *> all;
        collect(root, all);
        QAccessibleInterface *found = nullptr;
        for (QAccessibleInterface *each : all) {
            if (each->role() == QAccessible::StaticText &&
                each->text(QAccessible::Description) == label)
                found = each;
        }
        QVERIFY2(found, qPrintable(label + u" is not exposed"_s));
        QCOMPARE(found->text(QAccessible::Name), text);
        QCOMPARE(!found->state().invisible, visible);
        QCOMPARE(found->parent(), root);
        QVERIFY(root->indexOfChild(found) >= 0);
        QCOMPARE(root->child(root->indexOfChild(found)), found);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
