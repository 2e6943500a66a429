// Fuzz target over RunCalculation. The bytes become the fourteen texts, the mode, the grade text
// and the decimal separator; every outcome is checked against what the program may answer: the
// first missing required text with its message and focus, a conversion error quoting the right
// text, one of the three arithmetic errors, or a well-formed ten-line report. The same input with
// the other separator (and ',' and '.' swapped in its texts) must give the same answer. Anything
// else aborts, which libFuzzer reports as a crash with the input saved. A completed run's
// diagrams must come back whole, meeting the report's moment and deflection, or end in an
// overflow, or be refused for a span shorter than the shortest drawn one. Every error carries its
// cause, and its Russian explanation is showable text. A completed run's working comes back whole:
// every step with a formula and a result, its numbers with the run's separator, all of it showable
// text.
//
// Input layout, one text per line ('\n' ends a line; every other byte may stand in a text):
//   line 1   mode and separator: 'g' as its first byte selects the given loads, '.' as its
//            second byte the decimal point (else the comma)
//   2..15    TextA ... TextGivenNormative, in the order of TInputField (and of TRafterInput)
//   16       GradeText
// Missing lines are empty texts; lines after the sixteenth are ignored.

#include "calc/BeamDiagrams.h"
#include "calc/Calculation.h"
#include "calc/Numbers.h"
#include "run/CalculationWorking.h"
#include "run/ErrorExplanation.h"
#include "run/RunRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The texts, their keys, messages and units, and which mode checks and converts them in which
// order all come from the calculation's own table of input fields (calc/Input.h).

std::string NameOf(TInputField field)
{
    return field >= 0 && field < kInputFieldCount
            ? InputFieldRow(field).Key
            : "field " + std::to_string(static_cast<int>(field));
}

struct TCase {
    TRafterInput Input;
    char Separator = ',';
};

// The window's list, the rafter file and morvalet-check give only "1", "2" or "3"; any other line
// is mapped onto one of them, so that every finding is an input some front door can give.
std::string GradeOf(const std::string &line)
{
    if (line == "1" || line == "2" || line == "3")
        return line;
    unsigned sum = 0;
    for (const unsigned char c : line)
        sum += c;
    return std::string(1, static_cast<char>('1' + sum % 3));
}

TCase Decode(const std::uint8_t *data, std::size_t size)
{
    // The header, one line per field, the grade; reading stops where a line after them begins.
    constexpr std::size_t kLines = kInputFieldCount + 2;
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size && lines.size() <= kLines; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[i]);
    }
    lines.resize(kLines);

    TCase decoded;
    const std::string &header = lines[0];
    decoded.Input.UseGivenLoads = !header.empty() && header[0] == 'g';
    decoded.Separator = header.size() > 1 && header[1] == '.' ? '.' : ',';
    for (int i = 0; i < kInputFieldCount; ++i)
        FieldText(decoded.Input, static_cast<TInputField>(i)) = lines[i + 1];
    decoded.Input.GradeText = GradeOf(lines[kLines - 1]);
    return decoded;
}

char OtherSeparator(char separator)
{
    return separator == ',' ? '.' : ',';
}

std::string SwapSeparators(std::string text)
{
    for (char &c : text) {
        if (c == ',')
            c = '.';
        else if (c == '.')
            c = ',';
    }
    return text;
}

// The same question with the other separator: every ',' of the texts becomes '.' and back.
TCase Mirror(const TCase &original)
{
    TCase mirrored = original;
    mirrored.Separator = OtherSeparator(original.Separator);
    for (int i = 0; i < kInputFieldCount; ++i) {
        const auto field = static_cast<TInputField>(i);
        FieldText(mirrored.Input, field) = SwapSeparators(FieldText(original.Input, field));
    }
    return mirrored;
}

std::string Printable(const std::string &text)
{
    std::string out;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c != 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

[[noreturn]] void Violation(const TCase &c, const std::string &what)
{
    std::fprintf(stderr, "\nVIOLATION: %s\n", Printable(what).c_str());
    std::fprintf(stderr, "  mode %s, separator '%c', grade \"%s\"\n",
                 c.Input.UseGivenLoads ? "given loads" : "computed loads", c.Separator,
                 Printable(c.Input.GradeText).c_str());
    for (int i = 0; i < kInputFieldCount; ++i) {
        const auto field = static_cast<TInputField>(i);
        std::fprintf(stderr, "  %-18s \"%s\"\n", InputFieldRow(field).Key,
                     Printable(FieldText(c.Input, field)).c_str());
    }
    std::abort();
}

#define CHECK(c, condition, what) \
    do { \
        if (!(condition)) \
            Violation(c, what); \
    } while (false)

// What a text means, read on its own terms: blanks around, a sign, digits with at most one
// separator, an optional exponent; the value must stay inside the extended range.

std::optional<long double> ReadFloatText(const std::string &text, char separator)
{
    std::string plain; // the same number in the C library's notation
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto isDigit = [&](std::size_t at) {
        return at < n && text[at] >= '0' && text[at] <= '9';
    };
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    bool mantissa = false;
    while (isDigit(i)) {
        plain += text[i++];
        mantissa = true;
    }
    if (i < n && text[i] == separator) {
        plain += '.';
        ++i;
        while (isDigit(i)) {
            plain += text[i++];
            mantissa = true;
        }
    }
    if (!mantissa)
        return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        if (!isDigit(i))
            return std::nullopt;
        while (isDigit(i))
            plain += text[i++];
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;

    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const long double value = strtold_l(plain.c_str(), nullptr, classic);
    if (std::isinf(value))
        return std::nullopt;
    return value;
}

// Leading blanks, a sign and digits within the 32-bit signed range, nothing else.
std::optional<std::int32_t> ReadIntegerText(const std::string &text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == n)
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - '0'), std::int64_t(1) << 40);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

struct TAnswer {
    bool Failed = false; // an ECalcError left the run
    TErrorKind Kind = TErrorKind::ConvertError;
    std::string Message;
    TErrorCause Cause;       // the step that failed and the inputs judged to make it fail
    std::string Explanation; // ExplainCalcError's sentences, with the fields' keys as captions
    TCalculationOutcome Outcome;
};

TAnswer Ask(const TCase &c)
{
    TAnswer answer;
    try {
        answer.Outcome = RunCalculation(c.Input, c.Separator);
    } catch (const ECalcError &error) {
        answer.Failed = true;
        answer.Kind = error.Kind();
        answer.Message = error.Message();
        answer.Cause = error.Cause();
        answer.Explanation = ExplainCalcError(
                error, [](TInputField field) { return std::string(InputFieldRow(field).Key); });
    }
    // Any other exception escapes: libFuzzer reports it as a crash.
    return answer;
}

std::string FloatMessage(const std::string &text)
{
    return "'" + text + "' is not a valid floating point value";
}

std::string IntegerMessage(const std::string &text)
{
    return "'" + text + "' is not a valid integer value";
}

constexpr TColor kGreen = 0x008000;
constexpr TColor kRed = 0xFF0000;

// A number as the report writes it with `decimals` decimals: at most seven significant digits,
// either fixed ("-123,4") or, from eight integer digits on, the exponent form ("1,40625E7").
bool IsReportNumber(const std::string &token, int decimals, char separator, bool mayBeNegative)
{
    std::size_t i = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (negative) {
        if (!mayBeNegative)
            return false;
        ++i;
    }
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string digits; // every digit written, in order

    const std::size_t e = token.find('E');
    if (e != std::string::npos) {
        // d[<sep>ddd]E<power>: no trailing zero in the mantissa, a power of seven or more.
        if (i >= e || token[i] < '1' || token[i] > '9')
            return false;
        digits += token[i++];
        if (i < e) {
            if (token[i++] != separator || i == e)
                return false;
            for (; i < e; ++i) {
                if (!isDigit(token[i]))
                    return false;
                digits += token[i];
            }
            if (digits.back() == '0')
                return false;
        }
        const std::string power = token.substr(e + 1);
        if (power.empty() || power.size() > 3 || power[0] < '1' || power[0] > '9')
            return false;
        for (const char c : power) {
            if (!isDigit(c))
                return false;
        }
        return std::stoi(power) >= 7 && digits.size() <= 7;
    }

    std::size_t integerDigits = 0;
    for (; i < token.size() && isDigit(token[i]); ++i, ++integerDigits)
        digits += token[i];
    if (integerDigits == 0 || integerDigits > 7 || (integerDigits > 1 && digits[0] == '0'))
        return false;
    if (decimals > 0) {
        if (i == token.size() || token[i++] != separator)
            return false;
        for (int d = 0; d < decimals; ++d, ++i) {
            if (i == token.size() || !isDigit(token[i]))
                return false;
            digits += token[i];
        }
    }
    if (i != token.size())
        return false;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return !negative; // no "-0,0"
    const std::size_t last = digits.find_last_not_of('0');
    return last - first + 1 <= 7;
}

struct TNumberSlot {
    int Decimals;
    bool MayBeNegative;
};

// Whether line reads literals[0] number literals[1] number ... literals[n]; a number runs up to
// the next blank or '%'.
bool ReadsAs(const std::string &line, const std::vector<std::string> &literals,
             const std::vector<TNumberSlot> &numbers, char separator)
{
    std::size_t at = 0;
    for (std::size_t k = 0; k < literals.size(); ++k) {
        if (line.compare(at, literals[k].size(), literals[k]) != 0)
            return false;
        at += literals[k].size();
        if (k == numbers.size())
            break;
        const std::size_t end = line.find_first_of(" %", at);
        const std::string token = line.substr(at, end == std::string::npos ? end : end - at);
        if (!IsReportNumber(token, numbers[k].Decimals, separator, numbers[k].MayBeNegative))
            return false;
        at += token.size();
    }
    return at == line.size();
}

// The design resistance line from the grade and the whole-millimetre section, read off the
// timber table on our own: fmd = table value × 0.8.
std::string ExpectedResistanceLine(const std::string &grade, std::int32_t b, std::int32_t h,
                                   char separator)
{
    static const char *const kFmd[3][3] = {
        // grades 1, 2, 3
        { "12#8", "12#0", "8#8" }, // b > 130 and 130 <= h <= 500: 16, 15, 11
        { "12#0", "11#2", "8#0" }, // 110 <= b <= 130 and 110 <= h <= 500: 15, 14, 10
        { "11#2", "10#4", "6#8" }, // every other section: 14, 13, 8.5
    };
    const int row = b > 130 && h >= 130 && h <= 500        ? 0
            : b >= 110 && b <= 130 && h >= 110 && h <= 500 ? 1
                                                           : 2;
    std::string value = "0#0";
    if (grade == "1" || grade == "2" || grade == "3")
        value = kFmd[row][grade[0] - '1'];
    value[value.find('#')] = separator;
    return "Расчетное сопротивление на изгиб fmd = " + value + " МПа.";
}

void CheckReport(const TCase &c, const std::vector<TReportLine> &lines, std::int32_t b,
                 std::int32_t h)
{
    CHECK(c, lines.size() == 10, "the report has " + std::to_string(lines.size()) + " lines");
    for (const TReportLine &line : lines) {
        CHECK(c, line.Bold, "a report line is not bold: " + line.Text);
        CHECK(c, line.Colour == kGreen || line.Colour == kRed, "a report line has another colour");
        CHECK(c, line.Text.find('\n') == std::string::npos, "a report line holds a line break");
    }
    const char sep = c.Separator;

    const bool strengthOk = lines[0].Text == "Прочность обеспечена.";
    CHECK(c, strengthOk || lines[0].Text == "Прочность не обеспечена.", "line 1: " + lines[0].Text);
    const bool deflectionOk = lines[1].Text == "По прогибам сечение проходит.";
    CHECK(c, deflectionOk || lines[1].Text == "По прогибам сечение не проходит.",
          "line 2: " + lines[1].Text);
    CHECK(c, lines[2].Text.empty() && lines[5].Text.empty(), "lines 3 and 6 are not empty");
    CHECK(c, lines[6].Text == "Расчетные параметры.", "line 7: " + lines[6].Text);

    const TNumberSlot one{ 1, true };
    const TNumberSlot positive{ 1, false };
    if (strengthOk) {
        CHECK(c,
              ReadsAs(lines[3].Text,
                      { "Максимальный момент ", " кг*м. Несущая способность ", " кг*м. Запас ",
                        "%." },
                      { one, one, { 2, true } }, sep),
              "line 4: " + lines[3].Text);
    } else {
        CHECK(c,
              ReadsAs(lines[3].Text,
                      { "Максимальный момент ", " кг*м. Несущая способность ", " кг*м." },
                      { one, one }, sep),
              "line 4: " + lines[3].Text);
    }
    const bool spanA = ReadsAs(
            lines[4].Text, { "Максимальный прогиб ", " мм (пролет А). Допустимый прогиб ", " мм." },
            { positive, one }, sep);
    const bool spanB = ReadsAs(
            lines[4].Text, { "Максимальный прогиб ", " мм (пролет Б). Допустимый прогиб ", " мм." },
            { positive, one }, sep);
    CHECK(c, spanA || spanB, "line 5: " + lines[4].Text);
    CHECK(c, ReadsAs(lines[7].Text, { "Момент сопротивления сечения W = ", " см3." }, { one }, sep),
          "line 8: " + lines[7].Text);
    CHECK(c, ReadsAs(lines[8].Text, { "Момент инерции сечения I = ", " см4." }, { one }, sep),
          "line 9: " + lines[8].Text);
    const std::string resistance = ExpectedResistanceLine(c.Input.GradeText, b, h, sep);
    CHECK(c, lines[9].Text == resistance, "line 10: " + lines[9].Text + ", expected " + resistance);

    // The colours: each verdict in its own, then red from the first failing check on.
    CHECK(c, lines[0].Colour == (strengthOk ? kGreen : kRed), "the colour of line 1");
    CHECK(c, lines[1].Colour == (deflectionOk ? kGreen : kRed), "the colour of line 2");
    CHECK(c, lines[2].Colour == lines[1].Colour, "the colour of line 3");
    CHECK(c, lines[3].Colour == (strengthOk ? lines[2].Colour : kRed), "the colour of line 4");
    CHECK(c, lines[4].Colour == (deflectionOk ? lines[3].Colour : kRed), "the colour of line 5");
    for (std::size_t i = 5; i < lines.size(); ++i)
        CHECK(c, lines[i].Colour == lines[4].Colour, "the colour of line " + std::to_string(i + 1));
}

// The first failure of the conversion, as far as it can be told from the texts alone.
enum class TConversion { Passes, NotANumber, Overflows, Unsure };

struct TConversionVerdict {
    TConversion Kind = TConversion::Passes;
    std::string Text; // the text that is not a number
};

TConversionVerdict JudgeConversion(const TCase &c)
{
    // Where a single ends: values from FLT_MAX + half an ulp on round to infinity.
    const long double singleLimit = std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103);
    for (const TInputField field : FieldsInConversionOrder(c.Input.UseGivenLoads)) {
        const std::string &text = FieldText(c.Input, field);
        const std::optional<long double> value = ReadFloatText(text, c.Separator);
        if (!value)
            return { TConversion::NotANumber, text };
        const long double stored = std::fabs(InputFieldRow(field).Millimetres
                                                     ? *value * static_cast<long double>(0.001)
                                                     : *value);
        if (std::fabs(stored - singleLimit) <= singleLimit * 1e-6L)
            return { TConversion::Unsure, {} };
        if (stored > singleLimit)
            return { TConversion::Overflows, {} };
    }
    return {};
}

void CheckAnswer(const TCase &c, const TAnswer &answer)
{
    // 1. A missing required text comes back as the first one of the mode, before anything else.
    for (const TInputField field : FieldsInCheckOrder(c.Input.UseGivenLoads)) {
        if (!FieldText(c.Input, field).empty())
            continue;
        const std::string name = NameOf(field);
        CHECK(c, !answer.Failed, "an error instead of the missing " + name + ": " + answer.Message);
        CHECK(c, !answer.Outcome.Completed, "a report though " + name + " is empty");
        CHECK(c, answer.Outcome.FieldMessage == InputFieldRow(field).MissingMessage,
              "missing " + name + ", message " + answer.Outcome.FieldMessage);
        CHECK(c, answer.Outcome.FocusField == field,
              "missing " + name + ", focus " + NameOf(answer.Outcome.FocusField));
        CHECK(c, answer.Outcome.ReportLines.empty(), "report lines with a missing text");
        return;
    }
    CHECK(c, answer.Failed || answer.Outcome.Completed,
          "a missing-text outcome though every text is present: " + answer.Outcome.FieldMessage);

    // 2. Every error carries one of the program's messages, and its kind matches it.
    if (answer.Failed) {
        switch (answer.Kind) {
        case TErrorKind::InvalidOp:
            CHECK(c, answer.Message == "Invalid floating point operation", answer.Message);
            break;
        case TErrorKind::ZeroDivide:
            CHECK(c, answer.Message == "Floating point division by zero", answer.Message);
            break;
        case TErrorKind::Overflow:
            CHECK(c, answer.Message == "Floating point overflow", answer.Message);
            break;
        case TErrorKind::ConvertError:
            break;
        }
    }

    // 3. The conversion: the first text that is not a number is named, exactly as typed; a value
    //    too large for a single ends the run with the overflow before the next text is read.
    const TConversionVerdict conversion = JudgeConversion(c);
    switch (conversion.Kind) {
    case TConversion::NotANumber:
        CHECK(c,
              answer.Failed && answer.Kind == TErrorKind::ConvertError
                      && answer.Message == FloatMessage(conversion.Text),
              "expected " + FloatMessage(conversion.Text) + ", got " + answer.Message);
        return;
    case TConversion::Overflows:
        CHECK(c, answer.Failed && answer.Kind == TErrorKind::Overflow,
              "expected the overflow of a text, got " + answer.Message);
        return;
    case TConversion::Unsure:
        // On the edge of the single range: either the overflow or the run going on is right,
        // but a conversion error is not.
        CHECK(c,
              !answer.Failed || answer.Kind != TErrorKind::ConvertError
                      || answer.Message.find("integer") != std::string::npos,
              "a conversion error for texts that are numbers: " + answer.Message);
        return;
    case TConversion::Passes:
        break;
    }

    // 4. Every text of the mode is a number: what is left is the whole-number reading of the
    //    section (width first), an arithmetic error, or the report.
    const std::optional<std::int32_t> width = ReadIntegerText(c.Input.TextRafterWidth);
    const std::optional<std::int32_t> height = ReadIntegerText(c.Input.TextRafterHeight);
    if (answer.Failed) {
        if (answer.Kind == TErrorKind::ConvertError) {
            CHECK(c, !width || !height,
                  "a conversion error for texts that are numbers: " + answer.Message);
            const std::string &named = !width ? c.Input.TextRafterWidth : c.Input.TextRafterHeight;
            CHECK(c, answer.Message == IntegerMessage(named),
                  "expected " + IntegerMessage(named) + ", got " + answer.Message);
        }
        return;
    }
    CHECK(c, width && height, "a report though the section is not in whole millimetres");
    CheckReport(c, answer.Outcome.ReportLines, *width, *height);
}

// Whether text is UTF-8 that a box or a terminal may show as it is: well formed, with no
// control character (C0, DEL or C1).
bool IsShowableUtf8(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        if (byte >= 0x80 && (byte < 0xC2 || byte > 0xF4))
            return false;
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return false;
        i += length;
    }
    return true;
}

// The cause an error carries: a step always; a reading names its one field and that field's
// text exactly as typed; the fields named are read by the mode, in order, each once; and the
// explanation is one or two showable sentences of bounded length, whatever the texts hold.
void CheckCause(const TCase &c, const TAnswer &answer)
{
    if (!answer.Failed)
        return;
    const TErrorCause &cause = answer.Cause;
    CHECK(c, cause.Step != TCalcStep::Unknown, "an error without its step: " + answer.Message);
    const bool reading = cause.Step == TCalcStep::ReadNumber
            || cause.Step == TCalcStep::ReadWholeMillimetres;
    if (answer.Kind == TErrorKind::ConvertError)
        CHECK(c, reading, "a conversion error at a step that reads no text");
    if (reading) {
        CHECK(c, cause.Fields.size() == 1, "a reading that names no single field");
        const TInputField field = cause.Fields.front();
        const std::string &text = FieldText(c.Input, field);
        CHECK(c, cause.Text == text, "the reading of " + NameOf(field) + " keeps another text");
        if (answer.Kind == TErrorKind::ConvertError) {
            const std::string expected = cause.Step == TCalcStep::ReadNumber ? FloatMessage(text)
                                                                             : IntegerMessage(text);
            CHECK(c, answer.Message == expected,
                  "the cause names " + NameOf(field) + ", the message is " + answer.Message);
        }
        if (cause.Step == TCalcStep::ReadWholeMillimetres)
            CHECK(c, field == ifRafterWidth || field == ifRafterHeight,
                  "a whole-millimetre reading of " + NameOf(field));
    }
    for (std::size_t i = 0; i < cause.Fields.size(); ++i) {
        CHECK(c, IsFieldRead(cause.Fields[i], c.Input.UseGivenLoads),
              "the cause names " + NameOf(cause.Fields[i]) + ", which the mode does not read");
        CHECK(c, i == 0 || cause.Fields[i - 1] < cause.Fields[i],
              "the cause's fields are out of order or repeated");
    }
    const std::string &explanation = answer.Explanation;
    CHECK(c, !explanation.empty() && explanation.back() == '.' && explanation.size() < 1000,
          "an explanation that is empty, unended or too long: " + explanation);
    CHECK(c, IsShowableUtf8(explanation), "an explanation with a raw control character");
}

// The diagrams of a completed run: whole, or an overflow of a value the run itself never held.
void CheckDiagrams(const TCase &c, const TAnswer &answer)
{
    if (answer.Failed || !answer.Outcome.Completed)
        return;
    const TCalculationResults &results = answer.Outcome.Results;
    TBeamDiagrams d;
    try {
        d = ComputeBeamDiagrams(results);
    } catch (const ECalcError &error) {
        CHECK(c, error.Kind() == TErrorKind::Overflow, "diagrams: " + error.Message());
        CHECK(c, error.Cause().Step == TCalcStep::Diagrams, "diagrams: an error at another step");
        return;
    } catch (const EShortSpan &error) {
        const float named = error.Span() == TBeamSpan::B ? results.Beam.LengthB
                                                         : results.Beam.LengthA;
        CHECK(c, Extended(named) < kShortestDrawnSpan,
              "diagrams: a span long enough to draw refused as too short");
        CHECK(c,
              error.Span() == TBeamSpan::A || Extended(results.Beam.LengthA) >= kShortestDrawnSpan,
              "diagrams: span B named although span A is too short as well");
        return;
    }
    for (const float length : { results.Beam.LengthA, results.Beam.LengthB })
        CHECK(c, Extended(length) >= kShortestDrawnSpan, "diagrams: a span too short was drawn");
    const TBeamResult &beam = results.Beam;
    CHECK(c, d.SupportMoment.Value == -beam.DesignSupportMoment, "diagrams: the support moment");
    CHECK(c,
          d.SpanB.Governs == (beam.GoverningSpan == TBeamSpan::B)
                  && d.SpanA.Governs != d.SpanB.Governs,
          "diagrams: another governing span than the report's");
    for (const TSpanDiagram *span : { &d.SpanA, &d.SpanB }) {
        const TSpanCurve &curve = span == &d.SpanA ? beam.CurveA : beam.CurveB;
        for (const auto *points : { &span->Moment, &span->Deflection }) {
            CHECK(c, points->size() >= 65, "diagrams: a curve short of its points");
            for (std::size_t i = 0; i < points->size(); ++i) {
                const TDiagramPoint &point = (*points)[i];
                CHECK(c, std::isfinite(point.Value), "diagrams: a value that is not finite");
                CHECK(c, i == 0 || (*points)[i - 1].Position <= point.Position,
                      "diagrams: positions out of order");
                if (points == &span->Moment && point.X == curve.Length)
                    CHECK(c, point.Value == -beam.DesignSupportMoment,
                          "diagrams: the moment curve misses the support moment");
            }
        }
        if (span->Governs) {
            const auto atZeroSlope = std::find_if(
                    span->Deflection.begin(), span->Deflection.end(),
                    [&](const TDiagramPoint &p) { return p.X == curve.ZeroSlopeX; });
            CHECK(c,
                  atZeroSlope != span->Deflection.end()
                          && std::fabs(atZeroSlope->Value) == results.Check.DeflectionMm,
                  "diagrams: the governing span misses the report's deflection");
        }
    }
}

// The working of a completed run: four stages, each step with a formula and a result, the
// numbers put in and the results written with the run's separator only, every text showable.
void CheckWorking(const TCase &c, const TAnswer &answer)
{
    if (answer.Failed || !answer.Outcome.Completed)
        return;
    const TRunRecord record = MakeRunRecord(c.Input, c.Separator, answer.Outcome, {},
                                            TRecordDiagrams::Skipped, TRecordRanges::Skipped);
    const std::vector<TWorkingSection> working = ComposeCalculationWorking(record);
    CHECK(c, working.size() == 4, "the working has " + std::to_string(working.size()) + " stages");
    const char other = OtherSeparator(c.Separator);
    for (const TWorkingSection &section : working) {
        CHECK(c, !section.Title.empty() && !section.Steps.empty(), "a working stage is empty");
        for (const TWorkingStep &step : section.Steps) {
            CHECK(c, !step.Caption.empty() && !step.Formula.empty() && !step.Result.empty(),
                  "a working step without its caption, formula or result: " + step.Formula);
            for (const std::string *text :
                 { &step.Caption, &step.Formula, &step.Substituted, &step.Result })
                CHECK(c, IsShowableUtf8(*text), "a working text with a raw control character");
            CHECK(c, (step.Substituted + step.Result).find(other) == std::string::npos,
                  "a working number with the other separator: " + step.Substituted + " = "
                          + step.Result);
        }
    }
}

// The answer with the mirrored separator must be the same answer.
void CheckMirror(const TCase &c, const TAnswer &answer, const TAnswer &mirrored)
{
    CHECK(c, answer.Failed == mirrored.Failed, "the other separator fails differently");
    if (answer.Failed) {
        CHECK(c, answer.Kind == mirrored.Kind, "the other separator fails with another kind");
        CHECK(c,
              answer.Cause.Step == mirrored.Cause.Step && answer.Cause.Span == mirrored.Cause.Span
                      && answer.Cause.Fields == mirrored.Cause.Fields,
              "the other separator fails with another cause");
        if (answer.Kind != TErrorKind::ConvertError) {
            CHECK(c, answer.Message == mirrored.Message,
                  "the other separator: " + mirrored.Message);
        } else {
            // The quoted text is mirrored; the quote marks and the words hold no separator.
            CHECK(c, SwapSeparators(answer.Message) == mirrored.Message,
                  "the other separator names " + mirrored.Message);
        }
        return;
    }
    const TCalculationOutcome &a = answer.Outcome;
    const TCalculationOutcome &m = mirrored.Outcome;
    CHECK(c,
          a.Completed == m.Completed && a.FieldMessage == m.FieldMessage
                  && a.FocusField == m.FocusField,
          "the other separator gives another outcome");
    CHECK(c, a.ReportLines.size() == m.ReportLines.size(), "the other separator: another report");
    // The report's only commas are its decimal separators; its points end sentences.
    const auto &comma = c.Separator == ',' ? a.ReportLines : m.ReportLines;
    const auto &point = c.Separator == ',' ? m.ReportLines : a.ReportLines;
    for (std::size_t i = 0; i < comma.size(); ++i) {
        std::string expected = comma[i].Text;
        for (char &ch : expected) {
            if (ch == ',')
                ch = '.';
        }
        CHECK(c, point[i].Text == expected,
              "with a point, line " + std::to_string(i + 1) + " reads " + point[i].Text
                      + ", with a comma " + comma[i].Text);
        CHECK(c, point[i].Colour == comma[i].Colour && point[i].Bold == comma[i].Bold,
              "the other separator colours line " + std::to_string(i + 1) + " differently");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const TCase c = Decode(data, size);
    const TAnswer answer = Ask(c);
    CheckAnswer(c, answer);
    CheckCause(c, answer);
    CheckDiagrams(c, answer);
    CheckWorking(c, answer);

    const TCase mirror = Mirror(c);
    const TAnswer mirrored = Ask(mirror);
    CheckAnswer(mirror, mirrored);
    CheckCause(mirror, mirrored);
    CheckMirror(c, answer, mirrored);
    return 0;
}
