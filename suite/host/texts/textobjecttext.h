// The caret-command rules the text objects apply to their texts, written once for the UTF-16 and
// the 8-bit form: texts are zero-terminated arrays of Ch, new arrays are the caller's to delete[].
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

template <class Ch> using TextOf = std::basic_string<Ch>;

// A new zero-terminated copy of s (null for null).
template <class Ch> Ch* NewTextCopy(const Ch* s) {
    if (!s) return nullptr;
    size_t n = 0;
    while (s[n] != 0)
        ++n;
    Ch* out = new Ch[n + 1];
    std::memcpy(out, s, (n + 1) * sizeof(Ch));
    return out;
}
template <class Ch> Ch* NewTextCopy(const TextOf<Ch>& s) {
    return NewTextCopy(s.c_str());
}

template <class Ch> bool BeginsWith(const TextOf<Ch>& s, size_t at, const char* word) {
    for (size_t i = 0; word[i] != 0; ++i)
        if (at + i >= s.size() || s[at + i] != Ch((unsigned char)word[i])) return false;
    return true;
}

// The text without caret commands; "^flat()" becomes 'b'. A caret without a complete command ends
// the work and the rest stays as it is.
template <class Ch> TextOf<Ch> PlainTextOf(const Ch* text, Ch caret, Ch open, Ch close) {
    TextOf<Ch> s = text ? text : TextOf<Ch>();
    size_t pos = s.find(caret);
    while (pos != TextOf<Ch>::npos) {
        const size_t before = s.size() - pos;
        const size_t o = s.find(open, pos + 1);
        const size_t c = o == TextOf<Ch>::npos ? o : s.find(close, o + 1);
        if (c != TextOf<Ch>::npos) {
            size_t from = pos;
            if (BeginsWith(s, pos, "^flat()")) {
                s[pos] = Ch('b');
                from = pos + 1;
            }
            s.erase(from, c + 1 - from);
        }
        const size_t next = s.find(caret, pos);
        if (next == TextOf<Ch>::npos || s.size() - next == before) break;
        pos = next;
    }
    return s;
}

// The text without its font, size and effects commands; other commands stay. Such a command
// without a complete argument ends the work and the rest stays as it is.
template <class Ch> TextOf<Ch> WithoutFontCommandsOf(const Ch* text, Ch caret, Ch open, Ch close) {
    TextOf<Ch> s = text ? text : TextOf<Ch>();
    size_t pos = 0;
    while ((pos = s.find(caret, pos)) != TextOf<Ch>::npos) {
        if (!BeginsWith(s, pos, "^font") && !BeginsWith(s, pos, "^size") && !BeginsWith(s, pos, "^efx") &&
            !BeginsWith(s, pos, "^nfx")) {
            ++pos;
            continue;
        }
        const size_t o = s.find(open, pos + 1);
        const size_t c = o == TextOf<Ch>::npos ? o : s.find(close, o + 1);
        if (c == TextOf<Ch>::npos) break;
        s.erase(pos, c + 1 - pos);
    }
    return s;
}

// The position of the (index + 1)-th caret directly followed by 'f'; npos when there is none.
template <class Ch> size_t FontCommandPlace(const Ch* text, Ch caret, int index) {
    if (!text || index < 0) return TextOf<Ch>::npos;
    for (size_t i = 0; text[i] != 0 && text[i + 1] != 0; ++i)
        if (text[i] == caret && text[i + 1] == Ch('f') && index-- == 0) return i;
    return TextOf<Ch>::npos;
}

// Just after the first caret + token + open in text; null when there is none. The token is cut so
// that the key keeps to 255 characters.
template <class Ch> const Ch* AfterToken(const Ch* token, const Ch* text, Ch caret, Ch open) {
    if (!text) return nullptr;
    TextOf<Ch> key(1, caret);
    if (token) key += TextOf<Ch>(token).substr(0, 253);
    key.push_back(open);
    const TextOf<Ch> s = text;
    const size_t at = s.find(key);
    return at == TextOf<Ch>::npos ? nullptr : text + at + key.size();
}

// "^font(name)^size(size)^nfx(effects)", as the 1024-character command buffer holds it.
template <class Ch> TextOf<Ch> FontCommandOf(const TextOf<Ch>& name, int size, int effects) {
    auto ascii = [](const std::string& s) { return TextOf<Ch>(s.begin(), s.end()); };
    TextOf<Ch> c = ascii("^font(") + name + ascii(")^size(" + std::to_string(size) + ")^nfx(") +
                   ascii(std::to_string(effects) + ")");
    if (c.size() > 1023) c.resize(1023);
    return c;
}
