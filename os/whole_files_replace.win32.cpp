// Replacing a file's content on Windows: a flushed temporary file put in the old one's place
// where the old file has no other name and its folder takes the new one, the old file
// rewritten in place elsewhere, a copy of its old bytes kept meanwhile.
#include "os/whole_files_replace.win32.h"
#include "native_handle.win32.h"
#include "os/device_names.h"
#include "os/file_errors.h"
#include "os/files.h"
#include "os/native_files.h"
#include "os/whole_files.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <windows.h>

namespace redcode::os {

namespace {

// ReplaceFileW with no backup, keeping the old file's attributes and security.
bool SystemReplaceFile(const std::wstring& replaced, const std::wstring& replacement) {
    return ReplaceFileW(replaced.c_str(), replacement.c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != FALSE;
}

// The step every save goes through; SystemReplaceFile unless another is installed.
ReplaceFileStep& ActiveReplaceFileStep() {
    static ReplaceFileStep step = SystemReplaceFile;
    return step;
}

std::wstring FolderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator + 1);
}

// Where the system's own resolution of links took an open file, as an ordinary path; empty
// when it cannot tell.
std::wstring FinalPathOf(HANDLE file) {
    std::wstring final(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= final.size()) {
        return {};
    }
    final.resize(length);
    // The answer comes as \\?\C:\... or \\?\UNC\server\...; the calls below take the usual
    // form, which keeps the usual length limit.
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        return L"\\\\" + final.substr(8);
    }
    if (final.rfind(L"\\\\?\\", 0) == 0) {
        return final.substr(4);
    }
    return final;
}

bool IsDiskFull(DWORD error) {
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
           error == ERROR_FILE_TOO_LARGE;
}

// Writes every byte to a file from where its pointer stands. 0, or the system's error code, a
// request that writes nothing counting as a full disk.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto request = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), request, &written, nullptr)) {
            return GetLastError();
        }
        if (written == 0) {
            return ERROR_DISK_FULL;
        }
        bytes.remove_prefix(written);
    }
    return 0;
}

// The step that writes over the old file's bytes; WriteAll unless another is installed.
InPlaceWriteStep& ActiveInPlaceWriteStep() {
    static InPlaceWriteStep step = [](void* file, std::string_view bytes) -> unsigned long {
        return WriteAll(file, bytes);
    };
    return step;
}

// Copies every byte of one open file, from its start, to another. 0, or the system's error
// code.
DWORD CopyBytes(HANDLE from, HANDLE to) {
    if (!SetFilePointerEx(from, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
        return GetLastError();
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            return GetLastError();
        }
        if (got == 0) {
            return 0;
        }
        if (const DWORD failure = WriteAll(to, std::string_view(buffer.data(), got))) {
            return failure;
        }
    }
}

// The old bytes of a file about to be rewritten in place, kept whole in a file of their own
// until the new bytes are flushed: a kill, a crash or a power cut in between leaves the old
// text there. Beside the file where its folder takes a new file, else in the user's work
// folder, under BeforeSaveCopyName; a name an earlier copy holds is never overwritten.
class BeforeSaveCopy {
public:
    // old is the file, open for reading where readable says so; one we may write but not read
    // has no bytes we could keep. EFCreateError, with nothing changed, where no copy can be
    // made: the save is refused rather than risk the only copy of the old text.
    BeforeSaveCopy(const std::wstring& target, HANDLE old, bool readable) {
        if (!readable) {
            return;
        }
        const auto separator = target.find_last_of(L"\\/:") + 1;
        const std::string name = Utf8Path(target.substr(separator));
        if (MadeIn(Utf8Path(target.substr(0, separator)), name, old)) {
            return;
        }
        // Not a work folder the system refused, one that is a link among them.
        const WorkFolderChoice work = ChooseWorkFolder(ProgramFolder());
        if (!work.problem && !work.folder.empty() && MadeIn(work.folder, name, old)) {
            return;
        }
        throw EFCreateError(triedLast_, native::SystemMessage(failure_));
    }
    BeforeSaveCopy(const BeforeSaveCopy&) = delete;
    BeforeSaveCopy& operator=(const BeforeSaveCopy&) = delete;

    // Once the new bytes are flushed, or where the old file was never touched.
    void Remove() {
        if (!path_.empty()) {
            DeleteFileW(path_.c_str());
        }
    }

private:
    // Makes the copy in the folder under the first name free there. False, with the name tried
    // last and the reason kept, where the folder takes no copy.
    bool MadeIn(const std::string& folder, const std::string& name, HANDLE old) {
        for (int attempt = 1; attempt <= kBeforeSaveCopyAttempts; ++attempt) {
            triedLast_ = folder + BeforeSaveCopyName(name, attempt);
            const std::wstring wide = WidePath(triedLast_);
            // A link of that name is a name taken, never followed.
            OwnedHandle copy =
                Owned(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
            if (!copy.Valid()) {
                failure_ = GetLastError();
                if (failure_ == ERROR_FILE_EXISTS || failure_ == ERROR_ALREADY_EXISTS) {
                    continue;
                }
                return false;
            }
            failure_ = CopyBytes(old, Handle(copy));
            if (failure_ == 0 && !FlushFileBuffers(Handle(copy))) {
                failure_ = GetLastError();
            }
            copy.Close();
            if (failure_ == 0) {
                path_ = wide;
                return true;
            }
            DeleteFileW(wide.c_str());
            return false;
        }
        return false;
    }

    std::wstring path_;
    std::string triedLast_;
    DWORD failure_ = 0;
};

// Writes the bytes over the old file's own, keeping it and so every name, owner and right it
// has. The old bytes are copied aside first, until the new ones are flushed; should writing
// fail midway the copy stays, as the old text is then only there. The room for the new length
// is reserved before a byte changes, so that a full disk refuses the save with the old file
// untouched and no copy left; a file system that cannot reserve goes on, where only a disk
// that fills meanwhile could cut the write short.
void RewriteInPlace(const std::wstring& target, HANDLE file, bool readable, LONGLONG oldSize,
                    std::string_view bytes) {
    BeforeSaveCopy copy(target, file, readable);
    const auto newSize = static_cast<LONGLONG>(bytes.size());
    if (newSize > oldSize) {
        FILE_ALLOCATION_INFO room{};
        room.AllocationSize.QuadPart = newSize;
        if (!SetFileInformationByHandle(file, FileAllocationInfo, &room, sizeof room) &&
            IsDiskFull(GetLastError())) {
            copy.Remove();
            throw EWriteError();
        }
    }
    LARGE_INTEGER position{};
    bool ok = SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
              ActiveInPlaceWriteStep()(file, bytes) == 0;
    position.QuadPart = newSize;
    ok = ok && SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && SetEndOfFile(file) &&
         FlushFileBuffers(file);
    if (!ok) {
        throw EWriteError();
    }
    copy.Remove();
}

// The file a save changes, opened as if it were to be cut: writable and held by no one, and
// readable too where it may be read, so that its old bytes can be kept while it is rewritten.
struct OldFile {
    OwnedHandle handle;       // none where there is no file yet
    bool existed = false;     // a file was there before the save
    bool throughLink = false; // the path is a link (a reparse point)
    bool readable = false;    // the handle reads as well
    BY_HANDLE_FILE_INFORMATION information{};

    LONGLONG Size() const {
        return (static_cast<LONGLONG>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    }
};

// Opens the old file for the save, or finds that there is none. Through a link to a file that
// does not exist yet, the file is made for a moment where the link points, as a plain open for
// writing would make it, so that its handle tells where that is; it goes again when closed.
// EFCreateError when the file is there but cannot be opened so, or is no file on a disk.
OldFile OpenOldFile(const std::string& path, const std::wstring& widePath) {
    OldFile old;
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    old.throughLink =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // One handle for both, with no sharing: a second one, for reading, would have to share
    // with it, and so with anyone else.
    for (const DWORD access : {DWORD{GENERIC_READ | GENERIC_WRITE}, DWORD{GENERIC_WRITE}}) {
        old.handle = Owned(CreateFileW(widePath.c_str(), access | FILE_READ_ATTRIBUTES, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        old.readable = old.handle.Valid() && (access & GENERIC_READ) != 0;
        if (old.handle.Valid() || GetLastError() != ERROR_ACCESS_DENIED) {
            break;
        }
    }
    old.existed = old.handle.Valid();
    if (!old.existed && old.throughLink && GetLastError() == ERROR_FILE_NOT_FOUND) {
        old.handle =
            Owned(CreateFileW(widePath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    }
    if (!old.handle.Valid() && GetLastError() != ERROR_FILE_NOT_FOUND) {
        throw EFCreateError(path, native::SystemMessage(GetLastError()));
    }
    if (old.existed) {
        // The last guard, for anything else that is no file on a disk.
        if (GetFileType(Handle(old.handle)) != FILE_TYPE_DISK) {
            throw EFCreateError(path, kNotARegularFileReason);
        }
        if (!GetFileInformationByHandle(Handle(old.handle), &old.information)) {
            throw EFCreateError(path, native::SystemMessage(GetLastError()));
        }
    }
    return old;
}

// The file whose place the new file takes. Through a link that is the file it names, beside
// which the new file goes: put in the link's place, it would replace the link.
std::wstring FileToReplace(const std::string& path, const std::wstring& widePath,
                           const OldFile& old) {
    if (!old.handle.Valid() || !old.throughLink) {
        return widePath;
    }
    std::wstring target = FinalPathOf(Handle(old.handle));
    if (target.empty()) {
        throw EFCreateError(path, native::SystemMessage(GetLastError()));
    }
    return target;
}

// Writes the bytes to the temporary file and flushes them. Where that fails the temporary file
// goes again, and the old file, if any, is untouched.
void WriteTemporaryFile(const std::string& path, const std::wstring& temporary,
                        std::string_view bytes) {
    OwnedHandle file = Owned(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD cause = GetLastError();
        DeleteFileW(temporary.c_str());
        throw EFCreateError(path, native::SystemMessage(cause));
    }
    DWORD written = 0;
    bool ok = bytes.empty() || (WriteFile(Handle(file), bytes.data(),
                                          static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                written == bytes.size());
    ok = FlushFileBuffers(Handle(file)) && ok;
    file.Close();
    if (!ok) {
        DeleteFileW(temporary.c_str());
        throw EWriteError();
    }
}

// Puts the written temporary file in target's place. Replacing an old file keeps its attributes
// and security; where there was none, the new file is simply moved.
void PutInPlace(const std::string& path, const std::wstring& temporary, const std::wstring& target,
                bool replacing) {
    if (replacing ? ActiveReplaceFileStep()(target, temporary)
                  : MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        return;
    }
    const DWORD cause = GetLastError();
    const bool oldFileMovedAway = replacing && (cause == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                                                cause == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    if (!oldFileMovedAway) {
        // The new bytes were all written: the file's place was refused (the file became
        // read-only or another program took it meanwhile), which the system can say why.
        DeleteFileW(temporary.c_str()); // the old file, if any, is untouched
        if (IsDiskFull(cause)) {
            throw EWriteError();
        }
        throw EFCreateError(path, native::SystemMessage(cause));
    }
    // The old file has already been moved out of the way, and the new bytes exist only in the
    // temporary file: put it in place, or at least keep it, rather than lose both.
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw EWriteError();
    }
}

} // namespace

ScopedReplaceFileStep::ScopedReplaceFileStep(ReplaceFileStep step)
    : previous_(std::exchange(ActiveReplaceFileStep(), std::move(step))) {}

ScopedReplaceFileStep::~ScopedReplaceFileStep() {
    ActiveReplaceFileStep() = std::move(previous_);
}

ScopedInPlaceWriteStep::ScopedInPlaceWriteStep(InPlaceWriteStep step)
    : previous_(std::exchange(ActiveInPlaceWriteStep(), std::move(step))) {}

ScopedInPlaceWriteStep::~ScopedInPlaceWriteStep() {
    ActiveInPlaceWriteStep() = std::move(previous_);
}

void ReplaceWholeFile(const std::string& path, std::string_view bytes) {
    // NUL, CON, COM1 or \\.\pipe\name hold no file's bytes, and opening them already
    // connects or takes the device.
    if (NamesWindowsDevice(path)) {
        throw EFCreateError(path, kNotARegularFileReason);
    }
    const std::wstring widePath = WidePath(path);
    OldFile old = OpenOldFile(path, widePath);
    const std::wstring target = FileToReplace(path, widePath, old);
    // A new file in place of one with other names would leave them the old text.
    if (old.existed && old.information.nNumberOfLinks > 1) {
        RewriteInPlace(target, Handle(old.handle), old.readable, old.Size(), bytes);
        return;
    }
    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(FolderOf(target).c_str(), L"red", 0, temporary) == 0) {
        // A folder that takes no new file: its file can still be written where it is.
        if (old.existed) {
            RewriteInPlace(target, Handle(old.handle), old.readable, old.Size(), bytes);
            return;
        }
        throw EFCreateError(path, native::SystemMessage(GetLastError()));
    }
    old.handle.Close();
    WriteTemporaryFile(path, temporary, bytes);
    PutInPlace(path, temporary, target, old.existed);
}

} // namespace redcode::os
