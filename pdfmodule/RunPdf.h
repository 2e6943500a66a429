#pragma once

#include "run/RunRecord.h"

#include <string>
#include <string_view>

// The run's document as PDF, for a command-line program that must not map Qt while it only
// checks: the document is drawn by a module of its own (morvalet-pdf.so), loaded only when a
// document is asked for, and only in a child process, so that nothing the module meets (a damaged
// file, a library that fails, Qt's fatal errors, a limit on memory or descriptors) can end the
// program itself. This side is plain C++.

// How writing the document ended: an empty Failure once it was written, else the reason in Russian
// (UTF-8, one sentence); OutOfMemory when the reason is a lack of memory.
struct TRunPdfResult {
    std::string Failure;
    bool OutOfMemory = false;
};

// Writes the document of the completed run record, made now, as PDF into the file path (in the
// system's encoding), through the module installed beside the running program
// (lib/morvalet/modules/ beside its bin/). This process creates the temporary file beside path;
// a child process loads the module and writes the document into it; then this process renames it
// over path, or removes it after any failure, which leaves whatever stood at path.
TRunPdfResult WriteRunPdf(std::string_view path, const TRunRecord &record);
