// Small text helpers of the rating service. Every positional helper clamps to the
// text it is given, so short input never throws or reads past the end.
#pragma once

#include <string>
#include <vector>

namespace pomelor {

std::string Left(const std::string& s, std::size_t count);
std::string Mid(const std::string& s, std::size_t first);
std::string Mid(const std::string& s, std::size_t first, std::size_t count);
bool StartsWith(const std::string& s, const char* prefix);
bool EqualsNoCase(const std::string& a, const std::string& b);

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Drops a dial-around prefix ("101" and the four characters after it; a shorter text
// becomes empty), then one leading "1".
std::string StripDialAround(const std::string& number);

// The text without the white space before and after it.
std::string Trim(const std::string& s);

// True when white space stands between two other characters of the text (blanks before
// or after it do not count): "201 200 1234", "2012001234 3125551234".
bool HasInnerSpace(const std::string& s);

// The decimal digits of a text, in order.
std::string DigitsOnly(const std::string& s);

// A writable NUL-terminated copy of s, at least minSize bytes long, for the
// libraries' in/out buffers.
std::vector<char> Buffer(const std::string& s, std::size_t minSize = 128);

// The text a library wrote into a buffer.
inline std::string Text(const std::vector<char>& buffer) {
    return std::string(buffer.data());
}

}  // namespace pomelor
