/*
 * Pins down the JSON code from both ends: what AppendJsonString writes, what TJsonReader reads,
 * and the helpers that find ill-formed UTF-8 and turn a byte offset into a line and column. The
 * reader is driven call by call: BeginObject, then NextKey until it returns false with each value
 * read or skipped in between, and End last to refuse anything after the value. Faults arrive as
 * EJsonSyntax with a message and a place. The large tables are GoogleTest parameterised suites, in
 * which a struct holds one case and a fixture hands it to the test body.
 */
#include "json/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace std::string_literals;

std::string Written(std::string_view utf8)
{
    std::string out;
    AppendJsonString(out, utf8);
    return out;
}

struct TUtf8Case {
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits and underscores.
    const char *Name;
    std::string Text;
    std::size_t FirstInvalid; // std::string::npos: valid
};

// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of the
// case type. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const TUtf8Case &c, std::ostream *os)
{
    *os << c.Name;
}

class FindInvalidUtf8Table : public testing::TestWithParam<TUtf8Case>
{
};

// The answer is the offset of the character's lead byte, not of the byte that breaks it: in
// CutByAnAscii the "b" at offset 3 cuts the sequence short, but 1 is expected.
TEST_P(FindInvalidUtf8Table, NamesTheFirstByteOfTheFirstIllFormedCharacter)
{
    const TUtf8Case &c = GetParam();
    // Valid text is reported by its own size, one past the last byte: 0 for the empty row, 2 for
    // "a\x7F". The table writes npos for it so that no row has to count its bytes.
    const std::size_t expected = c.FirstInvalid == std::string::npos ? c.Text.size()
                                                                     : c.FirstInvalid;
    EXPECT_EQ(FindInvalidUtf8(c.Text), expected);
}

// In the rows below the literal of CutByAnAscii is split because a hex escape takes every hex
// digit that follows, and "\x82b" would be read as one escape.
constexpr std::size_t kValid = std::string::npos;

// The edges of each length, and each way a sequence can be ill-formed, behind a valid "a".
INSTANTIATE_TEST_SUITE_P(
        Sequences, FindInvalidUtf8Table,
        testing::Values(TUtf8Case{ "Empty", "", kValid },
                        TUtf8Case{ "LastOneByte", "a\x7F", kValid },
                        TUtf8Case{ "FirstTwoBytes", "a\xC2\x80", kValid },
                        TUtf8Case{ "LastTwoBytes", "a\xDF\xBF", kValid },
                        TUtf8Case{ "FirstThreeBytes", "a\xE0\xA0\x80", kValid },
                        TUtf8Case{ "LastBeforeSurrogates", "a\xED\x9F\xBF", kValid },
                        TUtf8Case{ "FirstAfterSurrogates", "a\xEE\x80\x80", kValid },
                        TUtf8Case{ "LastThreeBytes", "a\xEF\xBF\xBF", kValid },
                        TUtf8Case{ "FirstFourBytes", "a\xF0\x90\x80\x80", kValid },
                        TUtf8Case{ "LastCharacter", "a\xF4\x8F\xBF\xBF", kValid },
                        TUtf8Case{ "Cyrillic", "Прочность", kValid },
                        TUtf8Case{ "LoneContinuation", "a\x80", 1 },
                        TUtf8Case{ "OverlongTwoBytes", "a\xC0\xAF", 1 },
                        TUtf8Case{ "OverlongTwoBytesC1", "a\xC1\xBF", 1 },
                        TUtf8Case{ "OverlongThreeBytes", "a\xE0\x9F\xBF", 1 },
                        TUtf8Case{ "Surrogate", "a\xED\xA0\x80", 1 },
                        TUtf8Case{ "OverlongFourBytes", "a\xF0\x8F\xBF\xBF", 1 },
                        TUtf8Case{ "BeyondTheLastCharacter", "a\xF4\x90\x80\x80", 1 },
                        TUtf8Case{ "LeadF5", "a\xF5\x80\x80\x80", 1 },
                        TUtf8Case{ "ByteFF", "a\xFF", 1 },
                        TUtf8Case{ "CutAtTheEnd", "a\xE2\x82", 1 },
                        TUtf8Case{ "CutByAnAscii",
                                   "a\xE2\x82"
                                   "b",
                                   1 },
                        TUtf8Case{ "ThirdByteNotAContinuation", "a\xF0\x90\x41\x80", 1 },
                        TUtf8Case{ "AfterAValidCyrillic", "Ж\xFF", 2 }),
        [](const testing::TestParamInfo<TUtf8Case> &info) { return info.param.Name; });

TEST(AppendJsonString, EscapesQuotesBackslashesAndControlsAndNothingElse)
{
    EXPECT_EQ(Written(""), "\"\"");
    EXPECT_EQ(Written("a\"b\\c/d"), "\"a\\\"b\\\\c/d\"");
    EXPECT_EQ(Written("\b\f\n\r\t"), "\"\\b\\f\\n\\r\\t\"");
    EXPECT_EQ(Written("\0\x01\x1f"s), "\"\\u0000\\u0001\\u001f\"");
    // DEL, Cyrillic, a four-byte character and the line separator are written as they are.
    EXPECT_EQ(Written("\x7F Ж \xF0\x9F\x8F\xA0 \xE2\x80\xA8"),
              "\"\x7F Ж \xF0\x9F\x8F\xA0 \xE2\x80\xA8\"");
}

TEST(AppendJsonString, AppendsToWhatIsThere)
{
    std::string out = "x: ";
    AppendJsonString(out, "y");
    EXPECT_EQ(out, "x: \"y\"");
}

// The old contents of out must be gone from the result, which shows that ReadString replaces where
// AppendJsonString appends. End refuses anything left after the string.
std::string ReadOneString(std::string_view text)
{
    TJsonReader reader(text);
    std::string out = "old";
    reader.ReadString(out);
    reader.End();
    return out;
}

TEST(TJsonReader, DecodesEveryEscapeIncludingSurrogatePairs)
{
    // The raw literal hands the backslashes to the reader untouched. The pair D83C, DFE0 joins
    // into 0x10000 + (0x3C << 10) + 0x3E0 = 0x1F3E0, written in UTF-8 as F0 9F 8F A0. The expected
    // side needs the s suffix to keep the NUL at its end.
    EXPECT_EQ(ReadOneString(R"("\" \\ \/ \b \f \n \r \t \u0041 \u0416 \uD83C\uDFE0 \u0000")"),
              "\" \\ / \b \f \n \r \t A Ж \xF0\x9F\x8F\xA0 \0"s);
}

TEST(TJsonReader, ReadsBackWhatAppendJsonStringWrote)
{
    const std::string text = "\"\\/\b\f\n\r\t\x01\x1f\x7f Ж \xF0\x9F\x8F\xA0\0"s;
    EXPECT_EQ(ReadOneString(Written(text)), text);
}

TEST(TJsonReader, TellsTheKindOfTheNextValueAfterItsBlanks)
{
    const std::pair<const char *, TJsonKind> values[] = {
        { " \t\r\n{}", TJsonKind::Object }, { "[]", TJsonKind::Array },
        { "\"\"", TJsonKind::String },      { "0", TJsonKind::Number },
        { "-1", TJsonKind::Number },        { "true", TJsonKind::Boolean },
        { "false", TJsonKind::Boolean },    { "null", TJsonKind::Null },
    };
    for (const auto &[text, kind] : values)
        EXPECT_EQ(TJsonReader(text).NextKind(), kind) << text;
}

TEST(TJsonReader, GivesTheMembersInTheirOrderDuplicatesIncluded)
{
    // The key b comes twice with values of different types; the reader reports both and leaves it
    // to the caller to decide what a repeat means.
    TJsonReader reader(R"( {"b": 1.5e3, "a": true, "b": "x", "n": null, "o": {"deep": [1]}} )");
    std::string_view key;
    std::string text;
    reader.BeginObject();
    ASSERT_TRUE(reader.NextKey(key));
    EXPECT_EQ(key, "b");
    // Numbers come back as their source text, not as 1500, so no precision is lost on the way and
    // conversion is the caller's.
    EXPECT_EQ(reader.ReadNumber(), "1.5e3");
    ASSERT_TRUE(reader.NextKey(key));
    EXPECT_EQ(key, "a");
    EXPECT_TRUE(reader.ReadBoolean());
    ASSERT_TRUE(reader.NextKey(key));
    EXPECT_EQ(key, "b");
    reader.ReadString(text);
    EXPECT_EQ(text, "x");
    ASSERT_TRUE(reader.NextKey(key));
    EXPECT_EQ(key, "n");
    // The null is passed over with SkipValue, which takes a value of any kind; below it takes a
    // whole array in one call.
    reader.SkipValue();
    ASSERT_TRUE(reader.NextKey(key));
    EXPECT_EQ(key, "o");
    // After this call NextKey speaks for the inner object; its end gives one false, and the next
    // call goes on with the outer object where it was left.
    reader.BeginObject();
    ASSERT_TRUE(reader.NextKey(key));
    EXPECT_EQ(key, "deep");
    reader.SkipValue();
    EXPECT_FALSE(reader.NextKey(key));
    EXPECT_FALSE(reader.NextKey(key)); // the outer object ends too
    reader.End();
}

TEST(TJsonReader, DecodesAKeyWithEscapesAndKeepsItUntilTheNextKey)
{
    // The decoded spanA appears nowhere in the source text, so the view that NextKey gives has to
    // rest on storage outside it. A plain key after two escaped ones checks that nothing of a
    // decoded key is left over.
    TJsonReader reader(R"({"sp\u0061nA": 1, "\"": 2, "plain": 3})");
    std::string_view key;
    reader.BeginObject();
    ASSERT_TRUE(reader.NextKey(key));
    EXPECT_EQ(key, "spanA");
    EXPECT_EQ(reader.ReadNumber(), "1");
    ASSERT_TRUE(reader.NextKey(key));
    EXPECT_EQ(key, "\"");
    EXPECT_EQ(reader.ReadNumber(), "2");
    ASSERT_TRUE(reader.NextKey(key));
    EXPECT_EQ(key, "plain");
    EXPECT_EQ(reader.ReadNumber(), "3");
    EXPECT_FALSE(reader.NextKey(key));
}

TEST(TJsonReader, ReadsAnEmptyObject)
{
    // NextKey is false on the first call, so a loop over the members runs zero times. The closing
    // brace is consumed by then, and End has just the last blank to pass.
    TJsonReader reader(" { } ");
    std::string_view key = "untouched";
    reader.BeginObject();
    EXPECT_FALSE(reader.NextKey(key));
    reader.End();
}

struct TSyntaxCase {
    const char *Name;
    // A std::string, not a pointer, so that a row with the s suffix can hold a NUL byte and go on
    // after it.
    std::string Text;
    const char *What; // nullptr: valid
    // Line and column count from 1; rows of valid text leave both at their defaults, and the test
    // does not read them.
    std::size_t Line = 1;
    std::size_t Column = 1;
};

void PrintTo(const TSyntaxCase &c, std::ostream *os)
{
    *os << c.Name;
}

class SkipValueSyntax : public testing::TestWithParam<TSyntaxCase>
{
};

TEST_P(SkipValueSyntax, AcceptsJsonAndNamesTheFirstFaultAndItsPlace)
{
    const TSyntaxCase &c = GetParam();
    try {
        // The reader is built inside the try, so a fault counts whichever call raises it: "{} {}"
        // passes SkipValue, which stops after the first object, and is refused in End.
        TJsonReader reader(c.Text);
        reader.SkipValue();
        reader.End();
        EXPECT_EQ(c.What, nullptr) << "accepted";
    } catch (const EJsonSyntax &fault) {
        // A fault in a row marked valid ends the test here, before its null What could be compared
        // as text.
        ASSERT_NE(c.What, nullptr) << fault.What();
        EXPECT_EQ(fault.What(), c.What);
        // The place depends on the fault. A bad character is named where it stands: the last brace
        // in {"a": 1,} is column 9. A bad number or escape is named at its start, so [01] gives 2.
        // Text that is cut off is named one past its last character: ["abc has five, which gives
        // 6.
        EXPECT_EQ(fault.Place().Line, c.Line);
        EXPECT_EQ(fault.Place().Column, c.Column);
    }
}

// Nested(3) is [[[]]]. One level beyond the limit the fault falls on the first bracket too many,
// so its column is kMaxJsonNesting + 1.
std::string Nested(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// The messages are compared word for word, so a change of wording in the reader has to be made
// here as well. The TooDeep row spells the limit as 64 in its message but builds its text from
// kMaxJsonNesting, and the two must agree. 0x10 is no bad number to the reader: it takes the 0 and
// finds text left over at column 2. A high surrogate followed by an escape that is not a low one
// is reported at the high one.
INSTANTIATE_TEST_SUITE_P(
        Documents, SkipValueSyntax,
        testing::Values(
                TSyntaxCase{ "Zero", "0", nullptr }, TSyntaxCase{ "MinusZero", "-0", nullptr },
                TSyntaxCase{ "Fraction", "1.25", nullptr },
                TSyntaxCase{ "Exponents", "[1e5, 1E+5, -2.5e-3]", nullptr },
                TSyntaxCase{ "Literals", " [true, false, null] ", nullptr },
                TSyntaxCase{ "BlanksOfEveryKind", "\t\r\n {\n\"a\" :\t[ ] } \n", nullptr },
                TSyntaxCase{ "DeepestNesting", Nested(kMaxJsonNesting), nullptr },
                TSyntaxCase{ "TooDeep", Nested(kMaxJsonNesting + 1),
                             "вложенность глубже 64 уровней", 1, kMaxJsonNesting + 1 },
                TSyntaxCase{ "Nothing", "", "неожиданный конец файла", 1, 1 },
                TSyntaxCase{ "OnlyBlanks", " \n ", "неожиданный конец файла", 2, 2 },
                TSyntaxCase{ "Word", "morvalet", "неожиданный символ «m»", 1, 1 },
                TSyntaxCase{ "LeadingZero", "[01]", "неверное число", 1, 2 },
                TSyntaxCase{ "NoFractionDigits", "1.", "неверное число", 1, 1 },
                TSyntaxCase{ "NoIntegerDigits", ".5", "неожиданный символ «.»", 1, 1 },
                TSyntaxCase{ "LoneMinus", "-", "неверное число", 1, 1 },
                TSyntaxCase{ "NoExponentDigits", "1e+", "неверное число", 1, 1 },
                TSyntaxCase{ "PlusSign", "+1", "неожиданный символ «+»", 1, 1 },
                TSyntaxCase{ "Hexadecimal", "0x10", "лишний текст после конца документа", 1, 2 },
                TSyntaxCase{ "TrailingComma", "{\"a\": 1,}", "неожиданный символ «}»", 1, 9 },
                TSyntaxCase{ "MissingColon", "{\"a\" 1}", "неожиданный символ «1»", 1, 6 },
                TSyntaxCase{ "SingleQuotes", "['a']", "неожиданный символ «'»", 1, 2 },
                TSyntaxCase{ "KeyNotAString", "{a: 1}", "неожиданный символ «a»", 1, 2 },
                TSyntaxCase{ "TwoDocuments", "{} {}", "лишний текст после конца документа", 1, 4 },
                TSyntaxCase{ "CutInAString", "[\"abc", "неожиданный конец файла", 1, 6 },
                TSyntaxCase{ "CutLiteral", "tru", "неожиданный конец файла", 1, 4 },
                TSyntaxCase{ "WrongLiteral", "nul1", "неожиданный символ «1»", 1, 4 },
                TSyntaxCase{ "RawTab", "\"a\tb\"", "управляющий символ U+0009 внутри строки", 1,
                             3 },
                TSyntaxCase{ "RawLineBreak", "[\n\"a\nb\"]",
                             "управляющий символ U+000A внутри строки", 2, 3 },
                TSyntaxCase{ "UnknownEscape", "\"a\\x\"", "неверная escape-последовательность", 1,
                             3 },
                TSyntaxCase{ "ShortUnicodeEscape", "\"\\u12\"",
                             "неверная escape-последовательность", 1, 2 },
                TSyntaxCase{ "NonHexUnicodeEscape", "\"\\u12G4\"",
                             "неверная escape-последовательность", 1, 2 },
                TSyntaxCase{ "LoneHighSurrogate", "\"\\uD800\"",
                             "непарный суррогат в escape-последовательности", 1, 2 },
                TSyntaxCase{ "LoneLowSurrogate", "\"\\uDC00\"",
                             "непарный суррогат в escape-последовательности", 1, 2 },
                TSyntaxCase{ "HighThenNotLow", "\"\\uD800\\u0041\"",
                             "непарный суррогат в escape-последовательности", 1, 2 },
                // Columns count characters: the Cyrillic letters are one column each.
                TSyntaxCase{ "ColumnInCharacters", "{\"пролет\": ж}", "неожиданный символ «ж»", 1,
                             12 },
                // Invisible characters are named by their code.
                TSyntaxCase{ "NoBreakSpace", "[\xC2\xA0]", "неожиданный символ U+00A0", 1, 2 },
                TSyntaxCase{ "ByteOrderMarkInside", "[\xEF\xBB\xBF]", "неожиданный символ U+FEFF",
                             1, 2 },
                TSyntaxCase{ "Nul", "[\0]"s, "неожиданный символ U+0000", 1, 2 }),
        [](const testing::TestParamInfo<TSyntaxCase> &info) { return info.param.Name; });

// Documents that a strict RFC 8259 reader must accept ("y_") or refuse ("n_"), named in the manner
// of the public JSON parsing test suites; the implementation's own choices where the RFC leaves one
// ("i_") are fixed here too. Each document is checked as a file is: its bytes as UTF-8 first, then
// read as one value with nothing after it.
struct TDocumentCase {
    const char *Name;
    // The s suffix matters for NUL rows: "[]\0"s has three bytes and must be refused, while the
    // bare literal would arrive as a valid [].
    std::string Text;
};

void PrintTo(const TDocumentCase &c, std::ostream *os)
{
    *os << c.Name;
}

bool Accepts(std::string_view text)
{
    // FindInvalidUtf8 gives the size for valid text, so any smaller offset means an ill-formed
    // character. For empty text 0 equals 0, and it is left to the reader to refuse it.
    if (FindInvalidUtf8(text) != text.size())
        return false;
    try {
        TJsonReader reader(text);
        reader.SkipValue();
        reader.End();
        // Reached only when End has found nothing left: "1 2" passes SkipValue with the 1 and
        // fails on the 2.
        return true;
    } catch (const EJsonSyntax &) {
        // Other exceptions are let through and fail the test, so an unrelated error cannot pass
        // for a refusal.
        return false;
    }
}

std::string CaseName(const testing::TestParamInfo<TDocumentCase> &info)
{
    return info.param.Name;
}

// The expected answer is in the fixture, not in the row: TDocumentCase has no field for it, and
// the same type serves both tables.
class Accepted : public testing::TestWithParam<TDocumentCase>
{
};

TEST_P(Accepted, AsOneDocument)
{
    EXPECT_TRUE(Accepts(GetParam().Text)) << GetParam().Text;
}

class Refused : public testing::TestWithParam<TDocumentCase>
{
};

TEST_P(Refused, AsOneDocument)
{
    EXPECT_FALSE(Accepts(GetParam().Text)) << GetParam().Text;
}

// Several of these are easy to refuse by mistake. Repeated keys pass, as do DEL, the line
// separator and U+FFFF unescaped in strings. A leading zero is fine in an exponent, as in 1e007,
// though not in the integer part, as 012 in the next table shows.
INSTANTIATE_TEST_SUITE_P(
        Documents, Accepted,
        testing::Values(TDocumentCase{ "y_array_empty", "[]" },
                        TDocumentCase{ "y_array_empty_string", "[\"\"]" },
                        TDocumentCase{ "y_array_arrays", "[[], [[]], [[], []]]" },
                        TDocumentCase{ "y_array_mixed", "[1, \"a\", true, false, null, {}, []]" },
                        TDocumentCase{ "y_array_blanks_everywhere", " [ 1 , 2 ] " },
                        TDocumentCase{ "y_array_no_blanks", "[1,2,3]" },
                        TDocumentCase{ "y_object_empty", "{}" },
                        TDocumentCase{ "y_object_empty_key", "{\"\": 0}" },
                        TDocumentCase{ "y_object_duplicate_keys", "{\"a\": 1, \"a\": 2}" },
                        TDocumentCase{ "y_object_nested", "{\"a\": {\"b\": {\"c\": []}}}" },
                        TDocumentCase{ "y_object_escaped_key", "{\"\\u0061\\n\": 1}" },
                        TDocumentCase{ "y_object_members_after_inner_objects",
                                       "{\"a\": {\"b\": 1}, \"c\": [{\"d\": 2}, {}], \"e\": {}}" },
                        TDocumentCase{ "y_number_zero", "0" },
                        TDocumentCase{ "y_number_minus_zero", "-0" },
                        TDocumentCase{ "y_number_minus_zero_fraction", "-0.0" },
                        TDocumentCase{ "y_number_negative", "-123" },
                        TDocumentCase{ "y_number_fraction", "3.14159" },
                        TDocumentCase{ "y_number_exponent", "1e10" },
                        TDocumentCase{ "y_number_capital_exponent", "1E10" },
                        TDocumentCase{ "y_number_exponent_plus", "1e+10" },
                        TDocumentCase{ "y_number_exponent_minus", "1e-10" },
                        TDocumentCase{ "y_number_fraction_exponent", "-0.5E-3" },
                        TDocumentCase{ "y_number_exponent_leading_zeros", "1e007" },
                        // Numbers are kept as written: range is the caller's concern.
                        TDocumentCase{ "i_number_huge_exponent", "1e999999" },
                        TDocumentCase{ "i_number_many_digits", std::string(400, '9') },
                        TDocumentCase{ "y_string_empty", "\"\"" },
                        TDocumentCase{ "y_string_every_short_escape",
                                       "\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t\"" },
                        TDocumentCase{ "y_string_unicode_escape", "\"\\u0416\"" },
                        TDocumentCase{ "y_string_unicode_escape_lower_hex", "\"\\u00e9\"" },
                        TDocumentCase{ "y_string_escaped_nul", "\"\\u0000\"" },
                        TDocumentCase{ "y_string_surrogate_pair", "\"\\uD834\\uDD1E\"" },
                        TDocumentCase{ "y_string_last_character_escaped", "\"\\uDBFF\\uDFFF\"" },
                        TDocumentCase{ "y_string_cyrillic", "\"Стропило\"" },
                        TDocumentCase{ "y_string_four_byte_character", "\"\xF0\x9F\x8F\xA0\"" },
                        TDocumentCase{ "y_string_del", "\"\x7F\"" },
                        TDocumentCase{ "y_string_line_separator", "\"\xE2\x80\xA8\"" },
                        TDocumentCase{ "y_string_noncharacter", "\"\xEF\xBF\xBF\"" },
                        TDocumentCase{ "y_string_single_quote", "\"'\"" },
                        TDocumentCase{ "y_string_slash_unescaped", "\"a/b\"" },
                        TDocumentCase{ "y_literal_true", "true" },
                        TDocumentCase{ "y_literal_false", "false" },
                        TDocumentCase{ "y_literal_null", "null" },
                        TDocumentCase{ "y_blanks_around", " \t\r\n1\n\r\t " },
                        TDocumentCase{ "i_nesting_at_the_limit", Nested(kMaxJsonNesting) },
                        TDocumentCase{ "i_objects_at_the_limit",
                                       [] {
                                           std::string text;
                                           // The last level is an empty object, so with a limit of
                                           // 3 the text would be {"a":{"a":{}}}: exactly as many
                                           // objects as the limit. Objects count towards the depth
                                           // just as arrays do.
                                           for (int i = 0; i < kMaxJsonNesting; ++i)
                                               text += i + 1 == kMaxJsonNesting ? "{" : "{\"a\":";
                                           return text + std::string(kMaxJsonNesting, '}');
                                       }() }),
        CaseName);

// Different steps of Accepts refuse these. The rows with ill-formed UTF-8 never reach the reader,
// while "1]", "{}{}" and "[] ," begin with a good value and fall at End. A new row is best given a
// single fault, or it could be refused for another reason than the one it is named after.
INSTANTIATE_TEST_SUITE_P(
        Documents, Refused,
        testing::Values(
                TDocumentCase{ "n_empty", "" }, TDocumentCase{ "n_only_blanks", " \n\t" },
                TDocumentCase{ "n_array_unclosed", "[1" },
                TDocumentCase{ "n_array_unopened", "1]" },
                TDocumentCase{ "n_array_trailing_comma", "[1,]" },
                TDocumentCase{ "n_array_leading_comma", "[,1]" },
                TDocumentCase{ "n_array_double_comma", "[1,,2]" },
                TDocumentCase{ "n_array_only_comma", "[,]" },
                TDocumentCase{ "n_array_missing_comma", "[1 2]" },
                TDocumentCase{ "n_array_colon", "[1: 2]" },
                TDocumentCase{ "n_array_closed_by_brace", "[1}" },
                TDocumentCase{ "n_object_unclosed", "{\"a\": 1" },
                TDocumentCase{ "n_object_trailing_comma", "{\"a\": 1,}" },
                TDocumentCase{ "n_object_leading_comma", "{,\"a\": 1}" },
                TDocumentCase{ "n_object_missing_value", "{\"a\":}" },
                TDocumentCase{ "n_object_missing_colon", "{\"a\" 1}" },
                TDocumentCase{ "n_object_double_colon", "{\"a\":: 1}" },
                TDocumentCase{ "n_object_key_without_quotes", "{a: 1}" },
                TDocumentCase{ "n_object_key_in_single_quotes", "{'a': 1}" },
                TDocumentCase{ "n_object_key_a_number", "{1: 1}" },
                TDocumentCase{ "n_object_key_only", "{\"a\"}" },
                TDocumentCase{ "n_object_missing_comma", "{\"a\": 1 \"b\": 2}" },
                TDocumentCase{ "n_object_closed_by_bracket", "{\"a\": 1]" },
                TDocumentCase{ "n_object_missing_comma_after_inner_object",
                               "{\"a\": {\"b\": 1} \"c\": 2}" },
                TDocumentCase{ "n_object_comma_first_in_inner_object", "{\"a\": {, \"b\": 1}}" },
                TDocumentCase{ "n_number_leading_zero", "012" },
                TDocumentCase{ "n_number_minus_leading_zero", "-01" },
                TDocumentCase{ "n_number_plus", "+1" }, TDocumentCase{ "n_number_lone_minus", "-" },
                TDocumentCase{ "n_number_minus_blank", "- 1" },
                TDocumentCase{ "n_number_point_first", ".1" },
                TDocumentCase{ "n_number_point_last", "1." },
                TDocumentCase{ "n_number_point_before_exponent", "1.e5" },
                TDocumentCase{ "n_number_exponent_without_digits", "1e" },
                TDocumentCase{ "n_number_exponent_sign_only", "1e-" },
                TDocumentCase{ "n_number_exponent_twice", "1e5e5" },
                TDocumentCase{ "n_number_two_points", "1.2.3" },
                TDocumentCase{ "n_number_hexadecimal", "0x1F" },
                TDocumentCase{ "n_number_infinity", "Infinity" },
                TDocumentCase{ "n_number_nan", "NaN" },
                TDocumentCase{ "n_number_comma_decimal", "1,5" },
                TDocumentCase{ "n_number_full_width_digit", "\xEF\xBC\x91" },
                TDocumentCase{ "n_string_unclosed", "\"abc" },
                TDocumentCase{ "n_string_single_quotes", "'abc'" },
                TDocumentCase{ "n_string_raw_tab", "\"a\tb\"" },
                TDocumentCase{ "n_string_raw_line_feed", "\"a\nb\"" },
                TDocumentCase{ "n_string_raw_nul", "\"a\0b\""s },
                TDocumentCase{ "n_string_raw_unit_separator", "\"\x1F\"" },
                TDocumentCase{ "n_string_unknown_escape", "\"\\a\"" },
                TDocumentCase{ "n_string_escaped_apostrophe", "\"\\'\"" },
                TDocumentCase{ "n_string_escape_at_the_end", "\"\\" },
                TDocumentCase{ "n_string_escaped_blank", "\"\\ \"" },
                TDocumentCase{ "n_string_capital_u_escape", "\"\\U0041\"" },
                TDocumentCase{ "n_string_short_unicode_escape", "\"\\u041\"" },
                TDocumentCase{ "n_string_unicode_escape_not_hex", "\"\\u00G1\"" },
                TDocumentCase{ "n_string_unicode_escape_cut", "\"\\u00" },
                TDocumentCase{ "n_string_escaped_emoji_braces", "\"\\u{1F3E0}\"" },
                // Texts are kept as UTF-8: half of a surrogate pair has no UTF-8 form.
                TDocumentCase{ "i_string_lone_high_surrogate", "\"\\uD800\"" },
                TDocumentCase{ "i_string_lone_low_surrogate", "\"\\uDFFF\"" },
                TDocumentCase{ "i_string_high_surrogate_then_text", "\"\\uD800abc\"" },
                TDocumentCase{ "i_string_two_high_surrogates", "\"\\uD800\\uD800\"" },
                TDocumentCase{ "i_string_low_then_high_surrogate", "\"\\uDC00\\uD800\"" },
                TDocumentCase{ "n_string_invalid_utf8", "\"\xFF\"" },
                TDocumentCase{ "n_string_overlong_utf8", "\"\xC0\xAF\"" },
                TDocumentCase{ "n_string_utf8_surrogate", "\"\xED\xA0\x80\"" },
                TDocumentCase{ "n_string_cut_utf8", "\"\xE2\x82\"" },
                TDocumentCase{ "n_literal_capital_true", "True" },
                TDocumentCase{ "n_literal_cut", "fals" },
                TDocumentCase{ "n_literal_longer", "nulll" },
                TDocumentCase{ "n_literal_undefined", "undefined" },
                TDocumentCase{ "n_comment_line", "[1] // one" },
                TDocumentCase{ "n_comment_block", "/* one */ [1]" },
                TDocumentCase{ "n_two_values", "1 2" }, TDocumentCase{ "n_two_objects", "{}{}" },
                TDocumentCase{ "n_value_then_comma", "[] ," },
                TDocumentCase{ "n_blank_form_feed", "\f[]" },
                TDocumentCase{ "n_blank_vertical_tab", "[\v]" },
                TDocumentCase{ "n_blank_no_break_space", "\xC2\xA0[]" },
                // A reader of a file skips one byte order mark before handing the text over.
                TDocumentCase{ "n_byte_order_mark", "\xEF\xBB\xBF[]" },
                TDocumentCase{ "n_nul_after_the_value", "[]\0"s },
                TDocumentCase{ "i_nesting_beyond_the_limit", Nested(kMaxJsonNesting + 1) },
                TDocumentCase{ "i_objects_beyond_the_limit",
                               [] {
                                   std::string text;
                                   // The <= gives one opening more than the limit, and the
                                   // innermost object holds 1, so braces and members are well
                                   // formed and depth is left as the sole reason to refuse.
                                   for (int i = 0; i <= kMaxJsonNesting; ++i)
                                       text += "{\"a\":";
                                   return text + "1" + std::string(kMaxJsonNesting + 1, '}');
                               }() },
                TDocumentCase{ "n_nesting_unbalanced", "[[[]]" }),
        CaseName);

TEST(PlaceOf, CountsLinesAndCharacters)
{
    // Byte offsets: a 0, b 1, line break 2, Ж 3 and 4, ж 5 and 6, x 7, line break 8, nine bytes in
    // all.
    const std::string text = "ab\nЖжx\n";
    EXPECT_EQ(PlaceOf(text, 0).Line, 1u);
    EXPECT_EQ(PlaceOf(text, 0).Column, 1u);
    EXPECT_EQ(PlaceOf(text, 2).Column, 3u); // the line break itself
    EXPECT_EQ(PlaceOf(text, 3).Line, 2u);
    EXPECT_EQ(PlaceOf(text, 3).Column, 1u);
    // Offset 7 is four bytes past the line's start, which counted in bytes would give column 5.
    EXPECT_EQ(PlaceOf(text, 7).Column, 3u); // after two two-byte letters
    EXPECT_EQ(PlaceOf(text, 9).Line, 3u);
}

} // namespace
