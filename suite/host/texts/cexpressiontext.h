// The text of a text expression: read straight from its raw text ('txxp'), with the document's
// default expression font when the text has no font command.
#pragma once
#include "cutextobject.h"

class CExpressionText : public CUTextObject {
  public:
    CExpressionText();

    // Steps to the next expression text and reads it; 0 when there is none.
    int Next() override;
    // Reads raw text {id, 0}; the object's number becomes id.
    int Load(short id, unsigned int version) override;
    // The font of the text's font command; for index 0 without one, the default font record 15.
    bool GetFontInfo(EHostFont* out, short index) override;
};
