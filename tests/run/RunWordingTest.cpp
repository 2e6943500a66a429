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

TEST(VisibleText, ShowsEveryControlCharacterAndBadByteAsTheReplacementCharacter)
{
    struct TCase {
        const char *Name;
        std::string Text;
        std::string Shown;
    };
    const TCase cases[] = {
        { "plain", "крыша 1,6 кг/м2", "крыша 1,6 кг/м2" },
        { "an escape sequence", "a\x1B[2Jb", "a\uFFFD[2Jb" },
        { "a line break and a tab", "a\nb\tc", "a\uFFFDb\uFFFDc" },
        { "NUL", std::string("a\0b", 3), "a\uFFFDb" },
        { "DEL", "a\x7F", "a\uFFFD" },
        { "C1 controls", "\u0085\u009B\u009F", "\uFFFD\uFFFD\uFFFD" },
        { "the first printable after C1", "\u00A0\u00E9", "\u00A0\u00E9" },
        { "a byte that is not UTF-8",
          "a\xFF"
          "b",
          "a\uFFFDb" },
        { "a cut sequence", "a\xD0", "a\uFFFD" },
        { "an overlong form", "\xC0\xAF", "\uFFFD\uFFFD" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(VisibleText(c.Text), c.Shown);
        // Showing again changes nothing.
        EXPECT_EQ(VisibleText(VisibleText(c.Text)), c.Shown);
    }
    EXPECT_EQ(ValidUtf8("a\x1B\xFF"), "a\x1B\uFFFD");
}

} // namespace
