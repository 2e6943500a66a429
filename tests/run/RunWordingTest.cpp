#include "run/RunWording.h"

#include "calc/BeamAnalysis.h"
#include "calc/NumberFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

TEST(ShownNumber, IsTheReportsFormatWithItsSevenDigits)
{
    struct TCase {
        Extended Value;
        int Digits;
        char Separator;
        const char *Shown;
    };
    const TCase cases[] = {
        { 1406.25L, 1, ',', "1406,3" },       { 1406.25L, 1, '.', "1406.3" },
        { 1234567.89L, 1, ',', "1234568,0" }, { 3.4641016L, 2, ',', "3,46" },
        { 14062500, 1, ',', "1,40625E7" }, // more than seven integer digits
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(ShownNumber(c.Value, c.Digits, c.Separator), c.Shown);
        EXPECT_EQ(ShownNumber(c.Value, c.Digits, c.Separator),
                  FloatToStrF(c.Value, kShownPrecision, c.Digits, c.Separator));
    }
}

TEST(FieldCaption, EveryFieldHasBothCaptionsAndTheWindowsUnit)
{
    for (int index = 0; index < kInputFieldCount; ++index) {
        const auto field = static_cast<TInputField>(index);
        const TFieldCaption &caption = FieldCaption(field);
        SCOPED_TRACE(caption.WindowCaption);
        EXPECT_EQ(caption.Field, field);
        EXPECT_STRNE(caption.WindowCaption, "");
        EXPECT_STRNE(caption.DocumentCaption, "");
        // The window writes the unit after a comma; the document in a column of its own.
        const std::string window = caption.WindowCaption;
        const std::string unit = caption.Unit;
        if (!unit.empty()) {
            EXPECT_NE(window.find(", " + unit), std::string::npos);
        }
    }
    EXPECT_STREQ(FieldCaption(ifSnow).WindowCaption, "Снеговая, кг/м2");
    EXPECT_STREQ(FieldCaption(ifSnow).DocumentCaption, "Снеговая нагрузка");
    EXPECT_STREQ(FieldCaption(ifSlope).WindowCaption, "Угол наклона, град ");
    EXPECT_STREQ(FieldCaption(ifSlope).Unit, "град");
}

// Every view outside the report's own line names span B with the window's letter В; the report
// keeps calc's "(пролет Б)".
TEST(SpanWords, NameEachSpanAsTheWindowsCaptionsDo)
{
    struct TCase {
        TBeamSpan Span;
        const char *Caption, *InText, *Letter;
    };
    const TCase cases[] = {
        { TBeamSpan::A, "Пролет А", "пролет А", "А" },
        { TBeamSpan::B, "Пролет В", "пролет В", "В" },
        { TBeamSpan::None, "", "", "" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Caption);
        const TSpanWords &words = SpanWords(c.Span);
        EXPECT_EQ(words.Span, c.Span);
        EXPECT_STREQ(words.Caption, c.Caption);
        EXPECT_STREQ(words.InText, c.InText);
        EXPECT_STREQ(words.Letter, c.Letter);
    }
    for (const auto &[span, field] :
         { std::pair{ TBeamSpan::A, ifA }, std::pair{ TBeamSpan::B, ifB } })
        EXPECT_EQ(FieldCaption(field).WindowCaption,
                  std::string(SpanWords(span).Caption) + ", " + FieldCaption(field).Unit);
    EXPECT_STREQ(kSpanNames[0], "Пролет А");
    EXPECT_STREQ(kSpanNames[1], "Пролет В");
    EXPECT_STREQ(kSpanBLabel, "(пролет Б)");
}

TEST(SectionText, PutsTheMultiplicationSignBetweenBlanks)
{
    EXPECT_EQ(SectionText(50, 150), "50 \u00D7 150");
    EXPECT_EQ(SectionText(0, -5), "0 × -5");
    EXPECT_EQ(SectionText(2147483647, 44), "2147483647 × 44");
    // Typed texts go in as they are.
    EXPECT_EQ(SectionText("50,5", ""), "50,5 × ");
    EXPECT_EQ(SectionText(std::string_view("a\0b", 3), "x"), std::string("a\0b × x", 8));
}

// Each class of character that acts rather than shows, in each place a text is shown: a line (a
// terminal, a message), a run of its own (Qt's lines) and the title block's lines. A run is
// isolated where it holds a right-to-left character, a line of the title block on its own.
TEST(ShownText, NamesWhatActsAndIsolatesWhatReadsRightToLeft)
{
    const std::string fsi = "\u2066"; // left-to-right isolate
    const std::string pdi = "\u2069";
    struct TCase {
        const char *Name;
        std::string Text;
        std::string Line;  // the text as a line shows it
        std::string Run;   // as a run of its own shows it
        std::string Lines; // as the title block shows it, its lines parted by '\n'
    };
    const auto isolated = [&](const std::string &text) { return fsi + text + pdi; };
    const TCase cases[] = {
        { "plain", "крыша 1,6 кг/м2", "крыша 1,6 кг/м2", "крыша 1,6 кг/м2", "крыша 1,6 кг/м2" },
        { "C0 controls", "a\x1B[2Jb\tc", "a[U+001B][2Jb[U+0009]c", "a[U+001B][2Jb[U+0009]c",
          "a[U+001B][2Jb[U+0009]c" },
        { "NUL and DEL", std::string("a\0b\x7F", 4), "a[U+0000]b[U+007F]", "a[U+0000]b[U+007F]",
          "a[U+0000]b[U+007F]" },
        { "C1 controls", "\u0085\u009B", "[U+0085][U+009B]", "[U+0085][U+009B]",
          "[U+0085][U+009B]" },
        { "the first printable after C1", "\u00A0\u00E9", "\u00A0\u00E9", "\u00A0\u00E9",
          "\u00A0\u00E9" },
        { "marks and embeddings", "a\u200Eb\u200Fc\u061Cd\u202Ae\u202Bf",
          "a[U+200E]b[U+200F]c[U+061C]d[U+202A]e[U+202B]f",
          "a[U+200E]b[U+200F]c[U+061C]d[U+202A]e[U+202B]f",
          "a[U+200E]b[U+200F]c[U+061C]d[U+202A]e[U+202B]f" },
        { "pop and overrides", "Иванов\u202C\u202D\u202E.exe", "Иванов[U+202C][U+202D][U+202E].exe",
          "Иванов[U+202C][U+202D][U+202E].exe", "Иванов[U+202C][U+202D][U+202E].exe" },
        { "isolates", "\u2066a\u2067b\u2068c\u2069", "[U+2066]a[U+2067]b[U+2068]c[U+2069]",
          "[U+2066]a[U+2067]b[U+2068]c[U+2069]", "[U+2066]a[U+2067]b[U+2068]c[U+2069]" },
        { "right-to-left letters and digits", "שלום 12 \u0661\u0662 \U00010900",
          "שלום 12 \u0661\u0662 \U00010900", isolated("שלום 12 \u0661\u0662 \U00010900"),
          isolated("שלום 12 \u0661\u0662 \U00010900") },
        { "line breaks", "line\u2028שלום\u2029par\nlf\rcr\r\ncrlf",
          "line[U+2028]שלום[U+2029]par[U+000A]lf[U+000D]cr[U+000D][U+000A]crlf",
          isolated("line[U+2028]שלום[U+2029]par[U+000A]lf[U+000D]cr[U+000D][U+000A]crlf"),
          "line\n" + isolated("שלום") + "\npar\nlf\ncr\ncrlf" },
        { "breaks at the ends", "\nx\n", "[U+000A]x[U+000A]", "[U+000A]x[U+000A]", "\nx\n" },
        { "invisible format characters", "\u00AD\u200B\u200D\u2060\u206F\uFFF9",
          "[U+00AD][U+200B][U+200D][U+2060][U+206F][U+FFF9]",
          "[U+00AD][U+200B][U+200D][U+2060][U+206F][U+FFF9]",
          "[U+00AD][U+200B][U+200D][U+2060][U+206F][U+FFF9]" },
        { "a byte order mark at the start and inside", "\uFEFF3\uFEFF", "[U+FEFF]3[U+FEFF]",
          "[U+FEFF]3[U+FEFF]", "[U+FEFF]3[U+FEFF]" },
        { "bytes that are not UTF-8",
          "a\xFF"
          "b\xD0",
          "a\uFFFDb\uFFFD", "a\uFFFDb\uFFFD", "a\uFFFDb\uFFFD" },
        { "an overlong form", "\xC0\xAF", "\uFFFD\uFFFD", "\uFFFD\uFFFD", "\uFFFD\uFFFD" },
        { "beyond the basic plane", "\U0001F3E0", "\U0001F3E0", "\U0001F3E0", "\U0001F3E0" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ShownText(c.Text), c.Line);
        EXPECT_EQ(ShownText(c.Text, TShownPlace::Line), c.Line);
        EXPECT_EQ(ShownText(c.Text, TShownPlace::Run), c.Run);
        EXPECT_EQ(ShownText(c.Text, TShownPlace::Lines), c.Lines);
        // Shown again it stays as it is: nothing in it acts any more.
        EXPECT_EQ(ShownText(c.Line), c.Line);
        EXPECT_EQ(ShownText(c.Line, TShownPlace::Run), c.Run);
    }
    EXPECT_EQ(ValidUtf8("a\x1B\xFF"), "a\x1B\uFFFD");
}

} // namespace
