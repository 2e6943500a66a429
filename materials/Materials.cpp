/*
 * Turns a completed rafter calculation and the typed material texts into a bill of boards, volumes
 * and costs, or into a refusal with its reason, and then into printable lines. BillRunOf gathers
 * what the bill needs from the run, and MakeBill hands it with the texts to Compose, which reads
 * and limits each text, counts rafters, packs their pieces into stock boards and then counts
 * battens. A bad value stops Compose by an exception, which MakeBill turns into the refusal.
 * BillLines renders a finished bill. Lengths are held in metres as singles, but counting is done
 * in whole millimetres so that rounding noise cannot add a board or a rafter.
 */
#include "materials/Materials.h"

#include "calc/Conversions.h"
#include "calc/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Beyond these nothing on a roof is counted: they keep every count and cost within range.
constexpr Extended kMaxLength = 10000;     // m, a length typed in the materials
// The limits given to ReadLimited are inclusive: a waste of 1000 passes, 1000,5 is refused.
constexpr Extended kMaxWaste = 1000;       // %
constexpr Extended kMaxPrice = 1000000000; // roubles per m³
// Counted per slope. With at most two slopes and two pieces to a rafter, the packing gets no more
// than 40000 pieces.
constexpr std::int64_t kMaxRafters = 10000;
constexpr std::int64_t kMaxRows = 1000000;
// Far inside the range of a 64-bit integer, so the rounding in CostOf and the sum of the two costs
// cannot overflow.
constexpr Extended kMaxCost = 1e15; // roubles

const Extended kMetre = 1000; // mm

// Thrown by the readers and by Compose, caught in MakeBill. Reason is a whole sentence with its
// final point, ready to show.
struct TRefused {
    std::string Reason;
};

// Finds the table row by the field it describes, so that messages can use its caption. The field
// must have a row in kMaterialsRows, because the search result is dereferenced at once.
const TMaterialsRow &Row(std::string TMaterialsTexts::*text)
{
    return *std::find_if(std::begin(kMaterialsRows), std::end(kMaterialsRows),
                         [text](const TMaterialsRow &row) { return row.Text == text; });
}

std::string Quote(const std::string &text)
{
    return "«" + text + "»";
}

// The text of row read as a number, as the calculation reads its texts, and kept as a single.
float ReadText(const TMaterialsTexts &texts, const TMaterialsRow &row, char separator)
{
    const std::string &text = texts.*row.Text;
    try {
        // Both the parse and the narrowing to a single stay inside the try, since a number may
        // parse and still not fit a single.
        return StoreSingle(StrToFloat(text, separator));
    } catch (const ECalcError &error) {
        // ConvertError means the text is no number; every other kind is reported as a number too
        // large.
        if (error.Kind() == TErrorKind::ConvertError) {
            throw TRefused{ std::string(row.Caption) + ": " + Quote(text) + " — не число." };
        }
        throw TRefused{ std::string(row.Caption) + ": слишком большое число." };
    }
}

enum class TLowest {
    Zero,     // 0 allowed
    AboveZero // 0 refused
};

// Reads the field and checks it from below, then from above, so each refusal names the limit that
// was broken. The value returned lies within 0 and most, with 0 itself allowed or not as lowest
// says.
float ReadLimited(const TMaterialsTexts &texts, std::string TMaterialsTexts::*text, TLowest lowest,
                  Extended most, char separator)
{
    const TMaterialsRow &row = Row(text);
    const float value = ReadText(texts, row, separator);
    if (value < 0)
        throw TRefused{ std::string(row.Caption) + ": значение не может быть меньше 0." };
    if (lowest == TLowest::AboveZero && value == 0)
        throw TRefused{ std::string(row.Caption) + ": значение должно быть больше 0." };
    if (value > most) {
        throw TRefused{ std::string(row.Caption) + ": значение больше "
                        + FloatToStr(most, separator) + "." };
    }
    return value;
}

// A price, or none for an empty text.
std::optional<float> ReadPrice(const TMaterialsTexts &texts, std::string TMaterialsTexts::*text,
                               char separator)
{
    // An empty text means the price is unknown, which differs from a typed 0: that is a price and
    // gives a cost of 0.
    if ((texts.*text).empty())
        return std::nullopt;
    return ReadLimited(texts, text, TLowest::Zero, kMaxPrice, separator);
}

// A length in whole millimetres, so that 350 mm stored as 0,349999994 m counts as 350.
std::int64_t WholeMillimetres(Extended metres)
{
    return std::llround(metres * kMetre);
}

// ⌈a / b⌉ of whole numbers, b above 0.
std::int64_t CeilDivide(std::int64_t a, std::int64_t b)
{
    // Adding b - 1 before the truncating division rounds up, for a not below 0: 6000 by 600 gives
    // 10, 6001 by 600 gives 11, and 0 gives 0.
    return (a + b - 1) / b;
}

// The cost of volume at price, rounded to whole roubles.
std::optional<std::int64_t> CostOf(float volume, const std::optional<float> &price,
                                   std::string TMaterialsTexts::*text)
{
    // Without a price there is no cost at all, rather than 0, so that Compose can tell an unpriced
    // part from a free one.
    if (!price)
        return std::nullopt;
    const Extended cost = Extended(volume) * *price;
    // Checked before rounding, since llround has no defined result for a value outside its integer
    // type.
    if (cost > kMaxCost)
        throw TRefused{ std::string(Row(text).Caption) + ": стоимость слишком велика." };
    return std::llround(cost);
}

// The number of stock boards the pieces take, packed first-fit decreasing; all in whole mm, every
// piece at most stock. Each piece goes into the first board, in the order opened, with room for
// it; a tree of the largest room under each node finds that board in log time, so that a roof of
// many thousand rafters packs at once. Its leaves are as many boards as pieces, all whole at the
// start: the first whole one is the next board opened.
std::int64_t PackFirstFitDecreasing(std::vector<std::int64_t> pieces, std::int64_t stock)
{
    // Longest first. With 6000 mm boards, pieces of 4000, 3000, 2000 and 2000 go to boards 1, 2, 1
    // and 2, so two boards are opened.
    std::sort(pieces.begin(), pieces.end(), std::greater<>());
    // A power of two makes the tree complete: node n has children 2n and 2n + 1, and the leaves
    // fill the indexes from leaves to 2 * leaves - 1. For a single piece the root is itself the
    // leaf.
    std::size_t leaves = 1;
    while (leaves < pieces.size())
        leaves *= 2;
    std::vector<std::int64_t> room(2 * leaves, stock);
    std::size_t opened = 0;
    for (const std::int64_t piece : pieces) {
        std::size_t node = 1;
        // Going left whenever the left side has room finds the earliest board that fits. The right
        // side needs no test: a piece is at most stock and there is a leaf for every piece, so a
        // whole board is still left somewhere.
        while (node < leaves)
            node = room[2 * node] >= piece ? 2 * node : 2 * node + 1;
        room[node] -= piece;
        // Leaves are numbered from 0, so the 1 added turns the highest leaf used into a count of
        // boards. No pieces give 0.
        opened = std::max(opened, node - leaves + 1);
        // The rooms above the changed leaf are renewed up to the root, or the next descent would
        // be led by stale maxima. The loop ends when node 1 is halved to 0.
        for (node /= 2; node >= 1; node /= 2)
            room[node] = std::max(room[2 * node], room[2 * node + 1]);
    }
    return static_cast<std::int64_t>(opened);
}

// Reads the texts first, in a fixed order, so the first bad one is the one reported. The rafters
// come before the battens because the batten rows are counted along the rafter's length.
TBill Compose(const TBillRun &run, const TMaterialsTexts &texts)
{
    const char separator = run.DecimalSeparator;
    const float roofLength = ReadLimited(texts, &TMaterialsTexts::RoofLength, TLowest::AboveZero,
                                         kMaxLength, separator);
    const TMaterialsRow &slopesRow = Row(&TMaterialsTexts::Slopes);
    const float slopesValue = ReadText(texts, slopesRow, separator);
    // Exact comparison is right here, as 1 and 2 are held exactly in a single; 1,5 is refused, not
    // rounded.
    if (slopesValue != 1 && slopesValue != 2)
        throw TRefused{ std::string(slopesRow.Caption) + ": должно быть 1 или 2." };
    const std::int64_t slopes = slopesValue == 1 ? 1 : 2;
    const float overhang = ReadLimited(texts, &TMaterialsTexts::Overhang, TLowest::Zero, kMaxLength,
                                       separator);
    const float lap = ReadLimited(texts, &TMaterialsTexts::Lap, TLowest::AboveZero, kMaxLength,
                                  separator);
    const float stock = ReadLimited(texts, &TMaterialsTexts::StockLength, TLowest::AboveZero,
                                    kMaxLength, separator);
    const float waste = ReadLimited(texts, &TMaterialsTexts::Waste, TLowest::Zero, kMaxWaste,
                                    separator);
    const std::optional<float> rafterPrice = ReadPrice(texts, &TMaterialsTexts::RafterPrice,
                                                       separator);
    const std::optional<float> battenPrice = ReadPrice(texts, &TMaterialsTexts::BattenPrice,
                                                       separator);

    float spacing = 0;
    try {
        spacing = ReadFieldNumber(ifRafterSpacing, run.RafterSpacingText, separator);
    } catch (const ECalcError &) {
        // An unreadable spacing becomes a negative one, so it meets the same refusal below as a
        // zero or negative number.
        spacing = -1;
    }
    const std::int64_t spacingMm = WholeMillimetres(spacing);
    // The second test matters for a tiny positive spacing: below half a millimetre it rounds to 0
    // and would be a zero divisor in CeilDivide.
    if (!(spacing > 0) || spacingMm < 1) {
        throw TRefused{ "Шаг стропил, мм: " + Quote(run.RafterSpacingText)
                        + " — для ведомости нужно число не меньше 1." };
    }

    TBill bill;
    bill.StockLength = stock;
    const std::int64_t stockMm = WholeMillimetres(stock);
    const std::string stockCaption = Row(&TMaterialsTexts::StockLength).Caption;

    // The rafter along the slope, the overhang with it.
    TRafterBill &rafters = bill.Rafters;
    // Spans are turned into lengths along the slope. Spans of 3 and 2 m at a cosine of 0,8 give
    // 3,75 and 2,5 m; with an overhang of 0,5 m the rafter is 6,75 m.
    const Extended lengthA = Divide(run.SpanA, run.CosSlope);
    const Extended lengthB = Divide(run.SpanB, run.CosSlope);
    rafters.Length = StoreSingle(Divide(Extended(run.SpanA) + run.SpanB, run.CosSlope) + overhang);
    // Compared in whole millimetres, so a rafter exactly as long as the board stays in one piece.
    // In the example above, 6 m boards and a lap of 1 m give parts of 4,75 and 3 m: together the
    // rafter's length plus one lap.
    if (WholeMillimetres(rafters.Length) <= stockMm) {
        rafters.Pieces = { rafters.Length };
    } else {
        // Spliced over the middle support, where the continuous beam has its support moment
        // anyway, so that the leg still works as the beam the check assumes.
        rafters.Pieces = { StoreSingle(lengthA + overhang + lap / 2),
                           StoreSingle(lengthB + lap / 2) };
        bill.Notes.push_back("сращивание внахлест над средней опорой, нахлест "
                             + FloatToStr(lap, separator) + " м");
    }
    std::vector<std::int64_t> pieceMm;
    for (const float piece : rafters.Pieces) {
        // A rafter left whole has passed this test already, so it can refuse spliced parts alone.
        // It also secures what PackFirstFitDecreasing relies on: no piece longer than the stock.
        if (WholeMillimetres(piece) > stockMm) {
            throw TRefused{ stockCaption + ": часть стропила длиной "
                            + ShownNumber(piece, kBillMetreDigits, separator)
                            + " м длиннее доски." };
        }
        pieceMm.push_back(WholeMillimetres(piece));
    }

    const std::int64_t roofMm = WholeMillimetres(roofLength);
    // The spacings are rounded up and one more rafter closes the last of them: a 10 m roof at 600
    // mm has 17 spacings and 18 rafters.
    rafters.PerSlope = CeilDivide(roofMm, spacingMm) + 1;
    // Must come before the piece list is built, as it bounds the list's size.
    if (rafters.PerSlope > kMaxRafters) {
        throw TRefused{ std::string(Row(&TMaterialsTexts::RoofLength).Caption)
                        + ": при таком шаге стропил на скат выходит больше "
                        + std::to_string(kMaxRafters) + " стропил." };
    }
    rafters.Total = rafters.PerSlope * slopes;
    // The pieces of both slopes go into one list, so what is left of a board may serve any other
    // rafter.
    std::vector<std::int64_t> all;
    all.reserve(static_cast<std::size_t>(rafters.Total) * pieceMm.size());
    for (std::int64_t i = 0; i < rafters.Total; ++i)
        all.insert(all.end(), pieceMm.begin(), pieceMm.end());
    rafters.Boards = PackFirstFitDecreasing(std::move(all), stockMm);

    Extended rafterLength = 0;
    for (const float piece : rafters.Pieces)
        rafterLength += piece;
    // Summed over the pieces, not taken from Length, so the lap of a spliced rafter counts as used
    // timber.
    rafters.NetVolume = StoreSingle(rafters.Total * rafterLength * run.RafterWidth
                                    * run.RafterHeight);
    const Extended bought = Extended(rafters.Boards) * stock * run.RafterWidth * run.RafterHeight;
    rafters.Volume = StoreSingle(bought);
    // Taken from the stored singles, the same values the bill shows beside it.
    rafters.Offcut = StoreSingle(Extended(rafters.Volume) - rafters.NetVolume);
    rafters.Cost = CostOf(rafters.Volume, rafterPrice, &TMaterialsTexts::RafterPrice);

    Extended totalVolume = rafters.Volume;
    // The total cost is given when every part counted has a price. The running sum takes an
    // unknown cost as 0, but is dropped in that case.
    bool priced = rafters.Cost.has_value();
    std::int64_t totalCost = rafters.Cost.value_or(0);
    if (run.UseGivenLoads) {
        bill.Notes.push_back("обрешетка не посчитана: в режиме заданных нагрузок ее сечение и "
                             "шаг неизвестны");
    } else {
        // Refusing a spacing that rounds to 0 keeps it from being a divisor below.
        const std::int64_t battenSpacingMm = WholeMillimetres(run.BattenSpacing);
        if (battenSpacingMm < 1)
            throw TRefused{ "Шаг обрешетки, мм: для ведомости нужно число не меньше 1." };
        TBattenBill battens;
        // Length includes the overhang but not the lap. A 6,75 m rafter at 350 mm has 20 spacings,
        // so 21 rows.
        battens.Rows = CeilDivide(WholeMillimetres(rafters.Length), battenSpacingMm) + 1;
        if (battens.Rows > kMaxRows)
            throw TRefused{ "Шаг обрешетки, мм: на скат выходит слишком много рядов." };
        battens.RunningMetres = StoreSingle(Extended(battens.Rows) * roofLength * slopes);
        const Extended withWaste = battens.RunningMetres * (1 + Extended(waste) / 100);
        // Battens are counted as one running length cut into boards, without packing. For 21 rows
        // on two 10 m slopes, 420 m with 10 % waste is 462 m, or 77 boards of 6 m; rounding to
        // millimetres first keeps a tiny excess from making it 78.
        battens.Boards = CeilDivide(WholeMillimetres(withWaste), stockMm);
        battens.Volume = StoreSingle(Extended(battens.Boards) * stock * run.BattenWidth
                                     * run.BattenHeight);
        battens.Cost = CostOf(battens.Volume, battenPrice, &TMaterialsTexts::BattenPrice);
        totalVolume += battens.Volume;
        priced = priced && battens.Cost.has_value();
        totalCost += battens.Cost.value_or(0);
        bill.Battens = battens;
    }
    bill.TotalVolume = StoreSingle(totalVolume);
    // Otherwise TotalCost is left as TBill sets it up. With given loads the total covers the
    // rafters alone.
    if (priced)
        bill.TotalCost = totalCost;
    bill.Notes.push_back("вынос карниза не входит в проверку прочности и прогиба: консоль не "
                         "рассчитывается");
    bill.Notes.push_back("коньковая доска, подкосы, мауэрлат, крепеж и кровля не посчитаны");
    return bill;
}

} // namespace

// Replaces every comma in the text, so it suits texts holding a number written with a decimal
// comma.
std::string WithDecimalSeparator(std::string_view text, char decimalSeparator)
{
    std::string written(text);
    std::replace(written.begin(), written.end(), ',', decimalSeparator);
    return written;
}

// Fills each field that has a row in the table, writing its number with the separator that the
// readers will later be given.
TMaterialsTexts InitialMaterialsTexts(char decimalSeparator)
{
    TMaterialsTexts texts;
    for (const TMaterialsRow &row : kMaterialsRows)
        texts.*row.Text = WithDecimalSeparator(row.InitialText, decimalSeparator);
    return texts;
}

// Takes the numbers from the results, but the rafter spacing as the typed text: Compose reads it
// again and quotes it in a refusal. The separator must be the one that text was typed with.
TBillRun BillRunOf(const TRafterInput &input, char decimalSeparator,
                   const TCalculationResults &results)
{
    const TRafterParameters &p = results.Parameters;
    TBillRun run;
    run.SpanA = p.SpanA;
    run.SpanB = p.SpanB;
    run.CosSlope = results.Loads.CosSlope;
    run.RafterWidth = p.RafterWidth;
    run.RafterHeight = p.RafterHeight;
    run.RafterSpacingText = input.TextRafterSpacing;
    run.UseGivenLoads = input.UseGivenLoads;
    run.BattenWidth = p.BattenWidth;
    run.BattenHeight = p.BattenHeight;
    run.BattenSpacing = p.BattenSpacing;
    run.DecimalSeparator = decimalSeparator;
    return run;
}

// The border for refusals: both TRefused and ECalcError end here as a TBillRefusal, so a caller
// gets an outcome instead of either exception.
TBillOutcome MakeBill(const TBillRun &run, const TMaterialsTexts &texts)
{
    try {
        return Compose(run, texts);
    } catch (const TRefused &refused) {
        return TBillRefusal{ refused.Reason };
    } catch (const ECalcError &) {
        // The run's own numbers out of range for a bill (a cosine of 0 cannot complete a run).
        return TBillRefusal{ "Ведомость не составлена: длина стропила вне диапазона чисел." };
    }
}

namespace {

// Brings its own leading comma, so it can be appended to any line and adds nothing when the cost
// is unknown.
std::string Roubles(const std::optional<std::int64_t> &cost)
{
    return cost ? ", " + std::to_string(*cost) + " руб." : "";
}

} // namespace

std::vector<std::string> BillLines(const TBill &bill, char separator)
{
    const auto metres = [separator](float value) {
        return ShownNumber(value, kBillMetreDigits, separator);
    };
    const auto volume = [separator](float value) {
        return ShownNumber(value, kBillVolumeDigits, separator) + " м³";
    };
    const TRafterBill &r = bill.Rafters;
    // The parts joined as "4,75 + 3", shown below when the rafter is spliced; for a whole one they
    // would repeat its length.
    std::string pieces;
    for (const float piece : r.Pieces)
        pieces += (pieces.empty() ? "" : " + ") + metres(piece);
    std::vector<std::string> lines;
    lines.push_back("Стропила: " + std::to_string(r.PerSlope) + " на скат, "
                    + std::to_string(r.Total) + " всего, длина " + metres(r.Length) + " м"
                    + (r.Pieces.size() > 1 ? ", части " + pieces + " м" : ""));
    lines.push_back("  досок " + metres(bill.StockLength) + " м: " + std::to_string(r.Boards)
                    + "; объем " + volume(r.NetVolume) + " чистый, " + volume(r.Volume)
                    + " к покупке, обрезки " + volume(r.Offcut) + Roubles(r.Cost));
    if (bill.Battens) {
        const TBattenBill &b = *bill.Battens;
        lines.push_back("Обрешетка: " + std::to_string(b.Rows) + " рядов на скат, "
                        + metres(b.RunningMetres) + " м");
        lines.push_back("  досок " + metres(bill.StockLength)
                        + " м с запасом: " + std::to_string(b.Boards) + "; объем "
                        + volume(b.Volume) + " к покупке" + Roubles(b.Cost));
    } else {
        lines.push_back("Обрешетка: неизвестна в режиме заданных нагрузок");
    }
    lines.push_back("Всего к покупке: " + volume(bill.TotalVolume) + Roubles(bill.TotalCost));
    // Notes are kept without a final point, which is added here.
    for (const std::string &note : bill.Notes)
        lines.push_back("Примечание: " + note + ".");
    return lines;
}

// Expects reason as a complete sentence, as TBillRefusal carries it, and adds no punctuation.
std::string BillRefusalLine(const std::string &reason)
{
    return "Ведомость материалов не составлена. " + reason;
}
