// Calderin!: the dialer.
#include <QApplication>

#include "app/calderinapp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The desktop entry an installation gives the program (packaging/).
    QGuiApplication::setDesktopFileName(QStringLiteral("example.halvorix.Calderin"));
    return calderin::RunCalderin(app);
}
