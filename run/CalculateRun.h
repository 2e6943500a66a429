#pragma once

#include "calc/Input.h"
#include "calc/InputDomain.h"
#include "calc/Numbers.h"
#include "calc/SectionSelection.h"
#include "rafterfile/RafterFormat.h"
#include "run/RunRecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

// The one entry for a run of the calculate command, from what the window or a rafter file holds to
// one of four outcomes. The window's "Расчет", the section window's typed section and
// morvalet-check all come through here, so that a record is made in one place.

// What a run is calculated from: a rafter file's content, plus where it came from.
struct TRunRequest {
    TRafterInput Input;             // the texts, the mode and the grade as calculated
    char DecimalSeparator = ',';    // the separator the texts are read with
    std::filesystem::path FilePath; // the rafter file open, in the system's bytes; empty for none
    TProjectDetails Project;        // the project's details as they stand
    TRecordDiagrams Diagrams = TRecordDiagrams::Computed; // what the record holds besides the
    TRecordRanges Ranges = TRecordRanges::Computed;       // report: all unless a caller skips it
    // The materials texts as they stand, with DecimalSeparator; none when neither the file nor
    // the window has any, and then the record holds no bill.
    std::optional<TMaterialsTexts> Materials = std::nullopt;
};

// A completed run whose numbers no roof can have (see InputDomain.h): the field to focus and the
// message that says what was typed and what is allowed.
struct TRunRefusal {
    TInputField Field = ifA;
    std::string Message;
};

// A run that ended in an error of the calculation: the error as it left the calculation, and the
// Russian explanation shown under its message.
struct TRunError {
    ECalcError Error;
    std::string Explanation;
};

// Exactly one of: a required text left empty, a refusal, an error, or the completed run's record.
using TRunOutcome = std::variant<TMissingField, TRunRefusal, TRunError, TRunRecord>;

// Runs RunCalculation on the request. A missing text or an error is the outcome as the
// calculation gives it; a completed run is then asked the domain rules, and the first one it
// breaks refuses it before anything else (diagrams, safe ranges) is calculated; otherwise the
// record is made as the request asks, with the project's details and the materials texts with their
// bill. Throws only std::bad_alloc.
TRunOutcome CalculateRun(const TRunRequest &request);

// The refusal of input for rule, in the window's words: "Угол наклона, град: введено 120, а
// допустимо от 0 до 90° (не включая 90°)." The typed texts are quoted as explanations quote them.
std::string RefusalMessage(const TRafterInput &input, const TDomainRow &rule);

// The refusal of a completed selection made for input: the first rule that a text other than the
// section's breaks, which every candidate shares, so that "Подбор" stops as "Расчет" would with
// any of them; empty when there is none or nothing was listed. The typed width and height are not
// asked: no candidate reads them.
std::optional<TRunRefusal> RefuseSelection(const TRafterInput &input, char decimalSeparator,
                                           const TSectionSelection &selection);
