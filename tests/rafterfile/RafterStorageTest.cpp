#include "rafterfile/RafterStorage.h"

#include "tests/calc/DefaultInput.h"
#include "tests/rafterfile/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The names in folder, sorted: a failed save must leave no temporary file behind.
std::vector<std::string> Names(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TRafterFile DefaultFile()
{
    return TRafterFile{ DefaultInput(','), ',' };
}

TRafterFile OtherFile()
{
    TRafterFile file{ DefaultInput('.'), '.' };
    file.Input.UseGivenLoads = true;
    file.Input.GradeText = "3";
    return file;
}

// An old file that a failed save must keep byte for byte: not even our own layout.
const std::string kOldBytes = "{ \"old\": \"content\" }\n";

// Runs action in a child process without the rights of root (as "nobody" when the tests run as
// root, for whom permission bits do not stop a read or a write) and returns what it returned.
std::string WithoutRoot(const std::function<std::string()> &action)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        const std::string answer = action();
        const bool written = ::write(pipeFds[1], answer.data(), answer.size())
                == static_cast<ssize_t>(answer.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child failed with status " + std::to_string(status);
    return answer;
}

std::string SaveWithoutRoot(const fs::path &path, const TRafterFile &file)
{
    return WithoutRoot([&] { return SaveRafterFile(path, file); });
}

TEST(SaveRafterFile, WritesTheFormattedFileThatLoadReadsBack)
{
    TTempFolder folder;
    const fs::path path = folder / "roof.morvalet";
    ASSERT_EQ(SaveRafterFile(path, OtherFile()), "");
    EXPECT_EQ(ReadBytes(path), FormatRafterFile(OtherFile()));
    const TRafterFileReading reading = LoadRafterFile(path);
    ASSERT_TRUE(reading.Accepted) << reading.Refusal;
    EXPECT_EQ(FormatRafterFile(reading.File), FormatRafterFile(OtherFile()));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{ "roof.morvalet" });
}

TEST(SaveRafterFile, ReplacesAnOldFileKeepingItsPermissions)
{
    TTempFolder folder;
    const fs::path path = folder / "roof.morvalet";
    WriteBytes(path, kOldBytes);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(SaveRafterFile(path, DefaultFile()), "");
    EXPECT_EQ(ReadBytes(path), FormatRafterFile(DefaultFile()));
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{ "roof.morvalet" });
}

TEST(SaveRafterFile, WritesThroughASymbolicLinkAndKeepsTheLink)
{
    TTempFolder folder;
    const fs::path target = folder / "target.morvalet";
    const fs::path link = folder / "link.morvalet";
    WriteBytes(target, kOldBytes);
    fs::create_symlink(target, link);
    ASSERT_EQ(SaveRafterFile(link, DefaultFile()), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), FormatRafterFile(DefaultFile()));
}

// Each way a save can fail leaves the old file byte for byte and no temporary file.
class SaveFailure : public testing::Test
{
protected:
    TTempFolder folder_;
    fs::path path_ = folder_ / "roof.morvalet";

    void SetUp() override { WriteBytes(path_, kOldBytes); }

    void ExpectOldFileKept()
    {
        EXPECT_EQ(ReadBytes(path_), kOldBytes);
        EXPECT_EQ(Names(folder_.Path()), std::vector<std::string>{ "roof.morvalet" });
    }
};

TEST_F(SaveFailure, AReadOnlyFolderIsReportedAndTheOldFileKept)
{
    // The folder as the saving user sees it: readable, not writable. Under root the save runs as
    // "nobody", for whom a folder of root's with mode 0755 is just that.
    fs::permissions(folder_.Path(),
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                            | fs::perms::group_exec | fs::perms::others_read
                            | fs::perms::others_exec);
    EXPECT_EQ(SaveWithoutRoot(folder_ / "new.morvalet", DefaultFile()),
              "Нет прав на запись в папку.");
    // An existing file in it can be written but not replaced; the old one must stay.
    fs::permissions(path_, fs::perms::all);
    EXPECT_EQ(SaveWithoutRoot(path_, DefaultFile()), "Нет прав на запись в папку.");
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    ExpectOldFileKept();
}

TEST_F(SaveFailure, AWriteProtectedFileIsReportedAndKept)
{
    fs::permissions(folder_.Path(), fs::perms::all);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(SaveWithoutRoot(path_, DefaultFile()), "Файл защищён от записи.");
    ExpectOldFileKept();
}

TEST_F(SaveFailure, AMissingFolderIsReported)
{
    EXPECT_EQ(SaveRafterFile(folder_ / "missing" / "roof.morvalet", DefaultFile()),
              "Папка не найдена.");
    // A file where the path needs a folder: it cannot hold anything, even for root.
    EXPECT_EQ(SaveRafterFile(path_ / "roof.morvalet", DefaultFile()), "Папка не найдена.");
    ExpectOldFileKept();
}

TEST_F(SaveFailure, AFolderInTheFilesPlaceIsReported)
{
    fs::create_directory(folder_ / "folder.morvalet");
    EXPECT_EQ(SaveRafterFile(folder_ / "folder.morvalet", DefaultFile()), "Это папка, а не файл.");
    EXPECT_TRUE(fs::is_directory(folder_ / "folder.morvalet"));
    fs::remove(folder_ / "folder.morvalet");
    ExpectOldFileKept();
}

// A write that stops half way, as on a full disk: the file size limit stops it for root too.
TEST_F(SaveFailure, AWriteThatFailsHalfWayKeepsTheOldFile)
{
    rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 100; // bytes; the file has more than 500
    auto *const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string answer = SaveRafterFile(path_, DefaultFile());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(answer, "Превышен допустимый размер файла.");
    ExpectOldFileKept();
}

// A special file in the file's place is refused and stays what it was: nothing is written into it
// and nothing replaces it.
TEST(SaveRafterFile, NeverReplacesOrWritesIntoASpecialFile)
{
    TTempFolder folder;
    const fs::path fifo = folder / "pipe.morvalet";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(SaveRafterFile(fifo, DefaultFile()), "Это именованный канал, а не файл.");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    const fs::path device = folder / "null.morvalet";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{ "pipe.morvalet" });
        GTEST_SKIP() << "a device node needs root to be made (mknod); the FIFO was checked";
    }
    EXPECT_EQ(SaveRafterFile(device, DefaultFile()), "Это устройство, а не файл.");
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
    EXPECT_EQ((std::vector<std::string>{ "null.morvalet", "pipe.morvalet" }), Names(folder.Path()));
}

TEST_F(SaveFailure, ContentThatCouldNotBeReadBackIsNotWritten)
{
    TRafterFile file = DefaultFile();
    file.Input.GradeText = "";
    EXPECT_EQ(SaveRafterFile(path_, file), "Марка древесины должна быть «1», «2» или «3».");
    ExpectOldFileKept();
}

TEST(LoadRafterFile, RefusesWhatCannotBeReadWithTheReason)
{
    TTempFolder folder;
    EXPECT_EQ(LoadRafterFile(folder / "missing.morvalet").Refusal, "Файл не найден.");
    EXPECT_EQ(LoadRafterFile(folder / "missing" / "roof.morvalet").Refusal, "Файл не найден.");
    EXPECT_EQ(LoadRafterFile(folder.Path()).Refusal, "Это папка, а не файл.");
    EXPECT_EQ(LoadRafterFile(folder / std::string(300, 'x')).Refusal, "Слишком длинное имя файла.");
}

TEST(LoadRafterFile, RefusesAFileWithoutTheRightToReadIt)
{
    TTempFolder folder;
    const fs::path path = folder / "secret.morvalet";
    WriteBytes(path, FormatRafterFile(DefaultFile()));
    fs::permissions(path, fs::perms::none);
    fs::permissions(folder.Path(), fs::perms::all);
    EXPECT_EQ(WithoutRoot([&] { return LoadRafterFile(path).Refusal; }),
              "Нет прав на чтение файла.");
}

TEST(LoadRafterFile, ReadsNoMoreThanItMayOfAHugeFile)
{
    TTempFolder folder;
    const fs::path path = folder / "huge.morvalet";
    WriteBytes(path, FormatRafterFile(DefaultFile()) + std::string(2 << 20, ' '));
    EXPECT_EQ(LoadRafterFile(path).Refusal, "Файл слишком велик: больше 1 МиБ.");
    // A device that never ends is not read at all.
    EXPECT_EQ(LoadRafterFile("/dev/zero").Refusal, "Это устройство, а не файл.");
}

TEST(LoadRafterFile, GivesTheFormatsRefusalForABadFile)
{
    TTempFolder folder;
    const fs::path path = folder / "bad.morvalet";
    WriteBytes(path, "");
    EXPECT_EQ(LoadRafterFile(path).Refusal, "Файл пуст.");
}

TEST(FailureTexts, NameTheFileOnTheFirstLineAndGiveTheReasonOnTheSecond)
{
    EXPECT_EQ(OpenFailureText("крыша.morvalet", "Файл не найден."),
              "Не удалось открыть файл «крыша.morvalet».\nФайл не найден.");
    EXPECT_EQ(SaveFailureText("крыша.morvalet", "На диске нет места."),
              "Не удалось сохранить файл «крыша.morvalet».\nНа диске нет места.");
}

} // namespace
