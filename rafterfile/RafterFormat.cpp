#include "rafterfile/RafterFormat.h"

#include "calc/Conversions.h"
#include "rafterfile/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// The document, the values of its keys and the texts inside "fields": all the file is made of.
constexpr int kKeptLevels = 2;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The last field of each line of "fields" in the written layout: the spans and the slope, the
// rafter, the battens, the roofing and snow, the given loads.
constexpr TInputField kLineEnds[] = { ifSlope, ifRafterSpacing, ifBattenSpacing, ifSnowFactor,
                                      ifGivenNormative };

// A refusal found while reading the document; carried out of the nested checks at once.
struct TRefusal {
    std::string Reason;
};

std::string Quote(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

std::string PlaceText(const TTextPlace &place)
{
    return "(строка " + std::to_string(place.Line) + ", столбец " + std::to_string(place.Column)
            + ")";
}

// The one member named key of object, or nullptr when there is none; a key given twice is
// refused with duplicate.
const TJsonValue *FindMember(const TJsonValue &object, std::string_view key,
                             const std::string &duplicate)
{
    const TJsonValue *found = nullptr;
    for (const TJsonMember &member : object.Members) {
        if (member.Key != key)
            continue;
        if (found)
            throw TRefusal{ duplicate };
        found = &member.Value;
    }
    return found;
}

// The top-level key's value; refused when it is missing (with missing) or given twice.
const TJsonValue &RequiredKey(const TJsonValue &document, std::string_view key,
                              const std::string &missing)
{
    const TJsonValue *value = FindMember(
            document, key, "Ключ " + Quote(key) + " встречается в файле несколько раз.");
    if (!value)
        throw TRefusal{ missing };
    return *value;
}

std::string MissingKey(std::string_view key)
{
    return "В файле нет ключа " + Quote(key) + ".";
}

void CheckFormat(const TJsonValue &document)
{
    const TJsonValue &format = RequiredKey(document, "format",
                                           "Это не файл Морвалет: в нём нет ключа «format».");
    if (format.Kind != TJsonKind::String || format.Text != kRafterFileFormat) {
        throw TRefusal{ "Это не файл Морвалет: значение «format» должно быть «"
                        + std::string(kRafterFileFormat) + "»." };
    }
}

void CheckVersion(const TJsonValue &document)
{
    const TJsonValue &version = RequiredKey(document, "version", MissingKey("version"));
    const TRefusal invalid{ "Значение «version» должно быть целым числом не меньше 1." };
    if (version.Kind != TJsonKind::Number)
        throw invalid;
    const std::string &text = version.Text;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Beyond the double range: a huge version is a newer one; a tiny or negative one is no
        // version at all.
        const bool negative = text.front() == '-' || text.find("e-") != std::string::npos
                || text.find("E-") != std::string::npos;
        if (negative)
            throw invalid;
        value = kRafterFileVersion + 1;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        throw invalid;
    }
    if (!(value >= 1) || std::floor(value) != value)
        throw invalid;
    if (value > kRafterFileVersion) {
        throw TRefusal{ "Файл записан более новой версией программы: версия его формата больше "
                        + std::to_string(kRafterFileVersion) + "." };
    }
}

char ReadSeparator(const TJsonValue &document)
{
    const TJsonValue &separator = RequiredKey(document, "decimalSeparator",
                                              MissingKey("decimalSeparator"));
    if (separator.Kind != TJsonKind::String || separator.Text.size() != 1
        || !IsUsableDecimalSeparator(static_cast<unsigned char>(separator.Text[0]))) {
        throw TRefusal{ "Значение «decimalSeparator» должно быть одним символом — разделителем "
                        "дробной части, например «,» или «.»." };
    }
    return separator.Text[0];
}

bool ReadGivenLoads(const TJsonValue &document)
{
    const TJsonValue &givenLoads = RequiredKey(document, "givenLoads", MissingKey("givenLoads"));
    if (givenLoads.Kind != TJsonKind::Boolean)
        throw TRefusal{ "Значение «givenLoads» должно быть true или false." };
    return givenLoads.Boolean;
}

bool IsGrade(const std::string &text)
{
    return text == "1" || text == "2" || text == "3";
}

const char *const kGradeRule = "Марка древесины «grade» должна быть «1», «2» или «3».";

std::string ReadGrade(const TJsonValue &document)
{
    const TJsonValue &grade = RequiredKey(document, "grade", MissingKey("grade"));
    if (grade.Kind != TJsonKind::String || !IsGrade(grade.Text))
        throw TRefusal{ kGradeRule };
    return grade.Text;
}

void ReadTexts(const TJsonValue &document, TRafterInput &input)
{
    const TJsonValue &fields = RequiredKey(document, "fields", MissingKey("fields"));
    if (fields.Kind != TJsonKind::Object)
        throw TRefusal{ "Значение «fields» должно быть объектом JSON." };
    for (int i = 0; i < kInputFieldCount; ++i) {
        const TInputFieldRow &row = InputFieldRow(static_cast<TInputField>(i));
        const TJsonValue *text = FindMember(fields, row.Key,
                                            "Поле " + Quote(row.Key)
                                                    + " встречается в «fields» несколько раз.");
        if (!text)
            continue; // a missing field is an empty text
        if (text->Kind != TJsonKind::String)
            throw TRefusal{ "Текст поля " + Quote(row.Key) + " должен быть строкой JSON." };
        input.*row.Text = text->Text;
    }
}

TRafterFile ReadDocument(std::string_view content)
{
    if (content.size() > kMaxRafterFileSize)
        throw TRefusal{ "Файл слишком велик: больше 1 МиБ." };
    // Editors that mark UTF-8 with a byte order mark are met halfway; it is not counted as a
    // column either, as an editor does not show it.
    if (content.starts_with(kByteOrderMark))
        content.remove_prefix(kByteOrderMark.size());
    if (content.empty())
        throw TRefusal{ "Файл пуст." };
    const std::size_t invalid = FindInvalidUtf8(content);
    if (invalid != content.size()) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(content[invalid]));
        throw TRefusal{ "Файл не в кодировке UTF-8: неверный байт " + std::string(byte) + " "
                        + PlaceText(PlaceOf(content, invalid)) + "." };
    }
    const TJsonReading json = ParseJson(content, kKeptLevels);
    if (!json.Valid) {
        throw TRefusal{ "Файл не является документом JSON: " + json.Error.What + " "
                        + PlaceText(json.Error.Place) + "." };
    }
    const TJsonValue &document = json.Value;
    if (document.Kind != TJsonKind::Object)
        throw TRefusal{ "Это не файл Морвалет: документ JSON не является объектом." };

    CheckFormat(document);
    CheckVersion(document);
    TRafterFile file;
    file.DecimalSeparator = ReadSeparator(document);
    file.Input.UseGivenLoads = ReadGivenLoads(document);
    file.Input.GradeText = ReadGrade(document);
    ReadTexts(document, file.Input);
    return file;
}

} // namespace

TRafterFileReading ParseRafterFile(std::string_view content)
{
    TRafterFileReading reading;
    try {
        reading.File = ReadDocument(content);
        reading.Accepted = true;
    } catch (const TRefusal &refusal) {
        reading.Refusal = refusal.Reason;
    }
    return reading;
}

std::string CheckRafterFileContent(const TRafterFile &file)
{
    if (!IsGrade(file.Input.GradeText))
        return "Марка древесины должна быть «1», «2» или «3».";
    if (!IsUsableDecimalSeparator(static_cast<unsigned char>(file.DecimalSeparator)))
        return "Разделитель дробной части должен быть одним символом, например «,» или «.».";
    for (int i = 0; i < kInputFieldCount; ++i) {
        const TInputFieldRow &row = InputFieldRow(static_cast<TInputField>(i));
        const std::string &text = file.Input.*row.Text;
        if (FindInvalidUtf8(text) != text.size())
            return "Текст поля " + Quote(row.Key) + " не в кодировке UTF-8.";
    }
    if (FormatRafterFile(file).size() > kMaxRafterFileSize)
        return "Файл получился бы больше 1 МиБ: тексты полей слишком длинные.";
    return {};
}

std::string FormatRafterFile(const TRafterFile &file)
{
    std::string out;
    out.reserve(640);
    out += "{\n  \"format\": ";
    AppendJsonString(out, kRafterFileFormat);
    out += ",\n  \"version\": " + std::to_string(kRafterFileVersion);
    out += ",\n  \"decimalSeparator\": ";
    AppendJsonString(out, std::string_view(&file.DecimalSeparator, 1));
    out += ",\n  \"givenLoads\": ";
    out += file.Input.UseGivenLoads ? "true" : "false";
    out += ",\n  \"grade\": ";
    AppendJsonString(out, file.Input.GradeText);
    out += ",\n  \"fields\": {\n    ";
    const TInputField *lineEnd = std::begin(kLineEnds);
    for (int i = 0; i < kInputFieldCount; ++i) {
        const TInputFieldRow &row = InputFieldRow(static_cast<TInputField>(i));
        AppendJsonString(out, row.Key);
        out += ": ";
        AppendJsonString(out, file.Input.*row.Text);
        if (row.Field == ifGivenNormative)
            break;
        if (row.Field == *lineEnd) {
            ++lineEnd;
            out += ",\n    ";
        } else {
            out += ", ";
        }
    }
    out += "\n  }\n}\n";
    return out;
}

TRafterInput RewriteDecimalSeparator(const TRafterInput &input, char from, char to)
{
    TRafterInput rewritten = input;
    if (from == to)
        return rewritten;
    for (int i = 0; i < kInputFieldCount; ++i) {
        std::string &text = FieldText(rewritten, static_cast<TInputField>(i));
        // A text without the separator reads the same with either; only the others are tried,
        // which spares a failed reading's exception for most texts.
        const std::size_t at = text.find(from);
        if (at == std::string::npos)
            continue;
        try {
            StrToFloat(text, from);
        } catch (const ECalcError &) {
            continue; // not a number: kept as it stands
        }
        text[at] = to; // a number holds its separator once
    }
    return rewritten;
}
