/*
 * Passes the arguments to runKorbix, whose result becomes the exit code.
 */
#include "shell/startup.h"

int main(int argc, char** argv) { return korbix::runKorbix(argc, argv); }
