// The frame around the main window on X11: the window manager is asked for it before mapping.
#include "frame_margins.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace redcode::window {

namespace {

// A manager that claims to answer and does not delays the first show by this much at most.
constexpr std::chrono::milliseconds kAnswerTimeout{500};
constexpr std::chrono::milliseconds kPollInterval{2};

struct FreeWithFree {
    void operator()(void* reply) const { std::free(reply); }
};
// xcb allocates its replies and errors with malloc.
template <typename Reply> using Owned = std::unique_ptr<Reply, FreeWithFree>;

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A property's 32-bit values; empty when it is absent, of another type, or the window is gone.
std::vector<uint32_t> Property(xcb_connection_t* connection, xcb_window_t window,
                               xcb_atom_t property, xcb_atom_t type) {
    // The error is taken here, or it would reach Qt's event loop as a warning.
    xcb_generic_error_t* error = nullptr;
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), &error));
    const Owned<xcb_generic_error_t> ownedError(error);
    if (!reply || reply->format != 32 || reply->type != type) {
        return {};
    }
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + reply->value_len};
}

struct Atoms {
    xcb_atom_t supportingWmCheck;
    xcb_atom_t supported;
    xcb_atom_t requestFrameExtents;
    xcb_atom_t frameExtents;
};

// Whether a window manager runs that tells a window's frame before the window maps. One that
// has quit may have left its claims on the root window, but its check window is gone with it.
bool ManagerTellsFramesInAdvance(xcb_connection_t* connection, xcb_window_t root,
                                 const Atoms& atoms) {
    const auto check = Property(connection, root, atoms.supportingWmCheck, XCB_ATOM_WINDOW);
    if (check.size() != 1 ||
        Property(connection, check[0], atoms.supportingWmCheck, XCB_ATOM_WINDOW) != check) {
        return false;
    }
    const auto supported = Property(connection, root, atoms.supported, XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), atoms.requestFrameExtents) !=
           supported.end();
}

std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                     const Atoms& atoms) {
    const auto extents = Property(connection, window, atoms.frameExtents, XCB_ATOM_CARDINAL);
    if (extents.size() != 4) {
        return std::nullopt;
    }
    // The property lists left, right, top, bottom.
    return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                    static_cast<int>(extents[1]), static_cast<int>(extents[3]));
}

} // namespace

QMargins FrameMarginsBeforeFirstShow(QWindow& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Not on an X server's connection (offscreen offers the interface without one, or
    // Wayland): what the platform says is all there is.
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return window.frameMargins();
    }

    const auto client = static_cast<xcb_window_t>(window.winId());
    const Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, client), nullptr));
    if (!tree) {
        return window.frameMargins();
    }
    const xcb_window_t root = tree->root;
    const Atoms atoms{
        Atom(connection, "_NET_SUPPORTING_WM_CHECK"), Atom(connection, "_NET_SUPPORTED"),
        Atom(connection, "_NET_REQUEST_FRAME_EXTENTS"), Atom(connection, "_NET_FRAME_EXTENTS")};
    if (!ManagerTellsFramesInAdvance(connection, root, atoms)) {
        return window.frameMargins();
    }

    // The manager answers by setting the extents on the window, from what the window's
    // properties ask for (type, decorations), all of which Qt set when it created the window.
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = client;
    request.type = atoms.requestFrameExtents;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    // Each look is a round trip, so the first one also delivers the request.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    do {
        if (const auto extents = FrameExtents(connection, client, atoms)) {
            return *extents;
        }
        std::this_thread::sleep_for(kPollInterval);
    } while (std::chrono::steady_clock::now() < deadline);
    return window.frameMargins();
}

} // namespace redcode::window
