// What a screen reader hears, where it really listens: the real program on a private X server,
// with a private session bus and accessibility bus, and this test in the screen reader's place,
// listening to the program's events and reading and acting on its tree over the bus.
#include "skip.h"
#include "virtual_display.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace shoeshop;

namespace {

// Numbers of the accessibility protocol (atspi-constants.h).
enum Role : uint {
    RoleCheckBox = 7,
    RoleList = 31,
    RoleListItem = 32,
    RolePushButton = 43,
    RoleRadioButton = 44,
    RoleNotification = 101,
};
constexpr uint StateShowing = 25;
constexpr uint RelationLabelFor = 1;
constexpr uint RelationLabelledBy = 2;

const QString Registry = u"org.a11y.atspi.Registry"_s;
const QString AccessibleInterface = u"org.a11y.atspi.Accessible"_s;

// An object on the accessibility bus: the program that holds it and its path there.
struct Ref
{
    QString service;
    QString path;
    bool operator==(const Ref &) const = default;
};

QList<Ref> readRefs(const QVariant &value)
{
    QList<Ref> refs;
    const auto arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        Ref ref;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> ref.service >> path;
        arg.endStructure();
        ref.path = path.path();
        refs << ref;
    }
    arg.endArray();
    return refs;
}

// The session bus and the accessibility bus, as a desktop session starts them: the program finds
// the second through the first, as it does without AT_SPI_BUS_ADDRESS in its environment.
class Buses
{
public:
    // Starts both; the reason when they cannot start here.
    std::optional<QString> start()
    {
        const QString launcher = u"/usr/libexec/at-spi-bus-launcher"_s;
        if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
            return QString::fromUtf8(
                test::missing("dbus-daemon", "scripts/install-deps: package dbus-daemon"));
        if (!QFileInfo(launcher).isExecutable())
            return QString::fromUtf8(
                test::missing("at-spi-bus-launcher", "scripts/install-deps: package at-spi2-core"));
        session_.start(u"dbus-daemon"_s,
                       {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
        QByteArray address;
        while (!address.contains('\n') && session_.waitForReadyRead(10000))
            address += session_.readAllStandardOutput();
        address_ = QString::fromUtf8(address.trimmed());
        if (address_.isEmpty())
            return u"the session bus did not start"_s;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address_);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime_.path());
        env.remove(u"AT_SPI_BUS_ADDRESS"_s);
        env.remove(u"DISPLAY"_s);
        launcher_.setProcessEnvironment(env);
        launcher_.start(launcher, {u"--launch-immediately"_s});

        QDBusConnection session = QDBusConnection::connectToBus(address_, u"session"_s);
        QString a11y;
        (void)QTest::qWaitFor(
            [&] {
                const QDBusMessage reply = session.call(QDBusMessage::createMethodCall(
                    u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s));
                a11y = reply.arguments().value(0).toString();
                return !a11y.isEmpty();
            },
            10000);
        if (a11y.isEmpty())
            return u"the accessibility bus did not start"_s;
        bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(a11y, u"a11y"_s));
        if (!bus_->isConnected())
            return u"cannot connect to the accessibility bus"_s;
        // The program sends events only once someone has asked for them.
        for (const QString &event : {u"object:"_s, u"focus:"_s}) {
            const QDBusMessage reply =
                bus_->call(QDBusMessage::createMethodCall(Registry, u"/org/a11y/atspi/registry"_s,
                                                          Registry, u"RegisterEvent"_s)
                           << event << QStringList() << QString());
            if (reply.type() == QDBusMessage::ErrorMessage)
                return u"the accessibility registry refused a listener: "_s + reply.errorMessage();
        }
        return std::nullopt;
    }

    ~Buses()
    {
        bus_.reset();
        QDBusConnection::disconnectFromBus(u"a11y"_s);
        QDBusConnection::disconnectFromBus(u"session"_s);
        for (QProcess *process : {&launcher_, &session_}) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
        }
    }

    QString sessionAddress() const { return address_; }
    QString runtimeFolder() const { return runtime_.path(); }
    QDBusConnection &bus() { return *bus_; }

private:
    // The launcher puts the accessibility bus's socket in the user's runtime folder, the same
    // for every run of this test on the machine: another clone's run took this one's bus.
    QTemporaryDir runtime_;
    QProcess session_;
    QProcess launcher_;
    QString address_;
    std::unique_ptr<QDBusConnection> bus_;
};

// What the registry takes to hand a screen reader the program's keys (RegisterKeystrokeListener):
// the keys wanted, none for all of them, and how they are handed over.
struct KeyDefinition
{
    int keycode = 0;
    int keysym = 0;
    QString keystring;
    int unused = 0;
};
QDBusArgument &operator<<(QDBusArgument &arg, const KeyDefinition &key)
{
    arg.beginStructure();
    arg << key.keycode << key.keysym << key.keystring << key.unused;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, KeyDefinition &key)
{
    arg.beginStructure();
    arg >> key.keycode >> key.keysym >> key.keystring >> key.unused;
    arg.endStructure();
    return arg;
}
struct ListenerMode
{
    bool synchronous = true; // asked before the program acts on the key
    bool preemptive = true;  // and may keep it
    bool global = false;     // the keys the program reports, not the whole desktop's
};
QDBusArgument &operator<<(QDBusArgument &arg, const ListenerMode &mode)
{
    arg.beginStructure();
    arg << mode.synchronous << mode.preemptive << mode.global;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, ListenerMode &mode)
{
    arg.beginStructure();
    arg >> mode.synchronous >> mode.preemptive >> mode.global;
    arg.endStructure();
    return arg;
}

} // namespace

Q_DECLARE_METATYPE(KeyDefinition)
Q_DECLARE_METATYPE(ListenerMode)

namespace {

// A screen reader's hold on keys, as Orca keeps its own: the registry asks it about each key the
// program receives, before the program acts on it, and a key it keeps never reaches the program.
class KeyClaim : public QDBusVirtualObject
{
public:
    static constexpr auto Path = "/shoeshop/test/keys";

    explicit KeyClaim(int keptKeysym) : kept_(keptKeysym) {}

    // Registers the claim with the registry; the reason when it is refused.
    std::optional<QString> registerOn(QDBusConnection &bus)
    {
        qDBusRegisterMetaType<KeyDefinition>();
        qDBusRegisterMetaType<QList<KeyDefinition>>();
        qDBusRegisterMetaType<ListenerMode>();
        if (!bus.registerVirtualObject(QString::fromLatin1(Path), this))
            return u"cannot offer a key listener on the bus"_s;
        const uint pressed = 1u << 0, released = 1u << 1;
        QDBusMessage message = QDBusMessage::createMethodCall(
            Registry, u"/org/a11y/atspi/registry/deviceeventcontroller"_s,
            u"org.a11y.atspi.DeviceEventController"_s, u"RegisterKeystrokeListener"_s);
        message << QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(Path)))
                << QVariant::fromValue(QList<KeyDefinition>()) << uint(0)
                << uint(pressed | released) << QVariant::fromValue(ListenerMode());
        // The registry answers false even as it registers (at-spi2-core 2.46): only an error
        // means no.
        const QDBusMessage reply = bus.call(message);
        if (reply.type() == QDBusMessage::ErrorMessage)
            return u"the registry refused a key listener: "_s + reply.errorMessage();
        return std::nullopt;
    }

    QList<int> heard; // the keysym of each key asked about, pressed and released

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != u"NotifyEvent")
            return false;
        // (type, keysym, ...): the rest is of no use here.
        const auto arg = message.arguments().value(0).value<QDBusArgument>();
        uint type = 0;
        int keysym = 0;
        arg.beginStructure();
        arg >> type >> keysym;
        arg.endStructure();
        heard << keysym;
        connection.send(message.createReply(keysym == kept_));
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

private:
    int kept_;
};

// One event as the listener heard it.
struct Event
{
    QString type; // "focused", "showing", ...
    int detail = 0;
    Ref source;
    bool duringCall = false; // heard while a call of the test's waited for its answer
};

class Listener : public QObject
{
    Q_OBJECT

public:
    explicit Listener(QDBusConnection &bus)
    {
        bus.connect({}, {}, u"org.a11y.atspi.Event.Object"_s, u"StateChanged"_s, this,
                    SLOT(heard(QDBusMessage)));
    }

    QList<Event> events;
    bool inCall = false;

public Q_SLOTS:
    void heard(const QDBusMessage &message)
    {
        const QVariantList args = message.arguments();
        events << Event{args.value(0).toString(), args.value(1).toInt(),
                        Ref{message.service(), message.path()}, inCall};
    }
};

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::VirtualDisplay> display_;
    std::unique_ptr<Buses> buses_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<QProcess> program_;
    QString app_; // the program's name on the accessibility bus

    QDBusMessage call(const Ref &ref, const QString &interface, const QString &method,
                      const QVariantList &args = {})
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(ref.service, ref.path, interface, method);
        message.setArguments(args);
        return buses_->bus().call(message, QDBus::Block, 20000);
    }

    QString name(const Ref &ref)
    {
        const QDBusMessage reply = call(ref, u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                        {AccessibleInterface, u"Name"_s});
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    uint role(const Ref &ref)
    {
        return call(ref, AccessibleInterface, u"GetRole"_s).arguments().value(0).toUInt();
    }
    QList<Ref> children(const Ref &ref)
    {
        return readRefs(call(ref, AccessibleInterface, u"GetChildren"_s).arguments().value(0));
    }
    bool has(const Ref &ref, uint state)
    {
        const auto arg = call(ref, AccessibleInterface, u"GetState"_s)
                             .arguments()
                             .value(0)
                             .value<QDBusArgument>();
        QList<uint> words;
        arg >> words;
        return state / 32 < uint(words.size()) && (words[state / 32] >> (state % 32)) & 1;
    }
    // The objects under `root` and `root` itself, depth first.
    QList<Ref> everything(const Ref &root)
    {
        QList<Ref> all{root};
        for (const Ref &child : children(root))
            all += everything(child);
        return all;
    }
    // A text the bridge gives of an object, by its property's name.
    QString property(const Ref &ref, const QString &name)
    {
        const QDBusMessage reply =
            call(ref, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {AccessibleInterface, name});
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    // The objects the relation of that type ties the object to.
    QList<Ref> related(const Ref &ref, uint type)
    {
        const auto arg = call(ref, AccessibleInterface, u"GetRelationSet"_s)
                             .arguments()
                             .value(0)
                             .value<QDBusArgument>();
        QList<Ref> refs;
        arg.beginArray();
        while (!arg.atEnd()) {
            uint each = 0;
            arg.beginStructure();
            arg >> each;
            arg.beginArray();
            while (!arg.atEnd()) {
                Ref target;
                QDBusObjectPath path;
                arg.beginStructure();
                arg >> target.service >> path;
                arg.endStructure();
                target.path = path.path();
                if (each == type)
                    refs << target;
            }
            arg.endArray();
            arg.endStructure();
        }
        arg.endArray();
        return refs;
    }

    // The first object under `root`, depth first, with the role and name that shows: the
    // children's style boxes bear the adult ones' names under them.
    std::optional<Ref> find(const Ref &root, uint wanted, const QString &wantedName)
    {
        for (const Ref &child : children(root)) {
            if (role(child) == wanted && name(child) == wantedName && has(child, StateShowing))
                return child;
            if (auto found = find(child, wanted, wantedName))
                return found;
        }
        return std::nullopt;
    }
    Ref root() const { return Ref{app_, u"/org/a11y/atspi/accessible/root"_s}; }

    // The action's index among the object's actions, by which a tool runs it; -1 when absent.
    int actionIndex(const Ref &ref, const QString &action)
    {
        const QDBusMessage names = call(ref, u"org.a11y.atspi.Action"_s, u"GetActions"_s);
        const auto arg = names.arguments().value(0).value<QDBusArgument>();
        int index = -1;
        arg.beginArray();
        for (int i = 0; !arg.atEnd(); ++i) {
            QString each, description, keys;
            arg.beginStructure();
            arg >> each >> description >> keys;
            arg.endStructure();
            if (each == action && index < 0)
                index = i;
        }
        arg.endArray();
        return index;
    }

    // Runs the action the way an assistive tool does, and waits for its answer.
    bool act(const Ref &ref, const QString &action)
    {
        const int index = actionIndex(ref, action);
        if (index < 0)
            return false;
        return call(ref, u"org.a11y.atspi.Action"_s, u"DoAction"_s, {index})
            .arguments()
            .value(0)
            .toBool();
    }

    // The real program, on the display, with the buses; its window active, as a person's is:
    // the window whose title holds `title`.
    void startProgram(const QString &catalogue = QStringLiteral(SHOESHOP_TESTS_DIR
                                                                "/../scripts/sample-catalogue.txt"),
                      const QString &title = u"TARVELLINO"_s)
    {
        stopProgram();
        listener_->events.clear();
        QProcessEnvironment env = display_->environment();
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, buses_->sessionAddress());
        env.insert(u"XDG_RUNTIME_DIR"_s, buses_->runtimeFolder());
        env.remove(u"AT_SPI_BUS_ADDRESS"_s);
        env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        program_ = std::make_unique<QProcess>();
        program_->setProcessEnvironment(env);
        program_->start(QStringLiteral(SHOESHOP_TESTS_DIR "/with-catalogue"),
                        {catalogue, QStringLiteral(SHOESHOP_BINARY)});
        QVERIFY(program_->waitForStarted());
        const QByteArray window = display_->waitForWindow(title);
        if (test::VirtualDisplay::noPrivateView(*program_))
            SKIP_MISSING(test::PrivateView, test::PrivateViewBroughtBy);
        QVERIFY2(!window.isEmpty(), "the window did not appear");
        QVERIFY(display_->xdotool({u"windowfocus"_s, u"--sync"_s, QString::fromLatin1(window)}));

        // The program joins the desktop's list of applications under its name.
        app_.clear();
        const Ref desktop{Registry, u"/org/a11y/atspi/accessible/root"_s};
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (const Ref &app : children(desktop)) {
                             if (name(app) == u"shoeshop")
                                 app_ = app.service;
                         }
                         return !app_.isEmpty();
                     },
                     30000),
                 "the program did not join the accessibility bus");
    }

    void stopProgram()
    {
        if (!program_)
            return;
        program_->terminate();
        if (!program_->waitForFinished(5000))
            program_->kill();
        program_.reset();
    }

    // Waits until every event the program sent before now has been heard, so that none of an
    // earlier step's comes in later among those a step looks for (after a clear, say): the
    // program's answer to a call follows them, and both reach this thread in the order they
    // came. The test's own calls wait for their answers without taking in the events meanwhile.
    void hearEverythingSentSoFar()
    {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            app_, root().path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        ask << AccessibleInterface << u"Name"_s;
        QDBusPendingCallWatcher answer(buses_->bus().asyncCall(ask, 20000));
        bool answered = false;
        connect(&answer, &QDBusPendingCallWatcher::finished, this,
                [&answered] { answered = true; });
        QVERIFY2(QTest::qWaitFor([&] { return answered; }, 20000), "the program did not answer");
    }

    // Waits for the first event of the type, detail 1, from an object with the role, among those
    // heard from the `from`th on.
    std::optional<Event> waitForEvent(const QString &type, uint wantedRole, qsizetype from = 0)
    {
        std::optional<Event> found;
        (void)QTest::qWaitFor(
            [&] {
                for (const Event &event : listener_->events.mid(from)) {
                    if (event.type == type && event.detail == 1 && event.source.service == app_ &&
                        role(event.source) == wantedRole) {
                        found = event;
                        return true;
                    }
                }
                return false;
            },
            10000);
        return found;
    }

    // Picks a brand, a size group, a style and a quantity through actions only.
    void chooseByActions()
    {
        const auto brand = find(root(), RoleListItem, u"BROOKS"_s);
        QVERIFY(brand);
        QVERIFY(act(*brand, u"Toggle"_s));
        const std::pair<uint, QString> steps[] = {{RoleRadioButton, u"ADULTS"_s},
                                                  {RoleCheckBox, u"RUNNING"_s},
                                                  {RoleRadioButton, u"2 UNITS"_s}};
        for (const auto &[stepRole, stepName] : steps) {
            // Each control shows only after the step before it: its Click showed it.
            std::optional<Ref> control;
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             control = find(root(), stepRole, stepName);
                             return control.has_value();
                         },
                         10000),
                     qPrintable(stepName + u" does not show"_s));
            QVERIFY2(act(*control, u"Toggle"_s), qPrintable(stepName));
        }
    }

    // The program started and a whole order chosen by actions, up to CALCULATE; false where the
    // test cannot go on.
    bool startWithAnOrderChosen()
    {
        startProgram();
        if (QTest::currentTestFailed())
            return false;
        chooseByActions();
        return !QTest::currentTestFailed();
    }

    // One attempt of keysAScreenReaderKeepsNeverReachTheWindow; `answeredLate` when it proved
    // nothing.
    void keepKeypadEnter(bool &answeredLate)
    {
        if (!startWithAnOrderChosen())
            return;
        QVERIFY(find(root(), RolePushButton, u"CALCULATE"_s));
        const int KP_Enter = 0xff8d, Down = 0xff54, Return = 0xff0d;
        KeyClaim claim(KP_Enter);
        if (const auto why = claim.registerOn(buses_->bus()))
            SKIP_UNLESS_REQUIRED(why->toUtf8());
        const auto cleanup = qScopeGuard(
            [&] { buses_->bus().unregisterObject(QString::fromLatin1(KeyClaim::Path)); });

        // The program asks about each key in turn and acts on those let pass in the order they
        // came, so once Down has moved the brand the kept Enter would have pressed CALCULATE. No
        // call of the test's may wait meanwhile: the registry's questions must find it listening.
        hearEverythingSentSoFar();
        const qsizetype heard = listener_->events.size();
        QVERIFY(display_->xdotool({u"key"_s, u"KP_Enter"_s, u"Down"_s}));
        QVERIFY2(QTest::qWaitFor([&] { return claim.heard.size() >= 4; }, 10000),
                 "the program did not hand its keys to the screen reader");
        QCOMPARE(claim.heard, QList<int>({KP_Enter, KP_Enter, Down, Down}));
        QVERIFY2(waitForEvent(u"focused"_s, RoleListItem, heard), "Down did not reach the list");
        if (find(root(), RoleNotification, QString())) {
            answeredLate =
                program_->readAllStandardError().contains("QSpiApplication::keyEventError");
            QVERIFY2(answeredLate, "the kept keypad Enter pressed CALCULATE: the checkout shows");
            return;
        }

        hearEverythingSentSoFar();
        const qsizetype beforeReturn = listener_->events.size();
        QVERIFY(display_->xdotool({u"key"_s, u"Return"_s}));
        QVERIFY2(waitForEvent(u"showing"_s, RoleNotification, beforeReturn),
                 "Return did not press CALCULATE");
        QVERIFY(claim.heard.contains(Return));
    }

private Q_SLOTS:
    void initTestCase()
    {
        display_ = std::make_unique<test::VirtualDisplay>();
        if (!display_->isRunning())
            SKIP_UNLESS_REQUIRED(display_->whyNotRunning());
        buses_ = std::make_unique<Buses>();
        if (const auto why = buses_->start())
            SKIP_UNLESS_REQUIRED(why->toUtf8());
        listener_ = std::make_unique<Listener>(buses_->bus());
    }

    void cleanupTestCase()
    {
        stopProgram();
        listener_.reset();
        buses_.reset();
        display_.reset();
    }

    // Each key moves the current brand; the focus event names the row it moved to. The rows
    // follow each other in one window, from the focus that the list takes when it opens.
    void brandKeysNameTheRow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("brand");
        QTest::newRow("the window's first focus") << QString() << u"ADIDAS"_s;
        QTest::newRow("Down") << u"Down"_s << u"ASICS"_s;
        QTest::newRow("Down") << u"Down"_s << u"BROOKS"_s;
        QTest::newRow("Up") << u"Up"_s << u"ASICS"_s;
        QTest::newRow("End, beyond the rows that show") << u"End"_s << u"SAUCONY"_s;
        QTest::newRow("Home") << u"Home"_s << u"ADIDAS"_s;
        QTest::newRow("a first letter") << u"n"_s << u"NEW BALANCE"_s;
        QTest::newRow("Page Down") << u"Next"_s << u"SAUCONY"_s;
    }

    void brandKeysNameTheRow()
    {
        QFETCH(QString, key);
        QFETCH(QString, brand);
        if (!program_) {
            startProgram();
            if (QTest::currentTestFailed())
                return;
            // The list, which has the focus, says its prompt, and is labelled by it.
            const auto list = find(root(), RoleList, u"CHOOSE YOUR SHOE BRAND:"_s);
            QVERIFY(list);
            const QList<Ref> labels = related(*list, RelationLabelledBy);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(name(labels.first()), u"CHOOSE YOUR SHOE BRAND:"_s);
            QCOMPARE(related(labels.first(), RelationLabelFor), QList<Ref>{*list});
        }
        if (!key.isEmpty())
            hearEverythingSentSoFar();
        const qsizetype heard = key.isEmpty() ? 0 : listener_->events.size();
        if (!key.isEmpty())
            QVERIFY(display_->xdotool({u"key"_s, key}));
        const auto focus = waitForEvent(u"focused"_s, RoleListItem, heard);
        QVERIFY2(focus, "no focus event named a row");
        QCOMPARE(name(focus->source), brand);
    }

    // Under a layout with dead keys, the desktop's composer hands the list the letter a dead key
    // and a letter make, and the first-letter search finds the brand that starts with it.
    void deadKeysPickTheBrandTheyMake()
    {
        if (QStandardPaths::findExecutable(u"setxkbmap"_s).isEmpty())
            SKIP_MISSING("setxkbmap", "scripts/install-deps: package x11-xkb-utils");
        const auto layout = [&](const QStringList &arguments) {
            QProcess tool;
            tool.setProcessEnvironment(display_->environment());
            tool.start(u"setxkbmap"_s, arguments);
            return tool.waitForFinished(10000) && tool.exitCode() == 0;
        };
        QVERIFY(layout({u"us"_s, u"-variant"_s, u"intl"_s}));
        const auto restore = qScopeGuard([&] {
            stopProgram(); // the next test starts its own, with its own catalogue
            layout({u"us"_s});
        });
        QTemporaryDir dir;
        QFile catalogue(dir.filePath(u"Shoes.Txt"_s));
        QVERIFY(catalogue.open(QIODevice::WriteOnly));
        catalogue.write(u"ADIDAS\r\nNIKE\r\n\u00D1AND\u00DA\r\nPUMA\r\n\u00C9CLAIR\r\n"_s.toUtf8());
        catalogue.close();
        startProgram(catalogue.fileName());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitForEvent(u"focused"_s, RoleListItem));

        const std::pair<QString, QString> steps[] = {
            {u"dead_tilde shift+n"_s, u"\u00D1AND\u00DA"_s},
            {u"dead_acute shift+e"_s, u"\u00C9CLAIR"_s},
            {u"n"_s, u"NIKE"_s},
            {u"dead_tilde n"_s, u"\u00D1AND\u00DA"_s},
        };
        for (const auto &[keys, brand] : steps) {
            // Letters typed within 400 ms of each other make one search in the program.
            QTest::qWait(600);
            hearEverythingSentSoFar();
            const qsizetype heard = listener_->events.size();
            QVERIFY(display_->xdotool(QStringList{u"key"_s} + keys.split(u' ')));
            const auto focus = waitForEvent(u"focused"_s, RoleListItem, heard);
            QVERIFY2(focus, qPrintable(keys + u" moved to no row"_s));
            QCOMPARE(name(focus->source), brand);
        }
    }

    // The message that ends a start-up without a catalogue is read as it is written: a reader
    // spelt out, letter by letter, a path that held a word joiner between every two of its
    // letters.
    void theStartUpMessageIsReadAsWritten()
    {
        startProgram(u"none"_s, u"Shoe Shop"_s);
        if (QTest::currentTestFailed())
            return;
        const auto cleanup = qScopeGuard([this] { stopProgram(); });
        QStringList read;
        for (const Ref &each : everything(root())) {
            // HelpText is Qt 6.8's; Qt 6.4's bridge gives none.
            for (const QString &text : {u"Name"_s, u"Description"_s, u"HelpText"_s})
                read << property(each, text);
        }
        const QString place = u"/VBFiles/VProg1/Shoes.Txt"_s;
        QVERIFY2(std::any_of(read.begin(), read.end(),
                             [&](const QString &text) {
                                 return text.startsWith(u"Cannot read the brand catalogue \""_s +
                                                        place + u'"');
                             }),
                 qPrintable(read.join(u" | "_s)));
        for (const QString &text : std::as_const(read)) {
            for (const char16_t added : {u'\u2060', u'\u200B', u'\u00A0'})
                QVERIFY2(!text.contains(QChar(added)), qPrintable(text));
        }
    }

    // A switch-access or voice-control tool completes an order with actions alone; the total and
    // the thanks are then in the tree, in a notification that shows.
    void anOrderByActionsAlone()
    {
        if (!startWithAnOrderChosen())
            return;
        const auto calculate = find(root(), RolePushButton, u"CALCULATE"_s);
        QVERIFY(calculate);
        QVERIFY(act(*calculate, u"Press"_s));

        const auto checkout = find(root(), RoleNotification, QString());
        QVERIFY2(checkout, "no notification in the tree");
        QVERIFY(has(*checkout, StateShowing));
        QStringList lines;
        for (const Ref &line : children(*checkout)) {
            QVERIFY(has(line, StateShowing));
            lines << name(line);
        }
        QCOMPARE(lines, QStringList({u"YOUR PURCHASE TODAY TOTALS: \n$300.00"_s,
                                     u"THANKS VERY MUCH FOR SHOPPING WITH US!"_s}));
    }

    // A screen reader hears keys before the window acts on them: keypad Enter, kept by Orca for
    // its "where am I", does not press CALCULATE; Return, which it lets pass, does. Qt waits
    // 100 ms for the screen reader's answer, then hands the window every key it holds: when the
    // machine was too busy to answer in time the kept key proves nothing, and the test tries
    // again with the program started afresh.
    void keysAScreenReaderKeepsNeverReachTheWindow()
    {
        const int attempts = 3;
        for (int attempt = 1; attempt <= attempts; ++attempt) {
            bool answeredLate = false;
            keepKeypadEnter(answeredLate);
            if (!answeredLate || QTest::currentTestFailed())
                return;
            qInfo("attempt %d: the registry's answer came after Qt's 100 ms wait", attempt);
        }
        SKIP_UNLESS_REQUIRED("each time the registry's answer came after Qt's 100 ms wait: the "
                             "machine is too busy");
    }

    // The checkout's news leaves once the pause is over, when the program can answer the
    // questions a screen reader asks on hearing it: nothing of it while CALCULATE's Press waits
    // for its answer, then the notification showing with both lines in it.
    void theCheckoutIsHeardAfterThePause()
    {
        if (!startWithAnOrderChosen())
            return;
        const auto calculate = find(root(), RolePushButton, u"CALCULATE"_s);
        QVERIFY(calculate);
        hearEverythingSentSoFar();
        listener_->events.clear();
        // The answer to the Press leaves once its handler, pause included, has returned; what is
        // heard before the answer left during the pause. Both reach this thread in the order
        // they came.
        const int index = actionIndex(*calculate, u"Press"_s);
        QVERIFY(index >= 0);
        QDBusMessage press = QDBusMessage::createMethodCall(
            calculate->service, calculate->path, u"org.a11y.atspi.Action"_s, u"DoAction"_s);
        press << index;
        QDBusPendingCallWatcher answer(buses_->bus().asyncCall(press, 20000));
        listener_->inCall = true;
        connect(&answer, &QDBusPendingCallWatcher::finished, this,
                [this] { listener_->inCall = false; });
        QVERIFY(QTest::qWaitFor([&] { return answer.isFinished() && !listener_->inCall; }, 20000));
        QVERIFY(!answer.isError());

        const auto shown = waitForEvent(u"showing"_s, RoleNotification);
        QVERIFY2(shown, "the notification's showing was not heard");
        QVERIFY(!shown->duringCall);
        QStringList lines;
        for (const Ref &line : children(shown->source))
            lines << name(line);
        QCOMPARE(lines, QStringList({u"YOUR PURCHASE TODAY TOTALS: \n$300.00"_s,
                                     u"THANKS VERY MUCH FOR SHOPPING WITH US!"_s}));
        // Nor did the lines' own events leave during the pause.
        for (const Event &event : std::as_const(listener_->events)) {
            if (event.duringCall)
                QVERIFY2(!children(shown->source).contains(event.source),
                         qPrintable(u"heard during the pause: "_s + event.type));
        }
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screen_reader.moc"
