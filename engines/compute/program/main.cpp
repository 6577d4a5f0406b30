/*
 * Runs the compute engine from the command line, returning its exit code.
 */
#include "engines/compute/compute_main.h"

int main(int argc, char** argv) { return apx::compute::compute_main(argc, argv); }
