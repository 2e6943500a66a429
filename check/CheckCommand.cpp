#include "check/CheckCommand.h"

#include "calc/Calculation.h"
#include "calc/Conversions.h"
#include "calc/NumberFormat.h"
#include "calc/Numbers.h"
#include "calc/SafeRange.h"
#include "calc/SectionCheck.h"
#include "calc/SectionSelection.h"
#include "materials/Materials.h"
#include "rafterfile/RafterStorage.h"
#include "run/CalculateRun.h"
#include "run/RunRecord.h"
#include "run/RunWording.h"
#include "run/SafeRangeWording.h"
#include "json/Json.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace {

constexpr std::string_view kProgram = "morvalet-check";

// The results are written in pieces of about this size: one write for many files, and little
// memory however many there are.
constexpr std::size_t kOutputChunk = 64 * 1024;

const char *const kUsage = "Использование: morvalet-check [--json] [--limits | --materials] "
                           "[--separator , | .] [--pdf ДОКУМЕНТ.pdf] ФАЙЛ...\n";

const char *const kHelp
        = "Проверяет стропильные ноги, сохраненные программой Морвалет (файлы *.morvalet), тем же\n"
          "расчетом, что и окно программы. Для каждого файла выводит его имя и десять строк "
          "отчета\n"
          "или сообщение, которое показало бы окно. Расчет с данными, каких у крыши не бывает\n"
          "(отрицательные размеры и нагрузки, шаг стропил 0, угол наклона 90° и больше,\n"
          "коэффициент запаса для снега меньше 1, q(расч) меньше q(норм)), отклоняется\n"
          "с сообщением, что введено и что допустимо.\n"
          "\n"
          "  --json            по одному объекту JSON на файл, каждый в своей строке\n"
          "  --limits          вместо отчета — безопасные пределы: пролет А (0,01…30,00 м\n"
          "                    через 0,01) и шаг стропил (10…5000 мм через 10), при которых\n"
          "                    обе проверки пройдены, для сечения файла и для 72 стандартных\n"
          "                    сечений, и что ограничивает каждый предел сверху\n"
          "  --materials       после отчета — ведомость материалов: стропила в досках со склада\n"
          "                    (со сращиванием над средней опорой), обрешетка, объем и\n"
          "                    стоимость, по материалам из файла или начальным; ведомость,\n"
          "                    которую не составить, дает код 2; вместе с --limits нельзя\n"
          "  --separator С     разделитель дробной части чисел, например «,» или «.»;\n"
          "                    без этого ключа — тот, с которым сохранен файл\n"
          "  --pdf ДОКУМЕНТ    записать документ расчета (до пяти страниц A4) в файл PDF;\n"
          "                    только для одного файла, и только если он рассчитан\n"
          "  --help            эта справка\n"
          "  --version         версия программы\n"
          "\n"
          "Код завершения: 0 — во всех файлах обе проверки пройдены; 1 — в каком-то файле\n"
          "проверка не пройдена; 2 — какой-то файл не удалось рассчитать или расчет отклонен;\n"
          "3 — какой-то файл не удалось прочитать; 64 — ошибка в командной строке; 74 — не\n"
          "удалось записать результат или документ. Из нескольких кодов выдается наибольший.\n";

// The bill of materials of a file's completed run, as --materials shows it.
struct TBillResult {
    bool FromFile = false; // the materials texts came from the file, not the initial ones
    TBillOutcome Outcome;
};

struct TOptions {
    bool Json = false;
    bool Limits = false;    // --limits: the safe ranges and the span table instead of the report
    bool Materials = false; // --materials: the bill of materials after the report
    std::optional<char> Separator;       // --separator, else each file's own
    std::optional<std::string_view> Pdf; // --pdf: where the document goes
    std::vector<std::string_view> Files; // views of the arguments
};

std::string ColourText(TColor colour)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
        text += kHex[(colour >> shift) & 0xF];
    return text;
}

// One file's result in both forms, and the exit code it calls for.
class TResultWriter
{
public:
    TResultWriter(const TOptions &options, std::FILE *out) : options_(options), out_(out) { }

    void Report(std::string_view file, const std::vector<TReportLine> &lines,
                const TBillResult *bill = nullptr, char separator = ',')
    {
        if (options_.Json) {
            Begin(file, "report");
            text_ += ", \"lines\": [";
            for (std::size_t i = 0; i < lines.size(); ++i) {
                text_ += i == 0 ? "{\"text\": " : ", {\"text\": ";
                AppendJsonString(text_, lines[i].Text);
                text_ += ", \"color\": \"" + ColourText(lines[i].Colour) + "\", \"bold\": ";
                text_ += lines[i].Bold ? "true}" : "false}";
            }
            text_ += "]";
            if (bill)
                JsonBill(*bill);
            text_ += "}\n";
        } else {
            Name(file);
            for (const TReportLine &line : lines)
                Line(line.Text);
            if (bill)
                TextBill(*bill, separator);
        }
        Flush(false);
    }

    // outcome: "missing" (a required text is empty) or "refused" (a value no roof can have)
    void ForField(std::string_view file, const char *outcome, const char *fieldKey,
                  const std::string &message)
    {
        if (options_.Json) {
            Begin(file, outcome);
            text_ += ", \"field\": ";
            AppendJsonString(text_, fieldKey);
            End(message);
        } else {
            Name(file);
            Line(message);
        }
        Flush(false);
    }

    // outcome: "invalid-file"
    void Message(std::string_view file, const char *outcome, const std::string &message)
    {
        if (options_.Json) {
            Begin(file, outcome);
            End(message);
        } else {
            Name(file);
            Line(message);
        }
        Flush(false);
    }

    // The safe ranges of the file's section and the span table of the standard sections.
    void Limits(std::string_view file, const TSectionSize &typed, const TSafeRanges &ranges,
                const std::vector<TSectionSafeRanges> &table, char separator)
    {
        if (options_.Json) {
            Begin(file, "limits");
            text_ += ", \"section\": ";
            JsonRanges(typed, ranges);
            text_ += ", \"standardSections\": [";
            for (std::size_t i = 0; i < table.size(); ++i) {
                if (i != 0)
                    text_ += ", ";
                JsonRanges(table[i].Size, table[i].Ranges);
            }
            text_ += "]}\n";
        } else {
            Name(file);
            Line("Сечение " + RangesLine(typed, ranges, separator));
            Line("Стандартные сечения:");
            for (const TSectionSafeRanges &row : table)
                Line("  " + RangesLine(row.Size, row.Ranges, separator));
        }
        Flush(false);
    }

    // A calculation's error: its message and, below it, its explanation.
    void Error(std::string_view file, const std::string &message, const std::string &explanation)
    {
        if (options_.Json) {
            Begin(file, "error");
            text_ += ", \"message\": ";
            AppendJsonString(text_, message);
            text_ += ", \"explanation\": ";
            AppendJsonString(text_, explanation);
            text_ += "}\n";
        } else {
            Name(file);
            Line(message);
            Line(explanation);
        }
        Flush(false);
    }

    // Writes what is left; false when the output could not be written.
    bool Finish()
    {
        Flush(true);
        return std::fflush(out_) == 0 && !std::ferror(out_);
    }

private:
    const TOptions &options_;
    std::FILE *out_;
    std::string text_;
    bool first_ = true;

    void Begin(std::string_view file, const char *outcome)
    {
        text_ += "{\"file\": ";
        AppendJsonString(text_, ValidUtf8(file));
        text_ += ", \"outcome\": \"";
        text_ += outcome;
        text_ += '"';
    }

    void End(const std::string &message)
    {
        text_ += ", \"message\": ";
        AppendJsonString(text_, message);
        text_ += "}\n";
    }

    // "50 × 150: пролет А до 2,62 м (прочность); шаг стропил до 960 мм (прочность)"
    static std::string RangesLine(const TSectionSize &size, const TSafeRanges &ranges,
                                  char separator)
    {
        const auto range = [separator](const TSafeRange &r, TRangeQuantity quantity) {
            const TRangeQuantityWords &words = RangeQuantityWords(quantity);
            std::string text = std::string(words.Name) + " "
                    + SafeRangeText(r, quantity, separator);
            if (HasSafeRange(r))
                text += std::string(" ") + words.Unit + " (" + RangeLimitWords(r) + ")";
            return text;
        };
        return SectionText(size.WidthMm, size.HeightMm) + ": "
                + range(ranges.SpanA, TRangeQuantity::SpanA) + "; "
                + range(ranges.RafterSpacing, TRangeQuantity::RafterSpacing);
    }

    // The grid values as exact JSON numbers: the candidate texts themselves, with a point.
    void JsonRange(const char *name, const TSafeRange &range, TRangeQuantity quantity)
    {
        const bool has = HasSafeRange(range);
        text_ += std::string(", \"") + name + "From\": ";
        text_ += has ? GridText(quantity, range.From, '.') : "null";
        text_ += std::string(", \"") + name + "To\": ";
        text_ += has ? GridText(quantity, range.To, '.') : "null";
        text_ += std::string(", \"") + name + "LimitedBy\": \"" + RangeLimitKey(range) + '"';
    }

    void JsonRanges(const TSectionSize &size, const TSafeRanges &ranges)
    {
        text_ += "{\"width\": " + std::to_string(size.WidthMm)
                + ", \"height\": " + std::to_string(size.HeightMm);
        JsonRange("spanA", ranges.SpanA, TRangeQuantity::SpanA);
        JsonRange("spacing", ranges.RafterSpacing, TRangeQuantity::RafterSpacing);
        text_ += '}';
    }

    // The bill in the numbers' shown decimals, with a point: "length": 6.2735.
    void JsonBill(const TBillResult &bill)
    {
        text_ += ", \"materials\": \"";
        text_ += bill.FromFile ? "file" : "initial";
        text_ += '"';
        const auto *made = std::get_if<TBill>(&bill.Outcome);
        if (!made) {
            text_ += ", \"bill\": null, \"billRefusal\": ";
            AppendJsonString(text_, std::get<TBillRefusal>(bill.Outcome).Reason);
            return;
        }
        const auto metres = [](float value) { return ShownNumber(value, kBillMetreDigits, '.'); };
        const auto volume = [](float value) { return ShownNumber(value, kBillVolumeDigits, '.'); };
        const auto cost = [](const std::optional<std::int64_t> &roubles) {
            return roubles ? std::to_string(*roubles) : std::string("null");
        };
        const TRafterBill &r = made->Rafters;
        text_ += ", \"bill\": {\"rafters\": {\"perSlope\": " + std::to_string(r.PerSlope)
                + ", \"total\": " + std::to_string(r.Total) + ", \"length\": " + metres(r.Length)
                + ", \"pieces\": [";
        for (std::size_t i = 0; i < r.Pieces.size(); ++i)
            text_ += (i == 0 ? "" : ", ") + metres(r.Pieces[i]);
        text_ += "], \"boards\": " + std::to_string(r.Boards)
                + ", \"netVolume\": " + volume(r.NetVolume) + ", \"volume\": " + volume(r.Volume)
                + ", \"cost\": " + cost(r.Cost) + "}, \"battens\": ";
        if (const std::optional<TBattenBill> &b = made->Battens) {
            text_ += "{\"rows\": " + std::to_string(b->Rows) + ", \"runningMetres\": "
                    + metres(b->RunningMetres) + ", \"boards\": " + std::to_string(b->Boards)
                    + ", \"volume\": " + volume(b->Volume) + ", \"cost\": " + cost(b->Cost) + "}";
        } else {
            text_ += "null";
        }
        text_ += ", \"totalVolume\": " + volume(made->TotalVolume)
                + ", \"totalCost\": " + cost(made->TotalCost) + ", \"notes\": [";
        for (std::size_t i = 0; i < made->Notes.size(); ++i) {
            if (i != 0)
                text_ += ", ";
            AppendJsonString(text_, made->Notes[i]);
        }
        text_ += "]}";
    }

    void TextBill(const TBillResult &bill, char separator)
    {
        const auto *made = std::get_if<TBill>(&bill.Outcome);
        if (!made) {
            Line(BillRefusalLine(std::get<TBillRefusal>(bill.Outcome).Reason));
            return;
        }
        Line(bill.FromFile ? "Ведомость материалов (материалы из файла):"
                           : "Ведомость материалов (начальные материалы):");
        for (const std::string &line : BillLines(*made, separator))
            Line("  " + line);
    }

    // The file's name on a line of its own, after a blank line that parts it from the file
    // before.
    void Name(std::string_view file)
    {
        if (!first_)
            text_ += '\n';
        first_ = false;
        Line(file);
    }

    void Line(std::string_view text)
    {
        text_ += ShownText(text);
        text_ += '\n';
    }

    void Flush(bool all)
    {
        if (text_.empty() || (!all && text_.size() < kOutputChunk))
            return;
        std::fwrite(text_.data(), 1, text_.size(), out_);
        text_.clear();
    }
};

// Writes the document of a completed run where --pdf says; ceAllPass once written, else, with the
// reason on err, ceOutputFailed, or ceInternal when memory ran out.
TCheckExit WriteDocument(const TRunRecord &record, const TOptions &options,
                         const TPdfWriter &writePdf, std::FILE *err)
{
    const TRunPdfResult result = writePdf(*options.Pdf, record);
    if (result.Failure.empty())
        return ceAllPass;
    const std::string text = std::string(kProgram) + ": не удалось записать документ «"
            + ShownText(*options.Pdf) + "». " + ShownText(result.Failure) + "\n";
    std::fputs(text.c_str(), err);
    return result.OutOfMemory ? ceInternal : ceOutputFailed;
}

// Checks one file and writes its result, and its document when --pdf asks for one; returns its
// exit code.
TCheckExit CheckFile(std::string_view file, const TOptions &options, TResultWriter &writer,
                     const TPdfWriter &writePdf, std::FILE *err)
{
    const TRafterFileReading reading = LoadRafterFile(file);
    if (!reading.Accepted) {
        writer.Message(file, "invalid-file", reading.Refusal);
        return ceRefused;
    }
    const TRafterFile &saved = reading.File;
    const char separator = options.Separator.value_or(saved.DecimalSeparator);
    // The texts as calculated, which the document shows.
    TRafterInput rewritten;
    const TRafterInput &input = separator == saved.DecimalSeparator
            ? saved.Input
            : (rewritten = RewriteDecimalSeparator(saved.Input, saved.DecimalSeparator, separator));
    // Only the document shows the diagrams; the report alone does not wait for them.
    // The document shows the safe ranges too; --limits shows nothing else. The document's title
    // block prints the file's details as they stand in it.
    // The record carries the file's materials texts, or the initial ones when --materials asks
    // for a bill of a file without them, read with the run's separator as the input's are.
    std::optional<TMaterialsTexts> materials;
    if (saved.Materials || options.Materials)
        materials = RewriteDecimalSeparator(MaterialsOf(saved), saved.DecimalSeparator, separator);
    TRunOutcome outcome = CalculateRun(TRunRequest{
            input, separator, std::filesystem::path(file), saved.Project,
            options.Pdf ? TRecordDiagrams::Computed : TRecordDiagrams::Skipped,
            options.Pdf || options.Limits ? TRecordRanges::Computed : TRecordRanges::Skipped,
            std::move(materials) });
    if (const auto *error = std::get_if<TRunError>(&outcome)) {
        // As the window's error display shows it: with the final point, and explained.
        writer.Error(file, WithFinalPoint(error->Error.Message()), error->Explanation);
        return ceNotCalculated;
    }
    if (const auto *missing = std::get_if<TMissingField>(&outcome)) {
        writer.ForField(file, "missing", InputFieldRow(missing->Field).Key, missing->Message);
        return ceNotCalculated;
    }
    if (const auto *refusal = std::get_if<TRunRefusal>(&outcome)) {
        writer.ForField(file, "refused", InputFieldRow(refusal->Field).Key, refusal->Message);
        return ceNotCalculated;
    }
    const TRunRecord &record = std::get<TRunRecord>(outcome);
    bool billRefused = false;
    if (options.Limits) {
        const std::vector<TSectionSafeRanges> table = FindSafeRangeTable(input, separator,
                                                                         StandardSawnSections());
        const TSectionCheck &size = record.Results.Check;
        writer.Limits(file, TSectionSize{ size.WidthMm, size.HeightMm }, *record.SafeRanges, table,
                      separator);
    } else if (options.Materials) {
        const TBillResult bill{ saved.Materials.has_value(), *record.Bill };
        writer.Report(file, record.ReportLines, &bill, separator);
        if (std::holds_alternative<TBillRefusal>(bill.Outcome))
            billRefused = true;
    } else {
        writer.Report(file, record.ReportLines);
    }
    if (options.Pdf) {
        // The report is out before the document is drawn: whatever becomes of the document, the
        // report stands (its output's own failure is told at the end).
        writer.Finish();
        if (const TCheckExit written = WriteDocument(record, options, writePdf, err))
            return written;
    }
    const TSectionCheck &check = record.Results.Check;
    if (billRefused)
        return ceNotCalculated;
    return SectionPasses(check) ? ceAllPass : ceCheckFails;
}

void OutputFailed(std::FILE *err)
{
    std::fputs("morvalet-check: не удалось записать результат\n", err);
}

// Writes text to out as the command's whole output: ceAllPass once it is written, ceOutputFailed
// (said on err) when it could not be, as for any other output.
TCheckExit WriteWhole(const std::string &text, std::FILE *out, std::FILE *err)
{
    std::fputs(text.c_str(), out);
    if (std::fflush(out) == 0 && !std::ferror(out))
        return ceAllPass;
    OutputFailed(err);
    return ceOutputFailed;
}

void UsageError(std::FILE *err, const std::string &what)
{
    const std::string text = std::string(kProgram) + ": " + ShownText(what) + "\n" + kUsage
            + "Справка: morvalet-check --help\n";
    std::fputs(text.c_str(), err);
}

// The value of the option name: the next argument, or what follows "=" in argument; none when
// there is none to take.
std::optional<std::string_view>
OptionValue(std::string_view name, std::span<const std::string_view> arguments, std::size_t &i)
{
    const std::string_view argument = arguments[i];
    if (argument == name)
        return i + 1 == arguments.size() ? std::nullopt : std::optional(arguments[++i]);
    return argument.substr(name.size() + 1);
}

// The options, or the exit code that ends the command at once (--help, --version, a usage error).
// writesPdf: whether this build can write the documents --pdf asks for.
std::optional<TCheckExit> ReadOptions(std::span<const std::string_view> arguments,
                                      TOptions &options, bool writesPdf, std::FILE *out,
                                      std::FILE *err)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.Files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--json") {
            options.Json = true;
        } else if (argument == "--limits") {
            options.Limits = true;
        } else if (argument == "--materials") {
            options.Materials = true;
        } else if (argument == "--help") {
            return WriteWhole(std::string(kUsage) + kHelp, out, err);
        } else if (argument == "--version") {
            return WriteWhole("morvalet-check (Морвалет) " MORVALET_VERSION "\n", out, err);
        } else if (argument == "--separator" || argument.starts_with("--separator=")) {
            const std::optional<std::string_view> given = OptionValue("--separator", arguments, i);
            if (!given) {
                UsageError(err, "после --separator нужен разделитель, например «,» или «.»");
                return ceUsage;
            }
            const std::string_view value = *given;
            if (value.size() != 1
                || !IsUsableDecimalSeparator(static_cast<unsigned char>(value[0]))) {
                UsageError(err,
                           "разделитель «" + std::string(value)
                                   + "» не годится: нужен один символ, например «,» или «.»");
                return ceUsage;
            }
            options.Separator = value[0];
        } else if (argument == "--pdf" || argument.starts_with("--pdf=")) {
            if (!writesPdf) {
                std::fputs("morvalet-check: эта сборка не записывает документы PDF (ключ --pdf).\n",
                           err);
                return ceUsage;
            }
            const std::optional<std::string_view> value = OptionValue("--pdf", arguments, i);
            if (!value || value->empty()) {
                UsageError(err, "после --pdf нужно имя файла документа, например «расчет.pdf»");
                return ceUsage;
            }
            if (options.Pdf) {
                UsageError(err, "ключ --pdf указан дважды");
                return ceUsage;
            }
            options.Pdf = value;
        } else {
            UsageError(err, "неизвестный ключ «" + std::string(argument) + "»");
            return ceUsage;
        }
    }
    if (options.Files.empty()) {
        UsageError(err, "не указан ни один файл");
        return ceUsage;
    }
    if (options.Limits && options.Materials) {
        UsageError(err, "ключи --limits и --materials вместе не указываются");
        return ceUsage;
    }
    if (options.Pdf && options.Files.size() > 1) {
        UsageError(err,
                   "с --pdf проверяется ровно один файл, а указано "
                           + std::to_string(options.Files.size()));
        return ceUsage;
    }
    // A slip of the command line must not replace the rafter file by its document.
    std::error_code ignored;
    if (options.Pdf && std::filesystem::equivalent(*options.Pdf, options.Files.front(), ignored)) {
        UsageError(err, "документ «" + std::string(*options.Pdf) + "» заменил бы проверяемый файл");
        return ceUsage;
    }
    return std::nullopt;
}

} // namespace

int RunCheckCommand(std::span<const std::string_view> arguments, std::FILE *out, std::FILE *err,
                    const TPdfWriter &writePdf)
{
    TOptions options;
    if (const std::optional<TCheckExit> done = ReadOptions(arguments, options,
                                                           static_cast<bool>(writePdf), out, err))
        return *done;
    TResultWriter writer(options, out);
    TCheckExit code = ceAllPass;
    for (std::string_view file : options.Files)
        code = std::max(code, CheckFile(file, options, writer, writePdf, err));
    if (!writer.Finish()) {
        OutputFailed(err);
        return ceOutputFailed;
    }
    return code;
}
