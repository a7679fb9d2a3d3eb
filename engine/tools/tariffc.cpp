// tariffc: reads the engine's plain-text rate data (engine/tariffs/*.txt), checks it and
// writes the constant tables of the engine as C++ source.
//
//   tariffc DATA_DIR OUTPUT.cpp      compile (exit 1 with file:line messages on bad data)
//   tariffc --check DATA_DIR         check only
//   tariffc --engine-only DATA_DIR --add DIR OUTPUT.cpp
//                                    the engine's own files of DATA_DIR with the rate
//                                    data of DIR in place of the carriers' (test fixtures)
//
// See engine/tariffs/FORMAT.md for the format.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tariffdata.h"

namespace fs = std::filesystem;
using namespace tariffc;

int main(int argc, char** argv) {
    bool checkOnly = false, engineOnly = false;
    std::vector<std::string> args, extra;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check")
            checkOnly = true;
        else if (a == "--engine-only")
            engineOnly = true;
        else if (a == "--add" && i + 1 < argc)
            extra.push_back(argv[++i]);
        else
            args.push_back(a);
    }
    if ((checkOnly && args.size() != 1) || (!checkOnly && args.size() != 2)) {
        std::fprintf(stderr, "usage: tariffc DATA_DIR OUTPUT.cpp | tariffc --check DATA_DIR\n");
        return 2;
    }
    Database db;
    Diagnostics diag;
    LoadDirectory(args[0], db, diag, engineOnly);
    for (const auto& dir : extra) LoadDirectory(dir, db, diag);
    if (diag.errors == 0) Resolve(db, diag);
    for (const auto& w : diag.warnings) {
        // fixture builds leave the carriers' files out on purpose
        if (engineOnly && w.rfind("carrier file ", 0) == 0) continue;
        std::fprintf(stderr, "warning: %s\n", w.c_str());
    }
    for (const auto& e : diag.messages) std::fprintf(stderr, "error: %s\n", e.c_str());
    if (diag.errors) {
        std::fprintf(stderr, "tariffc: %d error(s); no tables written\n", diag.errors);
        return 1;
    }
    std::fprintf(stderr,
                 "tariffc: %zu records, %zu names, %d cells filled (%d from carrier files)\n",
                 db.records.size(), db.nameIndex.size(), db.cellsFilled, db.tariffCellsFilled);
    if (checkOnly) return 0;
    std::string text = EmitTables(db);
    std::string tmp = args[1] + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "tariffc: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    fs::rename(tmp, args[1]);
    return 0;
}
