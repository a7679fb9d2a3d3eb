// The dialer's name, "Calderin!", written once: its window's title and its boxes' caption,
// the name of its settings, of its single-instance guard and of its help page, its face.
#pragma once

#include <QString>

namespace calderin {

inline QString ProgramName() {
    return QStringLiteral("Calderin!");
}

}  // namespace calderin
