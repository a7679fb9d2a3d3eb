// Calderin!: the dialer.
#include <tarvexshared/clock.h>

#include <QApplication>

#include "app/calderinapp.h"

int main(int argc, char** argv) {
    tarvex::KeepLocalTimeZone();
    QApplication app(argc, argv);
    // The desktop entry an installation gives the program (packaging/).
    QGuiApplication::setDesktopFileName(QStringLiteral("example.halvorix.Calderin"));
    return calderin::RunCalderin(app);
}
