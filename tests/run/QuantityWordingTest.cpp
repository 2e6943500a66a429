#include "run/QuantityWording.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// The plain unit with its digits written as superscripts.
std::string Superscripted(std::string unit)
{
    for (const auto &[digit, superscript] :
         { std::pair{ "2", "²" }, std::pair{ "3", "³" }, std::pair{ "4", "⁴" } })
        for (std::size_t at = unit.find(digit); at != std::string::npos; at = unit.find(digit))
            unit.replace(at, 1, superscript);
    return unit;
}

TEST(QuantityWords, EveryQuantityHasACaptionAndItsTwoUnitsDifferOnlyInSuperscripts)
{
    for (int index = 0; index <= static_cast<int>(TQuantity::AllowableDeflection); ++index) {
        const auto quantity = static_cast<TQuantity>(index);
        const TQuantityWords &words = QuantityWords(quantity);
        SCOPED_TRACE(words.Caption);
        EXPECT_EQ(words.Quantity, quantity);
        EXPECT_STRNE(words.Caption, "");
        EXPECT_EQ(Superscripted(words.Unit), words.TypesetUnit);
    }
    EXPECT_STREQ(QuantityWords(TQuantity::SectionModulus).Unit, "см3");
    EXPECT_STREQ(QuantityWords(TQuantity::SectionModulus).TypesetUnit, "см³");
    EXPECT_STREQ(QuantityWords(TQuantity::EffectiveSnowLoad).TypesetUnit, "кг/м²");
}

TEST(CaptionWithSymbol, WritesTheSymbolAfterTheCaption)
{
    EXPECT_EQ(CaptionWithSymbol(TQuantity::SectionModulus), "Момент сопротивления W");
    EXPECT_EQ(CaptionWithSymbol(TQuantity::Section), "Сечение ноги b × h");
    EXPECT_EQ(CaptionWithSymbol(TQuantity::Stress), "Напряжение над средней опорой σ");
}

} // namespace
