#pragma once

#include "run/RunRecord.h"

#include <string>

// What the PDF module offers the program that loads it. Both sides are built together from these
// declarations; the module's version (storage/ProgramModule.h) tells a module of another build
// from this one's, whose types may differ.

// The name of the one function the module exports besides its version: it returns the module's
// table.
inline constexpr char kRunPdfModuleEntry[] = "MorvaletRunPdfModule";

struct TRunPdfModule {
    // Draws the document of the completed run, made now, as PDF and writes it into the open file
    // fd (at its start; the caller owns and closes it). Returns an empty text once written, else
    // the reason in Russian; throws nothing but std::bad_alloc.
    std::string (*Write)(int fd, const TRunRecord &record);
};

using TRunPdfModuleEntry = const TRunPdfModule *();
