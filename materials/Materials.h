#pragma once

#include "calc/Calculation.h"
#include "calc/Input.h"
#include "calc/Numbers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The bill of materials: how many rafter boards and battens the whole roof takes in stock lengths,
// their volume and cost. It is made from a completed run and the materials texts, never from what a
// window holds now.

// The texts the bill reads besides the run, exactly as typed. Kept in the rafter file as the
// optional "materials" object.
struct TMaterialsTexts {
    std::string RoofLength;  // m, along the ridge
    std::string Slopes;      // 1 or 2
    std::string Overhang;    // m, the rafter beyond the lower support, along the slope
    std::string Lap;         // m, the lap of a spliced rafter over the middle support
    std::string StockLength; // m, the length of one board as sold
    std::string Waste;       // %, added to the battens' running metres
    std::string RafterPrice; // roubles per m³; empty: no cost
    std::string BattenPrice; // roubles per m³; empty: no cost

    bool operator==(const TMaterialsTexts &) const = default;
};

// One materials text: its key in the file, its caption, its initial text (a fraction with ",")
// and where TMaterialsTexts keeps it.
struct TMaterialsRow {
    std::string_view Key;
    const char *Caption;
    const char *InitialText;
    std::string TMaterialsTexts::*Text;
};

// The texts in the order of the file, the window and the bill's checks.
inline constexpr TMaterialsRow kMaterialsRows[] = {
    { "roofLength", "Длина ската вдоль конька, м", "10", &TMaterialsTexts::RoofLength },
    { "slopes", "Число скатов", "2", &TMaterialsTexts::Slopes },
    { "overhang", "Вынос карниза по скату, м", "0,5", &TMaterialsTexts::Overhang },
    { "lap", "Нахлест при сращивании, м", "1", &TMaterialsTexts::Lap },
    { "stockLength", "Длина доски на складе, м", "6", &TMaterialsTexts::StockLength },
    { "waste", "Запас на подрезку, %", "10", &TMaterialsTexts::Waste },
    { "rafterPrice", "Цена стропильной доски, руб./м³", "", &TMaterialsTexts::RafterPrice },
    { "battenPrice", "Цена бруска обрешетки, руб./м³", "", &TMaterialsTexts::BattenPrice },
};

// The initial texts, their fraction ("0,5") written with decimalSeparator.
TMaterialsTexts InitialMaterialsTexts(char decimalSeparator);

// The stock lengths sold most, in m, as offered for the stock length; any other may be typed.
inline constexpr const char *kStandardStockLengths[] = { "3", "4", "4,5", "5", "6" };

// A text of this library's tables ("4,5") with its fraction written with decimalSeparator.
std::string WithDecimalSeparator(std::string_view text, char decimalSeparator);

// What the bill takes from a completed run.
struct TBillRun {
    float SpanA = 0;        // m, lА
    float SpanB = 0;        // m, lВ
    float CosSlope = 0;     // c
    float RafterWidth = 0;  // m, b
    float RafterHeight = 0; // m, h
    // The rafter spacing as typed: the given-loads mode does not read it, so the bill does.
    std::string RafterSpacingText;
    bool UseGivenLoads = false;  // true: the battens are unknown
    float BattenWidth = 0;       // m, computed-loads mode
    float BattenHeight = 0;      // m, computed-loads mode
    float BattenSpacing = 0;     // m, computed-loads mode
    char DecimalSeparator = ','; // the run's: the texts are read and the numbers written with it
};

// The run's values the bill reads: input and results of a completed run read with
// decimalSeparator.
TBillRun BillRunOf(const TRafterInput &input, char decimalSeparator,
                   const TCalculationResults &results);

struct TRafterBill {
    std::int64_t PerSlope = 0;        // rafters on one slope
    std::int64_t Total = 0;           // on the whole roof
    float Length = 0;                 // m, ℓ along the slope with the overhang
    std::vector<float> Pieces;        // m, the pieces of one rafter: ℓ, or the lower and upper
    std::int64_t Boards = 0;          // stock boards the pieces are cut from
    float NetVolume = 0;              // m³, the pieces' total length × b × h
    float Volume = 0;                 // m³, bought: boards × stock × b × h
    float Offcut = 0;                 // m³, bought less net
    std::optional<std::int64_t> Cost; // whole roubles, when priced
};

struct TBattenBill {
    std::int64_t Rows = 0;            // rows on one slope
    float RunningMetres = 0;          // m, on the whole roof, without the waste
    std::int64_t Boards = 0;          // stock boards with the waste
    float Volume = 0;                 // m³, bought
    std::optional<std::int64_t> Cost; // whole roubles, when priced
};

struct TBill {
    TRafterBill Rafters;
    std::optional<TBattenBill> Battens; // none in given-loads mode
    float StockLength = 0;              // m, the board every count is in
    float TotalVolume = 0;              // m³, bought
    // The sum of the costs; none when a counted kind has no price.
    std::optional<std::int64_t> TotalCost;
    std::vector<std::string> Notes; // the splice, the unknown battens, what is not counted
};

// A bill that cannot be made: the Russian reason, naming the caption of the text at fault.
struct TBillRefusal {
    std::string Reason;
};

using TBillOutcome = std::variant<TBill, TBillRefusal>;

// The bill of run with texts. Refuses a text that is not a number, a negative length, waste or
// price, a roof length, stock or lap of 0, slopes other than 1 or 2, a rafter spacing that is not
// above 0 and a piece longer than the stock, each naming its caption; also values too large to
// count. Lengths are compared and counted in whole millimetres.
TBillOutcome MakeBill(const TBillRun &run, const TMaterialsTexts &texts);

// The bill's shown decimals: metres to 4, cubic metres to 3, roubles whole.
inline constexpr int kBillMetreDigits = 4;
inline constexpr int kBillVolumeDigits = 3;

// The bill in lines of text, numbers with separator: the rafters, the battens (or that they are
// unknown), the total and the notes, e.g.
//   «Стропила: 10 на скат, 20 всего, длина 6,2735 м, части 4,4641 + 2,8094 м»
//   «  досок 6,0000 м: 30; объем 1,091 м³ чистый, 1,350 м³ к покупке, обрезки 0,259 м³»
std::vector<std::string> BillLines(const TBill &bill, char separator);

// The first line of a bill refused for reason.
std::string BillRefusalLine(const std::string &reason);
