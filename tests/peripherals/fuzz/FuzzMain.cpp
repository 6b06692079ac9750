/*
 * Hands the command line to the fuzz driver and returns its exit code.
 */
#include "PeripheralsFuzz.h"

int main(int argc, char** argv) {
    return zenta::fuzz::runFuzzMain(argc, argv);
}
