#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The small part of JSON (RFC 8259) the rafter files need: a strict reader of UTF-8 documents that
// keeps the first levels of the document, and the writing of a string value.

enum class TJsonKind {
    Null,
    Boolean,
    Number,
    String,
    Array,
    Object,
};

struct TJsonMember;

// One value of a document. Only the kept levels (see ParseJson) carry their content; a value
// deeper down has its Kind and nothing else.
struct TJsonValue {
    TJsonKind Kind = TJsonKind::Null;
    bool Boolean = false; // Boolean: the value
    std::string Text;     // String: the decoded UTF-8 text; Number: the number as written
    std::vector<TJsonMember> Members; // Object: its members in the order written, duplicates kept
};

struct TJsonMember {
    std::string Key; // decoded UTF-8
    TJsonValue Value;
};

// A place in a text as an editor shows it: both count from 1, the column in characters.
struct TTextPlace {
    std::size_t Line = 1;
    std::size_t Column = 1;
};

// Why and where a document is not JSON.
struct TJsonError {
    std::string What; // Russian, lower case, no final point: "неожиданный конец файла"
    TTextPlace Place;
};

// What reading a document came to: the value, or the first fault met.
struct TJsonReading {
    bool Valid = false;
    TJsonValue Value; // when Valid
    TJsonError Error; // when not
};

// The deepest nesting of arrays and objects a document may have; a deeper one is refused, so
// that no input can exhaust the stack.
inline constexpr int kMaxJsonNesting = 64;

// Reads text as one JSON value with blanks around it. text must be valid UTF-8 (check it with
// FindInvalidUtf8 first). The values of the document and of the members of objects down to
// keptDepth levels (0: the document itself, 1: its members' values, ...) are kept; deeper ones
// are checked and dropped, and arrays never keep their elements. Refuses, with the place of the
// fault: anything outside RFC 8259, a \u escape that leaves half of a surrogate pair, and nesting
// deeper than kMaxJsonNesting.
TJsonReading ParseJson(std::string_view text, int keptDepth);

// The offset of the first byte of text that does not belong to a well-formed UTF-8 character
// (no overlong forms, no surrogates, nothing above U+10FFFF), or text.size() when there is none.
std::size_t FindInvalidUtf8(std::string_view text);

// The place of the byte at offset; text up to offset must be valid UTF-8.
TTextPlace PlaceOf(std::string_view text, std::size_t offset);

// Appends utf8 as a JSON string with its quotes: '"' and '\' escaped, control characters written
// as \b, \f, \n, \r, \t or \u00XX, every other character as it is. utf8 must be valid UTF-8.
void AppendJsonString(std::string &out, std::string_view utf8);
