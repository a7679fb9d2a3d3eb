// libFuzzer target for the rate-data compiler: every input is read as a carrier file next
// to the engine's own files (catalogue, calendars, schedules, fees, variants), checked and,
// when it passes, written as tables; and read as the geography's country list.
//
// Build with -DTARIFF_DATA_DIR="engine/tariffs".
#include <cstddef>
#include <cstdint>
#include <string>

#include "tariffdata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tariffc::Database ownFiles = [] {
        tariffc::Database db;
        tariffc::Diagnostics diag;
        tariffc::LoadDirectory(TARIFF_DATA_DIR, db, diag, true);
        if (diag.errors) __builtin_trap();
        return db;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);

    tariffc::Database db = ownFiles;
    tariffc::Diagnostics diag;
    tariffc::LoadFile("fuzz.txt", "fuzz.txt", text, db, diag);
    if (diag.errors == 0) tariffc::Resolve(db, diag);
    if (diag.errors == 0) {
        tariffc::LoadCountries("countries.txt", "3\tAlgeria\tAG\t213\n", db, diag);
        if (tariffc::EmitTables(db).empty() || tariffc::EmitCatalogueHeader(db).empty())
            __builtin_trap();
    }
    // a refusal always says where and what
    if (diag.errors != static_cast<int>(diag.messages.size())) __builtin_trap();

    tariffc::Database countries;
    tariffc::Diagnostics countryDiag;
    tariffc::LoadCountries("countries.txt", text, countries, countryDiag);
    for (int id : countries.internationalRegions)
        if (id < 1 || id > 32767) __builtin_trap();
    return 0;
}
