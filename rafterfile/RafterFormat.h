#pragma once

#include "calc/Input.h"
#include "materials/Materials.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The rafter file: the window's input kept as a small UTF-8 JSON document. Every text is kept
// exactly as it stood in its edit, together with the mode, the grade and the decimal separator
// the texts were typed with, and the project's details when any is given:
//
//   {
//     "format": "morvalet-input",
//     "version": 1,
//     "decimalSeparator": ",",
//     "givenLoads": false,
//     "grade": "2",
//     "fields": {
//       "spanA": "3", "spanB": "2", "slope": "30",
//       ...
//     },
//     "project": {
//       "object": "Жилой дом",
//       ...
//     },
//     "materials": {
//       "roofLength": "12",
//       ...
//     }
//   }
//
// The field keys are those of the input table (TInputFieldRow::Key). "project" and "materials"
// came within version 1: a reader that ignores unknown keys reads such a file as before, without
// them.

// The file name extension and the MIME type of rafter files.
inline constexpr const char *kRafterFileExtension = ".morvalet";
inline constexpr const char *kRafterFileMimeType = "application/x-morvalet";

// The value of the "format" key that marks a rafter file.
inline constexpr const char *kRafterFileFormat = "morvalet-input";

// The newest version of the format this program reads, and the one it writes.
inline constexpr int kRafterFileVersion = 1;

// The largest file read or written, in bytes (1 MiB): far more than any input needs, little
// enough to read whole.
inline constexpr std::size_t kMaxRafterFileSize = 1024 * 1024;

// The longest text of a field, in UTF-16 units: what the window's edits hold (a character beyond
// U+FFFF counts twice). A longer text could not be shown whole, so no file gives or takes one.
inline constexpr std::size_t kMaxRafterTextLength = 32767;

// Who and what the calculation is for, as the document's title block prints it: texts as typed,
// each empty when not given. Kept in the file as the optional "project" object of strings with
// the keys "object", "address", "customer" and "author".
struct TProjectDetails {
    std::string Object;   // «Объект»
    std::string Address;  // «Адрес»
    std::string Customer; // «Заказчик»
    std::string Author;   // «Исполнитель»

    bool operator==(const TProjectDetails &) const = default;
};

// One detail of the project: its key in the "project" object, its caption in the window and the
// document, and where TProjectDetails keeps it.
struct TProjectDetailRow {
    std::string_view Key;
    const char *Caption;
    std::string TProjectDetails::*Text;
};

// The details in the order of the "project" object, the window and the document's title block.
inline constexpr TProjectDetailRow kProjectDetailRows[] = {
    { "object", "Объект", &TProjectDetails::Object },
    { "address", "Адрес", &TProjectDetails::Address },
    { "customer", "Заказчик", &TProjectDetails::Customer },
    { "author", "Исполнитель", &TProjectDetails::Author },
};

// What a file holds: the input as the window hands it to the calculation, the separator its
// texts were typed with, the project's details and the materials texts.
struct TRafterFile {
    TRafterInput Input;          // the fourteen texts, the mode and the grade
    char DecimalSeparator = ','; // one that IsUsableDecimalSeparator accepts
    TProjectDetails Project = {};
    // The texts of the "materials" object, when the file has one (a key missing from it is its
    // initial text with DecimalSeparator); none: the initial texts.
    std::optional<TMaterialsTexts> Materials = std::nullopt;
};

// The materials texts file stands for: its own, or the initial texts with its separator.
TMaterialsTexts MaterialsOf(const TRafterFile &file);

// What reading a file came to: its content, or why it was refused.
struct TRafterFileReading {
    bool Accepted = false;
    TRafterFile File;    // when Accepted
    std::string Refusal; // when not: the reason, one or two Russian sentences ending in "."
};

// Reads the content of a rafter file. A key missing from "fields" is an empty text; unknown keys
// are ignored wherever they stand; a byte order mark at the start is skipped. Refuses, with the
// reason, content over kMaxRafterFileSize bytes, an empty file, invalid UTF-8 and anything that
// is not JSON (naming the line and column), a document whose "format" is not kRafterFileFormat,
// whose "version" is not a whole number from 1 or is newer than kRafterFileVersion, whose
// "decimalSeparator" is not one usable separator character, whose "givenLoads" is not true or
// false, whose "grade" is not "1", "2" or "3", whose "fields" is not an object or holds a text
// that is not a string or is longer than kMaxRafterTextLength, whose "project", when given, is not
// an object or holds a detail that is not a string or is longer than kMaxRafterTextLength (a
// missing detail is an empty text, unknown ones are ignored), and whose "materials", when given,
// is refused on the same terms (a missing text is its initial text). A key of the format given
// twice in its object is refused too. The checks run in the order of that list, each key's own
// (twice, then its value) at its place in it, so a file that is not ours is called so before
// anything else is said of it.
TRafterFileReading ParseRafterFile(std::string_view content);

// Why file cannot be written as a rafter file that ParseRafterFile reads back unchanged, or an
// empty text when it can: a grade other than "1", "2" or "3", an unusable separator, a text or a
// detail of the project or a materials text that is not valid UTF-8 or is longer than
// kMaxRafterTextLength, or content
// over kMaxRafterFileSize bytes.
std::string CheckRafterFileContent(const TRafterFile &file);

// The content of the rafter file in the layout above: two-blank indents, the keys in that order,
// the texts of "fields" three to a line in the order of the input table (the given loads two),
// texts written as JSON strings, then "project" with the four details one to a line in the order
// of TProjectDetails, only when any of them is not empty, then "materials" with its texts one to a
// line in the order of kMaterialsRows, only when some text differs from its initial text with the
// file's separator, and a line break at the end.
// ParseRafterFile gives file back when CheckRafterFileContent has nothing against it.
std::string FormatRafterFile(const TRafterFile &file);

// The input with every text that reads as a number (StrToFloat) with the separator from written
// with the separator to instead ("1,6" becomes "1.6"); every other text, the mode and the grade
// stay as they are. Both separators must be ones that IsUsableDecimalSeparator accepts.
TRafterInput RewriteDecimalSeparator(const TRafterInput &input, char from, char to);

// The materials texts with every one that reads as a number with the separator from written with
// the separator to instead, as the input's texts are.
TMaterialsTexts RewriteDecimalSeparator(const TMaterialsTexts &texts, char from, char to);
