// CarrierTable: the carriers the service knows, with their dial-around codes and
// customer-service numbers. Names and codes are compared byte for byte; the
// first matching row wins.
#pragma once

#include <string>
#include <vector>

#include "pomelor/export.h"

class POMELOR_API CarrierTable {
public:
    static constexpr int kMaxRows = 20;

    // -275 when the table is full; else the new number of rows.
    int AddCarrier(const std::string& name, const std::string& code, const std::string& phone);
    int FindCodeByName(const std::string& name, std::string& code) const;    // 0 or -276
    int FindPhoneByName(const std::string& name, std::string& phone) const;  // 0 or -276
    int FindNameByCode(const std::string& code, std::string& name) const;    // 0 or -276
    int GetNameAt(int index, std::string& name) const;                       // 0 or -277
    int GetCount() const;

private:
    struct Row {
        std::string name;
        std::string code;
        std::string phone;
    };
    const Row* FindByName(const std::string& name) const;

    std::vector<Row> rows_;
};
