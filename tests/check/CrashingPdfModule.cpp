// A PDF module of the right version that dies of a signal while it writes, as one mapped from a
// file that another program cut short would: the program must report it and go on.

#include "pdfmodule/RunPdfModule.h"
#include "storage/ProgramModule.h"

#include <csignal>

namespace {

std::string Write(int, const TRunRecord &)
{
    std::raise(SIGBUS);
    return "не дошло";
}

constexpr TRunPdfModule kModule{ Write };

} // namespace

extern "C" __attribute__((visibility("default"))) const TRunPdfModule *MorvaletRunPdfModule()
{
    return &kModule;
}

MORVALET_MODULE_VERSION(MORVALET_VERSION)
