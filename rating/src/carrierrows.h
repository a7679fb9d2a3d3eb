// The carriers the service knows, in table order: written by carriersc at build time
// from rating/data/carriers.txt.
#pragma once

namespace pomelor {

struct CarrierRow {
    const char* name;
    const char* code;   // dial-around code, 1010xxx
    const char* phone;  // customer-service number
};

extern const CarrierRow kCarrierRows[];
extern const int kCarrierRowCount;

}  // namespace pomelor
