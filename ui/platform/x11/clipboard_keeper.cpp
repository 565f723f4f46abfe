// tolvan-clipboard: serves the text Tolvan left on the X clipboard after Tolvan itself has ended.
//
// An X selection is served by the program that owns it, so without a clipboard manager the text would
// vanish with Tolvan. Tolvan starts this program as it ends, while it still owns the clipboard, and
// passes the owner window it had in the first argument. The program
//   1. reads the text (UTF-8) from standard input until end of file;
//   2. asks that owner for the TIMESTAMP it took the clipboard with, and takes the clipboard with that
//      very time: the X server ignores the request when any program has taken the clipboard since,
//      so a newer text is never replaced by ours; it gives up when the owner is not Tolvan's window;
//   3. writes one byte to standard output, 'k' when it now owns the clipboard and 'n' otherwise, then
//      closes it, so that Tolvan knows it may end;
//   4. serves the text with the targets Tolvan offered until another program takes the clipboard, the
//      X server goes away or a day has passed, and then ends.
// It links only libxcb, so that it starts in a few milliseconds and holds little memory.
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLongestStay = std::chrono::hours(24);
constexpr auto kOwnerAnswerWait = std::chrono::seconds(5);

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

struct Atoms
{
    xcb_atom_t clipboard, targets, timestamp, multiple, saveTargets, atomPair, utf8String, text, textPlain, property;
};

// The text in Latin-1, as a STRING target carries it; characters outside Latin-1 become '?'.
std::string ToLatin1(const std::string &utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(code <= 0xFF ? char(code) : '?');
        i += size_t(length);
    }
    return out;
}

// Waits for the first event of type wanted; others that arrive meanwhile are dropped (nothing else is
// addressed to us before we own the clipboard). Null at the deadline or when the connection breaks.
Reply<xcb_generic_event_t> WaitFor(xcb_connection_t *c, uint8_t wanted, Clock::time_point deadline)
{
    for (;;) {
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7F) == wanted)
                return event;
        }
        if (xcb_connection_has_error(c))
            return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        if (::poll(&fd, 1, int(left)) < 0 && errno != EINTR)
            return nullptr;
    }
}

class Keeper
{
public:
    Keeper(xcb_connection_t *c, std::string text) : m_c(c), m_utf8(std::move(text)) {}

    // Takes the clipboard from owner with the time owner took it. True when we own it afterwards.
    bool TakeFrom(xcb_window_t owner);
    // Serves the clipboard until it is lost, the connection breaks or the longest stay is over.
    void Serve();

private:
    bool Convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    void Answer(const xcb_selection_request_event_t &request);
    void Put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, uint8_t format, uint32_t count,
             const void *data);

    xcb_connection_t *m_c;
    std::string m_utf8;
    Atoms m_a{};
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_timestamp_t m_since = XCB_CURRENT_TIME;
};

bool Keeper::TakeFrom(xcb_window_t owner)
{
    const std::pair<xcb_atom_t *, std::string_view> names[] = {
        {&m_a.clipboard, "CLIPBOARD"},      {&m_a.targets, "TARGETS"},
        {&m_a.timestamp, "TIMESTAMP"},      {&m_a.multiple, "MULTIPLE"},
        {&m_a.saveTargets, "SAVE_TARGETS"}, {&m_a.atomPair, "ATOM_PAIR"},
        {&m_a.utf8String, "UTF8_STRING"},   {&m_a.text, "TEXT"},
        {&m_a.textPlain, "text/plain"},     {&m_a.property, "_TOLVAN_CLIPBOARD"},
    };
    // All requests first, then the replies: one round trip rather than one per name.
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(m_c, 0, uint16_t(names[i].second.size()), names[i].second.data());
    bool interned = true;
    for (size_t i = 0; i < std::size(names); ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_c, cookies[i], nullptr));
        *names[i].first = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        interned = interned && *names[i].first != XCB_ATOM_NONE;
    }
    if (!interned)
        return false;

    // The whole text must fit one request; a description never comes near the limit (16 MiB on a
    // server with big requests).
    if (m_utf8.size() + 64 > size_t(xcb_get_maximum_request_length(m_c)) * 4)
        return false;

    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    m_window = xcb_generate_id(m_c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, XCB_CW_EVENT_MASK, &mask);

    Reply<xcb_get_selection_owner_reply_t> current(
        xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_a.clipboard), nullptr));
    if (!current || current->owner != owner)
        return false;

    // A server time of ours for the request: the time stamp of a property change on our window.
    xcb_change_property(m_c, XCB_PROP_MODE_APPEND, m_window, m_a.property, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(m_c);
    const auto deadline = Clock::now() + kOwnerAnswerWait;
    Reply<xcb_generic_event_t> changed = WaitFor(m_c, XCB_PROPERTY_NOTIFY, deadline);
    if (!changed)
        return false;
    const xcb_timestamp_t now = reinterpret_cast<xcb_property_notify_event_t *>(changed.get())->time;

    xcb_convert_selection(m_c, m_window, m_a.clipboard, m_a.timestamp, m_a.property, now);
    xcb_flush(m_c);
    Reply<xcb_generic_event_t> notified = WaitFor(m_c, XCB_SELECTION_NOTIFY, deadline);
    if (!notified || reinterpret_cast<xcb_selection_notify_event_t *>(notified.get())->property == XCB_ATOM_NONE)
        return false;
    Reply<xcb_get_property_reply_t> stamp(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 1, m_window, m_a.property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    if (!stamp || stamp->format != 32 || xcb_get_property_value_length(stamp.get()) != 4)
        return false;
    std::memcpy(&m_since, xcb_get_property_value(stamp.get()), 4);
    if (m_since == XCB_CURRENT_TIME)
        return false;
    // The request went to whoever owned the clipboard when the server got it. Still owner's now, so
    // owner had it all along (it is ending and takes it no more) and the time is owner's.
    Reply<xcb_get_selection_owner_reply_t> still(
        xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_a.clipboard), nullptr));
    if (!still || still->owner != owner)
        return false;

    xcb_set_selection_owner(m_c, m_window, m_a.clipboard, m_since);
    Reply<xcb_get_selection_owner_reply_t> after(
        xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_a.clipboard), nullptr));
    return after && after->owner == m_window;
}

void Keeper::Put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, uint8_t format, uint32_t count,
                 const void *data)
{
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, requestor, property, type, format, count, data);
}

bool Keeper::Convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property)
{
    if (target == m_a.targets) {
        // The targets Qt offers for text, in its order.
        const xcb_atom_t list[] = {m_a.textPlain, m_a.utf8String, XCB_ATOM_STRING, m_a.text,
                                   m_a.targets,   m_a.multiple,   m_a.timestamp,   m_a.saveTargets};
        Put(requestor, property, XCB_ATOM_ATOM, 32, uint32_t(std::size(list)), list);
    } else if (target == m_a.timestamp) {
        Put(requestor, property, XCB_ATOM_INTEGER, 32, 1, &m_since);
    } else if (target == m_a.textPlain || target == m_a.utf8String) {
        Put(requestor, property, target, 8, uint32_t(m_utf8.size()), m_utf8.data());
    } else if (target == XCB_ATOM_STRING || target == m_a.text) {
        const std::string latin1 = ToLatin1(m_utf8);
        Put(requestor, property, target, 8, uint32_t(latin1.size()), latin1.data());
    } else if (target != m_a.saveTargets) {
        // SAVE_TARGETS is for a clipboard manager; like Qt we answer it with success and no data.
        return false;
    }
    return true;
}

void Keeper::Answer(const xcb_selection_request_event_t &request)
{
    // Requestors from before the ICCCM name no property: the target is the property then.
    const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    // Server times wrap after 49.7 days: a time is later when it lies less than half that ahead.
    const bool current = request.time == XCB_CURRENT_TIME || int32_t(request.time - m_since) >= 0;
    bool done = false;
    if (request.selection == m_a.clipboard && current) {
        if (request.target == m_a.multiple) {
            Reply<xcb_get_property_reply_t> pairs(xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, request.requestor, property, m_a.atomPair, 0, 1 << 16), nullptr));
            if (pairs && pairs->format == 32 && request.property != XCB_ATOM_NONE) {
                const int count = xcb_get_property_value_length(pairs.get()) / 4;
                std::vector<xcb_atom_t> list(static_cast<size_t>(count));
                std::memcpy(list.data(), xcb_get_property_value(pairs.get()), size_t(count) * 4);
                for (size_t i = 0; i + 1 < list.size(); i += 2)
                    if (list[i + 1] == XCB_ATOM_NONE || !Convert(request.requestor, list[i], list[i + 1]))
                        list[i + 1] = XCB_ATOM_NONE;
                Put(request.requestor, property, m_a.atomPair, 32, uint32_t(list.size()), list.data());
                done = true;
            }
        } else {
            done = Convert(request.requestor, request.target, property);
        }
    }

    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = done ? property : xcb_atom_t(XCB_ATOM_NONE);
    xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
    xcb_flush(m_c);
}

void Keeper::Serve()
{
    const auto end = Clock::now() + kLongestStay;
    for (;;) {
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_c)}) {
            switch (event->response_type & 0x7F) {
            case XCB_SELECTION_REQUEST:
                Answer(*reinterpret_cast<xcb_selection_request_event_t *>(event.get()));
                break;
            case XCB_SELECTION_CLEAR:
                if (reinterpret_cast<xcb_selection_clear_event_t *>(event.get())->selection == m_a.clipboard)
                    return; // another program has the clipboard now
                break;
            default:
                break;
            }
        }
        if (xcb_connection_has_error(m_c))
            return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return;
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        if (::poll(&fd, 1, int(std::min<long long>(left, 60'000))) < 0 && errno != EINTR)
            return;
    }
}

void Report(char result)
{
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, &result, 1);
    ::close(STDOUT_FILENO);
}

} // namespace

int main(int argc, char **argv)
{
    // Descriptors Tolvan inherited from whoever started it (a shell's pipe, say) must not stay open for
    // a day: someone may be waiting for their end.
    if (::close_range(3, ~0U, 0) != 0) {
        for (int fd = 3; fd < 1024; ++fd)
            ::close(fd);
    }
    // Tolvan may have gone before it reads our answer; that must not end us.
    std::signal(SIGPIPE, SIG_IGN);
    char *end = nullptr;
    const unsigned long owner = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
    if (owner == 0 || *end != '\0') {
        Report('n');
        return 2;
    }

    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, size_t(n));
        else if (n == 0)
            break;
        else if (errno != EINTR) {
            Report('n');
            return 1;
        }
    }
    ::close(STDIN_FILENO);
    [[maybe_unused]] const int moved = ::chdir("/");

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    Keeper keeper(c, std::move(text));
    if (xcb_connection_has_error(c) || !keeper.TakeFrom(xcb_window_t(owner))) {
        Report('n');
        xcb_disconnect(c);
        return 1;
    }
    Report('k');
    keeper.Serve();
    xcb_disconnect(c);
    return 0;
}
