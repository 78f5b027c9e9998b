// A text block with its raw text in 8-bit form (the system text encoding): the same operations as
// the UTF-16 text object, speaking to the host at the older version word for raw texts.
#pragma once
#include "textobjectof.h"

class CTextObject : public TTextObjectOf<char> {
  public:
    CTextObject() = default;
    // A version above 0x10000000 is lowered to it for both the block and its raw text.
    int Load(short block, unsigned int version) override;
};
