/*
 * Keeps carriers as rows in the order they were added and finds them by linear scan. Nothing here
 * rejects a duplicate name or code, so the earliest row wins, and a failed lookup returns a
 * service error code and leaves the caller's string untouched.
 */
#include "pomelor/carriertable.h"

#include "pomelor/service.h"

// Returns the row count after the append, so the first carrier gives 1 while GetNameAt finds it at
// index 0; a full table is left unchanged.
int CarrierTable::AddCarrier(const std::string& name, const std::string& code,
                             const std::string& phone) {
    if (GetCount() >= kMaxRows) return RsErrCarrierTableFull;
    rows_.push_back(Row{name, code, phone});
    return GetCount();
}

const CarrierTable::Row* CarrierTable::FindByName(const std::string& name) const {
    for (const Row& row : rows_) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

int CarrierTable::FindCodeByName(const std::string& name, std::string& code) const {
    const Row* row = FindByName(name);
    if (row == nullptr) return RsErrCarrierNotFound;
    code = row->code;
    return 0;
}

int CarrierTable::FindPhoneByName(const std::string& name, std::string& phone) const {
    const Row* row = FindByName(name);
    if (row == nullptr) return RsErrCarrierNotFound;
    phone = row->phone;
    return 0;
}

int CarrierTable::FindNameByCode(const std::string& code, std::string& name) const {
    for (const Row& row : rows_) {
        if (row.code == code) {
            name = row.name;
            return 0;
        }
    }
    return RsErrCarrierNotFound;
}

int CarrierTable::GetNameAt(int index, std::string& name) const {
    if (index < 0 || index >= GetCount()) return RsErrCarrierIndex;
    name = rows_[static_cast<std::size_t>(index)].name;
    return 0;
}

int CarrierTable::GetCount() const {
    return static_cast<int>(rows_.size());
}
