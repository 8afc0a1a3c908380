// Two small X clients for the reliability tests.
//
//   wm_xtool mute-owner [--answer-targets | --text-after <ms> <file>]
//     Takes the CLIPBOARD selection and never hands over any text: it answers no request, or with
//     --answer-targets only the TARGETS request (offering UTF8_STRING), never the text itself.
//     With --text-after it is a slow owner instead: it sends the file's bytes as UTF8_STRING that
//     many milliseconds after each request for them ("sent <target>" once it has).
//     Prints "owner ready" once it owns the selection and "request <target>" for each request;
//     prints "lost" and ends when another client takes or empties the clipboard.
//
//   wm_xtool ping <window> <seconds>
//     Measures how long a window's program leaves its event loop unattended: sends the window
//     manager's ping (_NET_WM_PING) to the window again and again, each as soon as the last one
//     was answered (and at most every 10 ms), for the given time. Prints
//     "pings <n> unanswered <0|1> max_ms <worst round trip> over_250ms <count>".
//     An unanswered last ping counts with the time it waited.
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    if (!r) {
        std::fprintf(stderr, "cannot intern %s\n", name);
        std::exit(2);
    }
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
}

std::string AtomName(xcb_connection_t* c, xcb_atom_t a)
{
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr);
    if (!r) return "?";
    std::string name(xcb_get_atom_name_name(r), static_cast<size_t>(xcb_get_atom_name_name_length(r)));
    std::free(r);
    return name;
}

xcb_connection_t* Connect(xcb_screen_t*& screen)
{
    int n = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &n);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot open the display\n");
        std::exit(2);
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; n > 0; --n) xcb_screen_next(&it);
    screen = it.data;
    return c;
}

void Notify(xcb_connection_t* c, const xcb_selection_request_event_t* req, xcb_atom_t property)
{
    xcb_selection_notify_event_t note{};
    note.response_type = XCB_SELECTION_NOTIFY;
    note.time = req->time;
    note.requestor = req->requestor;
    note.selection = req->selection;
    note.target = req->target;
    note.property = property;
    xcb_send_event(c, 0, req->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&note));
    xcb_flush(c);
}

// textAfterMs < 0: the text is never sent.
int MuteOwner(bool answerTargets, int textAfterMs, const std::string& text)
{
    xcb_screen_t* screen = nullptr;
    xcb_connection_t* c = Connect(screen);
    const xcb_window_t win = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t clipboard = Atom(c, "CLIPBOARD"), targets = Atom(c, "TARGETS"), utf8 = Atom(c, "UTF8_STRING"),
                     stamp = Atom(c, "WM_NAME");

    // A real server time for the ownership: the time of a property change of our own.
    const char title[] = "mute clipboard owner";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, stamp, XCB_ATOM_STRING, 8, sizeof title - 1, title);
    xcb_flush(c);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (time == XCB_CURRENT_TIME) {
        xcb_generic_event_t* e = xcb_wait_for_event(c);
        if (!e) return 2;
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            time = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
        std::free(e);
    }
    xcb_set_selection_owner(c, win, clipboard, time);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    if (!owner || owner->owner != win) {
        std::fprintf(stderr, "could not take the clipboard\n");
        return 2;
    }
    std::free(owner);
    std::printf("owner ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const int type = e->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            auto* req = reinterpret_cast<xcb_selection_request_event_t*>(e);
            std::printf("request %s\n", AtomName(c, req->target).c_str());
            std::fflush(stdout);
            const xcb_atom_t property = req->property ? req->property : req->target;
            if (answerTargets && req->target == targets) {
                const xcb_atom_t offered[] = {targets, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
                Notify(c, req, property);
            } else if (textAfterMs >= 0 && req->target == utf8) {
                std::this_thread::sleep_for(std::chrono::milliseconds(textAfterMs));
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, utf8, 8,
                                    static_cast<uint32_t>(text.size()), text.data());
                Notify(c, req, property);
                std::printf("sent %s\n", AtomName(c, req->target).c_str());
                std::fflush(stdout);
            }
        } else if (type == XCB_SELECTION_CLEAR) {
            std::printf("lost\n");
            std::fflush(stdout);
            std::free(e);
            xcb_disconnect(c);
            return 0;
        }
        std::free(e);
    }
    return 1;
}

int Ping(xcb_window_t target, double seconds)
{
    xcb_screen_t* screen = nullptr;
    xcb_connection_t* c = Connect(screen);
    // The answer goes to the root window; Qt sends it to the clients that select structure
    // notifications there (others use substructure notifications).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS"), ping = Atom(c, "_NET_WM_PING");
    const int fd = xcb_get_file_descriptor(c);

    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    long count = 0, over = 0;
    double worst = 0;
    bool waiting = false;
    uint32_t serial = 0;
    Clock::time_point sent;
    for (;;) {
        if (!waiting) {
            if (Clock::now() >= end) break;
            xcb_client_message_event_t msg{};
            msg.response_type = XCB_CLIENT_MESSAGE;
            msg.format = 32;
            msg.window = target;
            msg.type = protocols;
            msg.data.data32[0] = ping;
            msg.data.data32[1] = ++serial;  // stands in for the timestamp; sent back unchanged
            msg.data.data32[2] = target;
            xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&msg));
            xcb_flush(c);
            sent = Clock::now();
            waiting = true;
        }
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 20);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (waiting && m->type == protocols && m->data.data32[0] == ping && m->data.data32[1] == serial) {
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                    worst = std::max(worst, ms);
                    if (ms > 250) ++over;
                    ++count;
                    waiting = false;
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c)) break;
        // A program that has ended or hangs for good never answers: the wait is bounded.
        if (waiting && Clock::now() - sent > std::chrono::seconds(30)) break;
        if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waiting) worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    std::printf("pings %ld unanswered %d max_ms %.0f over_250ms %ld\n", count, waiting ? 1 : 0, worst, over);
    xcb_disconnect(c);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "mute-owner" && args[1] == "--text-after") {
        std::FILE* f = std::fopen(args[3].c_str(), "rb");
        if (!f) {
            std::fprintf(stderr, "cannot read %s\n", args[3].c_str());
            return 2;
        }
        std::string text;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
        std::fclose(f);
        return MuteOwner(true, std::atoi(args[2].c_str()), text);
    }
    if (!args.empty() && args[0] == "mute-owner")
        return MuteOwner(args.size() > 1 && args[1] == "--answer-targets", -1, {});
    if (args.size() == 3 && args[0] == "ping")
        return Ping(static_cast<xcb_window_t>(std::strtoul(args[1].c_str(), nullptr, 0)), std::atof(args[2].c_str()));
    std::fprintf(stderr,
                 "usage: wm_xtool mute-owner [--answer-targets | --text-after <ms> <file>] | wm_xtool ping <window> "
                 "<seconds>\n");
    return 2;
}
