// The text-file dialogs on Windows: the system's own file dialog with an "Encoding:" row.
#include "controls/text_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QWidget>

#include <windows.h>

#include <shobjidl.h>

#include <memory>
#include <string>
#include <vector>

using redcode::controls::DialogPosition;
using redcode::controls::FileTypeEntry;
using redcode::controls::ParseFilter;
using redcode::controls::textFileDialogLog;

namespace {

// Each COM interface is released when its owner goes.
struct ReleaseInterface {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface> using ComOwner = std::unique_ptr<Interface, ReleaseInterface>;

template <class Interface> ComOwner<Interface> Query(IUnknown* object, REFIID id) {
    Interface* found = nullptr;
    if (FAILED(object->QueryInterface(id, reinterpret_cast<void**>(&found)))) {
        return nullptr;
    }
    return ComOwner<Interface>(found);
}

// The dialog's custom controls, by the numbers the dialog knows them by.
constexpr DWORD kEncodingGroup = 1;
constexpr DWORD kEncodingList = 2;

// COM on this thread, as the dialog needs it: apartment-threaded, which Qt's windows platform
// has already made it on the GUI thread (OleInitialize), so that this only counts one more use.
class ComApartment {
public:
    ComApartment()
        : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT result_;
};

// The native window of a widget's top-level window, made if it has none yet.
HWND NativeWindowOf(QWidget* widget) {
    return widget ? reinterpret_cast<HWND>(widget->window()->winId()) : nullptr;
}

// The monitor the dialog opens on: that of the active window, else the owner's, else the
// primary one.
HMONITOR MonitorFor(QWidget* parent) {
    if (QWidget* active = QApplication::activeWindow()) {
        return MonitorFromWindow(NativeWindowOf(active), MONITOR_DEFAULTTONEAREST);
    }
    if (parent) {
        return MonitorFromWindow(NativeWindowOf(parent), MONITOR_DEFAULTTONEAREST);
    }
    return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

// Moves the dialog to its place on the monitor as soon as its window exists: the dialog reports
// its first events while it builds that window, before it shows it. Lives on Execute's stack,
// so the counted references only keep the dialog's bookkeeping right.
class PlacingEvents final : public IFileDialogEvents {
public:
    explicit PlacingEvents(HMONITOR monitor) : monitor_(monitor) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IFileDialogEvents) {
            *object = static_cast<IFileDialogEvents*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* dialog) override { return Place(dialog); }
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog* dialog, IShellItem*) override {
        return Place(dialog);
    }
    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* dialog) override { return Place(dialog); }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog* dialog) override {
        return Place(dialog);
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog* dialog) override { return Place(dialog); }
    // The dialog's own answers: the replace question of the save dialog, and its word on a file
    // another program holds.
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*,
                                               FDE_SHAREVIOLATION_RESPONSE*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*,
                                          FDE_OVERWRITE_RESPONSE*) override {
        return E_NOTIMPL;
    }

private:
    HRESULT Place(IFileDialog* dialog) {
        if (placed_) {
            return S_OK;
        }
        HWND window = nullptr;
        if (auto native = Query<IOleWindow>(dialog, IID_IOleWindow)) {
            native->GetWindow(&window);
        }
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        RECT frame{};
        if (!window || !GetMonitorInfoW(monitor_, &monitor) || !GetWindowRect(window, &frame)) {
            return S_OK; // no window yet: the next event places it
        }
        placed_ = true;
        const RECT& area = monitor.rcMonitor;
        const QPoint at = DialogPosition(
            QRect(area.left, area.top, area.right - area.left, area.bottom - area.top),
            QSize(frame.right - frame.left, frame.bottom - frame.top));
        SetWindowPos(window, nullptr, at.x(), at.y(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return S_OK;
    }

    HMONITOR monitor_;
    ULONG references_ = 1;
    bool placed_ = false;
};

// The patterns the dialog is given for one file type. Without a default extension the name must
// stay as typed, but Wine's save dialog, default extension or not, adds the selected type's first
// extension to a name that ends otherwise and swaps it in when the user picks another type. A
// first pattern whose extension is a wildcard gives it none: "/.*" is that pattern, and as no
// file name holds a "/" it lists no file either. Windows adds nothing without a default extension.
std::wstring SystemPatterns(const QString& patterns, bool nameStaysAsTyped) {
    return (nameStaysAsTyped ? QStringLiteral("/.*;") + patterns : patterns).toStdWString();
}

// Names a folder to the dialog; false when there is no such folder.
bool StartIn(IFileDialog& dialog, const QString& folder) {
    IShellItem* found = nullptr;
    if (FAILED(SHCreateItemFromParsingName(QDir::toNativeSeparators(folder).toStdWString().c_str(),
                                           nullptr, IID_IShellItem,
                                           reinterpret_cast<void**>(&found)))) {
        return false;
    }
    const ComOwner<IShellItem> item(found);
    SFGAOF kind = 0;
    return SUCCEEDED(item->GetAttributes(SFGAO_FOLDER, &kind)) && (kind & SFGAO_FOLDER) &&
           SUCCEEDED(dialog.SetFolder(item.get()));
}

// The file the user confirmed, as the system names it.
QString ChosenPath(IFileDialog& dialog) {
    IShellItem* chosen = nullptr;
    if (FAILED(dialog.GetResult(&chosen))) {
        return {};
    }
    const ComOwner<IShellItem> item(chosen);
    wchar_t* path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        return {};
    }
    const QString name = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    return name;
}

// The system's open or save dialog; nullptr when it cannot be had.
ComOwner<IFileDialog> NewSystemDialog(bool opening) {
    IFileDialog* created = nullptr;
    if (FAILED(CoCreateInstance(opening ? CLSID_FileOpenDialog : CLSID_FileSaveDialog, nullptr,
                                CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                reinterpret_cast<void**>(&created)))) {
        return nullptr;
    }
    return ComOwner<IFileDialog>(created);
}

// Any name is taken as given: also of a missing file or folder for opening, where the load then
// fails with its error, and of a file that is read-only or in a folder the user may not write to
// for saving, where the save fails with its own. The dialog can always be resized and never
// shows a read-only check box.
void SetBehaviour(IFileDialog& dialog, TOpenOptions settings, const QString& defaultExt,
                  const QString& title) {
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.GetOptions(&options);
    options &=
        ~(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_NOREADONLYRETURN | FOS_OVERWRITEPROMPT);
    options |= FOS_FORCEFILESYSTEM | FOS_NOTESTFILECREATE | FOS_NOCHANGEDIR;
    if (settings.testFlag(ofOverwritePrompt)) {
        options |= FOS_OVERWRITEPROMPT;
    }
    dialog.SetOptions(options);
    if (!defaultExt.isEmpty()) {
        dialog.SetDefaultExtension(defaultExt.toStdWString().c_str());
    }
    if (!title.isEmpty()) {
        dialog.SetTitle(title.toStdWString().c_str());
    }
}

// The file types of a filter as the dialog takes them. The dialog is handed pointers to their
// texts, so they live as long as it does.
class SystemFileTypes {
public:
    SystemFileTypes(const QString& filter, bool nameStaysAsTyped) {
        for (const FileTypeEntry& entry : ParseFilter(filter)) {
            labels_.push_back(entry.label.toStdWString());
            patterns_.push_back(SystemPatterns(entry.pattern, nameStaysAsTyped));
        }
        for (size_t i = 0; i < labels_.size(); ++i) {
            specs_.push_back({labels_[i].c_str(), patterns_[i].c_str()});
        }
    }
    SystemFileTypes(const SystemFileTypes&) = delete;
    SystemFileTypes& operator=(const SystemFileTypes&) = delete;

    size_t Count() const { return specs_.size(); }

    // Gives the dialog the types, the 1-based entry selected (the first where it is out of
    // range); a filter without entries gives none.
    void OfferTo(IFileDialog& dialog, int selected) const {
        if (specs_.empty()) {
            return;
        }
        dialog.SetFileTypes(static_cast<UINT>(specs_.size()), specs_.data());
        const bool inRange = selected >= 1 && selected <= static_cast<int>(specs_.size());
        dialog.SetFileTypeIndex(inRange ? selected : 1);
    }

private:
    std::vector<std::wstring> labels_, patterns_;
    std::vector<COMDLG_FILTERSPEC> specs_;
};

// Starts in the named file's folder with its name in the field; a bare name starts wherever the
// dialog would start anyway. Where the folder is gone, the whole path stays in the field, so
// that confirming keeps it.
void OfferStartName(IFileDialog& dialog, const QString& fileName) {
    if (fileName.isEmpty()) {
        return;
    }
    const QFileInfo start(fileName);
    if (start.fileName() == fileName) {
        dialog.SetFileName(fileName.toStdWString().c_str());
    } else if (StartIn(dialog, start.absolutePath())) {
        dialog.SetFileName(start.fileName().toStdWString().c_str());
    } else {
        dialog.SetFileName(
            QDir::toNativeSeparators(start.absoluteFilePath()).toStdWString().c_str());
    }
}

// Adds the "Encoding:" row with the entry at index selected (the first where it is out of
// range) and returns what reads it back; nullptr without encodings or where the dialog takes
// no row.
ComOwner<IFileDialogCustomize> AddEncodingRow(IFileDialog& dialog, const QStringList& encodings,
                                              int index) {
    if (encodings.isEmpty()) {
        return nullptr;
    }
    auto customize = Query<IFileDialogCustomize>(&dialog, IID_IFileDialogCustomize);
    if (!customize) {
        qCWarning(textFileDialogLog, "This system's file dialog takes no \"Encoding:\" row");
        return nullptr;
    }
    // A drop-down list of the dialog's own is one to pick from, with no typing.
    customize->StartVisualGroup(kEncodingGroup, L"Encoding:");
    customize->AddComboBox(kEncodingList);
    for (qsizetype i = 0; i < encodings.size(); ++i) {
        customize->AddControlItem(kEncodingList, static_cast<DWORD>(i),
                                  encodings[i].toStdWString().c_str());
    }
    const bool inRange = index >= 0 && index < encodings.size();
    customize->SetSelectedControlItem(kEncodingList, static_cast<DWORD>(inRange ? index : 0));
    customize->EndVisualGroup();
    return customize;
}

// Shows the dialog at its place on the monitor and waits until it closes; modal to the window
// that owns it, which the system disables until the dialog closes.
HRESULT ShowPlaced(IFileDialog& dialog, QWidget* parent) {
    PlacingEvents placing(MonitorFor(parent));
    DWORD advised = 0;
    const bool listening = SUCCEEDED(dialog.Advise(&placing, &advised));
    const HRESULT shown = dialog.Show(NativeWindowOf(parent));
    if (listening) {
        dialog.Unadvise(advised);
    }
    return shown;
}

// The entry of the "Encoding:" row when the dialog closed, whatever closed it.
void KeepSelectedEncoding(IFileDialogCustomize* row, int& encodingIndex) {
    DWORD encoding = 0;
    if (row && SUCCEEDED(row->GetSelectedControlItem(kEncodingList, &encoding))) {
        encodingIndex = static_cast<int>(encoding);
    }
}

// What a confirmation records: the chosen file, and the file type selected when it is one of
// the typeCount offered. False when the dialog names no file.
bool RecordConfirmation(IFileDialog& dialog, size_t typeCount, QString& fileName,
                        int& filterIndex) {
    const QString chosen = ChosenPath(dialog);
    if (chosen.isEmpty()) {
        return false;
    }
    fileName = chosen;
    UINT type = 0;
    if (SUCCEEDED(dialog.GetFileTypeIndex(&type)) && type >= 1 && type <= typeCount) {
        filterIndex = static_cast<int>(type);
    }
    return true;
}

} // namespace

bool TTextFileDialog::Execute() {
    const ComApartment apartment;
    const ComOwner<IFileDialog> dialog = NewSystemDialog(mode_ == QFileDialog::AcceptOpen);
    if (!dialog) {
        return false;
    }
    SetBehaviour(*dialog, Options, DefaultExt, Title);
    const SystemFileTypes types(Filter, DefaultExt.isEmpty());
    types.OfferTo(*dialog, FilterIndex);
    OfferStartName(*dialog, FileName);
    const ComOwner<IFileDialogCustomize> encodingRow =
        AddEncodingRow(*dialog, Encodings, EncodingIndex);

    const HRESULT shown = ShowPlaced(*dialog, parent_);
    KeepSelectedEncoding(encodingRow.get(), EncodingIndex);
    return SUCCEEDED(shown) && RecordConfirmation(*dialog, types.Count(), FileName, FilterIndex);
}
