#pragma once
// A colour as the core hands it to the screens: 0xAARRGGBB in 32 bits, the layout the
// painting side reads as a QRgb. The core keeps its own name for it so that no header of
// the core needs Qt Gui.

#include <cstdint>

namespace tarvex {
using Argb = std::uint32_t;
}  // namespace tarvex
