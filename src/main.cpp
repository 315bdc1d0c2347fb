/*
 * Passes the command line unchanged to the driver, which does everything.
 */
#include "driver/driver.h"

int main(int argc, char** argv) {
    quip::RunCompiler(argc, argv);
    return 0;
}
