#include "check/CheckCommand.h"
#include "storage/AtomicFile.h"

#ifdef MORVALET_CHECK_WRITES_PDF
#include "pdfmodule/RunPdf.h"
#endif

#include <cstdio>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

int main(int argc, char *argv[])
{
    // A file-size limit makes a write fail with its reason rather than end the program.
    IgnoreFileSizeSignal();
    try {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
#ifdef MORVALET_CHECK_WRITES_PDF
        // The PDF module, and Qt with it, is loaded only when a document is written.
        return RunCheckCommand(arguments, stdout, stderr, WriteRunPdf);
#else
        return RunCheckCommand(arguments, stdout, stderr);
#endif
    } catch (const std::bad_alloc &) {
        std::fputs("morvalet-check: не хватило памяти.\n", stderr);
        return ceInternal;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "morvalet-check: %s\n", error.what());
        return ceInternal;
    }
}
