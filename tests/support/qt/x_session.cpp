// An X server of a test's own, with openbox on it where wanted.
#include "qt_test_support/x_session.h"

#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace redcode::test_support {

namespace {

// Runs a private X server and, on request, openbox as child processes, and queries the server over
// one xcb connection. Start has to succeed first, because it sets the display, connection and root
// window that the other methods use. StartOpenbox then launches the manager in that environment
// and polls ManagerRuns. Replies from xcb are allocated with malloc, so Owned releases them with
// free.
struct FreeWithFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using Owned = std::unique_ptr<Reply, FreeWithFree>;

} // namespace

void StartOwned(QProcess& process, const QString& program, const QStringList& arguments) {
    // Set before start(), as it runs in the child between fork and exec. The setting survives
    // exec, and the kernel then sends SIGTERM once the thread that started the child is gone.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(program, arguments);
}

void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    // Five seconds to end by itself, then a kill and up to five more to collect it, so a stuck
    // process holds the test for about ten seconds at most.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

XSession::~XSession() {
    // Clients go before the server they are connected to: first the manager, then our own
    // connection, then Xvfb.
    Stop(manager_);
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
    Stop(server_);
}

QString XSession::Start(QSize screen) {
    server_.setStandardErrorFile(QProcess::nullDevice());
    // "-displayfd 1" has the server write its number to standard output, which is read below, so
    // that stream must stay a pipe. A screen of 800 by 600 becomes "800x600x24", with 24 bits of
    // colour depth.
    StartOwned(server_, QStringLiteral("Xvfb"),
               {"-displayfd", "1", "-screen", "0",
                QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), "-nolisten",
                "tcp"});
    if (!server_.waitForStarted(10000)) {
        return QStringLiteral("Xvfb did not start (scripts/setup.sh installs it)");
    }
    // The server writes its display number and a line break once it is ready.
    if (!WaitUntil(
            20000, [&] { return server_.canReadLine(); }, [&] { server_.waitForReadyRead(100); })) {
        return QStringLiteral("Xvfb named no display");
    }
    // The line "5" with its break becomes ":5".
    display_ = ':' + QString::fromLatin1(server_.readLine().trimmed());
    connection_ = xcb_connect(display_.toLatin1().constData(), nullptr);
    // xcb_connect returns an object even when it fails, so the error is asked for separately; the
    // destructor disconnects that object too.
    if (xcb_connection_has_error(connection_) != 0) {
        return QStringLiteral("cannot connect to ") + display_;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    return {};
}

QString XSession::StartOpenbox(const QString& settingsFolder) {
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsFolder);
    manager_.setProcessEnvironment(environment);
    manager_.setStandardOutputFile(QProcess::nullDevice());
    manager_.setStandardErrorFile(QProcess::nullDevice());
    StartOwned(manager_, QStringLiteral("openbox"), {"--sm-disable"});
    if (!manager_.waitForStarted(10000)) {
        return QStringLiteral("openbox did not start (scripts/setup.sh installs it)");
    }
    // A started process does not manage the screen yet; windows opened before it does could go
    // unmanaged.
    if (!WaitUntil(
            20000, [&] { return ManagerRuns(); }, [] {})) {
        return QStringLiteral("openbox did not take over the screen");
    }
    return {};
}

bool XSession::ManagerRuns() {
    // The root window names a check window, and that window must name itself in the same property.
    // A value left behind by a manager that has ended fails the second lookup, as its window is
    // gone. The size is tested first so that check[0] exists.
    const auto check = Property(root_, Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    return check.size() == 1 &&
           Property(check[0], Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW) == check;
}

QProcessEnvironment XSession::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A toolkit that finds a Wayland display may prefer it to the X server given here.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // No session bus, as on a bare X server: where Qt's D-Bus thread finds none, the system's
    // D-Bus library keeps a buffer to the end, which a sanitizer build must not report.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("DISPLAY"), display_);
    return environment;
}

xcb_atom_t XSession::Atom(const char* name) {
    // The 0 asks the server to create the atom if it does not exist yet. The name travels with its
    // length, without the final null.
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<uint32_t> XSession::Property(xcb_window_t window, xcb_atom_t property,
                                         xcb_atom_t type) {
    xcb_generic_error_t* error = nullptr;
    // Reads at most 1024 values of 32 bits, 4096 bytes; anything beyond that is left out. A failed
    // request, such as one for a window that is gone, gives a null reply and an error that is ours
    // to free.
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), &error));
    std::free(error);
    if (!reply || reply->format != 32 || reply->type != type) {
        return {};
    }
    // The values lie inside the reply, so they are copied into the vector before Owned frees it.
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + reply->value_len};
}

} // namespace redcode::test_support
