#include "platform/window/ui_front_launcher.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace talvenor {

namespace {

xcb_connection_t* display()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property's raw bytes (empty when the window has none of that type).
QByteArray property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr), &std::free);
    if (!reply || reply->type != type) return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::vector<quint32> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const QByteArray bytes = property(c, window, name, type);
    std::vector<quint32> values(std::size_t(bytes.size()) / 4);
    // An empty vector's data() may be null, which memcpy must not be given even for no bytes.
    if (!values.empty())
        std::memcpy(values.data(), bytes.constData(), values.size() * 4);
    return values;
}

// The program's window the user works in: the one with the focus, else the first shown.
QWindow* ourWindow()
{
    if (QWindow* w = QGuiApplication::focusWindow()) return w;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible()) return w;
    return nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

std::vector<quint32> clientList(xcb_connection_t* c, xcb_window_t root)
{
    return property32(c, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
}

// Asks the window manager to activate `window` on the user's request made at `time` in
// the program's window; a window manager that guards the focus weighs that time.
void activate(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, quint32 time)
{
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom(c, "_NET_ACTIVE_WINDOW");
    e.data.data32[0] = 1;      // an application's request...
    e.data.data32[1] = time;   // ...on the user's input at this time, from the window below

    const QWindow* requestor = ourWindow();
    e.data.data32[2] = requestor ? quint32(requestor->winId()) : 0;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

}  // namespace

quint32 FrontLauncher::userTime() const
{
    xcb_connection_t* c = display();
    const QWindow* w = ourWindow();
    if (!c || !w) return 0;
    // The time of the last input lies on the window, or on a window of its own for it.
    xcb_window_t holder = xcb_window_t(w->winId());
    const std::vector<quint32> own = property32(c, holder, atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
    if (!own.empty()) holder = own.front();
    const std::vector<quint32> time = property32(c, holder, atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL);
    return time.empty() ? 0 : time.front();
}

void FrontLauncher::started(qint64 pid, const QString& program, quint32 time)
{
    xcb_connection_t* c = display();
    if (!c) return;
    const xcb_window_t root = rootOf(c);
    const std::vector<quint32> before = clientList(c, root);
    // Until the program's window appears (or the wait ends), the windows the window manager
    // lists are looked at every tenth of a second.
    auto* watch = new QTimer(qGuiApp);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(watch, &QTimer::timeout, watch, [=] {
        std::vector<ClientWindow> appeared;
        const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
        for (const quint32 id : clientList(c, root)) {
            if (std::find(before.begin(), before.end(), id) != before.end()) continue;
            const std::vector<quint32> owner = property32(c, id, pidAtom, XCB_ATOM_CARDINAL);
            const QByteArray wmClass = property(c, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
            appeared.push_back({id, owner.empty() ? 0 : qint64(owner.front()),
                                QString::fromLocal8Bit(wmClass.left(qsizetype(qstrnlen(wmClass.constData(), wmClass.size()))))});
        }
        const quint32 window = launchedWindow(appeared, pid, program, parentProcess);
        if (window != 0) activate(c, root, window, time);
        if (window != 0 || waited->elapsed() > kWaitMs) watch->deleteLater();
    });
    watch->start(100);
}

}  // namespace talvenor
