#include "check/CheckCommand.h"

#ifdef MORVALET_CHECK_WRITES_PDF
#include "pdfmodule/RunPdf.h"
#endif

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

int main(int argc, char *argv[])
{
    try {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
#ifdef MORVALET_CHECK_WRITES_PDF
        // The PDF module, and Qt with it, is loaded only when a document is written.
        return RunCheckCommand(arguments, stdout, stderr, WriteRunPdf);
#else
        return RunCheckCommand(arguments, stdout, stderr);
#endif
    } catch (const std::exception &error) {
        std::fprintf(stderr, "morvalet-check: %s\n", error.what());
        return ceInternal;
    }
}
