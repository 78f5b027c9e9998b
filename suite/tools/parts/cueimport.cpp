// The film-cue list import: the planned texts, meters and streamers written into the staff of the
// selection's last slot.
#include <cstring>
#include <vector>

#include "commandglobals.h"
#include "cuelist.h"
#include "eu16string.h"
#include "filebytes.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "recordhelpers.h"
#include "mvmsgs.h"
#include "partservices.h"
#include "pdk_records_smartshapes.h"
#include "pdk_records_specs.h"
#include "smartshapes.h"
#include "tmisckernel.h"
#include "updatelayout.h"
#include "ttextexpressions.h"

namespace {

constexpr EXTAG kLineStyle = MAKETAG('O', 6, 'l', 's');
constexpr EXTAG kMeasureExpression = MAKETAG('o', 't', 'D', 'Y');
constexpr int kLineStyleSize = 72;
// The two bits belong to different words of the measure record: kHasExpressions goes into flags2,
// kHasShapes into flags.
constexpr uint16_t kHasExpressions = 0x4000, kHasShapes = 0x2000;

// Copies bytewise, so the offset needs no alignment. Only the low 16 bits are kept: -2 is stored
// as 0xFFFE.
void Put16(uint8_t* bytes, int at, int value) {
    const uint16_t v = uint16_t(value);
    std::memcpy(bytes + at, &v, 2);
}
void Put32(uint8_t* bytes, int at, int value) {
    const uint32_t v = uint32_t(value);
    std::memcpy(bytes + at, &v, 4);
}

// Saves the measure only when the bit was still clear; a measure that does not load is passed
// over.
void MarkMeasure(int measure, bool flags2, uint16_t bit) {
    EDTMeasureSpec2014 spec;
    if (!fx_loadmeasurespec(short(measure), spec)) return;
    uint16_t& word = flags2 ? spec.flags2 : spec.flags;
    if (word & bit) return;
    word |= bit;
    fx_savemeasurespec(short(measure), spec);
}

// Gets a definition number for the text, gives that definition its enclosure when the text is
// boxed, then assigns it to the measure. Number 0 means there is no definition, and nothing is
// placed.
void PlaceText(const TCueText& t, const char* font, int staff) {
    const int def = TE.GetDy(t.text, font, t.size, t.effects, t.flags, t.word2, t.word3, 0);
    if (def == 0) return;
    if (t.box != TCueBox::None) {
        // One row each for Header, Hit and the remaining box kind; the columns are xAdd, yAdd,
        // width, height, the reserved bytes and the flags.
        static const int16_t boxes[3][6] = {
            {0, 0, 4, 2, 160, 0x1001}, {14, 0, 0, 2, 160, 0x1001}, {0, 0, -14, 2, 160, 0x1001}};
        const int16_t* words = boxes[t.box == TCueBox::Header ? 0 : t.box == TCueBox::Hit ? 1 : 2];
        // Get counts from 0 while definition numbers count from 1: definition 5 is Get(4), yet
        // SaveOne takes 5.
        if (TTxtExprRec* rec = TE.Get(def - 1)) {
            EDTEnclosure& e = rec->enclosure;
            e = EDTEnclosure{};
            e.xAdd = words[0], e.yAdd = words[1], e.width = words[2], e.height = words[3];
            std::memcpy(e.reserved8, &words[4], sizeof e.reserved8);
            e.flags = uint16_t(words[5]);
            rec->SetFlag(uint16_t(rec->FlagWord() | kEnclosedFlag));
            TE.SaveOne(def, false);
        }
    }
    EDTScoreExpression2009 cue;
    cue.dynumber = int16_t(def);
    cue.edu = int16_t(t.position);
    cue.lineAdd = int16_t(t.vertical);
    cue.inst = int16_t(staff);
    // The measure is marked only once the assignment exists, so a failed one leaves no mark
    // without an expression.
    if (AddExpressionAssignment(t.measure, cue, kMeasureExpression))
        MarkMeasure(t.measure, true, kHasExpressions);
}

// The custom line style equal to the template, made when none of styles 1 to 199 is.
int LineStyle(const uint8_t (&style)[kLineStyleSize]) {
    for (int n = 1; n <= 199; ++n) {
        // Zeroed afresh for each number, so bytes of the style read before cannot take part in the
        // comparison.
        uint8_t found[kLineStyleSize] = {};
        if (!fx_loadother(kLineStyle, n, 0, found, sizeof found)) continue;
        if (std::memcmp(found, style, sizeof found) == 0) return n;
    }
    int cmper = 65535, inci = 0;
    // Returns the number the host put into cmper; 0 tells PlaceStreamer to leave out the line that
    // needed this style.
    return fx_createother(kLineStyle, cmper, inci, style, sizeof style) ? cmper : 0;
}

// Writes a streamer as two smart shapes with the same ends, one for each of two line styles whose
// words at 22 and 26 have opposite signs.
void PlaceStreamer(const TCueStreamer& s, int staff) {
    uint8_t a[kLineStyleSize] = {}, b[kLineStyleSize] = {};
    Put16(a, 2, 960), Put16(a, 16, 3), Put16(a, 22, 3648), Put16(a, 26, 1);
    Put16(b, 2, 960), Put16(b, 16, 3), Put16(b, 22, -3648), Put16(b, 24, -1), Put16(b, 26, -1);
    for (const auto* style : {&a, &b}) {
        const int number = LineStyle(*style);
        if (number == 0) continue;
        uint8_t bytes[sizeofsmartshape] = {};
        Put16(bytes, 0, 29), Put16(bytes, 2, 0x8601);
        Put16(bytes, 6, staff), Put16(bytes, 8, s.startMeasure), Put32(bytes, 10, s.startPosition);
        Put16(bytes, 16, s.vertical), Put16(bytes, 18, 0x4000), Put16(bytes, 28, 0x4000);
        // The second end repeats the layout of the first 30 bytes further on: staff at 6 and 36,
        // measure at 8 and 38, position at 10 and 40, vertical at 16 and 46.
        Put16(bytes, 36, staff), Put16(bytes, 38, s.measure), Put32(bytes, 40, s.position);
        Put16(bytes, 46, s.vertical);
        for (int at : {48, 58, 64, 74})
            Put16(bytes, at, 0x4000);
        Put16(bytes, 62, -2), Put16(bytes, 80, number);
        EDTSmartShapeNative shape;
        // The shape is filled as raw bytes, so a record of another size has to stop the build
        // here.
        static_assert(sizeof shape == sizeof bytes);
        std::memcpy(&shape, bytes, sizeof bytes);
        int created = 65535; // the host picks the number
        if (!fx_createsmartshape(created, shape)) continue;
        CreateMeasureAssignmentRecordsAndCenterShapes(shape, created);
    }
    // Every measure the streamer touches is marked, not just its ends: one from measure 4 to 6
    // marks 4, 5 and 6.
    for (int m = s.startMeasure; m <= s.measure; ++m)
        MarkMeasure(m, false, kHasShapes);
}

} // namespace

// Reads, checks and plans the whole list before the first write, so each return of false leaves
// the document as it was. New checks that can refuse the import belong before the meters are
// written.
bool ImportAuricle(TMiscKernel& k) {
    const AnsiString& path = k.data[0].str;
    if (path.IsEmpty()) {
        _AlertMessage(0, AnsiString("No file specified."), AnsiString("Keine Datei angegeben."), 0, 0);
        return false;
    }
    std::vector<char> bytes;
    // An empty file gets the same message as one that cannot be read.
    if (!ReadFileBytes(path.c_str(), bytes, kCueListMaxBytes) || bytes.empty()) {
        _AlertMessage(0, AnsiString("Error opening this file"),
                      AnsiString(eu16string(L"Fehler beim Öffnen der Datei")), 0, 0);
        return false;
    }
    const TCueListFault fault = CheckCueList(bytes.data(), bytes.size());
    if (fault != TCueListFault::None) {
        _AlertMessage(0, CueListFaultMessage(fault, path, false), CueListFaultMessage(fault, path, true), 0,
                      0);
        return false;
    }
    const std::vector<TCueLine> lines = SplitCueList(bytes.data(), bytes.size());
    // The lines hold their fields as strings of their own, so the file's buffer can be released
    // here.
    bytes = {};
    TCueOptions options;
    options.improved = k.data[1].val != 0;
    options.hits = k.data[2].val;
    options.tempo = k.data[3].val;
    options.elapsed = k.data[4].val;
    options.smpte = k.data[5].val;
    options.visuals = k.data[6].val;
    options.streamers = k.data[7].val;
    options.fontSize = k.data[9].val;
    options.streamerLength = k.data[10].val;
    // Without a selection the whole document counts as selected, which also makes its last slot
    // the target.
    const EREGION& region = PSelRegion ? *PSelRegion : *DocRegion;
    TCueDocument document;
    document.measureCount = DocRegion->end.measure;
    // Planning asks for this duration only where no meter of the list is in force, so hits are
    // checked against the meters about to be written.
    document.measureDuration = [](int m) { return int(FX_GetMeasureDuration(0, int16_t(m), FX_VERSION)); };
    document.firstSelected = region.start.measure;
    document.lastSelected = region.end.measure;
    const TCuePlan plan = PlanCueImport(lines, options, document);
    // A letter the document's 8-bit texts lack would be written as some other letter; one in a
    // field that places nothing does no harm.
    if (const TCueText* t = FirstUnmappableText(plan)) {
        _AlertMessage(0, CueUnmappableMessage(t->lackingLine, t->lacking, false),
                      CueUnmappableMessage(t->lackingLine, t->lacking, true), 0, 0);
        return false;
    }

    const int staff = FX_SlotToInst(region.end.slot, region.end.staffList, FX_VERSION);
    for (const TCueMeter& meter : plan.meters)
        for (int m = meter.first; m <= meter.last; ++m) {
            EDTMeasureSpec2014 spec;
            // The record is loaded and changed in place to keep the measure's other settings; a
            // measure that does not load keeps its old meter.
            if (!fx_loadmeasurespec(short(m), spec)) continue;
            spec.beats = int16_t(meter.beats);
            spec.beatDuration = int16_t(meter.beatDuration);
            spec.flags2 |= kHasExpressions;
            fx_savemeasurespec(short(m), spec);
        }
    // Has to come before PlaceText, which looks up, changes and saves definitions through TE.
    TE.Load();
    const std::string font = k.data[8].str.std_str();
    for (const TCueText& t : plan.texts)
        PlaceText(t, font.c_str(), staff);
    for (const TCueStreamer& s : plan.streamers)
        PlaceStreamer(s, staff);
    FX_UpdateLayout(1, 0, FX_VERSION);
    // Skipped lines, malformed meters and cut texts do not fail the import: they are reported
    // after the rest has been written.
    const AnsiString notice = CueNotice(plan, false);
    if (!notice.IsEmpty()) _AlertMessage(0, notice, CueNotice(plan, true), 0, 0);
    return true;
}
