// libFuzzer options every target starts with, put in front of the command line's own so that a
// flag given there wins. The entropic schedule is off: on targets this wide its bookkeeping of
// every feature's frequency costs more than the inputs themselves (two thirds of a 60-second run),
// so plain scheduling tries three times the inputs; -entropic=1 turns it on again.
//
// A target may name one more option of its own in MUVORA_FUZZ_OPTION before including this.
//
// AddressSanitizer keeps 32 MB of freed memory from reuse in place of its 256 MB: that still spans
// hundreds of inputs' frees, so a use after free is caught as before, while memory stays flat
// instead of growing to half a gigabyte, and the run keeps its pace. ASAN_OPTIONS still wins.
#pragma once
#include <vector>

extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char entropic[] = "-entropic=0";
    static std::vector<char*> args;
    if (!argc || !argv || *argc < 1) return 0;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, entropic);
#ifdef MUVORA_FUZZ_OPTION
    static char own[] = MUVORA_FUZZ_OPTION;
    args.insert(args.begin() + 2, own);
#endif
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}
