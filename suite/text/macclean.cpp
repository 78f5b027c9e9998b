// The MacClean family and its small helpers.
#include "macclean.h"

#include <cstring>

#include "formattext.h"

namespace {

// Turns menu and dialog labels into plain text and offers a few small text helpers. Both string
// forms of MacClean drop the "&" first, then rewrite parentheses, remove ")" and finally change
// "/" to "-"; the buffer forms only drop "&". With "Size (&pt)" the string forms give "Size: pt".
template <typename Ch> void CopyWithoutAmpersands(const Ch* src, Ch* dst, int capacity) {
    if (dst == nullptr || capacity < 1) return;
    // w never passes r, so the zero has room: "&abc" with a capacity of 4 examines three
    // characters and gives "ab".
    int w = 0;
    if (src != nullptr)
        for (int r = 0; r < capacity - 1 && src[r] != 0; ++r)
            if (src[r] != '&') dst[w++] = src[r];
    dst[w] = 0;
}

eu16string FromCodePoints(wchar_t const* text) {
    return text != nullptr ? eu16string(text) : eu16string();
}

void RemoveAll(eu16string& s, unsigned short c) {
    for (int at; (at = s.AnsiPos(eu16string(static_cast<unsigned int>(c)))) != 0;)
        s.AnsiDelete(static_cast<unsigned>(at), 1);
}

void RemoveAll(AnsiString& s, char c) {
    for (int at; (at = s.Pos(AnsiString(c))) != 0;)
        s.Delete(static_cast<unsigned>(at), 1);
}

} // namespace

AnsiString MacClean(AnsiString label) {
    RemoveAll(label, '&');
    // Each "(" turns into a blank and the character before it into ":"; one at the very start
    // lands on the first character through the clamped index, and so becomes a blank.
    for (int at; (at = label.Pos("(")) != 0;) {
        // The blank must be written second, because for a leading "(" both writes land on it.
        label[at - 1] = ':';
        label[at] = ' ';
    }
    RemoveAll(label, ')');
    for (int i = 1; i <= label.Length(); ++i)
        if (label[i] == '/') label[i] = '-';
    return label;
}

eu16string MacClean(wchar_t const* label) {
    eu16string s = FromCodePoints(label);
    RemoveAll(s, '&');
    // A "(" at position 1 has nothing before it to take the colon, so the loop ends there and
    // later ones stay too: "(x) (y)" becomes "(x (y".
    for (int at; (at = s.AnsiPos(eu16string(static_cast<unsigned int>('(')))) > 1;) {
        s.AnsiCharAtIndex(at - 1) = ':';
        s.AnsiCharAtIndex(at) = ' ';
    }
    RemoveAll(s, ')');
    for (unsigned short& c : s)
        if (c == '/') c = '-';
    return s;
}

eu16string MacCleanAmpersands(wchar_t const* text) {
    eu16string s = FromCodePoints(text);
    RemoveAll(s, '&');
    return s;
}

void MacClean(char const* src, char* dst, int capacity) {
    CopyWithoutAmpersands(src, dst, capacity);
}

void MacClean(wchar_t const* src, wchar_t* dst, int capacity) {
    CopyWithoutAmpersands(src, dst, capacity);
}

AnsiString FirstWord(AnsiString& text, char separator) {
    const int at = text.Pos(AnsiString(separator));
    if (at == 0) {
        AnsiString whole = text;
        text = AnsiString();
        return whole;
    }
    AnsiString word = text.SubString(1, at - 1);
    // Removes the word and its separator together: "ab,cd" returns "ab" and leaves "cd".
    text.Delete(1, at);
    return word;
}

char const* MakeSureGoodCString(char const* text) {
    return text != nullptr ? text : "";
}

char* DoubleToCString(char* dst, std::size_t capacity, char const* format, double value) {
    if (dst == nullptr || capacity == 0) return nullptr;
    // Gives the search below an empty text to look through when format is null.
    dst[0] = 0;
    if (format != nullptr) FormatText(dst, capacity, format, value);
    return std::strchr(dst, '.');
}

char* DoubleToCString(char* dst, char const* format, double value) {
    return DoubleToCString(dst, kDoubleTextRoom, format, value);
}
