#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

// Reading and writing whole files by one set of rules. Paths are the bytes the system knows the
// file by. The reasons are Russian sentences ending in ".", for a message that names the file on
// the line before.

// Reads the regular file at path into content, at most limit bytes of it (a caller that reads one
// byte past its own limit learns that the file is larger). Only a regular file is read: a
// directory, a FIFO, a socket or a device is refused at once with a reason that names what it is
// ("Это именованный канал, а не файл."). Nothing blocks: the file is opened without waiting for a
// writer, and what is judged is the opened descriptor, not the name, so a file swapped in between
// is judged as what was opened. Returns an empty text once read, else the reason (not found, no
// right to read, a name too long, a loop of links, the system's error).
std::string ReadRegularFile(const std::filesystem::path &path, std::size_t limit,
                            std::string &content);

// The call that writes into the temporary file, as ::write: tests put one that fails in its place.
using TWriteCall = ssize_t (*)(int fd, const void *data, std::size_t size);

// Replaces the file at path by content atomically:
// - a symbolic link is followed, through a chain of links, to its final target, and that target is
//   written; a link that dangles creates its target when the target's folder exists ("Папка не
//   найдена." when it does not); a loop of links is refused;
// - a target that is not a regular file (a directory, FIFO, socket or device) is refused with the
//   reason, and nothing is written into it; it is checked again just before the rename;
// - content goes into a new file in the target's folder, ".morvalet-" and six random letters and
//   digits, created exclusively (so its name never depends on the target's and every name the
//   file system takes can be saved), flushed to disk, and only then renamed over the target, which
//   the folder's flush makes lasting;
// - a file replaced keeps its mode, and its owner where the system allows; a new file gets 0666
//   less the umask.
// - an append-only or immutable file (chattr +a, +i) is refused: "Файл защищен от изменения.".
// Returns an empty text once written, else the reason (a missing folder, no right to write the
// folder or the file, a read-only disk, a full disk, a file-size limit, the system's error). After
// any failure the old file is exactly as it was and no temporary file is left.
std::string ReplaceFileAtomically(const std::filesystem::path &path, std::string_view content,
                                  TWriteCall write = ::write);

// ReplaceFileAtomically in its steps, for content written by someone else into the temporary
// file's descriptor (a child process that inherits it): Begin finds the target and creates the
// temporary file, Commit flushes it and renames it over the target. Each returns an empty text, or
// the reason, after which nothing is left on disk. A replacement not committed is abandoned when it
// ends: its temporary file goes and the target stays as it was.
class TAtomicReplacement
{
public:
    TAtomicReplacement() = default;
    ~TAtomicReplacement();
    TAtomicReplacement(const TAtomicReplacement &) = delete;
    TAtomicReplacement &operator=(const TAtomicReplacement &) = delete;

    std::string Begin(const std::filesystem::path &path);
    // The temporary file, open for writing; -1 before Begin and after Commit.
    int Descriptor() const { return fd_; }
    std::string Commit();
    // Removes the temporary file; the target stays as it was.
    void Abandon();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;

    std::string Fail(std::string reason);
};

// Writes all of content to the descriptor; returns an empty text, or the reason as for a save
// ("На диске нет места.", "Превышен допустимый размер файла.", ...).
std::string WriteToDescriptor(int fd, std::string_view content, TWriteCall write = ::write);

// Makes a file-size limit (ulimit -f) an ordinary failed write (EFBIG, "Превышен допустимый размер
// файла.") instead of the signal SIGXFSZ, which would end the program with the user's input. Each
// program calls it once at its start.
void IgnoreFileSizeSignal();
