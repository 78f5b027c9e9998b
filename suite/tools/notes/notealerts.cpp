// The note tools' two-language messages through the host's alert.
#include "notealerts.h"

#include "eu16string.h"
#include "mvmsgs.h"

// Shows an alert with an English and a German text, either given by the caller behind a quoted
// word or fixed for a grid that is too fine.
void NoteAlert(const AnsiString& quoted, const wchar_t* english, const wchar_t* german) {
    const AnsiString head = AnsiString("\"") + quoted + AnsiString("\" ");
    _AlertMessage(0, head + AnsiString(eu16string(english)), head + AnsiString(eu16string(german)), 0, 0);
}

void GridTooFineAlert(int measure) {
    // Both texts keep their %1, and the measure number travels beside them as the last argument.
    _AlertMessage(
        0,
        AnsiString(eu16string(L"Measure %1 holds more positions at which notes or rests start than "
                              L"this command can work on (199 in a staff). Nothing was changed.")),
        AnsiString(eu16string(L"Takt %1 enthält mehr Zeitpunkte, an denen Noten oder Pausen beginnen, "
                              L"als dieser Befehl bearbeiten kann (199 in einem System). Es wurde nichts "
                              L"verändert.")),
        0, measure);
}
