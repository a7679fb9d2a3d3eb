// libFuzzer target for the exports that take text: every input is tried as a
// number, a pair of numbers and a country name, in buffers of the documented size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "torvik.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int selector = data[0];
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');

    // In/out exports: the caller's buffer holds the number and then the answer.
    const std::size_t cap = text.size() > TORVIK_BUFFER_SIZE ? text.size() : TORVIK_BUFFER_SIZE;
    std::vector<char> inout(cap, '\0');
    std::memcpy(inout.data(), text.data(), text.size());
    switch (selector % 4) {
        case 0:
            Torvik_GetPlace(inout.data());
            break;
        case 1:
            Torvik_GetState(inout.data(), selector / 4 % 3 - 1);
            break;
        case 2:
            Torvik_CheckPrefix(inout.data());
            break;
        default:
            Torvik_GetCountry(-1, inout.data());
            break;
    }
    Torvik_GetStateIndex(text.data());
    Torvik_GetCountryID(text.data());

    std::vector<char> out(TORVIK_INFO_TEXT_SIZE);
    const int kinds[] = {1, 3, 99, 10};
    const int kind = kinds[selector / 16 % 4];
    Torvik_GetInfo(text.data(), out.data(), 1 + selector / 64 % 2, kind);
    Torvik_GenerateInfo(text.data(), out.data(), 1, kind, selector & 1,
                        (selector & 2) ? text.data() : nullptr);
    return 0;
}
