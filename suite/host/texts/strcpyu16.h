// Small copies between UTF-16 unit texts and wide texts.
#pragma once

// Copies at most n - 1 units and always terminates; nothing for n below 1 or a null text.
void strcpyu16(unsigned short* dst, const unsigned short* src, int n);
// Each wide character cut to 16 bits into one static buffer of 500 units (at most 499 units and a
// terminator); null for a null text. The buffer is overwritten by the next call.
unsigned short* wchar2eUniChar16(const wchar_t* s);
// Widens every unit up to the terminator and terminates; the caller sizes `dst`.
void cpyeUniChar16towchar(wchar_t* dst, const unsigned short* src);
