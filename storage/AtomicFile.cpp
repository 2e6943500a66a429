#include "storage/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/random.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The longest chain of symbolic links followed, as the kernel follows them in one path (Linux's
// MAXSYMLINKS; glibc reports no _SC_SYMLOOP_MAX).
constexpr int kMaxLinkChain = 40;

constexpr std::string_view kLoop = "Символические ссылки на файл образуют петлю.";
constexpr std::string_view kTooManyFiles = "Открыто слишком много файлов.";
constexpr std::string_view kProtected = "Файл защищен от изменения.";

// Whether the file at path is append-only or immutable (chattr +a, +i): then not even root may
// replace it, whatever its permission bits say.
bool IsProtectedFromChange(const fs::path &path)
{
    struct statx status;
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &status) != 0)
        return false;
    const std::uint64_t protectedBits = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
    return (status.stx_attributes_mask & protectedBits) != 0
            && (status.stx_attributes & protectedBits) != 0;
}

// The system's name of an error ("EIO"): shown for the rare errors that have no sentence of their
// own, so that the message stays Russian and still says what happened.
std::string SystemError(int error)
{
    const char *name = strerrorname_np(error);
    return "ошибка системы " + (name ? std::string(name) : std::to_string(error));
}

// What a file that is not a regular file is, as the reason it is refused.
std::string NotAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "Это папка, а не файл.";
    if (S_ISFIFO(mode))
        return "Это именованный канал, а не файл.";
    if (S_ISSOCK(mode))
        return "Это сокет, а не файл.";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "Это устройство, а не файл.";
    if (S_ISLNK(mode))
        return "Файл заменен ссылкой во время сохранения.";
    return "Это не обычный файл.";
}

// The reasons a read and a write share: the name itself, or the process's descriptors.
std::optional<std::string> PathFailure(int error)
{
    switch (error) {
    case EISDIR:
        return "Это папка, а не файл.";
    case ENAMETOOLONG:
        return "Слишком длинное имя файла.";
    case ELOOP:
        return std::string(kLoop);
    case EMFILE:
    case ENFILE:
        return std::string(kTooManyFiles);
    default:
        return std::nullopt;
    }
}

std::string ReadFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "Файл не найден.";
    case EACCES:
    case EPERM:
        return "Нет прав на чтение файла.";
    default:
        break;
    }
    if (std::optional<std::string> reason = PathFailure(error))
        return *reason;
    return "Не удалось прочитать файл: " + SystemError(error) + ".";
}

std::string WriteFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "Папка не найдена.";
    case EACCES:
    case EPERM:
        return "Нет прав на запись в папку.";
    case EROFS:
        return "Диск доступен только для чтения.";
    case ENOSPC:
    case EDQUOT:
        return "На диске нет места.";
    case EFBIG:
        return "Превышен допустимый размер файла.";
    default:
        break;
    }
    if (std::optional<std::string> reason = PathFailure(error))
        return *reason;
    return "Не удалось записать файл: " + SystemError(error) + ".";
}

// Closes a descriptor on every way out.
class TDescriptor
{
public:
    explicit TDescriptor(int fd) : fd_(fd) { }
    ~TDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;

    int Get() const { return fd_; }
    // Closes now and reports the error close() gives (a network disk may report a failed write
    // only here).
    int Close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Reads up to limit bytes; returns errno on failure, 0 at the end of the file or the limit. The
// file ends at the size fstat gave (knownSize): a short read that reaches it is its end, which
// spares the read that would give nothing; a file that grows meanwhile is read until a read gives
// nothing.
int ReadUpTo(int fd, std::size_t limit, std::size_t knownSize, std::string &content)
{
    std::size_t total = 0;
    for (;;) {
        if (total == content.size()) {
            if (content.size() >= limit)
                break;
            content.resize(std::min(limit, std::max<std::size_t>(4096, content.size() * 2)));
        }
        const std::size_t asked = content.size() - total;
        const ssize_t got = ::read(fd, content.data() + total, asked);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < asked && total >= knownSize)
            break;
    }
    content.resize(total);
    return 0;
}

int WriteAll(int fd, std::string_view content, TWriteCall write)
{
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

fs::path FolderOf(const fs::path &path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The file a save writes: path itself, or the end of the chain of links it starts. Exists tells
// whether it is there, Status what it is then.
struct TSaveTarget {
    fs::path Path;
    bool Exists = false;
    struct stat Status = {};
};

// Follows the links from path to the file a save writes; returns why there is none to write.
std::string FindSaveTarget(const fs::path &path, TSaveTarget &target)
{
    fs::path current = path;
    for (int links = 0;; ++links) {
        struct stat status;
        if (::lstat(current.c_str(), &status) != 0) {
            const int error = errno;
            if (error != ENOENT)
                return WriteFailure(error);
            // Missing: it is created, in a folder that must be there.
            struct stat folder;
            if (::stat(FolderOf(current).c_str(), &folder) != 0)
                return WriteFailure(errno);
            if (!S_ISDIR(folder.st_mode))
                return WriteFailure(ENOTDIR);
            target.Path = current;
            target.Exists = false;
            return {};
        }
        if (!S_ISLNK(status.st_mode)) {
            target.Path = current;
            target.Exists = true;
            target.Status = status;
            return {};
        }
        if (links == kMaxLinkChain)
            return std::string(kLoop);
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0)
            return WriteFailure(errno);
        link.resize(static_cast<std::size_t>(length));
        const fs::path next(link);
        current = next.is_absolute() ? next : FolderOf(current) / next;
    }
}

// Six letters and digits, random enough that two programs saving into one folder at once pick
// different names; O_EXCL settles the rare clash.
std::string RandomSuffix()
{
    static constexpr char kAlphabet[]
            = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet (early boot): the clock and the process differ between any two savers.
        std::uint64_t mixed = static_cast<std::uint64_t>(
                                      std::chrono::steady_clock::now().time_since_epoch().count())
                ^ (static_cast<std::uint64_t>(::getpid()) << 40);
        for (unsigned char &byte : bytes) {
            mixed = mixed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(mixed >> 56);
        }
    }
    std::string suffix;
    for (const unsigned char byte : bytes)
        suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
    return suffix;
}

// A new, empty file in folder with the usual permissions (0666 less the umask), named
// ".morvalet-XXXXXX". Returns the descriptor, or -1 with errno set.
int CreateTemporary(const fs::path &folder, fs::path &temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / (".morvalet-" + RandomSuffix());
        const int fd = ::open(temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                              0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::string ReadRegularFile(const fs::path &path, std::size_t limit, std::string &content)
{
    content.clear();
    // O_NONBLOCK: a FIFO without a writer would hold open() forever. O_NOCTTY: a terminal must not
    // become this process's.
    TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int error = errno;
        // A socket cannot be opened at all; say what it is rather than the system's error.
        struct stat status;
        if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return NotAFile(status.st_mode);
        return ReadFailure(error);
    }
    struct stat status;
    if (::fstat(fd.Get(), &status) != 0)
        return ReadFailure(errno);
    if (!S_ISREG(status.st_mode))
        return NotAFile(status.st_mode);
    const auto knownSize = static_cast<std::size_t>(status.st_size);
    content.resize(std::min(limit, knownSize + 1));
    if (const int error = ReadUpTo(fd.Get(), limit, knownSize, content)) {
        content.clear();
        return ReadFailure(error);
    }
    return {};
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string WriteToDescriptor(int fd, std::string_view content, TWriteCall write)
{
    const int error = WriteAll(fd, content, write);
    return error == 0 ? std::string() : WriteFailure(error);
}

TAtomicReplacement::~TAtomicReplacement()
{
    Abandon();
}

void TAtomicReplacement::Abandon()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::string TAtomicReplacement::Fail(std::string reason)
{
    Abandon();
    return reason;
}

std::string TAtomicReplacement::Begin(const fs::path &path)
{
    Abandon();
    TSaveTarget target;
    if (std::string reason = FindSaveTarget(path, target); !reason.empty())
        return reason;
    if (target.Exists) {
        if (!S_ISREG(target.Status.st_mode))
            return NotAFile(target.Status.st_mode);
        if (IsProtectedFromChange(target.Path))
            return std::string(kProtected);
        // The folder may allow what the file does not: a write-protected file stays as it is.
        if (::access(target.Path.c_str(), W_OK) != 0)
            return errno == EACCES || errno == EPERM ? "Файл защищён от записи."
                                                     : WriteFailure(errno);
    }
    target_ = target.Path;

    const int fd = CreateTemporary(FolderOf(target_), temporary_);
    if (fd < 0) {
        const int error = errno;
        temporary_.clear();
        return WriteFailure(error);
    }
    fd_ = fd;
    if (target.Exists) {
        // The new file takes the old one's place as it was: same owner (where we may) and mode.
        // Changing the owner is allowed only to root; anyone else keeps the file as their own.
        [[maybe_unused]] const int owned = ::fchown(fd_, target.Status.st_uid,
                                                    target.Status.st_gid);
        if (::fchmod(fd_, target.Status.st_mode & 07777) != 0)
            return Fail(WriteFailure(errno));
    }
    return {};
}

std::string TAtomicReplacement::Commit()
{
    if (fd_ < 0)
        return Fail(WriteFailure(EBADF));
    if (::fsync(fd_) != 0)
        return Fail(WriteFailure(errno));
    const int closed = ::close(fd_);
    fd_ = -1;
    // A network disk may report a failed write only at the close.
    if (closed != 0)
        return Fail(WriteFailure(errno));

    // Something else may have taken the target's place while the content was written: a special
    // file that appeared is refused, not replaced. What appears after this look is replaced.
    struct stat now;
    if (::lstat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode))
        return Fail(NotAFile(now.st_mode));
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        return Fail(error == EPERM && IsProtectedFromChange(target_) ? std::string(kProtected)
                                                                     : WriteFailure(error));
    }
    temporary_.clear();

    // The rename itself reaches the disk with the folder; a folder that cannot be synced (some
    // network disks) has still got the file.
    TDescriptor directory(::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0)
        ::fsync(directory.Get());
    return {};
}

std::string ReplaceFileAtomically(const fs::path &path, std::string_view content, TWriteCall write)
{
    TAtomicReplacement replacement;
    if (std::string reason = replacement.Begin(path); !reason.empty())
        return reason;
    if (std::string reason = WriteToDescriptor(replacement.Descriptor(), content, write);
        !reason.empty())
        return reason;
    return replacement.Commit();
}
