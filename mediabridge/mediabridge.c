// The now-playing bridge: which MPRIS2 player on the session bus plays
// media, and a pause or play command to it. The program never loads this
// library itself; a short-lived perl child calls qm_media_remote, which
// prints one line and ends that process, so a hanging bus or player stays
// out of the program.
//
// libdbus-1 is opened at run time, never linked: without it the library
// still loads and answers "unavailable". Nothing here activates a bus
// name, and every call has a deadline.

#include <dbus/dbus.h>

#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#ifndef QM_DBUS_LIBRARY
#define QM_DBUS_LIBRARY "libdbus-1.so.3"
#endif

#define QM_EXPORT __attribute__((visibility("default")))

static const char kPlayerPrefix[] = "org.mpris.MediaPlayer2.";
// A proxy for whichever player it last saw; its pid is not the player's.
static const char kPlayerctld[] = "org.mpris.MediaPlayer2.playerctld";
static const char kPlayerPath[] = "/org/mpris/MediaPlayer2";
static const char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
static const char kBusName[] = "org.freedesktop.DBus";
static const char kBusPath[] = "/org/freedesktop/DBus";
static const char kProperties[] = "org.freedesktop.DBus.Properties";

// A frozen player must not hide a playing one: one deadline for a whole
// round of questions.
static const int kRoundMs = 1000;
// The player's state is asked again this long after a command.
static const long kSettleNs = 400000000L;

#define QM_DBUS_FUNCTIONS(X)                                                                                           \
    X(dbus_error_init)                                                                                                 \
    X(dbus_error_free)                                                                                                 \
    X(dbus_connection_open_private)                                                                                    \
    X(dbus_connection_close)                                                                                           \
    X(dbus_connection_unref)                                                                                           \
    X(dbus_connection_send_with_reply)                                                                                 \
    X(dbus_connection_read_write_dispatch)                                                                             \
    X(dbus_message_new_method_call)                                                                                    \
    X(dbus_message_set_auto_start)                                                                                     \
    X(dbus_message_append_args)                                                                                        \
    X(dbus_message_unref)                                                                                              \
    X(dbus_message_get_type)                                                                                           \
    X(dbus_message_iter_init)                                                                                          \
    X(dbus_message_iter_next)                                                                                          \
    X(dbus_message_iter_get_arg_type)                                                                                  \
    X(dbus_message_iter_recurse)                                                                                       \
    X(dbus_message_iter_get_basic)                                                                                     \
    X(dbus_pending_call_get_completed)                                                                                 \
    X(dbus_pending_call_steal_reply)                                                                                   \
    X(dbus_pending_call_cancel)                                                                                        \
    X(dbus_pending_call_unref)

// The libdbus functions in use, typed by the library's own prototypes.
static struct {
#define QM_DECLARE(name) __typeof__(name) *name;
    QM_DBUS_FUNCTIONS(QM_DECLARE)
#undef QM_DECLARE
} dbus;

static int load_dbus(void)
{
    void *library = dlopen(QM_DBUS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 0;
#define QM_LOOK_UP(name)                                                                                               \
    dbus.name = (__typeof__(name) *)dlsym(library, #name);                                                             \
    if (!dbus.name)                                                                                                    \
        return 0;
    QM_DBUS_FUNCTIONS(QM_LOOK_UP)
#undef QM_LOOK_UP
    return 1;
}

static void finish(const char *line, int status) __attribute__((noreturn));
static void finish(const char *line, int status)
{
    fputs(line, stdout);
    fflush(stdout);
    exit(status);
}

static int64_t now_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// One method call of a round: sent with the others, its reply collected
// when the round ends. `reply` stays null when none came in time, and is
// null too when the answer was an error.
struct call {
    DBusPendingCall *pending;
    DBusMessage *reply;
};

static void send_call(DBusConnection *bus, struct call *call, const char *destination, const char *path,
                      const char *interface, const char *method, const char *first, const char *second)
{
    call->pending = NULL;
    call->reply = NULL;
    DBusMessage *message = dbus.dbus_message_new_method_call(destination, path, interface, method);
    if (!message)
        return;
    dbus.dbus_message_set_auto_start(message, FALSE);
    const int appended = !first
        || (second ? dbus.dbus_message_append_args(message, DBUS_TYPE_STRING, &first, DBUS_TYPE_STRING, &second,
                                                   DBUS_TYPE_INVALID)
                   : dbus.dbus_message_append_args(message, DBUS_TYPE_STRING, &first, DBUS_TYPE_INVALID));
    if (appended && !dbus.dbus_connection_send_with_reply(bus, message, &call->pending, kRoundMs))
        call->pending = NULL;
    dbus.dbus_message_unref(message);
}

// Waits until every call of the round has its answer or the round's
// deadline has passed; unanswered calls are given up.
static void await_calls(DBusConnection *bus, struct call *calls, size_t count)
{
    const int64_t deadline = now_ms() + kRoundMs;
    for (;;) {
        int open = 0;
        for (size_t i = 0; i < count; ++i) {
            if (calls[i].pending && !dbus.dbus_pending_call_get_completed(calls[i].pending))
                open = 1;
        }
        const int64_t left = deadline - now_ms();
        if (!open || left <= 0)
            break;
        if (!dbus.dbus_connection_read_write_dispatch(bus, (int)left))
            break; // disconnected
    }
    for (size_t i = 0; i < count; ++i) {
        DBusPendingCall *pending = calls[i].pending;
        if (!pending)
            continue;
        if (dbus.dbus_pending_call_get_completed(pending)) {
            DBusMessage *reply = dbus.dbus_pending_call_steal_reply(pending);
            if (reply && dbus.dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
                dbus.dbus_message_unref(reply);
                reply = NULL;
            }
            calls[i].reply = reply;
        } else {
            dbus.dbus_pending_call_cancel(pending);
        }
        dbus.dbus_pending_call_unref(pending);
        calls[i].pending = NULL;
    }
}

static void release_call(struct call *call)
{
    if (call->reply)
        dbus.dbus_message_unref(call->reply);
    call->reply = NULL;
}

// The first argument of a reply, looked into when it is a variant.
static int reply_argument(struct call *call, int type, void *value)
{
    DBusMessageIter iter, inner;
    if (!call->reply || !dbus.dbus_message_iter_init(call->reply, &iter))
        return 0;
    if (dbus.dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
        dbus.dbus_message_iter_recurse(&iter, &inner);
        iter = inner;
    }
    if (dbus.dbus_message_iter_get_arg_type(&iter) != type)
        return 0;
    dbus.dbus_message_iter_get_basic(&iter, value);
    return 1;
}

enum status { UNKNOWN, STOPPED, PAUSED, PLAYING };

static enum status status_of(struct call *call)
{
    const char *text = NULL;
    if (!reply_argument(call, DBUS_TYPE_STRING, &text))
        return UNKNOWN;
    if (strcmp(text, "Playing") == 0)
        return PLAYING;
    if (strcmp(text, "Paused") == 0)
        return PAUSED;
    return STOPPED;
}

// One player: a connection on the bus, whatever number of names it owns.
// Players keep the order of their first names.
struct player {
    char *owner;       // unique name, e.g. ":1.42"
    int pid;           // 0 when the bus could not tell
    enum status status;
};

static int by_name(const void *a, const void *b)
{
    return strcmp(*(const char *const *)a, *(const char *const *)b);
}

struct names {
    const char **items;
    size_t count;
};

// The bus's current MPRIS names in a fixed order. Names that are merely
// activatable are never listed, so none is started by asking.
static int list_player_names(DBusConnection *bus, struct call *list, struct names *names)
{
    send_call(bus, list, kBusName, kBusPath, kBusName, "ListNames", NULL, NULL);
    await_calls(bus, list, 1);
    DBusMessageIter iter, item;
    if (!list->reply || !dbus.dbus_message_iter_init(list->reply, &iter)
        || dbus.dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY)
        return 0;
    size_t capacity = 0;
    dbus.dbus_message_iter_recurse(&iter, &item);
    for (; dbus.dbus_message_iter_get_arg_type(&item) == DBUS_TYPE_STRING; dbus.dbus_message_iter_next(&item)) {
        const char *name = NULL;
        dbus.dbus_message_iter_get_basic(&item, &name);
        if (strncmp(name, kPlayerPrefix, sizeof kPlayerPrefix - 1) != 0 || strcmp(name, kPlayerctld) == 0)
            continue;
        if (names->count == capacity) {
            capacity = capacity ? capacity * 2 : 8;
            const char **grown = realloc(names->items, capacity * sizeof *grown);
            if (!grown)
                return 0;
            names->items = grown;
        }
        names->items[names->count++] = name;
    }
    qsort(names->items, names->count, sizeof *names->items, by_name);
    return 1;
}

// Every player with its pid and state, all asked at once.
static size_t find_players(DBusConnection *bus, const struct names *names, struct player *players)
{
    struct call *calls = calloc(names->count ? names->count * 2 : 1, sizeof *calls);
    if (!calls)
        return 0;
    for (size_t i = 0; i < names->count; ++i)
        send_call(bus, &calls[i], kBusName, kBusPath, kBusName, "GetNameOwner", names->items[i], NULL);
    await_calls(bus, calls, names->count);

    // One process may own several names on one connection: the owner is
    // the player.
    size_t count = 0;
    for (size_t i = 0; i < names->count; ++i) {
        const char *owner = NULL;
        if (!reply_argument(&calls[i], DBUS_TYPE_STRING, &owner))
            continue;
        int known = 0;
        for (size_t j = 0; j < count && !known; ++j)
            known = strcmp(players[j].owner, owner) == 0;
        if (!known) {
            players[count].owner = strdup(owner);
            players[count].pid = 0;
            players[count].status = UNKNOWN;
            if (players[count].owner)
                ++count;
        }
    }
    for (size_t i = 0; i < names->count; ++i)
        release_call(&calls[i]);

    for (size_t i = 0; i < count; ++i) {
        send_call(bus, &calls[2 * i], players[i].owner, kPlayerPath, kProperties, "Get", kPlayerInterface,
                  "PlaybackStatus");
        send_call(bus, &calls[2 * i + 1], kBusName, kBusPath, kBusName, "GetConnectionUnixProcessID",
                  players[i].owner, NULL);
    }
    await_calls(bus, calls, 2 * count);
    for (size_t i = 0; i < count; ++i) {
        dbus_uint32_t pid = 0;
        players[i].status = status_of(&calls[2 * i]);
        if (reply_argument(&calls[2 * i + 1], DBUS_TYPE_UINT32, &pid) && pid <= INT32_MAX)
            players[i].pid = (int)pid;
        release_call(&calls[2 * i]);
        release_call(&calls[2 * i + 1]);
    }
    free(calls);
    return count;
}

// The player that plays, else the one asked about by `wanted_pid`, else
// (without such a wish) the first paused one; null for none.
static struct player *now_playing(struct player *players, size_t count, int wanted_pid)
{
    for (size_t i = 0; i < count; ++i) {
        if (players[i].status == PLAYING && players[i].pid != 0)
            return &players[i];
    }
    for (size_t i = 0; i < count; ++i) {
        if (wanted_pid > 0 ? players[i].pid == wanted_pid : players[i].status == PAUSED && players[i].pid != 0)
            return &players[i];
    }
    return NULL;
}

static int can_pause(DBusConnection *bus, const struct player *player)
{
    struct call call;
    dbus_bool_t can = FALSE;
    send_call(bus, &call, player->owner, kPlayerPath, kProperties, "Get", kPlayerInterface, "CanPause");
    await_calls(bus, &call, 1);
    const int answered = reply_argument(&call, DBUS_TYPE_BOOLEAN, &can);
    release_call(&call);
    return answered && can;
}

// Pause or Play; whether the player took it.
static int command(DBusConnection *bus, const struct player *player, const char *method)
{
    struct call call;
    send_call(bus, &call, player->owner, kPlayerPath, kPlayerInterface, method, NULL, NULL);
    await_calls(bus, &call, 1);
    const int taken = call.reply != NULL;
    release_call(&call);
    return taken;
}

static enum status status_now(DBusConnection *bus, const struct player *player)
{
    struct call call;
    send_call(bus, &call, player->owner, kPlayerPath, kProperties, "Get", kPlayerInterface, "PlaybackStatus");
    await_calls(bus, &call, 1);
    const enum status status = status_of(&call);
    release_call(&call);
    return status;
}

// Connects as a client of its own; the bus's greeting is asked under the
// same deadline as every other call.
static DBusConnection *connect_bus(void)
{
    const char *address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return NULL;
    DBusError error;
    dbus.dbus_error_init(&error);
    DBusConnection *bus = dbus.dbus_connection_open_private(address, &error);
    dbus.dbus_error_free(&error);
    if (!bus)
        return NULL;
    struct call hello;
    send_call(bus, &hello, kBusName, kBusPath, kBusName, "Hello", NULL, NULL);
    await_calls(bus, &hello, 1);
    const int greeted = hello.reply != NULL;
    release_call(&hello);
    if (!greeted) {
        dbus.dbus_connection_close(bus);
        dbus.dbus_connection_unref(bus);
        return NULL;
    }
    return bus;
}

static int wanted_pid(void)
{
    const char *text = getenv("QM_PID");
    if (!text || !*text)
        return 0;
    char *end = NULL;
    const long pid = strtol(text, &end, 10);
    return *end == '\0' && pid > 0 && pid <= INT32_MAX ? (int)pid : 0;
}

QM_EXPORT void qm_media_remote(void *interpreter, void *routine) __attribute__((noreturn));

QM_EXPORT void qm_media_remote(void *interpreter, void *routine)
{
    (void)interpreter;
    (void)routine;
    if (!load_dbus())
        finish("unavailable\n", 1);
    DBusConnection *bus = connect_bus();
    if (!bus)
        finish("unavailable\n", 1);

    const char *mode = getenv("QM_MODE");
    if (!mode)
        mode = "state";

    struct call list;
    struct names names = {NULL, 0};
    struct player *players = NULL;
    size_t count = 0;
    if (list_player_names(bus, &list, &names) && names.count > 0) {
        players = calloc(names.count, sizeof *players);
        if (players)
            count = find_players(bus, &names, players);
    }

    int pid = 0, playing = 0, sent = 0;
    const struct player *player = now_playing(players, count, wanted_pid());
    if (player) {
        pid = player->pid;
        playing = player->status == PLAYING;
        if (strcmp(mode, "pause") == 0 && playing && can_pause(bus, player))
            sent = command(bus, player, "Pause");
        else if (strcmp(mode, "play") == 0 && player->status == PAUSED)
            sent = command(bus, player, "Play");
        if (sent) {
            const struct timespec settle = {0, kSettleNs};
            nanosleep(&settle, NULL);
            playing = status_now(bus, player) == PLAYING;
        }
    }

    for (size_t i = 0; i < count; ++i)
        free(players[i].owner);
    free(players);
    free(names.items);
    release_call(&list);
    dbus.dbus_connection_close(bus);
    dbus.dbus_connection_unref(bus);

    char line[64];
    snprintf(line, sizeof line, "pid=%d playing=%d sent=%d\n", pid, playing, sent);
    finish(line, 0);
}
