// One order driven as a customer drives it, with real clicks and keys on the window: which step
// shows in which colour after each, what a reset keeps, the checkout's pause and the order of
// what was queued during it, the keys, and the end of the program.
#include "order/reset_exit.h"
#include "skip.h"
#include "support.h"
#include "virtual_display.h"
#include "window/layout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;
using namespace shoeshop;
using namespace shoeshop::Colors;
using shoeshop::test::act;
using shoeshop::test::actAll;
using shoeshop::test::brandPoint;
using shoeshop::test::click;
using shoeshop::test::clickBrand;

namespace {

using ColorMap = QMap<QString, Color>;

// What the window should show after a row's clicks.
struct Expected
{
    // verifyWindow looks a framed control up by its container's name, so listing a box inside a
    // frame by its own name changes nothing; list the frame instead.
    QStringList shown;       // controls on the window and frames; what a frame holds goes with it
    // A control without an entry is expected in its layout colour. Entries carry over when a state
    // is copied from an earlier one, so a colour that goes back to grey needs its own ButtonFace
    // entry.
    ColorMap colours;        // back colours that differ from the layout's
    QStringList checked;     // option buttons and check boxes that are on
    // Rows count from 0, and -1 stands for no selection, which is how verifyWindow reports an
    // empty selection.
    int brand = -1;          // the selected row of the brand list
    bool checkedOut = false; // the total and thank-you texts are set
};

// Compared with the caption character for character, the \r\n line break included.
const QString Total = u"YOUR PURCHASE TODAY TOTALS: \r\n$300.00"_s;
const QString Thanks = u"THANKS VERY MUCH FOR SHOPPING WITH US!"_s;

// Counted up by countProgramEnd and set back to 0 by init before each test function and each data
// row, so a test can ask for exactly 0 or 1.
int programEnds = 0;
// Stands in for the program's end, installed by initTestCase, so that Esc or the exit button
// raises a count and the test process runs on.
void countProgramEnd()
{
    ++programEnds;
}

// Picks the controls that have a tick to compare. Both kinds are fetched as QAbstractButton, whose
// isChecked() serves option buttons and check boxes alike.
bool isChoice(const layout::ControlSpec &spec)
{
    return spec.kind == layout::Kind::OptionButton || spec.kind == layout::Kind::CheckBox;
}

// The window after each step of a first order: brand 1, ADULTS, style 3, quantity 2.
struct FirstOrder
{
    // The names that appear together at the size step. They are kept apart because a reset leaves
    // them showing while the other controls of that step hide.
    QStringList clock{u"LineHour"_s, u"LineMinute"_s, u"LineSecond"_s,
                      u"lblTime"_s,  u"Shape7"_s,     u"Shape8"_s};
    QStringList actions{u"brand 1"_s, u"ADULTS"_s, u"style 3"_s, u"quantity 2"_s};
    // Each state starts as a copy of the one before and adds only what its own step changes, so a
    // change to an early state runs through all the later ones and through the rows built on them.
    Expected start, brand, size, style, quantity;

    FirstOrder()
    {
        start.shown = {u"lblBrand"_s, u"Shape1"_s, u"lstBrands"_s, u"Image1"_s, u"cmdExit"_s};
        start.colours = {{u"lstBrands"_s, Yellow}, {u"lblBrand"_s, Red}};

        brand = start;
        brand.shown << u"frmSize"_s << u"Shape2"_s << u"lblSize"_s << u"Shape10"_s << u"cmdClear"_s;
        // Inserting a map overwrites keys already present: lstBrands goes from Yellow to
        // ButtonFace and lblBrand from Red to ButtonFace, while the size prompt takes over the
        // highlight.
        brand.colours.insert({{u"lblBrand"_s, ButtonFace},
                              {u"lblSize"_s, Red},
                              {u"Shape2"_s, Yellow},
                              {u"lstBrands"_s, ButtonFace}});
        // Row 1 is the second line of the catalogue that startWindow writes, NIKE.
        brand.brand = 1;

        size = brand;
        size.shown << u"frmAdultStyles"_s << u"frmChildStyles"_s << u"Shape4"_s << clock
                   << u"Shape6"_s;
        // The picture gives way to the clock, so the two lists differ by a removal as well as by
        // additions.
        size.shown.removeOne(u"Image1"_s);
        size.colours.insert({{u"lblSize"_s, ButtonFace},
                             {u"Shape2"_s, ButtonFace},
                             {u"Shape4"_s, Yellow},
                             {u"Shape6"_s, Yellow}});
        // The order in which ticks are added matters to other rows: the size group is entry 0, the
        // style entry 1 and the quantity entry 2, and later code replaces entries by these
        // positions.
        size.checked << u"optSize[0]"_s;

        style = size;
        style.shown << u"frmQuantity"_s << u"Shape3"_s;
        style.colours.insert({{u"Shape3"_s, Yellow}, {u"Shape4"_s, ButtonFace}});
        style.checked << u"chkAdult[3]"_s;

        quantity = style;
        quantity.shown << u"cmdCalculate"_s << u"cmdReorder"_s;
        // With this the quantity step loses its highlight as well. Shape6 keeps the yellow it got
        // at the size step.
        quantity.colours.insert(u"Shape3"_s, ButtonFace);
        quantity.checked << u"optAmount[2]"_s;
    }
    // The first so many clicks: upTo(0) is an empty list, for the window at start-up, and upTo(2)
    // is the brand and ADULTS.
    QStringList upTo(int steps) const { return actions.mid(0, steps); }
};

} // namespace

// Lets an Expected travel through the test tables as a column. The macro has to stand at global
// scope, after the type is complete.
Q_DECLARE_METATYPE(Expected)

class TestOrderFlow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> startWindow()
    {
        // Three brands give rows 0 to 2; the list tests count on row 5 lying beyond the last one
        // and on P being the first letter of just one brand.
        return test::startWindow(test::writeCatalogue(dir_, "ADIDAS\r\nNIKE\r\nPUMA\r\n"));
    }

    // Every control's visibility, every colour-bearing control's back colour, every choice.
    static void verifyWindow(MainWindow &window, const Expected &expected)
    {
        // Walking the whole layout, not the expected list, means that a control nobody listed is
        // checked too: it must be hidden and have its layout colour.
        for (const layout::ControlSpec &spec : layout::controls()) {
            // A timer has neither visibility nor a colour to compare.
            if (spec.kind == layout::Kind::Timer)
                continue;
            const QString name = layout::objectName(spec);
            const test::Seen seen = test::seen(window, name);
            // For example, optSize[0] appears in no shown list; it counts as shown when its frame
            // does. A control placed straight on the window is looked up by its own name.
            const bool shown = expected.shown.contains(
                spec.container.isEmpty() ? name : spec.container.toString());
            QVERIFY2(seen.visible == shown,
                     qPrintable(name + (shown ? u" should show"_s : u" should be hidden"_s)));
            // The colour is compared for hidden controls as well, so an expected state has to keep
            // the colours of steps that a reset has hidden.
            if (seen.back) {
                const Color back = expected.colours.value(name, spec.back);
                QVERIFY2(*seen.back == back, qPrintable(u"%1 has colour %2, not %3"_s.arg(name)
                                                            .arg(*seen.back, 8, 16, QChar(u'0'))
                                                            .arg(back, 8, 16, QChar(u'0'))));
            }
            if (isChoice(spec)) {
                // Found by object name, so the names the window gives its buttons must match
                // layout::objectName, index included, as in optSize[0].
                auto *box = window.window()->findChild<QAbstractButton *>(name);
                QVERIFY2(box->isChecked() == expected.checked.contains(name),
                         qPrintable(name + u" has the wrong tick"_s));
            }
        }
        const QModelIndexList selected =
            window.controls().lstBrands->selectionModel()->selectedRows();
        // With nothing selected the list is empty and first() must not be called on it, hence the
        // -1 branch.
        QCOMPARE(selected.isEmpty() ? -1 : selected.first().row(), expected.brand);
        // Both captions are empty until the checkout. They are compared even while their labels
        // are hidden, which is how the reset rows see that the texts are kept.
        QCOMPARE(window.controls().lblTotalCost->caption(),
                 expected.checkedOut ? Total : QString());
        QCOMPARE(window.controls().lblGreeting->caption(),
                 expected.checkedOut ? Thanks : QString());
    }

    // Every control's visibility, colour and tick as one text, to compare two windows.
    static QStringList snapshot(MainWindow &window)
    {
        // The selected brand and the captions are not part of the text, so two equal snapshots say
        // nothing about those.
        QStringList lines;
        for (const layout::ControlSpec &spec : layout::controls()) {
            if (spec.kind == layout::Kind::Timer)
                continue;
            const QString name = layout::objectName(spec);
            const test::Seen seen = test::seen(window, name);
            QString line = name + (seen.visible ? u" shown"_s : u" hidden"_s);
            // The colour part is left out for a control that has none, so its line holds only the
            // name and the visibility.
            if (seen.back)
                line += u" colour "_s + QString::number(*seen.back, 16);
            if (isChoice(spec)) {
                auto *box = window.window()->findChild<QAbstractButton *>(name);
                line += box->isChecked() ? u" on"_s : u" off"_s;
            }
            lines << line;
        }
        return lines;
    }

    // Holds the catalogue files and is removed with them when the test object goes.
    QTemporaryDir dir_;
    // The sleeper that was in place before initTestCase swapped it for noPause;
    // thePauseBlocksTheWindowForOneSecond puts it back for one click.
    order::Sleeper realPause_ = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here stops the whole run, since each window starts from a catalogue written
        // into this directory.
        QVERIFY(dir_.isValid());
        // The real pause, kept for the test that waits it out.
        realPause_ = order::replaceSleeperForTesting(&test::noPause);
        test::prepareTestApplication();
        // Has to be in place before the first window starts, or a test that presses Esc would end
        // the test run itself.
        order::replaceProgramEndForTesting(&countProgramEnd);
    }

    // Qt Test calls this before every data row, not just once per function, so an end counted in
    // one row cannot leak into the next.
    void init() { programEnds = 0; }

    void stepsRevealTheNextStepAndMoveTheHighlight_data()
    {
        // The values streamed into each row must come in the order of these columns, with the same
        // types.
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<Expected>("expected");

        const FirstOrder first;
        QTest::newRow("start-up") << first.upTo(0) << first.start;
        QTest::newRow("brand") << first.upTo(1) << first.brand;
        QTest::newRow("size") << first.upTo(2) << first.size;
        QTest::newRow("style") << first.upTo(3) << first.style;
        QTest::newRow("quantity") << first.upTo(4) << first.quantity;

        // The checkout adds the total and the thank-you line and changes no step.
        const QStringList checkout = first.actions + QStringList{u"calculate"_s};
        // Starts from the quantity state, so the colours and ticks carry over unchanged.
        Expected checkedOut = first.quantity;
        checkedOut.shown << u"Shape5"_s << u"lblTotalCost"_s << u"Shape9"_s << u"lblGreeting"_s;
        checkedOut.checkedOut = true;
        QTest::newRow("checkout") << checkout << checkedOut;

        // A reset keeps the choices, the texts and the clock (under the picture); only the brand
        // list turns yellow again, and the brand prompt stays greyed.
        Expected reset = checkedOut;
        // The list is written afresh because nearly all steps hide, but the colours stay copied
        // from the checkout: the hidden controls keep them, and verifyWindow compares them.
        reset.shown = QStringList{u"lblBrand"_s, u"Shape1"_s,  u"lstBrands"_s,
                                  u"Image1"_s,   u"cmdExit"_s, u"cmdClear"_s} +
                      first.clock;
        // Overwrites the ButtonFace copied from the brand step. lblBrand has no new entry, so
        // ButtonFace stays expected for it.
        reset.colours.insert(u"lstBrands"_s, Yellow);
        QTest::newRow("re-order") << checkout + QStringList{u"re-order"_s} << reset;
        QTest::newRow("clear") << checkout + QStringList{u"clear"_s} << reset;

        // The brand and the size group already chosen start the next order.
        Expected again = reset;
        // Only the size step comes back. The styles stay hidden although a style is still ticked
        // from the first order.
        again.shown << u"frmSize"_s << u"Shape2"_s << u"lblSize"_s << u"Shape10"_s;
        again.colours.insert(
            {{u"lblSize"_s, Red}, {u"Shape2"_s, Yellow}, {u"lstBrands"_s, ButtonFace}});
        QTest::newRow("re-order, the same brand")
            << checkout + QStringList{u"re-order"_s, u"brand 1"_s} << again;
        // ADULTS is already on from the first order, yet clicking it again must reveal the styles.
        // The quantity frame stays out of the list until a style is clicked.
        again.shown << u"frmAdultStyles"_s << u"frmChildStyles"_s << u"Shape4"_s << u"Shape6"_s;
        again.shown.removeOne(u"Image1"_s);
        // Shape6 needs no entry here, as it has been yellow since the first order and a reset does
        // not change it.
        again.colours.insert(
            {{u"lblSize"_s, ButtonFace}, {u"Shape2"_s, ButtonFace}, {u"Shape4"_s, Yellow}});
        QTest::newRow("re-order, the same brand and size group")
            << checkout + QStringList{u"re-order"_s, u"brand 1"_s, u"ADULTS"_s} << again;

        // Cleared before any size group: the picture was never taken away, the clock never shown.
        Expected early = first.brand;
        // Takes away exactly what the brand step added except cmdClear, which stays on the window
        // after a reset.
        early.shown.removeOne(u"frmSize"_s);
        early.shown.removeOne(u"Shape2"_s);
        early.shown.removeOne(u"lblSize"_s);
        early.shown.removeOne(u"Shape10"_s);
        early.colours.insert(u"lstBrands"_s, Yellow);
        QTest::newRow("clear right after the brand")
            << first.upTo(1) + QStringList{u"clear"_s} << early;
    }

    void stepsRevealTheNextStepAndMoveTheHighlight()
    {
        QFETCH(QStringList, actions);
        QFETCH(Expected, expected);

        auto window = startWindow();
        actAll(*window, actions);
        // A failed check inside a helper returns only from that helper, so without this the window
        // would be compared after a click that never happened.
        if (QTest::currentTestFailed())
            return;
        verifyWindow(*window, expected);
    }

    void aStepClickedAgainRepeatsOnlyItsOwnSettings_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<Expected>("expected");

        const FirstOrder first;
        Expected e = first.quantity;
        // Nothing hides and lstBrands stays ButtonFace: a brand click lights the size prompt and
        // leaves the later steps as they are.
        e.colours.insert({{u"lblSize"_s, Red}, {u"Shape2"_s, Yellow}});
        e.brand = 2;
        QTest::newRow("another brand after the quantity")
            << first.actions + QStringList{u"brand 2"_s} << e;

        e = first.style;
        e.colours.insert(u"Shape4"_s, Yellow); // Shape3 stays yellow beside it
        // Entry 0 is the size group, so this swaps optSize[0] for optSize[1] and keeps the style
        // tick behind it.
        e.checked.replace(0, u"optSize[1]"_s);
        QTest::newRow("the other size group after the style")
            << first.upTo(3) + QStringList{u"CHILDREN"_s} << e;

        e = first.quantity;
        e.colours.insert(u"Shape3"_s, Yellow);
        // Added, not replaced: style boxes tick independently, so chkAdult[3] stays on beside
        // chkAdult[0].
        e.checked << u"chkAdult[0]"_s;
        QTest::newRow("a style box after the quantity")
            << first.actions + QStringList{u"style 0"_s} << e;

        e = first.quantity;
        // Entry 2 is the quantity. Option buttons exclude one another, so optAmount[2] goes off as
        // optAmount[4] comes on.
        e.checked.replace(2, u"optAmount[4]"_s);
        QTest::newRow("another quantity after the quantity")
            << first.actions + QStringList{u"quantity 4"_s} << e;

        // Both style frames show whichever group is picked, the adult styles on top.
        e = first.size;
        e.checked = {u"optSize[1]"_s};
        QTest::newRow("CHILDREN as ADULTS") << QStringList{u"brand 1"_s, u"CHILDREN"_s} << e;

        // The tick was kept through the reset, so this click clears it.
        e = first.style;
        // The style state fits because the second order stops at the same step, with the quantity
        // frame showing and no calculate button. Only the ticks differ: chkAdult[3] has gone off,
        // while the size group and the earlier quantity are still on.
        e.checked = {u"optSize[0]"_s, u"optAmount[2]"_s};
        QTest::newRow("a style tick cleared reveals the quantity too")
            << first.actions + QStringList{u"clear"_s, u"brand 1"_s, u"ADULTS"_s, u"style 3"_s}
            << e;
    }

    void aStepClickedAgainRepeatsOnlyItsOwnSettings()
    {
        // QFETCH reads the row of the test function now running, so the shared body works here as
        // long as both tables have the same two columns.
        stepsRevealTheNextStepAndMoveTheHighlight();
    }

    void brandListClickComesFromEveryPickOfABrand_data()
    {
        QTest::addColumn<QString>("how"); // "click", "right click", "middle click" or "key"
        // One column serves both uses: with "click" a 2 is the third brand, with "key" the number
        // is a Qt::Key value.
        QTest::addColumn<int>("at");      // the row clicked, or the key pressed
        QTest::addColumn<bool>("raised");

        QTest::newRow("click on another brand") << u"click"_s << 2 << true;
        QTest::newRow("click on the selected brand") << u"click"_s << 0 << true;
        // Row 5 does not exist in a list of three, so the test aims at the empty space under the
        // last brand.
        QTest::newRow("click below the last brand") << u"click"_s << 5 << false;
        QTest::newRow("right click on the selected brand") << u"right click"_s << 0 << false;
        QTest::newRow("right click on another brand") << u"right click"_s << 2 << false;
        QTest::newRow("middle click on another brand") << u"middle click"_s << 2 << false;
        QTest::newRow("Space on the selected brand") << u"key"_s << int(Qt::Key_Space) << true;
        QTest::newRow("Down") << u"key"_s << int(Qt::Key_Down) << true;
        QTest::newRow("End") << u"key"_s << int(Qt::Key_End) << true;
        QTest::newRow("a brand's first letter") << u"key"_s << int(Qt::Key_P) << true;
        // The selection is already at the top and cannot move, so no Click is expected; Space on
        // the same brand does raise one.
        QTest::newRow("Up on the first brand") << u"key"_s << int(Qt::Key_Up) << false;
        QTest::newRow("Home on the first brand") << u"key"_s << int(Qt::Key_Home) << false;
    }

    void brandListClickComesFromEveryPickOfABrand()
    {
        QFETCH(QString, how);
        QFETCH(int, at);
        QFETCH(bool, raised);

        // The first brand picked, then cleared: the list keeps it selected and has the focus.
        auto window = startWindow();
        actAll(*window, {u"brand 0"_s, u"clear"_s});
        Controls &c = window->controls();
        // The size frame is the sign that a Click was raised, so it has to be hidden before the
        // pick.
        QVERIFY(!c.frmSize->isVisible());
        QCOMPARE(QApplication::focusWidget(), c.lstBrands);

        QWidget *viewport = c.lstBrands->viewport();
        // A count of 3 sends 0 to 2 to the brand itself and 5 to a point 4 px above the viewport's
        // bottom. Key values are far larger than the count and take the second branch too, where
        // the point goes unused.
        const QPoint point = at < c.lstBrands->count() ? brandPoint(*window, at)
                                                       : QPoint(20, viewport->height() - 4);
        if (how == u"click")
            QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        else if (how == u"right click")
            QTest::mouseClick(viewport, Qt::RightButton, {}, point);
        else if (how == u"middle click")
            QTest::mouseClick(viewport, Qt::MiddleButton, {}, point);
        else
            QTest::keyClick(c.lstBrands, Qt::Key(at));
        QCOMPARE(c.frmSize->isVisible(), raised);
        // A button other than the left one, or a key that raises no Click, moves no selection.
        if (!raised && how != u"click")
            QCOMPARE(c.lstBrands->selectionModel()->selectedRows().value(0).row(), 0);
    }

    void choicesTakeAClickAnywhereInTheirRectangle_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("taken");

        // Short captions leave most of their rectangle bare: CHILDREN about 30 px of it, 1 UNIT
        // more, FITNESS about 70 px.
        const QStringList points{u"on the caption"_s,
                                 u"beyond the caption near the right edge"_s,
                                 u"just inside the left edge"_s,
                                 u"just inside the right edge"_s,
                                 u"just inside the top edge"_s,
                                 u"just inside the bottom edge"_s,
                                 u"just outside the left edge"_s,
                                 u"just outside the right edge"_s,
                                 u"just outside the top edge"_s,
                                 u"just outside the bottom edge"_s};
        // Four controls times ten places give 40 rows. The controls cover both kinds of choice and
        // short captions in each.
        for (const char *control : {"optSize[1]", "optAmount[1]", "chkAdult[2]", "chkAdult[4]"}) {
            for (const QString &where : points) {
                // The place name doubles as the key of the point table in the test and decides the
                // expected result: a name containing "outside" means the click must not be taken.
                QTest::newRow(qPrintable(QLatin1StringView(control) + u", "_s + where))
                    << QString::fromLatin1(control) << where << !where.contains(u"outside"_s);
            }
        }
    }

    void choicesTakeAClickAnywhereInTheirRectangle()
    {
        QFETCH(QString, control);
        QFETCH(QString, where);
        QFETCH(bool, taken);

        auto window = startWindow();
        // Brings all the choice frames into view. None of the four targets is on after these
        // clicks.
        actAll(*window, {u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 2"_s});
        if (QTest::currentTestFailed())
            return;
        auto *target = window->window()->findChild<QAbstractButton *>(control);
        QVERIFY(target);
        const QRect r = target->rect();
        // Where the caption's text lies, after the indicator and its spacing.
        QStyleOptionButton option;
        // initFrom fills in the rectangle, state and font of the widget but not its text, which is
        // set separately.
        option.initFrom(target);
        option.text = target->text();
        // Check boxes and option buttons have different sub-elements for the part after the
        // indicator, so the kind is found out from the widget.
        const QStyle::SubElement contents = qobject_cast<QCheckBox *>(target)
                                                ? QStyle::SE_CheckBoxContents
                                                : QStyle::SE_RadioButtonContents;
        const int textLeft = target->style()->subElementRect(contents, &option, target).left();
        const int textRight = textLeft + target->fontMetrics().horizontalAdvance(target->text());
        // right() is the last column inside the rectangle. With a width of 100 it is 99, so beyond
        // is 97, and the check below asks for a caption that ends before 92.
        const int beyond = r.right() - 2; // clear of the caption and near the right edge
        QVERIFY2(beyond > textRight + 5,
                 "the caption reaches the right edge: no bare part to click");

        // left(), top(), right() and bottom() all lie inside the rectangle, so one pixel further
        // is the first place outside it. The top and bottom rows use the x of beyond, to test bare
        // ground and not the text.
        const QHash<QString, QPoint> at{
            {u"on the caption"_s, {(textLeft + textRight) / 2, r.center().y()}},
            {u"beyond the caption near the right edge"_s, {beyond, r.center().y()}},
            {u"just inside the left edge"_s, {r.left(), r.center().y()}},
            {u"just inside the right edge"_s, {r.right(), r.center().y()}},
            {u"just inside the top edge"_s, {beyond, r.top()}},
            {u"just inside the bottom edge"_s, {beyond, r.bottom()}},
            {u"just outside the left edge"_s, {r.left() - 1, r.center().y()}},
            {u"just outside the right edge"_s, {r.right() + 1, r.center().y()}},
            {u"just outside the top edge"_s, {beyond, r.top() - 1}},
            {u"just outside the bottom edge"_s, {beyond, r.bottom() + 1}},
        };
        // value() would answer an unknown name with the point (0, 0), and the row would then test
        // the corner under a wrong name.
        QVERIFY(at.contains(where));

        // Every choice's clicks counted, to see where a click went.
        QHash<QAbstractButton *, int> clicks;
        // clicked is emitted for an option button that is already on as well, so the count shows
        // where a click landed even if no tick changed.
        for (QAbstractButton *button : window->window()->findChildren<QAbstractButton *>()) {
            connect(button, &QAbstractButton::clicked, this,
                    [&clicks, button] { ++clicks[button]; });
        }
        // Through the window, as the pointer clicks: the window finds what lies there.
        const QPoint onWindow = target->mapTo(window->window(), at.value(where));
        QTest::mouseClick(window->window()->windowHandle(), Qt::LeftButton, {}, onWindow);

        // A button that was never clicked has no entry and reads as 0.
        QCOMPARE(clicks.value(target), taken ? 1 : 0);
        // With the target taken out, whatever is left must be 0, so a click just outside one
        // choice may not land on its neighbour either.
        clicks.remove(target);
        for (auto it = clicks.cbegin(); it != clicks.cend(); ++it)
            QVERIFY2(it.value() == 0, qPrintable(it.key()->objectName() + u" took the click"_s));
    }

    void resetsPlaceTheFocus_data()
    {
        QTest::addColumn<QString>("reset");
        QTest::newRow("clear") << u"clear"_s;
        QTest::newRow("re-order") << u"re-order"_s;
    }

    void resetsPlaceTheFocus()
    {
        QFETCH(QString, reset);

        auto window = startWindow();
        actAll(*window, {u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s, reset});
        Controls &c = window->controls();
        // The click gave the button the focus; clear moves it on to the brand list, and re-order,
        // hiding itself, leaves Qt to pass it to the next control that shows.
        QWidget *focus = QApplication::focusWidget();
        // For re-order only a visible focus holder is asked for, since which control gets it is
        // Qt's choice; for clear it must be the list.
        QVERIFY(focus && focus->isVisible());
        if (reset == u"clear")
            QCOMPARE(focus, c.lstBrands);
    }

    void childStylesAreNeverReachedAndTabSkipsThem()
    {
        auto window = startWindow();
        actAll(*window, {u"brand 0"_s, u"CHILDREN"_s, u"style 2"_s, u"quantity 3"_s});
        if (QTest::currentTestFailed())
            return;
        Controls &c = window->controls();
        // The boxes count as visible to Qt although the adult styles lie over them, so it takes a
        // click, not isVisible(), to show that they are out of reach.
        for (QCheckBox *box : c.chkChild) {
            QVERIFY(box->isVisible());
            QVERIFY(!click(*window, box));
        }

        // Tab goes once round every control that shows, a checked option button standing for
        // its group, and never to a children's style box.
        c.cmdExit->setFocus(Qt::TabFocusReason);
        QStringList round;
        // The focus starts on cmdExit, so the round may only end there once something has been
        // recorded. The limit of 30 stops the loop if Tab never comes back; a full round has 12
        // stops.
        for (int i = 0; i < 30 && (round.isEmpty() || QApplication::focusWidget() != c.cmdExit);
             ++i) {
            // Recorded before Tab is pressed, so cmdExit is the first entry and the list ends with
            // the stop before the return to it.
            round << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The order is not that of the indexes: chkAdult[1] comes before chkAdult[0]. Of the two
        // option groups only the checked button appears, here quantity 3 and CHILDREN.
        QCOMPARE(round, (QStringList{u"cmdExit"_s, u"cmdClear"_s, u"cmdCalculate"_s,
                                     u"cmdReorder"_s, u"optAmount[3]"_s, u"chkAdult[1]"_s,
                                     u"chkAdult[0]"_s, u"chkAdult[2]"_s, u"chkAdult[3]"_s,
                                     u"chkAdult[4]"_s, u"optSize[1]"_s, u"lstBrands"_s}));
    }

    void checkoutShowsTheTotalPausesThenThanksAndKeepsWhatWasQueued()
    {
        auto window = startWindow();
        actAll(*window, {u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s});
        if (QTest::currentTestFailed())
            return;
        Controls &c = window->controls();

        // What the pause sees, and a re-order and a brand clicked while it lasts.
        static struct
        {
            MainWindow *window = nullptr;
            int calls = 0;
            quint32 milliseconds = 0;
            QImage screen;
            bool greetingShown = true;
        } pause;
        // A static keeps its values for the life of the program, so it is emptied before use.
        pause = {};
        pause.window = window.get();
        const order::Sleeper previous = order::replaceSleeperForTesting([](quint32 ms) {
            ++pause.calls;
            pause.milliseconds = ms;
            QWidget *w = pause.window->window();
            // Grabs what is on the screen at that moment instead of asking the widgets to draw
            // themselves. A total that was only marked for repainting would be missing from the
            // picture.
            pause.screen = w->screen()->grabWindow(w->winId()).toImage();
            pause.greetingShown = pause.window->controls().lblGreeting->isVisible();
            Controls &controls = pause.window->controls();
            const auto post = [](QWidget *to, QPoint at) {
                // A click is a press with the left button held and then a release with no button
                // held. postEvent takes ownership of each event and delivers it only when the
                // event loop next runs.
                for (const QEvent::Type type :
                     {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(
                        to, new QMouseEvent(type, at, to->mapToGlobal(at), Qt::LeftButton,
                                            type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                             : Qt::NoButton,
                                            Qt::NoModifier));
            };
            // Posted in this order on purpose: the re-order hides the steps, and the brand click
            // after it reveals the size frame again.
            post(controls.cmdReorder, controls.cmdReorder->rect().center());
            post(controls.lstBrands->viewport(), brandPoint(*pause.window, 2));
        });
        // Noted at the press, before the button's click can reset the form, so it tells whether
        // the checkout had finished by the time the queued re-order began.
        bool greetingShownAtReorder = false;
        connect(c.cmdReorder, &QAbstractButton::pressed, this,
                [&] { greetingShownAtReorder = c.lblGreeting->isVisible(); });

        QVERIFY(click(*window, c.cmdCalculate));
        // Restored before the checks, because a failing check leaves the function and the later
        // tests would otherwise run with this sleeper.
        order::replaceSleeperForTesting(previous);
        QCOMPARE(pause.calls, 1);
        QCOMPARE(pause.milliseconds, 1000u);

        // During the pause the screen shows the total, text and all, and no thank-you line yet.
        const auto area = [](const auto *control) { return toPixels(control->spec().rect); };
        const QRect total = area(c.lblTotalCost);
        const QRect greeting = area(c.lblGreeting);
        QVERIFY(!pause.greetingShown);
        // Two pixels in from the bottom left corner, to meet the background and not the text.
        QCOMPARE(pause.screen.pixelColor(total.bottomLeft() + QPoint(2, -2)), QColor(Qt::yellow));
        // Its frame too, which lies outside the total's rectangle.
        const QRect frame = area(c.Shape5);
        QCOMPARE(pause.screen.pixelColor(frame.left() + 1, frame.center().y()), QColor(Qt::blue));
        int ink = 0;
        // Counts the dark pixels. Pure yellow has a lightness of 127 in Qt's 0 to 255 scale and
        // black has 0, so the limit of 100 picks out the text and leaves the background alone.
        for (int y = total.top(); y <= total.bottom(); ++y) {
            for (int x = total.left(); x <= total.right(); ++x)
                ink += pause.screen.pixelColor(x, y).lightness() < 100;
        }
        QVERIFY2(ink > 50, "the total's text is not on the screen during the pause");
        QVERIFY(pause.screen.pixelColor(greeting.bottomLeft() + QPoint(2, -2)) !=
                QColor(Qt::yellow));

        // The handler has ended with the thank-you line; what was queued has not run yet.
        QVERIFY(c.lblGreeting->isVisible());
        QVERIFY(c.Shape9->isVisible());
        QCOMPARE(c.lblGreeting->caption(), Thanks);
        // The re-order hides its own button, so seeing it here shows that the queued press has not
        // been delivered.
        QVERIFY(c.cmdReorder->isVisible());

        // Then the queued clicks, in order: the re-order, then a brand that starts a new order.
        QTRY_VERIFY(!c.lblGreeting->isVisible() && c.frmSize->isVisible());
        // Had the queued re-order run inside the pause, the thank-you line would still have been
        // hidden at its press.
        QVERIFY(greetingShownAtReorder);
        QCOMPARE(c.lstBrands->selectionModel()->selectedRows().value(0).row(), 2);
        QCOMPARE(c.lstBrands->backColor(), ButtonFace);
        // The reset came first and the brand second: the other way round, the re-order would have
        // hidden the size frame last.
        QVERIFY(!c.frmQuantity->isVisible());
    }

    void thePauseBlocksTheWindowForOneSecond()
    {
        auto window = startWindow();
        actAll(*window, {u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s});
        if (QTest::currentTestFailed())
            return;
        Controls &c = window->controls();

        // A tick falls due within any second; neither it nor a zero timer may run in the pause.
        QSignalSpy ticks(c.Timer1, &QTimer::timeout);
        bool zeroTimerRan = false;
        // Due at once, so it would fire the moment the checkout let the event loop run.
        QTimer::singleShot(0, this, [&] { zeroTimerRan = true; });
        // Only this click waits for real; the previous sleeper returns before any check can leave
        // the function.
        const order::Sleeper previous = order::replaceSleeperForTesting(realPause_);
        QElapsedTimer clock;
        clock.start();
        // The click runs the whole handler before it returns, so the time measured includes the
        // pause.
        QVERIFY(click(*window, c.cmdCalculate));
        const qint64 elapsed = clock.elapsed();
        order::replaceSleeperForTesting(previous);

        QVERIFY2(elapsed >= 1000, qPrintable(QString::number(elapsed)));
        QVERIFY(!zeroTimerRan);
        QCOMPARE(ticks.count(), 0);
        QVERIFY(c.lblGreeting->isVisible());
        // Both timers do fire once events are processed again, which shows that the checks above
        // were not met by timers that never worked.
        QTRY_VERIFY(zeroTimerRan);
        QTRY_VERIFY(ticks.count() > 0);
    }

    void keyboardAloneTakesAnOrderToItsTotal()
    {
        auto window = startWindow();
        Controls &c = window->controls();
        // Asks for the focused widget at each key, because each press may move the focus.
        const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        // The focus arrives only when the window has become active, which can take a few turns of
        // the event loop.
        QTRY_COMPARE(QApplication::focusWidget(), c.lstBrands);

        press(Qt::Key_Down);
        QVERIFY(c.frmSize->isVisible());
        // The stops after the list are cmdExit, cmdClear and then the size group; the buttons in
        // between are still hidden and are passed over.
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c.optSize[0]);
        press(Qt::Key_Space);
        QVERIFY(c.frmAdultStyles->isVisible());

        // The styles come just before the size group in the Tab order, so one step back lands on
        // the last style box.
        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), c.chkAdult[4]);
        press(Qt::Key_Space);
        QVERIFY(c.chkAdult[4]->isChecked());
        QVERIFY(c.frmQuantity->isVisible());

        // Five steps back: chkAdult[3], [2], [0] and [1], then the quantity group.
        for (int i = 0; i < 5; ++i)
            press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), c.optAmount[3]);
        press(Qt::Key_Space);
        QVERIFY(c.cmdCalculate->isVisible());
        // An arrow moves the choice within the group and clicks again.
        press(Qt::Key_Down);
        // Down goes from index 3 to index 2, so the quantities run against their indexes on the
        // way down.
        QCOMPARE(QApplication::focusWidget(), c.optAmount[2]);
        QVERIFY(c.optAmount[2]->isChecked());

        // The focus is still in the quantity group; Enter reaches the calculate button from there.
        press(Qt::Key_Return);
        QVERIFY(c.lblTotalCost->isVisible());
        QVERIFY(c.lblGreeting->isVisible());
        QCOMPARE(programEnds, 0);
    }

    // After a reset the brand stays selected; Space on it starts the next order, even where no
    // other brand could be picked first.
    void keyboardAloneTakesASecondOrder_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QKeySequence>("reset");
        QTest::newRow("one brand, RE-ORDER")
            << QByteArray("ADIDAS\r\n") << QKeySequence(Qt::ALT | Qt::Key_R);
        QTest::newRow("one brand, CLEAR FORM")
            << QByteArray("ADIDAS\r\n") << QKeySequence(Qt::ALT | Qt::Key_C);
        QTest::newRow("three brands, RE-ORDER")
            << QByteArray("ADIDAS\r\nNIKE\r\nPUMA\r\n") << QKeySequence(Qt::ALT | Qt::Key_R);
    }

    void keyboardAloneTakesASecondOrder()
    {
        QFETCH(QByteArray, catalogue);
        QFETCH(QKeySequence, reset);

        auto window = test::startWindow(test::writeCatalogue(dir_, catalogue));
        Controls &c = window->controls();
        const auto press = [](QKeySequence key) {
            QTest::keySequence(QApplication::focusWidget(), key);
        };
        // Looks at the current focus before each Tab, so no key is pressed if it is already in
        // place. Any member of the group will do, because after a reset the checked option button
        // is the one Tab stops at.
        const auto tabTo = [&](const auto &controls) {
            for (int i = 0; i < 30; ++i) {
                if (std::find(controls.begin(), controls.end(), QApplication::focusWidget()) !=
                    controls.end())
                    return true;
                press(Qt::Key_Tab);
            }
            return false;
        };
        // A failed check in here leaves only the lambda, so the test asks currentTestFailed()
        // after the first order before it goes on.
        const auto orderByKeys = [&] {
            QVERIFY(tabTo(std::array<QWidget *, 1>{c.lstBrands}));
            // In the second order the brand is still selected, and Space has to raise a Click
            // without any change of selection.
            press(Qt::Key_Space);
            QVERIFY(c.frmSize->isVisible());
            QCOMPARE(c.lblSize->backColor(), Red);
            QVERIFY(tabTo(c.optSize));
            press(Qt::Key_Space);
            QVERIFY(c.frmAdultStyles->isVisible());
            press(Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), c.chkAdult[4]);
            // In the second order this clears the tick left from the first, and the quantity frame
            // must appear all the same.
            press(Qt::Key_Space);
            QVERIFY(c.frmQuantity->isVisible());
            QVERIFY(tabTo(c.optAmount));
            press(Qt::Key_Space);
            QVERIFY(c.cmdCalculate->isVisible());
            press(Qt::Key_Return);
            QVERIFY(c.lblGreeting->isVisible());
        };

        orderByKeys();
        if (QTest::currentTestFailed())
            return;
        press(reset);
        QVERIFY(!c.frmSize->isVisible());
        // Row 0 is still selected, so the second order starts on the same brand even when the
        // catalogue has others.
        QCOMPARE(c.lstBrands->selectionModel()->selectedRows().value(0).row(), 0);
        orderByKeys();
        QCOMPARE(programEnds, 0);
    }

    void keysPressTheirButtonOnlyWhileItShows_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("outcome"); // "nothing", "total", "reset" or "end"

        // After these two steps the clear button shows but calculate and re-order are still
        // hidden; toButtons goes on until all of them show.
        const QStringList toSize{u"brand 0"_s, u"ADULTS"_s};
        const QStringList toButtons{u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s};
        const auto row = [](const char *name, const QStringList &actions, const char *focus,
                            QKeySequence key, const char *outcome) {
            QTest::newRow(name) << actions << QString::fromLatin1(focus) << key
                                << QString::fromLatin1(outcome);
        };
        row("Esc in the brand list at start-up", {}, "lstBrands", Qt::Key_Escape, "end");
        row("Esc in a style box", toSize, "chkAdult[2]", Qt::Key_Escape, "end");
        row("Esc on the calculate button", toButtons, "cmdCalculate", Qt::Key_Escape, "end");
        row("Enter in a quantity box", toButtons, "optAmount[1]", Qt::Key_Return, "total");
        row("keypad Enter in the brand list", toButtons, "lstBrands",
            Qt::KeypadModifier | Qt::Key_Enter, "total");
        row("Enter before calculate shows", toSize, "optSize[0]", Qt::Key_Return, "nothing");
        // Enter belongs to the focused button first: here it clears and on the exit button it ends
        // the program, although calculate is showing in both rows.
        row("Enter on the clear button", toButtons, "cmdClear", Qt::Key_Return, "reset");
        row("Enter on the exit button", toButtons, "cmdExit", Qt::Key_Return, "end");
        row("Alt+L", toButtons, "lstBrands", Qt::ALT | Qt::Key_L, "total");
        row("Alt+R", toButtons, "optAmount[1]", Qt::ALT | Qt::Key_R, "reset");
        row("Alt+C", toSize, "optSize[0]", Qt::ALT | Qt::Key_C, "reset");
        row("Alt+X", {}, "lstBrands", Qt::ALT | Qt::Key_X, "end");
        row("Alt+L while calculate is hidden", toSize, "optSize[0]", Qt::ALT | Qt::Key_L,
            "nothing");
        row("Alt+R while re-order is hidden", toSize, "optSize[0]", Qt::ALT | Qt::Key_R, "nothing");
        row("Alt+C while clear is hidden", {}, "lstBrands", Qt::ALT | Qt::Key_C, "nothing");
    }

    void keysPressTheirButtonOnlyWhileItShows()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, focus);
        QFETCH(QKeySequence, key);
        QFETCH(QString, outcome);

        auto window = startWindow();
        actAll(*window, actions);
        auto *target = window->window()->findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        // Taken after the focus has settled, so that only the key can account for a difference.
        const QStringList before = snapshot(*window);

        QTest::keySequence(target, key);
        Controls &c = window->controls();
        if (outcome == u"end") {
            QTRY_COMPARE(programEnds, 1);
        } else if (outcome == u"total") {
            QTRY_VERIFY(c.lblGreeting->isVisible());
            QVERIFY(c.lblTotalCost->isVisible());
        } else if (outcome == u"reset") {
            // The size frame shows in every row that expects a reset, so its hiding is a real
            // change. The yellow list tells a reset from a frame that was merely hidden.
            QTRY_VERIFY(!c.frmSize->isVisible());
            QCOMPARE(c.lstBrands->backColor(), Yellow);
        } else {
            // Give a key that should do nothing every chance to do something.
            QTest::qWait(300);
            // Ticks are compared as well as visibility and colours, so a key that changed a choice
            // would show up here.
            QCOMPARE(snapshot(*window), before);
        }
        if (outcome != u"end")
            QCOMPARE(programEnds, 0);
    }

    void closingTheWindowEndsTheProgramWithoutAHandler()
    {
        auto window = startWindow();
        actAll(*window, {u"brand 0"_s, u"ADULTS"_s, u"style 0"_s, u"quantity 1"_s});
        const QStringList before = snapshot(*window);
        window->window()->close();
        QCOMPARE(programEnds, 1);
        // A control in a closed window does not count as visible, so the window has to show again
        // before the two snapshots can be compared.
        window->window()->show();
        QCOMPARE(snapshot(*window), before);
    }

    void escEndsTheRealProgram()
    {
        test::VirtualDisplay display;
        if (!display.isRunning())
            SKIP_UNLESS_REQUIRED(display.whyNotRunning());

        QTemporaryDir dir;
        // The program runs as a process of its own, out of reach of the counting end installed
        // above, so Esc takes the real way out.
        QProcess program;
        // The window's id as xdotool takes it, or empty if no window came up.
        const QByteArray id =
            display.startProgram(program, dir, "ADIDAS\r\nNIKE\r\n", u"TARVELLINO"_s);
        if (id.isEmpty() && test::VirtualDisplay::noPrivateView(program))
            SKIP_MISSING(test::PrivateView, test::PrivateViewBroughtBy);
        QVERIFY2(!id.isEmpty(), "the window did not appear");

        // --sync waits until the window has the focus, so that Escape is not sent too early.
        display.xdotool({u"windowfocus"_s, u"--sync"_s, QString::fromLatin1(id)});
        display.xdotool({u"key"_s, u"--window"_s, QString::fromLatin1(id), u"Escape"_s});
        QVERIFY(program.waitForFinished(15000));
        // exitCode() means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(TestOrderFlow)
#include "tst_order_flow.moc"
