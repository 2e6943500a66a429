/*
 * Turns a module kind into the address of its entry: the path is derived from the running
 * program's own file, the file's ELF layout is checked by plain reads, and only then is the file
 * mapped by dlopen and its version compared. The order matters, because the checks are what keeps
 * a truncated file from being mapped. Each failure is worded where its cause is known: OpenFailure
 * for errors met while reading the file, LoaderFailure for the loader's message, LoadProgramModule
 * itself for damage and a wrong version.
 */
#include "storage/ProgramModule.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string &text)
{
    return "«" + text + "»";
}

// Closes a descriptor on every way out.
struct TOpenFile {
    int Fd;
    ~TOpenFile()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// Reads exactly size bytes at offset; false when the file ends before them.
bool ReadAt(int fd, void *data, std::size_t size, std::uint64_t offset, int &errorNumber)
{
    auto *bytes = static_cast<char *>(data);
    // pread may return fewer bytes than asked, so pointer, remaining size and offset advance
    // together until nothing is left.
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            errorNumber = errno;
            return false;
        }
        // The file ended early. errorNumber is left alone, so ElfDamage's caller sees 0 and
        // reports damage rather than a system error.
        if (got == 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Whether count entries of entrySize bytes from offset lie within a file of fileSize bytes.
bool Within(std::uint64_t offset, std::uint64_t count, std::uint64_t entrySize,
            std::uint64_t fileSize)
{
    // Checking offset first keeps the subtraction below from wrapping. For a file of 1000 bytes
    // and offset 64, 16 entries of 56 bytes fit (896 <= 936), but 17 do not (952 > 936).
    if (offset > fileSize || count > fileSize)
        return false;
    return count * entrySize <= fileSize - offset;
}

// The reason for a module that could not be opened or read, from the system's error; outOfMemory
// is set for a lack of memory.
std::string OpenFailure(const TModuleKind &kind, const std::string &file, int error,
                        bool &outOfMemory)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return std::string(kind.Name) + " не найден: " + Quoted(file) + ".";
    case EACCES:
    case EPERM:
        return std::string(kind.Name) + " " + Quoted(file) + " недоступен: нет прав на его чтение.";
    case EMFILE:
    case ENFILE:
        return std::string(kind.Name) + " " + Quoted(file)
                + " не запускается: открыто слишком много файлов.";
    case ENOMEM:
        // Only this case touches the flag, so the caller must start it as false.
        outOfMemory = true;
        return std::string(kind.Name) + " " + Quoted(file) + " не запускается: не хватило памяти.";
    default:
        return std::string(kind.Name) + " " + Quoted(file) + " не запускается ("
                + std::strerror(error) + ").";
    }
}

// The reason for a module the dynamic loader refused after the checks, from its message.
std::string LoaderFailure(const TModuleKind &kind, const std::string &file, const char *message,
                          bool &outOfMemory)
{
    // A std::string must not be built from a null pointer, so a missing message becomes an empty
    // text.
    const std::string why = message ? message : "";
    const std::string start = std::string(kind.Name) + " " + Quoted(file) + " не запускается";
    // "libX.so.6: cannot open shared object file: No such file or directory" for a library the
    // module needs.
    constexpr std::string_view kCannotOpen = ": cannot open shared object file: ";
    // Splits the message into the library before the marker and the cause after it. A cause not
    // matched below falls through to the last return, which quotes the whole message.
    if (const std::size_t at = why.find(kCannotOpen); at != std::string::npos) {
        const std::string library = why.substr(0, at);
        const std::string cause = why.substr(at + kCannotOpen.size());
        // When the loader names the module itself, it is not a library the module needs, so that
        // case goes on to the general reason.
        if (cause == "No such file or directory" && library != file)
            return start + ": не установлена нужная ему библиотека " + Quoted(library) + ".";
        if (cause == "Too many open files")
            return start + ": открыто слишком много файлов.";
        if (cause == "Cannot allocate memory") {
            outOfMemory = true;
            return start + ": не хватило памяти.";
        }
        if (cause == "Permission denied")
            return start + ": нет прав на чтение библиотеки " + Quoted(library) + ".";
    }
    if (why.find("failed to map segment") != std::string::npos
        || why.find("Cannot allocate memory") != std::string::npos) {
        outOfMemory = true;
        return start + ": не хватило памяти.";
    }
    return start + (why.empty() ? std::string(".") : " (" + why + ").");
}

} // namespace

std::string ModuleFilePath(const TModuleKind &kind, std::string &failure)
{
    std::error_code error;
    // The error_code overload reports a failure through error instead of throwing.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) {
        failure = "Не удалось узнать, где установлена программа: нет доступа к /proc/self/exe.";
        return {};
    }
    return (program.parent_path() / MORVALET_MODULES_FROM_PROGRAM / kind.FileName)
            .lexically_normal()
            .string();
}

std::string ElfDamage(const std::string &path, int &errorNumber)
{
    // A reason returned with 0 here means a damaged file; with a nonzero value it means a system
    // error. LoadProgramModule picks its wording by this.
    errorNumber = 0;
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO, which S_ISREG
    // then refuses.
    const TOpenFile file{ ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) };
    if (file.Fd < 0) {
        errorNumber = errno;
        return "не открывается";
    }
    struct stat status;
    if (::fstat(file.Fd, &status) != 0) {
        errorNumber = errno;
        return "не открывается";
    }
    if (!S_ISREG(status.st_mode))
        return "это не файл";
    const auto size = static_cast<std::uint64_t>(status.st_size);
    Elf64_Ehdr header;
    if (!ReadAt(file.Fd, &header, sizeof header, 0, errorNumber))
        return "заголовок ELF неполон";
    // The identification bytes are tested first, since e_type can be read as a native field only
    // once the class and byte order are known to match.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_type != ET_DYN)
        return "это не разделяемая библиотека ELF";
    // The loop below steps by sizeof(Elf64_Phdr), so any other entry size would make it read at
    // wrong offsets.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0
        || !Within(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), size))
        return "заголовки программы за концом файла";
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!ReadAt(file.Fd, &segment, sizeof segment, header.e_phoff + i * sizeof segment,
                    errorNumber))
            return "заголовки программы не читаются";
        // p_filesz counts, not p_memsz: memory beyond the file's bytes is zero-filled and need not
        // exist on disk. In a file of 4096 bytes, a segment of 100 bytes at 4000 is refused, as
        // only 96 remain.
        if (segment.p_type == PT_LOAD && !Within(segment.p_offset, 1, segment.p_filesz, size))
            return "загружаемый сегмент за концом файла";
    }
    // An offset of 0 means there is no section table, which a loadable library may lack.
    if (header.e_shoff != 0
        && (header.e_shentsize != sizeof(Elf64_Shdr)
            || !Within(header.e_shoff, header.e_shnum, sizeof(Elf64_Shdr), size)))
        return "таблица секций за концом файла";
    return {};
}

void *LoadProgramModule(const TModuleKind &kind, const char *version, std::string &failure,
                        bool *outOfMemory)
{
    bool noMemory = false;
    // noMemory is captured by reference: OpenFailure and LoaderFailure set it while the argument
    // is built, before this body copies it out. A successful load leaves failure and outOfMemory
    // as the caller had them.
    const auto fail = [&](std::string reason) -> void * {
        failure = std::move(reason);
        if (outOfMemory)
            *outOfMemory = noMemory;
        return nullptr;
    };
    const std::string file = ModuleFilePath(kind, failure);
    if (file.empty())
        return fail(failure);
    int error = 0;
    if (const std::string damage = ElfDamage(file, error); !damage.empty()) {
        if (error != 0)
            return fail(OpenFailure(kind, file, error, noMemory));
        return fail(std::string(kind.Name) + " " + Quoted(file) + " поврежден: " + damage + ".");
    }
    // Every symbol bound now, so that a library missing from the system is named here rather than
    // ending the program halfway; the module's own names stay its own.
    void *const handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // dlerror describes the latest loader failure, so it is read before any other dl call.
    if (!handle)
        return fail(LoaderFailure(kind, file, ::dlerror(), noMemory));
    using TVersion = const char *();
    const auto moduleVersion = reinterpret_cast<TVersion *>(::dlsym(handle, kModuleVersionEntry));
    const char *const built = moduleVersion ? moduleVersion() : nullptr;
    void *const entry = ::dlsym(handle, kind.Entry);
    // A missing version function, a null or different version and a missing entry all give the
    // same reason. The null test comes first because string_view cannot take a null pointer.
    if (!built || std::string_view(built) != version || !entry)
        return fail(std::string(kind.Name) + " " + Quoted(file)
                    + " от другой версии программы, а нужен от версии " + version + ".");
    // The module stays loaded: Qt is not made to be unloaded.
    return entry;
}
