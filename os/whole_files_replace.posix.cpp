// Replacing a file's content on POSIX: a flushed temporary file renamed over the old one where
// no one can tell the two apart, the old file rewritten in place elsewhere.
#include "native_handle.posix.h"
#include "os/file_errors.h"
#include "os/files.h"
#include "os/native_files.h"
#include "os/whole_files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace redcode::os {

namespace {

// The signals that end a program with its session or terminal, or by `kill`.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
volatile std::sig_atomic_t heldBackSignal = 0;

void HoldBack(int signal) {
    heldBackSignal = signal;
}

// Holds back the ending signals while a save is under way: a session that ends mid-save must
// not leave the file half written, nor a temporary file behind. When the save is over, by
// success or by error, the signal that came is delivered as it would have been, ending the
// program. A signal the program ignores stays ignored.
class EndingSignalsHeldBack {
public:
    EndingSignalsHeldBack() {
        struct sigaction holdBack {};
        holdBack.sa_handler = HoldBack;
        holdBack.sa_flags = SA_RESTART;
        sigemptyset(&holdBack.sa_mask);
        heldBackSignal = 0;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], nullptr, &before_[i]);
            if (before_[i].sa_handler != SIG_IGN) {
                sigaction(kEndingSignals[i], &holdBack, nullptr);
            }
        }
    }
    ~EndingSignalsHeldBack() {
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], &before_[i], nullptr);
        }
        if (heldBackSignal != 0) {
            kill(getpid(), heldBackSignal);
        }
    }
    EndingSignalsHeldBack(const EndingSignalsHeldBack&) = delete;
    EndingSignalsHeldBack& operator=(const EndingSignalsHeldBack&) = delete;

private:
    struct sigaction before_[std::size(kEndingSignals)]{};
};

// How many links a save follows before it calls them a loop, as the kernel does for a path.
constexpr int kMostLinksFollowed = 40;

// The file a save really changes: through a symbolic link, the file it names, also when that
// file does not exist yet, as a plain open for writing would create it. A relative link target
// counts from the link's own folder. A chain that never ends raises EFCreateError.
std::string FollowLinks(const std::string& path) {
    std::string target = path;
    for (int followed = 0;; ++followed) {
        struct stat status {};
        if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return target;
        }
        if (followed == kMostLinksFollowed) {
            throw EFCreateError(path, native::SystemMessage(ELOOP));
        }
        std::error_code error;
        const std::filesystem::path named = std::filesystem::read_symlink(target, error);
        if (error) {
            throw EFCreateError(path,
                                native::SystemMessage(static_cast<unsigned long>(error.value())));
        }
        target = named.is_absolute()
                     ? named.string()
                     : (std::filesystem::path(target).parent_path() / named).string();
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A new file beside target that takes target's place once it is written and flushed. Where the
// file system allows, it has no name until then (O_TMPFILE), so that a save killed in the middle
// leaves nothing behind; elsewhere it has a hidden name after target's, removed again when the
// save fails.
class NewFileBeside {
public:
    // fd() is negative, with errno set, when the folder takes no new file.
    explicit NewFileBeside(const std::string& target) : target_(target) {
        const std::filesystem::path targetPath(target);
        folder_ = targetPath.parent_path().string();
        folder_ = folder_.empty() ? std::string(".") : folder_;
        hiddenName_ = folder_ + "/.~" + targetPath.filename().string() + ".";
        // The name is given through /proc, which must be there to give it.
        if (access("/proc/self/fd", X_OK) == 0) {
            file_ = OwnedHandle(open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
            if (file_.Valid() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
                return;
            }
        }
        name_ = hiddenName_ + "XXXXXX";
        file_ = OwnedHandle(mkostemp(name_.data(), O_CLOEXEC));
        if (!file_.Valid()) {
            name_.clear();
        }
    }
    ~NewFileBeside() {
        if (!name_.empty()) {
            unlink(name_.c_str());
        }
    }
    NewFileBeside(const NewFileBeside&) = delete;
    NewFileBeside& operator=(const NewFileBeside&) = delete;

    int fd() const { return Descriptor(file_); }

    // Writes the bytes, flushes them and puts the file in target's place. On failure the new
    // file goes and EWriteError is raised; target is as it was.
    void WriteAndPutInPlace(std::string_view bytes) {
        if (!WriteAll(fd(), bytes) || fsync(fd()) != 0 || !GiveName() ||
            rename(name_.c_str(), target_.c_str()) != 0) {
            throw EWriteError();
        }
        name_.clear();
    }

private:
    // A file without a name gets a hidden one for the moment of the rename, which only a name
    // can take part in; random letters, so that names others made beforehand cannot stop it.
    bool GiveName() {
        if (!name_.empty()) {
            return true;
        }
        const std::string open = "/proc/self/fd/" + std::to_string(fd());
        constexpr char kLetters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            unsigned char random[6];
            if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
                return false;
            }
            std::string name = hiddenName_;
            for (const unsigned char r : random) {
                name += kLetters[r % (sizeof kLetters - 1)];
            }
            if (linkat(AT_FDCWD, open.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name_ = name;
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        return false;
    }

    std::string target_, folder_, hiddenName_;
    std::string name_; // empty while the file has none
    OwnedHandle file_;
};

// Asks for the length an attribute call needs and then fills it, again while the answer grew
// meanwhile. Nothing when the call fails otherwise.
template <typename Call> std::optional<std::string> AttributeText(Call call) {
    for (;;) {
        const ssize_t length = call(nullptr, 0);
        if (length < 0) {
            return std::nullopt;
        }
        std::string text(static_cast<std::size_t>(length), '\0');
        const ssize_t got = call(text.data(), text.size());
        if (got >= 0) {
            text.resize(static_cast<std::size_t>(got));
            return text;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
}

// Every extended attribute of an open file with its value, POSIX ACLs and security labels among
// them; none where the file system keeps none. Nothing when they cannot all be read.
std::optional<std::map<std::string, std::string>> ExtendedAttributes(int fd) {
    const std::optional<std::string> names =
        AttributeText([fd](char* list, std::size_t size) { return flistxattr(fd, list, size); });
    if (!names) {
        return errno == ENOTSUP ? std::make_optional<std::map<std::string, std::string>>()
                                : std::nullopt;
    }
    std::map<std::string, std::string> attributes;
    for (std::size_t at = 0; at < names->size(); at = names->find('\0', at) + 1) {
        const std::string name(names->c_str() + at);
        const std::optional<std::string> value = AttributeText(
            [&](char* text, std::size_t size) { return fgetxattr(fd, name.c_str(), text, size); });
        if (!value) {
            return std::nullopt;
        }
        attributes.emplace(name, *value);
    }
    return attributes;
}

// Whether the new file shows everyone what the old one did: owner, group, permissions, and
// extended attributes, which hold an ACL. A set-group bit the system would not let us keep
// shows here too.
bool LooksAlike(int old, int fresh) {
    struct stat oldStatus {
    }, freshStatus{};
    if (fstat(old, &oldStatus) != 0 || fstat(fresh, &freshStatus) != 0 ||
        oldStatus.st_uid != freshStatus.st_uid || oldStatus.st_gid != freshStatus.st_gid ||
        (oldStatus.st_mode & 07777) != (freshStatus.st_mode & 07777)) {
        return false;
    }
    const auto oldAttributes = ExtendedAttributes(old);
    return oldAttributes && oldAttributes == ExtendedAttributes(fresh);
}

// Puts a new file in the old one's place where nobody could tell the difference but by its
// inode, so that a full disk or a failed write leaves the old file whole. False, with nothing
// changed, where the difference would show: other names linked to the old file keep the old
// text, the user may not make a file in its folder, or the new file cannot be given the old
// one's owner, group, permissions or extended attributes.
bool ReplaceUnseen(int old, const struct stat& oldStatus, const std::string& target,
                   std::string_view bytes) {
    if (oldStatus.st_nlink != 1) {
        return false;
    }
    NewFileBeside fresh(target);
    if (fresh.fd() < 0) {
        return false;
    }
    // The owner first: giving a file away clears its set-user and set-group bits.
    if (fchown(fresh.fd(), oldStatus.st_uid, oldStatus.st_gid) != 0 ||
        fchmod(fresh.fd(), oldStatus.st_mode & 07777) != 0 || !LooksAlike(old, fresh.fd())) {
        return false;
    }
    fresh.WriteAndPutInPlace(bytes);
    return true;
}

// Whether the file system has room for `more` bytes, where it cannot reserve them.
bool HasRoomFor(int fd, std::size_t more) {
    struct statvfs room {};
    return fstatvfs(fd, &room) == 0 &&
           static_cast<unsigned long long>(room.f_bavail) * room.f_frsize >= more;
}

// Reserves the new length of a file about to be rewritten in place, so that a full disk or a
// size limit refuses the save before a byte of the old text is touched.
void ReserveNewLength(int old, const struct stat& oldStatus, std::size_t newSize) {
    const auto oldSize = static_cast<std::size_t>(oldStatus.st_size);
    if (newSize <= oldSize) {
        return;
    }
    const int reserved = posix_fallocate(old, 0, static_cast<off_t>(newSize));
    // A file system that cannot reserve (EOPNOTSUPP; EBADF when the C library's stand-in would
    // need to read) is asked for its free space instead. A disk that fills meanwhile may then
    // still cut the write short after the old text was touched: a rare case, on such file
    // systems only, for a file that could not be replaced either.
    const bool full = reserved == ENOSPC || reserved == EFBIG || reserved == EDQUOT ||
                      (reserved != 0 && !HasRoomFor(old, newSize - oldSize));
    if (full) {
        if (ftruncate(old, oldStatus.st_size) != 0) {
            // A reservation cut short may have lengthened the file by zeros; where they cannot
            // be cut off again, the old text before them is still whole.
        }
        throw EWriteError();
    }
}

// Copies every byte of one open file to another: in the kernel where it can (a file system
// that shares blocks copies nothing), else through a buffer. 0, or the error number.
int CopyBytes(int from, int to) {
    for (;;) {
        const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied == 0) {
            return 0;
        }
        if (copied < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
                return errno;
            }
            break;
        }
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 ? errno : 0;
        }
        if (!WriteAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            return errno != 0 ? errno : ENOSPC;
        }
    }
}

// The old bytes of a file about to be rewritten in place, kept whole in a file of their own
// until the new bytes are flushed: a kill or a power cut in between leaves the old text there.
// Beside the file where its folder takes a new file, else in the user's work folder, under
// BeforeSaveCopyName. Its name is flushed with it, so that it outlasts a power cut too.
class BeforeSaveCopy {
public:
    // EFCreateError, with nothing changed, where no copy can be made: the save is refused
    // rather than risk the only copy of the old text.
    BeforeSaveCopy(const std::string& target, const struct stat& old)
        : source_(open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {
        struct stat sourceStatus {};
        if (!source_.Valid() || fstat(Descriptor(source_), &sourceStatus) != 0 ||
            sourceStatus.st_ino != old.st_ino || sourceStatus.st_dev != old.st_dev) {
            // A file we may write but not read has no bytes we could keep.
            return;
        }
        const std::filesystem::path targetPath(target);
        const std::string name = targetPath.filename().string();
        const std::string beside = targetPath.parent_path().string();
        if (MadeIn((beside.empty() ? std::string(".") : beside) + "/", name)) {
            return;
        }
        // A work folder with a problem (another user's, a link) takes no copy of the user's text.
        const WorkFolderChoice work = ChooseWorkFolder(ProgramFolder());
        if (!work.problem && !work.folder.empty() && MadeIn(work.folder, name)) {
            return;
        }
        throw EFCreateError(triedLast_,
                            native::SystemMessage(static_cast<unsigned long>(failure_)));
    }
    BeforeSaveCopy(const BeforeSaveCopy&) = delete;
    BeforeSaveCopy& operator=(const BeforeSaveCopy&) = delete;

    // Once the new bytes are flushed, or where the old file was never touched.
    void Remove() {
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }

private:
    // Makes the copy in the folder under the first name free there, flushed with its name.
    // False, with the name tried last and the reason kept, where the folder takes no copy.
    bool MadeIn(const std::string& folder, const std::string& name) {
        for (int attempt = 1; attempt <= kBeforeSaveCopyAttempts; ++attempt) {
            triedLast_ = folder + BeforeSaveCopyName(name, attempt);
            OwnedHandle copy(open(triedLast_.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
            if (!copy.Valid()) {
                failure_ = errno;
                if (failure_ == EEXIST) {
                    continue;
                }
                return false;
            }
            lseek(Descriptor(source_), 0, SEEK_SET);
            failure_ = CopyBytes(Descriptor(source_), Descriptor(copy));
            if (failure_ == 0 && fsync(Descriptor(copy)) != 0) {
                failure_ = errno;
            }
            if (failure_ == 0 && !FlushFolder(folder)) {
                failure_ = errno;
            }
            if (failure_ == 0) {
                path_ = triedLast_;
                return true;
            }
            unlink(triedLast_.c_str());
            return false;
        }
        return false;
    }

    static bool FlushFolder(const std::string& folder) {
        OwnedHandle opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return opened.Valid() && fsync(Descriptor(opened)) == 0;
    }

    OwnedHandle source_;
    std::string path_;
    std::string triedLast_;
    int failure_ = 0;
};

// Writes the bytes over the old file's own, keeping its inode and so everything about it. The
// new length is reserved first, so that a full disk or a size limit refuses the save before a
// byte of the old text is touched; and the old bytes are copied aside until the new ones are
// flushed. Should writing fail midway the copy stays, as the old text is then only there.
void RewriteInPlace(int old, const struct stat& oldStatus, const std::string& target,
                    std::string_view bytes) {
    BeforeSaveCopy copy(target, oldStatus);
    try {
        ReserveNewLength(old, oldStatus, bytes.size());
    } catch (const EWriteError&) {
        copy.Remove();
        throw;
    }
    if (!WriteAll(old, bytes) || ftruncate(old, static_cast<off_t>(bytes.size())) != 0 ||
        fsync(old) != 0) {
        throw EWriteError();
    }
    copy.Remove();
}

// A save to a path that names nothing yet: the new file gets the usual permissions of a created
// file, not a temporary file's private ones.
void WriteNewFile(const std::string& path, const std::string& target, std::string_view bytes) {
    NewFileBeside fresh(target);
    if (fresh.fd() < 0) {
        throw EFCreateError(path, native::SystemMessage(errno));
    }
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fresh.fd(), 0666 & ~mask) != 0) {
        throw EWriteError();
    }
    fresh.WriteAndPutInPlace(bytes);
}

} // namespace

void ReplaceWholeFile(const std::string& path, std::string_view bytes) {
    const EndingSignalsHeldBack untilTheSaveIsOver;
    const std::string target = FollowLinks(path);

    // Anything but a file or folder is refused before it is opened: opening a device may set it
    // going, and a named pipe opened for writing waits for a reader.
    struct stat oldStatus {};
    if (stat(target.c_str(), &oldStatus) == 0 && !S_ISREG(oldStatus.st_mode) &&
        !S_ISDIR(oldStatus.st_mode)) {
        throw EFCreateError(path, kNotARegularFileReason);
    }

    // The old file must be writable and held by no one, as if it were opened to be cut; the lock
    // is kept until the new content has taken its place. Not waiting, in case a pipe took the
    // file's place meanwhile.
    OwnedHandle old(open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!old.Valid()) {
        if (errno != ENOENT) {
            throw EFCreateError(path, native::SystemMessage(errno));
        }
        WriteNewFile(path, target, bytes);
        return;
    }
    if (flock(Descriptor(old), LOCK_EX | LOCK_NB) != 0 || fstat(Descriptor(old), &oldStatus) != 0) {
        throw EFCreateError(path, native::SystemMessage(errno));
    }
    if (!S_ISREG(oldStatus.st_mode)) {
        throw EFCreateError(path, kNotARegularFileReason);
    }
    fcntl(Descriptor(old), F_SETFL, fcntl(Descriptor(old), F_GETFL) & ~O_NONBLOCK);

    if (!ReplaceUnseen(Descriptor(old), oldStatus, target, bytes)) {
        RewriteInPlace(Descriptor(old), oldStatus, target, bytes);
    }
}

} // namespace redcode::os
