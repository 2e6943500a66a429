#include "run/QuantityWording.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(QuantityWords, EveryQuantityHasItsOwnRowAndACaption)
{
    for (int index = 0; index <= static_cast<int>(TQuantity::GoverningLengthMm); ++index) {
        const auto quantity = static_cast<TQuantity>(index);
        const TQuantityWords &words = QuantityWords(quantity);
        SCOPED_TRACE(words.Caption);
        EXPECT_EQ(words.Quantity, quantity);
        EXPECT_STRNE(words.Caption, "");
    }
    EXPECT_STREQ(QuantityWords(TQuantity::SectionModulus).Unit, "см3");
}

TEST(TypesetUnit, RaisesPowersAndTheProductDotAndLeavesTheRestAlone)
{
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

} // namespace
