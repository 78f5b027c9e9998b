// The About box and the information window.
#include "macabout.h"

#include "eu16string.h"
#include "fxcalls.h"
#include "hvx_services.h"
#include "macprefs.h"
#include "mvmsgs.h"
#include "mvwindowtitle.h"
#include "suiteglobals.h"
#include "textconversion.h"

// Runs two host dialogs, the modal About box and the modeless information window, each through its
// own message procedure. AboutDialogProc does not open the web site or mail itself: it sets
// `website` or `email` and ends the box, and MacAbout reads these globals once FX_Dialog has
// returned. The information window takes its content from InfoFormTitle and InfoFormText, which
// have to be set before InfoFormDialog is called. InfoFormDialogHandle tells whether that window
// is open; its procedure sets it and clears it again on destruction.
const char* const kWebsiteEnglish = "https://www.muvora.example/en/";
const char* const kWebsiteGerman = "https://www.muvora.example/de/";
const char* const kDownloadPage = "https://www.muvora.example/download/";

bool website = false, email = false;
const char* SpecialText = nullptr;

AnsiString InfoFormTitle;
AnsiString InfoFormText;
OpaqueCocoaWindow* InfoFormDialogHandle = nullptr;

namespace {

constexpr unsigned int kInit = 272, kCommand = 273, kSystemCommand = 274, kDestroy = 2;
constexpr long kCloseBox = 61536;
// Index into MacConfig.slot of the text that holds the information window's position; here it is
// only read.
constexpr int kInfoPositionSlot = 401;

void SetUnits(OpaqueCocoaWindow* window, int item, const eu16string& text) {
    FX_SetDlgString_UTF16(window, int16_t(item), text.c_str(), FX_VERSION);
}

} // namespace

void MacAbout(OpaqueCocoaWindow* parent, bool) {
    MacAbout(parent, static_cast<const char*>(nullptr));
}

void MacAbout(OpaqueCocoaWindow* parent, char const* specialText) {
    // A choice left from an earlier call would open its link again even when this box is closed
    // with OK.
    website = email = false;
    // Only the pointer is kept and the init message reads it later, so the caller's string must
    // live until FX_Dialog returns.
    SpecialText = specialText;
    FX_Dialog(int16_t(kAboutDialog), &AboutDialogProc, parent, 0x3001, nullptr, FX_VERSION);
    if (website) pHVX_LoadURL(language == 1 ? kWebsiteGerman : kWebsiteEnglish);
    if (email) pHVX_LoadURL((std::string("mailto:") + kSupportAddress).c_str());
}

bool AboutDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long, void*) {
    if (message == kInit) {
        FX_ShowHideDlgItem(window, 2, 0, FX_VERSION);
        if (language == 1) {
            // The literal is split after the escape because "b" and "e" are hex digits too:
            // unsplit, the compiler would read \xDCbe as one character.
            MVWindowTitle(window,
                          toMacRO("\xDC"
                                  "ber Muvora"),
                          true);
            SetUnits(window, 6, eu16string(L"eMail-Support"));
            SetUnits(window, 5, eu16string(L"zur Website"));
        } else {
            MVWindowTitle(window, "About Muvora", true);
        }
        // The pointer is tested before its first character, so null and "" both leave item 3
        // empty.
        const bool some = SpecialText && *SpecialText;
        FX_SetDlgString(window, 3, some ? toMacRO(SpecialText) : "", FX_VERSION);
        return true;
    }
    // The close box ends the box as OK does: a modal window must close from where it shows it can.
    if (message == kSystemCommand && wparam == kCloseBox) {
        FX_EndDialog(window, FX_VERSION);
        return true;
    }
    if (message != kCommand) return false;
    switch (wparam) {
    case 1:
        FX_EndDialog(window, FX_VERSION);
        return true;
    case 5:
        website = true;
        FX_EndDialog(window, FX_VERSION);
        return true;
    case 6:
        email = true;
        FX_EndDialog(window, FX_VERSION);
        return true;
    case 7:
        // Unlike items 5 and 6, this one acts at once and leaves the box open.
        LaunchInBrowser();
        return true;
    default:
        return false;
    }
}

void LaunchInBrowser() {
    _AlertMessage(
        0,
        AnsiString(eu16string(L"Your web browser now opens the Muvora download site. Download the file "
                              L"for your version of the notation program there and install it by hand.")),
        AnsiString(eu16string(L"Ihr Web-Browser öffnet jetzt die Download-Seite von Muvora. Laden Sie "
                              L"dort die Datei für Ihre Version des Notenprogramms herunter und "
                              L"installieren Sie sie von Hand.")),
        0, 0);
    pHVX_LoadURL(kDownloadPage);
}

int INF_DLG_ID() {
    return 21018;
}

int InfoFormDialog(OpaqueCocoaWindow* parent) {
    // A second call while the window is open only rewrites items 3 and 4, so there is never a
    // second window to track.
    if (InfoFormDialogHandle) {
        FX_SetDlgString(InfoFormDialogHandle, 3, toMacRO(InfoFormTitle.c_str()), FX_VERSION);
        FX_SetDlgString(InfoFormDialogHandle, 4, InfoFormText.c_str(), FX_VERSION);
        return 0;
    }
    FX_Dialog(int16_t(INF_DLG_ID()), &InfoFormDialogProc, parent, 0x3000, nullptr, FX_VERSION);
    return 0;
}

void EndInfoFormDialog() {
    // When ending succeeds, the handle is left for the destroy message to clear; it is cleared
    // here only when the host reports failure.
    if (InfoFormDialogHandle && !FX_EndDialog(InfoFormDialogHandle, FX_VERSION))
        InfoFormDialogHandle = nullptr;
}

bool InfoFormDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long, void*) {
    // Destruction is handled before the handle is stored below, otherwise the handle would go on
    // pointing to a destroyed window.
    if (message == kDestroy) {
        InfoFormDialogHandle = nullptr;
        return true;
    }
    InfoFormDialogHandle = window;
    if (message == kInit) {
        const AnsiString& position = MacConfig.slot[kInfoPositionSlot];
        // A text of three characters or fewer counts as no stored position, and the window is not
        // moved.
        if (position.Length() > 3) {
            int x = 0, y = 0;
            WindowPositionFromString(position, x, y);
            PositionWindow(window, x, y, 400, 300);
        }
        FX_SetDlgString(window, 3, InfoFormTitle.c_str(), FX_VERSION);
        FX_SetDlgString(window, 4, InfoFormText.c_str(), FX_VERSION);
        MVWindowTitle(window, "Information", true);
        return true;
    }
    if (message == kSystemCommand && wparam == kCloseBox) {
        FX_EndDialog(window, FX_VERSION);
        return true;
    }
    if ((message == kCommand || message == kSystemCommand) && (wparam == 1 || wparam == 2)) {
        FX_EndDialog(window, FX_VERSION);
        return true;
    }
    return false;
}
