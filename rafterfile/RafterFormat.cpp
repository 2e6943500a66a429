#include "rafterfile/RafterFormat.h"

#include "calc/Conversions.h"
#include "json/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The last field of each line of "fields" in the written layout: the spans and the slope, the
// rafter, the battens, the roofing and snow, the given loads.
constexpr TInputField kLineEnds[] = { ifSlope, ifRafterSpacing, ifBattenSpacing, ifSnowFactor,
                                      ifGivenNormative };

constexpr int kDetailCount = static_cast<int>(std::size(kProjectDetailRows));
constexpr int kMaterialsCount = static_cast<int>(std::size(kMaterialsRows));

// A refusal found while judging the file; carried out of the nested checks at once.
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

// What the file gave for one key of the format: how often, and the last value.
struct TKeyValue {
    int Count = 0;
    TJsonKind Kind = TJsonKind::Null;
    std::string Text; // a string's text, or a number as written
    bool Boolean = false;
};

// The file's keys as the format sees them, gathered in one pass before anything is judged, so that
// a fault of the JSON itself is told before any other; the texts go straight into the file.
struct TFileKeys {
    bool IsObject = false;
    TKeyValue Format;
    TKeyValue Version;
    TKeyValue Separator;
    TKeyValue GivenLoads;
    TKeyValue Grade;
    TKeyValue Fields;
    TKeyValue Project;
    TKeyValue Materials;
    int TextCount[kInputFieldCount] = {};
    bool TextNotString[kInputFieldCount] = {};
    int DetailCount[kDetailCount] = {};
    bool DetailNotString[kDetailCount] = {};
    int MaterialsTextCount[kMaterialsCount] = {};
    bool MaterialsTextNotString[kMaterialsCount] = {};
    TMaterialsTexts MaterialsTexts;
    TRafterFile File;
};

// The keys of the file, in the order they are judged.
struct TKeyRow {
    std::string_view Key;
    TKeyValue TFileKeys::*Value;
};
const TKeyRow kKeys[] = {
    { "format", &TFileKeys::Format },
    { "version", &TFileKeys::Version },
    { "decimalSeparator", &TFileKeys::Separator },
    { "givenLoads", &TFileKeys::GivenLoads },
    { "grade", &TFileKeys::Grade },
    { "fields", &TFileKeys::Fields },
    { "project", &TFileKeys::Project },
    { "materials", &TFileKeys::Materials },
};

void ReadValue(TJsonReader &reader, TKeyValue &value)
{
    ++value.Count;
    value.Kind = reader.NextKind();
    switch (value.Kind) {
    case TJsonKind::String:
        reader.ReadString(value.Text);
        break;
    case TJsonKind::Number:
        value.Text = reader.ReadNumber();
        break;
    case TJsonKind::Boolean:
        value.Boolean = reader.ReadBoolean();
        break;
    default:
        reader.SkipValue();
        break;
    }
}

// The keys of "fields" in the order of TInputField, as views: a key is told from the others by
// its length first.
struct TFieldKeys {
    std::string_view Keys[kInputFieldCount];

    TFieldKeys()
    {
        for (int i = 0; i < kInputFieldCount; ++i)
            Keys[i] = InputFieldRow(static_cast<TInputField>(i)).Key;
    }
};

// Reads an object of texts under the keys keyOf(0) … keyOf(N − 1) into textOf(i), counting each
// key and marking a value that is not a string, for the checks to judge; other keys are ignored.
template <int N, typename TKeyOf, typename TTextOf>
void ReadKeyedTexts(TJsonReader &reader, TKeyOf keyOf, TTextOf textOf, int (&count)[N],
                    bool (&notString)[N])
{
    std::string_view key;
    reader.BeginObject();
    while (reader.NextKey(key)) {
        int index = 0;
        while (index < N && key != keyOf(index))
            ++index;
        if (index == N) {
            reader.SkipValue(); // unknown: ignored
            continue;
        }
        ++count[index];
        if (reader.NextKind() == TJsonKind::String) {
            reader.ReadString(textOf(index));
        } else {
            notString[index] = true;
            reader.SkipValue();
        }
    }
}

void ReadTexts(TJsonReader &reader, TFileKeys &keys)
{
    static const TFieldKeys fieldKeys;
    ReadKeyedTexts(
            reader, [](int i) { return fieldKeys.Keys[i]; },
            [&keys](int i) -> std::string & {
                return FieldText(keys.File.Input, static_cast<TInputField>(i));
            },
            keys.TextCount, keys.TextNotString);
}

void ReadDetails(TJsonReader &reader, TFileKeys &keys)
{
    ReadKeyedTexts(
            reader, [](int i) { return std::string_view(kProjectDetailRows[i].Key); },
            [&keys](int i) -> std::string & {
                return keys.File.Project.*kProjectDetailRows[i].Text;
            },
            keys.DetailCount, keys.DetailNotString);
}

void ReadMaterials(TJsonReader &reader, TFileKeys &keys)
{
    ReadKeyedTexts(
            reader, [](int i) { return std::string_view(kMaterialsRows[i].Key); },
            [&keys](int i) -> std::string & { return keys.MaterialsTexts.*kMaterialsRows[i].Text; },
            keys.MaterialsTextCount, keys.MaterialsTextNotString);
}

// Reads the whole file; throws EJsonSyntax at its first fault.
void ReadJson(std::string_view content, TFileKeys &keys)
{
    TJsonReader reader(content);
    std::string_view key;
    if (reader.NextKind() != TJsonKind::Object) {
        reader.SkipValue();
        reader.End();
        return;
    }
    keys.IsObject = true;
    reader.BeginObject();
    while (reader.NextKey(key)) {
        const TKeyRow *row = std::begin(kKeys);
        while (row != std::end(kKeys) && key != row->Key)
            ++row;
        if (row == std::end(kKeys)) {
            reader.SkipValue(); // unknown: ignored
        } else if (row->Value == &TFileKeys::Fields && reader.NextKind() == TJsonKind::Object) {
            ++keys.Fields.Count;
            keys.Fields.Kind = TJsonKind::Object;
            ReadTexts(reader, keys);
        } else if (row->Value == &TFileKeys::Project && reader.NextKind() == TJsonKind::Object) {
            ++keys.Project.Count;
            keys.Project.Kind = TJsonKind::Object;
            ReadDetails(reader, keys);
        } else if (row->Value == &TFileKeys::Materials && reader.NextKind() == TJsonKind::Object) {
            ++keys.Materials.Count;
            keys.Materials.Kind = TJsonKind::Object;
            ReadMaterials(reader, keys);
        } else {
            ReadValue(reader, keys.*row->Value);
        }
    }
    reader.End();
}

// The top-level key's value; refused when it is given twice or missing (with missing, or a
// message that names the key). The messages are made only for a refusal.
const TKeyValue &RequiredKey(const TFileKeys &keys, const TKeyRow &row,
                             const char *missing = nullptr)
{
    const TKeyValue &value = keys.*row.Value;
    if (value.Count > 1)
        throw TRefusal{ "Ключ " + Quote(row.Key) + " встречается в файле несколько раз." };
    if (value.Count == 0)
        throw TRefusal{ missing ? missing : "В файле нет ключа " + Quote(row.Key) + "." };
    return value;
}

void CheckFormat(const TFileKeys &keys)
{
    const TKeyValue &format = RequiredKey(keys, kKeys[0],
                                          "Это не файл Морвалет: в нём нет ключа «format».");
    if (format.Kind != TJsonKind::String || format.Text != kRafterFileFormat) {
        throw TRefusal{ "Это не файл Морвалет: значение «format» должно быть «"
                        + std::string(kRafterFileFormat) + "»." };
    }
}

void CheckVersion(const TFileKeys &keys)
{
    const TKeyValue &version = RequiredKey(keys, kKeys[1]);
    const auto invalid = [] {
        return TRefusal{ "Значение «version» должно быть целым числом не меньше 1." };
    };
    if (version.Kind != TJsonKind::Number)
        throw invalid();
    const std::string &text = version.Text;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Beyond the double range: a huge version is a newer one; a tiny or negative one is no
        // version at all.
        const bool negative = text.front() == '-' || text.find("e-") != std::string::npos
                || text.find("E-") != std::string::npos;
        if (negative)
            throw invalid();
        value = kRafterFileVersion + 1;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        throw invalid();
    }
    if (!(value >= 1) || std::floor(value) != value)
        throw invalid();
    if (value > kRafterFileVersion) {
        throw TRefusal{ "Файл записан более новой версией программы: версия его формата больше "
                        + std::to_string(kRafterFileVersion) + "." };
    }
}

char ReadSeparator(const TFileKeys &keys)
{
    const TKeyValue &separator = RequiredKey(keys, kKeys[2]);
    if (separator.Kind != TJsonKind::String || separator.Text.size() != 1
        || !IsUsableDecimalSeparator(static_cast<unsigned char>(separator.Text[0]))) {
        throw TRefusal{ "Значение «decimalSeparator» должно быть одним символом — разделителем "
                        "дробной части, например «,» или «.»." };
    }
    return separator.Text[0];
}

bool ReadGivenLoads(const TFileKeys &keys)
{
    const TKeyValue &givenLoads = RequiredKey(keys, kKeys[3]);
    if (givenLoads.Kind != TJsonKind::Boolean)
        throw TRefusal{ "Значение «givenLoads» должно быть true или false." };
    return givenLoads.Boolean;
}

bool IsGrade(const std::string &text)
{
    return text == "1" || text == "2" || text == "3";
}

std::string ReadGrade(const TFileKeys &keys)
{
    const TKeyValue &grade = RequiredKey(keys, kKeys[4]);
    if (grade.Kind != TJsonKind::String || !IsGrade(grade.Text))
        throw TRefusal{ "Марка древесины «grade» должна быть «1», «2» или «3»." };
    return grade.Text;
}

// The length of valid UTF-8 text in UTF-16 units, as an edit counts it: one per character, two for
// one beyond U+FFFF.
std::size_t Utf16Length(std::string_view text)
{
    std::size_t length = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            length += byte >= 0xF0 ? 2 : 1;
    }
    return length;
}

bool IsTooLong(std::string_view text)
{
    // Most texts are far shorter than the limit in any count.
    return text.size() > kMaxRafterTextLength && Utf16Length(text) > kMaxRafterTextLength;
}

// Why the text of field key is too long for the window's edit, or an empty text.
std::string CheckTextLength(std::string_view text, const char *key)
{
    if (!IsTooLong(text))
        return {};
    return "Текст поля " + Quote(key) + " длиннее " + std::to_string(kMaxRafterTextLength)
            + " символов: столько поле окна не вмещает.";
}

// The same for the detail of the project under key; its edit holds as much as a field's.
std::string CheckDetailLength(std::string_view text, std::string_view key)
{
    if (!IsTooLong(text))
        return {};
    return "Сведения об объекте: текст " + Quote(key) + " длиннее "
            + std::to_string(kMaxRafterTextLength) + " символов, столько поле окна не вмещает.";
}

void CheckTexts(const TFileKeys &keys)
{
    const TKeyValue &fields = RequiredKey(keys, kKeys[5]);
    if (fields.Kind != TJsonKind::Object)
        throw TRefusal{ "Значение «fields» должно быть объектом JSON." };
    for (int i = 0; i < kInputFieldCount; ++i) {
        const TInputFieldRow &row = InputFieldRow(static_cast<TInputField>(i));
        const char *key = row.Key;
        if (keys.TextCount[i] > 1)
            throw TRefusal{ "Поле " + Quote(key) + " встречается в «fields» несколько раз." };
        if (keys.TextNotString[i])
            throw TRefusal{ "Текст поля " + Quote(key) + " должен быть строкой JSON." };
        // A missing field stays an empty text.
        if (std::string reason = CheckTextLength(keys.File.Input.*row.Text, key); !reason.empty())
            throw TRefusal{ std::move(reason) };
    }
}

// The details are optional as a whole and each of them: a missing one is an empty text.
void CheckProjectDetailRows(const TFileKeys &keys)
{
    const TKeyValue &project = keys.Project;
    if (project.Count > 1)
        throw TRefusal{ "Ключ «project» встречается в файле несколько раз." };
    if (project.Count == 0)
        return;
    if (project.Kind != TJsonKind::Object)
        throw TRefusal{ "Значение «project» должно быть объектом JSON." };
    for (int i = 0; i < kDetailCount; ++i) {
        const TProjectDetailRow &row = kProjectDetailRows[i];
        if (keys.DetailCount[i] > 1) {
            throw TRefusal{ "Сведения об объекте: ключ " + Quote(row.Key)
                            + " встречается в «project» несколько раз." };
        }
        if (keys.DetailNotString[i]) {
            throw TRefusal{ "Сведения об объекте: значение " + Quote(row.Key)
                            + " должно быть строкой JSON." };
        }
        if (std::string reason = CheckDetailLength(keys.File.Project.*row.Text, row.Key);
            !reason.empty())
            throw TRefusal{ std::move(reason) };
    }
}

// The same for a materials text under key.
std::string CheckMaterialsLength(std::string_view text, std::string_view key)
{
    if (!IsTooLong(text))
        return {};
    return "Материалы: текст " + Quote(key) + " длиннее " + std::to_string(kMaxRafterTextLength)
            + " символов, столько поле окна не вмещает.";
}

// The materials are optional as a whole; a text missing from them is its initial text, written
// with the file's separator.
std::optional<TMaterialsTexts> ReadMaterialsTexts(const TFileKeys &keys, char separator)
{
    const TKeyValue &materials = keys.Materials;
    if (materials.Count > 1)
        throw TRefusal{ "Ключ «materials» встречается в файле несколько раз." };
    if (materials.Count == 0)
        return std::nullopt;
    if (materials.Kind != TJsonKind::Object)
        throw TRefusal{ "Значение «materials» должно быть объектом JSON." };
    TMaterialsTexts texts = keys.MaterialsTexts;
    const TMaterialsTexts initial = InitialMaterialsTexts(separator);
    for (int i = 0; i < kMaterialsCount; ++i) {
        const TMaterialsRow &row = kMaterialsRows[i];
        if (keys.MaterialsTextCount[i] > 1) {
            throw TRefusal{ "Материалы: ключ " + Quote(row.Key)
                            + " встречается в «materials» несколько раз." };
        }
        if (keys.MaterialsTextNotString[i]) {
            throw TRefusal{ "Материалы: значение " + Quote(row.Key)
                            + " должно быть строкой JSON." };
        }
        if (keys.MaterialsTextCount[i] == 0)
            texts.*row.Text = initial.*row.Text;
        if (std::string reason = CheckMaterialsLength(texts.*row.Text, row.Key); !reason.empty())
            throw TRefusal{ std::move(reason) };
    }
    return texts;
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
    TFileKeys keys;
    try {
        ReadJson(content, keys);
    } catch (const EJsonSyntax &fault) {
        throw TRefusal{ "Файл не является документом JSON: " + fault.What() + " "
                        + PlaceText(fault.Place()) + "." };
    }
    if (!keys.IsObject)
        throw TRefusal{ "Это не файл Морвалет: документ JSON не является объектом." };

    CheckFormat(keys);
    CheckVersion(keys);
    TRafterFile &file = keys.File;
    file.DecimalSeparator = ReadSeparator(keys);
    file.Input.UseGivenLoads = ReadGivenLoads(keys);
    file.Input.GradeText = ReadGrade(keys);
    CheckTexts(keys);
    CheckProjectDetailRows(keys);
    file.Materials = ReadMaterialsTexts(keys, file.DecimalSeparator);
    return std::move(file);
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
        if (std::string reason = CheckTextLength(text, row.Key); !reason.empty())
            return reason;
    }
    for (const TProjectDetailRow &row : kProjectDetailRows) {
        const std::string &text = file.Project.*row.Text;
        if (FindInvalidUtf8(text) != text.size())
            return "Сведения об объекте: текст " + Quote(row.Key) + " не в кодировке UTF-8.";
        if (std::string reason = CheckDetailLength(text, row.Key); !reason.empty())
            return reason;
    }
    if (file.Materials) {
        for (const TMaterialsRow &row : kMaterialsRows) {
            const std::string &text = *file.Materials.*row.Text;
            if (FindInvalidUtf8(text) != text.size())
                return "Материалы: текст " + Quote(row.Key) + " не в кодировке UTF-8.";
            if (std::string reason = CheckMaterialsLength(text, row.Key); !reason.empty())
                return reason;
        }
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
    out += "\n  }";
    // A file without details is written as before they existed.
    if (file.Project != TProjectDetails{}) {
        out += ",\n  \"project\": {";
        for (const TProjectDetailRow &row : kProjectDetailRows) {
            out += row.Key == kProjectDetailRows[0].Key ? "\n    " : ",\n    ";
            AppendJsonString(out, row.Key);
            out += ": ";
            AppendJsonString(out, file.Project.*row.Text);
        }
        out += "\n  }";
    }
    // Likewise a file whose materials are all as they start.
    if (file.Materials && *file.Materials != InitialMaterialsTexts(file.DecimalSeparator)) {
        out += ",\n  \"materials\": {";
        for (const TMaterialsRow &row : kMaterialsRows) {
            out += row.Key == kMaterialsRows[0].Key ? "\n    " : ",\n    ";
            AppendJsonString(out, row.Key);
            out += ": ";
            AppendJsonString(out, *file.Materials.*row.Text);
        }
        out += "\n  }";
    }
    out += "\n}\n";
    return out;
}

namespace {

// Writes text with to when it reads as a number with from; keeps it as it stands otherwise.
void RewriteNumberText(std::string &text, char from, char to)
{
    // A text without the separator reads the same with either; only the others are tried,
    // which spares a failed reading's exception for most texts.
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        return;
    try {
        StrToFloat(text, from);
    } catch (const ECalcError &) {
        return; // not a number: kept as it stands
    }
    text[at] = to; // a number holds its separator once
}

} // namespace

TRafterInput RewriteDecimalSeparator(const TRafterInput &input, char from, char to)
{
    TRafterInput rewritten = input;
    if (from == to)
        return rewritten;
    for (int i = 0; i < kInputFieldCount; ++i)
        RewriteNumberText(FieldText(rewritten, static_cast<TInputField>(i)), from, to);
    return rewritten;
}

TMaterialsTexts RewriteDecimalSeparator(const TMaterialsTexts &texts, char from, char to)
{
    TMaterialsTexts rewritten = texts;
    if (from == to)
        return rewritten;
    for (const TMaterialsRow &row : kMaterialsRows)
        RewriteNumberText(rewritten.*row.Text, from, to);
    return rewritten;
}

TMaterialsTexts MaterialsOf(const TRafterFile &file)
{
    return file.Materials ? *file.Materials : InitialMaterialsTexts(file.DecimalSeparator);
}
