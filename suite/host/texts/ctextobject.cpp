// 8-bit text objects.
#include "ctextobject.h"

#include "textobjecthost.h"

// Lowers a newer version to the 8-bit raw-text limit before the base load.
int CTextObject::Load(short block, unsigned int version) {
    const unsigned int oldest = RawTextVersion(char());
    return TTextObjectOf<char>::Load(block, version > oldest ? oldest : version);
}
