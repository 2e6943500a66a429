#include "check/CheckCommand.h"

#ifdef MORVALET_CHECK_WRITES_PDF
#include "check/PdfOutput.h"
#include "document/RunDocument.h"
#endif

#include <cstdio>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

int main(int argc, char *argv[])
{
    try {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
#ifdef MORVALET_CHECK_WRITES_PDF
        // Ends before main does, and Qt's application with it.
        TPdfOutput pdf;
        return RunCheckCommand(arguments, stdout, stderr,
                               [&pdf](std::string_view path, const TRunRecord &record) {
                                   return pdf.Write(path, record);
                               });
#else
        return RunCheckCommand(arguments, stdout, stderr);
#endif
    } catch (const std::exception &error) {
        std::fprintf(stderr, "morvalet-check: %s\n", error.what());
        return ceInternal;
    }
}
