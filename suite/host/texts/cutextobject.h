// A text block with its raw text in UTF-16: reads and writes the text and answers what tools ask of
// it (the plain text, the text without font commands, its font, a new font command, a command's
// argument). The operations are the text object's of both forms (textobjectof.h).
#pragma once
#include "textobjectof.h"

class CUTextObject : public TTextObjectOf<unsigned short> {
  public:
    CUTextObject() = default;
};
