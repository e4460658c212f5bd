// An X server of a test's own (Xvfb), with openbox managing it where the test wants a window
// manager; the processes it starts end with it, and with the test if it is killed.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace redcode::test_support {

// Polls `done` until it holds or `limitMs` have passed, running `between` after each miss.
template <typename Done, typename Between> bool WaitUntil(int limitMs, Done done, Between between) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(limitMs)) {
            return false;
        }
        between();
        QTest::qWait(20);
    }
    return true;
}

// Starts a process that ends when the test does, also when the test is killed.
void StartOwned(QProcess& process, const QString& program, const QStringList& arguments);

// Ends a process, asking first.
void Stop(QProcess& process);

class XSession {
public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession();

    // Starts Xvfb, which picks the display number itself, and connects to it. Empty on
    // success, else why not.
    QString Start(QSize screen);

    // Starts openbox with its own settings only, and waits until it manages the screen. Empty
    // on success, else why not.
    QString StartOpenbox(const QString& settingsFolder);

    // A window manager has said it manages the screen.
    bool ManagerRuns();

    // The environment a program started on the server gets: its display, no other one.
    QProcessEnvironment Environment() const;

    QString Display() const { return display_; }
    xcb_connection_t* Connection() const { return connection_; }
    xcb_window_t Root() const { return root_; }

    xcb_atom_t Atom(const char* name);
    // A window's property of 32-bit values of the given type; empty when it has none.
    std::vector<uint32_t> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

private:
    QProcess server_;
    QProcess manager_;
    QString display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

} // namespace redcode::test_support
