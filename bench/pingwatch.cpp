// A watcher of a program's window from outside, as a window manager sees it: every 10 ms it
// sends the program's top-level window a _NET_WM_PING client message (a Qt window answers
// it on the window's thread, so a busy thread answers late) and notes how long the oldest
// unanswered ping has waited. It reads lines from stdin:
//
//   mark <road>   prints "<road> longest_ms=N pings=P answered=A window=0x..." for the time
//                 since the previous mark (the wait of a ping sent before that mark counts
//                 from the mark), then starts the next interval
//   quit          ends (so does the end of stdin)
//
//   pingwatch --pid <pid> [--name <part of the title>] [--every <ms>]
//
// The window is the first of the window manager's clients (_NET_CLIENT_LIST) whose
// _NET_WM_PID is pid and whose title holds the name; it is looked for again while none is
// found or the one found has gone. "window=none" means no ping was sent in the interval.
#include <poll.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The property's 32-bit values, or its bytes as text.
std::vector<uint32_t> Values(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                             xcb_atom_t type) {
    std::vector<uint32_t> values;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

std::string Text(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    std::string text;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
    if (reply && reply->format == 8)
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return text;
}

struct Options {
    uint32_t pid = 0;
    std::string name;
    double everyMs = 10;
};

class Watcher {
public:
    Watcher(xcb_connection_t* c, const Options& options) : m_c(c), m_options(options) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        m_protocols = Atom(c, "WM_PROTOCOLS");
        m_ping = Atom(c, "_NET_WM_PING");
        m_clients = Atom(c, "_NET_CLIENT_LIST");
        m_pidAtom = Atom(c, "_NET_WM_PID");
        m_name = Atom(c, "_NET_WM_NAME");
        m_utf8 = Atom(c, "UTF8_STRING");
        // The answer goes to the root window for its structure and substructure.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        m_intervalStart = NowMs();
    }

    int Run() {
        double nextPing = NowMs();
        bool input = true;
        while (true) {
            const double now = NowMs();
            if (now >= nextPing) {
                Ping(now);
                nextPing = std::max(nextPing + m_options.everyMs, now);
            }
            Note(NowMs());
            pollfd fds[2] = {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {0, POLLIN, 0}};
            const int timeout = std::max(0, int(nextPing - NowMs()) + 1);
            if (poll(fds, input ? 2 : 1, timeout) < 0) return 1;
            if (xcb_connection_has_error(m_c)) {
                std::fprintf(stderr, "pingwatch: the X connection broke\n");
                return 1;
            }
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
                Handle(event);
                std::free(event);
            }
            if (input && (fds[1].revents & (POLLIN | POLLHUP))) {
                if (!ReadInput()) return 0;
            }
        }
    }

private:
    // The program's window, looked for again when there is none.
    xcb_window_t Window() {
        if (m_window != XCB_WINDOW_NONE) return m_window;
        const double now = NowMs();
        if (now < m_nextLook) return XCB_WINDOW_NONE;
        m_nextLook = now + 50;
        for (uint32_t w : Values(m_c, m_root, m_clients, XCB_ATOM_WINDOW)) {
            const std::vector<uint32_t> pid = Values(m_c, w, m_pidAtom, XCB_ATOM_CARDINAL);
            if (pid.empty() || pid[0] != m_options.pid) continue;
            std::string title = Text(m_c, w, m_name, m_utf8);
            if (title.empty()) title = Text(m_c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            if (title.find(m_options.name) == std::string::npos) continue;
            // Only a window that takes part in pings is pinged.
            const std::vector<uint32_t> protocols = Values(m_c, w, m_protocols, XCB_ATOM_ATOM);
            if (std::find(protocols.begin(), protocols.end(), m_ping) == protocols.end()) continue;
            // Its end is seen as a DestroyNotify.
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_c, w, XCB_CW_EVENT_MASK, &mask);
            m_window = w;
            m_windowSeen = w;
            m_sent.clear();
            break;
        }
        return m_window;
    }

    void Ping(double now) {
        const xcb_window_t w = Window();
        if (w == XCB_WINDOW_NONE) return;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = w;
        message.type = m_protocols;
        message.data.data32[0] = m_ping;
        message.data.data32[1] = ++m_serial;  // the answer carries it back
        message.data.data32[2] = w;
        xcb_send_event(m_c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(m_c);
        m_sent.push_back({m_serial, now});
        ++m_pings;
    }

    void Handle(const xcb_generic_event_t* event) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_DESTROY_NOTIFY) {
            const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (destroyed->window == m_window) {
                m_window = XCB_WINDOW_NONE;
                m_sent.clear();
            }
            return;
        }
        if (type != XCB_CLIENT_MESSAGE) return;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->type != m_protocols || message->data.data32[0] != m_ping ||
            message->data.data32[2] != m_window)
            return;
        const uint32_t serial = message->data.data32[1];
        const double now = NowMs();
        Note(now);
        // Answers come in order: this one answers every ping sent before it too.
        while (!m_sent.empty() && m_sent.front().serial <= serial) {
            m_sent.pop_front();
            ++m_answered;
        }
    }

    // The oldest unanswered ping's wait so far, from the interval's start at the earliest.
    void Note(double now) {
        if (m_sent.empty()) return;
        const double since = std::max(m_sent.front().at, m_intervalStart);
        m_longest = std::max(m_longest, now - since);
    }

    bool ReadInput() {
        char buffer[4096];
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0) return false;
        m_line.append(buffer, size_t(n));
        size_t end;
        while ((end = m_line.find('\n')) != std::string::npos) {
            const std::string line = m_line.substr(0, end);
            m_line.erase(0, end + 1);
            if (line == "quit") return false;
            if (line.rfind("mark ", 0) == 0) Mark(line.substr(5));
        }
        return true;
    }

    void Mark(const std::string& road) {
        const double now = NowMs();
        Note(now);
        if (m_windowSeen != XCB_WINDOW_NONE && m_pings > 0)
            std::printf("%s longest_ms=%.1f pings=%d answered=%d window=0x%x\n", road.c_str(),
                        m_longest, m_pings, m_answered, m_windowSeen);
        else
            std::printf("%s longest_ms=- pings=0 answered=0 window=none\n", road.c_str());
        std::fflush(stdout);
        m_intervalStart = now;
        m_longest = 0;
        m_pings = 0;
        m_answered = 0;
        m_windowSeen = m_window;
    }

    struct Sent {
        uint32_t serial;
        double at;
    };
    xcb_connection_t* m_c;
    Options m_options;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_window_t m_windowSeen = XCB_WINDOW_NONE;
    xcb_atom_t m_protocols, m_ping, m_clients, m_pidAtom, m_name, m_utf8;
    std::deque<Sent> m_sent;
    uint32_t m_serial = 0;
    double m_intervalStart = 0;
    double m_longest = 0;
    double m_nextLook = 0;
    int m_pings = 0;
    int m_answered = 0;
    std::string m_line;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--pid")
            options.pid = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
        else if (flag == "--name")
            options.name = argv[i + 1];
        else if (flag == "--every")
            options.everyMs = std::max(1.0, std::atof(argv[i + 1]));
    }
    if (options.pid == 0) {
        std::fprintf(stderr, "usage: pingwatch --pid <pid> [--name <title part>] [--every <ms>]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "pingwatch: no X display\n");
        return 1;
    }
    const int result = Watcher(c, options).Run();
    xcb_disconnect(c);
    return result;
}
