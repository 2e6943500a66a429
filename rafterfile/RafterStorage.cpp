/*
 * Moves rafter files between disk and memory: ReadRegularFile and ReplaceFileAtomically do the
 * disk work, RafterFormat judges the content, and a failure of either reaches the caller as text.
 */
#include "rafterfile/RafterStorage.h"

#include "storage/AtomicFile.h"

#include <utility>

TRafterFileReading LoadRafterFile(const std::filesystem::path &path)
{
    // One byte past the limit is enough for ParseRafterFile to refuse a larger file.
    std::string content;
    if (std::string reason = ReadRegularFile(path, kMaxRafterFileSize + 1, content);
        !reason.empty()) {
        // Accepted keeps its initial false, so filling Refusal alone makes this a refusal.
        TRafterFileReading reading;
        reading.Refusal = std::move(reason);
        return reading;
    }
    return ParseRafterFile(content);
}

std::string SaveRafterFile(const std::filesystem::path &path, const TRafterFile &file)
{
    // Checked before the disk is touched, so refused content leaves the file at path alone.
    if (std::string reason = CheckRafterFileContent(file); !reason.empty())
        return reason;
    return ReplaceFileAtomically(path, FormatRafterFile(file));
}

std::string OpenFailureText(std::string_view fileName, std::string_view reason)
{
    return "Не удалось открыть файл «" + std::string(fileName) + "».\n" + std::string(reason);
}

std::string SaveFailureText(std::string_view fileName, std::string_view reason)
{
    return "Не удалось сохранить файл «" + std::string(fileName) + "».\n" + std::string(reason);
}
