// What a screen reader finds in the window: every control with a role and a name, the labels as
// static text with their current text and visibility, the checkout as a notification; and what
// an assistive tool's actions do.
#include "support.h"

#include "window/label.h"

#include <QAbstractButton>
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
    // The root itself is not added, so a caller that wants it puts it in the list first. An index
    // may yield no interface, and such a child is skipped. A parent lands in the list before its
    // own children, an order the focus test relies on.
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i)) {
            all << child;
            collect(child, all);
        }
    }
}

// Gives the first match below the root, or null when there is none. Both role and name must agree:
// "CHOOSE YOUR SHOE BRAND:" is the name of the list and of the label beside it, and only the role
// tells them apart. The state is not looked at, so a hidden control is found too.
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

// Test functions share only the folder: each one, for each of its data rows, starts a window of
// its own, so no click carries over from one row to the next.
class TestAccessibility : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    // Writes the two brands anew on each call, so that row 0 is ADIDAS and row 1 is NIKE. Exposed
    // is enough for clicks and for reading the accessible tree; the test of the focus needs an
    // active window and calls test::startWindow itself.
    std::unique_ptr<MainWindow> startWindow()
    {
        return test::startWindow(test::writeCatalogue(dir_, "ADIDAS\r\nNIKE\r\n"),
                                 test::Show::Exposed);
    }

private Q_SLOTS:
    // Qt Test runs this once before the test functions, and runs none of them if it fails. The
    // folder is checked first because each window loads its catalogue from there.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        test::prepareTestApplication();
    }

    // The rows are looked up in a window on which nothing has been clicked. Several of the
    // controls, CALCULATE and RE-ORDER among them, do not show yet at that point, so the test also
    // holds them to having their role and name while hidden.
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
        // A reader says the list's own name, not a label that lies beside it.
        row("brand list", QAccessible::List, u"CHOOSE YOUR SHOE BRAND:"_s);
        // The same words as the brand list's row above, but as static text: the label has to be
        // there in its own right besides lending the list its name.
        row("brand prompt", QAccessible::StaticText, u"CHOOSE YOUR SHOE BRAND:"_s);
        row("size prompt", QAccessible::StaticText, u"CHOOSE YOUR SHOE SIZE:"_s);
    }

    void everyControlHasARoleAndAName()
    {
        // The role travels through the data table as an int and is cast back for the search.
        QFETCH(int, role);
        QFETCH(QString, name);
        auto window = startWindow();
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window->window());
        QVERIFY(root);
        QVERIFY2(find(root, QAccessible::Role(role), name), qPrintable(name));
    }

    // A reader reads the window's title as a frame's: a plain widget would be a nameless filler.
    void theWindowIsAFrameNamedByItsTitle()
    {
        // The name is compared with the window's own title and not with a literal, so a new title
        // needs no change here.
        auto window = startWindow();
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window->window());
        QVERIFY(root);
        QCOMPARE(root->role(), QAccessible::Window);
        QCOMPARE(root->text(QAccessible::Name), window->windowTitle());
    }

    void theListIsAListOfTheBrands()
    {
        auto window = startWindow();
        QAccessibleInterface *list =
            QAccessible::queryAccessibleInterface(window->controls().lstBrands);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        // The list was asked for directly; the brands are searched from the window down, which
        // also proves that a reader starting at the window reaches the rows.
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
        // The order of the steps matters: each click brings up the controls of the next step, and
        // test::click refuses a control that does not show. Appending "calculate" to these four
        // completes a checkout.
        const QStringList order{u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s};
        const QString total = u"YOUR PURCHASE TODAY TOTALS: \n$300.00"_s;
        const QString thanks = u"THANKS VERY MUCH FOR SHOPPING WITH US!"_s;
        QTest::newRow("no total before checkout")
            << order << u"lblTotalCost"_s << false << QString();
        QTest::newRow("the total after checkout")
            << (order + QStringList{u"calculate"_s}) << u"lblTotalCost"_s << true << total;
        QTest::newRow("the thanks after checkout")
            << (order + QStringList{u"calculate"_s}) << u"lblGreeting"_s << true << thanks;
        // Visibility and text are separate columns because of this case: after a re-order the
        // greeting is hidden but keeps its words, so an empty text cannot stand for a hidden
        // label.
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
        // The search goes by type as well as by object name, so a control of another class under
        // the same name would not pass for the label.
        auto *item = window->findChild<Label *>(label);
        QVERIFY(item);
        QAccessibleInterface *found = QAccessible::queryAccessibleInterface(item);
        QVERIFY2(found, qPrintable(label + u" is not exposed"_s));
        QCOMPARE(found->role(), QAccessible::StaticText);
        QCOMPARE(found->text(QAccessible::Name), text);
        QCOMPARE(found->text(QAccessible::Description), QString()); // no internal name
        // A hidden label keeps its interface and says that it is invisible; it does not vanish
        // from the tree.
        QCOMPARE(!found->state().invisible, visible);

        // Reachable from the window, and back: the checkout's lines through its notification.
        QAccessibleInterface *parent = found->parent();
        QVERIFY(parent);
        // Going up to the parent and down again by index must end at the very same interface.
        // Pointers can be compared because Qt keeps one interface for each object.
        QCOMPARE(parent->child(parent->indexOfChild(found)), found);
        // The total and the greeting lie one level deeper than the other labels: label,
        // notification, window. lblSize has the window as its direct parent. For the two checkout
        // lines the walk therefore takes one more step up before it is compared with the root.
        const bool checkout = label == u"lblTotalCost" || label == u"lblGreeting";
        if (checkout) {
            QCOMPARE(parent->role(), QAccessible::Notification);
            parent = parent->parent();
        }
        QCOMPARE(parent, root);
        // The way down is checked as well: the window must list its direct child, which is the
        // notification for a checkout line and the label itself otherwise. An index of -1 would
        // mean that a reader going down never meets it.
        QVERIFY(root->indexOfChild(checkout ? found->parent() : found) >= 0);
    }

    // The notification shows with the total, so that a reader reads the checkout out once it
    // shows; both lines are in it by then.
    void theCheckoutIsANotificationThatShowsWithTheTotal_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("showing");
        // Both ways out of a finished checkout, "re-order" and "clear", have their row below,
        // since each must hide the notification again.
        const QStringList order{u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s};
        QTest::newRow("before checkout") << order << false;
        QTest::newRow("after checkout") << (order + QStringList{u"calculate"_s}) << true;
        QTest::newRow("after a re-order")
            << (order + QStringList{u"calculate"_s, u"re-order"_s}) << false;
        QTest::newRow("after clearing")
            << (order + QStringList{u"calculate"_s, u"clear"_s}) << false;
    }

    void theCheckoutIsANotificationThatShowsWithTheTotal()
    {
        QFETCH(QStringList, actions);
        QFETCH(bool, showing);
        auto window = startWindow();
        test::actAll(*window, actions);
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window->window());
        QList<QAccessibleInterface *> all;
        collect(root, all);
        QList<QAccessibleInterface *> notes;
        for (QAccessibleInterface *each : all) {
            if (each->role() == QAccessible::Notification)
                notes << each;
        }
        // Exactly one notification is expected before, during and after the checkout: it stays in
        // the tree with its two lines and only its invisible state changes.
        QCOMPARE(notes.size(), 1);
        QCOMPARE(!notes[0]->state().invisible, showing);
        QCOMPARE(notes[0]->childCount(), 2);
        // The texts are compared only while the notification shows, as the total is still empty
        // before a checkout. Child 0 is the total and child 1 the thanks, so the total is read
        // first.
        if (showing) {
            QCOMPARE(notes[0]->child(0)->text(QAccessible::Name),
                     u"YOUR PURCHASE TODAY TOTALS: \n$300.00"_s);
            QCOMPARE(notes[0]->child(1)->text(QAccessible::Name),
                     u"THANKS VERY MUCH FOR SHOPPING WITH US!"_s);
        }
    }

    // An assistive tool's action does what a click on the control does, handlers included; a
    // control that does not show obeys none.
    void actionsDoWhatAClickDoes_data()
    {
        // "before" holds the real clicks that bring the window to the state wanted, "control" is
        // the object name of what the tool acts on, and "shown" is another control whose
        // visibility betrays whether the click's handler ran.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown"); // a control that the click shows, or hides
        QTest::addColumn<bool>("visible");
        const QString toggle = QAccessibleActionInterface::toggleAction();
        const QString press = QAccessibleActionInterface::pressAction();
        const QStringList brand{u"brand 0"_s};
        const QStringList order{u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s};
        QTest::newRow("Toggle on ADULTS: the styles")
            << brand << u"optSize[0]"_s << toggle << u"frmAdultStyles"_s << true;
        // CHILDREN is expected to show the adult frame too: the adult style boxes lie over the
        // children's, so they are the ones that appear for either size.
        QTest::newRow("Toggle on CHILDREN: the styles")
            << brand << u"optSize[1]"_s << toggle << u"frmAdultStyles"_s << true;
        QTest::newRow("Toggle on a style: the quantities")
            << QStringList{u"brand 0"_s, u"ADULTS"_s} << u"chkAdult[2]"_s << toggle
            << u"frmQuantity"_s << true;
        QTest::newRow("Toggle on a quantity: CALCULATE")
            << QStringList{u"brand 0"_s, u"ADULTS"_s, u"style 0"_s} << u"optAmount[3]"_s << toggle
            << u"cmdCalculate"_s << true;
        QTest::newRow("Press on CALCULATE: the total")
            << order << u"cmdCalculate"_s << press << u"lblTotalCost"_s << true;
        QTest::newRow("Press on RE-ORDER: the total goes")
            << (order + QStringList{u"calculate"_s}) << u"cmdReorder"_s << press
            << u"lblTotalCost"_s << false;
        QTest::newRow("hidden CALCULATE obeys no Press")
            << brand << u"cmdCalculate"_s << press << u"lblTotalCost"_s << false;
        // Unlike the other hidden controls' rows, this one expects true: it watches the picture,
        // which shows at start and must still show after a Press that has to be ignored.
        QTest::newRow("hidden RE-ORDER obeys no Press")
            << QStringList{} << u"cmdReorder"_s << press << u"Image1"_s << true;
        QTest::newRow("hidden ADULTS obeys no Toggle")
            << QStringList{} << u"optSize[0]"_s << toggle << u"frmAdultStyles"_s << false;
        QTest::newRow("a hidden style obeys no Toggle")
            << brand << u"chkAdult[0]"_s << toggle << u"frmQuantity"_s << false;
    }

    void actionsDoWhatAClickDoes()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, control);
        QFETCH(QString, action);
        QFETCH(QString, shown);
        QFETCH(bool, visible);

        auto window = startWindow();
        test::actAll(*window, before);
        auto *widget = window->window()->findChild<QWidget *>(control);
        QVERIFY(widget);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface && iface->actionInterface());
        QAccessibleActionInterface *actions = iface->actionInterface();
        // The action is offered exactly while the control shows. For CALCULATE after only "brand
        // 0", the names must not contain Press.
        QCOMPARE(actions->actionNames().contains(action), widget->isVisible());
        // Called even when the action was not offered, because a tool may call it regardless; a
        // hidden control has to ignore the call itself.
        actions->doAction(action);
        QCOMPARE(test::seen(*window, shown).visible, visible);
        // For option buttons and check boxes the box's own state must follow as well: a Toggle on
        // a showing one leaves it checked, while a hidden one stays unchecked. Buttons that cannot
        // be checked skip this.
        if (auto *box = qobject_cast<QAbstractButton *>(widget); box && box->isCheckable())
            QCOMPARE(box->isChecked(), widget->isVisible());
    }

    // A brand row's action, or choosing its row through the list's table, is a click on the row:
    // the row becomes current and selected, and the list's Click runs, on the brand already
    // chosen too.
    void aBrandRowsActionIsAClickOnIt_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("throughTheTable");
        // Ends with brand 0 still chosen but the size frame hidden. Choosing brand 0 again then
        // changes no selection, so a handler tied to a change of selection would not run; only a
        // true click brings the sizes back.
        const QStringList reordered{u"brand 0"_s,    u"ADULTS"_s,    u"style 0"_s,
                                    u"quantity 1"_s, u"calculate"_s, u"re-order"_s};
        QTest::newRow("a brand at start") << QStringList{} << 1 << false;
        QTest::newRow("the brand already chosen, after a re-order") << reordered << 0 << false;
        QTest::newRow("another brand, after a re-order") << reordered << 1 << false;
        QTest::newRow("the table: the brand already chosen, after a re-order")
            << reordered << 0 << true;
        QTest::newRow("the table: a brand at start") << QStringList{} << 1 << true;
    }

    void aBrandRowsActionIsAClickOnIt()
    {
        QFETCH(QStringList, before);
        QFETCH(int, row);
        QFETCH(bool, throughTheTable);

        auto window = startWindow();
        test::actAll(*window, before);
        const Controls &c = window->controls();
        // The size frame is the sign that the list's Click ran. It must be hidden beforehand, or
        // the check after the action would pass with nothing done.
        QVERIFY(!test::seen(*window, u"frmSize"_s).visible);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(c.lstBrands);
        QAccessibleInterface *item = list->child(row);
        QVERIFY(item && item->actionInterface());
        QCOMPARE(item->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::toggleAction()});
        // The table has the brands in column 0, and its cell must be the same interface as the
        // list's child of that row. For row 1, both are NIKE, and selectedRows must then be
        // exactly {1}.
        if (throughTheTable) {
            QVERIFY(list->tableInterface());
            QCOMPARE(list->tableInterface()->cellAt(row, 0), item);
            QVERIFY(list->tableInterface()->selectRow(row));
            QCOMPARE(list->tableInterface()->selectedRows(), QList<int>{row});
        } else {
            item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }

        QVERIFY(test::seen(*window, u"frmSize"_s).visible);
        QCOMPARE(c.lstBrands->currentIndex().row(), row);
        // One selected index in all: choosing another brand replaces the earlier choice and does
        // not add to it.
        QCOMPARE(c.lstBrands->selectionModel()->selectedIndexes().size(), 1);
        QVERIFY(item->state().selected && item->state().focused);
        // Asked for afresh after the click: the item has to keep its place in the list, with its
        // child index equal to its row.
        QCOMPARE(QAccessible::queryAccessibleInterface(c.lstBrands)->indexOfChild(item), row);
    }

    // One control at a time says it has the focus: the one that has it, and while that is the
    // brand list, its current row with it. A row that kept saying so after the focus left the
    // list stood beside the control that really had it.
    void onlyTheControlWithTheFocusSaysSo_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("focus"); // the control that has the focus afterwards
        QTest::addColumn<int>("row");       // the list's current row that says so with it; -1
        // Starts with brand 1 and not brand 0, so that a list that merely reported its first row
        // would fail.
        const QStringList order{u"brand 1"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s};
        QTest::newRow("a brand picked") << order.mid(0, 1) << u"lstBrands"_s << 1;
        QTest::newRow("the size step") << order.mid(0, 2) << u"optSize[0]"_s << -1;
        QTest::newRow("the style step") << order.mid(0, 3) << u"chkAdult[0]"_s << -1;
        QTest::newRow("the quantity step") << order << u"optAmount[1]"_s << -1;
        QTest::newRow("the checkout")
            << (order + QStringList{u"calculate"_s}) << u"cmdCalculate"_s << -1;
        // The focus returns to the list with row 1 still current, so two interfaces say that they
        // are focused: the list and NIKE.
        QTest::newRow("back in the list after a re-order")
            << (order + QStringList{u"calculate"_s, u"re-order"_s}) << u"lstBrands"_s << 1;
    }

    void onlyTheControlWithTheFocusSaysSo()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, focus);
        QFETCH(int, row);
        // Shown active, the default here, because a widget gets the focus only in an active
        // window.
        auto window = test::startWindow(test::writeCatalogue(dir_, "ADIDAS\r\nNIKE\r\n"));
        test::actAll(*window, actions);
        auto *focused = window->findChild<QWidget *>(focus);
        QVERIFY(focused);
        // The focus may arrive only after further events, so this waits for it before the states
        // are read.
        QTRY_COMPARE(QApplication::focusWidget(), focused);

        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window->window());
        // The root goes in by hand, since collect leaves it out; a window that claimed the focus
        // beside its control would otherwise go unnoticed.
        QList<QAccessibleInterface *> all{root};
        collect(root, all);
        QList<QAccessibleInterface *> sayFocused;
        for (QAccessibleInterface *each : std::as_const(all)) {
            if (each->state().focused)
                sayFocused << each;
        }
        // The lists are compared in order, and collect puts a parent before its children, so the
        // list comes first and its row second. Row 1 expects the brand list and NIKE; row -1
        // expects the focused control alone.
        QList<QAccessibleInterface *> expected{QAccessible::queryAccessibleInterface(focused)};
        if (row >= 0)
            expected << expected.first()->child(row);
        // Serves the failure message only: it names the controls that claimed the focus.
        const auto names = [](const QList<QAccessibleInterface *> &list) {
            QStringList named;
            for (QAccessibleInterface *each : list)
                named << each->text(QAccessible::Name);
            return named.join(u", "_s);
        };
        QVERIFY2(sayFocused == expected, qPrintable(names(sayFocused)));
    }

    // The picture is named and described, as a graphic that a reader meets at every step; the
    // prompts name what they prompt for, and those controls say which label names them.
    void thePictureIsNamedAndThePromptsLabelTheirControls()
    {
        auto window = startWindow();
        const Controls &c = window->controls();
        QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(c.Image1);
        QCOMPARE(picture->role(), QAccessible::Graphic);
        // Only the presence of a name and a description is required, so their wording can change
        // without touching this test.
        QVERIFY(!picture->text(QAccessible::Name).isEmpty());
        QVERIFY(!picture->text(QAccessible::Description).isEmpty());

        // The size prompt is tied to the frame around the sizes and not to the single option
        // buttons.
        const std::pair<QWidget *, QWidget *> prompts[] = {{c.lblBrand, c.lstBrands},
                                                           {c.lblSize, c.frmSize}};
        for (const auto &[label, control] : prompts) {
            QAccessibleInterface *prompt = QAccessible::queryAccessibleInterface(label);
            QAccessibleInterface *prompted = QAccessible::queryAccessibleInterface(control);
            // The relation is checked from both ends, since a reader may ask either one: the
            // prompt must list the control as labelled by it, and the control must list the prompt
            // as its label. Each entry pairs the other interface with the kind of relation, and
            // both have to match.
            const auto labelled = prompt->relations(QAccessible::Labelled);
            QVERIFY2(labelled.contains({prompted, QAccessible::Labelled}),
                     qPrintable(label->objectName()));
            const auto labels = prompted->relations(QAccessible::Label);
            QVERIFY2(labels.contains({prompt, QAccessible::Label}),
                     qPrintable(control->objectName()));
        }
    }

    // The children's style boxes always lie under the adult ones: a reader that lists what
    // shows must not read each style twice.
    void aControlWhollyCoveredIsNotShowing()
    {
        auto window = startWindow();
        test::actAll(*window, {u"brand 0"_s, u"ADULTS"_s});
        const Controls &c = window->controls();
        // A control counts as showing only if it is neither invisible nor offscreen, so either
        // flag will do for a covered one.
        const auto showing = [](QWidget *widget) {
            const QAccessible::State s = QAccessible::queryAccessibleInterface(widget)->state();
            return !s.invisible && !s.offscreen;
        };
        QVERIFY(!showing(c.frmChildStyles));
        QVERIFY(showing(c.frmAdultStyles));
        // Box i of the children is checked against box i of the adults, so the adult array must be
        // at least as long as the children's.
        for (std::size_t i = 0; i < c.chkChild.size(); ++i) {
            QVERIFY2(!showing(c.chkChild[i]), qPrintable(c.chkChild[i]->text()));
            QVERIFY2(showing(c.chkAdult[i]), qPrintable(c.chkAdult[i]->text()));
        }
        // A control that nothing covers must still show, so that a rule that called too much
        // covered would fail here.
        QVERIFY(showing(c.optSize[0]));
        // Uncovered, the children's boxes show again.
        c.frmAdultStyles->setVisible(false);
        // Asked anew after the adult frame is hidden: the answer has to follow the present layout
        // and not one remembered from before.
        QVERIFY(showing(c.chkChild[0]));
        QVERIFY(showing(c.frmChildStyles));
    }
};

// Makes the QApplication that initTestCase prepares, then runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
