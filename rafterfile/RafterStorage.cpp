#include "rafterfile/RafterStorage.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system's name of an error ("EIO"): shown for the rare errors that have no sentence of their
// own, so that the message stays Russian and still says what happened.
std::string SystemError(int error)
{
    const char *name = strerrorname_np(error);
    return "ошибка системы " + (name ? std::string(name) : std::to_string(error));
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
    case EISDIR:
        return "Это папка, а не файл.";
    case ENAMETOOLONG:
        return "Слишком длинное имя файла.";
    default:
        return "Не удалось прочитать файл: " + SystemError(error) + ".";
    }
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
    case EISDIR:
        return "Это папка, а не файл.";
    case ENAMETOOLONG:
        return "Слишком длинное имя файла.";
    default:
        return "Не удалось записать файл: " + SystemError(error) + ".";
    }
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

// Reads up to limit bytes; returns errno on failure, 0 at the end of the file or the limit. A
// regular file ends at the size fstat gave (knownSize): a short read that reaches it is its end,
// which spares the read that would give nothing. Anything else ends when a read gives nothing.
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

int WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A new, empty file beside target with the usual permissions, named so that no other file is
// touched: ".<name>.<unique>.tmp". Returns the descriptor, or -1 with errno set.
int CreateTemporary(const std::filesystem::path &target, std::filesystem::path &temporary)
{
    static std::atomic<unsigned> counter{ 0 };
    const std::filesystem::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        const std::string unique = std::to_string(::getpid()) + "-"
                + std::to_string(counter.fetch_add(1)) + "-" + std::to_string(ticks % 1000000007);
        temporary = folder / ("." + target.filename().string() + "." + unique + ".tmp");
        // 0666 less the umask, as any new file gets.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The file a save replaces: path itself, or the end of the chain of links it starts.
std::filesystem::path SaveTarget(const std::filesystem::path &path)
{
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
        if (!error)
            return resolved;
    }
    return path;
}

} // namespace

TRafterFileReading LoadRafterFile(const std::filesystem::path &path)
{
    TRafterFileReading reading;
    TDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        reading.Refusal = ReadFailure(errno);
        return reading;
    }
    struct stat status;
    if (::fstat(fd.Get(), &status) != 0) {
        reading.Refusal = ReadFailure(errno);
        return reading;
    }
    if (S_ISDIR(status.st_mode)) {
        reading.Refusal = ReadFailure(EISDIR);
        return reading;
    }
    // One byte past the limit is enough for ParseRafterFile to refuse a larger file.
    const std::size_t limit = kMaxRafterFileSize + 1;
    std::size_t knownSize = SIZE_MAX;
    std::string content;
    if (S_ISREG(status.st_mode)) {
        knownSize = static_cast<std::size_t>(status.st_size);
        content.resize(std::min(limit, knownSize + 1));
    }
    if (const int error = ReadUpTo(fd.Get(), limit, knownSize, content)) {
        reading.Refusal = ReadFailure(error);
        return reading;
    }
    return ParseRafterFile(content);
}

std::string SaveRafterFile(const std::filesystem::path &path, const TRafterFile &file)
{
    if (std::string reason = CheckRafterFileContent(file); !reason.empty())
        return reason;
    const std::string content = FormatRafterFile(file);
    const std::filesystem::path target = SaveTarget(path);

    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing) {
        if (S_ISDIR(old.st_mode))
            return WriteFailure(EISDIR);
        // The folder may allow what the file does not: a write-protected file stays as it is.
        if (::access(target.c_str(), W_OK) != 0)
            return errno == EACCES || errno == EPERM ? "Файл защищён от записи."
                                                     : WriteFailure(errno);
    }

    std::filesystem::path temporary;
    TDescriptor fd(CreateTemporary(target, temporary));
    if (fd.Get() < 0)
        return WriteFailure(errno);
    const auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return WriteFailure(error);
    };
    if (replacing) {
        // The new file takes the old one's place as it was: same owner (where we may) and mode.
        // Changing the owner is allowed only to root; anyone else keeps the file as their own.
        [[maybe_unused]] const int owned = ::fchown(fd.Get(), old.st_uid, old.st_gid);
        if (::fchmod(fd.Get(), old.st_mode & 07777) != 0)
            return fail(errno);
    }
    if (const int error = WriteAll(fd.Get(), content))
        return fail(error);
    if (::fsync(fd.Get()) != 0)
        return fail(errno);
    if (const int error = fd.Close())
        return fail(error);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(errno);

    // The rename itself reaches the disk with the folder; a folder that cannot be synced (some
    // network disks) has still got the file.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    TDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0)
        ::fsync(directory.Get());
    return {};
}

std::string OpenFailureText(std::string_view fileName, std::string_view reason)
{
    return "Не удалось открыть файл «" + std::string(fileName) + "».\n" + std::string(reason);
}

std::string SaveFailureText(std::string_view fileName, std::string_view reason)
{
    return "Не удалось сохранить файл «" + std::string(fileName) + "».\n" + std::string(reason);
}
