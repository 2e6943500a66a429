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
// ParseRafterFile decides. Only a regular file is read, without ever blocking (ReadRegularFile): a
// folder, a FIFO, a socket or a device is refused with what it is, as is a file that cannot be
// read (not found, no right to read, the system's error).
TRafterFileReading LoadRafterFile(const std::filesystem::path &path);

// Writes file to path in the layout of FormatRafterFile, atomically and by the rules of
// ReplaceFileAtomically: a symbolic link is followed to its final target, which is replaced; a
// target that is not a regular file is refused; a file replaced keeps its mode. Returns why the
// file was not saved (CheckRafterFileContent's reasons, then ReplaceFileAtomically's), or an empty
// text once it is saved. On failure the file at path is exactly as it was and nothing else is left
// behind.
std::string SaveRafterFile(const std::filesystem::path &path, const TRafterFile &file);

// The message box texts for a file that was not opened or not saved: a first line that names
// fileName (as the user should see it, usually without its folder), then the reason.
std::string OpenFailureText(std::string_view fileName, std::string_view reason);
std::string SaveFailureText(std::string_view fileName, std::string_view reason);
