// Messages and questions through the host alert.
#include "mvmsgs.h"

#include "eu16string.h"
#include "fxcalls.h"
#include "suiteglobals.h"

#include <string>

namespace {

// The tables are written in UTF-8 here and held in the 8-bit system encoding.
AnsiString Roman(const char* utf8) {
    // The cast selects the eu16string constructor that reads UTF-8 bytes; from there the text is
    // converted to the 8-bit encoding. Passing the table text directly to AnsiString would skip
    // this conversion and spoil the umlauts.
    return eu16stringToAnsiString(eu16string(reinterpret_cast<const unsigned char*>(utf8)));
}

// One message in both languages, as written in the source; Tables converts it into CMessages at
// program start.
struct Text {
    // The message number, counted from 1. It must lie in 1 to kMessageCount, because Tables uses
    // it unchecked as an index, and must differ from kAdHocMessage, whose slot is emptied after
    // each use.
    int n;
    const char* en;
    const char* de;
};

// clang-format off
const Text kMessages[] = {
    {3, "Canceled - you may have to use UNDO to restore the original state.",
        "Abgebrochen - es kann notwendig sein, den Befehl 'Widerrufen' zu verwenden, um den ursprünglichen Zustand wiederherzustellen."},
    {4, "Please be sure that your current document is saved. All files that you select are closed unconditionally after printing!",
        "Bitte stellen Sie sicher, daß Ihr aktuelles Dokument gespeichert ist. Alle zu druckenden Dateien werden danach geschlossen, ohne zu speichern!"},
    {5, "Next, delete the measures by pressing the Delete key. Please ignore what the score looks like now, it will be fine after you've performed the measure deletion.",
        "Nun entfernen Sie die Takte durch Drücken der Entf/Delete-Taste. Danach wird die Partitur wieder richtig aussehen."},
    {7, "System 0 is the global staff system for non-optimized systems and for scroll view.",
        "System 0 ist die globale Systemliste für nicht-optimierte Systeme und für die fortlaufende Ansicht"},
    {8, "Some beat chart handles are out of order. Please apply Note Spacing!",
        "Einige Taktschlagtabellen-Einträge sind in falscher Reihenfolge. Bitte benutzen Sie das Ausrichten der Musik nach Noten!"},
    {9, "With the option 'Enforce beat chart refresh' off, changes will sometimes not be displayed properly at first when you are modifying the leftmost displayed measure that has a beat chart. Use Undo & Redo once to refresh display or turn the option back on.",
        "Wenn die Option 'Taktschlagtabellen-Aktualisierung erzwingen' aus ist, werden die Veränderungen manchmal nicht sofort ordentlich angezeigt, falls Sie den ersten sichtbaren Takt mit Taktschlagtabelle bearbeiten. Sie können in dem Fall Rückgängig & Wiederherstellen wählen, um die Anzeige zu aktualisieren."},
    {10, "I removed %1 extraneous beat chart handles.",
         "Es wurden %1 überflüssige Einträge in der Taktschlagtabelle entfernt."},
    {11, "No region selected. Process the whole document?",
         "Es ist kein Bereich markiert. Soll das ganze Dokument bearbeitet werden?"},
    {12, "Preprocessing finished. Please apply the host's Note Spacing now, then click 'Go' again to do the postprocessing.",
         "Die Vorbereitungen sind abgeschlossen. Bitte verwenden Sie jetzt das Ausrichten der Musik nach Noten und klicken Sie dann auf Start, um die Nachbereitungen durchzuführen."},
    {13, "The Part Distribution process will now be started. Please do not touch either mouse or keyboard until it has finished. Do not try to interrupt this complex process.",
         "Das Verteilen der Stimmen wird nun gestartet. Bitte berühren Sie solange weder Maus noch Tastatur, bis der Vorgang abgeschlossen ist. Versuchen Sie nicht, den Ablauf zu unterbrechen."},
    {14, "The Part Distribution process has terminated. Note that if you want to undo the operation, you may have to issue many undo commands, so it is best to go into the Undo/Redo selection lists.",
         "Das Verteilen der Stimmen ist beendet. Falls Sie den Vorgang rückgängig machen möchten, müssen Sie den Befehl 'Rückgängig' mehrmals verwenden. Am besten gehen Sie dafür in die 'Widerrufen-Liste'."},
    {15, "The New Spacing process will now be started. Please do not touch either mouse or keyboard until it has finished. Do not try to interrupt this process.",
         "Das Neue Ausrichten wird nun gestartet. Bitte berühren Sie solange weder Maus noch Tastatur, bis der Vorgang abgeschlossen ist. Versuchen Sie nicht, den Ablauf zu unterbrechen."},
    {16, "The New Spacing process has successfully terminated. Note that if you want to undo the operation, you may have to issue several undo commands, so it is best to go into the Undo/Redo selection lists.",
         "Das Neue Ausrichten ist beendet. Falls Sie den Vorgang rückgängig machen möchten, müssen Sie den Befehl 'Rückgängig' mehrmals verwenden. Am besten gehen Sie dafür in die 'Widerrufen-Liste'."},
    {17, "You may have to switch to scroll view and back to page view to make all changes visible.",
         "Sie müssen möglicherweise zur fortlaufenden Ansicht und wieder zurück zur Seitenansicht wechseln, um die Änderungen sichtbar zu machen."},
    {18, "Spacing Utilities now include a new option 'Enforce Beat Chart Refresh'. This feature will ensure that the host redisplays modified measures with the new beat chart. However, if you should ever experience any problems with the beat chart utilities, please turn this option OFF.",
         "Die Aufteilungs-Befehle beinhalten nun die Option 'Taktschlagtabellen-Aktualisierung erzwingen'. Diese stellt sicher, daß das Programm die Veränderungen sofort in die Anzeige übernimmt. Sollten Sie aber jemals Probleme mit den Aufteilungs- Befehlen haben, schalten Sie die Option bitte aus."},
    {19, "This plug-in may not work with fonts other than Engraver.",
         "Dieser Plug-In funktioniert wahrscheinlich nur mit der Schriftart Engraver."},
    {20, "The number of changes was set to a high value (>30). This will create many MIDI events which can have ill effects on playback. Are you sure?",
         "Die Anzahl der Änderungen pro Viertelnote ist auf einen hohen Wert gesetzt worden (>30). Das erzeugt viele MIDI-Events, was die Wiedergabe beeinträchtigen kann. Sind Sie sicher?"},
    {21, "The layer for the invisible playback notes, layer %1, is not empty (it might contain playback notes from previously running this plug-in). Click Yes to delete and overwrite existing notes in the complete measure(s) in that layer; click No to use layer %2 instead.",
         "Die Ebene für die Wiedergabenoten, Ebene %1, ist nicht leer (vielleicht enthält sie bereits Noten von vorheriger Anwendung dieses Plug-Ins). Wählen Sie Ja, um existierende Noten in der Ebene ganztaktig zu löschen und zu überschreiben; wählen Sie Nein, um stattdessen Ebene %2 zu benutzen"},
    {22, "The layer for the invisible playback notes, layer %1, is not empty (it might contain playback notes from previously running this plug-in). Click Yes to delete and overwrite existing notes in the complete measure(s) in that layer; click No to cancel the operation.",
         "Die Ebene für die Wiedergabenoten, Ebene %1, ist nicht leer (vielleicht enthält sie bereits Noten von vorheriger Anwendung dieses Plug-Ins). Wählen Sie Ja, um existierende Noten in der Ebene ganztaktig zu löschen und zu überschreiben; wählen Sie Nein, um den Vorgang abzubrechen."},
    {23, "No region selected. Would you like to have the operation start at the beginning of the file?",
         "Kein Bereich ausgewählt. Soll die Bearbeitung ab dem Beginn der Datei geschehen?"},
    {24, "No region selected. Would you like to scale all staves?",
         "Kein Bereich angewähle. Sollen alle Systeme skaliert werden?"},
};

// ShowGeneralErrorWide searches this text for the eight-letter name and puts the support address
// in its place, so the name must stay in the text when the wording changes.
const char* const kGeneralErrorEnglish = "Well, a small error has occurred. Please use 'save as' to save your document with a new name. Please report the following error message to Brannick, describing exactly the circumstances that led to the error. Thank you.";
const char* const kGeneralErrorGerman = "Tschja, es ist leider ein kleiner Fehler passiert. Bitte benutzen Sie 'Speichern als', um Ihr Dokument unter einem neuen Namen zu speichern. Bitte leiten Sie die nachfolgende Fehlermeldung an Brannick weiter, und beschreiben Sie die genauen Umstände, die zu diesem Fehler führten. Herzlichen Dank.";
// clang-format on

struct Tables {
    // Fills the slots by number, not by position in the list: message 3 goes to CMessages[2].
    // Numbers without an entry, such as 6, keep empty texts.
    Tables() {
        for (const Text& t : kMessages) {
            CMessages[t.n - 1][0] = Roman(t.en);
            CMessages[t.n - 1][1] = Roman(t.de);
        }
    }
};

// A number outside 1 to 50 is no valid input; it shows the empty text rather than reading past the table.
AnsiString MessageText(int n, bool englishWhenGermanEmpty) {
    if (n < 1 || n > kMessageCount) return AnsiString();
    const AnsiString* pair = CMessages[n - 1];
    // The two callers differ when language is 1 and the German text is empty: AQuestion passes
    // true and falls back to English, AlertMessage passes false and shows the empty text.
    if (language == 1 && !(englishWhenGermanEmpty && pair[1].IsEmpty())) return pair[1];
    return pair[0];
}

fxresult ShowAlert(OpaqueCocoaWindow* owner, int style, int n, const AnsiString& text) {
    // The temporary string from std_str() lives until the end of this statement, so its c_str()
    // stays valid throughout the host call.
    return FX_AlertMessage(owner, int16_t(style), n, text.std_str().c_str(), FX_VERSION);
}

eu16string Wide(wchar_t const* english, wchar_t const* german) {
    wchar_t const* t = language == 1 ? german : english;
    // A null pointer for the chosen language gives an empty text; the other language is not tried
    // instead.
    return t ? eu16string(t) : eu16string();
}

} // namespace

// First index is the message number minus 1, second is 0 for English and 1 for German. The texts
// are already in the 8-bit encoding.
AnsiString CMessages[kMessageCount][2];
AnsiString CTitles[kMessageCount][2];
AnsiString ShowMessages;
AnsiString LastAnswers;
// Used for the mail link of the About box and in ShowGeneralErrorWide. It has to stay ASCII,
// because the latter widens it byte by byte.
const char* const kSupportAddress = "support@muvora.example";

namespace {
// Must be defined after CMessages: objects in one source file are constructed in order of
// definition, and the constructor of Tables assigns to those strings.
const Tables kTables;
} // namespace

AnsiString FillNumber(AnsiString text, const char* mark, long number, bool all) {
    const AnsiString m(mark);
    const AnsiString digits = IntToStr(number);
    AnsiString done;
    // Replace left to right, never looking again at what was put in.
    for (int p = text.Pos(m); p != 0; p = all ? text.Pos(m) : 0) {
        // Positions count from 1, so p - 1 is the length of the text before the mark; it is 0 when
        // the mark comes first.
        done += text.SubString(1, p - 1) + digits;
        text.Delete(1, p - 1 + m.Length());
    }
    return done + text;
}

// Shows a numbered message over the main window, with `number` in place of the first %1 only. The
// other parameters, `title` among them, have no effect.
void AlertMessage(int, int n, int title, int number, bool) {
    // Number 0 is taken as message 5.
    if (n == 0) n = 5;
    ShowAlert(hMainWindow, kStyleMessage, n, FillNumber(MessageText(n, false), "%1", number, false));
}

// Asks a numbered question over the main window, whatever window is passed, and returns whether
// the answer was yes. `number` replaces each %1 and `number2` each %2: message 21 with 4 and 3
// reports that layer 4 is not empty and offers layer 3 instead.
bool AQuestion(OpaqueCocoaWindow*, int n, int title, int number, bool, bool withCancel, int* answer,
               int number2) {
    if (n == 0) n = 5;
    AnsiString text = FillNumber(MessageText(n, true), "%1", number, true);
    text = FillNumber(text, "%2", number2, true);
    const int result = ShowAlert(hMainWindow, withCancel ? kStyleQuestionCancel : kStyleQuestion, n, text);
    const bool yes = IsYes(result);
    // Whatever IsYes does not accept is stored as -1, so No and Cancel come back alike. The
    // pointer may be null, as _Question passes it.
    if (answer) *answer = yes ? 1 : -1;
    return yes;
}

namespace {
// The ad-hoc slot holds the texts only while the alert is up.
struct AdHoc {
    // Both languages are stored, because MessageText picks one later. There is a single slot, so a
    // second AdHoc object alive at the same time would overwrite the texts of the first and empty
    // them when it goes.
    AdHoc(const AnsiString& english, const AnsiString& german) {
        CMessages[kAdHocMessage - 1][0] = english;
        CMessages[kAdHocMessage - 1][1] = german;
    }
    ~AdHoc() {
        CMessages[kAdHocMessage - 1][0] = AnsiString();
        CMessages[kAdHocMessage - 1][1] = AnsiString();
    }
};
} // namespace

void _AlertMessage(int, AnsiString english, AnsiString german, int title, int number) {
    // The slot has to be a named object: a temporary would be destroyed at the end of its own
    // statement, and AlertMessage would find empty texts.
    AdHoc slot(english, german);
    AlertMessage(0, kAdHocMessage, title, number, true);
}

void _AlertMessage(OpaqueCocoaWindow*, AnsiString english, AnsiString german, int title, int number) {
    // The literal 0 is an exact match for the overload with int. With nullptr or the window as
    // first argument this function would call itself without end.
    _AlertMessage(0, english, german, title, number);
}

bool _Question(int, AnsiString english, AnsiString german, int title, int number) {
    // As for the alerts, the texts stay in the slot until AQuestion has returned.
    AdHoc slot(english, german);
    return AQuestion(nullptr, kAdHocMessage, title, number, true, false, nullptr, 0);
}

bool _Question(OpaqueCocoaWindow*, AnsiString english, AnsiString german, int title, int number) {
    // Here too the 0 selects the int overload; the window is dropped and the question belongs to
    // the main window.
    return _Question(0, english, german, title, number);
}

// Wide texts go to the host as UTF-16, without the ad-hoc slot or the 8-bit encoding, and over the
// given owner. The number is not used: a %1 in the text is shown as it stands.
void _AlertMessage(OpaqueCocoaWindow* owner, wchar_t const* english, wchar_t const* german, int, int) {
    const eu16string text = Wide(english, german);
    FX_AlertMessage_UTF16(owner, kStyleMessage, 0, text.c_str(), FX_VERSION);
}

// The UTF-16 question, over the given owner. Unlike the wide alert it does use the number, for
// each %1 in the text.
bool _Question(OpaqueCocoaWindow* owner, wchar_t const* english, wchar_t const* german, int, int number) {
    eu16string text = Wide(english, german);
    const eu16string mark("%1"), digits = IntToEu16Str(number);
    eu16string done;
    // Works like FillNumber with `all` set. Example: "Layer %1 or %1?" with 2 finds the mark at 7
    // and then, in the remaining " or %1?", at 5; the last "?" is appended after the loop.
    for (int p = text.AnsiPos(mark); p != 0; p = text.AnsiPos(mark)) {
        done += text.AnsiSubString(1, p - 1) + digits;
        text.AnsiDelete(1, p - 1 + mark.Length());
    }
    done += text;
    return IsYes(FX_AlertMessage_UTF16(owner, kStyleQuestion, 0, done.c_str(), FX_VERSION));
}

void InternalError(AnsiString text) {
    // The text is joined to both versions because the language is chosen only when the message is
    // shown.
    _AlertMessage(0, AnsiString("Internal error: ") + text, AnsiString("Interner Fehler: ") + text, 0, 0);
}

// Reports a failed condition and hands it back. Execution goes on after the message, so the caller
// has to test the result and leave by itself.
bool CheckAssert(bool condition, char const* text) {
    if (!condition) InternalError(AnsiString(text));
    return condition;
}

void ShowGeneralError() {
    // Roman is needed because this overload takes 8-bit text, while the two constants are written
    // in UTF-8.
    _AlertMessage(0, Roman(kGeneralErrorEnglish), Roman(kGeneralErrorGerman), 0, 0);
}

void ShowStoreRefused() {
    // The null pointer and wide literals select the UTF-16 overload. The text says that nothing
    // was changed, so it fits only where the command has left the document as it was.
    _AlertMessage(
        nullptr,
        L"The document could not be changed: it refused to store what this command wrote. Nothing was "
        L"changed.",
        L"Das Dokument konnte nicht geändert werden: Es hat nicht gespeichert, was dieser Befehl schrieb. "
        L"Es wurde nichts geändert.",
        0, 0);
}

void ShowLoadRefused() {
    // Makes the same statement as ShowStoreRefused, so a command should call it before it has
    // written anything.
    _AlertMessage(
        nullptr,
        L"The document could not be read: it did not give a record this command needs. Nothing was "
        L"changed.",
        L"Das Dokument konnte nicht gelesen werden: Es hat einen Datensatz, den dieser Befehl braucht, "
        L"nicht geliefert. Es wurde nichts geändert.",
        0, 0);
}

void ShowGeneralErrorWide() {
    std::string english(kGeneralErrorEnglish);
    // The 8 is the length of the name being replaced. If the name were not found, find would
    // return npos and replace would throw std::out_of_range.
    english.replace(english.find("Brannick"), 8, kSupportAddress);
    // Each char becomes one wchar_t with the same value, which is correct only for ASCII; a UTF-8
    // umlaut would turn into two wrong characters. That is why the German text below is a wide
    // literal of its own.
    const std::wstring en(english.begin(), english.end()); // plain ASCII
    _AlertMessage(static_cast<OpaqueCocoaWindow*>(nullptr), en.c_str(), L"Es ist ein Fehler aufgetreten.", 0,
                  0);
}
