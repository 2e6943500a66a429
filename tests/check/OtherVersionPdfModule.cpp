// A PDF module as an older installation may have left it: the right entry, another version. The
// program must not call it.

#include "pdfmodule/RunPdfModule.h"
#include "storage/ProgramModule.h"

#include <cstdlib>

namespace {

std::string Write(int, const TRunRecord &)
{
    std::abort();
}

constexpr TRunPdfModule kModule{ Write };

} // namespace

MORVALET_MODULE_VERSION("0.9")

extern "C" __attribute__((visibility("default"))) const TRunPdfModule *MorvaletRunPdfModule()
{
    return &kModule;
}
