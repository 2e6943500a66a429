#pragma once

#include "run/RunRecord.h"

#include <string>
#include <string_view>

// The run's document as PDF, for a command-line program that must not map Qt while it only
// checks: the document is drawn by a module of its own (morvalet-pdf.so), loaded only when a
// document is asked for. This side is plain C++.

// Writes the document of the completed run record, made now, as PDF into the file path (in the
// system's encoding), through the module installed beside the running program
// (lib/morvalet/modules/ beside its bin/).
// Returns an empty text when it was written, else the reason in Russian (UTF-8, one sentence); a
// module that is missing or fails leaves whatever stood at path.
std::string WriteRunPdf(std::string_view path, const TRunRecord &record);
