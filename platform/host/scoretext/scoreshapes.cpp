// The slur, shape and articulation lines of the score text: smart shapes with their marks and center
// shapes, articulation definitions and assignments; built into records and dumped back.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pdk_records_notation.h"
#include "pdk_records_smartshapes.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::scoretext {

namespace {

constexpr EXTAG TAG_SMART_SHAPE = MAKETAG('O', '\x08', 'S', 'x');
using FT = FieldType;

// Pads to at least four hex digits, so 64 gives 0x0040; a wider value keeps its further digits,
// and the longest, 0xFFFFFFFF, still fits the buffer.
std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", v);
    return buf;
}

// Commas go between values only: {3, -2, 0} gives "3,-2,0". The long long elements let signed
// offsets and unsigned contexts share one list.
std::string Join(std::initializer_list<long long> values) {
    std::string out;
    for (long long v : values)
        out += (out.empty() ? "" : ",") + std::to_string(v);
    return out;
}

// For an entry-based shape the last part is an entry number: BuildShapes keys the end's entry mark
// by the same position.
std::string End(const SSENDPT& e) {
    return std::to_string(e.inst) + "/" + std::to_string(e.meas) + "/" + std::to_string(e.position);
}

// An adjustment that is zero throughout gives no text. Otherwise the field brings its own leading
// space, so DumpShapes can chain the calls without separators. The cast writes the context
// unsigned: -1 would come out as 65535.
std::string Adjust(const char* name, const SSENDPTADJ& a) {
    if (a.offset.x == 0 && a.offset.y == 0 && a.context == 0) return "";
    return std::string(" ") + name + "=" + Join({a.offset.x, a.offset.y, uint16_t(a.context)});
}

// Same rule as Adjust, with both control points ahead of the context: five numbers in all.
std::string Control(const char* name, const SSCTLPTADJ& c) {
    if (c.cp1.x == 0 && c.cp1.y == 0 && c.cp2.x == 0 && c.cp2.y == 0 && c.context == 0) return "";
    return std::string(" ") + name + "=" + Join({c.cp1.x, c.cp1.y, c.cp2.x, c.cp2.y, uint16_t(c.context)});
}

// Each mark takes the next free inci of its measure, so several shapes can mark one measure and
// the order of the calls settles their order there. A center of 0 means the mark has no center
// shape, which is how MarksInStore reads it back.
void PutMark(Store& store, int measure, uint16_t shape, uint16_t center) {
    EDTSmartShapeMeasMarkNative mark;
    mark.shapeNum = shape;
    mark.centerShapeNum = center;
    Bytes bytes(sizeof mark);
    std::memcpy(bytes.data(), &mark, sizeof mark);
    store.Put(ot_smartshapemeasmark,
              {uint32_t(measure), 0, store.NextInci(ot_smartshapemeasmark, uint32_t(measure), 0)}, bytes);
}

// The marks of each shape as the document holds them, in measure order.
std::map<int, std::vector<ShapeMark>> MarksInStore(const Store& store) {
    std::map<int, std::vector<ShapeMark>> marks;
    for (const auto& [key, bytes] : store.Records(ot_smartshapemeasmark)) {
        EDTSmartShapeMeasMarkNative mark;
        std::memcpy(&mark, bytes.data(), std::min(bytes.size(), sizeof mark));
        // Only whether there is a center shape is kept, not its number, since BuildShapes hands
        // out center numbers itself.
        marks[mark.shapeNum].push_back({int(key.major), mark.centerShapeNum != 0});
    }
    return marks;
}

// Measure 3 with a center shape and measure 4 without give "3c,4". An empty list needs the word
// "none", because a line without marks stands for the standard ones.
std::string WriteMarks(const std::vector<ShapeMark>& marks) {
    if (marks.empty()) return "none";
    std::string out;
    for (const ShapeMark& m : marks)
        out += (out.empty() ? "" : ",") + std::to_string(m.measure) + (m.center ? "c" : "");
    return out;
}

} // namespace

// Puts the records of the score's lines into the open store. Incis and center numbers come from
// what the store already holds, so the order of the lines shows in the keys.
void BuildShapes(const Score& score) {
    Store& store = TheStore();
    for (const Slur& line : score.slurs) {
        Bytes image(sizeof line.shape);
        std::memcpy(image.data(), &line.shape, sizeof line.shape);
        const uint16_t number = uint16_t(line.number);
        store.Put(TAG_SMART_SHAPE, {number, 0, 0}, image);
        // Marks given on the line replace the standard ones entirely, even when the list given is
        // empty.
        for (const ShapeMark& m : line.marks.value_or(StandardMarks(line.shape))) {
            uint16_t center = 0;
            if (m.center) {
                // The center record is keyed by shape number and center number, and is put before
                // the next mark asks for a free number, so that this one counts as taken.
                center = uint16_t(store.FreeMinor(dt_centershape, number));
                store.Put(dt_centershape, {number, center, 0}, Bytes(sizeof(EDTCenterShapeNative), 0));
            }
            PutMark(store, m.measure, number, center);
        }
        // Entry marks are only for entry-based shapes that are not slurs; each end then marks the
        // entry it names. If both ends name one entry, it gets two marks with successive incis.
        if (line.slur || !line.shape.IsEntryBasedSmartShape()) continue;
        for (const SSENDPT& end : {line.shape.termSeg1.endPt, line.shape.termSeg2.endPt}) {
            EDTSmartShapeEntMarkNative mark;
            mark.shapeNum = number;
            Bytes bytes(sizeof mark);
            std::memcpy(bytes.data(), &mark, sizeof mark);
            store.Put(ed_smartshapeentmark,
                      {end.position, 0, store.NextInci(ed_smartshapeentmark, end.position, 0)}, bytes);
        }
    }
    for (const ArticulationDef& a : score.articulations) {
        // Bytes not written below stay zero. A definition that holds something there differs from
        // this image, and WithRecords then gives it as a record line. The offsets must agree with
        // those DumpShapes reads.
        Bytes image(sizeof(EDTArticulationDefinition2012), 0);
        WriteField(image, 0, FT::U32, a.character);
        WriteField(image, 4, FT::U16, a.font);
        WriteField(image, 10, FT::U16, a.flags);
        WriteField(image, 12, FT::U32, a.alt);
        WriteField(image, 18, FT::I16, a.above);
        WriteField(image, 22, FT::U16, a.flags22);
        WriteField(image, 30, FT::I16, a.below);
        store.Put(TAG_ARTICULATIONDEF, {uint32_t(a.number), 0, 0}, image);
    }
    // Assignments on one entry are numbered in line order, and DumpShapes walks them by key, so
    // their order survives a round trip.
    for (const ArticulationUse& use : score.articulated) {
        EDTArticulation a;
        a.definition = int16_t(use.definition);
        a.horzOffset = int16_t(use.x);
        a.vertOffset = int16_t(use.y);
        Bytes bytes(sizeof a);
        std::memcpy(bytes.data(), &a, sizeof a);
        store.Put(TAG_ARTICULATION, {use.entry, 0, store.NextInci(TAG_ARTICULATION, use.entry, 0)}, bytes);
    }
}

std::string DumpShapes() {
    const Store& store = TheStore();
    std::string out;
    // Gathered once ahead of the loop, because mark records are keyed by measure and finding one
    // shape's marks means going through them all.
    const std::map<int, std::vector<ShapeMark>> marks = MarksInStore(store);
    for (const auto& [key, bytes] : store.Records(TAG_SMART_SHAPE)) {
        EDTSmartShapeNative s;
        std::memcpy(&s, bytes.data(), std::min(bytes.size(), sizeof s));
        out += (IsSlurType(s.shapeType) ? "slur " : "shape ") + std::to_string(key.major) + " " +
               std::to_string(s.shapeType) + " " + End(s.termSeg1.endPt) + " " + End(s.termSeg2.endPt);
        // The entry-based bit is written as a word and left out of the hex: that bit together with
        // 0x10 gives " notes flags=0x0010".
        if (s.flags & SSF_ENTRYBASED) out += " notes";
        if (const uint32_t rest = s.flags & ~SSF_ENTRYBASED) out += " flags=" + Hex(rest);
        out += Adjust("start", s.termSeg1.endPtAdj) + Adjust("end", s.termSeg2.endPtAdj) +
               Adjust("break1", s.termSeg1.breakAdj) + Adjust("break2", s.termSeg2.breakAdj) +
               Control("c1", s.termSeg1.ctlPtAdj) + Control("c2", s.termSeg2.ctlPtAdj) +
               Control("c", s.ctlPtAdj);
        if (s.endNote) out += " note=" + std::to_string(s.endNote);
        // A shape without mark records is not in the map and counts as having an empty list.
        const auto held = marks.find(int(key.major));
        const std::vector<ShapeMark> own = held == marks.end() ? std::vector<ShapeMark>{} : held->second;
        const std::vector<ShapeMark> standard = StandardMarks(s);
        // Compares length and order as well as content. Marks equal to the standard ones are left
        // out, since BuildShapes supplies those itself; a shape that lacks marks it would normally
        // have gets "marks=none".
        const bool same = std::equal(own.begin(), own.end(), standard.begin(), standard.end(),
                                     [](const ShapeMark& a, const ShapeMark& b) {
                                         return a.measure == b.measure && a.center == b.center;
                                     });
        if (!same) out += " marks=" + WriteMarks(own);
        out += "\n";
    }
    for (const auto& [key, image] : store.Records(TAG_ARTICULATIONDEF)) {
        // A definition too short for the fields read below gets no line here; WithRecords finds it
        // missing from the rebuilt store and writes its bytes as a record line.
        if (image.size() < sizeof(EDTArticulationDefinition2012)) continue;
        out +=
            "articulation " + std::to_string(key.major) + " " + std::to_string(ReadField(image, 0, FT::U32));
        const struct {
            const char* name;
            uint16_t offset;
            FT type;
            bool hex;
        } fields[] = {{"font", 4, FT::U16, false},   {"flags", 10, FT::U16, true},
                      {"alt", 12, FT::U32, false},   {"above", 18, FT::I16, false},
                      {"below", 30, FT::I16, false}, {"flags22", 22, FT::U16, true}};
        // Zero fields are left out. The character is written above even when zero, as it has no
        // name to tell it by.
        for (const auto& f : fields)
            if (const int64_t v = ReadField(image, f.offset, f.type))
                out += std::string(" ") + f.name + "=" + (f.hex ? Hex(uint32_t(v)) : std::to_string(v));
        out += "\n";
    }
    for (const auto& [key, bytes] : store.Records(TAG_ARTICULATION)) {
        EDTArticulation a;
        std::memcpy(&a, bytes.data(), std::min(bytes.size(), sizeof a));
        out += "articulate " + std::to_string(key.major) + " " + std::to_string(a.definition);
        // The entry and definition are always written, the offsets only when not zero.
        if (a.horzOffset) out += " x=" + std::to_string(a.horzOffset);
        if (a.vertOffset) out += " y=" + std::to_string(a.vertOffset);
        out += "\n";
    }
    return out;
}

} // namespace host::scoretext
