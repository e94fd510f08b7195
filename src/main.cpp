/*
 * Program entry: passes the command line to RunProgram and returns its result.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return vornhelm::RunProgram(argc, argv); }
