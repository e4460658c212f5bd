// Tests of where the program's window first opens on a real X server: with a window manager
// that frames it, the frame is centred; with none, the window itself.
#include "qt_test_support/x_session.h"
#include "test_support/test_folders.h"
#include "window/desktop_placement.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using redcode::window::DesktopCenterPosition;

namespace {

using redcode::test_support::StartOwned;
using redcode::test_support::Stop;
using redcode::test_support::WaitUntil;

const QRect kScreen(0, 0, 1600, 1200);
const QSize kClientSize(1291, 1037);

struct FreeWithFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using Owned = std::unique_ptr<Reply, FreeWithFree>;

struct Placement {
    xcb_window_t client = XCB_WINDOW_NONE;
    xcb_window_t frame = XCB_WINDOW_NONE; // the client's ancestor that is a child of the root
};

// The program on an X server of the test's own, and what the server reports of the windows
// the root's children make, move and map. The program ends with the session, and with the test
// if it is killed.
class ProgramOnX {
public:
    ProgramOnX() = default;
    ProgramOnX(const ProgramOnX&) = delete;
    ProgramOnX& operator=(const ProgramOnX&) = delete;

    ~ProgramOnX() { Stop(program_); }

    // Starts the server. Empty on success, else why not.
    QString Start() {
        if (QString failure = x_.Start(kScreen.size()); !failure.isEmpty()) {
            return failure;
        }
        connection_ = x_.Connection();
        root_ = x_.Root();
        // Every window the root's children make, move and map is reported from now on.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        return {};
    }

    QString StartOpenbox(const QString& settingsFolder) { return x_.StartOpenbox(settingsFolder); }

    // Claims, as a window manager does, to tell frames in advance, and never answers.
    void ClaimToTellFrames() {
        const xcb_window_t check = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, check, root_, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t checkAtom = Atom("_NET_SUPPORTING_WM_CHECK");
        for (const xcb_window_t holder : {root_, check}) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, holder, checkAtom,
                                XCB_ATOM_WINDOW, 32, 1, &check);
        }
        const xcb_atom_t supported[] = {Atom("_NET_SUPPORTED"), Atom("_NET_REQUEST_FRAME_EXTENTS"),
                                        Atom("_NET_FRAME_EXTENTS")};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, supported[0], XCB_ATOM_ATOM,
                            32, 2, &supported[1]);
        xcb_flush(connection_);
    }

    bool StartProgram(const QString& workFolder) {
        QProcessEnvironment environment = x_.Environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program_.setProcessEnvironment(environment);
        program_.setWorkingDirectory(workFolder);
        program_.setStandardOutputFile(QProcess::nullDevice());
        StartOwned(program_, QStringLiteral(REDCODE_EDITOR_PROGRAM), {});
        return program_.waitForStarted(10000);
    }

    // The program's window once it shows, and, where a manager frames it, once the frame
    // shows too.
    std::optional<Placement> WaitForProgramWindow() {
        Placement found;
        const bool shown = WaitUntil(
            30000,
            [&] {
                if (program_.state() != QProcess::Running) {
                    return false;
                }
                found.client = ViewableWindowOf(root_, program_.processId());
                found.frame = TopLevelOf(found.client);
                return found.frame != XCB_WINDOW_NONE && IsViewable(found.frame);
            },
            [&] { ReadEvents(); });
        if (!shown) {
            return std::nullopt;
        }
        // Whatever the program or the manager does right after the window shows is seen too.
        QElapsedTimer settling;
        settling.start();
        while (!settling.hasExpired(1000)) {
            ReadEvents();
            QTest::qWait(20);
        }
        return found;
    }

    // A window's outer rectangle, border included, on the root window.
    QRect Outer(xcb_window_t window) {
        const Owned<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        const Owned<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
        if (!geometry || !onRoot) {
            return {};
        }
        const int border = geometry->border_width;
        return {onRoot->dst_x - border, onRoot->dst_y - border, geometry->width + 2 * border,
                geometry->height + 2 * border};
    }

    // Where a child of the root stood when it was mapped, as the X server reported it.
    std::optional<QPoint> PositionWhenMapped(xcb_window_t window) const {
        const auto mapped = positionWhenMapped_.find(window);
        return mapped == positionWhenMapped_.end() ? std::nullopt : std::optional<QPoint>(*mapped);
    }

    QString ProgramErrors() { return QString::fromLocal8Bit(program_.readAllStandardError()); }

    // Asks the program's window to close, as a window manager's close button does, and gives
    // the program's exit status once it has ended; nothing when it did not end.
    std::optional<int> CloseProgram(xcb_window_t client) {
        xcb_client_message_event_t close{};
        close.response_type = XCB_CLIENT_MESSAGE;
        close.format = 32;
        close.window = client;
        close.type = Atom("WM_PROTOCOLS");
        close.data.data32[0] = Atom("WM_DELETE_WINDOW");
        close.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, client, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&close));
        xcb_flush(connection_);
        if (!program_.waitForFinished(30000) || program_.exitStatus() != QProcess::NormalExit) {
            return std::nullopt;
        }
        return program_.exitCode();
    }

private:
    xcb_atom_t Atom(const char* name) { return x_.Atom(name); }
    std::vector<uint32_t> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        return x_.Property(window, property, type);
    }

    std::vector<xcb_window_t> Children(xcb_window_t window, xcb_window_t* parent = nullptr) {
        const Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree) {
            return {};
        }
        if (parent != nullptr) {
            *parent = tree->parent;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }

    bool IsViewable(xcb_window_t window) {
        const Owned<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The shown window below `under` that the process `pid` made; Qt marks its windows so.
    xcb_window_t ViewableWindowOf(xcb_window_t under, qint64 pid) {
        const xcb_atom_t pidAtom = Atom("_NET_WM_PID");
        for (const xcb_window_t child : Children(under)) {
            if (Property(child, pidAtom, XCB_ATOM_CARDINAL) ==
                    std::vector<uint32_t>{static_cast<uint32_t>(pid)} &&
                IsViewable(child)) {
                return child;
            }
            if (const xcb_window_t inside = ViewableWindowOf(child, pid);
                inside != XCB_WINDOW_NONE) {
                return inside;
            }
        }
        return XCB_WINDOW_NONE;
    }

    xcb_window_t TopLevelOf(xcb_window_t window) {
        xcb_window_t parent = XCB_WINDOW_NONE;
        while (window != XCB_WINDOW_NONE) {
            Children(window, &parent);
            if (parent == root_) {
                return window;
            }
            window = parent;
        }
        return XCB_WINDOW_NONE;
    }

    // Follows the root's children: where each was put last, and where it stood when mapped.
    void ReadEvents() {
        while (const Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                lastPosition_[created->window] = QPoint(created->x, created->y);
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* moved = reinterpret_cast<xcb_configure_notify_event_t*>(event.get());
                lastPosition_[moved->window] = QPoint(moved->x, moved->y);
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
                positionWhenMapped_[mapped->window] = lastPosition_.value(mapped->window);
                break;
            }
            default:
                break;
            }
        }
    }

    redcode::test_support::XSession x_;
    QProcess program_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    QHash<xcb_window_t, QPoint> lastPosition_;
    QHash<xcb_window_t, QPoint> positionWhenMapped_;
};

} // namespace

class FramePlacementTest : public QObject {
    Q_OBJECT
private slots:
    void FirstShowCentresTheOuterWindow_data();
    void FirstShowCentresTheOuterWindow();
};

void FramePlacementTest::FirstShowCentresTheOuterWindow_data() {
    QTest::addColumn<QString>("manager");
    QTest::addColumn<bool>("framed");
    // The frame comes only when the window maps; asked beforehand, openbox tells its size.
    QTest::newRow("framed by openbox") << "openbox" << true;
    QTest::newRow("no window manager") << "" << false;
    // The program waits a short while for the answer, then shows the window unframed.
    QTest::newRow("a manager that never answers") << "silent" << false;
}

void FramePlacementTest::FirstShowCentresTheOuterWindow() {
    QFETCH(QString, manager);
    QFETCH(bool, framed);
    const redcode::test_support::ScratchFolder scratch("redcode frame placement");
    ProgramOnX session;
    QString failure = session.Start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    if (manager == "openbox") {
        failure = session.StartOpenbox(QString::fromStdString(scratch.Path().string()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    } else if (manager == "silent") {
        session.ClaimToTellFrames();
    }

    QVERIFY(session.StartProgram(QString::fromStdString(scratch.Path().string())));
    const std::optional<Placement> window = session.WaitForProgramWindow();
    QVERIFY2(window.has_value(), qPrintable("the window did not show: " + session.ProgramErrors()));
    QCOMPARE(window->frame != window->client, framed);

    QCOMPARE(session.Outer(window->client).size(), kClientSize);
    const QRect outer = session.Outer(window->frame);
    QCOMPARE(outer.topLeft(), DesktopCenterPosition(outer.size(), kScreen));
    // It showed there at once and did not move afterwards.
    const std::optional<QPoint> whenMapped = session.PositionWhenMapped(window->frame);
    QVERIFY(whenMapped.has_value());
    QCOMPARE(*whenMapped, outer.topLeft());

    // Closed, it ends cleanly: in a sanitizer build, with no leak reported.
    const std::optional<int> status = session.CloseProgram(window->client);
    const QString errors = session.ProgramErrors();
    QVERIFY2(status == 0, qPrintable("the program did not end with status 0: " + errors));
    QVERIFY2(!errors.contains("Sanitizer"), qPrintable(errors));
}

QTEST_GUILESS_MAIN(FramePlacementTest)
#include "frame_placement_test.moc"
