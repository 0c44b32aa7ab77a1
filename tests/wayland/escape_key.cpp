// A module for the headless compositor, for tests only: that compositor has no input devices,
// so this one gives it a seat with a keyboard, which the shell focuses on each new window, and
// presses and releases Esc on it each time the compositor receives SIGUSR1.
extern "C" {
#include <libweston/libweston.h>
}
#include <linux/input-event-codes.h>
#include <signal.h>
#include <time.h>

// Exported by libweston but declared only in its private headers.
extern "C" {
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor,
                      const char *name);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update);
}

namespace {

weston_seat seat;

int pressEscape(int, void *)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    notify_key(&seat, &now, KEY_ESC, WL_KEYBOARD_KEY_STATE_PRESSED, STATE_UPDATE_AUTOMATIC);
    notify_key(&seat, &now, KEY_ESC, WL_KEYBOARD_KEY_STATE_RELEASED, STATE_UPDATE_AUTOMATIC);
    return 0;
}

} // namespace

extern "C" WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *, char *[])
{
    weston_seat_init(&seat, compositor, "test-keyboard");
    if (weston_seat_init_keyboard(&seat, nullptr) < 0)
        return -1;
    wl_event_loop_add_signal(wl_display_get_event_loop(compositor->wl_display), SIGUSR1,
                             pressEscape, nullptr);
    return 0;
}
