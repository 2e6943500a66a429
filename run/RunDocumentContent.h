#pragma once

#include "calc/BeamDiagrams.h"
#include "calc/Report.h"
#include "run/BeamDiagramsText.h"
#include "run/CalculationWorking.h"
#include "run/RunRecord.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// What the run document says, as texts, before anything is drawn: plain C++, so that the
// document's words and numbers can be read and tested without a page. Every number has the
// report's format, ShownNumber(value, digits, separator) with the run's own separator; a value the
// report also writes is written with the report's digits, so both show the same string.

// A table: an optional row of column titles, then rows of cells, the first cell of a row its
// caption, and an optional note under the rows that says what they assume.
struct TDocumentTable {
    std::string Title;
    std::vector<std::string> Header;
    std::vector<std::vector<std::string>> Rows;
    std::string Note = {}; // empty when the rows need none
};

// One of the ten report lines with the mark that tells its verdict without colour: "✓" where
// the check it states passes, "✗" where it fails, nothing for the lines that state no verdict.
struct TDocumentVerdictLine {
    TReportLine Line;
    std::string Mark;
};

// One detail of the project in the title block: its caption and its text exactly as typed, which
// the document shows by ShownText.
struct TDocumentDetail {
    std::string Caption; // "Объект"
    std::string Text;
};

// The signature line, "Расчет выполнил: ____________ / <Исполнитель> / <дата>", in its three parts,
// so that the page can shorten the name alone.
struct TDocumentSignature {
    std::string Lead; // "Расчет выполнил: ____________ / "
    std::string Name; // the author as typed, or a blank to fill by hand where none is given
    std::string Tail; // " / 16.12.2026": the moment's date
};

struct TRunDocumentContent {
    std::string Title; // "Расчет стропильной ноги на двух пролетах"
    std::string Program;  // "Морвалет 1.1"
    std::string Moment;   // as given
    std::string FileName; // "крыша.morvalet" as the record names it, or empty with no file
    // The title block: «Объект», «Адрес», «Заказчик», «Исполнитель», each only when the record's
    // detail is not empty.
    std::vector<TDocumentDetail> Details;
    std::string Object; // the object as typed, which every page's footer names; may be empty
    // The rafter file's text as it would be saved from the run's input, separator and details
    // (FormatRafterFile): the footers carry the start of its SHA-256 to tie the paper to its file.
    std::string InputFileText;
    std::vector<TDocumentVerdictLine> Verdicts; // the report, line for line
    TDocumentTable Inputs; // caption, text as typed, unit; then the mode and grade
    TDocumentTable Loads;  // per component (computed) or the two given loads
    TDocumentTable Snow;   // the snow coefficient and load; no rows for given loads
    TDocumentTable Beam;   // lengths, perpendicular loads, moments, governing span
    // The scheme's span captions, "Пролет А: 3,4641 м по скату", with the beam table's digits.
    std::array<std::string, 2> SchemeSpans;
    std::string SchemeAngle;      // "α = 30°"
    TDocumentTable Reactions;     // across the rafter's axis, design and normative, per support;
                                  // no rows without diagrams, as the two tables below
    TDocumentTable VerticalLoads; // design and normative, per support and in all, with its note
    TDocumentTable Shear;         // the design shear beside each support, as magnitudes
    TDocumentTable Section;       // the section check, then the safe ranges when the record
                                  // holds them
    // "Ведомость материалов" after the section check, when the record has materials: per kind its
    // pieces, count, boards, net and bought m³ and, when priced, the cost; the total; the notes
    // under it. A refused bill has no rows and its refusal as the note.
    std::optional<TDocumentTable> Bill;
    std::optional<TBeamDiagrams> Diagrams; // none when they cannot be computed
    TDiagramNumbers DiagramNumbers{ ',' }; // the diagrams' numbers with the working's decimals
    std::string DiagramsFailure;           // why not, when there are none
    std::string WorkingTitle;              // "Ход расчета"
    std::vector<TWorkingSection> Working;  // the calculation step by step
    std::string AssumptionsTitle;
    std::vector<std::string> Assumptions; // what was assumed and what was checked
    // The last lines: the author's signature, then the checker's, blank for the hand:
    // "Проверил: ____________ / ____________ / ________".
    TDocumentSignature Signature;
    std::string CheckerLine;
};

// The verdict mark for a passed and a failed check.
inline constexpr const char *kPassMark = "✓";
inline constexpr const char *kFailMark = "✗";

// The document's content for the completed run record, made at moment (as the header shows it:
// "16.12.2026 11:30"). The report's lines, the diagrams or why there are none are the record's own.
TRunDocumentContent ComposeRunDocument(const TRunRecord &record, const std::string &moment);

// The moment as the header shows it, from its parts: "16.12.2026 11:30".
std::string DocumentMoment(int year, int month, int day, int hour, int minute);

// Now, in local time, as the header shows it: what the window's print commands and
// morvalet-check's document are dated with.
std::string CurrentDocumentMoment();
