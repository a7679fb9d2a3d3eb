// carriersc: checks the rating service's carrier list (rating/data/carriers.txt) and writes
// it as a C++ table.
//
//   carriersc CARRIERS.txt OUTPUT.cpp
//
// One carrier a line: name, dial-around code (1010 and three digits) and customer-service
// number, separated by tabs; '#' begins a comment line. Bad data ends the build with
// file:line messages.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pomelor/carriertable.h"

namespace {

struct Row {
    std::string name, code, phone;
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.push_back("");
    return fields;
}

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsCode(const std::string& s) {
    return s.size() == 7 && s.compare(0, 4, "1010") == 0 && AllDigits(s);
}

// 1-800-222-0300: digits in groups of 1, 3, 3 and 4, joined by '-'
bool IsPhone(const std::string& s) {
    return s.size() == 14 && s[1] == '-' && s[5] == '-' && s[9] == '-' &&
           AllDigits(s.substr(0, 1) + s.substr(2, 3) + s.substr(6, 3) + s.substr(10));
}

bool IsPrintable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: carriersc CARRIERS.txt OUTPUT.cpp\n");
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "error: %s: cannot read the file\n", path.c_str());
        return 1;
    }
    std::vector<Row> rows;
    std::set<std::string> names;
    int errors = 0;
    auto error = [&](int line, const std::string& what) {
        std::fprintf(stderr, "error: %s:%d: %s\n", path.c_str(), line, what.c_str());
        ++errors;
    };
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() != 3) {
            error(lineNo, "a line holds name, code and phone number, separated by tabs");
            continue;
        }
        const Row row{f[0], f[1], f[2]};
        if (row.name.empty() || !IsPrintable(row.name) || row.name.front() == ' ' ||
            row.name.back() == ' ')
            error(lineNo, "bad carrier name '" + row.name + "'");
        if (!IsCode(row.code)) error(lineNo, "bad dial-around code '" + row.code + "' (1010xxx)");
        if (!IsPhone(row.phone))
            error(lineNo, "bad customer-service number '" + row.phone + "' (1-800-222-0300)");
        if (!names.insert(row.name).second) error(lineNo, row.name + " is listed twice");
        rows.push_back(row);
    }
    if (rows.empty()) error(0, "the list holds no carrier");
    if (static_cast<int>(rows.size()) > CarrierTable::kMaxRows)
        error(0, "the service's carrier table holds " + std::to_string(CarrierTable::kMaxRows) +
                     " rows, the list " + std::to_string(rows.size()));
    if (errors) {
        std::fprintf(stderr, "carriersc: %d error(s); no table written\n", errors);
        return 1;
    }

    std::ostringstream o;
    o << "// Written by carriersc from rating/data/carriers.txt. Do not edit.\n"
         "#include \"carrierrows.h\"\n\nnamespace pomelor {\n\n"
         "const CarrierRow kCarrierRows[] = {\n";
    for (const Row& r : rows)
        o << "    {" << Quote(r.name) << ", " << Quote(r.code) << ", " << Quote(r.phone) << "},\n";
    o << "};\nconst int kCarrierRowCount = " << rows.size() << ";\n\n}  // namespace pomelor\n";
    const std::string out = argv[2], tmp = out + ".tmp";
    {
        std::ofstream file(tmp, std::ios::binary);
        file << o.str();
        if (!file) {
            std::fprintf(stderr, "carriersc: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "carriersc: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
