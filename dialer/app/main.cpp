// Calderin!: the dialer.
#include <QApplication>

#include "app/calderinapp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return calderin::RunCalderin(app);
}
