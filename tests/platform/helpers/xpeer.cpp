// Another X client for the tests, without any toolkit.
//   xpeer grab KEY MASK...
//                        grabs the key that types KEY (a letter) on the
//                        root window with each modifier mask; prints
//                        "held" or "refused"
//   xpeer window [--pid N] [--machine NAME]
//                        maps a window with these properties (none by
//                        default) and prints "window ID"
//   xpeer mute-clipboard takes the clipboard and never answers a request
//                        for it; prints "owning"
// Either way it then waits until its standard input closes.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Asks for the atom with only_if_exists 0, so the server creates it if needed; a failed reply
// gives XCB_NONE.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    free(reply);
    return result;
}

// Finds the first keycode whose unshifted keysym equals the character's code, which for printable
// ASCII is its keysym: "a" matches, "A" does not. Returns 0 when none does.
xcb_keycode_t keycodeOf(xcb_connection_t *c, char key)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    // With keycodes 8 to 255 this is 248 entries.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
    xcb_keycode_t found = 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping);
    for (int i = 0; i < count && !found; ++i) {
        // The reply holds keysyms_per_keycode entries per keycode, so this reads column 0 of each.
        if (syms[i * mapping->keysyms_per_keycode] == xcb_keysym_t(key))
            found = xcb_keycode_t(setup->min_keycode + i);
    }
    free(mapping);
    return found;
}

int grab(xcb_connection_t *c, xcb_window_t root, int argc, char **argv)
{
    // Only KEY's first character counts.
    const xcb_keycode_t key = argc > 0 ? keycodeOf(c, argv[0][0]) : 0;
    // With no keycode found the answer is "refused" even when no mask is given; with a key and no
    // masks it is "held".
    bool held = key != 0;
    for (int i = 1; i < argc; ++i) {
        const uint16_t mask = uint16_t(std::stoi(argv[i]));
        // The checked request makes xcb_request_check wait for the server, so a grab that another
        // client already holds shows up as an error here. Any one failed mask makes the whole
        // answer "refused".
        xcb_generic_error_t *error = xcb_request_check(
            c, xcb_grab_key_checked(c, 0, root, mask, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error)
            held = false;
        free(error);
    }
    std::printf(held ? "held\n" : "refused\n");
    return 0;
}

int window(xcb_connection_t *c, const xcb_screen_t *screen, int argc, char **argv)
{
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 100, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const char title[] = "xpeer";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, strlen(title), title);
    // Options are read in pairs, so a last option with no value and any unknown option are
    // skipped.
    for (int i = 0; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--pid") == 0) {
            const uint32_t pid = uint32_t(std::stoul(argv[i + 1]));
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        } else if (std::strcmp(argv[i], "--machine") == 0) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                                strlen(argv[i + 1]), argv[i + 1]);
        }
    }
    xcb_map_window(c, w);
    // The window has to reach the server before its ID is printed.
    xcb_flush(c);
    std::printf("window %u\n", w);
    return 0;
}

int muteClipboard(xcb_connection_t *c, const xcb_screen_t *screen)
{
    const xcb_window_t w = xcb_generate_id(c);
    // A 1×1 input-only window that is never mapped; it exists only to own the selection.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, w, atom(c, "CLIPBOARD"), XCB_CURRENT_TIME);
    // Setting the owner has no reply, so ownership is read back. Nothing ever reads the
    // SelectionRequest events, so requests go unanswered.
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom(c, "CLIPBOARD")), nullptr);
    const bool owning = owner && owner->owner == w;
    free(owner);
    std::printf(owning ? "owning\n" : "refused\n");
    return 0;
}

}

int main(int argc, char **argv)
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    // Exits with 2 when there is no display or no mode.
    if (xcb_connection_has_error(c) || argc < 2)
        return 2;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);

    const std::string mode = argv[1];
    const int result = mode == "grab"             ? grab(c, screens.data->root, argc - 2, argv + 2)
        : mode == "mute-clipboard"                ? muteClipboard(c, screens.data)
                                                  : window(c, screens.data, argc - 2, argv + 2);
    // Stdout to a pipe is buffered, and the test is waiting for this line.
    std::fflush(stdout);
    char buffer[64];
    // Blocks until standard input closes or fails, so the grabs, the window and the selection last
    // until the test closes the pipe.
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    xcb_disconnect(c);
    return result;
}
