// UnitMain: the main window, TFormMain, with its controls, their settings and its handlers.
#include "window/UnitMain.h"

#include "controls/accessible_factory.h"
#include "controls/dock_layout.h"
#include "controls/error_guard.h"
#include "controls/message_boxes.h"
#include "controls/panel.h"
#include "controls/splitter.h"
#include "controls/status_bar.h"
#include "controls/system_text.h"
#include "controls/tbutton.h"
#include "controls/text_file_dialog.h"
#include "frame_margins.h"
#include "os/whole_files.h"
#include "window/application_title.h"
#include "window/desktop_placement.h"

#include <QAccessibleWidget>
#include <QFont>
#include <QScreen>
#include <QWindow>

using redcode::window::ApplicationTitle;
using redcode::window::DesktopCenterPosition;
using redcode::window::FrameMarginsBeforeFirstShow;
using redcode::window::WindowFont;

using redcode::controls::DockLayout;
using redcode::controls::InstallAccessibleFactory;
using redcode::controls::RunGuarded;
using redcode::controls::ShowMessageBox;
using redcode::controls::SystemPath;

namespace {

// The window's caption is the application's title with the version after it.
const char* const kCaptionVersion = " (version 0.01 created on 1 april 2010)";
constexpr int kClientWidth = 1291;
constexpr int kClientHeight = 1037;
// Both splitters leave the main area this much; so does a window made small.
constexpr int kSplitterMinSize = 30;

// Shown when Compile returns false; every line ends with CR LF, the last one too.
const char* const kCompileFailedMessage =
    "Some kind of problem occured, you'll have to figure it out for now...\r\n"
    "Maybe PMARSW95.EXE missing ?\r\n"
    "Maybe files in use ?\r\n"
    "Good luck with figuring it out ! ;) :)...\r\n";

void SetPanel(TStatusBar& bar, int index, const char* label, std::int64_t value) {
    bar.SetPanelText(index, QLatin1String(label) + QString::number(value));
}

// The stored bounds first: the layout orders controls on one side by where they lie.
void Dock(QWidget* control, Align align, QRect storedBounds) {
    control->setGeometry(storedBounds);
    DockLayout::Of(control->parentWidget())->AddControl(control, align);
}

TButton* NewButton(TPanel* parent, const QString& caption, QRect storedBounds) {
    auto* button = new TButton(parent);
    button->setGeometry(storedBounds);
    button->SetCaption(caption);
    return button;
}

TSplitter* NewSplitter(QWidget* parent, TResizeStyle style) {
    auto* splitter = new TSplitter(parent);
    splitter->SetResizeStyle(style);
    splitter->SetMinSize(kSplitterMinSize);
    splitter->SetAutoSnap(true);
    return splitter;
}

TPanel* NewPanel(QWidget* parent) {
    auto* panel = new TPanel(parent);
    panel->SetCaption(QStringLiteral(" "));
    return panel;
}

// The form as a screen reader should list and announce it: a window with its caption, where a
// plain top-level widget would be a nameless part of one.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TFormMain* form) : QAccessibleWidget(form, QAccessible::Window) {}
};

} // namespace

namespace redcode::window {

// Tahoma, 11 pixels high; where it is missing, the nearest in width that a Linux desktop has.
QFont WindowFont() {
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace redcode::window

TFormMain::TFormMain(QWidget* parent) : QWidget(parent) {
    InstallAccessibleFactory<TFormMain, FormAccessible>();
    setWindowTitle(ApplicationTitle() + QLatin1String(kCaptionVersion));
    setFont(WindowFont());
    setBackgroundRole(QPalette::Button); // clBtnFace
    setAutoFillBackground(true);
    resize(kClientWidth, kClientHeight);
    (new DockLayout(this))->SetClientMinSize(kSplitterMinSize);
    CreateControls();
    BindHandlers();
    ButtonCompile->setFocus(); // first in the tab order
    FormCreate(this);
}

TFormMain::~TFormMain() {
    hide();
    FormDestroy(this);
    // The controls outlive this body; nothing they do while they go may reach the handlers.
    for (TSynEdit* pane : {SynEditMessage, SynEditAssembly, SynEditMain}) {
        pane->commandGuard = nullptr;
    }
    SynEditMain->OnKeyDown = nullptr;
    SynEditMain->OnKeyPress = nullptr;
    SynEditMain->OnKeyUp = nullptr;
    SynEditMain->OnMouseDown = nullptr;
    SynEditMain->OnMouseMove = nullptr;
    SynEditMain->OnMouseUp = nullptr;
    SynEditMain->OnMouseCursor = nullptr;
    SynEditMain->OnPaint = nullptr;
}

void TFormMain::CreateControls() {
    Splitter1 = NewSplitter(this, rsUpdate);
    Dock(Splitter1, alBottom, {0, 908, 1291, 5});
    Splitter2 = NewSplitter(this, rsPattern);
    Dock(Splitter2, alRight, {1042, 41, 6, 867});
    Panel1 = NewPanel(this);
    // The buttons stay in reach however small the window: the panes give way, not the panel.
    Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Dock(Panel1, alTop, {0, 0, 1291, 41});
    // Left to right they read Load, Compile, Save; Compile comes first in the tab order.
    ButtonCompile = NewButton(Panel1, QStringLiteral("Compile"), {96, 8, 75, 25});
    ButtonLoad = NewButton(Panel1, QStringLiteral("Load"), {8, 8, 75, 25});
    ButtonSave = NewButton(Panel1, QStringLiteral("Save"), {184, 8, 75, 25});
    SynEditMessage = new TSynEdit(this);
    Dock(SynEditMessage, alBottom, {0, 913, 1291, 124});
    SynEditAssembly = new TSynEdit(this);
    Dock(SynEditAssembly, alRight, {1048, 41, 243, 867});
    Panel2 = NewPanel(this);
    Dock(Panel2, alClient, {0, 41, 1042, 867});
    SynEditMain = new TSynEdit(Panel2);
    // What a screen reader calls the panes.
    SynEditMain->setAccessibleName(QStringLiteral("Source"));
    SynEditAssembly->setAccessibleName(QStringLiteral("Listing"));
    SynEditMessage->setAccessibleName(QStringLiteral("Messages"));
    Dock(SynEditMain, alClient, {1, 1, 1040, 846});
    StatusBar1 = new TStatusBar(Panel2);
    Dock(StatusBar1, alBottom, {1, 847, 1040, 19});
    StatusBar1->AddPanel(QStringLiteral("Y:"), 100);
    StatusBar1->AddPanel(QStringLiteral("X: "), 100);
    StatusBar1->AddPanel(QStringLiteral("Offset:"), 130);
    StatusBar1->AddPanel(QString(), 50);
    OpenTextFileDialog1 = std::make_unique<TOpenTextFileDialog>(this);
    SaveTextFileDialog1 = std::make_unique<TSaveTextFileDialog>(this);

    QWidget::setTabOrder(ButtonCompile, ButtonLoad);
    QWidget::setTabOrder(ButtonLoad, ButtonSave);
    QWidget::setTabOrder(ButtonSave, SynEditMessage);
    QWidget::setTabOrder(SynEditMessage, SynEditAssembly);
    QWidget::setTabOrder(SynEditAssembly, SynEditMain);

    // Laid out now, so the geometry holds before the first show.
    DockLayout::Of(this)->Realign();
    Panel2->Layout()->Realign();
}

// The arguments keep their kinds: a key or cursor passed by reference can still be changed.
template <typename... Args> auto TFormMain::GuardedEvent(void (TFormMain::*handler)(Args...)) {
    return [this, handler](Args... args) { Guarded([&] { (this->*handler)(args...); }); };
}

void TFormMain::BindHandlers() {
    connect(ButtonLoad, &QPushButton::clicked, this,
            [this] { Guarded([this] { ButtonLoadClick(ButtonLoad); }); });
    connect(ButtonCompile, &QPushButton::clicked, this,
            [this] { Guarded([this] { ButtonCompileClick(ButtonCompile); }); });
    connect(ButtonSave, &QPushButton::clicked, this,
            [this] { Guarded([this] { ButtonSaveClick(ButtonSave); }); });

    // Editing commands of every pane (a clipboard that cannot be opened) end in the same box.
    for (TSynEdit* pane : {SynEditMessage, SynEditAssembly, SynEditMain}) {
        pane->commandGuard = [this](const std::function<void()>& command) { Guarded(command); };
    }

    SynEditMain->OnMouseCursor = GuardedEvent(&TFormMain::SynEditMainMouseCursor);
    SynEditMain->OnKeyDown = GuardedEvent(&TFormMain::SynEditMainKeyDown);
    SynEditMain->OnKeyUp = GuardedEvent(&TFormMain::SynEditMainKeyUp);
    SynEditMain->OnMouseDown = GuardedEvent(&TFormMain::SynEditMainMouseDown);
    SynEditMain->OnMouseUp = GuardedEvent(&TFormMain::SynEditMainMouseUp);
    SynEditMain->OnMouseMove = GuardedEvent(&TFormMain::SynEditMainMouseMove);
    SynEditMain->OnKeyPress = GuardedEvent(&TFormMain::SynEditMainKeyPress);
    SynEditMain->OnPaint = GuardedEvent(&TFormMain::SynEditMainPaint);
}

void TFormMain::Guarded(const std::function<void()>& handler) {
    RunGuarded(this, ApplicationTitle(), handler);
}

// --- Placement at the first show ---

void TFormMain::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        PlaceOnDesktop();
    }
    QWidget::setVisible(visible);
}

void TFormMain::PlaceOnDesktop() {
    // The native window first: only then can the frame around the client be known.
    create();
    QWindow* native = windowHandle();
    const QMargins frame = native ? FrameMarginsBeforeFirstShow(*native) : QMargins();
    const QScreen* desktop = screen();
    if (desktop == nullptr) {
        return;
    }
    const QPoint corner = DesktopCenterPosition(size().grownBy(frame), desktop->virtualGeometry());
    // The rule places the frame; the client area sits inside it. Placing the client itself
    // holds whether or not the platform knows the frame yet (on X11 it learns it only after
    // the window maps).
    setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
}

// --- Creation and destruction ---

void TFormMain::FormCreate(QObject*) {
    RedcodeCompiler = std::make_unique<TRedcodeCompiler>();
}

void TFormMain::FormDestroy(QObject*) {
    RedcodeCompiler.reset();
}

// --- The commands: each arrives with its own change ---

// The dialog keeps the chosen name even when the file then cannot be read, so that the next
// Load and Save start from it.
void TFormMain::ButtonLoadClick(QObject*) {
    if (!OpenTextFileDialog1->Execute()) {
        return;
    }
    SynEditMain->loadBytes(redcode::os::ReadWholeFile(SystemPath(OpenTextFileDialog1->FileName)));
}

// Compiles the main pane's text as it stands; the result panes change only on success.
void TFormMain::ButtonCompileClick(QObject*) {
    RedcodeCompiler->InputText = SynEditMain->text();
    if (RedcodeCompiler->Compile()) {
        SynEditAssembly->setText(RedcodeCompiler->OutputText);
        SynEditMessage->setText(RedcodeCompiler->ErrorText);
    } else {
        ShowMessageBox(this, ApplicationTitle(), QString::fromLatin1(kCompileFailedMessage));
    }
}

// The remembered name moves on only once the file has been written.
void TFormMain::ButtonSaveClick(QObject*) {
    SaveTextFileDialog1->FileName = OpenTextFileDialog1->FileName;
    if (!SaveTextFileDialog1->Execute()) {
        return;
    }
    redcode::os::ReplaceWholeFile(SystemPath(SaveTextFileDialog1->FileName),
                                  SynEditMain->core().savedBytes());
    OpenTextFileDialog1->FileName = SaveTextFileDialog1->FileName;
}

// --- The caret readout: every event of the main pane refreshes it and does nothing else ---

void TFormMain::SynEditMainMouseCursor(TSynEdit*, TSynEdit::Position, Qt::CursorShape&) {
    UpdateStatusBar();
}

void TFormMain::SynEditMainKeyDown(TSynEdit*, int&, Qt::KeyboardModifiers) {
    UpdateStatusBar();
}

void TFormMain::SynEditMainKeyUp(TSynEdit*, int&, Qt::KeyboardModifiers) {
    UpdateStatusBar();
}

void TFormMain::SynEditMainMouseDown(TSynEdit*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    UpdateStatusBar();
}

void TFormMain::SynEditMainMouseUp(TSynEdit*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    UpdateStatusBar();
}

void TFormMain::SynEditMainMouseMove(TSynEdit*, Qt::KeyboardModifiers, QPoint) {
    UpdateStatusBar();
}

void TFormMain::SynEditMainKeyPress(TSynEdit*, QChar&) {
    UpdateStatusBar();
}

void TFormMain::SynEditMainPaint(TSynEdit*, QPainter&) {
    UpdateStatusBar();
}

void TFormMain::UpdateStatusBar() {
    const auto& core = SynEditMain->core();
    SetPanel(*StatusBar1, 0, "Y: ", core.caret().line);
    SetPanel(*StatusBar1, 1, "X: ", core.caret().ch);
    SetPanel(*StatusBar1, 2, "Offset: ", core.offset());
}
