// Test helper: UTF-16 texts written as u"..." literals.
#pragma once
#include <string>

#include <ostream>

#include "ansistring.h"
#include "eu16string.h"

inline eu16string U(const char16_t* s) {
    eu16string out;
    for (; *s != 0; ++s)
        out.push_back(static_cast<unsigned short>(*s));
    return out;
}

// A UTF-16 text as UTF-8, so that failures print readably.
inline std::string Show(const eu16string& s) {
    std::string out;
    for (unsigned short c : s) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            out += "\\u" + std::to_string(c);
    }
    return out;
}

// Readable failure messages for both string classes.
inline void PrintTo(const eu16string& s, std::ostream* os) {
    *os << "u\"" << Show(s) << '"';
}
namespace _AStrings {
inline void PrintTo(const AnsiString& s, std::ostream* os) {
    *os << '"' << s.std_str() << '"';
}
} // namespace _AStrings
