#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

// morvalet-check: checks the rafters of many files at once, from a script or a terminal, with the
// window's calculation and the window's messages.
//
//   morvalet-check [--json] [--separator SEP] FILE...
//
// For each file, in the order given, it writes the file's name and then the ten report lines or
// the message the window would show (text form), or one JSON object on one line (--json).

// The exit codes. Where several files end differently, the highest code is the command's.
enum TCheckExit {
    ceAllPass = 0,       // every report passes both checks
    ceCheckFails = 1,    // a report where strength or deflection does not pass
    ceNotCalculated = 2, // a missing required text or a conversion or arithmetic error
    ceRefused = 3,       // a file that could not be read or is not a valid rafter file
    ceUsage = 64,        // the command line itself is wrong (nothing is checked)
    ceInternal = 70,     // the command itself failed (out of memory)
    ceOutputFailed = 74, // the results could not be written
};

// Runs the command with its arguments (without the program's name): options and file names in
// any order, "--" ending the options. Results go to out, usage errors to err; both are UTF-8.
// Returns the exit code.
int RunCheckCommand(std::span<const std::string_view> arguments, std::FILE *out, std::FILE *err);

// text as it may be written to a terminal: each byte that is not part of valid UTF-8 and each
// control character (U+0000–U+001F, U+007F–U+009F) becomes U+FFFD, so that neither a file name
// nor a text quoted from a file can move the cursor or change the terminal.
std::string ShownText(std::string_view text);
