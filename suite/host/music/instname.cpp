// Staff names through the staff specification's two text blocks.
#include "instname.h"

#include "fxgeneric.h"
#include "pdk_records_specs.h"
#include "textblock.h"

namespace {

// Finds a staff's name by loading its specification and then reading one of the two text blocks it
// names. The full and abbreviated variants differ only in which block they try first. Results come
// back in shared text buffers, so a caller has to copy a name before asking for another.
constexpr unsigned int TAG_STAFFSPEC = MAKETAG('S', 'O', 'I', 'S');

// The first block's text, else the second's (read only when the first gives nothing).
template <typename Text, typename Reader> Text* FirstNonEmpty(short first, short second, Reader read) {
    Text* text = read(first);
    // The second read has to wait for this test, because both blocks are read into the same buffer
    // and an early read would replace the first name.
    return text[0] != 0 ? text : read(second);
}

unsigned short* Utf16Name(bool loaded, short first, short second) {
    // Cleared first so that a staff without a specification yields an empty string, not the
    // previous name or a null pointer.
    urawtxt[0] = 0;
    if (!loaded) return urawtxt;
    return FirstNonEmpty<unsigned short>(first, second,
                                         [](short b) { return fx_gettextblock2004_utf16(b, true, nullptr); });
}

char* RomanName(bool loaded, short first, short second) {
    arawtxt[0] = 0;
    if (!loaded) return arawtxt;
    return FirstNonEmpty<char>(first, second, [](short b) { return fx_gettextblock(b, true, nullptr); });
}

bool LoadSpec(short staff, EDTStaffSpec2014& spec) {
    return fx_loadother(TAG_STAFFSPEC, staff, 0, &spec, sizeof spec);
}

} // namespace

unsigned short* fx_getinstname_utf16(short staff) {
    EDTStaffSpec2014 spec;
    bool loaded = LoadSpec(staff, spec);
    return Utf16Name(loaded, spec.fullName, spec.abbrevName);
}

unsigned short* fx_getabbrevinstname_utf16(short staff) {
    EDTStaffSpec2014 spec;
    bool loaded = LoadSpec(staff, spec);
    return Utf16Name(loaded, spec.abbrevName, spec.fullName);
}

char* fx_getinstname(short staff) {
    EDTStaffSpec2014 spec;
    bool loaded = LoadSpec(staff, spec);
    return RomanName(loaded, spec.fullName, spec.abbrevName);
}

char* fx_getabbrevinstname(short staff) {
    EDTStaffSpec spec;
    bool loaded = fx_loadotherwithversion(TAG_STAFFSPEC, staff, 0, &spec, sizeof spec, FX_VERSION_2000);
    return RomanName(loaded, spec.abbrevName, spec.fullName);
}
