#pragma once

#include "pdfmodule/RunPdf.h"

#include <string>
#include <string_view>

// What the PDF module offers the program that loads it. Both sides are built together from these
// declarations; the version tells a module of another build from this one's, whose types may
// differ.

// The name of the one function the module exports: it returns the module's table.
inline constexpr char kRunPdfModuleEntry[] = "MorvaletRunPdfModule";

struct TRunPdfModule {
    const char *Version; // the program's version the module was built with
    // As WriteRunPdf, inside the module; throws nothing.
    std::string (*Write)(std::string_view path, const TRunRecord &record);
};

using TRunPdfModuleEntry = const TRunPdfModule *();
