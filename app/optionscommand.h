// `muvora options TOOL [--variant N] [--lang en|de]`: the option items of a tool, one per line.
#pragma once
#include <cstdio>

// argv holds the arguments after "options"; prints to out, errors to err; the exit status.
int OptionsCommand(int argc, char** argv, FILE* out, FILE* err);
