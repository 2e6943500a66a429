#include "materials/Materials.h"

#include "calc/Calculation.h"
#include "calc/NumberFormat.h"
#include "tests/calc/DefaultInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TBill BillOf(const TBillRun &run, const TMaterialsTexts &texts)
{
    const TBillOutcome outcome = MakeBill(run, texts);
    if (const auto *refusal = std::get_if<TBillRefusal>(&outcome))
        ADD_FAILURE() << "refused: " << refusal->Reason;
    return std::get_if<TBill>(&outcome) ? std::get<TBill>(outcome) : TBill{};
}

std::string RefusalOf(const TBillRun &run, const TMaterialsTexts &texts)
{
    const TBillOutcome outcome = MakeBill(run, texts);
    if (const auto *refusal = std::get_if<TBillRefusal>(&outcome))
        return refusal->Reason;
    return "(made)";
}

std::string Metres(float value, char separator = ',')
{
    return ShownNumber(value, kBillMetreDigits, separator);
}

std::string CubicMetres(float value, char separator = ',')
{
    return ShownNumber(value, kBillVolumeDigits, separator);
}

TBillRun DefaultRun(char separator)
{
    const TRafterInput input = DefaultInput(separator);
    const TCalculationOutcome outcome = RunCalculation(input, separator);
    EXPECT_TRUE(outcome.Completed);
    return BillRunOf(input, separator, outcome.Results);
}

// A level rafter (cosine 1) of spans a and b, rafter 50 × 150 mm at 1200 mm, battens 100 × 32 mm
// at 350 mm: lengths along the slope are the spans themselves.
TBillRun LevelRun(float a, float b)
{
    TBillRun run;
    run.SpanA = a;
    run.SpanB = b;
    run.CosSlope = 1;
    run.RafterWidth = 0.05f;
    run.RafterHeight = 0.15f;
    run.RafterSpacingText = "1200";
    run.BattenWidth = 0.1f;
    run.BattenHeight = 0.032f;
    run.BattenSpacing = 0.35f;
    return run;
}

TMaterialsTexts
Texts(std::initializer_list<std::pair<std::string TMaterialsTexts::*, const char *>> changes)
{
    TMaterialsTexts texts = InitialMaterialsTexts(',');
    for (const auto &[text, value] : changes)
        texts.*text = value;
    return texts;
}

// The window's initial input with the initial materials, under either separator:
//   c = cos 30° = 0,8660254; ℓ = (3 + 2) / c + 0,5 = 5,7735 + 0,5 = 6,2735 m > 6 m: spliced over
//   the middle support with a lap of 1 m into lower 3 / c + 0,5 + 0,5 = 4,4641 m and upper
//   2 / c + 0,5 = 2,8094 m.
//   Rafters per slope ⌈10000 / 1200⌉ + 1 = 9 + 1 = 10; 20 in all, 40 pieces. First-fit decreasing:
//   each 4,4641 leaves 1,5359 m, which no 2,8094 fits, so 20 boards; the uppers go two to a board
//   (5,6188 m), 10 more: 30 boards of 6 m. Bought 30 × 6 × 0,05 × 0,15 = 1,350 m³; net
//   20 × 7,2735 × 0,05 × 0,15 = 1,091 m³.
//   Battens: ⌈6273 / 350⌉ + 1 = 18 + 1 = 19 rows a slope; 19 × 10 × 2 = 380 running metres;
//   ⌈380 × 1,1 / 6⌉ = ⌈69,67⌉ = 70 boards; 70 × 6 × 0,1 × 0,032 = 1,344 m³.
TEST(Bill, OfTheDefaultInputUnderEitherSeparator)
{
    for (const char separator : { ',', '.' }) {
        SCOPED_TRACE(separator);
        const TBill bill = BillOf(DefaultRun(separator), InitialMaterialsTexts(separator));
        const TRafterBill &r = bill.Rafters;
        EXPECT_EQ(r.PerSlope, 10);
        EXPECT_EQ(r.Total, 20);
        const std::string point(1, separator);
        EXPECT_EQ(Metres(r.Length, separator), "6" + point + "2735");
        ASSERT_EQ(r.Pieces.size(), 2u);
        EXPECT_EQ(Metres(r.Pieces[0], separator), "4" + point + "4641");
        EXPECT_EQ(Metres(r.Pieces[1], separator), "2" + point + "8094");
        EXPECT_EQ(r.Boards, 30);
        EXPECT_EQ(CubicMetres(r.Volume, separator), "1" + point + "350");
        EXPECT_EQ(CubicMetres(r.NetVolume, separator), "1" + point + "091");
        EXPECT_EQ(CubicMetres(r.Offcut, separator), "0" + point + "259");
        EXPECT_FALSE(r.Cost);
        ASSERT_TRUE(bill.Battens);
        EXPECT_EQ(bill.Battens->Rows, 19);
        EXPECT_EQ(bill.Battens->RunningMetres, 380);
        EXPECT_EQ(bill.Battens->Boards, 70);
        EXPECT_EQ(CubicMetres(bill.Battens->Volume, separator), "1" + point + "344");
        EXPECT_EQ(CubicMetres(bill.TotalVolume, separator), "2" + point + "694");
        EXPECT_FALSE(bill.TotalCost);
        EXPECT_EQ(bill.Notes,
                  (std::vector<std::string>{
                          "сращивание внахлест над средней опорой, нахлест 1 м",
                          "вынос карниза не входит в проверку прочности и прогиба: консоль не "
                          "рассчитывается",
                          "коньковая доска, подкосы, мауэрлат, крепеж и кровля не посчитаны" }));
    }
}

TEST(Bill, InitialTextsTakeTheSeparator)
{
    EXPECT_EQ(InitialMaterialsTexts('.').Overhang, "0.5");
    EXPECT_EQ(InitialMaterialsTexts(',').Overhang, "0,5");
    // A comma read under a point is no number: the text is refused by its caption.
    EXPECT_EQ(RefusalOf(DefaultRun('.'), InitialMaterialsTexts(',')),
              "Вынос карниза по скату, м: «0,5» — не число.");
}

// Counts at the ⌈⌉ boundaries, each length in whole millimetres first.
TEST(Bill, CountsAtTheirBoundaries)
{
    using T = TMaterialsTexts;
    struct TCase {
        const char *Name;
        TBillRun Run;
        TMaterialsTexts Texts;
        std::int64_t PerSlope;
        std::size_t Pieces;
        std::int64_t Rows;
    };
    TBillRun spacing350 = LevelRun(3, 2.5f);
    spacing350.RafterSpacingText = "350";
    const TCase cases[] = {
        // 12 m at 1,2 m: 10 gaps exactly, 11 rafters; a millimetre more takes one more.
        { "roof an exact multiple", LevelRun(3, 2), Texts({ { &T::RoofLength, "12" } }), 11, 1,
          17 },
        { "roof 1 mm over", LevelRun(3, 2), Texts({ { &T::RoofLength, "12,001" } }), 12, 1, 17 },
        // 0,35 is stored as 0,349999994 m: 7 m is 20 gaps of 350 mm, not 21.
        { "rafter spacing stored below its text", spacing350,
          Texts({ { &T::RoofLength, "7" }, { &T::Overhang, "0" } }), 21, 1, 17 },
        // ℓ = 3 + 2,5 + 0,5 = 6,000 m: exactly the stock, one piece, ⌈6000 / 350⌉ = 18 (17,14).
        { "rafter exactly the stock", LevelRun(3, 2.5f), Texts({}), 10, 1, 19 },
        { "rafter 1 mm longer", LevelRun(3, 2.5f), Texts({ { &T::Overhang, "0,501" } }), 10, 2,
          19 },
        // ℓ = 5,7735027 + 0,2265 = 6,0000027 m: above the stock as a single, 6000 mm as a length.
        { "rafter a hair over the stock in its last digits", DefaultRun(','),
          Texts({ { &T::Overhang, "0,2265" } }), 10, 1, 19 },
        // ℓ = 6,5 + 0,5 = 7 m, 20 × 350 mm exactly: the batten spacing below its text too.
        { "batten rows an exact multiple", LevelRun(4, 2.5f), Texts({}), 10, 2, 21 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TBill bill = BillOf(c.Run, c.Texts);
        EXPECT_EQ(bill.Rafters.PerSlope, c.PerSlope);
        EXPECT_EQ(bill.Rafters.Pieces.size(), c.Pieces);
        EXPECT_EQ(bill.Notes.size(), c.Pieces == 2 ? 3u : 2u);
        ASSERT_TRUE(bill.Battens);
        EXPECT_EQ(bill.Battens->Rows, c.Rows);
    }
}

TEST(Bill, SlopesMultiplyRaftersAndBattens)
{
    using T = TMaterialsTexts;
    // ℓ = 5,5 m, one piece a rafter, one rafter a board; ⌈5500 / 350⌉ + 1 = 17 rows.
    const TBill one = BillOf(LevelRun(3, 2), Texts({ { &T::Slopes, "1" } }));
    const TBill two = BillOf(LevelRun(3, 2), Texts({ { &T::Slopes, "2" } }));
    EXPECT_EQ(one.Rafters.Total, 10);
    EXPECT_EQ(two.Rafters.Total, 20);
    EXPECT_EQ(one.Rafters.Boards, 10);
    EXPECT_EQ(two.Rafters.Boards, 20);
    ASSERT_TRUE(one.Battens && two.Battens);
    EXPECT_EQ(one.Battens->RunningMetres, 170);
    EXPECT_EQ(two.Battens->RunningMetres, 340);
    // ⌈170 × 1,1 / 6⌉ = ⌈31,17⌉ and ⌈374 / 6⌉ = ⌈62,33⌉.
    EXPECT_EQ(one.Battens->Boards, 32);
    EXPECT_EQ(two.Battens->Boards, 63);
}

// Pieces that fill a board to the millimetre share it, though their singles add up above it.
TEST(Bill, PacksFirstFitDecreasingInWholeMillimetres)
{
    using T = TMaterialsTexts;
    // ℓ = 4,7 + 1,6 + 0,1 = 6,4 m: lower 4,7 + 0,1 + 0,15 = 4,95, upper 1,6 + 0,15 = 1,75.
    // 4,95 leaves 1,05 m: no upper fits; the uppers go three to a board (5,25 m).
    const TBill bill = BillOf(LevelRun(4.7f, 1.6f),
                              Texts({ { &T::Overhang, "0,1" }, { &T::Lap, "0,3" } }));
    EXPECT_EQ(bill.Rafters.Total, 20);
    EXPECT_EQ(bill.Rafters.Boards, 20 + 7);
    // The default run with a lap of 1,3812 m: upper 2 / c + 0,6906 = 3,0000011 m, 3000 mm, so two
    // fill a board of 6 m; as singles they would not, and each would take a board of its own.
    const TBill exact = BillOf(DefaultRun(','), Texts({ { &T::Lap, "1,3812" } }));
    ASSERT_EQ(exact.Rafters.Pieces.size(), 2u);
    EXPECT_GT(Extended(exact.Rafters.Pieces[1]) + exact.Rafters.Pieces[1], 6);
    EXPECT_EQ(Metres(exact.Rafters.Pieces[1]), "3,0000");
    EXPECT_EQ(exact.Rafters.Boards, 20 + 10);
}

// The largest roofs counted: 9999 m at 1,2 m is 8333 gaps and 8334 rafters a slope, each lower
// piece a board and the uppers two to a board; 1 mm spacing over 10 km is refused.
TEST(Bill, CountsTheLargestRoofAndRefusesMoreRaftersThanThat)
{
    using T = TMaterialsTexts;
    const TBill bill = BillOf(DefaultRun(','), Texts({ { &T::RoofLength, "9999" } }));
    EXPECT_EQ(bill.Rafters.Total, 2 * 8334);
    EXPECT_EQ(bill.Rafters.Boards, 2 * 8334 + 8334);
    TBillRun dense = DefaultRun(',');
    dense.RafterSpacingText = "1";
    EXPECT_EQ(RefusalOf(dense, InitialMaterialsTexts(',')),
              "Длина ската вдоль конька, м: при таком шаге стропил на скат выходит больше 10000 "
              "стропил.");
}

TEST(Bill, CostsFromTheUnroundedVolumeInWholeRoubles)
{
    using T = TMaterialsTexts;
    const TBill bill = BillOf(
            DefaultRun(','),
            Texts({ { &T::RafterPrice, "18500,5" }, { &T::BattenPrice, "15000" } }));
    // 1,35 × 18500,5 = 24975,675 and 1,344 × 15000 = 20160.
    EXPECT_EQ(bill.Rafters.Cost, 24976);
    ASSERT_TRUE(bill.Battens);
    EXPECT_EQ(bill.Battens->Cost, 20160);
    EXPECT_EQ(bill.TotalCost, 24976 + 20160);
    // Battens without a price leave the total unknown; a price of 0 is a cost of 0.
    const TBill half = BillOf(DefaultRun(','), Texts({ { &T::RafterPrice, "100" } }));
    EXPECT_EQ(half.Rafters.Cost, 135);
    EXPECT_FALSE(half.TotalCost);
    const TBill free = BillOf(DefaultRun(','),
                              Texts({ { &T::RafterPrice, "0" }, { &T::BattenPrice, "0" } }));
    EXPECT_EQ(free.TotalCost, 0);
}

TEST(Bill, InGivenLoadsModeReadsTheSpacingTextAndLeavesTheBattensUnknown)
{
    TBillRun run = LevelRun(3, 2);
    run.UseGivenLoads = true;
    run.BattenWidth = run.BattenHeight = run.BattenSpacing = 0;
    run.RafterSpacingText = "1000";
    const TBill bill = BillOf(run, Texts({ { &TMaterialsTexts::RafterPrice, "100" } }));
    EXPECT_EQ(bill.Rafters.PerSlope, 11);
    EXPECT_FALSE(bill.Battens);
    EXPECT_EQ(bill.TotalVolume, bill.Rafters.Volume);
    EXPECT_EQ(bill.TotalCost, bill.Rafters.Cost);
    ASSERT_EQ(bill.Notes.size(), 3u);
    EXPECT_EQ(bill.Notes[0],
              "обрешетка не посчитана: в режиме заданных нагрузок ее сечение и "
              "шаг неизвестны");
    for (const char *spacing : { "", "abc", "0", "-1200", "0,4" }) {
        run.RafterSpacingText = spacing;
        EXPECT_EQ(RefusalOf(run, InitialMaterialsTexts(',')),
                  "Шаг стропил, мм: «" + std::string(spacing)
                          + "» — для ведомости нужно число не меньше 1.")
                << spacing;
    }
}

TEST(Bill, RefusesEachFaultNamingItsCaption)
{
    using T = TMaterialsTexts;
    const struct {
        std::string T::*Text;
        const char *Value;
        const char *Reason;
    } cases[] = {
        { &T::RoofLength, "", "Длина ската вдоль конька, м: «» — не число." },
        { &T::RoofLength, "0", "Длина ската вдоль конька, м: значение должно быть больше 0." },
        { &T::RoofLength, "-1", "Длина ската вдоль конька, м: значение не может быть меньше 0." },
        { &T::RoofLength, "1e40", "Длина ската вдоль конька, м: слишком большое число." },
        { &T::RoofLength, "20000", "Длина ската вдоль конька, м: значение больше 10000." },
        { &T::Slopes, "3", "Число скатов: должно быть 1 или 2." },
        { &T::Slopes, "1,5", "Число скатов: должно быть 1 или 2." },
        { &T::Slopes, "0", "Число скатов: должно быть 1 или 2." },
        { &T::Slopes, "два", "Число скатов: «два» — не число." },
        { &T::Overhang, "-0,1", "Вынос карниза по скату, м: значение не может быть меньше 0." },
        { &T::Lap, "0", "Нахлест при сращивании, м: значение должно быть больше 0." },
        { &T::Lap, "-1", "Нахлест при сращивании, м: значение не может быть меньше 0." },
        { &T::StockLength, "0", "Длина доски на складе, м: значение должно быть больше 0." },
        { &T::StockLength, "6 м", "Длина доски на складе, м: «6 м» — не число." },
        { &T::Waste, "-5", "Запас на подрезку, %: значение не может быть меньше 0." },
        { &T::RafterPrice, "-1",
          "Цена стропильной доски, руб./м³: значение не может быть меньше 0." },
        { &T::BattenPrice, "x", "Цена бруска обрешетки, руб./м³: «x» — не число." },
        // Lower piece 3,4641 + 0,5 + 0,5 = 4,4641 m against a stock of 4 m.
        { &T::StockLength, "4",
          "Длина доски на складе, м: часть стропила длиной 4,4641 м длиннее "
          "доски." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(RefusalOf(DefaultRun(','), Texts({ { c.Text, c.Value } })), c.Reason);
    }
    // Zero overhang and waste are allowed.
    const TBill bill = BillOf(DefaultRun(','),
                              Texts({ { &T::Overhang, "0" }, { &T::Waste, "0" } }));
    ASSERT_TRUE(bill.Battens);
    // ℓ = 5,7735 m: ⌈5774 / 350⌉ + 1 = 18 rows, 360 m, ⌈360 / 6⌉ = 60 boards.
    EXPECT_EQ(bill.Battens->Boards, 60);
}

} // namespace
