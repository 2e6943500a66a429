/*
 * Checks that a rafter input survives being written as JSON text and read back, and pins the exact
 * Russian sentence given for content that cannot be. One literal, kDefaultFileText, is the
 * reference: small helpers change it in one place, and the result goes to ParseRafterFile or is
 * compared with what FormatRafterFile writes. The round trips of odd texts run
 * CheckRafterFileContent, format, parse, then format again and compare bytes. Tables of cases
 * cover refusals, text lengths and changes of the decimal separator, and the last test runs the
 * calculation on both forms of one input.
 */
#include "rafterfile/RafterFormat.h"

#include "calc/Calculation.h"
#include "calc/Conversions.h"
#include "tests/calc/DefaultInput.h"
#include "json/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace std::string_literals;

// The window's initial input as a file, exactly in the documented layout.
const std::string kDefaultFileText = R"({
  "format": "morvalet-input",
  "version": 1,
  "decimalSeparator": ",",
  "givenLoads": false,
  "grade": "2",
  "fields": {
    "spanA": "3", "spanB": "2", "slope": "30",
    "rafterWidth": "50", "rafterHeight": "150", "rafterSpacing": "1200",
    "battenWidth": "100", "battenHeight": "32", "battenSpacing": "350",
    "roofing": "10", "snow": "120", "snowFactor": "1,6",
    "givenDesign": "200", "givenNormative": "130"
  }
}
)";

// The separator goes in twice: DefaultInput writes its fraction with it, and the file records it.
// The two must agree, or the recorded separator would not read the texts beside it.
TRafterFile DefaultFile(char separator = ',')
{
    // Project and Materials keep their defaults here, which is why a default file is written
    // without either key.
    return TRafterFile{ DefaultInput(separator), separator };
}

// text with its one occurrence of from replaced by to.
std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    // The checks are EXPECT, not ASSERT, because a fatal assertion needs a function that returns
    // void.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The search goes on from at + 1, so an overlapping second match is noticed too. When nothing
    // was found, at + 1 wraps round to 0 and the search finds nothing again, so a missing text is
    // reported once.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    // Without a match the text comes back unchanged; replace at npos would throw and hide the
    // failure reported above.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The default file with one line of it (without its line break) left out.
std::string WithoutLine(const std::string &line)
{
    // The line has to be given with its two leading blanks, or they would stay behind in front of
    // the next line.
    return Replaced(kDefaultFileText, line + "\n", "");
}

// The default file with "project" given value, after "fields".
std::string WithProject(const std::string &value)
{
    // The anchor is the end of "fields" together with the end of the document. The value goes in
    // as raw JSON, so a caller can also pass `{}, "project": {}` to get the key twice. A value
    // that itself ends with an indented brace on its own line forms the anchor anew, and another
    // key can then be added after it.
    return Replaced(kDefaultFileText, "\n  }\n}\n", "\n  },\n  \"project\": " + value + "\n}\n");
}

// The default file with "materials" given value, after "fields".
std::string WithMaterials(const std::string &value)
{
    // Built on the default text, so a file made here has no "project" key.
    return Replaced(kDefaultFileText, "\n  }\n}\n", "\n  },\n  \"materials\": " + value + "\n}\n");
}

// The refusal of content, or "accepted".
std::string Refusal(std::string_view content)
{
    // A refusal with an empty reason would give "", which differs from "accepted" and so still
    // shows in a comparison.
    const TRafterFileReading reading = ParseRafterFile(content);
    return reading.Accepted ? "accepted" : reading.Refusal;
}

// The input read from content that must be accepted. A refusal is reported with its reason, but
// the test goes on and compares whatever input the reading holds, so a second failure may follow
// from the first.
TRafterInput Accepted(std::string_view content)
{
    const TRafterFileReading reading = ParseRafterFile(content);
    EXPECT_TRUE(reading.Accepted) << reading.Refusal;
    return reading.File.Input;
}

// Compares two inputs text by text through the field table, then the mode and the grade, which the
// table does not hold. The separator, the project's details and the materials belong to
// TRafterFile and have to be compared by the caller.
void ExpectSameInput(const TRafterInput &actual, const TRafterInput &expected)
{
    // Going by index covers a field added to the table without a change here; the key in the
    // message tells which text differs.
    for (int i = 0; i < kInputFieldCount; ++i) {
        const auto field = static_cast<TInputField>(i);
        EXPECT_EQ(FieldText(actual, field), FieldText(expected, field)) << InputFieldRow(field).Key;
    }
    EXPECT_EQ(actual.UseGivenLoads, expected.UseGivenLoads);
    EXPECT_EQ(actual.GradeText, expected.GradeText);
}

// Fourteen different texts no number field would hold, one for each field, so that a text that
// lands in the wrong field or changes on the way shows.
const std::string kOddTexts[kInputFieldCount] = {
    "1e39",
    "   ",
    "12a",
    "",
    "\"quoted\"",
    "back\\slash \\\\ \\u0041",
    "три метра",
    "\x01\x02\b\f\t\n\r\x1f\x7f",
    "\0nul"s,
    "\xE2\x80\xA8 line separator \xE2\x80\xA9",
    "\xF0\x9F\x8F\xA0 four bytes",
    "}\n{\"format\": 1",
    "1,6",
    "1.6",
};

// A file whose number fields hold kOddTexts by index, with no project details and no materials.
// The texts are std::string, and the one that starts with a NUL has the s suffix: as a plain
// literal it would end at that NUL and come out empty.
TRafterFile OddFile(char separator, bool useGivenLoads, const std::string &grade)
{
    TRafterFile file;
    file.DecimalSeparator = separator;
    for (int i = 0; i < kInputFieldCount; ++i)
        FieldText(file.Input, static_cast<TInputField>(i)) = kOddTexts[i];
    // The mode and the grade are parameters because the reader takes just a boolean and three
    // grades, so odd values have no place there.
    file.Input.UseGivenLoads = useGivenLoads;
    file.Input.GradeText = grade;
    return file;
}

TEST(FormatRafterFile, WritesTheDocumentedLayout)
{
    // The comparison is byte for byte, so it also holds the indentation, the grouping of the
    // fields on their lines and the line break after the last brace.
    EXPECT_EQ(FormatRafterFile(DefaultFile()), kDefaultFileText);
}

TEST(FormatRafterFile, WritesTheModeTheGradeAndTheSeparatorAsTheyAre)
{
    // DefaultFile('.') changes two places of the text: the recorded separator and the snow factor,
    // the one default text with a fraction. With the mode and the grade that makes the four
    // replacements below.
    TRafterFile file = DefaultFile('.');
    file.Input.UseGivenLoads = true;
    file.Input.GradeText = "3";
    std::string expected = Replaced(kDefaultFileText, "\"givenLoads\": false",
                                    "\"givenLoads\": true");
    expected = Replaced(expected, "\"grade\": \"2\"", "\"grade\": \"3\"");
    expected = Replaced(expected, "\"decimalSeparator\": \",\"", "\"decimalSeparator\": \".\"");
    // The quotes belong to the pattern, so the whole text is matched and not a part of a longer
    // one.
    expected = Replaced(expected, "\"1,6\"", "\"1.6\"");
    EXPECT_EQ(FormatRafterFile(file), expected);
}

TEST(FormatRafterFile, EscapesEveryTextAsAJsonString)
{
    TRafterFile file = DefaultFile();
    file.Input.TextA = "a\"b\\c\n\x01Ж";
    file.DecimalSeparator = '"'; // usable, and it needs its escape too
    const std::string text = FormatRafterFile(file);
    // The expected text is a raw literal, so its backslashes are the very bytes in the file. The
    // text is added to the message because a failed find says nothing about what was written.
    EXPECT_NE(text.find(R"("spanA": "a\"b\\c\n\u0001Ж",)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("decimalSeparator": "\"",)"), std::string::npos) << text;
}

TEST(FormatRafterFile, WritesTheProjectsDetailsOneToALineOnlyWhenAnyIsGiven)
{
    // One detail is enough for the whole object to be written, with the other three as empty
    // strings, in the order object, address, customer, author.
    TRafterFile file = DefaultFile();
    file.Project.Customer = "ООО \"Кровля\"";
    EXPECT_EQ(FormatRafterFile(file), WithProject(R"({
    "object": "",
    "address": "",
    "customer": "ООО \"Кровля\"",
    "author": ""
  })"));
    // Details that are all empty are none: the file is the one written before details existed.
    file.Project = {};
    EXPECT_EQ(FormatRafterFile(file), kDefaultFileText);
}

TEST(FormatRafterFile, WritesTheMaterialsAfterTheProjectOnlyWhenATextDiffersFromItsInitialText)
{
    // Covers both sides of the rule: texts equal to the initial ones leave no key, and two changed
    // texts bring out all eight, the unchanged six with their initial values.
    TRafterFile file = DefaultFile();
    file.Materials = InitialMaterialsTexts(',');
    EXPECT_EQ(FormatRafterFile(file), kDefaultFileText);
    file.Materials->RoofLength = "12";
    file.Materials->RafterPrice = "18 000";
    file.Project.Author = "Иванов";
    // WithProject leaves its value's closing brace and the document's at the end, which together
    // are the anchor once more, so the second replacement can put "materials" after "project".
    const std::string expected = Replaced(WithProject(R"({
    "object": "",
    "address": "",
    "customer": "",
    "author": "Иванов"
  })"),
                                          "\n  }\n}\n", R"(
  },
  "materials": {
    "roofLength": "12",
    "slopes": "2",
    "overhang": "0,5",
    "lap": "1",
    "stockLength": "6",
    "waste": "10",
    "rafterPrice": "18 000",
    "battenPrice": ""
  }
}
)");
    EXPECT_EQ(FormatRafterFile(file), expected);
    // The initial texts are judged with the file's separator: "0,5" is initial under a comma only.
    TRafterFile point = DefaultFile('.');
    // Under a point the initial overhang is "0.5", so these texts count as unchanged and the key
    // is left out.
    point.Materials = InitialMaterialsTexts('.');
    EXPECT_EQ(FormatRafterFile(point), FormatRafterFile(DefaultFile('.')));
    // The same file with the comma's texts: "0,5" differs from "0.5", so the materials must be
    // written, though nobody edited them.
    point.Materials = InitialMaterialsTexts(',');
    EXPECT_NE(FormatRafterFile(point).find("\"overhang\": \"0,5\""), std::string::npos);
}

TEST(RafterFileRoundTrip, FilesWithAndWithoutMaterialsComeBackByteForByte)
{
    // These texts include an emptied one, one with quotes and a line break, and one of four bytes
    // in UTF-8, so that escaping and emptiness are tried in the materials as well.
    TMaterialsTexts odd = InitialMaterialsTexts('.');
    odd.Overhang = "0";
    odd.Slopes = "два \"ската\"\n";
    odd.BattenPrice = "\xF0\x9F\x8F\xA0";
    odd.StockLength = "";
    // The three states are no materials, edited ones and ones left as TMaterialsTexts{}. The last
    // is expected back as a value and not as nullopt, so a file must tell blank materials from
    // none.
    const std::optional<TMaterialsTexts> cases[] = { std::nullopt, odd, TMaterialsTexts{} };
    for (const auto &materials : cases) {
        for (const bool withProject : { false, true }) {
            TRafterFile file = OddFile('.', false, "1");
            file.Materials = materials;
            if (withProject)
                file.Project.Object = "Дом";
            ASSERT_EQ(CheckRafterFileContent(file), "");
            const std::string text = FormatRafterFile(file);
            const TRafterFileReading reading = ParseRafterFile(text);
            ASSERT_TRUE(reading.Accepted) << reading.Refusal << "\n" << text;
            EXPECT_EQ(reading.File.Materials, materials) << text;
            // MaterialsOf fills in the initial texts when the file has none, and takes them with
            // the file's own separator, here the point.
            EXPECT_EQ(MaterialsOf(reading.File), materials.value_or(InitialMaterialsTexts('.')));
            EXPECT_EQ(FormatRafterFile(reading.File), text);
        }
    }
    // The window's initial input with its initial materials is the file without them.
    TRafterFile initial = DefaultFile();
    // Here the optional holds a value, yet the file has no key for it, so reading would give
    // nullopt. That is why initial texts are not among the cases above, which compare the optional
    // itself.
    initial.Materials = InitialMaterialsTexts(',');
    EXPECT_EQ(FormatRafterFile(initial), kDefaultFileText);
}

TEST(ParseRafterFile, AMaterialsTextMissingIsItsInitialTextWithTheFilesSeparator)
{
    const TRafterFileReading reading = ParseRafterFile(
            WithMaterials(R"({"\u0072oofLength": "12", "unknown": [1], "waste": "5"})"));
    ASSERT_TRUE(reading.Accepted) << reading.Refusal;
    TMaterialsTexts expected = InitialMaterialsTexts(',');
    expected.RoofLength = "12";
    expected.Waste = "5";
    EXPECT_EQ(reading.File.Materials, expected);
    // An empty object still counts as materials given: the reading holds a value with the initial
    // texts, "0.5" for the overhang under this file's point.
    const TRafterFileReading point = ParseRafterFile(Replaced(
            WithMaterials("{}"), "\"decimalSeparator\": \",\"", "\"decimalSeparator\": \".\""));
    ASSERT_TRUE(point.Accepted) << point.Refusal;
    EXPECT_EQ(point.File.Materials, InitialMaterialsTexts('.'));
    // Without the key the optional stays empty, in contrast to `{}` above.
    EXPECT_FALSE(ParseRafterFile(kDefaultFileText).File.Materials);
}

// Two separators, two modes and three grades give twelve files, each with the odd texts in its
// fields.
TEST(RafterFileRoundTrip, EveryTextEveryModeEveryGradeAndBothSeparatorsComeBackExactly)
{
    for (const char separator : { ',', '.' }) {
        for (const bool useGivenLoads : { false, true }) {
            for (const std::string grade : { "1", "2", "3" }) {
                SCOPED_TRACE(std::string("separator ") + separator + ", given loads "
                             + (useGivenLoads ? "on" : "off") + ", grade " + grade);
                const TRafterFile file = OddFile(separator, useGivenLoads, grade);
                // A fatal check comes first: if the writer's own check objected, the results of
                // formatting and reading would say nothing about the round trip.
                ASSERT_EQ(CheckRafterFileContent(file), "");
                const std::string text = FormatRafterFile(file);
                const TRafterFileReading reading = ParseRafterFile(text);
                ASSERT_TRUE(reading.Accepted) << reading.Refusal << "\n" << text;
                ExpectSameInput(reading.File.Input, file.Input);
                EXPECT_EQ(reading.File.DecimalSeparator, separator);
                // Writing the reading again covers what ExpectSameInput leaves out, such as
                // project details or materials that appeared on the way.
                EXPECT_EQ(FormatRafterFile(reading.File), text);
            }
        }
    }
}

TEST(RafterFileRoundTrip, TheProjectsDetailsComeBackExactlyEachInItsPlace)
{
    // Each case has at least one detail that is not empty, so "project" is written each time. The
    // backslash followed by u0041 must come back as those six characters and not as the letter A,
    // which it would become if the writer did not escape the backslash.
    const TProjectDetails cases[] = {
        { "Жилой дом \"Сосны\"", "ул. Лесная, 5\\7\nкв. 2", "\xF0\x9F\x8F\xA0 ООО «Кровля»",
          "Иванов И.\tИ." },
        { "", "", "", "\\" },
        { "\\u0041\"", "", " ", "" },
        { "", "}\n{\"format\": 1", "", "" },
    };
    for (const TProjectDetails &details : cases) {
        SCOPED_TRACE(details.Object + " | " + details.Address + " | " + details.Customer + " | "
                     + details.Author);
        // The fields hold odd texts too, so a detail that ended up in a field, or the other way
        // round, would show.
        TRafterFile file = OddFile('.', true, "3");
        file.Project = details;
        ASSERT_EQ(CheckRafterFileContent(file), "");
        const std::string text = FormatRafterFile(file);
        const TRafterFileReading reading = ParseRafterFile(text);
        ASSERT_TRUE(reading.Accepted) << reading.Refusal << "\n" << text;
        EXPECT_EQ(reading.File.Project, details);
        ExpectSameInput(reading.File.Input, file.Input);
        EXPECT_EQ(FormatRafterFile(reading.File), text);
    }
}

TEST(RafterFileRoundTrip, TheWindowsInitialInputComesBackWithBothSeparators)
{
    for (const char separator : { ',', '.' }) {
        // The separator in the file is the one the texts were written with, so the reader gets
        // back "1,6" or "1.6" without rewriting either.
        const TRafterFileReading reading = ParseRafterFile(
                FormatRafterFile(DefaultFile(separator)));
        ASSERT_TRUE(reading.Accepted) << reading.Refusal;
        ExpectSameInput(reading.File.Input, DefaultInput(separator));
        EXPECT_EQ(reading.File.DecimalSeparator, separator);
    }
}

TEST(ParseRafterFile, ReadsTheDocumentedExample)
{
    // Reads the same literal the writer is held to, so writer and reader cannot drift apart
    // together without one of the two tests failing.
    const TRafterFileReading reading = ParseRafterFile(kDefaultFileText);
    ASSERT_TRUE(reading.Accepted) << reading.Refusal;
    ExpectSameInput(reading.File.Input, DefaultInput(','));
    EXPECT_EQ(reading.File.DecimalSeparator, ',');
    // A file without "project" has no details.
    EXPECT_EQ(reading.File.Project, TProjectDetails{});
}

TEST(ParseRafterFile, ReadsTheProjectsDetailsInAnyOrderAndIgnoresUnknownKeys)
{
    const std::string content = WithProject(
            R"({"author": "Иванов", "phone": 5, "stamp": {"x": [null]},
                              "\u006Fbject": "Дом", "customer": ""})");
    const TRafterFileReading reading = ParseRafterFile(content);
    ASSERT_TRUE(reading.Accepted) << reading.Refusal;
    EXPECT_EQ(reading.File.Project, (TProjectDetails{ "Дом", "", "", "Иванов" }));
    ExpectSameInput(reading.File.Input, DefaultInput(','));
    // For the details an empty object and no object are the same, since Project is a plain value
    // and not an optional like Materials.
    EXPECT_EQ(ParseRafterFile(WithProject("{}")).File.Project, TProjectDetails{});
}

TEST(ParseRafterFile, AMissingFieldIsAnEmptyText)
{
    // Two of the fourteen fields are given. The other twelve are expected as a default
    // TRafterInput has them, and not as the window's initial values, which would pass off a
    // made-up number as one from the file.
    const std::string content = R"({"format": "morvalet-input", "version": 1,
        "decimalSeparator": ".", "givenLoads": true, "grade": "1",
        "fields": {"slope": "45", "givenNormative": "7"}})";
    TRafterInput expected;
    expected.TextSlope = "45";
    expected.TextGivenNormative = "7";
    expected.UseGivenLoads = true;
    expected.GradeText = "1";
    ExpectSameInput(Accepted(content), expected);
}

TEST(ParseRafterFile, IgnoresUnknownKeysWhateverTheyHold)
{
    // The unknown keys hold nested objects, arrays, null and numbers. "grade2" and "spanC"
    // resemble known keys, so a match by the start of a key would fail here.
    std::string content = Replaced(kDefaultFileText, "\"version\": 1,",
                                   "\"version\": 1, \"comment\": {\"by\": [1, {\"x\": null}]}, "
                                   "\"later\": [[[\"deep\"]]], \"grade2\": 4,");
    // Within "fields" too, a number or an object is refused just under a known key; under an
    // unknown one it is passed over.
    content = Replaced(content, "\"spanA\": \"3\",",
                       "\"spanA\": \"3\", \"spanC\": \"9\", \"note\": 5, \"obj\": {},");
    ExpectSameInput(Accepted(content), DefaultInput(','));
}

TEST(ParseRafterFile, MatchesKeysWrittenWithEscapes)
{
    std::string content = Replaced(kDefaultFileText, "\"grade\"", "\"gr\\u0061de\"");
    content = Replaced(content, "\"spanA\"", "\"\\u0073panA\"");
    ExpectSameInput(Accepted(content), DefaultInput(','));
}

TEST(ParseRafterFile, TakesTheKeysInAnyOrderAndAnyBlanks)
{
    // "fields" comes first and "format" last, with no blank between tokens, so the reader cannot
    // count on having seen the format, the version or the separator when it meets the texts.
    const std::string content = "{\"fields\":{\"snowFactor\":\"1,6\",\"givenNormative\":\"130\","
                                "\"givenDesign\":\"200\",\"snow\":\"120\",\"roofing\":\"10\","
                                "\"battenSpacing\":\"350\",\"battenHeight\":\"32\","
                                "\"battenWidth\":\"100\",\"rafterSpacing\":\"1200\","
                                "\"rafterHeight\":\"150\",\"rafterWidth\":\"50\",\"slope\":\"30\","
                                "\"spanB\":\"2\",\"spanA\":\"3\"},\"grade\":\"2\","
                                "\"givenLoads\":false,\"decimalSeparator\":\",\","
                                "\"version\":1,\"format\":\"morvalet-input\"}";
    ExpectSameInput(Accepted(content), DefaultInput(','));
    // Carriage returns, line feeds, tabs and spaces are the blanks JSON allows, and they may also
    // stand before and after the document.
    ExpectSameInput(Accepted("\r\n\t " + kDefaultFileText + "\r\n\t "), DefaultInput(','));
}

TEST(ParseRafterFile, SkipsAByteOrderMarkAtTheStart)
{
    ExpectSameInput(Accepted("\xEF\xBB\xBF" + kDefaultFileText), DefaultInput(','));
    // Its place is not counted: the fault is where an editor shows it.
    EXPECT_EQ(Refusal("\xEF\xBB\xBF{x"),
              "Файл не является документом JSON: неожиданный символ «x» (строка 1, столбец 2).");
}

// Only the file's own mark is skipped: a text that starts with U+FEFF, written raw or escaped,
// keeps it, and writes it back byte for byte.
TEST(ParseRafterFile, KeepsAByteOrderMarkThatStartsAText)
{
    // The texts put U+FEFF at the start of a field and of a detail, alone in a detail and at the
    // end of one, along with two separators of lines and a mark of direction, which an editor does
    // not show.
    TRafterFile file{ DefaultInput(','), ',', {} };
    file.Input.TextA = "\uFEFF3";
    file.Input.TextSnowFactor = "1,6\u2028";
    file.Project = { "\uFEFF", "\uFEFFул.\u2029Лесная", "", "\u202E\uFEFF" };
    const std::string content = FormatRafterFile(file);
    // With and without a mark before the document the reading must be the same. Both are written
    // back as content, so the file's own mark is dropped on saving.
    for (const std::string &read : { content, "\xEF\xBB\xBF" + content }) {
        const TRafterFileReading reading = ParseRafterFile(read);
        ASSERT_TRUE(reading.Accepted) << reading.Refusal;
        EXPECT_EQ(reading.File.Input.TextA, file.Input.TextA);
        EXPECT_EQ(reading.File.Input.TextSnowFactor, file.Input.TextSnowFactor);
        EXPECT_EQ(reading.File.Project, file.Project);
        EXPECT_EQ(FormatRafterFile(reading.File), content);
    }
    std::string escaped = content;
    // Turns the first raw U+FEFF before a 3 into its six-character escape. It relies on the writer
    // leaving the character raw: if it were escaped already, find would give npos and replace
    // would throw.
    escaped.replace(escaped.find("\uFEFF3"), std::string("\uFEFF3").size(), "\\ufeff3");
    EXPECT_EQ(ParseRafterFile(escaped).File.Input.TextA, "\uFEFF3");
}

TEST(ParseRafterFile, TakesVersionOneInAnyJsonSpelling)
{
    // The version is compared by its value and not by its spelling: 10E-1 is 10 × 0.1 = 1.
    for (const char *version : { "1.0", "1e0", "10E-1" }) {
        SCOPED_TRACE(version);
        ExpectSameInput(Accepted(Replaced(kDefaultFileText, "\"version\": 1,",
                                          "\"version\": " + std::string(version) + ",")),
                        DefaultInput(','));
    }
}

TEST(ParseRafterFile, ReadsAFileOfExactlyTheLargestSizeAndRefusesOneByteMore)
{
    std::string content = kDefaultFileText;
    // Blanks after the document are allowed, so the padding changes the size and nothing else; one
    // more blank is then the single cause of the refusal.
    content.resize(kMaxRafterFileSize, ' ');
    ExpectSameInput(Accepted(content), DefaultInput(','));
    content += ' ';
    EXPECT_EQ(Refusal(content), "Файл слишком велик: больше 1 МиБ.");
}

// A file's content with the full sentence the reader must refuse it with.
struct TRefusedCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char *Name;
    std::string Content;
    std::string Message;
};

// GoogleTest finds this by the type's namespace and prints the name in place of the value, which
// would otherwise put bytes or whole file contents into the log.
void PrintTo(const TRefusedCase &c, std::ostream *os)
{
    *os << c.Name;
}

// Holds no state: it ties the name of the suite to the type of its cases, from which each test
// gets its case by GetParam.
class RefusedFile : public testing::TestWithParam<TRefusedCase>
{
};

TEST_P(RefusedFile, IsRefusedWithItsReason)
{
    // An accepted file gives "accepted" here, so it fails against any message instead of passing
    // unnoticed.
    EXPECT_EQ(Refusal(GetParam().Content), GetParam().Message);
}

// Expected for another value, another type and another case of letters alike: the format has to be
// this exact string.
const std::string kNotOurs
        = "Это не файл Морвалет: значение «format» должно быть «morvalet-input».";
// Expected for a version that is text, zero, negative or a fraction. 1e-400, too small for a
// double, belongs here as well and must not be taken for a whole number.
const std::string kBadVersion = "Значение «version» должно быть целым числом не меньше 1.";
// Expected for 2 and also for 1e400: a number too large for a double is still a newer version and
// not a malformed one.
const std::string kNewer = "Файл записан более новой версией программы: версия его формата "
                           "больше 1.";
// Expected for no character, two, a digit, a blank and a value that is no string. The Arabic
// separator is one character but two bytes in UTF-8, and it is refused as well.
const std::string kBadSeparator = "Значение «decimalSeparator» должно быть одним символом — "
                                  "разделителем дробной части, например «,» или «.».";
// The reader's wording names the key «grade»; CheckRafterFileContent words the same rule without
// it, so the two sentences are tested apart.
const std::string kBadGrade = "Марка древесины «grade» должна быть «1», «2» или «3».";
// The values 0 and "false" are refused and not converted, so the mode cannot be guessed from a
// value of another type.
const std::string kBadMode = "Значение «givenLoads» должно быть true или false.";

// The default text with the value of one key exchanged. Both values are raw JSON, so the new one
// can be of another type, hold bytes that are not UTF-8, or add a second key after itself, as the
// case with two snow factors does.
std::string WithKey(const std::string &key, const std::string &defaultValue,
                    const std::string &value)
{
    // The pattern includes the closing quote of the key, which keeps "snow" apart from
    // "snowFactor", and the single blank that the default text has after each colon.
    return Replaced(kDefaultFileText, "\"" + key + "\": " + defaultValue,
                    "\"" + key + "\": " + value);
}

// Arrays one inside the other: Nested(2) is [[]]. Under a key of the document they start at the
// second level, so 64 of them reach level 65. In the refused case the first bracket is at column
// 22 of its line, and the 64th, the one too many, at 22 + 63 = 85.
std::string Nested(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

INSTANTIATE_TEST_SUITE_P(
        Contents, RefusedFile,
        testing::Values(
                // Not a JSON document at all.
                TRefusedCase{ "Empty", "", "Файл пуст." },
                TRefusedCase{ "OnlyAByteOrderMark", "\xEF\xBB\xBF", "Файл пуст." },
                TRefusedCase{ "NotJson", "Это не JSON",
                              "Файл не является документом JSON: неожиданный символ «Э» (строка "
                              "1, столбец 1)." },
                TRefusedCase{ "CutShort",
                              kDefaultFileText.substr(0, kDefaultFileText.find("\"fields\"")),
                              "Файл не является документом JSON: неожиданный конец файла (строка "
                              "7, столбец 3)." },
                TRefusedCase{ "LoneSurrogateInAText", WithKey("snow", "\"120\"", "\"\\uD800\""),
                              "Файл не является документом JSON: непарный суррогат в "
                              "escape-последовательности (строка 11, столбец 31)." },
                TRefusedCase{ "TooDeepUnderAnUnknownKey",
                              Replaced(kDefaultFileText, "\"version\": 1,",
                                       "\"version\": 1, \"x\": " + Nested(kMaxJsonNesting) + ","),
                              "Файл не является документом JSON: вложенность глубже 64 уровней "
                              "(строка 3, столбец 85)." },
                TRefusedCase{ "TwoMebibytes", kDefaultFileText + std::string(2 << 20, ' '),
                              "Файл слишком велик: больше 1 МиБ." },
                // Not UTF-8: a byte 0xFF, and a degree sign saved in Windows-1251.
                TRefusedCase{ "InvalidUtf8", WithKey("roofing", "\"10\"", "\"1\xFF\""),
                              "Файл не в кодировке UTF-8: неверный байт 0xFF (строка 11, "
                              "столбец 18)." },
                TRefusedCase{ "Windows1251", WithKey("slope", "\"30\"", "\"30\xB0\""),
                              "Файл не в кодировке UTF-8: неверный байт 0xB0 (строка 8, столбец "
                              "45)." },
                TRefusedCase{ "OverlongSlash", WithKey("spanB", "\"2\"", "\"\xC0\xAF\""),
                              "Файл не в кодировке UTF-8: неверный байт 0xC0 (строка 8, столбец "
                              "29)." },
                // JSON, but not ours.
                TRefusedCase{ "AnArray", "[1, 2]",
                              "Это не файл Морвалет: документ JSON не является объектом." },
                TRefusedCase{ "SomeOtherObject", R"({"name": "roof"})",
                              "Это не файл Морвалет: в нём нет ключа «format»." },
                TRefusedCase{ "OtherFormat",
                              WithKey("format", "\"morvalet-input\"", "\"morvalet-output\""),
                              kNotOurs },
                TRefusedCase{ "FormatNotAString", WithKey("format", "\"morvalet-input\"", "1"),
                              kNotOurs },
                TRefusedCase{ "FormatInOtherCase",
                              WithKey("format", "\"morvalet-input\"", "\"Morvalet-Input\""),
                              kNotOurs },
                TRefusedCase{ "FormatTwice",
                              Replaced(kDefaultFileText, "\"version\": 1,",
                                       "\"version\": 1, \"format\": \"morvalet-input\","),
                              "Ключ «format» встречается в файле несколько раз." },
                // The version.
                TRefusedCase{ "NewerVersion", WithKey("version", "1", "2"), kNewer },
                TRefusedCase{ "FarNewerVersion", WithKey("version", "1", "1e400"), kNewer },
                TRefusedCase{ "NoVersion", WithoutLine("  \"version\": 1,"),
                              "В файле нет ключа «version»." },
                TRefusedCase{ "VersionAsText", WithKey("version", "1", "\"1\""), kBadVersion },
                TRefusedCase{ "VersionZero", WithKey("version", "1", "0"), kBadVersion },
                TRefusedCase{ "VersionNegative", WithKey("version", "1", "-1"), kBadVersion },
                TRefusedCase{ "VersionFraction", WithKey("version", "1", "1.5"), kBadVersion },
                TRefusedCase{ "VersionTiny", WithKey("version", "1", "1e-400"), kBadVersion },
                // The separator, the mode and the grade.
                TRefusedCase{ "NoSeparator", WithoutLine("  \"decimalSeparator\": \",\","),
                              "В файле нет ключа «decimalSeparator»." },
                TRefusedCase{ "SeparatorEmpty", WithKey("decimalSeparator", "\",\"", "\"\""),
                              kBadSeparator },
                TRefusedCase{ "SeparatorTwoCharacters",
                              WithKey("decimalSeparator", "\",\"", "\",.\""), kBadSeparator },
                TRefusedCase{ "SeparatorDigit", WithKey("decimalSeparator", "\",\"", "\"5\""),
                              kBadSeparator },
                TRefusedCase{ "SeparatorBlank", WithKey("decimalSeparator", "\",\"", "\" \""),
                              kBadSeparator },
                TRefusedCase{ "SeparatorArabic",
                              WithKey("decimalSeparator", "\",\"", "\"\xD9\xAB\""), kBadSeparator },
                TRefusedCase{ "SeparatorNumber", WithKey("decimalSeparator", "\",\"", "44"),
                              kBadSeparator },
                TRefusedCase{ "NoMode", WithoutLine("  \"givenLoads\": false,"),
                              "В файле нет ключа «givenLoads»." },
                TRefusedCase{ "ModeAsText", WithKey("givenLoads", "false", "\"false\""), kBadMode },
                TRefusedCase{ "ModeAsNumber", WithKey("givenLoads", "false", "0"), kBadMode },
                TRefusedCase{ "NoGrade", WithoutLine("  \"grade\": \"2\","),
                              "В файле нет ключа «grade»." },
                TRefusedCase{ "GradeFour", WithKey("grade", "\"2\"", "\"4\""), kBadGrade },
                TRefusedCase{ "GradeAsNumber", WithKey("grade", "\"2\"", "2"), kBadGrade },
                TRefusedCase{ "GradeEmpty", WithKey("grade", "\"2\"", "\"\""), kBadGrade },
                TRefusedCase{ "GradeWithABlank", WithKey("grade", "\"2\"", "\" 2\""), kBadGrade },
                TRefusedCase{ "GradeTwice",
                              Replaced(kDefaultFileText, "\"grade\": \"2\",",
                                       "\"grade\": \"2\", \"grade\": \"3\","),
                              "Ключ «grade» встречается в файле несколько раз." },
                // The texts.
                TRefusedCase{ "NoFields",
                              R"({"format": "morvalet-input", "version": 1, "decimalSeparator": ",",
                                  "givenLoads": false, "grade": "2"})",
                              "В файле нет ключа «fields»." },
                TRefusedCase{ "FieldsAnArray",
                              R"({"format": "morvalet-input", "version": 1, "decimalSeparator": ",",
                                  "givenLoads": false, "grade": "2", "fields": ["3", "2"]})",
                              "Значение «fields» должно быть объектом JSON." },
                TRefusedCase{ "ANumberForAText", WithKey("spanA", "\"3\"", "3"),
                              "Текст поля «spanA» должен быть строкой JSON." },
                TRefusedCase{ "NullForAText", WithKey("givenNormative", "\"130\"", "null"),
                              "Текст поля «givenNormative» должен быть строкой JSON." },
                TRefusedCase{ "ATextTwice",
                              WithKey("snowFactor", "\"1,6\"", "\"1,6\", \"snowFactor\": \"1,4\""),
                              "Поле «snowFactor» встречается в «fields» несколько раз." },
                // The project's details.
                TRefusedCase{ "ProjectAString", WithProject("\"Дом\""),
                              "Значение «project» должно быть объектом JSON." },
                TRefusedCase{ "ProjectAnArray", WithProject("[\"Дом\"]"),
                              "Значение «project» должно быть объектом JSON." },
                TRefusedCase{ "ProjectTwice", WithProject("{}, \"project\": {}"),
                              "Ключ «project» встречается в файле несколько раз." },
                TRefusedCase{ "ANumberForADetail", WithProject(R"({"object": "Дом", "author": 7})"),
                              "Сведения об объекте: значение «author» должно быть строкой JSON." },
                TRefusedCase{ "NullForADetail", WithProject(R"({"address": null})"),
                              "Сведения об объекте: значение «address» должно быть строкой "
                              "JSON." },
                TRefusedCase{ "ADetailTwice",
                              WithProject(R"({"customer": "А", "object": "", "customer": "Б"})"),
                              "Сведения об объекте: ключ «customer» встречается в «project» "
                              "несколько раз." },
                // The materials texts.
                TRefusedCase{ "MaterialsAString", WithMaterials("\"10\""),
                              "Значение «materials» должно быть объектом JSON." },
                TRefusedCase{ "MaterialsNull", WithMaterials("null"),
                              "Значение «materials» должно быть объектом JSON." },
                TRefusedCase{ "MaterialsTwice", WithMaterials("{}, \"materials\": {}"),
                              "Ключ «materials» встречается в файле несколько раз." },
                TRefusedCase{ "ANumberForAMaterialsText", WithMaterials(R"({"roofLength": 12})"),
                              "Материалы: значение «roofLength» должно быть строкой JSON." },
                TRefusedCase{ "AMaterialsTextTwice",
                              WithMaterials(R"({"lap": "1", "slopes": "2", "lap": "0,5"})"),
                              "Материалы: ключ «lap» встречается в «materials» несколько раз." },
                // Judged after the project's details.
                TRefusedCase{ "ProjectBeforeMaterials",
                              Replaced(WithProject("[]"), "\n}\n", ",\n  \"materials\": []\n}\n"),
                              "Значение «project» должно быть объектом JSON." }),
        [](const testing::TestParamInfo<TRefusedCase> &info) { return info.param.Name; });

TEST(ParseRafterFile, ReadsTheDeepestNestingAllowed)
{
    // The document is the first level, the unknown key's arrays the others.
    const std::string content = Replaced(kDefaultFileText, "\"version\": 1,",
                                         "\"version\": 1, \"x\": " + Nested(kMaxJsonNesting - 1)
                                                 + ",");
    // One level for the document and 63 for the arrays make 64, the limit itself; the refused case
    // has one array more.
    ExpectSameInput(Accepted(content), DefaultInput(','));
}

TEST(ParseRafterFile, SaysFirstThatAFileIsNotOursThenThatItIsNewer)
{
    // Each content below has two faults, and the message shows which is judged first: format
    // before version and grade, grade before the texts, texts before the details.
    const std::string badGrade = WithKey("grade", "\"2\"", "\"7\"");
    EXPECT_EQ(Refusal(Replaced(badGrade, "\"morvalet-input\"", "\"other\"")), kNotOurs);
    // A newer version is reported ahead of the bad grade, since a later format may allow grades
    // this one does not.
    EXPECT_EQ(Refusal(Replaced(badGrade, "\"version\": 1", "\"version\": 2")), kNewer);
    const std::string badText = WithKey("spanA", "\"3\"", "3");
    EXPECT_EQ(Refusal(Replaced(badText, "\"grade\": \"2\"", "\"grade\": \"7\"")), kBadGrade);
    // The details come last, wherever "project" stands in the file.
    const std::string badDetail = Replaced(WithKey("spanA", "\"3\"", "3"), "\"version\": 1,",
                                           "\"project\": 1, \"version\": 1,");
    // "project" stands before "version" here and is no object, yet the text of the field is
    // reported: the order of judging does not follow the order of keys.
    EXPECT_EQ(Refusal(badDetail), "Текст поля «spanA» должен быть строкой JSON.");
}

TEST(CheckRafterFileContent, FindsNothingAgainstAWritableFile)
{
    // An empty string means no objection.
    EXPECT_EQ(CheckRafterFileContent(DefaultFile()), "");
    // The odd texts pass because this check asks whether a file can be written and read back, and
    // not whether its texts are numbers.
    EXPECT_EQ(CheckRafterFileContent(OddFile('.', true, "1")), "");
}

TEST(CheckRafterFileContent, RefusesWhatCouldNotBeReadBack)
{
    // Each part starts again from a default file, so that its message answers to a single fault.
    TRafterFile file = DefaultFile();
    file.Input.GradeText = "4";
    EXPECT_EQ(CheckRafterFileContent(file), "Марка древесины должна быть «1», «2» или «3».");

    file = DefaultFile();
    // A blank is refused on writing because the reader refuses it too; a file saved with it could
    // not be opened.
    file.DecimalSeparator = ' ';
    EXPECT_EQ(CheckRafterFileContent(file),
              "Разделитель дробной части должен быть одним символом, например «,» или «.».");

    file = DefaultFile();
    // 0xB0 alone is a continuation byte without a lead byte, so the text is not UTF-8. The message
    // names the key in the file, battenHeight, and not the member.
    file.Input.TextBattenHeight = "32\xB0";
    EXPECT_EQ(CheckRafterFileContent(file), "Текст поля «battenHeight» не в кодировке UTF-8.");

    file = DefaultFile();
    // The bytes 0xC0 0xAF are a slash in an overlong form, which UTF-8 forbids. The details and
    // the materials have their own opening words, so that a key is not taken for a field's.
    file.Project.Address = "ул. \xC0\xAF";
    EXPECT_EQ(CheckRafterFileContent(file),
              "Сведения об объекте: текст «address» не в кодировке UTF-8.");

    file = DefaultFile();
    file.Materials = InitialMaterialsTexts(',');
    file.Materials->Waste = "10\xFF";
    EXPECT_EQ(CheckRafterFileContent(file), "Материалы: текст «waste» не в кодировке UTF-8.");
}

TEST(CheckRafterFileContent, RefusesContentOverTheLargestSizeAndTakesContentOfExactlyIt)
{
    // The longest texts an edit takes (32767 characters), each a control that takes six bytes.
    TRafterFile file = DefaultFile();
    // No text is over the length limit, so the size alone is at fault: 14 × 32767 × 6 = 2752428
    // bytes of controls against 1048576.
    for (int i = 0; i < kInputFieldCount; ++i)
        FieldText(file.Input, static_cast<TInputField>(i)) = std::string(32767, '\x01');
    EXPECT_EQ(CheckRafterFileContent(file),
              "Файл получился бы больше 1 МиБ: тексты полей слишком длинные.");

    // Exactly 1 MiB within the length of an edit: controls of six bytes in the texts, in as many
    // fields as needed, and the rest of a control's length in digits.
    file = DefaultFile();
    // The bytes still to be filled, counted from what the writer produces and not from an assumed
    // length, so that the test stands a change of layout.
    std::size_t missing = kMaxRafterFileSize - FormatRafterFile(file).size();
    // One digit takes one byte. With missing % 6 of them, at most five, the rest divides by 6 and
    // can be made up of controls alone.
    file.Input.TextRoofing += std::string(missing % 6, '0');
    missing -= missing % 6;
    for (int i = 0; i < kInputFieldCount; ++i) {
        std::string &text = FieldText(file.Input, static_cast<TInputField>(i));
        // Takes the smaller of the room left in this text and the controls still needed. The texts
        // are ASCII, so size() is also their length in characters, and at most a few characters
        // long, so the difference cannot wrap below zero. At most 1048576 / 6 = 174762 controls
        // fit, so six texts are enough and the later ones get none.
        const std::size_t controls = std::min(kMaxRafterTextLength - text.size(), missing / 6);
        text += std::string(controls, '\x01');
        // The unit is bytes again: a control counts as one character in the text but as six in the
        // file.
        missing -= controls * 6;
    }
    // Confirms the arithmetic before the limit is judged; a file one byte short would pass the
    // next check without proving anything.
    ASSERT_EQ(FormatRafterFile(file).size(), kMaxRafterFileSize);
    EXPECT_EQ(CheckRafterFileContent(file), "");
    EXPECT_TRUE(ParseRafterFile(FormatRafterFile(file)).Accepted);
    // One digit is one byte, so the file is now one over the limit.
    file.Input.TextRoofing += '0';
    EXPECT_NE(CheckRafterFileContent(file), "");
}

// The longest text is counted as the window's edit counts it, in UTF-16 units: the reader and the
// writer hold the same line, so the window and the command-line check refuse the same files.
struct TLengthCase {
    // The end of the test's name, under the same rules as in TRefusedCase.
    const char *Name;
    std::string Text;
    // Holds for the writer's check and the reader alike, and for a field, a detail and a materials
    // text.
    bool Accepted;
};

// Leaves the text out of the log, as it can be a million characters long.
void PrintTo(const TLengthCase &c, std::ostream *os)
{
    *os << c.Name;
}

// The constructor of std::string repeats a single char, but ж is two bytes in UTF-8 and U+1F600
// four, so the whole sequence is appended count times.
std::string Repeated(std::string_view character, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += character;
    return text;
}

// One set of cases serves three tests, which put the text into a field, a detail and a materials
// text.
class TextLength : public testing::TestWithParam<TLengthCase>
{
};

TEST_P(TextLength, IsJudgedInUtf16UnitsByTheReaderAndTheWriterAlike)
{
    // Asks the writer first, then gives the reader a file that the writer would not have made.
    TRafterFile file = DefaultFile();
    file.Input.TextA = GetParam().Text;
    const std::string refusal
            = "Текст поля «spanA» длиннее 32767 символов: столько поле окна не вмещает.";
    EXPECT_EQ(CheckRafterFileContent(file), GetParam().Accepted ? "" : refusal);
    // The same text in a file written by another program.
    TRafterFile accepted = file;
    // The file is written with an empty text and the long one is put in by hand, so the reader is
    // tried without help from the writer.
    accepted.Input.TextA.clear();
    std::string content = FormatRafterFile(accepted);
    const std::string empty = "\"spanA\": \"\"";
    // The text goes in unescaped. That holds while the cases consist of letters, digits and signs
    // beyond U+FFFF; a quote, a backslash or a control would make the JSON invalid and give
    // another refusal.
    content.replace(content.find(empty), empty.size(), "\"spanA\": \"" + GetParam().Text + "\"");
    const TRafterFileReading reading = ParseRafterFile(content);
    EXPECT_EQ(reading.Accepted, GetParam().Accepted);
    EXPECT_EQ(reading.Refusal, GetParam().Accepted ? "" : refusal);
}

TEST_P(TextLength, OfAProjectsDetailIsJudgedAsAFieldsText)
{
    // The sentence differs from a field's, but the limit and the unit are the same.
    TRafterFile file = DefaultFile();
    file.Project.Customer = GetParam().Text;
    const std::string refusal = "Сведения об объекте: текст «customer» длиннее 32767 символов, "
                                "столько поле окна не вмещает.";
    EXPECT_EQ(CheckRafterFileContent(file), GetParam().Accepted ? "" : refusal);
    // The details come as a single key, so the other three are empty and cannot cause the refusal.
    const TRafterFileReading reading = ParseRafterFile(
            WithProject("{\"customer\": \"" + GetParam().Text + "\"}"));
    EXPECT_EQ(reading.Accepted, GetParam().Accepted);
    EXPECT_EQ(reading.Refusal, GetParam().Accepted ? "" : refusal);
}

TEST_P(TextLength, OfAMaterialsTextIsJudgedAsAFieldsText)
{
    TRafterFile file = DefaultFile();
    // The other texts keep their initial values, so battenPrice is the one text that can be
    // refused.
    file.Materials = InitialMaterialsTexts(',');
    file.Materials->BattenPrice = GetParam().Text;
    const std::string refusal = "Материалы: текст «battenPrice» длиннее 32767 символов, "
                                "столько поле окна не вмещает.";
    EXPECT_EQ(CheckRafterFileContent(file), GetParam().Accepted ? "" : refusal);
    const TRafterFileReading reading = ParseRafterFile(
            WithMaterials("{\"battenPrice\": \"" + GetParam().Text + "\"}"));
    EXPECT_EQ(reading.Accepted, GetParam().Accepted);
    EXPECT_EQ(reading.Refusal, GetParam().Accepted ? "" : refusal);
}

// The limit is 32767 units. 32767 of ж take 65534 bytes and pass, so bytes are not counted. 16383
// pairs and a 7 make 2 × 16383 + 1 = 32767 and pass; 16384 pairs make 32768 and fail, so
// characters are not counted either. The longest case has 1000000 bytes, which keeps the file
// under 1048576 and lets the length, not the size, be the reason.
INSTANTIATE_TEST_SUITE_P(
        RafterFormat, TextLength,
        testing::Values(TLengthCase{ "LongestAscii", std::string(32767, '7'), true },
                        TLengthCase{ "OneAsciiTooMany", std::string(32768, '7'), false },
                        TLengthCase{ "LongestCyrillic", Repeated("ж", 32767), true },
                        TLengthCase{ "OneCyrillicTooMany", Repeated("ж", 32768), false },
                        // Beyond U+FFFF a character takes two units of an edit.
                        TLengthCase{ "LongestWithPairs", Repeated("\U0001F600", 16383) + "7",
                                     true },
                        TLengthCase{ "PairsOneUnitTooMany", Repeated("\U0001F600", 16384), false },
                        TLengthCase{ "FortyThousand", std::string(40001, '3'), false },
                        TLengthCase{ "AMebibyteOfLetters", std::string(1000000, 'x'), false }),
        [](const testing::TestParamInfo<TLengthCase> &info) { return info.param.Name; });

// A text under one separator and what it must become under another; a text that is no number under
// From has Expected equal to Text.
struct TRewriteCase {
    const char *Name;
    std::string Text;
    char From;
    char To;
    std::string Expected;
};

// Prints the name alone, as for the other tables.
void PrintTo(const TRewriteCase &c, std::ostream *os)
{
    *os << c.Name;
}

// The name differs from the suite RewriteDecimalSeparator below because GoogleTest does not allow
// TEST and TEST_P in one suite.
class RewriteDecimalSeparatorTable : public testing::TestWithParam<TRewriteCase>
{
};

TEST_P(RewriteDecimalSeparatorTable, RewritesANumberAndKeepsAnythingElse)
{
    const TRewriteCase &c = GetParam();
    // The rafter spacing carries the case, and the other texts are the window's initial ones. They
    // must be converted along with it, the snow factor from "1,6" to "1.6", whatever happens to
    // the text under test.
    TRafterInput input = DefaultInput(c.From);
    input.TextRafterSpacing = c.Text;
    TRafterInput expected = DefaultInput(c.To);
    expected.TextRafterSpacing = c.Expected;
    ExpectSameInput(RewriteDecimalSeparator(input, c.From, c.To), expected);
}

// A text is rewritten when it reads as a number under the old separator, with blanks, sign and
// exponent kept. "1.6" under a comma is no number and stays. 1,5e39 is too large for a float but
// still a number, so it is rewritten, while 1,5e5000 is out of the extended range too and stays.
// "50," and "+,5" count as numbers; a lone comma does not.
INSTANTIATE_TEST_SUITE_P(
        Texts, RewriteDecimalSeparatorTable,
        testing::Values(TRewriteCase{ "Fraction", "1,6", ',', '.', "1.6" },
                        TRewriteCase{ "BlanksSignAndExponent", " -1,5e3 ", ',', '.', " -1.5e3 " },
                        TRewriteCase{ "SeparatorLast", "50,", ',', '.', "50." },
                        TRewriteCase{ "SeparatorFirst", "+,5", ',', '.', "+.5" },
                        TRewriteCase{ "WholeNumber", "1200", ',', '.', "1200" },
                        TRewriteCase{ "OverflowingButANumber", "1,5e39", ',', '.', "1.5e39" },
                        TRewriteCase{ "PointToComma", "1.5E-3", '.', ',', "1,5E-3" },
                        TRewriteCase{ "OtherSeparatorKept", "1.6", ',', '.', "1.6" },
                        TRewriteCase{ "OtherSeparatorKeptBack", "1,6", '.', ',', "1,6" },
                        TRewriteCase{ "TwoSeparatorsKept", "1,2,3", ',', '.', "1,2,3" },
                        TRewriteCase{ "LoneSeparatorKept", ",", ',', '.', "," },
                        TRewriteCase{ "UnitKept", "1,6 м", ',', '.', "1,6 м" },
                        TRewriteCase{ "LettersKept", "12a", ',', '.', "12a" },
                        TRewriteCase{ "EmptyKept", "", ',', '.', "" },
                        TRewriteCase{ "BeyondTheExtendedRangeKept", "1,5e5000", ',', '.',
                                      "1,5e5000" }),
        [](const testing::TestParamInfo<TRewriteCase> &info) { return info.param.Name; });

TEST(RewriteDecimalSeparator, RewritesEveryTextAndNeitherTheModeNorTheGrade)
{
    TRafterInput input;
    for (int i = 0; i < kInputFieldCount; ++i)
        FieldText(input, static_cast<TInputField>(i)) = std::to_string(i) + ",5";
    input.UseGivenLoads = true;
    input.GradeText = "3";
    const TRafterInput rewritten = RewriteDecimalSeparator(input, ',', '.');
    for (int i = 0; i < kInputFieldCount; ++i) {
        EXPECT_EQ(FieldText(rewritten, static_cast<TInputField>(i)), std::to_string(i) + ".5")
                << InputFieldRow(static_cast<TInputField>(i)).Key;
    }
    EXPECT_TRUE(rewritten.UseGivenLoads);
    EXPECT_EQ(rewritten.GradeText, "3");
}

TEST(RewriteDecimalSeparator, RewritesTheMaterialsTextsThatAreNumbers)
{
    TMaterialsTexts texts = InitialMaterialsTexts(',');
    texts.Lap = "1,5 м";
    texts.RafterPrice = "18000,50";
    TMaterialsTexts expected = InitialMaterialsTexts('.');
    expected.Lap = "1,5 м";
    expected.RafterPrice = "18000.50";
    EXPECT_EQ(RewriteDecimalSeparator(texts, ',', '.'), expected);
    EXPECT_EQ(RewriteDecimalSeparator(texts, ',', ','), texts);
}

TEST(RewriteDecimalSeparator, ChangesNothingUnderTheSameSeparator)
{
    TRafterInput input = DefaultInput(',');
    input.TextA = "1,5";
    ExpectSameInput(RewriteDecimalSeparator(input, ',', ','), input);
}

TEST(RewriteDecimalSeparator, ARewrittenNumberKeepsItsValue)
{
    for (const std::string text : { "0,1", "-3,25e-2", "123456789,987654321", "7," }) {
        TRafterInput input;
        input.TextSnow = text;
        const TRafterInput rewritten = RewriteDecimalSeparator(input, ',', '.');
        EXPECT_EQ(StrToFloat(rewritten.TextSnow, '.'), StrToFloat(text, ',')) << text;
    }
}

// A file saved under a comma and opened under a point gives the same report, its numbers written
// with the point.
TEST(RewriteDecimalSeparator, OpeningUnderTheOtherSeparatorGivesTheSameReport)
{
    const TRafterFileReading reading = ParseRafterFile(kDefaultFileText);
    ASSERT_TRUE(reading.Accepted);
    const TCalculationOutcome saved = RunCalculation(reading.File.Input, ',');
    const TCalculationOutcome opened = RunCalculation(
            RewriteDecimalSeparator(reading.File.Input, ',', '.'), '.');
    ASSERT_TRUE(saved.Completed);
    ASSERT_TRUE(opened.Completed);
    ASSERT_EQ(opened.ReportLines.size(), saved.ReportLines.size());
    for (std::size_t i = 0; i < saved.ReportLines.size(); ++i) {
        std::string expected = saved.ReportLines[i].Text;
        for (char &c : expected) {
            if (c == ',')
                c = '.';
        }
        EXPECT_EQ(opened.ReportLines[i].Text, expected);
    }
    EXPECT_EQ(opened.ReportLines[3].Text,
              "Максимальный момент 241.7 кг*м. Несущая способность 195.0 кг*м.");
}

} // namespace
