// The game executable.
#include "shell/entry/entry.h"

int main(int argc, char** argv) { return shellentry::Main(argc, argv); }
