// The MIDI file reader against midicsv: files written by csvmidi from small CSV texts, every queued
// record's tick, measure, tempo, meter and text checked against midicsv's dump of the same file,
// and no meta event of the dump missing from the queue; then corrupted copies of such a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "csvsmf.h"
#include "tmidiread.h"

namespace {

// Alerts kept; the document has no measures, so the file's meters decide.
class Quiet : public TMidiDocument {
  public:
    void Alert(const AnsiString& english, const AnsiString&) override { alerts.push_back(english.std_str()); }
    bool MeasureLength(int, int&, int&) override { return false; }
    std::vector<std::string> alerts;
};

// One line of midicsv's dump: track, tick, type and the fields after it (quotes taken off texts).
struct Line {
    int track = 0;
    int64_t tick = 0;
    std::string type;
    // Starts at the fourth column: a Header line has format, tracks and division, so the division
    // is fields[2]; a Time_signature has the numerator in fields[0] and the denominator's exponent
    // in fields[1].
    std::vector<std::string> fields;
};

// Splits each line at comma and space and takes the first three parts as track, tick and type.
// Lines with fewer parts are dropped; a track or tick that isn't a number makes std::stoi or
// std::stoll throw.
std::vector<Line> Lines(const std::string& dump) {
    std::vector<Line> out;
    std::istringstream in(dump);
    std::string text;
    while (std::getline(in, text)) {
        Line l;
        std::vector<std::string> parts;
        size_t from = 0;
        while (from <= text.size()) {
            size_t comma = text.find(", ", from);
            // A quoted text may itself hold a comma and a space, so its end is sought as quote,
            // comma, space. When the text is the last field nothing is found, and npos + 1 wraps
            // to 0, which the next line turns into the end of the line.
            if (from < text.size() && text[from] == '"') comma = text.find("\", ", from) + 1;
            if (comma == 0 || comma == std::string::npos) comma = text.size();
            parts.push_back(text.substr(from, comma - from));
            from = comma + 2;
        }
        if (parts.size() < 3) continue;
        l.track = std::stoi(parts[0]);
        l.tick = std::stoll(parts[1]);
        l.type = parts[2];
        for (size_t i = 3; i < parts.size(); ++i) {
            std::string f = parts[i];
            if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
            l.fields.push_back(f);
        }
        out.push_back(l);
    }
    return out;
}

// The measure of a tick by the first track's meters, all of them on bar lines.
int MeasureAt(int64_t tick, const std::vector<Line>& lines, int division) {
    // 4/4 holds until the first meter. bar is the tick where the current meter began, and measure
    // is the number of the measure starting there.
    int64_t measure = 1, bar = 0, perMeasure = 4 * int64_t(division);
    for (const Line& l : lines) {
        if (l.track != 1 || l.type != "Time_signature" || l.tick > tick) continue;
        // Must come before perMeasure changes, as the old length counts the measures up to the new
        // meter. With 7/16 at division 120, 210 ticks a measure, a meter at 420 adds 2 and starts
        // measure 3.
        measure += (l.tick - bar) / perMeasure;
        bar = l.tick;
        // The shift comes after the products: 7 * 4 * 120 = 3360, shifted by 4, gives 210.
        perMeasure = std::stoll(l.fields[0]) * 4 * division >> std::stoi(l.fields[1]);
    }
    return int(measure + (tick - bar) / perMeasure);
}

using Item = std::tuple<int64_t, std::string, std::string>; // tick, kind, value

// Turns the dump into items comparable with the queue's. Only the first track's end is kept: in
// the conductor file track 2 ends too, at 1700, but the queue is expected to mark an end at 2000
// alone.
std::vector<Item> FromDump(const std::vector<Line>& lines) {
    std::vector<Item> out;
    for (const Line& l : lines) {
        if (l.type == "Tempo") out.emplace_back(l.tick, "tempo", l.fields[0]);
        if (l.type == "Time_signature")
            out.emplace_back(l.tick, "meter",
                             l.fields[0] + "/" + std::to_string(1 << std::stoi(l.fields[1])));
        if (l.type == "Marker_t") out.emplace_back(l.tick, "marker", l.fields[0]);
        if (l.type == "Text_t") out.emplace_back(l.tick, "text", l.fields[0]);
        if (l.type == "Cue_point_t") out.emplace_back(l.tick, "cue", l.fields[0]);
        if (l.type == "End_track" && l.track == 1) out.emplace_back(l.tick, "end", "");
    }
    // The dump goes track by track and the queue by tick, so both lists are sorted. Duplicates
    // stay, so an event queued twice makes them differ.
    std::sort(out.begin(), out.end());
    return out;
}

// A record can hold several events of one tick and then yields several items. A zero tempo or
// numerator and an empty text mean the field isn't set.
std::vector<Item> FromQueue(const std::vector<LEventRec>& queue) {
    std::vector<Item> out;
    for (const LEventRec& r : queue) {
        if (r.tempo) out.emplace_back(r.tick, "tempo", std::to_string(r.tempo));
        if (r.numerator)
            out.emplace_back(r.tick, "meter",
                             std::to_string(r.numerator) + "/" + std::to_string(r.denominator));
        if (!r.marker.IsEmpty()) out.emplace_back(r.tick, "marker", r.marker.std_str());
        if (!r.text.IsEmpty()) out.emplace_back(r.tick, "text", r.text.std_str());
        if (!r.cue.IsEmpty()) out.emplace_back(r.tick, "cue", r.cue.std_str());
        if (r.endOfTrack) out.emplace_back(r.tick, "end", "");
    }
    std::sort(out.begin(), out.end());
    return out;
}

// At division 120 a 7/16 measure has 210 ticks, so the 5/4 at 420 starts measure 3, and its
// measures take 600. The markers at 100 and 630 are in measures 1 and 3, the text at 1020 starts
// measure 4 and the cue point at 1620 measure 5.
constexpr const char* kConductor =
    "0, 0, Header, 1, 2, 120\n1, 0, Start_track\n1, 0, Time_signature, 7, 4, 24, 8\n"
    "1, 0, Tempo, 700000\n1, 420, Time_signature, 5, 2, 24, 8\n1, 2000, End_track\n"
    "2, 0, Start_track\n2, 100, Marker_t, \"in 7/16\"\n2, 630, Marker_t, \"in 5/4\"\n"
    "2, 1020, Text_t, \"x\"\n2, 1620, Cue_point_t, \"later\"\n2, 1700, End_track\n0, 0, End_of_file\n";

// Loads a file and keeps what the checks need; the queue is copied because the reader lives only
// as long as the constructor runs.
struct Read {
    Quiet doc;
    std::vector<LEventRec> queue;
    bool ok = false;
    explicit Read(const std::string& bytes) {
        TMidiRead reader(bytes.data(), int(bytes.size()), &doc);
        ok = reader.ReadHeader();
        for (int t = 1; ok && t <= reader.tracks; ++t)
            ok = reader.LoadTrack(t, false);
        queue = reader.queue;
    }
};

TEST(TMidiReadCsv, EveryQueuedRecordAgreesWithMidicsv) {
    if (!csvsmf::Available()) GTEST_SKIP() << "csvmidi and midicsv (Debian midicsv) are missing";
    // The last row sets events of many kinds on successive ticks, so a wrong byte count for one of
    // them would lose or misplace the marker and the tempo after it.
    struct Case {
        const char* name;
        const char* csv;
    } const cases[] = {
        {"4/4 at 480: markers, texts, cue points and tempo changes",
         "0, 0, Header, 0, 1, 480\n1, 0, Start_track\n1, 0, Time_signature, 4, 2, 24, 8\n"
         "1, 0, Tempo, 500000\n1, 0, Marker_t, \"Start\"\n1, 240, Text_t, \"half a beat\"\n"
         "1, 1920, Tempo, 400000\n1, 1920, Marker_t, \"Two\"\n1, 5000, Cue_point_t, \"cue\"\n"
         "1, 5000, Tempo, 600000\n1, 9600, End_track\n0, 0, End_of_file\n"},
        {"meters changing at bar lines, notes in running status between",
         "0, 0, Header, 1, 1, 96\n1, 0, Start_track\n1, 0, Time_signature, 3, 2, 24, 8\n"
         "1, 0, Note_on_c, 0, 60, 90\n1, 10, Note_on_c, 0, 60, 0\n1, 20, Note_on_c, 0, 62, 90\n"
         "1, 288, Time_signature, 6, 3, 24, 8\n1, 300, Marker_t, \"six eight\"\n"
         "1, 576, Time_signature, 2, 1, 24, 8\n1, 700, Tempo, 250000\n1, 960, Marker_t, \"cut time\"\n"
         "1, 1344, Time_signature, 5, 2, 24, 8\n1, 1344, Marker_t, \"five\"\n1, 3000, End_track\n"
         "0, 0, End_of_file\n"},
        {"a conductor track's meters place the second track's events", kConductor},
        {"sysex, bends, programs and controllers skipped exactly",
         "0, 0, Header, 0, 1, 24\n1, 0, Start_track\n1, 0, System_exclusive, 3, 1, 2, 3\n"
         "1, 1, Pitch_bend_c, 0, 9000\n1, 2, Program_c, 0, 5\n1, 3, Channel_aftertouch_c, 0, 10\n"
         "1, 4, Control_c, 0, 7, 100\n1, 5, Key_signature, -2, \"major\"\n1, 6, Marker_t, \"after\"\n"
         "1, 7, Poly_aftertouch_c, 0, 60, 3\n1, 200, Tempo, 123456\n1, 300, End_track\n0, 0, End_of_file\n"},
    };
    csvsmf::Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path mid = folder.Write(c.csv);
        ASSERT_FALSE(mid.empty());
        const std::vector<Line> lines = Lines(folder.Dump(mid));
        ASSERT_FALSE(lines.empty());
        const std::string bytes = csvsmf::Folder::Read(mid);
        Quiet doc;
        TMidiRead reader(bytes.data(), int(bytes.size()), &doc);
        ASSERT_TRUE(reader.ReadHeader());
        // Has to hold before fields[2] of this line can be read as the division.
        ASSERT_EQ(lines[0].type, "Header");
        EXPECT_EQ(reader.division, std::stoi(lines[0].fields[2]));
        for (int t = 1; t <= reader.tracks; ++t)
            ASSERT_TRUE(reader.LoadTrack(t, false));
        EXPECT_EQ(doc.alerts, std::vector<std::string>{});
        for (const LEventRec& r : reader.queue) {
            SCOPED_TRACE(r.tick);
            EXPECT_EQ(r.measure, MeasureAt(r.tick, lines, reader.division));
            if (r.numerator) {
                EXPECT_EQ(r.ticksPerMeasure, r.numerator * 4 * reader.division / r.denominator);
            }
        }
        // Equality works both ways: an event the reader lost and one it made up both fail here.
        EXPECT_EQ(FromQueue(reader.queue), FromDump(lines));
    }
}

// The bytes with `count` bytes at `at` replaced by `with`, the chunk holding them resized to match.
std::string Patched(std::string bytes, size_t at, size_t count, const std::string& with) {
    size_t chunk = 14; // after the header
    while (chunk + 8 <= bytes.size()) {
        // The length is big-endian. Without the casts to uint8_t, a byte of 0x80 or more in a
        // signed char would widen with its high bits set.
        const uint32_t length = uint32_t(uint8_t(bytes[chunk + 4])) << 24 |
                                uint32_t(uint8_t(bytes[chunk + 5])) << 16 |
                                uint32_t(uint8_t(bytes[chunk + 6])) << 8 | uint8_t(bytes[chunk + 7]);
        // Only a place within a chunk's data changes a length. The patches at 12, 14 and 18 touch
        // the header, the boundary before the first track and the length field itself, so no
        // length is adjusted for them.
        if (at >= chunk + 8 && at < chunk + 8 + length) {
            // Putting 2 bytes in place of 4, as for the one-byte tempo, makes the chunk 2 shorter,
            // so the next chunk is still found where the length says.
            const uint32_t resized = uint32_t(length - count + with.size());
            for (int i = 0; i < 4; ++i)
                bytes[chunk + 4 + size_t(i)] = char(resized >> (24 - 8 * i));
            break;
        }
        chunk += 8 + length;
    }
    // Comes last because it moves the bytes behind it; the new length was written in place, so at
    // still points to the same byte.
    return bytes.replace(at, count, with);
}

// Corrupted copies of a file csvmidi wrote: a message in bounded time, and no event the whole file
// does not hold (a cut text may be shorter).
TEST(TMidiReadCsv, CorruptedCopiesOfACsvmidiFile) {
    if (!csvsmf::Available()) GTEST_SKIP() << "csvmidi and midicsv (Debian midicsv) are missing";
    csvsmf::Folder folder;
    const std::filesystem::path mid = folder.Write(kConductor);
    ASSERT_FALSE(mid.empty());
    const std::string good = csvsmf::Folder::Read(mid);
    const Read whole(good);
    ASSERT_TRUE(whole.ok);
    const std::vector<Item> all = FromQueue(whole.queue);
    // From these two places meter + 3 is the numerator, meter + 4 the exponent, and tempo + 2 the
    // length byte, with three data bytes after it.
    const size_t meter = good.find("\xFF\x58\x04"), tempo = good.find("\xFF\x51\x03");
    // Searching from 22, the first track's data, passes over that track's own MTrk at 14. Adding 8
    // leads to the second track's first delta.
    const size_t track2 = good.find("MTrk", 14 + 8) + 8;
    ASSERT_NE(meter, std::string::npos);
    ASSERT_NE(tempo, std::string::npos);
    // Had no second track been found, npos + 8 would wrap to 7 and fail here.
    ASSERT_GT(track2, 22u);
    struct Case {
        std::string name, bytes;
    };
    std::vector<Case> cases = {
        {"length 0xFFFFFFFF", Patched(good, 18, 4, std::string(4, '\xFF'))},
        {"six-byte number", Patched(good, track2, 1, std::string("\x81\x81\x81\x81\x81\x00", 6))},
        {"division 0", Patched(good, 12, 2, std::string(2, '\0'))},
        {"numerator 0", Patched(good, meter + 3, 1, std::string(1, '\0'))},
        {"exponent 40", Patched(good, meter + 4, 1, std::string(1, char(40)))},
        {"open sysex", Patched(good, 22, 0, std::string("\x00\xF0\x8F\xFF\xFF\x7F\x01", 7))},
        {"alien chunk", Patched(good, 14, 0, "XFIH" + std::string("\0\0\0\x03", 4) + "abc")},
        {"one-byte tempo", Patched(good, tempo + 2, 4, std::string("\x01\x07", 2))},
    };
    for (size_t n = 0; n < good.size(); ++n)
        cases.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r(c.bytes);
        EXPECT_EQ(r.doc.alerts.empty(), c.name == "alien chunk")
            << "a chunk of another kind is skipped silently";
        EXPECT_LE(r.doc.alerts.size(), 4u);
        for (const Item& item : FromQueue(r.queue)) {
            // A track cut short closes with a record of its own, and a meter that lands off the beat
            // (the one before it lost) moves back to its bar line.
            if (std::get<1>(item) == "end") continue;
            const bool held = std::any_of(all.begin(), all.end(), [&](const Item& w) {
                // When the 7/16 is lost, 4/4 holds, so the 5/4 at 420 is off the bar line and goes
                // back to 0. A meter may therefore be earlier than in the whole file, but not
                // later.
                const bool at = std::get<0>(w) == std::get<0>(item) ||
                                (std::get<1>(item) == "meter" && std::get<0>(w) > std::get<0>(item));
                // The whole file's value has to begin with the one found, so a cut "in 7" is
                // accepted for "in 7/16".
                return at && std::get<1>(w) == std::get<1>(item) &&
                       std::get<2>(w).starts_with(std::get<2>(item));
            });
            EXPECT_TRUE(held) << std::get<0>(item) << " " << std::get<1>(item) << " " << std::get<2>(item);
        }
        // Goes through the records themselves, as those without an item are missing from
        // FromQueue's list.
        for (const LEventRec& e : r.queue) {
            EXPECT_GE(e.measure, 1);
            EXPECT_LE(e.measure, TMidiRead::kLastMeasure);
        }
    }
}

} // namespace
