// The program's entry.
#include "app/ProgramEntry.h"

int main(int argc, char** argv) { return harrowfen::runProgram(argc, argv); }
