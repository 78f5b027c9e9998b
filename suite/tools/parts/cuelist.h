// Film-cue lists as the scoring program Auricle saves them (8-bit text, one cue event a line, ten
// comma-separated fields), read into what the import places: texts at measures and positions,
// meters over measure ranges and streamer lines leading into hits. Nothing here touches the document.
#pragma once
#include <climits>
#include <cstddef>
#include <functional>
#include <vector>

#include "ansistring.h"

constexpr int kCueFields = 10;
// Longest field kept: every text made from fields stays well under the catalogue's 1000-byte read.
constexpr int kCueFieldRoom = 200;
// Largest cue list read.
constexpr long long kCueListMaxBytes = 16 * 1024 * 1024;

struct TCueLine {
    int number = 0;                 // 1-based; blank lines do not count
    std::vector<AnsiString> fields; // at most ten, as written
    int cut = 0;                    // fields longer than kCueFieldRoom, kept up to it
    int fileLine = 0;               // 1-based among all the file's lines, blank ones too
    // Per field, the first character of a UTF-8 list's field that the 8-bit text encoding lacks, 0
    // when it has them all. The field holds kCueLacking in that character's place.
    std::vector<char32_t> lacking;
    // Field k (1-based), empty when the line ends before it.
    AnsiString Field(int k) const;
    bool Has(int k) const { return k >= 1 && k <= int(fields.size()); }
    char32_t Lacks(int k) const { return k >= 1 && k <= int(lacking.size()) ? lacking[size_t(k - 1)] : 0; }
};

// Stands in a field for a character the 8-bit texts lack: a control character, which no line holds.
constexpr char kCueLacking = '\x1A';

// A list is UTF-8 after a leading byte-order mark, and also without one when its bytes are valid
// UTF-8 holding at least one letter beyond ASCII (an 8-bit text almost never is); else it is in
// the system's 8-bit text encoding.
bool CueListIsUtf8(const char* data, size_t size);
// Lines are runs of bytes from 32 up. The lines of a UTF-8 list are converted to the system's 8-bit
// text encoding, as the document's texts are written: taken byte for byte, each letter beyond ASCII
// would become two or more other letters.
std::vector<TCueLine> SplitCueList(const char* data, size_t size);
// The refusal of a text to place holding a character the 8-bit texts lack, naming the line of the
// file it comes from and the character, in English or German.
AnsiString CueUnmappableMessage(int fileLine, char32_t character, bool german);

// Why bytes are no cue list, checked before anything is read from them.
enum class TCueListFault { None, NulBytes, InvalidText, NoLines };
// A cue list is text: no NUL bytes, valid in its encoding, and at least one line.
TCueListFault CheckCueList(const char* data, size_t size);
// The message for a fault of the file at `path`, in English or German.
AnsiString CueListFaultMessage(TCueListFault fault, const AnsiString& path, bool german);

// A field's decimal number after optional blanks, saturated to the int range; the default when the
// field holds no number.
int CueNumber(const AnsiString& field, int def);

// Options 2 to 8 and 10 of the import page; a vertical position of 0 switches that kind of text off.
struct TCueOptions {
    bool improved = true;
    int hits = 160, tempo = 169, elapsed = -120, smpte = -176, visuals = 0, streamers = 248;
    int fontSize = 12;
    int streamerLength = 1024; // EDU
};

// The document as the import sees it: its measure count, each measure's duration in EDU and the
// measures selected.
struct TCueDocument {
    int measureCount = 0;
    std::function<int(int measure)> measureDuration;
    int firstSelected = 1, lastSelected = INT_MAX;
};

enum class TCueBox { None, Header, Hit, HitName };

struct TCueText {
    int line = 0;
    int measure = 1;
    int position = 0; // EDU in the measure
    AnsiString text;
    int effects = 0;
    int size = 12;
    int vertical = 0;
    TCueBox box = TCueBox::None;
    int flags = 0; // the definition's flag word: 0x1001 for tempo marks
    int word2 = 0; // tempo marks: the tempo
    int word3 = 0; // tempo marks: the beat unit in EDU
    // The first character of the text that the 8-bit texts lack (0: none), and the file's line
    // it comes from.
    char32_t lacking = 0;
    int lackingLine = 0;
};

// Measures first..last get beats of beatDuration EDU.
struct TCueMeter {
    int first = 1, last = 1;
    int beats = 4, beatDuration = 1024;
};

// Two streamer lines from the start point to the hit.
struct TCueStreamer {
    int startMeasure = 1, startPosition = 0;
    int measure = 1, position = 0;
    int vertical = 0;
};

struct TCuePlan {
    std::vector<TCueText> texts;
    std::vector<TCueMeter> meters;
    std::vector<TCueStreamer> streamers;
    int skipped = 0;   // lines and hits outside the document
    int badMeters = 0; // meter fields the document cannot hold (4|0, 0|4, 40000|4)
    int cut = 0;       // fields cut to kCueFieldRoom bytes
};

TCuePlan PlanCueImport(const std::vector<TCueLine>& lines, const TCueOptions& options,
                       const TCueDocument& document);
// The first text of the plan holding a character the 8-bit texts lack, or null.
const TCueText* FirstUnmappableText(const TCuePlan& plan);

// The run's one notice of what was not taken whole: lines and hits outside the document, malformed
// meter fields and cut fields, each named with its count; empty when all was taken.
AnsiString CueNotice(const TCuePlan& plan, bool german);
