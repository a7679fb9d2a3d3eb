/*
 * Sounds the application's beep through a replaceable object; Install(nullptr) brings the real one
 * back, and an installed one is not owned.
 */
#include "tarvexshared/beeper.h"

#include <QApplication>

namespace tarvex {

namespace {
Beeper g_realBeeper;
Beeper* g_beeper = nullptr;
}  // namespace

void Beeper::Beep() {
    QApplication::beep();
}

Beeper& Beeper::Get() {
    return g_beeper ? *g_beeper : g_realBeeper;
}

void Beeper::Install(Beeper* beeper) {
    g_beeper = beeper;
}

}  // namespace tarvex
