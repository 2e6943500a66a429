#pragma once

#include "pdfmodule/RunPdf.h"

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// morvalet-check: checks the rafters of many files at once, from a script or a terminal, with the
// window's calculation and the window's messages.
//
//   morvalet-check [--json] [--limits | --materials] [--separator SEP] [--pdf OUT.pdf] FILE...
//
// For each file, in the order given, it writes the file's name and then the ten report lines or
// the message the window would show (text form), or one JSON object on one line (--json). With
// --pdf, the one file's completed run is also written as the run's document. With --limits, a
// file that calculates gets, in place of its report, the safe ranges of span A and of the spacing
// for its own section and then for each standard section; its exit code is still its report's.
// With --materials, a file that calculates gets the bill of materials after its report (in JSON,
// "materials" and "bill", or "bill": null with "billRefusal"), from the file's materials texts
// or the initial ones; a bill that cannot be made gives the file the exit code 2.

// The exit codes. Where several files end differently, the highest code is the command's.
enum TCheckExit {
    ceAllPass = 0,       // every report passes both checks
    ceCheckFails = 1,    // a report where strength or deflection does not pass
    ceNotCalculated = 2, // a missing required text, a conversion or arithmetic error, or a
                         // refused bill of materials (--materials)
    ceRefused = 3,       // a file that could not be read or is not a valid rafter file
    ceUsage = 64,        // the command line itself is wrong (nothing is checked)
    ceInternal = 70,     // the command itself failed (out of memory, also while drawing --pdf)
    ceOutputFailed = 74, // the results or the document could not be written
};

// Writes the document of the completed run record as PDF into the file path (as the command line
// names it), made now. Returns an empty Failure when the file was written, else the reason in
// Russian (UTF-8) and whether it is a lack of memory; a failure leaves whatever stood at path.
using TPdfWriter = std::function<TRunPdfResult(std::string_view path, const TRunRecord &record)>;

// Runs the command with its arguments (without the program's name): options and file names in
// any order, "--" ending the options. Results go to out, usage errors to err; both are UTF-8.
// Returns the exit code. The PDF documents are written by writePdf; without one, --pdf is refused
// (the command itself needs no Qt, the documents do).
int RunCheckCommand(std::span<const std::string_view> arguments, std::FILE *out, std::FILE *err,
                    const TPdfWriter &writePdf = nullptr);
