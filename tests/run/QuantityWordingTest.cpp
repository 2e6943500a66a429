/*
 * Checks the wording given to quantities, units and section checks: that looking up an enum value
 * returns the row made for it, that the texts are filled in, and that units, captions and lists of
 * checks are put together as expected. The expected strings are literal, so rewording a row means
 * changing them here too.
 */
#include "run/QuantityWording.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

TEST(QuantityWords, EveryQuantityHasItsOwnRowAndACaption)
{
    // Counts from 0 to Reserve, so it covers every quantity only while the enumerators are
    // consecutive and Reserve is the last.
    for (int index = 0; index <= static_cast<int>(TQuantity::Reserve); ++index) {
        const auto quantity = static_cast<TQuantity>(index);
        const TQuantityWords &words = QuantityWords(quantity);
        SCOPED_TRACE(words.Caption);
        EXPECT_EQ(words.Quantity, quantity);
        EXPECT_STRNE(words.Caption, "");
    }
    // The table keeps the plain digit; raising it to "см³" is TypesetUnit's work.
    EXPECT_STREQ(QuantityWords(TQuantity::SectionModulus).Unit, "см3");
}

TEST(TypesetUnit, RaisesPowersAndTheProductDotAndLeavesTheRestAlone)
{
    // Includes a unit whose dot is already typeset, which must come back unchanged, and the empty
    // unit.
    const std::pair<const char *, const char *> cases[] = {
        { "см3", "см³" },   { "см4", "см⁴" },   { "кг/м2", "кг/м²" }, { "кг/м3", "кг/м³" },
        { "кг*м", "кг·м" }, { "кг·м", "кг·м" }, { "мм", "мм" },       { "", "" },
    };
    for (const auto &[plain, typeset] : cases)
        EXPECT_EQ(TypesetUnit(plain), typeset) << plain;
}

TEST(CaptionWithSymbol, WritesTheSymbolAfterTheCaption)
{
    EXPECT_EQ(CaptionWithSymbol(TQuantity::SectionModulus), "Момент сопротивления W");
    EXPECT_EQ(CaptionWithSymbol(TQuantity::Section), "Сечение ноги b × h");
    EXPECT_EQ(CaptionWithSymbol(TQuantity::Stress), "Напряжение над средней опорой σ");
}

// Each check of the section has its words, and its key names it alone: no other check's, and
// none of the words morvalet-check gives a range ended by something else.
TEST(SectionCheckWords, EveryCheckHasItsWordsAndItsOwnKey)
{
    // Seeded with the reserved words, so the insert below fails on a clash with one of them just
    // as on a repeated key.
    std::set<std::string> keys{ "none", "error", "no-range", "not-applicable", "both" };
    std::set<std::string> names;
    for (const TSectionCheckKind kind : kSectionChecks) {
        const TSectionCheckWords &words = SectionCheckWords(kind);
        SCOPED_TRACE(words.Key);
        EXPECT_EQ(words.Kind, kind);
        for (const char *text : { words.Name, words.Key, words.PassesBy, words.Fails })
            EXPECT_STRNE(text, "");
        EXPECT_TRUE(keys.insert(words.Key).second);
        EXPECT_TRUE(names.insert(words.Name).second);
        EXPECT_FALSE(words.TableRows.empty());
        for (const TSectionTableRow &row : words.TableRows)
            EXPECT_NE(row.Caption(), "");
    }
}

TEST(JoinedCheckWords, ListsTheChecksInTheirOrderWithTheLastJoinBeforeTheLast)
{
    using enum TSectionCheckKind;
    const auto names = [](TFailedChecks checks) {
        return JoinedCheckWords(checks, &TSectionCheckWords::Name, ", ", " и ");
    };
    EXPECT_EQ(names({}), "");
    EXPECT_EQ(names(FailedChecksOf({ Deflection })), "прогиб");
    // Given as deflection then strength but expected with strength first: the order passed in does
    // not matter. With two names only the last join appears.
    EXPECT_EQ(names(FailedChecksOf({ Deflection, Strength })), "прочность и прогиб");
    // Names both checks in full, so a further check in the set changes this expected text.
    EXPECT_EQ(JoinedCheckWords(AllSectionChecks(), &TSectionCheckWords::PassesBy, ", ", " или "),
              "по прочности или по прогибу");
}

} // namespace
