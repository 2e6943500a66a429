/*
 * Checks the texts of the document composed from a run's record: the assumption lines, the wording
 * of the governing span in the beam table, and the moment printed in the header. The document
 * tests run the calculation through RecordOf, whose defaults skip diagrams and ranges, and then
 * read entries of the composed content by index, so a row or assumption added in front of them
 * shifts what they compare. The moment test composes nothing; it holds CurrentDocumentMoment
 * against the same clock formatted by MomentAt.
 */
#include "run/RunDocumentContent.h"

#include "calc/BeamAnalysis.h"
#include "calc/Calculation.h"
#include "tests/calc/DefaultInput.h"
#include "tests/run/RecordOf.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

namespace {

// The fixed values the assumptions quote are the calculation's constants in the run's format.
TEST(ComposeRunDocument, AssumptionsQuoteTheCalculationsConstantsWithTheRunsSeparator)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        const std::string sep(1, separator);
        const auto assumptions = ComposeRunDocument(RecordOf(DefaultInput(separator), separator),
                                                    "16.12.2026 11:30")
                                         .Assumptions;
        // Asserted rather than expected: the indexed reads below would run past the end of a
        // shorter list.
        ASSERT_EQ(assumptions.size(), 6u);
        EXPECT_EQ(assumptions[0],
                  "Древесина: сопротивление изгибу по сорту и размерам сечения, kmod = 0" + sep
                          + "8, E = 8500 МПа · kmod = 6800 МПа, плотность 600 кг/м³; 1 кг·м "
                            "принят равным 10 Н·м.");
        // The working's cosine is recomputed with this factor, not with pi.
        EXPECT_EQ(assumptions[1],
                  "Угол наклона переведен в радианы с множителем 3" + sep
                          + "141592 / 180 (а не π / 180): так вычислен cos α, и "
                            "так его можно пересчитать.");
        EXPECT_NE(assumptions[2].find("μ = 1 при уклоне до 25°, убывает линейно до 0 при 60° и "
                                      "равен 0 при большем уклоне; при уклоне от 20° до 30° "
                                      "снеговая нагрузка умножается на 1"
                                      + sep + "25 (неравномерное"),
                  std::string::npos)
                << assumptions[2];
        EXPECT_TRUE(assumptions[3].ends_with("допустимый — пролет/200.")) << assumptions[3];
    }
}

// The report keeps calc's "(пролет Б)"; the document's table names the span by the window's
// letter, as its rows "Длина пролета В по скату" do.
TEST(ComposeRunDocument, NamesTheGoverningSpanBByTheWindowsLetter)
{
    // B is made the longer span so that it governs the deflection; the assertion on GoverningSpan
    // confirms this before any wording is compared.
    TRafterInput input = DefaultInput();
    input.TextA = "2";
    input.TextB = "3";
    const TRunRecord record = RecordOf(input, ',');
    ASSERT_EQ(record.Results.Beam.GoverningSpan, TBeamSpan::B);
    EXPECT_NE(record.ReportLines.at(4).Text.find(kSpanBLabel), std::string::npos);
    // Binding to a member of the returned document keeps the whole temporary alive until the test
    // ends.
    const auto &rows = ComposeRunDocument(record, "16.12.2026 11:30").Beam.Rows;
    EXPECT_EQ(rows.at(6),
              (std::vector<std::string>{ "Пролет с наибольшим прогибом", "пролет В", "" }));
    EXPECT_EQ(rows.at(1).at(0), "Длина пролета В по скату");
}

// The expected header text for one clock reading. tm counts years from 1900 and months from 0,
// hence the additions: tm_year 126 and tm_mon 11 give 2026 and 12.
std::string MomentAt(std::time_t moment)
{
    std::tm local{};
    EXPECT_TRUE(localtime_r(&moment, &local));
    return DocumentMoment(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min);
}

TEST(CurrentDocumentMoment, IsNowInLocalTimeAsTheHeaderShowsIt)
{
    // The clock is read on both sides of the call, so the text must match one of the two readings
    // as long as they lie less than a minute apart.
    const std::time_t before = std::time(nullptr);
    const std::string now = CurrentDocumentMoment();
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)"))) << now;
    // A minute may turn between the readings.
    EXPECT_TRUE(now == MomentAt(before) || now == MomentAt(after)) << now;
}

} // namespace
