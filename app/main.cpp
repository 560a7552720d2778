/*
 * Passes the command line to app::Main and returns its exit code.
 */
#include "app/run.h"

// argv + 1 leaves out the program's name.
int main(int argc, char** argv) { return app::Main(std::vector<std::string>(argv + 1, argv + argc)); }
