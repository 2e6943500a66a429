#include "storage/AtomicFile.h"

#include "tests/rafterfile/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kOldBytes = "old content\n";
const std::string kNewBytes = "new content, longer than the old\n";

// Runs action in a child process and gives back the text it returned, or nothing when it did not
// end within the limit (it is killed then): a call that blocks fails its test instead of stopping
// the suite.
std::optional<std::string> InChild(const std::function<std::string()> &action,
                                   std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string answer = action();
        const bool written = ::write(pipeFds[1], answer.data(), answer.size())
                == static_cast<ssize_t>(answer.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(pipeFds[1]);
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
        pollfd wait{ pipeFds[0], POLLIN, 0 };
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) {
            ended = true;
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child failed with status " + std::to_string(status);
    return answer;
}

std::vector<std::string> Names(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether a writer's temporary file was left anywhere under folder.
bool TemporaryLeft(const fs::path &folder)
{
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".morvalet-"))
            return true;
    return false;
}

mode_t Kind(const fs::path &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// What a hostile path is, and what reading it and writing to it must come to.
struct THostileCase {
    const char *Name;
    // Makes the path in folder; returns the path to read and write, or an empty path to skip the
    // row (with the reason in skip).
    std::function<fs::path(const fs::path &folder, std::string &skip)> Make;
    std::string ReadReason;  // "" when the read must give kOldBytes
    std::string WriteReason; // "" when the write must succeed
    // Where the written content must land, relative to the folder ("" for the path itself); and,
    // for a refused write, what must be there untouched: the kind of the node.
    std::string Written;
    mode_t KindAfter = 0;
};

void PrintTo(const THostileCase &c, std::ostream *os)
{
    *os << c.Name;
}

fs::path MakeFifo(const fs::path &folder, std::string &)
{
    const fs::path path = folder / "pipe.morvalet";
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
}

fs::path MakeSocket(const fs::path &folder, std::string &)
{
    const fs::path path = folder / "socket.morvalet";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    return path;
}

fs::path MakeDevice(const fs::path &folder, std::string &skip)
{
    const fs::path path = folder / "null.morvalet";
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        skip = "a device node needs root to be made (mknod); the tests do not run as root";
        return {};
    }
    return path;
}

fs::path MakeFolder(const fs::path &folder, std::string &)
{
    fs::create_directory(folder / "folder.morvalet");
    return folder / "folder.morvalet";
}

fs::path MakeDanglingLink(const fs::path &folder, std::string &)
{
    fs::create_directory(folder / "real");
    fs::create_symlink("real/none.morvalet", folder / "dangling.morvalet");
    return folder / "dangling.morvalet";
}

fs::path MakeLinkIntoMissingFolder(const fs::path &folder, std::string &)
{
    fs::create_symlink("missing/none.morvalet", folder / "nowhere.morvalet");
    return folder / "nowhere.morvalet";
}

// first -> sub/second -> ../target.morvalet (relative to each link's own folder) -> the file.
fs::path MakeLinkChain(const fs::path &folder, std::string &)
{
    WriteBytes(folder / "target.morvalet", kOldBytes);
    fs::create_directory(folder / "sub");
    fs::create_symlink("../target.morvalet", folder / "sub" / "second.morvalet");
    fs::create_symlink("sub/second.morvalet", folder / "first.morvalet");
    return folder / "first.morvalet";
}

fs::path MakeLinkLoop(const fs::path &folder, std::string &)
{
    fs::create_symlink("b.morvalet", folder / "a.morvalet");
    fs::create_symlink("a.morvalet", folder / "b.morvalet");
    return folder / "a.morvalet";
}

fs::path MakeLinkToFifo(const fs::path &folder, std::string &skip)
{
    MakeFifo(folder, skip);
    fs::create_symlink("pipe.morvalet", folder / "link.morvalet");
    return folder / "link.morvalet";
}

// 255 bytes, the most a name may have: 123 Cyrillic letters of two bytes and ".morvalet".
std::string LongestName()
{
    std::string name;
    for (int i = 0; i < 123; ++i)
        name += "ж";
    return name + ".morvalet";
}

fs::path MakeLongestName(const fs::path &folder, std::string &)
{
    const fs::path path = folder / LongestName();
    EXPECT_EQ(path.filename().string().size(), 255u);
    WriteBytes(path, kOldBytes);
    return path;
}

fs::path MakeNameNotUtf8(const fs::path &folder, std::string &)
{
    const fs::path path = folder / "roof\xFF\xFE.morvalet";
    WriteBytes(path, kOldBytes);
    return path;
}

const std::string kLoop = "Символические ссылки на файл образуют петлю.";

class HostilePath : public testing::TestWithParam<THostileCase>
{
};

TEST_P(HostilePath, IsReadAndWrittenWithoutHangingOrHarm)
{
    const THostileCase &c = GetParam();
    TTempFolder folder;
    std::string skip;
    const fs::path path = c.Make(folder.Path(), skip);
    if (path.empty())
        GTEST_SKIP() << skip;

    const std::optional<std::string> read = InChild([&] {
        std::string content;
        const std::string reason = ReadRegularFile(path, 1024, content);
        return reason.empty() ? "read: " + content : reason;
    });
    ASSERT_TRUE(read) << "reading hung";
    EXPECT_EQ(*read, c.ReadReason.empty() ? "read: " + kOldBytes : c.ReadReason);

    const std::optional<std::string> written = InChild(
            [&] { return ReplaceFileAtomically(path, kNewBytes); });
    ASSERT_TRUE(written) << "writing hung";
    EXPECT_EQ(*written, c.WriteReason);
    if (c.WriteReason.empty()) {
        const fs::path target = c.Written.empty() ? path : folder / c.Written;
        EXPECT_EQ(Kind(target), S_IFREG);
        EXPECT_EQ(ReadBytes(target), kNewBytes);
    } else {
        // Untouched: the node is still what it was.
        EXPECT_EQ(Kind(path), c.KindAfter);
    }
    EXPECT_FALSE(TemporaryLeft(folder.Path()));
}

INSTANTIATE_TEST_SUITE_P(
        AtomicFile, HostilePath,
        testing::Values(THostileCase{ "FifoWithNoWriter", MakeFifo,
                                      "Это именованный канал, а не файл.",
                                      "Это именованный канал, а не файл.", "", S_IFIFO },
                        THostileCase{ "Socket", MakeSocket, "Это сокет, а не файл.",
                                      "Это сокет, а не файл.", "", S_IFSOCK },
                        THostileCase{ "CharacterDevice", MakeDevice, "Это устройство, а не файл.",
                                      "Это устройство, а не файл.", "", S_IFCHR },
                        THostileCase{ "Directory", MakeFolder, "Это папка, а не файл.",
                                      "Это папка, а не файл.", "", S_IFDIR },
                        // The link stays; its target is made.
                        THostileCase{ "DanglingLink", MakeDanglingLink, "Файл не найден.", "",
                                      "real/none.morvalet" },
                        THostileCase{ "LinkIntoMissingFolder", MakeLinkIntoMissingFolder,
                                      "Файл не найден.", "Папка не найдена.", "", S_IFLNK },
                        THostileCase{ "LinkChain", MakeLinkChain, "", "", "target.morvalet" },
                        THostileCase{ "LinkLoop", MakeLinkLoop, kLoop, kLoop, "", S_IFLNK },
                        THostileCase{ "LinkToFifo", MakeLinkToFifo,
                                      "Это именованный канал, а не файл.",
                                      "Это именованный канал, а не файл.", "", S_IFLNK },
                        THostileCase{ "NameOf255Bytes", MakeLongestName, "", "", "" },
                        THostileCase{ "NameNotUtf8", MakeNameNotUtf8, "", "", "" }),
        [](const testing::TestParamInfo<THostileCase> &info) { return info.param.Name; });

TEST(ReplaceFileAtomically, KeepsTheLinksOfAChainAndWritesOnlyItsEnd)
{
    TTempFolder folder;
    std::string skip;
    const fs::path first = MakeLinkChain(folder.Path(), skip);
    ASSERT_EQ(ReplaceFileAtomically(first, kNewBytes), "");
    EXPECT_TRUE(fs::is_symlink(first));
    EXPECT_TRUE(fs::is_symlink(folder / "sub" / "second.morvalet"));
    EXPECT_EQ(fs::read_symlink(first), "sub/second.morvalet");
    EXPECT_EQ(ReadBytes(folder / "target.morvalet"), kNewBytes);
}

TEST(ReadRegularFile, ReadsNoMoreThanTheLimit)
{
    TTempFolder folder;
    WriteBytes(folder / "large", std::string(10000, 'a'));
    std::string content;
    EXPECT_EQ(ReadRegularFile(folder / "large", 4097, content), "");
    EXPECT_EQ(content, std::string(4097, 'a'));
    EXPECT_EQ(ReadRegularFile(folder / "missing", 10, content), "Файл не найден.");
    EXPECT_EQ(content, "");
}

// The temporary file: in the final target's folder, ".morvalet-" and six letters or digits,
// whatever the target's name. Seen from inside the write, through the writer's own seam.
std::string gTemporaryName;

ssize_t NotingWrite(int fd, const void *data, std::size_t size)
{
    gTemporaryName = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
    return ::write(fd, data, size);
}

TEST(ReplaceFileAtomically, WritesATemporaryFileOfFixedNameInTheTargetsFolder)
{
    TTempFolder folder;
    fs::create_directory(folder / "elsewhere");
    WriteBytes(folder / "elsewhere" / LongestName(), kOldBytes);
    fs::create_symlink("elsewhere/" + LongestName(), folder / "link.morvalet");
    ASSERT_EQ(ReplaceFileAtomically(folder / "link.morvalet", kNewBytes, NotingWrite), "");
    const fs::path temporary(gTemporaryName);
    EXPECT_EQ(temporary.parent_path(), fs::canonical(folder / "elsewhere"));
    const std::string name = temporary.filename().string();
    EXPECT_TRUE(name.size() == 16 && name.starts_with(".morvalet-")
                && std::all_of(name.begin() + 10, name.end(),
                               [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            << name;
    EXPECT_EQ(ReadBytes(folder / "elsewhere" / LongestName()), kNewBytes);
}

TEST(ReplaceFileAtomically, KeepsTheModeAndOwnerOfAReplacedFile)
{
    TTempFolder folder;
    const fs::path path = folder / "roof.morvalet";
    WriteBytes(path, kOldBytes);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(ReplaceFileAtomically(path, kNewBytes), "");
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(status.st_uid, 65534u);
    }
}

TEST(ReplaceFileAtomically, GivesANewFileTheModeOfAnyNewFile)
{
    TTempFolder folder;
    for (const mode_t mask : { 022, 077, 002 }) {
        const mode_t old = ::umask(mask);
        const fs::path path = folder / ("new-" + std::to_string(mask));
        const std::string answer = ReplaceFileAtomically(path, kNewBytes);
        ::umask(old);
        ASSERT_EQ(answer, "");
        struct stat status;
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask) << mask;
    }
}

// Every failure leaves the old file byte for byte and nothing beside it.
class WriteFailure : public testing::Test
{
protected:
    TTempFolder folder_;
    fs::path path_ = folder_ / "roof.pdf";

    void SetUp() override { WriteBytes(path_, kOldBytes); }

    void ExpectOldFileKept()
    {
        EXPECT_EQ(ReadBytes(path_), kOldBytes);
        EXPECT_EQ(Names(folder_.Path()), std::vector<std::string>{ "roof.pdf" });
    }
};

int gWrites = 0;

// A disk that fills after the first few bytes.
ssize_t FullDiskWrite(int fd, const void *data, std::size_t size)
{
    if (gWrites++ == 0)
        return ::write(fd, data, std::min<std::size_t>(size, 5));
    errno = ENOSPC;
    return -1;
}

TEST_F(WriteFailure, AFullDiskThroughTheWritersSeam)
{
    gWrites = 0;
    EXPECT_EQ(ReplaceFileAtomically(path_, kNewBytes, FullDiskWrite), "На диске нет места.");
    EXPECT_EQ(gWrites, 2);
    ExpectOldFileKept();
}

// A FIFO put in the target's place while the content is written is refused, not replaced.
fs::path gSwapped;

ssize_t SwappingWrite(int fd, const void *data, std::size_t size)
{
    ::unlink(gSwapped.c_str());
    ::mkfifo(gSwapped.c_str(), 0600);
    return ::write(fd, data, size);
}

TEST_F(WriteFailure, ASpecialFileThatTakesTheTargetsPlaceMeanwhileIsNotReplaced)
{
    gSwapped = path_;
    EXPECT_EQ(ReplaceFileAtomically(path_, kNewBytes, SwappingWrite),
              "Это именованный канал, а не файл.");
    EXPECT_EQ(Kind(path_), S_IFIFO);
    EXPECT_EQ(Names(folder_.Path()), std::vector<std::string>{ "roof.pdf" });
}

// A small file system of its own, mounted in a private mount namespace of a child process so that
// nothing outside sees it; where the tests may not mount (no root), the test says so and is
// skipped, and AFullDiskThroughTheWritersSeam stands for it.
std::optional<std::string> OnSmallFileSystem(const fs::path &folder, const char *options,
                                             bool readOnly,
                                             const std::function<std::string()> &action)
{
    return InChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("morvalet-test", folder.c_str(), "tmpfs", 0, options) != 0)
            return "no mount";
        WriteBytes(folder / "roof.pdf", kOldBytes);
        if (readOnly
            && ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "no mount";
        std::string answer = action();
        // What the file system held, seen from inside before it goes.
        answer += "|" + ReadBytes(folder / "roof.pdf");
        for (const std::string &name : Names(folder))
            answer += "|" + name;
        return answer;
    });
}

TEST(SmallFileSystem, AFullDiskIsReportedAndTheOldFileKept)
{
    TTempFolder folder;
    const std::optional<std::string> answer = OnSmallFileSystem(
            folder.Path(), "size=16k", false, [&] {
                return ReplaceFileAtomically(folder / "roof.pdf", std::string(256 * 1024, 'x'));
            });
    ASSERT_TRUE(answer) << "hung";
    if (*answer == "no mount")
        GTEST_SKIP() << "no small file system can be mounted here (it needs root); the full disk "
                        "is tested through the writer's seam";
    EXPECT_EQ(*answer, "На диске нет места.|" + kOldBytes + "|roof.pdf");
}

TEST(SmallFileSystem, AReadOnlyDiskIsReportedAndTheOldFileKept)
{
    TTempFolder folder;
    const std::optional<std::string> answer = OnSmallFileSystem(
            folder.Path(), "size=64k", true,
            [&] { return ReplaceFileAtomically(folder / "roof.pdf", kNewBytes); });
    ASSERT_TRUE(answer) << "hung";
    if (*answer == "no mount")
        GTEST_SKIP() << "no small file system can be mounted here (it needs root)";
    EXPECT_EQ(*answer, "Диск доступен только для чтения.|" + kOldBytes + "|roof.pdf");
}

// A file-size limit (ulimit -f) is an ordinary failed write in a program that ignores SIGXFSZ, as
// both programs do: the reason, the old file kept, no temporary file, and the program still runs.
TEST_F(WriteFailure, FileSizeLimitIsAnOrdinaryFailure)
{
    const std::optional<std::string> answer = InChild([&]() -> std::string {
        IgnoreFileSizeSignal();
        const struct rlimit limit {
            4096, RLIM_INFINITY
        };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "no limit";
        return ReplaceFileAtomically(path_, std::string(6500, 'x'));
    });
    ASSERT_TRUE(answer) << "hung";
    EXPECT_EQ(*answer, "Превышен допустимый размер файла.");
    ExpectOldFileKept();
}

// An append-only or immutable file (chattr +a, +i) cannot be replaced, not even by root, and says
// so rather than blaming the folder's rights.
TEST_F(WriteFailure, AnAppendOnlyOrImmutableFileIsProtected)
{
    const auto setFlags = [this](int flags) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return set;
    };
    for (const int flag : { FS_APPEND_FL, FS_IMMUTABLE_FL }) {
        if (!setFlags(flag))
            GTEST_SKIP() << "the system refuses chattr +a and +i here (it needs root and a file "
                            "system that keeps the flags)";
        const std::string reason = ReplaceFileAtomically(path_, kNewBytes);
        setFlags(0);
        EXPECT_EQ(reason, "Файл защищен от изменения.") << flag;
        ExpectOldFileKept();
    }
}

// Permission bits do not stop root: these run as "nobody" when the tests run as root.
std::optional<std::string> WithoutRoot(const std::function<std::string()> &action)
{
    return InChild([&]() -> std::string {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return "cannot become nobody";
        return action();
    });
}

TEST_F(WriteFailure, NoRightToWriteIsReportedInRussian)
{
    // Read-only for everyone, its owner too: the same refusals whether the tests run as the
    // folder's owner or as root (then as "nobody").
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read
            | fs::perms::others_read;
    const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(folder_.Path(), readOnly | exec);
    fs::permissions(path_, readOnly);
    EXPECT_EQ(WithoutRoot([&] { return ReplaceFileAtomically(path_, kNewBytes); }),
              "Файл защищён от записи.");
    fs::permissions(path_, fs::perms::all);
    EXPECT_EQ(WithoutRoot([&] { return ReplaceFileAtomically(path_, kNewBytes); }),
              "Нет прав на запись в папку.");
    fs::permissions(folder_.Path(), fs::perms::owner_all);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    ExpectOldFileKept();
}

} // namespace
