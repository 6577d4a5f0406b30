/*
 * Program entry that hands the command line to the flight engine's main function.
 */
#include "engines/flight/flight_main.h"

int main(int argc, char** argv) { return apx::flight::flight_main(argc, argv); }
