// What a plug-in bundle carries besides its code, in the form the host reads it.
// A bundle's localized strings are one table built into the plug-in and exported by name,
// so the host reads them from the loaded plug-in as it would read a bundle's strings file.
#pragma once

// One localized string: the key text "%d,%d" and its UTF-8 text. A null key ends the table.
struct FXBundleString {
    const char* key;
    const char* text;
};

// The plug-in exports a function of this name that returns its table.
extern "C" typedef const FXBundleString* (*FXBundleStringsFn)();
inline constexpr const char* FX_BUNDLE_STRINGS_SYMBOL = "FXBundle_LocalizedStrings";

// The bundle's main: the loader calls it once, right after loading, with two nonzero arguments;
// the plug-in binds itself to the host bundle that exports the kit and answers 1, or 0 when there
// is none. Exported under this name rather than `main`, so that it cannot clash with the main of a
// program that links the plug-in's code.
extern "C" typedef int (*FXBundleMainFn)(int, int);
inline constexpr const char* FX_BUNDLE_MAIN_SYMBOL = "FXBundle_Main";
