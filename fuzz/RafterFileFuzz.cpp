// Fuzz target over the rafter file reader. The bytes are a file's content. Whatever they are, the
// reader must give either a file or one clear refusal (one Russian sentence or two, ending in a
// point, no line break, bounded in length); never a crash, a hang or undefined behaviour. An
// accepted file must hold what the format allows, must come back unchanged through the writer,
// and must survive the rewrite to the other separator as documented; its materials make a bill of
// the window's initial run or a refusal. Anything else aborts, which
// libFuzzer reports as a crash with the input saved.

#include "calc/Conversions.h"
#include "rafterfile/RafterFormat.h"
#include "json/Json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The longest refusal: the messages quote at most one character of the file, and numbers.
constexpr std::size_t kMaxRefusalBytes = 400;

[[noreturn]] void Violation(const std::string &what)
{
    std::fprintf(stderr, "\nVIOLATION: %s\n", what.c_str());
    std::abort();
}

#define CHECK(condition, what) \
    do { \
        if (!(condition)) \
            Violation(what); \
    } while (false)

bool IsValidUtf8(std::string_view text)
{
    return FindInvalidUtf8(text) == text.size();
}

void CheckRefusal(const std::string &refusal)
{
    CHECK(!refusal.empty(), "an empty refusal");
    CHECK(refusal.size() <= kMaxRefusalBytes,
          "a refusal of " + std::to_string(refusal.size()) + " bytes: " + refusal);
    CHECK(IsValidUtf8(refusal), "a refusal that is not UTF-8");
    CHECK(refusal.back() == '.', "a refusal without its final point: " + refusal);
    CHECK(refusal.find('\n') == std::string::npos, "a refusal over two lines: " + refusal);
    // It starts with a capital Cyrillic letter: U+0410..U+042F are D0 90..D0 AF.
    CHECK(refusal.size() >= 2 && static_cast<unsigned char>(refusal[0]) == 0xD0
                  && static_cast<unsigned char>(refusal[1]) >= 0x90
                  && static_cast<unsigned char>(refusal[1]) <= 0xAF,
          "a refusal that does not start with a capital letter: " + refusal);
}

std::optional<Extended> ReadNumber(const std::string &text, char separator)
{
    try {
        return StrToFloat(text, separator);
    } catch (const ECalcError &) {
        return std::nullopt;
    }
}

// The rule of the rewrite for one text: a number with the separator from is written with to.
void CheckRewrittenText(const std::string &before, const std::string &after, char from, char to,
                        const std::string &key)
{
    const std::optional<Extended> value = ReadNumber(before, from);
    if (!value || before.find(from) == std::string::npos) {
        CHECK(after == before, "the rewrite changed " + key + ", which is no number with it");
        return;
    }
    std::string expected = before;
    expected[expected.find(from)] = to;
    CHECK(after == expected, "the rewrite of " + key + " gave " + after);
    const std::optional<Extended> again = ReadNumber(after, to);
    CHECK(again && *again == *value, "the rewritten " + key + " reads as another number");
}

void CheckRewrite(const TRafterFile &file)
{
    const char from = file.DecimalSeparator;
    const char to = from == ',' ? '.' : ',';
    const TRafterInput rewritten = RewriteDecimalSeparator(file.Input, from, to);
    CHECK(rewritten.UseGivenLoads == file.Input.UseGivenLoads, "the rewrite changed the mode");
    CHECK(rewritten.GradeText == file.Input.GradeText, "the rewrite changed the grade");
    for (int i = 0; i < kInputFieldCount; ++i) {
        const auto field = static_cast<TInputField>(i);
        CheckRewrittenText(FieldText(file.Input, field), FieldText(rewritten, field), from, to,
                           InputFieldRow(field).Key);
    }
    const TMaterialsTexts materials = MaterialsOf(file);
    const TMaterialsTexts rewrittenMaterials = RewriteDecimalSeparator(materials, from, to);
    for (const TMaterialsRow &row : kMaterialsRows) {
        CheckRewrittenText(materials.*row.Text, rewrittenMaterials.*row.Text, from, to,
                           std::string(row.Key));
    }
}

// The materials make a bill of the window's initial run (spans 3 and 2 m at 30°, rafter 50 × 150
// at 1200 mm, battens 100 × 32 at 350 mm) or a refusal that names what is wrong.
void CheckBill(const TRafterFile &file)
{
    TBillRun run;
    run.SpanA = 3;
    run.SpanB = 2;
    run.CosSlope = 0.8660254f;
    run.RafterWidth = 0.05f;
    run.RafterHeight = 0.15f;
    run.RafterSpacingText = "1200";
    run.BattenWidth = 0.1f;
    run.BattenHeight = 0.032f;
    run.BattenSpacing = 0.35f;
    run.DecimalSeparator = file.DecimalSeparator;
    const TBillOutcome outcome = MakeBill(run, MaterialsOf(file));
    if (const auto *refusal = std::get_if<TBillRefusal>(&outcome)) {
        CHECK(!refusal->Reason.empty() && refusal->Reason.back() == '.',
              "a bill's refusal without its final point: " + refusal->Reason);
        return;
    }
    const TBill &bill = std::get<TBill>(outcome);
    CHECK(bill.Rafters.PerSlope >= 2 && bill.Rafters.Total >= bill.Rafters.PerSlope,
          "a bill with fewer than two rafters a slope");
    // Pieces are packed in whole millimetres, so the net volume may pass the bought by a hair.
    CHECK(bill.Rafters.Boards >= 1 && bill.Rafters.Volume > 0 && bill.Rafters.NetVolume > 0,
          "a bill that buys or cuts nothing");
}

void CheckAccepted(const TRafterFileReading &reading)
{
    const TRafterFile &file = reading.File;
    CHECK(reading.Refusal.empty(), "an accepted file with a refusal");
    const std::string &grade = file.Input.GradeText;
    CHECK(grade == "1" || grade == "2" || grade == "3", "an accepted grade " + grade);
    CHECK(IsUsableDecimalSeparator(static_cast<unsigned char>(file.DecimalSeparator)),
          "an accepted separator that is not usable");
    for (int i = 0; i < kInputFieldCount; ++i) {
        CHECK(IsValidUtf8(FieldText(file.Input, static_cast<TInputField>(i))),
              std::string("an accepted text that is not UTF-8: ")
                      + InputFieldRow(static_cast<TInputField>(i)).Key);
    }
    const TProjectDetails &project = file.Project;
    for (const std::string *detail :
         { &project.Object, &project.Address, &project.Customer, &project.Author })
        CHECK(IsValidUtf8(*detail), "an accepted detail of the project that is not UTF-8");
    for (const TMaterialsRow &row : kMaterialsRows) {
        CHECK(IsValidUtf8(MaterialsOf(file).*row.Text),
              "an accepted materials text that is not UTF-8: " + std::string(row.Key));
    }

    // Written again, it reads back as it is; only a file at the size limit may grow past it
    // when it is laid out.
    const std::string reason = CheckRafterFileContent(file);
    if (!reason.empty()) {
        CHECK(reason == "Файл получился бы больше 1 МиБ: тексты полей слишком длинные.",
              "an accepted file that cannot be written: " + reason);
    } else {
        const std::string written = FormatRafterFile(file);
        const TRafterFileReading again = ParseRafterFile(written);
        CHECK(again.Accepted, "the written file is refused: " + again.Refusal);
        CHECK(FormatRafterFile(again.File) == written, "the written file reads back otherwise");
        CHECK(again.File.DecimalSeparator == file.DecimalSeparator, "the separator changed");
        CHECK(again.File.Project == file.Project, "the project's details changed");
        CHECK(MaterialsOf(again.File) == MaterialsOf(file), "the materials texts changed");
        for (int i = 0; i < kInputFieldCount; ++i) {
            const auto field = static_cast<TInputField>(i);
            CHECK(FieldText(again.File.Input, field) == FieldText(file.Input, field),
                  std::string("the text of ") + InputFieldRow(field).Key + " changed");
        }
    }
    CheckRewrite(file);
    CheckBill(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char *>(data), size);
    const TRafterFileReading reading = ParseRafterFile(content);
    if (reading.Accepted)
        CheckAccepted(reading);
    else
        CheckRefusal(reading.Refusal);
    return 0;
}
