#pragma once

#include "rafterfile/RafterFormat.h"

#include <filesystem>
#include <string>
#include <string_view>

// Rafter files on disk. Paths are names in the system's encoding (from a QString, as
// QFile::encodeName gives them). The reasons these operations give are Russian sentences ending in
// ".", for a message box that names the file (OpenFailureText, SaveFailureText) or for a line of
// the command-line check.

// Reads the rafter file at path: at most one byte more than kMaxRafterFileSize is read, then
// ParseRafterFile decides. A file that cannot be read is refused with the reason: not found, no
// right to read, a folder, or the system's error.
TRafterFileReading LoadRafterFile(const std::filesystem::path &path);

// Writes file to path in the layout of FormatRafterFile, atomically: the content goes to a new
// file beside it, is flushed to disk, and only then takes the old file's place, with the old
// file's permissions (a new file gets the usual ones). A symbolic link is followed, and its target
// replaced. Returns why the file was not saved (CheckRafterFileContent's reasons; a missing
// folder, a folder or file without the right to write, a read-only disk, a full disk, a folder in
// the file's place, the system's error), or an empty text once it is saved. On failure the file at
// path is exactly as it was and nothing else is left behind.
std::string SaveRafterFile(const std::filesystem::path &path, const TRafterFile &file);

// The message box texts for a file that was not opened or not saved: a first line that names
// fileName (as the user should see it, usually without its folder), then the reason.
std::string OpenFailureText(std::string_view fileName, std::string_view reason);
std::string SaveFailureText(std::string_view fileName, std::string_view reason);
