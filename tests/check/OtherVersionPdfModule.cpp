// A PDF module as an older installation may have left it: the right entry, another version. The
// program must not call it.

#include "pdfmodule/RunPdfModule.h"

#include <cstdlib>

namespace {

std::string Write(std::string_view, const TRunRecord &)
{
    std::abort();
}

constexpr TRunPdfModule kModule{ "0.9", Write };

} // namespace

extern "C" __attribute__((visibility("default"))) const TRunPdfModule *MorvaletRunPdfModule()
{
    return &kModule;
}
