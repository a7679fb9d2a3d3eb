/*
 * Cuts, compares, formats and trims strings, with no state kept between calls. Trim and
 * HasInnerSpace both work on the range that Trimmed finds, and Space alone decides what counts as
 * blank for the two. StripDialAround chains StartsWith and Mid, relying on Mid to turn a too short
 * text into an empty one.
 */
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace pomelor {

std::string Left(const std::string& s, std::size_t count) {
    return s.substr(0, count);
}

std::string Mid(const std::string& s, std::size_t first) {
    return first >= s.size() ? std::string() : s.substr(first);
}

std::string Mid(const std::string& s, std::size_t first, std::size_t count) {
    // substr throws when the start lies past the end, so that case is answered first; a count that
    // runs over the end is cut by substr itself.
    return first >= s.size() ? std::string() : s.substr(first, count);
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // This first pass only measures, and it uses up args, which is why the second pass needs its
    // own copy.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<std::size_t>(length));
        std::vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
    return out;
}

std::string StripDialAround(const std::string& number) {
    // 101028812012001234 loses 1010288 here and its leading 1 on the next line, leaving
    // 2012001234.
    std::string text = StartsWith(number, "101") ? Mid(number, 7) : number;
    if (StartsWith(text, "1")) text.erase(0, 1);
    return text;
}

namespace {

bool Space(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) return std::isspace(byte) != 0;  // as the locale says
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Where s starts and ends without its leading and trailing blanks (empty when all blank),
// found without a copy.
std::pair<std::string::const_iterator, std::string::const_iterator> Trimmed(const std::string& s) {
    const auto first = std::find_if_not(s.begin(), s.end(), Space);
    // For an all-blank text first is the end and last the beginning, so the comparison below
    // yields an empty range instead of a reversed one.
    const auto last = std::find_if_not(s.rbegin(), s.rend(), Space).base();
    return first < last ? std::make_pair(first, last) : std::make_pair(first, first);
}

}  // namespace

std::string Trim(const std::string& s) {
    const auto [first, last] = Trimmed(s);
    return std::string(first, last);
}

bool HasInnerSpace(const std::string& s) {
    const auto [first, last] = Trimmed(s);
    return std::find_if(first, last, Space) != last;
}

std::string DigitsOnly(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c >= '0' && c <= '9') out += c;
    }
    return out;
}

std::vector<char> Buffer(const std::string& s, std::size_t minSize) {
    std::vector<char> buffer(std::max(s.size() + 1, minSize), '\0');
    std::memcpy(buffer.data(), s.data(), s.size());
    return buffer;
}

}  // namespace pomelor
