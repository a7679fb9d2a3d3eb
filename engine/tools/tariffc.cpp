// tariffc: reads the engine's plain-text rate data (engine/tariffs/*.txt) and the geography's
// country list, checks them and writes the constant tables of the engine as C++ source.
//
//   tariffc --countries COUNTRIES.txt [--header catalogue.h] DATA_DIR OUTPUT.cpp
//                                    compile (exit 1 with file:line messages on bad data)
//   tariffc --check [--countries COUNTRIES.txt] DATA_DIR
//                                    check only
//   tariffc --engine-only ... DATA_DIR --add DIR OUTPUT.cpp
//                                    the engine's own files of DATA_DIR with the rate
//                                    data of DIR in place of the carriers' files (test
//                                    fixtures); the cells of the carriers' files stay empty
//
// See engine/tariffs/FORMAT.md for the format.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tariffdata.h"

namespace fs = std::filesystem;
using namespace tariffc;

namespace {

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return static_cast<bool>(in);
}

// Writes text to path through a temporary file, so a failed run leaves no half-written file.
bool WriteText(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    bool checkOnly = false, engineOnly = false;
    std::string countries, header;
    std::vector<std::string> args, extra;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check")
            checkOnly = true;
        else if (a == "--engine-only")
            engineOnly = true;
        else if (a == "--add" && i + 1 < argc)
            extra.push_back(argv[++i]);
        else if (a == "--countries" && i + 1 < argc)
            countries = argv[++i];
        else if (a == "--header" && i + 1 < argc)
            header = argv[++i];
        else
            args.push_back(a);
    }
    if ((checkOnly && args.size() != 1) ||
        (!checkOnly && (args.size() != 2 || countries.empty()))) {
        std::fprintf(stderr,
                     "usage: tariffc --countries COUNTRIES.txt [--header H] DATA_DIR OUTPUT.cpp\n"
                     "       tariffc --check [--countries COUNTRIES.txt] DATA_DIR\n");
        return 2;
    }
    Database db;
    Diagnostics diag;
    LoadDirectory(args[0], db, diag, engineOnly);
    for (const auto& dir : extra) LoadDirectory(dir, db, diag);
    if (!countries.empty()) {
        std::string text;
        if (ReadText(countries, text))
            LoadCountries(countries, text, db, diag);
        else
            diag.Error(countries, "cannot read the file");
    }
    if (diag.errors == 0) Resolve(db, diag);
    for (const auto& w : diag.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    for (const auto& e : diag.messages) std::fprintf(stderr, "error: %s\n", e.c_str());
    if (diag.errors) {
        std::fprintf(stderr, "tariffc: %d error(s); no tables written\n", diag.errors);
        return 1;
    }
    std::fprintf(stderr,
                 "tariffc: %zu records, %zu names, %d cells filled (%d from carrier files)\n",
                 db.records.size(), db.nameIndex.size(), db.cellsFilled, db.tariffCellsFilled);
    if (checkOnly) return 0;
    if (!WriteText(args[1], EmitTables(db))) {
        std::fprintf(stderr, "tariffc: cannot write %s\n", args[1].c_str());
        return 1;
    }
    if (!header.empty() && !WriteText(header, EmitCatalogueHeader(db))) {
        std::fprintf(stderr, "tariffc: cannot write %s\n", header.c_str());
        return 1;
    }
    return 0;
}
