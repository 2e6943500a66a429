/*
 * Reads JSON text by recursive descent into a tree of values and writes strings back as JSON. The
 * parser walks one position through the text; a fault at any depth is thrown as a byte offset, and
 * ParseJson alone catches it and turns it into a line and column. The text handed to ParseJson
 * must already be valid UTF-8, which FindInvalidUtf8 can establish beforehand, since the parser
 * decodes characters without checking their bytes. The whole document is checked for syntax, but
 * contents are stored only down to the requested depth, and array elements are not stored at all.
 */
#include "rafterfile/Json.h"

#include <cstdint>
#include <cstdio>

namespace {

// A fault of the document: what is wrong and the byte where it was met.
struct TSyntaxFault {
    std::string What;
    // A byte offset, not a column: the line and column are worked out by PlaceOf once, when the
    // fault is caught.
    std::size_t Offset;
};

bool IsContinuation(unsigned char byte)
{
    // Every byte of a UTF-8 character after its first has the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

bool IsDigit(char c)
{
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
    // No bounds are checked here, so offset must be at the first byte of a complete character. The
    // parser's position meets this: it moves past ASCII bytes singly and past other characters
    // only as part of a whole run inside a string.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return lead;
    // The lead byte's range gives the length, and its remaining low bits are the highest bits of
    // the character: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if (lead < 0xE0)
        return (char32_t(lead & 0x1F) << 6) | (byte(1) & 0x3F);
    if (lead < 0xF0)
        return (char32_t(lead & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return (char32_t(lead & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12)
            | (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

// The inverse of CodePointAt. It takes any value and does not reject surrogates, so Escape has to
// refuse them before calling it.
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
        char code[16];
        // At least four digits, more when needed: a tab gives U+0009, and the longest, U+10FFFF,
        // still fits the buffer.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        out = code;
    }
    return out;
}

class TJsonParser
{
public:
    // The parser holds a view and copies nothing, so the text must outlive it.
    TJsonParser(std::string_view text, int keptDepth) : text_(text), keptDepth_(keptDepth) { }

    TJsonValue Document()
    {
        // An empty or blank document fails inside Value as an unexpected end, so there is no
        // separate check for it.
        TJsonValue value = Value(0, 0);
        SkipBlanks();
        if (pos_ != text_.size())
            throw TSyntaxFault{ "лишний текст после конца документа", pos_ };
        return value;
    }

private:
    std::string_view text_;
    int keptDepth_;
    std::size_t pos_ = 0;

    bool AtEnd() const { return pos_ == text_.size(); }
    char Peek() const { return text_[pos_]; }

    [[noreturn]] void Unexpected() const
    {
        // The end has to be told apart first, as there is no character to decode and quote there.
        if (AtEnd())
            throw TSyntaxFault{ "неожиданный конец файла", pos_ };
        throw TSyntaxFault{ "неожиданный символ " + Quoted(CodePointAt(text_, pos_)), pos_ };
    }

    void SkipBlanks()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++pos_;
    }

    void Expect(char c)
    {
        if (AtEnd() || Peek() != c)
            Unexpected();
        ++pos_;
    }

    // level: 0 for the document, one more for each array or object around the value.
    TJsonValue Value(int level, int nesting)
    {
        SkipBlanks();
        if (AtEnd())
            Unexpected();
        TJsonValue value;
        // Below the kept depth a value still gets its Kind, but no text or members. With keptDepth
        // 0, {"a":{"b":1}} yields the outer object with a member "a" of Kind Object that has no
        // members itself.
        const bool keep = level <= keptDepth_;
        switch (Peek()) {
        case '{':
            value.Kind = TJsonKind::Object;
            Object(value, keep, level, nesting + 1);
            break;
        case '[':
            value.Kind = TJsonKind::Array;
            Array(level, nesting + 1);
            break;
        case '"':
            value.Kind = TJsonKind::String;
            // Decoded even when it is not kept, because decoding is also what checks the escapes;
            // the text is then dropped.
            String(value.Text);
            if (!keep)
                value.Text.clear();
            break;
        case 't':
            value.Kind = TJsonKind::Boolean;
            value.Boolean = true;
            Literal("true");
            break;
        case 'f':
            value.Kind = TJsonKind::Boolean;
            Literal("false");
            break;
        case 'n':
            // Kind is not set here, so null is whatever Kind a new TJsonValue starts with.
            Literal("null");
            break;
        default:
            // Every other character comes here too, including a stray ']' or a letter; Number
            // reports those that cannot start a number as unexpected.
            value.Kind = TJsonKind::Number;
            Number(keep ? &value.Text : nullptr);
            break;
        }
        return value;
    }

    void CheckNesting(int nesting) const
    {
        // Each level of nesting takes further recursive calls, so this limit also bounds the stack
        // a hostile or broken document can use. The outermost array or object counts as level 1.
        if (nesting > kMaxJsonNesting) {
            throw TSyntaxFault{
                "вложенность глубже " + std::to_string(kMaxJsonNesting) + " уровней", pos_
            };
        }
    }

    void Object(TJsonValue &object, bool keep, int level, int nesting)
    {
        CheckNesting(nesting);
        ++pos_; // '{'
        SkipBlanks();
        if (!AtEnd() && Peek() == '}') {
            ++pos_;
            return;
        }
        std::string key;
        for (;;) {
            SkipBlanks();
            // Also reached after a comma, so a trailing one, as in {"a":1,}, is a fault at the
            // closing brace.
            if (AtEnd() || Peek() != '"')
                Unexpected();
            key.clear();
            String(key);
            SkipBlanks();
            Expect(':');
            TJsonValue value = Value(level + 1, nesting);
            // The key is copied because its buffer is reused for the next member. Members stay in
            // the order of the text, and a repeated key is added again rather than replacing the
            // first.
            if (keep)
                object.Members.push_back({ key, std::move(value) });
            SkipBlanks();
            if (!AtEnd() && Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect('}');
            return;
        }
    }

    void Array(int level, int nesting)
    {
        CheckNesting(nesting);
        ++pos_; // '['
        SkipBlanks();
        if (!AtEnd() && Peek() == ']') {
            ++pos_;
            return;
        }
        for (;;) {
            // The element is parsed for its syntax and the result discarded, so an array leaves
            // nothing but its Kind. In [1,] the value expected after the comma meets ']' and is a
            // fault.
            Value(level + 1, nesting);
            SkipBlanks();
            if (!AtEnd() && Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect(']');
            return;
        }
    }

    void Literal(std::string_view word)
    {
        // Stops at the first character that differs, so "nul1" is reported at the '1'.
        for (const char c : word)
            Expect(c);
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, and no digit right after it ("01").
    void Number(std::string *written)
    {
        const std::size_t start = pos_;
        const auto digits = [this] {
            const std::size_t first = pos_;
            while (!AtEnd() && IsDigit(Peek()))
                ++pos_;
            return pos_ - first;
        };
        // A malformed number is reported where it starts, not at the character that broke it.
        const auto fault = [start]() { return TSyntaxFault{ "неверное число", start }; };
        if (Peek() == '-') {
            ++pos_;
            if (AtEnd() || !IsDigit(Peek()))
                throw fault();
        } else if (!IsDigit(Peek())) {
            Unexpected();
        }
        // A leading zero ends the integer part, so in "01" the '1' is left over for the check at
        // the end to refuse.
        if (Peek() == '0')
            ++pos_;
        else
            digits();
        if (!AtEnd() && Peek() == '.') {
            ++pos_;
            if (digits() == 0)
                throw fault();
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++pos_;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-'))
                ++pos_;
            if (digits() == 0)
                throw fault();
        }
        if (!AtEnd() && IsDigit(Peek()))
            throw fault();
        // The number is kept as written and never converted here, so no precision is lost and no
        // range is checked.
        if (written)
            written->assign(text_.substr(start, pos_ - start));
    }

    // Four hex digits after "\u", whose backslash is at escape.
    char32_t Hex4(std::size_t escape)
    {
        // Compared by subtraction before any read, so an escape cut off by the end of the text is
        // refused without reading past it.
        if (text_.size() - pos_ < 4)
            throw TSyntaxFault{ "неверная escape-последовательность", escape };
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(text_[pos_ + i]);
            if (digit < 0)
                throw TSyntaxFault{ "неверная escape-последовательность", escape };
            value = value * 16 + static_cast<char32_t>(digit);
        }
        pos_ += 4;
        return value;
    }

    // A string at pos_, decoded into out. The text is valid UTF-8 already, so the bytes of every
    // character other than a control, '"' and '\' are copied as they stand.
    void String(std::string &out)
    {
        ++pos_; // '"'
        for (;;) {
            const std::size_t run = pos_;
            // The cast matters where char is signed: bytes of non-ASCII characters would be
            // negative and pass for controls.
            while (!AtEnd() && static_cast<unsigned char>(Peek()) >= 0x20 && Peek() != '"'
                   && Peek() != '\\')
                ++pos_;
            out.append(text_.substr(run, pos_ - run));
            if (AtEnd())
                Unexpected();
            const char c = Peek();
            if (c == '"') {
                ++pos_;
                return;
            }
            if (c != '\\') {
                throw TSyntaxFault{ "управляющий символ " + Quoted(static_cast<unsigned char>(c))
                                            + " внутри строки",
                                    pos_ };
            }
            Escape(out);
        }
    }

    void Escape(std::string &out)
    {
        const std::size_t escape = pos_;
        ++pos_; // '\'
        if (AtEnd())
            Unexpected();
        const char c = text_[pos_++];
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return;
        case 'b':
            out += '\b';
            return;
        case 'f':
            out += '\f';
            return;
        case 'n':
            out += '\n';
            return;
        case 'r':
            out += '\r';
            return;
        case 't':
            out += '\t';
            return;
        case 'u':
            break;
        default:
            throw TSyntaxFault{ "неверная escape-последовательность", escape };
        }
        char32_t code = Hex4(escape);
        // A text must stay valid UTF-8: half of a surrogate pair has no character to stand for.
        const TSyntaxFault lone{ "непарный суррогат в escape-последовательности", escape };
        // The second half of a pair cannot come first.
        if (code >= 0xDC00 && code <= 0xDFFF)
            throw lone;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // substr returns a shorter view at the end of the text, so a first half standing last
            // in the document compares unequal and is refused.
            if (text_.substr(pos_, 2) != "\\u")
                throw lone;
            pos_ += 2;
            // pos_ - 2 is the second backslash, so bad hex digits there are reported at the second
            // escape, while a wrong second half is reported at the first.
            const char32_t low = Hex4(pos_ - 2);
            if (low < 0xDC00 || low > 0xDFFF)
                throw lone;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
    }
};

} // namespace

TJsonReading ParseJson(std::string_view text, int keptDepth)
{
    TJsonReading reading;
    try {
        // On a fault the assignment never happens and Value stays as constructed, without a
        // partial tree. Other exceptions, such as std::bad_alloc, pass through to the caller.
        reading.Value = TJsonParser(text, keptDepth).Document();
        reading.Valid = true;
    } catch (const TSyntaxFault &fault) {
        reading.Error = { fault.What, PlaceOf(text, fault.Offset) };
    }
    return reading;
}

// Returns the offset where the first malformed character starts, not the byte inside it that is
// wrong, or the text's size when all of it is valid.
std::size_t FindInvalidUtf8(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        const unsigned char lead = byte(0);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
        std::size_t length;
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
            return i;
        }
        // The length is tested first, so a character cut off by the end is reported without
        // reading past it: for the bytes 61 E2 82 the result is 1.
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

TTextPlace PlaceOf(std::string_view text, std::size_t offset)
{
    TTextPlace place;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++place.Line;
            place.Column = 1;
        } else if (!IsContinuation(byte)) {
            // Counted at lead bytes only, so a column is a number of characters: a two-byte
            // Cyrillic letter moves it by one. A tab also counts as one.
            ++place.Column;
        }
    }
    return place;
}

// Appends utf8 as a quoted JSON string, keeping what out already holds. Bytes from 0x80 up are
// copied unchanged, so the result is valid UTF-8 only if the input is.
void AppendJsonString(std::string &out, std::string_view utf8)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    // Start of the bytes not yet written: plain stretches are copied whole when an escape or the
    // end is reached.
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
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
