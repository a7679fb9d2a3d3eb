/*
 * Hands the command line to TarvexMain, whose result becomes the exit code.
 */
#include "tarvexapp.h"

int main(int argc, char** argv) {
    return TarvexMain(argc, argv);
}
