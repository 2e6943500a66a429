#pragma once

#include <bitset>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

// The small part of JSON (RFC 8259) the rafter files and morvalet-check's output need: a strict
// reader that walks a UTF-8 document value by value and keeps only what its caller takes, the
// writing of a string, and the UTF-8 check that comes before any reading.

enum class TJsonKind {
    Null,
    Boolean,
    Number,
    String,
    Array,
    Object,
};

// A place in a text as an editor shows it: both count from 1, the column in characters.
struct TTextPlace {
    std::size_t Line = 1;
    std::size_t Column = 1;
};

// The first fault of a document that is not JSON: what it is, where it was met.
class EJsonSyntax : public std::exception
{
public:
    EJsonSyntax(std::string what, TTextPlace place) : what_(std::move(what)), place_(place) { }

    // What is wrong: Russian, lower case, no final point ("неожиданный конец файла").
    const std::string &What() const noexcept { return what_; }
    // Where: the fault's first character.
    const TTextPlace &Place() const noexcept { return place_; }
    const char *what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
    TTextPlace place_;
};

// The deepest nesting of arrays and objects a document may have; a deeper one is refused, so
// that no input can exhaust the stack.
inline constexpr int kMaxJsonNesting = 64;

// Reads one JSON document from valid UTF-8 text (check it with FindInvalidUtf8 first), value by
// value: the caller asks for the kind of the next value and then reads it, or skips it, which
// checks it all the same. Every reading throws EJsonSyntax at the first thing RFC 8259 does not
// allow, and also at a \u escape that leaves half of a surrogate pair (the text would not be
// UTF-8) and at nesting deeper than kMaxJsonNesting. The text must outlive the reader.
class TJsonReader
{
public:
    explicit TJsonReader(std::string_view text) : text_(text) { }

    // The kind of the next value, after the blanks before it. Throws at the end of the text and
    // at a character that starts no value.
    TJsonKind NextKind();

    // Enters the object that is the next value. Then NextKey gives the key of each member in
    // turn, decoded, and returns false at the closing brace; the caller reads or skips each
    // member's value before asking for the next key. The key's view lasts until the next call.
    void BeginObject();
    bool NextKey(std::string_view &key);

    // The next value, which must be of the kind named. A string is decoded into out (replacing
    // what it held); a number is given as written.
    void ReadString(std::string &out);
    bool ReadBoolean();
    std::string_view ReadNumber();

    // Reads the next value of any kind, with everything in it, and drops it.
    void SkipValue();

    // Checks that nothing but blanks follows the document.
    void End();

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int nesting_ = 0; // arrays and objects open around pos_
    // Bit n: the object at nesting n + 1 has given no key yet. One bit for each level the limit
    // allows, so that raising the limit cannot outgrow the mask.
    std::bitset<kMaxJsonNesting> firstKey_;
    std::string key_; // a key that held escapes, decoded

    // Throws EJsonSyntax with what and the place of the byte at offset.
    [[noreturn]] void Fail(std::string what, std::size_t offset) const;
    // Throws for the character at pos_ (or the end of the text), which is not the one expected.
    [[noreturn]] void Unexpected() const;
    // Moves past the blanks JSON allows: space, tab, line feed, carriage return.
    void SkipBlanks();
    // Moves past c, or throws.
    void Expect(char c);
    // Moves into the array or object whose bracket is at pos_; throws when too deep.
    void Enter();
    // Moves past true, false or null.
    void Literal(std::string_view word);
    // The four hex digits after "\u" of the escape at offset escape.
    char32_t Hex4(std::size_t escape);
    // Moves past the string at pos_, decoding it into out when out is not nullptr.
    void String(std::string *out);
    // Moves past the escape at pos_, decoding it into out when out is not nullptr.
    void Escape(std::string *out);
    // Moves past the array at pos_ with everything in it.
    void SkipArray();
};

// The offset of the first byte of text that does not belong to a well-formed UTF-8 character
// (no overlong forms, no surrogates, nothing above U+10FFFF), or text.size() when there is none.
std::size_t FindInvalidUtf8(std::string_view text);

// The characters of valid UTF-8 text (check it with FindInvalidUtf8 first), a code point each.
std::u32string DecodeUtf8(std::string_view validUtf8);

// Appends the character c, a Unicode scalar value, as UTF-8.
void AppendUtf8(std::string &out, char32_t c);

// The place of the byte at offset; text up to offset must be valid UTF-8.
TTextPlace PlaceOf(std::string_view text, std::size_t offset);

// Appends utf8 as a JSON string with its quotes: '"' and '\' escaped, control characters written
// as \b, \f, \n, \r, \t or \u00XX, every other character as it is. utf8 must be valid UTF-8.
void AppendJsonString(std::string &out, std::string_view utf8);
