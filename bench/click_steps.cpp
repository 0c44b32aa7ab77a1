// Click to screen, measured from outside the program, for bench/click-ratio: an X client that
// clicks a window's controls with XTest and watches, with XDamage, when the X server's copy of the
// window changes. For each step it prints the time from the click to the first change and to the
// last change before the window stays unchanged for the quiet period.
//   bench_click_steps order|bare WINDOW_NAME REPETITIONS [FIRST] [QUIET_MS]
//   bench_click_steps --qt-version      the version of the Qt libraries it runs with
// "order" walks the program's window through one order a repetition: a brand, a size group, a
// style, a quantity, CALCULATE (the total), RE-ORDER. Even repetitions take the first brand,
// ADULTS, RUNNING and 2 UNITS, odd ones the second brand, CHILDREN, WALKING and 1 UNIT, so that
// every click changes a choice. "bare" clicks the bare window's button twice a repetition: the
// label shows, then hides. FIRST numbers the first repetition (for the alternation), so that the
// script can interleave repetitions of several windows. Output, a line a step:
//   STEP FIRST_US LAST_US CHANGES
// With CLICK_STEPS_PICTURES=FOLDER set, the screen is saved there after each step (ImageMagick's
// import), to see that the clicks made the order. The click points come from the window's control
// table, 15 twips to the pixel.
#include "window/layout.h"
#include "window/units.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace shoeshop;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "bench_click_steps: %s\n", what.c_str());
    std::exit(1);
}

struct Point
{
    int x = 0;
    int y = 0;
};

// A point a little into a control's caption, on its middle line: past an option's or a box's
// indicator, inside the text at every font the face may fall back to.
Point intoCaption(QRect r)
{
    return {r.left() + std::min(2 * r.height(), r.width() / 2), r.top() + r.height() / 2};
}

Point centre(QRect r)
{
    return {r.left() + r.width() / 2, r.top() + r.height() / 2};
}

// Row ROW of the brand list, in its upper half: rows are the window face's line spacing apart,
// between one and a half and two times its pixel size apart here whichever face stands in.
Point brandRow(int row)
{
    const QRect list = layout::onWindow(u"lstBrands");
    const int pitch = layout::pixelSize(layout::FontRole::Window) * 5 / 4;
    return {list.left() + list.width() / 3, list.top() + 2 + pitch * row + pitch / 2};
}

enum class Acts { OnPress, OnRelease };

struct Step
{
    const char *name;
    Point at;
    Acts acts;
    bool waitsForThanks = false; // the checkout's pause ends with the thank-you line
};

std::vector<Step> orderSteps(int repetition)
{
    const bool even = repetition % 2 == 0;
    return {
        // A brand is chosen as the button goes down.
        {"brand", brandRow(even ? 0 : 1), Acts::OnPress},
        {"size", intoCaption(layout::onWindow(u"optSize", even ? 0 : 1)), Acts::OnRelease},
        {"style", intoCaption(layout::onWindow(u"chkAdult", even ? 3 : 4)), Acts::OnRelease},
        {"quantity", intoCaption(layout::onWindow(u"optAmount", even ? 2 : 1)), Acts::OnRelease},
        {"total", centre(layout::onWindow(u"cmdCalculate")), Acts::OnRelease, true},
        {"re-order", centre(layout::onWindow(u"cmdReorder")), Acts::OnRelease},
    };
}

std::vector<Step> bareSteps()
{
    const Point button = centre(layout::onWindow(u"cmdReorder"));
    return {{"show", button, Acts::OnRelease}, {"hide", button, Acts::OnRelease}};
}

class Session
{
public:
    Session(const char *windowName, std::chrono::milliseconds quiet) : quiet_(quiet)
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            fail("cannot open the display");
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error))
            fail("the X server has no DAMAGE extension");
        int event = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
            fail("the X server has no XTEST extension");
        window_ = findWindow(windowName);
        // Every drawing into the window, each reported as it happens.
        XDamageCreate(display_, window_, XDamageReportRawRectangles);
        Window child = 0;
        if (!XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &origin_.x,
                                   &origin_.y, &child))
            fail("the window is on another screen");
        XSync(display_, False);
        settle();
    }
    ~Session() { XCloseDisplay(display_); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // One step: the pointer moved onto the control and still, then the button pressed and
    // released; the half of the click that acts is timed from the moment it is sent, the other
    // half and the pointer's move are left to settle first.
    void run(const Step &step)
    {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), origin_.x + step.at.x,
                             origin_.y + step.at.y, CurrentTime);
        XFlush(display_);
        settle();
        if (step.acts == Acts::OnPress) {
            measure(step, true);
            button(false);
            settle();
        } else {
            button(true);
            settle();
            measure(step, false);
        }
        if (step.waitsForThanks) {
            // The thank-you line comes a second after the total: nothing is clicked before.
            if (!waitForChange(std::chrono::milliseconds(3000)))
                fail("no thank-you line after the total");
            settle();
        }
        if (const char *folder = std::getenv("CLICK_STEPS_PICTURES")) {
            const std::string command = "import -window root '" + std::string(folder) + "/" +
                                        std::to_string(++pictures_) + "-" + step.name + ".png'";
            if (std::system(command.c_str()) != 0)
                fail("cannot save the screen: " + command);
        }
    }

private:
    Window findWindow(const char *name)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        const Atom wmName = XInternAtom(display_, "WM_NAME", False);
        while (Clock::now() < deadline) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            std::optional<Window> found;
            if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children,
                           &count)) {
                for (unsigned i = 0; i < count && !found; ++i) {
                    XWindowAttributes attributes;
                    if (!XGetWindowAttributes(display_, children[i], &attributes) ||
                        attributes.map_state != IsViewable)
                        continue;
                    Atom type = 0;
                    int format = 0;
                    unsigned long items = 0, after = 0;
                    unsigned char *data = nullptr;
                    if (XGetWindowProperty(display_, children[i], wmName, 0, 1024, False,
                                           AnyPropertyType, &type, &format, &items, &after,
                                           &data) == Success &&
                        data) {
                        const std::string_view title(reinterpret_cast<char *>(data), items);
                        if (title.find(name) != std::string_view::npos)
                            found = children[i];
                        XFree(data);
                    }
                }
                XFree(children);
            }
            if (found)
                return *found;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        fail(std::string("no window named ") + name);
    }

    void button(bool down)
    {
        XTestFakeButtonEvent(display_, 1, down, CurrentTime);
        XFlush(display_);
    }

    // Reads what the server has sent; true if the window changed, with the time it was read.
    bool readChanges(Clock::time_point *when = nullptr, int *changes = nullptr)
    {
        bool changed = false;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == damageEvent_ + XDamageNotify) {
                changed = true;
                if (changes)
                    ++*changes;
            }
        }
        if (changed && when)
            *when = Clock::now();
        return changed;
    }

    // Waits until the window changes, for at most TIMEOUT.
    bool waitForChange(std::chrono::milliseconds timeout, Clock::time_point *when = nullptr,
                       int *changes = nullptr)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (readChanges(when, changes))
                return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, int(left.count()) + 1);
        }
    }

    // Until the window has not changed for the quiet period.
    void settle()
    {
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while (waitForChange(quiet_)) {
            if (Clock::now() > giveUp)
                fail("the window never stays unchanged");
        }
    }

    // The clock ticks 5 ms after each second and repaints what shows of it: a timed click starts
    // where neither its first nor its last change can meet a tick, from the window unchanged.
    void awayFromTheTick()
    {
        using namespace std::chrono;
        for (;;) {
            const auto intoSecond =
                duration_cast<milliseconds>(system_clock::now().time_since_epoch()) % 1000;
            if (intoSecond >= milliseconds(40) && intoSecond + quiet_ * 3 < milliseconds(1000)) {
                if (!waitForChange(milliseconds(0)))
                    return;
                settle();
                continue;
            }
            std::this_thread::sleep_for(milliseconds(1040) - intoSecond);
            settle();
        }
    }

    void measure(const Step &step, bool down)
    {
        awayFromTheTick();
        const auto sent = Clock::now();
        button(down);
        Clock::time_point first, last;
        int changes = 0;
        if (!waitForChange(std::chrono::milliseconds(2000), &first, &changes))
            fail(std::string("the window did not change on the step ") + step.name);
        last = first;
        while (waitForChange(quiet_, &last, &changes)) {
        }
        const auto us = [sent](Clock::time_point t) {
            return std::chrono::duration_cast<std::chrono::microseconds>(t - sent).count();
        };
        std::printf("%s %lld %lld %d\n", step.name, static_cast<long long>(us(first)),
                    static_cast<long long>(us(last)), changes);
        std::fflush(stdout);
    }

    Display *display_ = nullptr;
    int damageEvent_ = 0;
    Window window_ = 0;
    Point origin_;
    std::chrono::milliseconds quiet_;
    int pictures_ = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::string_view(argv[1]) == "--qt-version") {
        std::puts(qVersion());
        return 0;
    }
    if (argc < 4)
        fail("usage: bench_click_steps order|bare WINDOW_NAME REPETITIONS [FIRST] [QUIET_MS]");
    const std::string_view plan = argv[1];
    if (plan != "order" && plan != "bare")
        fail("the plan is order or bare");
    const int repetitions = std::atoi(argv[3]);
    const int first = argc > 4 ? std::atoi(argv[4]) : 0;
    const int quiet = argc > 5 ? std::atoi(argv[5]) : 100;
    Session session(argv[2], std::chrono::milliseconds(quiet));
    for (int i = first; i < first + repetitions; ++i) {
        for (const Step &step : plan == "order" ? orderSteps(i) : bareSteps())
            session.run(step);
    }
    return 0;
}
