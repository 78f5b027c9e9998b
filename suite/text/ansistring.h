// The suite's 8-bit string (bytes in the system text encoding, Mac OS Roman). Its interface is
// 1-based and forgiving: positions outside the text are clamped or ignored instead of failing.
#pragma once
#include <string>

class eu16string;

namespace _AStrings {

class AnsiString {
  public:
    // Construction
    AnsiString() = default;
    AnsiString(const char* s);          // the bytes up to the zero; null gives empty
    AnsiString(const unsigned char* s); // the bytes up to the zero; null gives empty
    AnsiString(char c);                 // the one byte c, even 0
    AnsiString(short v);
    AnsiString(unsigned short v);
    AnsiString(int v);
    AnsiString(unsigned int v);
    AnsiString(long v);
    AnsiString(unsigned long v);
    AnsiString(long long v);
    AnsiString(unsigned long long v);
    AnsiString(const eu16string& u);     // Mac OS Roman; empty when a character has no form there
    AnsiString(const unsigned short* u); // units below 256 become bytes, every other unit '?'
    explicit AnsiString(const std::string& bytes) : text(bytes) {}

    // Size and access
    int Length() const { return static_cast<int>(text.size()); }
    bool IsEmpty() const { return text.empty(); }
    // The text in the next of ten rotating buffers: valid until the tenth following call anywhere.
    const char* c_str() const;
    // The bytes themselves, for code that needs a standard string.
    const std::string& std_str() const { return text; }
    // Byte i; outside 1..Length the first byte (an empty text first becomes one blank).
    char& operator[](int i);
    // Byte i, or a blank outside 1..Length.
    char operator[](int i) const;
    // Replaces an index outside 1..Length by 1; raises nothing.
    void ThrowIfOutOfRange(int& i) const;

    // Editing
    AnsiString& Insert(const AnsiString& s, int i);
    AnsiString& Delete(unsigned int i, int n);
    void SetLength(unsigned int n);

    // Searching and copies
    int Pos(const AnsiString& s) const;
    AnsiString SubString(int i, int n) const;
    AnsiString Trim() const;
    AnsiString TrimLeft() const;
    AnsiString TrimRight() const;
    AnsiString UpperCase() const;

    AnsiString& operator+=(const AnsiString& s) {
        text += s.text;
        return *this;
    }
    AnsiString operator+(const AnsiString& s) const;

    // Comparisons: byte-wise, unsigned, a shorter prefix first.
    bool operator==(const AnsiString& s) const { return text == s.text; }
    bool operator!=(const AnsiString& s) const { return text != s.text; }
    bool operator<(const AnsiString& s) const { return Compare(s) < 0; }
    bool operator>(const AnsiString& s) const { return Compare(s) > 0; }
    bool operator<=(const AnsiString& s) const { return !(*this > s); }
    bool operator>=(const AnsiString& s) const { return !(*this < s); }
    // Ignores the case of a to z (compares the UpperCase copies).
    int AnsiCompare(const AnsiString& s) const;
    // Case-sensitive byte-wise comparison.
    int AnsiCompareIC(const AnsiString& s) const;

  private:
    int Compare(const AnsiString& s) const;
    std::string text;
};

AnsiString operator+(const char* a, const AnsiString& b);

// The number at the start of s (white space, sign, digits, rest ignored), or def when there is none.
long StrToIntDef(const AnsiString& s, int def);
inline long StrToIntDef(const char* s, int def) {
    return StrToIntDef(AnsiString(s), def);
}
AnsiString IntToStr(long v);

} // namespace _AStrings

using _AStrings::AnsiString;
using _AStrings::IntToStr;
using _AStrings::StrToIntDef;
