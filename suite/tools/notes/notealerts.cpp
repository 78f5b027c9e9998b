// The note tools' two-language messages through the host's alert.
#include "notealerts.h"

#include "eu16string.h"
#include "mvmsgs.h"

void NoteAlert(const AnsiString& quoted, const wchar_t* english, const wchar_t* german) {
    const AnsiString head = AnsiString("\"") + quoted + AnsiString("\" ");
    _AlertMessage(0, head + AnsiString(eu16string(english)), head + AnsiString(eu16string(german)), 0, 0);
}
