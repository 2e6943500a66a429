#include "pdfmodule/RunPdf.h"

#include "pdfmodule/MemoryLimit.h"
#include "pdfmodule/RunPdfModule.h"
#include "storage/AtomicFile.h"
#include "storage/ProgramModule.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr TModuleKind kPdfModule{ "Модуль документов PDF", "morvalet-pdf.so", kRunPdfModuleEntry };

constexpr char kNoMemory[] = "Не хватило памяти, чтобы нарисовать документ.";

// What the child tells the parent, in a page they share: no descriptor is needed for it, so it
// works under any limit on descriptors.
struct TChildReport {
    volatile int OutOfMemory; // an allocation failed in the child
    char Reason[4000];        // the reason of a failure the child could still tell, UTF-8
};

// How the child ends.
enum TChildExit {
    ckWritten = 0,
    ckFailed = 1,      // the reason is in the report
    ckOutOfMemory = 2, // so is the reason
};

TChildReport *gReport = nullptr;

// A failed allocation is marked before the failure goes on as usual, so that whatever it leads to
// (an exception caught by a library that then aborts, a fatal error) is known to be the lack of
// memory.
void MarkOutOfMemory()
{
    gReport->OutOfMemory = 1;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

[[noreturn]] void EndChild(TChildExit code, std::string_view reason)
{
    const std::size_t size = std::min(reason.size(), sizeof gReport->Reason - 1);
    std::memcpy(gReport->Reason, reason.data(), size);
    gReport->Reason[size] = '\0';
    ::_exit(code);
}

// An exception that nothing caught, in any of the child's threads: Qt reports a failed
// allocation of its own by throwing std::bad_alloc, also where it cannot be caught.
[[noreturn]] void EndUncaught()
{
    if (const std::exception_ptr uncaught = std::current_exception()) {
        try {
            std::rethrow_exception(uncaught);
        } catch (const std::bad_alloc &) {
            EndChild(ckOutOfMemory, kNoMemory);
        } catch (...) { }
    }
    std::abort();
}

void OnFatalSignal(int signal)
{
    if (NearMemoryLimit())
        gReport->OutOfMemory = 1;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A private folder for what fontconfig writes in the child. When fontconfig cannot read a valid
// cache or open a font for lack of memory (a limit on the child), it scans the fonts again and
// writes a cache of what it could open, without the rest: into the system's or the user's cache,
// every later document on the machine would lack those faces. Its configuration here names this
// folder as the first cache folder, where it writes, and then includes the configuration it would
// have read, whose caches it still reads. The folder and all in it go when this ends.
class TFontCacheFolder
{
public:
    TFontCacheFolder() = default;
    ~TFontCacheFolder()
    {
        // An empty folder goes without a descriptor, which a limit on them may leave none for.
        if (!folder_.empty() && ::rmdir(folder_.c_str()) != 0) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    TFontCacheFolder(const TFontCacheFolder &) = delete;
    TFontCacheFolder &operator=(const TFontCacheFolder &) = delete;

    // Makes the folder and the configuration; returns an empty result, or the reason.
    TRunPdfResult Make()
    {
        const char *const temporary = std::getenv("TMPDIR");
        std::string name = temporary && temporary[0] == '/' ? temporary : "/tmp";
        name += "/morvalet-fonts-XXXXXX";
        if (!::mkdtemp(name.data()))
            return Failure(errno);
        folder_ = name;
        // The configuration fontconfig reads without this one: FONTCONFIG_FILE as given (a
        // relative name is found the same way from an include), else its own fonts.conf.
        const char *const given = std::getenv("FONTCONFIG_FILE");
        const std::string configuration = "<?xml version=\"1.0\"?>\n<fontconfig>\n<cachedir>"
                + Escaped(name) + "</cachedir>\n<include ignore_missing=\"yes\">"
                + Escaped(given && given[0] != '\0' ? given : "fonts.conf")
                + "</include>\n</fontconfig>\n";
        // Named apart from fonts.conf, which the include may name.
        const std::string file = name + "/morvalet-fonts.conf";
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return Failure(errno);
        std::string failure = WriteToDescriptor(fd, configuration);
        if (::close(fd) != 0 && failure.empty())
            return Failure(errno);
        if (!failure.empty())
            return { failure };
        environment_ = "FONTCONFIG_FILE=" + file;
        return {};
    }

    // For putenv in the child: made before the fork, so that the child allocates no text for it.
    char *Environment() { return environment_.data(); }

private:
    std::string folder_;
    std::string environment_;

    static TRunPdfResult Failure(int error)
    {
        if (error == ENOMEM)
            return { kNoMemory, true };
        if (error == EMFILE || error == ENFILE)
            return { "Открыто слишком много файлов." };
        const char *const name = strerrorname_np(error);
        return { "Не удалось создать временную папку для шрифтов документа: ошибка системы "
                 + (name ? std::string(name) : std::to_string(error)) + "." };
    }

    static std::string Escaped(std::string_view text)
    {
        std::string escaped;
        for (const char c : text) {
            switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
            }
        }
        return escaped;
    }
};

// The child: loads the module and writes the document into fd. Never returns.
[[noreturn]] void RunChild(int fd, const TRunRecord &record, char *fontEnvironment)
{
    std::set_new_handler(MarkOutOfMemory);
    std::set_terminate(EndUncaught);
    for (const int signal : { SIGSEGV, SIGBUS, SIGABRT })
        ::signal(signal, OnFatalSignal);
    if (::putenv(fontEnvironment) != 0)
        EndChild(ckOutOfMemory, kNoMemory);
    try {
        std::string failure;
        bool outOfMemory = false;
        void *const entry = LoadProgramModule(kPdfModule, MORVALET_VERSION, failure, &outOfMemory);
        if (!entry)
            EndChild(outOfMemory ? ckOutOfMemory : ckFailed, failure);
        const TRunPdfModule *const module = reinterpret_cast<TRunPdfModuleEntry *>(entry)();
        if (!module || !module->Write)
            EndChild(ckFailed, std::string(kPdfModule.Name) + " не дает записать документ.");
        failure = module->Write(fd, record);
        if (!failure.empty())
            EndChild(gReport->OutOfMemory ? ckOutOfMemory : ckFailed, failure);
        ::_exit(ckWritten);
    } catch (const std::bad_alloc &) {
        EndChild(ckOutOfMemory, kNoMemory);
    } catch (...) {
        EndChild(ckFailed, std::string(kPdfModule.Name) + " не смог нарисовать документ.");
    }
}

// The reason for a child that ended without telling one.
TRunPdfResult Unexplained(int status, const TChildReport &report)
{
    std::string failure;
    std::string module = ModuleFilePath(kPdfModule, failure);
    module = module.empty() ? std::string(kPdfModule.Name)
                            : std::string(kPdfModule.Name) + " «" + module + "»";
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // A child killed outright is what the kernel does when memory runs out.
        if (report.OutOfMemory || signal == SIGKILL)
            return { kNoMemory, true };
        const char *const name = sigabbrev_np(signal);
        return { module + " аварийно завершил работу (сигнал "
                 + (name ? "SIG" + std::string(name) : std::to_string(signal)) + ")." };
    }
    if (report.OutOfMemory)
        return { kNoMemory, true };
    return { module + " завершил работу с кодом " + std::to_string(WEXITSTATUS(status)) + "." };
}

} // namespace

TRunPdfResult WriteRunPdf(std::string_view path, const TRunRecord &record)
{
    TAtomicReplacement output;
    if (std::string failure = output.Begin(std::filesystem::path(std::string(path)));
        !failure.empty())
        return { failure };
    TFontCacheFolder fonts;
    if (TRunPdfResult failure = fonts.Make(); !failure.Failure.empty())
        return failure;
    void *const page = ::mmap(nullptr, sizeof(TChildReport), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return { kNoMemory, true };
    auto *const report = new (page) TChildReport{};
    const pid_t child = ::fork();
    if (child == 0) {
        gReport = report;
        RunChild(output.Descriptor(), record, fonts.Environment());
    }
    const int forkError = errno;
    int status = 0;
    pid_t ended = -1;
    if (child > 0) {
        while ((ended = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) { }
    }
    TRunPdfResult result;
    if (child < 0) {
        result = forkError == ENOMEM || forkError == EAGAIN
                ? TRunPdfResult{ kNoMemory, true }
                : TRunPdfResult{ "Не удалось запустить процесс для документа: ошибка системы "
                                 + std::string(strerrorname_np(forkError)) + "." };
    } else if (ended != child) {
        result = { "Не удалось дождаться процесса, записывающего документ." };
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == ckWritten) {
        result = { output.Commit() };
    } else if (WIFEXITED(status)
               && (WEXITSTATUS(status) == ckFailed || WEXITSTATUS(status) == ckOutOfMemory)
               && report->Reason[0] != '\0') {
        result = { report->Reason, WEXITSTATUS(status) == ckOutOfMemory };
    } else {
        result = Unexplained(status, *report);
    }
    ::munmap(page, sizeof(TChildReport));
    // After any failure the temporary file goes (when output ends) and path stays as it was; the
    // fonts' folder goes whatever the child's end.
    return result;
}
