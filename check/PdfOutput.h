#pragma once

#include <memory>
#include <string>
#include <string_view>

class QGuiApplication;
struct TRunRecord;

// The documents morvalet-check writes for --pdf, drawn with Qt on the offscreen platform so that no
// display is needed. Qt's application starts with the first document and not before: a check
// without --pdf never starts it.
class TPdfOutput
{
public:
    TPdfOutput();
    ~TPdfOutput();
    TPdfOutput(const TPdfOutput &) = delete;
    TPdfOutput &operator=(const TPdfOutput &) = delete;

    // Writes the document of the completed run record, stamped with the current local time, as
    // PDF into the file path (in the system's encoding). Returns an empty text when it was
    // written, else the reason in Russian (UTF-8); a failure leaves whatever stood at path.
    std::string Write(std::string_view path, const TRunRecord &record);

private:
    std::unique_ptr<QGuiApplication> application_;
};
