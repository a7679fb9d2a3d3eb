// Build-time checks of the main program's text data. Each mode reads its files, prints
// every problem as "<file>:<line>: <what>" and fails when there is one; on success it
// writes the stamp file that the build waits for.
//
//   textcheck strings <strings.txt> [<formats.txt>] <stamp> [<header> <source>]
//   textcheck credits <credits.txt> <stamp>
//   textcheck vessany <Vessany.txt> <required.txt> <stamp>
//   textcheck help <map.txt> <page folder> <stamp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Line {
    int number;
    std::string text;
};

// Shared by all the checks: problem() raises it, and the readers, main and writeStamp test it to
// decide whether the run may go on and succeed.
int g_problems = 0;

void problem(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
    ++g_problems;
}

// Splits the whole file at "\n", drops one "\r" before each break and numbers the lines from 1. A
// file that cannot be opened is reported here, so callers just return on false.
bool readLines(const std::string& path, std::vector<Line>& lines, bool& endsWithNewline) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem(path, 0, "cannot be read");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string all = buffer.str();
    endsWithNewline = !all.empty() && all.back() == '\n';
    std::size_t start = 0;
    int number = 1;
    // The bound includes all.size() so that the rest after the last break is looked at too. For
    // "a\n" the second pass starts at 2, the size, finds nothing and ends the loop by setting
    // start to 3.
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string text = all.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // An empty rest after the last break is not a line: "a\n" gives one line, "a\n\n" gives
        // two, the second empty, and an empty file gives none.
        if (end < all.size() || !text.empty()) lines.push_back({number, text});
        start = end + 1;
        ++number;
    }
    return true;
}

// Goes by the byte pattern: the lead byte tells how many bytes of the form 10xxxxxx must follow
// it. An empty string passes.
bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = s[i];
        // The high bits of the lead byte decide: 0xC3 >> 5 is 6, so one more byte follows. A
        // continuation byte in lead position matches no case and gives -1.
        const int extra = c < 0x80         ? 0
                          : (c >> 5) == 6  ? 1
                          : (c >> 4) == 14 ? 2
                          : (c >> 3) == 30 ? 3
                                           : -1;
        // Must come before the loop below, which reads extra bytes without a bound of its own. A
        // two-byte character begun on the last byte has i + 1 == s.size() and fails here.
        if (extra < 0 || (extra > 0 && i + extra >= s.size())) return false;
        for (int k = 0; k < extra; ++k)
            if ((static_cast<unsigned char>(s[++i]) >> 6) != 2) return false;
    }
    return true;
}

// Characters as the window counts them (code points).
std::size_t length(const std::string& s) {
    // Counts the bytes that do not continue a character. "é" is 0xC3 0xA9; 0xA9 >> 6 is 2 and is
    // not counted, so the length is 1. Meant for text that is UTF-8.
    std::size_t n = 0;
    for (unsigned char c : s) n += (c >> 6) != 2;
    return n;
}

// Takes digits alone, without sign or blank. At most nine of them keep the value below 1000000000,
// which fits a 32-bit unsigned long, so stoul cannot throw. On false the value is left as it was.
bool wholeNumber(const std::string& s, unsigned long& value) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoul(s);
    return true;
}

// Splits at any run of whitespace. A blank line gives an empty list, which callers must rule out
// before they look at w[0][0].
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// After any problem the stamp file is left untouched and the caller turns false into exit code 1.
bool writeStamp(const std::string& path) {
    if (g_problems) return false;
    std::ofstream(path) << "checked\n";
    return true;
}

// ---- formats.txt: the string table's printf-style texts,
// "<id> <Accessor> <argument>:<placeholder>...".
// The code fills such a text only through its accessor, written here from the same line, so
// the compiler checks the use and this check the text.
struct Format {
    int line;
    std::string accessor;
    // Runs parallel to placeholders: entry i of both comes from the same word of the line, and
    // writeAccessors relies on equal lengths.
    std::vector<std::string> arguments;
    std::vector<std::string> placeholders;
};

// The placeholders a text may declare, and the argument each takes.
struct PlaceholderKind {
    // A regular expression that must match the whole placeholder, so "%5d" is of no kind although
    // it contains a conversion.
    const char* pattern;
    // Must end in "a", because writeAccessors puts the argument's name in place of that last
    // letter.
    const char* parameter;
    const char* asText;  // how the argument "a" becomes text
};
const PlaceholderKind kKinds[] = {
    {"%s", "const QString& a", "a"},
    {"%d", "int a", "QString::number(a)"},
    {"%u", "unsigned a", "QString::number(a)"},
    {"%(\\.[0-9])?f", "double a", "QString::number(a, 'f', P)"},
};

// Returns a pointer into the static table, which stays valid for the whole run, or null for a
// placeholder that may not be declared.
const PlaceholderKind* kindOf(const std::string& placeholder) {
    for (const PlaceholderKind& k : kKinds)
        if (std::regex_match(placeholder, std::regex(k.pattern))) return &k;
    return nullptr;
}

// Fills the map that checkStrings compares the texts with and writeAccessors turns into code. It
// returns false after any problem, and main then stops before checking texts against an incomplete
// table.
bool readFormats(const std::string& path, std::map<unsigned long, Format>& formats) {
    std::vector<Line> lines;
    bool newline = false;
    if (!readLines(path, lines, newline)) return false;
    const std::regex accessor("[A-Z][A-Za-z0-9]*");
    const std::regex argument("([a-z][A-Za-z0-9]*):(%.*)");
    std::set<std::string> accessors;
    for (const Line& l : lines) {
        const std::vector<std::string> w = words(l.text);
        if (w.empty() || w[0][0] == '#') continue;
        unsigned long id = 0;
        // Three words are the least: a text without placeholders needs no accessor and is not
        // declared here.
        if (w.size() < 3 || !wholeNumber(w[0], id) || !std::regex_match(w[1], accessor)) {
            problem(path, l.number, "not \"<id> <Accessor> <argument>:<placeholder>...\"");
            continue;
        }
        if (formats.count(id)) problem(path, l.number, "id " + w[0] + " twice");
        if (!accessors.insert(w[1]).second) problem(path, l.number, "accessor " + w[1] + " twice");
        // The reference stays valid while the arguments are added, since nothing else is put into
        // the map meanwhile. With a repeated id, already reported above, the later line replaces
        // the earlier one.
        Format& format = formats[id] = {l.number, w[1], {}, {}};
        for (std::size_t i = 2; i < w.size(); ++i) {
            std::smatch m;
            // "count:%d" splits into "count" and "%d". Requiring a kind here is what lets
            // writeAccessors use the result of kindOf without a null test.
            if (!std::regex_match(w[i], m, argument) || !kindOf(m[2].str())) {
                problem(path, l.number,
                        w[i] + " is not <argument>:<placeholder> with %s, %d, %u, %f or %.<n>f");
                continue;
            }
            format.arguments.push_back(m[1].str());
            format.placeholders.push_back(m[2].str());
        }
    }
    return g_problems == 0;
}

// Every printf conversion of a text, in order ("%%" is none). The blank flag is left out,
// so that prose such as "50% off" holds none.
std::vector<std::string> printfPlaceholders(const std::string& text) {
    // "%%" stands first so that a pair is consumed whole: in "100%%d" the match is "%%" and the
    // "d" stays prose, instead of "%d" being found from the second sign.
    static const std::regex conversion(
        R"(%%|%[-+#0]*(\*|[0-9]+)?(\.(\*|[0-9]+))?(hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcspn])");
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it)
        if (it->str() != "%%") out.push_back(it->str());
    return out;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
    return out.empty() ? "none" : out;
}

// A declared text's placeholders are the declared ones, in order, and every other "%" is
// "%%"; any other text has no printf placeholder (Qt's "%1" filled by QString::arg is not
// one).
void checkPlaceholders(const std::string& path, int line, unsigned long id, const std::string& text,
                       const std::map<unsigned long, Format>& formats) {
    const std::vector<std::string> found = printfPlaceholders(text);
    const auto format = formats.find(id);
    // An undeclared text has no accessor to fill it, so one conversion in it is enough for a
    // problem; the count of "%" signs below does not apply to it.
    if (format == formats.end()) {
        if (!found.empty())
            problem(path, line,
                    "printf placeholders (" + joined(found) +
                        ") in a text that formats.txt does "
                        "not declare");
        return;
    }
    const std::vector<std::string>& wanted = format->second.placeholders;
    // Compares spelling and order, so "%.2f" does not satisfy a declared "%f", and "%d %s" does
    // not satisfy "%s %d".
    if (found != wanted)
        problem(path, line,
                "placeholders " + joined(found) + "; formats.txt declares " + joined(wanted) +
                    " for " + format->second.accessor);
    // In "%d of 5 %" this counts 2 while found holds 1, so the last sign is reported. The
    // comparison of two characters is cut short at the end of the text, where a single "%" counts
    // as one.
    std::size_t percents = 0;  // each "%" but those of "%%"
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (text.compare(i, 2, "%%") == 0)
            ++i;
        else
            ++percents;
    }
    if (percents != found.size())
        problem(path, line, "a \"%\" that is neither a placeholder nor \"%%\"");
}

// The accessors of the declared texts: tarvexcore/textformats.h and its source.
void writeAccessors(const std::map<unsigned long, Format>& formats, const std::string& header,
                    const std::string& source) {
    // Both files are built in memory first, so that they can be compared with those on disk. The
    // map is ordered, which gives the accessors in ascending id and the same output for the same
    // input.
    std::ostringstream h, c;
    const char* head =
        "// Written by textcheck from app/texts/formats.txt: the string table's printf-style\n"
        "// texts, each filled by the accessor whose arguments are its placeholders in order.\n";
    h << head << "#pragma once\n\n#include <QString>\n\nnamespace tarvex::texts {\n\n";
    c << head << "#include \"tarvexcore/textformats.h\"\n\n"
      << "#include \"formatstrings.h\"\n#include \"tarvexcore/stringtable.h\"\n\n"
      << "namespace tarvex::texts {\n";
    for (const auto& [id, format] : formats) {
        std::string parameters, args;
        for (std::size_t i = 0; i < format.placeholders.size(); ++i) {
            const std::string& p = format.placeholders[i];
            // Never null here: readFormats keeps a placeholder just when kindOf knows it.
            const PlaceholderKind& kind = *kindOf(p);
            const std::string& name = format.arguments[i];
            // With "ratio:%.2f" the parameter "double a" becomes "double ratio". Anchoring at the
            // end leaves other letters "a" of the type alone.
            parameters +=
                (i ? ", " : "") + std::regex_replace(kind.parameter, std::regex("a$"), name);
            std::string asText = std::regex_replace(kind.asText, std::regex("\\ba\\b"), name);
            // The digit after the dot is the precision, so "%.2f" gives 2; a plain "%f" gives 6,
            // the default of printf.
            const std::size_t dot = p.find('.');
            asText = std::regex_replace(asText, std::regex("P"),
                                        dot == std::string::npos ? "6" : p.substr(dot + 1, 1));
            args += (i ? ", " : "") + asText;
        }
        h << "// Text " << id << ": " << joined(format.placeholders) << "\n"
          << "QString " << format.accessor << "(" << parameters << ");\n";
        c << "\nQString " << format.accessor << "(" << parameters << ") {\n"
          << "    return FormatStrings(LoadString(" << id << "), {" << args << "});\n}\n";
    }
    h << "\n}  // namespace tarvex::texts\n";
    c << "\n}  // namespace tarvex::texts\n";
    // Rewritten only when changed, so that a change of a text alone recompiles nothing.
    for (const auto& [path, text] : {std::pair{header, h.str()}, std::pair{source, c.str()}}) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream old;
        old << in.rdbuf();
        // A file that does not exist yet leaves the stream failed and is written. Reading and
        // writing are both binary, so line breaks compare as they were written.
        if (in && old.str() == text) continue;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
}

// ---- strings.txt: "<id> <text>", ids ascending, escapes \n \t \" \\ and "\ ".
void checkStrings(const std::string& path, const std::string& formatsPath,
                  const std::map<unsigned long, Format>& formats) {
    std::vector<Line> lines;
    bool newline = false;
    if (!readLines(path, lines, newline)) return;
    std::set<unsigned long> ids;
    unsigned long last = 0;
    for (const Line& l : lines) {
        if (l.text.empty() || l.text[0] == '#') continue;
        // The first blank ends the id and the rest is the text, so a second blank after the id
        // belongs to the text and is reported as a raw blank below.
        const std::size_t space = l.text.find(' ');
        unsigned long id = 0;
        if (space == std::string::npos || !wholeNumber(l.text.substr(0, space), id) || id == 0 ||
            id > 65535) {
            problem(path, l.number, "not \"<id> <text>\" with an id of 1 to 65535");
            continue;
        }
        // Strictly ascending, so this finds repeated ids as well.
        if (id <= last)
            problem(path, l.number, "id " + std::to_string(id) + " is not above the one before");
        // Keeps the highest id so far, not the latest: after 10, both a 5 and a 7 that follows it
        // are reported.
        last = std::max(last, id);
        const std::string text = l.text.substr(space + 1);
        if (text.empty()) problem(path, l.number, "empty text");
        if (!validUtf8(text)) problem(path, l.number, "not UTF-8");
        if (text.find('\t') != std::string::npos) problem(path, l.number, "a raw tab (write \\t)");
        bool lastEscaped = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            lastEscaped = text[i] == '\\';
            if (!lastEscaped) continue;
            // A backslash as the last character has nothing to escape and is reported too. The
            // column counts bytes from 1, starting at the text and not at the id.
            if (i + 1 == text.size() ||
                std::string("nt\"\\ ").find(text[i + 1]) == std::string::npos)
                problem(path, l.number, "an unknown escape at column " + std::to_string(i + 1));
            // Steps over the escaped character, so that the second backslash of a pair does not
            // begin an escape: "\\n" is a backslash and the letter n.
            ++i;
        }
        if (text.front() == ' ' || (text.back() == ' ' && !lastEscaped))
            problem(path, l.number, "a raw blank at an end of the text (write \"\\ \")");
        checkPlaceholders(path, l.number, id, text, formats);
        ids.insert(id);
    }
    // The other direction: a declared id without a text would leave its accessor nothing to load.
    // It is reported at its line in formats.txt.
    for (const auto& [id, format] : formats)
        if (!ids.count(id))
            problem(formatsPath, format.line,
                    std::to_string(id) + " (" + format.accessor + ") is not in the string table");
}

// ---- credits.txt: the about box's credit lines, "T" title, "h" heading, "t" text.
void checkCredits(const std::string& path) {
    std::vector<Line> lines;
    bool newline = false;
    if (!readLines(path, lines, newline)) return;
    std::vector<Line> credits;
    // Drops comment lines but keeps empty ones, which then fail the test of the first letter
    // below.
    for (const Line& l : lines)
        if (l.text.empty() || l.text[0] != '#') credits.push_back(l);
    // Also guards front() and back() below, which need at least one line.
    if (credits.empty()) return problem(path, 0, "no credit lines");
    for (const Line& l : credits) {
        if (l.text.empty() || std::string("Tht").find(l.text[0]) == std::string::npos)
            problem(path, l.number, "a credit line starts with T, h or t");
        if (!validUtf8(l.text)) problem(path, l.number, "not UTF-8");
    }
    if (credits.front().text[0] != 'T')
        problem(path, credits.front().number, "the first line is the title (T)");
    // The whole line must be "h"; a heading with text does not count as the spacer.
    if (credits.back().text != "h")
        problem(path, credits.back().number, "the list ends with a spacer line (h)");
}

// ---- Vessany.txt against required.txt.
struct Required {
    std::string version;
    std::set<unsigned long> tour;
    // Pairs of text ids shown one after the other, where the second goes on in the last line of
    // the first.
    std::vector<std::pair<unsigned long, unsigned long>> joined;
    // The least number of tip categories; more are accepted.
    unsigned long tipCategories = 0;
};

// Several tour and joined lines add up, while a later version or tips line replaces the earlier
// one. A known keyword with the wrong number of words ends in the last branch and is reported.
bool readRequired(const std::string& path, Required& r) {
    std::vector<Line> lines;
    bool newline = false;
    if (!readLines(path, lines, newline)) return false;
    for (const Line& l : lines) {
        const std::vector<std::string> w = words(l.text);
        if (w.empty() || w[0][0] == '#') continue;
        unsigned long a = 0, b = 0;
        if (w[0] == "version" && w.size() == 2) {
            r.version = w[1];
        } else if (w[0] == "tour") {
            for (std::size_t i = 1; i < w.size(); ++i) {
                const std::size_t dash = w[i].find('-');
                if (dash == std::string::npos && wholeNumber(w[i], a)) {
                    r.tour.insert(a);
                } else if (dash != std::string::npos && wholeNumber(w[i].substr(0, dash), a) &&
                           wholeNumber(w[i].substr(dash + 1), b) && a <= b) {
                    // Both ends belong to the range: "100-103" adds 100, 101, 102 and 103.
                    for (unsigned long id = a; id <= b; ++id) r.tour.insert(id);
                } else {
                    problem(path, l.number, "not an id or a range: " + w[i]);
                }
            }
        } else if (w[0] == "joined" && w.size() == 3 && wholeNumber(w[1], a) &&
                   wholeNumber(w[2], b)) {
            r.joined.push_back({a, b});
        } else if (w[0] == "tips" && w.size() == 2 && wholeNumber(w[1], a)) {
            r.tipCategories = a;
        } else {
            problem(path, l.number, "not a version, tour, joined or tips line");
        }
    }
    return g_problems == 0;
}

// Parses as the program does: the first non-empty line is "version <text>"; a block runs
// from its "@<id>" line to the next; "@@" starts a text line with "@"; the file's last
// line break ends the last block.
struct Block {
    int line;
    std::vector<std::string> lines;
};

void checkVessany(const std::string& path, const std::string& requiredPath) {
    Required required;
    if (!readRequired(requiredPath, required)) return;
    std::vector<Line> lines;
    bool newline = false;
    if (!readLines(path, lines, newline)) return;
    std::size_t i = 0;
    while (i < lines.size() && lines[i].text.empty()) ++i;
    // Compares the whole line, so a trailing blank or a second blank after "version" fails. The
    // version comes from required.txt, which must therefore be read first.
    if (i == lines.size() || lines[i].text != "version " + required.version) {
        problem(path, i < lines.size() ? lines[i].number : 1,
                "the first line must be \"version " + required.version + "\"");
        return;
    }
    std::map<unsigned long, Block> blocks;
    // Points into the map, whose entries do not move when others are added. Null until the first
    // block starts.
    Block* current = nullptr;
    for (++i; i < lines.size(); ++i) {
        std::string text = lines[i].text;
        if (!validUtf8(text)) problem(path, lines[i].number, "not UTF-8");
        if (!text.empty() && text[0] == '@' && text.compare(0, 2, "@@") != 0) {
            unsigned long id = 0;
            // Stricter than VessanyLibrary::Parse, which trims blanks around the number and keeps
            // a "@" line without a number as text; both are reported here.
            if (!wholeNumber(text.substr(1), id)) {
                problem(path, lines[i].number,
                        "a block starts with \"@<id>\" (\"@@\" for a text line that starts with "
                        "\"@\")");
                continue;
            }
            if (blocks.count(id))
                problem(path, lines[i].number, "id " + std::to_string(id) + " twice");
            current = &blocks[id];
            *current = {lines[i].number, {}};
            continue;
        }
        if (text.compare(0, 2, "@@") == 0) text.erase(0, 1);
        if (!current) {
            // Blank lines between the version line and the first block are allowed.
            if (!text.empty()) problem(path, lines[i].number, "text before the first block");
            continue;
        }
        current->lines.push_back(text);
    }
    // Ask this before blocks[id]: the subscript would add an empty block for a missing id, and the
    // loop over all blocks at the end would then report it.
    auto has = [&](unsigned long id) { return blocks.count(id) > 0; };
    // Tour texts: present, and no line wider than the window, which never wraps.
    auto checkWidth = [&](const std::vector<std::string>& text, int line, const std::string& name) {
        for (std::size_t k = 0; k < text.size(); ++k)
            if (length(text[k]) > 60)
                problem(path, line + 1 + int(k),
                        name + ": line of " + std::to_string(length(text[k])) +
                            " characters (at most 60)");
    };
    for (unsigned long id : required.tour) {
        if (!has(id)) {
            problem(path, 0, "tour text " + std::to_string(id) + " is missing");
            continue;
        }
        const Block& b = blocks[id];
        // A block of nothing but empty lines counts as empty.
        bool any = false;
        for (const std::string& s : b.lines) any = any || !s.empty();
        if (!any) problem(path, b.line, "tour text " + std::to_string(id) + " is empty");
        checkWidth(b.lines, b.line, "tour text " + std::to_string(id));
    }
    for (auto [first, second] : required.joined) {
        if (!has(first) || !has(second)) continue;
        // The second text continues the first one's last line.
        std::string joinedText;
        // No break is put between the two texts: "A\nB" and "C\nD" give "A", "BC" and "D", so the
        // width of "BC" is what this adds. If the first text ends with an empty line, the second
        // starts a line of its own.
        for (std::size_t k = 0; k < blocks[first].lines.size(); ++k)
            joinedText += (k ? "\n" : "") + blocks[first].lines[k];
        for (std::size_t k = 0; k < blocks[second].lines.size(); ++k)
            joinedText += (k ? "\n" : "") + blocks[second].lines[k];
        std::vector<std::string> parts;
        std::size_t s = 0;
        for (std::size_t e; (e = joinedText.find('\n', s)) != std::string::npos; s = e + 1)
            parts.push_back(joinedText.substr(s, e - s));
        // The loop stops at the last break, so the part after it is added here.
        parts.push_back(joinedText.substr(s));
        checkWidth(
            parts, blocks[first].line,
            "tour texts " + std::to_string(first) + " and " + std::to_string(second) + " together");
    }
    // Tips: headers 10000 + 1000k from k = 0 up to the first missing one, each "(Tips)"
    // and a name, followed by its tips from 10001 + 1000k up to the first missing id.
    std::set<unsigned long> known(required.tour.begin(), required.tour.end());
    unsigned long categories = 0;
    for (;; ++categories) {
        // 10000, 11000, 12000 and so on. If 11000 is missing the count stops at 1, and a block
        // 12000 with its tips is reported below as unreachable, unless they are tour texts.
        const unsigned long header = 10000 + 1000 * categories;
        if (!has(header)) break;
        known.insert(header);
        const Block& h = blocks[header];
        const std::string name = h.lines.empty() ? "" : h.lines[0];
        // "(Tips)" is six characters long, so a size of 6 means that no name follows.
        if (h.lines.size() != 1 || name.compare(0, 6, "(Tips)") != 0 || name.size() == 6)
            problem(path, h.line, "a category header is one line, \"(Tips)\" and a name");
        unsigned long tips = 0;
        for (unsigned long id = header + 1; has(id); ++id, ++tips) {
            known.insert(id);
            const Block& t = blocks[id];
            if (t.lines.empty() || t.lines[0].empty())
                problem(path, t.line, "a tip starts with its title line");
            else if (length(t.lines[0]) > 40)
                problem(path, t.line + 1,
                        "a tip title of more than 40 characters (it is one line)");
            // A title alone passes, and so does title, empty line, body. A title with just an
            // empty line has two lines and is reported.
            if (t.lines.size() > 1 && (!t.lines[1].empty() || t.lines.size() < 3))
                problem(path, t.line + 2, "a tip is its title, an empty line, then its body");
        }
        // The min keeps substr within a header shorter than six characters, which was reported
        // above but still gets here; a start beyond the end would throw.
        if (tips == 0)
            problem(
                path, h.line,
                "category " + name.substr(std::min<std::size_t>(6, name.size())) + " has no tips");
    }
    if (categories < required.tipCategories)
        problem(path, 0,
                std::to_string(categories) + " tip categories; " +
                    std::to_string(required.tipCategories) + " wanted");
    for (const auto& [id, block] : blocks)
        if (!known.count(id))
            problem(path, block.line,
                    "id " + std::to_string(id) + " is neither a tour text nor a reachable tip");
}

// ---- help: map.txt maps context ids to pages; every page and link must exist.
// A line is "<id> <page>.html" (the id decimal, or hexadecimal with "0x"); id 0 names the
// contents, shown for every id without a page of its own.
void checkHelp(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<Line> lines;
    bool newline = false;
    if (!readLines(path, lines, newline)) return;
    // Pages named by the map or by a link. Compared with the pages in the folder in both
    // directions at the end.
    std::set<std::string> referenced;
    std::set<unsigned long> ids;
    // A decimal id may not start with 0, because stoul with base 0 below would read "010" as
    // octal, which is 8.
    const std::regex entry(R"(^(0x[0-9A-Fa-f]+|0|[1-9][0-9]*)\s+([a-z0-9]+\.html)\s*$)");
    for (const Line& l : lines) {
        if (l.text.empty() || l.text[0] == '#') continue;
        std::smatch m;
        if (!std::regex_match(l.text, m, entry)) {
            problem(path, l.number, "not \"<id> <page>.html\"");
            continue;
        }
        // Compares values and not spellings, so "16" and "0x10" are the same id.
        if (!ids.insert(std::stoul(m[1].str(), nullptr, 0)).second)
            problem(path, l.number, "context id given twice");
        referenced.insert(m[2].str());
    }
    if (!ids.count(0)) problem(path, 0, "no contents page (id 0)");
    // A sorted set, so the messages come in the same order whatever order the folder is listed in.
    // Subfolders are not entered.
    std::set<std::string> pages;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".html") pages.insert(e.path().filename().string());
    // Group 1 is the target without its fragment: "a.html#top" gives "a.html". A link within the
    // page starts with "#" and one with a scheme contains ":", so neither matches.
    const std::regex link(R"re(href="([^"#:]+)(#[^"]*)?")re");
    for (const std::string& page : pages) {
        std::ifstream in(fs::path(folder) / page);
        std::stringstream b;
        b << in.rdbuf();
        const std::string html = b.str();
        if (html.find("<title>") == std::string::npos) problem(page, 0, "no <title>");
        if (!validUtf8(html)) problem(page, 0, "not UTF-8");
        for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1].str();
            const bool isPage = fs::path(target).extension() == ".html";
            if (isPage) referenced.insert(target);
            // Pages are looked up among those collected from the folder; other targets, such as a
            // style sheet, must exist on disk relative to it.
            if (isPage ? !pages.count(target) : !fs::exists(fs::path(folder) / target))
                problem(page, 0, "links to " + target + ", which does not exist");
        }
    }
    for (const std::string& page : referenced)
        if (!pages.count(page)) problem(path, 0, page + " does not exist");
    for (const std::string& page : pages)
        if (!referenced.count(page)) problem(page, 0, "no context or link leads here");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    // Three arguments are the texts alone, four add formats.txt, six add the two files to write.
    // Five match no mode and print the usage.
    if ((a.size() == 3 || a.size() == 4 || a.size() == 6) && a[0] == "strings") {
        // Without formats.txt no text may hold a printf placeholder.
        std::map<unsigned long, Format> formats;
        if (a.size() > 3 && !readFormats(a[2], formats)) return 1;
        checkStrings(a[1], a.size() > 3 ? a[2] : "", formats);
        // Waits for a run without problems, so that no code is written from a table the texts do
        // not agree with.
        if (a.size() == 6 && g_problems == 0) writeAccessors(formats, a[4], a[5]);
        // With six arguments the stamp is the fourth and not the last, so this case cannot use the
        // common return below, which would write the stamp over the source.
        if (a.size() == 6) return writeStamp(a[3]) ? 0 : 1;
    } else if (a.size() == 3 && a[0] == "credits") {
        checkCredits(a[1]);
    } else if (a.size() == 4 && a[0] == "vessany") {
        checkVessany(a[1], a[2]);
    } else if (a.size() == 4 && a[0] == "help") {
        checkHelp(a[1], a[2]);
    } else {
        std::fprintf(stderr,
                     "usage: textcheck strings <strings.txt> [<formats.txt>] <stamp> "
                     "[<header> <source>]\n"
                     "       textcheck credits <file> <stamp>\n"
                     "       textcheck vessany <Vessany.txt> <required.txt> <stamp>\n"
                     "       textcheck help <map.txt> <folder> <stamp>\n");
        // Wrong arguments give 2, problems in the data give 1.
        return 2;
    }
    return writeStamp(a.back()) ? 0 : 1;
}
