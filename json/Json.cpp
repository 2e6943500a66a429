/*
 * Reads JSON step by step from a text held in memory, and has the UTF-8 and string-writing helpers
 * that go with it. The caller asks for the value it expects; the reading method skips blanks,
 * tells the kind from the first character and moves pos_ past what it consumed, while a mismatch
 * ends in Fail, which throws. Objects are walked with BeginObject and then NextKey until it
 * returns false, with the value read or skipped after each key; nesting_ and firstKey_ carry the
 * state of the open levels. The text must already have passed FindInvalidUtf8, because the
 * decoding here reads continuation bytes without checking them.
 */
#include "json/Json.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

bool IsDigit(char c)
{
    // Plain comparison accepts a negative char, as bytes of non-ASCII text may be, where
    // std::isdigit would be undefined.
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character that starts at offset of valid UTF-8 text.
char32_t CodePointAt(std::string_view text, std::size_t offset)
{
    // No bounds are checked: the lead byte alone decides how many bytes are read, which only valid
    // text makes right. For D0 96 the result is (0x10 << 6) | 0x16 = U+0416.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return lead;
    if (lead < 0xE0)
        return (char32_t(lead & 0x1F) << 6) | (byte(1) & 0x3F);
    if (lead < 0xF0)
        return (char32_t(lead & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return (char32_t(lead & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12)
            | (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

// Characters a message can quote between «»: the others (controls, blanks, invisible marks and
// the direction overrides) are named by their code, so that a message always shows what it means.
bool IsShownAsIs(char32_t c)
{
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD)
        return false;
    if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F)
        || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB))
        return false;
    return true;
}

std::string Quoted(char32_t c)
{
    std::string out;
    if (IsShownAsIs(c)) {
        out = "«";
        AppendUtf8(out, c);
        out += "»";
    } else {
        // The longest code, U+10FFFF, takes eight characters and the final zero, so it fits. Short
        // codes are padded to four digits: a tab gives U+0009.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        out = code;
    }
    return out;
}

} // namespace

// The place is counted from the start of the text only here, on failure, so successful reading
// keeps no line or column.
void TJsonReader::Fail(std::string what, std::size_t offset) const
{
    throw EJsonSyntax(std::move(what), PlaceOf(text_, offset));
}

// Does not return, since both branches throw; callers rely on that and have no return after it.
// The end is tested first because CodePointAt needs a byte at pos_, and pos_ must stand at the
// start of a character.
void TJsonReader::Unexpected() const
{
    if (pos_ == text_.size())
        Fail("неожиданный конец файла", pos_);
    Fail("неожиданный символ " + Quoted(CodePointAt(text_, pos_)), pos_);
}

// The scanning loops run on a local copy of the text and the index: a char read may alias any
// member, so a loop on the members would load and store them on every step.
void TJsonReader::SkipBlanks()
{
    const std::string_view text = text_;
    std::size_t at = pos_;
    while (at < text.size()
           && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    pos_ = at;
}

// Blanks are not skipped here, so callers that allow them skip them first. Literal depends on
// this: "t rue" is refused at the blank.
void TJsonReader::Expect(char c)
{
    if (pos_ == text_.size() || text_[pos_] != c)
        Unexpected();
    ++pos_;
}

// Looks at the first character only and consumes nothing but blanks. The rest is checked by the
// method that reads the value: "txt" is a Boolean here and is refused at its "x" by ReadBoolean.
TJsonKind TJsonReader::NextKind()
{
    SkipBlanks();
    if (pos_ == text_.size())
        Unexpected();
    const char c = text_[pos_];
    switch (c) {
    case '{':
        return TJsonKind::Object;
    case '[':
        return TJsonKind::Array;
    case '"':
        return TJsonKind::String;
    case 't':
    case 'f':
        return TJsonKind::Boolean;
    case 'n':
        return TJsonKind::Null;
    default:
        if (c == '-' || IsDigit(c))
            return TJsonKind::Number;
        Unexpected();
    }
}

// Steps into the array or object whose bracket is at pos_.
void TJsonReader::Enter()
{
    // Testing before the increment keeps nesting_ at kMaxJsonNesting or less. That bounds the
    // recursion of SkipValue and the index nesting_ - 1 into firstKey_.
    if (nesting_ == kMaxJsonNesting)
        Fail("вложенность глубже " + std::to_string(kMaxJsonNesting) + " уровней", pos_);
    ++nesting_;
    ++pos_;
}

void TJsonReader::BeginObject()
{
    if (NextKind() != TJsonKind::Object)
        Unexpected();
    Enter();
    // The flag sits in this level's own slot, so an object nested inside leaves the flag of the
    // outer one as it was.
    firstKey_[nesting_ - 1] = true;
}

// Returns false once the closing brace is consumed. After true, pos_ is past the colon and the
// value must be consumed before the next call, which expects a comma or a brace. The key is a view
// into the text or, if it had escapes, into key_; the next escaped key overwrites key_, even one
// in a nested object, so copy a key that must last longer.
bool TJsonReader::NextKey(std::string_view &key)
{
    SkipBlanks();
    const bool atFirst = firstKey_[nesting_ - 1];
    firstKey_[nesting_ - 1] = false;
    // The closing brace may follow "{" or a value, not a comma.
    if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        --nesting_;
        return false;
    }
    // After the comma only a quote is accepted, so {"a":1,} is refused at its brace.
    if (!atFirst) {
        Expect(',');
        SkipBlanks();
    }
    if (pos_ == text_.size() || text_[pos_] != '"')
        Unexpected();
    // A key without escapes, as keys are, is a view of the text itself.
    const std::string_view text = text_;
    const std::size_t start = pos_ + 1;
    std::size_t at = start;
    while (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x20 && text[at] != '"'
           && text[at] != '\\')
        ++at;
    if (at < text.size() && text[at] == '"') {
        key = text.substr(start, at - start);
        pos_ = at + 1;
    } else {
        // pos_ is still at the opening quote, so String decodes the key from its start. It also
        // reports a control character or a missing closing quote.
        key_.clear();
        String(&key_);
        key = key_;
    }
    SkipBlanks();
    Expect(':');
    return true;
}

void TJsonReader::ReadString(std::string &out)
{
    if (NextKind() != TJsonKind::String)
        Unexpected();
    // String appends, so old content has to go first. If the string turns out to be malformed, out
    // is left with the part decoded so far.
    out.clear();
    String(&out);
}

bool TJsonReader::ReadBoolean()
{
    if (NextKind() != TJsonKind::Boolean)
        Unexpected();
    const bool value = text_[pos_] == 't';
    Literal(value ? "true" : "false");
    return value;
}

void TJsonReader::Literal(std::string_view word)
{
    for (const char c : word)
        Expect(c);
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, and no digit right after it ("01").
std::string_view TJsonReader::ReadNumber()
{
    // Returns the number as it is written, without converting it, so precision and range are left
    // to the caller. The view points into the text.
    if (NextKind() != TJsonKind::Number)
        Unexpected();
    const std::string_view text = text_;
    const std::size_t start = pos_;
    std::size_t at = start;
    // Moves over a run of digits and returns its length; zero means that a required digit is
    // missing.
    const auto digits = [&] {
        const std::size_t first = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        return at - first;
    };
    const auto fault = [&] { Fail("неверное число", start); };
    // No bounds check is needed, since NextKind has found a character at pos_.
    if (text[at] == '-')
        ++at;
    // A leading zero is taken alone and the digits after it are left for the last check. A lone
    // "-" fails here, as digits() finds none.
    if (at < text.size() && text[at] == '0')
        ++at;
    else if (digits() == 0)
        fault();
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (digits() == 0)
            fault();
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits() == 0)
            fault();
    }
    // Only a leading zero can leave a digit here, because digits() takes whole runs: in "01" the
    // scan stops before the "1".
    if (at < text.size() && IsDigit(text[at]))
        fault();
    pos_ = at;
    return text.substr(start, at - start);
}

// Skipped values are checked as strictly as read ones. NextKind has already passed the blanks, so
// String, Literal and SkipArray can start right at pos_.
void TJsonReader::SkipValue()
{
    switch (NextKind()) {
    case TJsonKind::Object: {
        BeginObject();
        std::string_view key;
        while (NextKey(key))
            SkipValue();
        return;
    }
    case TJsonKind::Array:
        SkipArray();
        return;
    case TJsonKind::String:
        // Without an output the string is still scanned, so bad escapes and control characters are
        // refused.
        String(nullptr);
        return;
    case TJsonKind::Boolean:
        ReadBoolean();
        return;
    case TJsonKind::Null:
        Literal("null");
        return;
    case TJsonKind::Number:
        ReadNumber();
        return;
    }
}

// Expects pos_ at the opening bracket, as SkipValue leaves it.
void TJsonReader::SkipArray()
{
    Enter();
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        --nesting_;
        return;
    }
    // A comma must be followed by a value: in "[1,]" SkipValue meets the bracket and refuses it.
    for (;;) {
        SkipValue();
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            continue;
        }
        Expect(']');
        --nesting_;
        return;
    }
}

// To be called after the outermost value; only blanks may follow it.
void TJsonReader::End()
{
    SkipBlanks();
    if (pos_ != text_.size())
        Fail("лишний текст после конца документа", pos_);
}

// Four hex digits after "\u", whose backslash is at escape.
char32_t TJsonReader::Hex4(std::size_t escape)
{
    // pos_ is never past the end here, so the subtraction cannot wrap. Faults are reported at the
    // backslash, not at the wrong digit.
    if (text_.size() - pos_ < 4)
        Fail("неверная escape-последовательность", escape);
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexValue(text_[pos_ + i]);
        if (digit < 0)
            Fail("неверная escape-последовательность", escape);
        value = value * 16 + static_cast<char32_t>(digit);
    }
    pos_ += 4;
    return value;
}

// The string at pos_, decoded into out when there is one. The text is valid UTF-8 already, so
// the bytes of every character other than a control, '"' and '\' are copied as they stand.
void TJsonReader::String(std::string *out)
{
    ++pos_; // '"'
    const std::string_view text = text_;
    for (;;) {
        // Each turn copies one plain run and then handles what stopped it. For a\nb that is "a",
        // the escape's line feed, then "b" and the closing quote.
        const std::size_t run = pos_;
        std::size_t at = run;
        while (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x20 && text[at] != '"'
               && text[at] != '\\')
            ++at;
        pos_ = at;
        if (out)
            out->append(text.substr(run, at - run));
        if (at == text.size())
            Unexpected();
        const char c = text[at];
        if (c == '"') {
            ++pos_;
            return;
        }
        // The scan stops only at the end, a quote, a backslash or a byte below 0x20, so a control
        // character is what remains.
        if (c != '\\')
            Fail("управляющий символ " + Quoted(static_cast<unsigned char>(c)) + " внутри строки",
                 at);
        Escape(out);
    }
}

// Starts with pos_ at the backslash and leaves it just after the escape, where String goes on.
void TJsonReader::Escape(std::string *out)
{
    const std::size_t escape = pos_;
    ++pos_; // '\'
    if (pos_ == text_.size())
        Unexpected();
    const char c = text_[pos_++];
    char plain;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        plain = c;
        break;
    case 'b':
        plain = '\b';
        break;
    case 'f':
        plain = '\f';
        break;
    case 'n':
        plain = '\n';
        break;
    case 'r':
        plain = '\r';
        break;
    case 't':
        plain = '\t';
        break;
    case 'u': {
        char32_t code = Hex4(escape);
        // A text must stay valid UTF-8: half of a surrogate pair has no character to stand for.
        const char *const lone = "непарный суррогат в escape-последовательности";
        if (code >= 0xDC00 && code <= 0xDFFF)
            Fail(lone, escape);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // substr may return fewer than two characters near the end; the comparison then fails
            // and the half is reported as lone.
            if (text_.substr(pos_, 2) != "\\u")
                Fail(lone, escape);
            pos_ += 2;
            const char32_t low = Hex4(pos_ - 2);
            if (low < 0xDC00 || low > 0xDFFF)
                Fail(lone, escape);
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out)
            AppendUtf8(*out, code);
        return;
    }
    default:
        Fail("неверная escape-последовательность", escape);
    }
    if (out)
        *out += plain;
}

// Returns the offset of the first malformed character's lead byte, or the size of the text when
// all of it is valid. A character cut off by the end counts as malformed.
std::size_t FindInvalidUtf8(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        const unsigned char lead = byte(0);
        if (lead < 0x80) {
            ++i;
            // Most of a file is ASCII: eight bytes at a time while no byte has its top bit.
            std::uint64_t word;
            while (n - i >= sizeof word) {
                // memcpy because the address need not be aligned; the mask is the same in either
                // byte order.
                std::memcpy(&word, text.data() + i, sizeof word);
                if (word & 0x8080808080808080u)
                    break;
                i += sizeof word;
            }
            continue;
        }
        // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
        std::size_t length;
        // For example, ED A0 80 would encode the surrogate U+D800, and the limit 0x9F refuses it
        // at the second byte.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            // Here the lead is a stray continuation byte, C0 or C1, which could only start
            // overlong forms, or F5 and above, past U+10FFFF.
            return i;
        }
        // The length is tested first, so that byte(1) is not read past the end.
        if (n - i < length || byte(1) < low || byte(1) > high)
            return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsContinuation(byte(k)))
                return i;
        }
        i += length;
    }
    return n;
}

// Columns count characters, not bytes: a two-byte Cyrillic letter moves the column by one. Only a
// line feed starts a new line, and an offset past the end gives the place of the end.
TTextPlace PlaceOf(std::string_view text, std::size_t offset)
{
    TTextPlace place;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++place.Line;
            place.Column = 1;
        } else if (!IsContinuation(byte)) {
            ++place.Column;
        }
    }
    return place;
}

// Appends to out, quotes included. Only quotes, backslashes and controls are escaped; other bytes
// are copied in runs, so the result is valid UTF-8 only if the input is.
void AppendJsonString(std::string &out, std::string_view utf8)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // The pending run goes out before the escape to keep the order; the next run starts after
        // the escaped byte.
        out.append(utf8.substr(run, i - run));
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            break;
        }
    }
    out.append(utf8.substr(run));
    out += '"';
}

std::u32string DecodeUtf8(std::string_view validUtf8)
{
    std::u32string points;
    for (std::size_t offset = 0; offset < validUtf8.size();) {
        points.push_back(CodePointAt(validUtf8, offset));
        ++offset;
        // CodePointAt does not report a length, so the next character is found by passing the
        // continuation bytes.
        while (offset < validUtf8.size() && IsContinuation(validUtf8[offset]))
            ++offset;
    }
    return points;
}

// The value is not checked: c must be no surrogate and at most U+10FFFF, or the bytes are not
// valid UTF-8. Six bits go into each continuation byte: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
