// `NamesUnicode`: the name of every tool in both languages, for menus, undo titles and dialog
// titles. Indexed [language 0 English, 1 German][variant 1 or 2][tool 0 to 89]; null where a tool
// has no name for that variant (variant 0 is never named). Command names carry the prefix "MV " and
// an '&' before the access letter; names of sub-pages are plain words.
#pragma once

constexpr int kToolCount = 90;

struct TNamesUnicode {
    const wchar_t* at[2][3][kToolCount];
    const wchar_t* const (&operator[](int lang) const)[3][kToolCount] { return at[lang]; }
};

extern const TNamesUnicode NamesUnicode;
