// txt_strip_carets: one in-place pass over 8-bit or UTF-16 text; the write index never passes the
// read index, and every capture is cut to its buffer's room.
#include "txtstripcarets.h"

#include <vector>

unsigned short ucaretfont[kCaretFontRoom];
unsigned short ucaretsize[kCaretSizeRoom];
unsigned short ucaretefx[kCaretEfxRoom];
int uicaretefx = 0;

char caretfont[kCaretFontRoom];
char caretsize[kCaretSizeRoom];
char caretefx[kCaretEfxRoom];
int icaretefx = 0;

namespace {

template <typename Ch> bool WordIs(const Ch* word, const char* name) {
    for (; *name != 0; ++word, ++name)
        if (*word != static_cast<unsigned char>(*name)) return false;
    return *word == 0;
}

template <typename Ch> bool Contains(const Ch* text, const char* part) {
    for (; *text != 0; ++text) {
        std::size_t i = 0;
        while (part[i] != 0 && text[i] == static_cast<unsigned char>(part[i]))
            ++i;
        if (part[i] == 0) return true;
    }
    return false;
}

// One argument being copied into its buffer.
template <typename Ch> struct Capture {
    Ch* buf;
    int room;
    int pos = 0;
    bool active = false;

    void Start() {
        active = true;
        pos = 0;
    }
    void Take(Ch c) {
        if (c == ')' || c == 0) {
            End();
        } else if (pos < room - 1) {
            buf[pos++] = c;
        }
    }
    void End() {
        buf[pos] = 0;
        active = false;
    }
};

// toBreak: stop after the first blank or hyphen written once visible text was seen (from then on no
// capture starts, so the rest could change neither the text before it nor the captures).
template <typename Ch>
std::size_t Strip(Ch* text, Ch* font, Ch* size, Ch* efx, int& flags, bool toBreak = false) {
    efx[0] = 0;
    flags = 0;
    if (text == nullptr) return 0;
    std::size_t r = 0, w = 0;
    bool seen = false; // a visible character has been copied
    while (text[r] != 0) {
        while (text[r] == '^') {
            const std::size_t word = r + 1;
            Capture<Ch> caps[3] = {{font, kCaretFontRoom}, {size, kCaretSizeRoom}, {efx, kCaretEfxRoom}};
            do {
                if (text[r] == '(') {
                    text[r] = 0; // ends the command word
                    if (!seen) {
                        if (WordIs(text + word, "font")) caps[0].Start();
                        if (WordIs(text + word, "size")) caps[1].Start();
                        if (WordIs(text + word, "efx")) caps[2].Start();
                    }
                    if (WordIs(text + word, "flat"))
                        text[w++] = 'b';
                    else if (WordIs(text + word, "sharp"))
                        text[w++] = '#';
                }
                ++r;
                for (Capture<Ch>& c : caps)
                    if (c.active) c.Take(text[r]);
            } while (text[r] != 0 && text[r - 1] != ')');
            for (Capture<Ch>& c : caps)
                if (c.active) c.End(); // the text ended inside the argument
            if (Contains(efx, "bold")) flags |= kCaretBold;
            if (Contains(efx, "italic")) flags |= kCaretItalic;
            if (Contains(efx, "underline")) flags |= kCaretUnderline;
        }
        if (text[r] == 0) break;
        if (text[r] == 10 || text[r] == 13) {
            text[w++] = ' ';
        } else {
            text[w++] = text[r];
            seen = true;
        }
        ++r;
        if (toBreak && seen && (text[w - 1] == ' ' || text[w - 1] == '-')) break;
    }
    text[w] = 0;
    return r;
}

} // namespace

void txt_strip_carets(unsigned short* text) {
    Strip(text, ucaretfont, ucaretsize, ucaretefx, uicaretefx);
}

std::size_t txt_strip_carets_to_break(unsigned short* text) {
    return Strip(text, ucaretfont, ucaretsize, ucaretefx, uicaretefx, true);
}

void txt_strip_carets(char* text) {
    Strip(text, caretfont, caretsize, caretefx, icaretefx);
}

void txt_strip_carets(eu16string& text) {
    std::vector<unsigned short> scratch(text.begin(), text.end());
    scratch.push_back(0);
    txt_strip_carets(scratch.data());
    text = eu16string(scratch.data());
}
