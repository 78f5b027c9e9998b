// Spreadsheet export: layer 1 of the selected staves as five delimited lines a staff.
#include "export.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "checkfile.h"
#include "cleantgf.h"
#include "commandglobals.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "instruments.h"
#include "mvmsgs.h"
#include "partservices.h"
#include "pdk_records_entries.h"
#include "runreport.h"
#include "textencoding.h"
#include "tmisckernel.h"
#include "transposedview.h"

namespace {

constexpr EXTAG kTuplet = MAKETAG('E', 3, 'T', 'P');

struct Tuplet {
    int64_t count, unit, refCount, refUnit, remaining;
    int64_t Scale(int64_t d) const {
        if (count == 0 || unit == 0) return 0;
        return d * refCount / count * refUnit / unit;
    }
};

// What one voice carries along a line: its own position, tie chain and tuplets. A voice-2 run lies
// in the time of the entry that launches it: one position for both voices would place every entry
// after the run too late, and tie a chain across the voices.
struct Voice {
    int64_t acc = 0;
    bool chain = false;
    int64_t chainStart = 0, chainDuration = 0;
    int chainMeasure = 0;
    EXENTRY chainEntry{};
    std::vector<Tuplet> tuplets;
};

struct Line {
    int kind; // 0 measure, 1 position, 2 pitch, 3 MIDI pitch, 4 duration
    char sep, decimal;
    int decimals;
    int staff;
    int lastNumbered = 0; // the measure whose number was written last
    std::string text;

    void Cell(const std::string& cell) { text += ExportCell(cell, sep) + sep; }
    // One output entry: the first cell of each measure whose entry does not close a tie chain
    // carries its number; a chain's cell stays empty and the number goes on to the measure's next
    // cell.
    void Output(int measure, const EXENTRY& entry, int64_t position, int64_t duration,
                bool closesChain = false) {
        switch (kind) {
        case 0:
            if (closesChain) {
                Cell("");
                break;
            }
            Cell(measure != lastNumbered ? std::to_string(measure) : "");
            lastNumbered = measure;
            break;
        case 1:
            Cell(ExportNumber(position, decimals, decimal));
            break;
        case 2:
        case 3: {
            if (!(entry.flags & EF_NOTE) || NoteCount(entry) == 0) {
                Cell("rest");
                break;
            }
            const int key =
                FX_GetKeySig(int16_t(measure), int16_t(staff), transposed ? 1 : 0, nullptr, FX_VERSION);
            const int midi = FX_NoteToMidi(&entry.notes[0], key, FX_VERSION);
            if (kind == 3) {
                Cell(std::to_string(midi));
                break;
            }
            char name[51] = {};
            FX_MidiNoteToString(int16_t(midi), name, 50, 1, FX_VERSION);
            Cell(name);
            break;
        }
        default:
            Cell(ExportNumber(duration, decimals, decimal));
        }
    }
    // The open chain's cell, among the cells of the measure in hand. It names the pitch of the
    // chain's first entry: a rest may end the chain, and a rest has no pitch.
    void CloseChain(Voice& v) {
        if (!v.chain) return;
        Output(v.chainMeasure, v.chainEntry, v.chainStart, v.chainDuration, true);
        v.chain = false;
    }
};

struct Exporter {
    TMiscKernel& k;
    bool rounding = false;

    void Walk(Line& line, int slot, uint16_t list, int first, int last) {
        Voice voices[2];
        for (int m = first; m <= last; ++m) {
            EXTGF2005a* frame = FX_LoadTGF(list, int16_t(slot), int16_t(m), 0, 1, FX_VERSION);
            if (!frame) continue;
            for (Voice& v : voices)
                v.acc = 0;
            for (int i = 0; i < frame->count; ++i)
                Entry(line, voices, m, frame->entries[i]);
            FX_FreeTGF(frame, FX_VERSION);
        }
        // A chain still open at the line's end is a sounding note all the same.
        for (Voice& v : voices)
            line.CloseChain(v);
    }

    void Entry(Line& line, Voice (&voices)[2], int measure, const EXENTRY& e) {
        Voice& v = voices[(e.flags & EF_VOICE2) ? 1 : 0];
        if (e.flags & EF_V2LAUNCH) voices[1].acc = v.acc;
        int64_t dur = int64_t(e.duration) * 1000;
        if (e.actdur == 0) {
            dur = 0; // a grace note takes no time and no tuplet's share
        } else {
            if (e.flags & EF_TUPLET)
                // Bounded: a damaged document could answer every number.
                for (short inci = 0; inci < 100; ++inci) {
                    EDTTuplet2005 rec{};
                    if (!fx_loadentrydetail(kTuplet, int(e.entryNumber), inci, &rec, sizeof rec)) break;
                    Tuplet t{rec.symbolicNum, rec.symbolicDur, rec.refNum, rec.refDur, 0};
                    t.remaining = t.refUnit * t.refCount * 1000;
                    for (const Tuplet& outer : v.tuplets)
                        if (outer.unit >= t.unit) t.remaining = outer.Scale(t.remaining);
                    v.tuplets.push_back(t);
                }
            for (size_t j = 0; j < v.tuplets.size();) {
                dur = v.tuplets[j].Scale(dur);
                v.tuplets[j].remaining -= dur;
                if (v.tuplets[j].remaining < 10)
                    v.tuplets.erase(v.tuplets.begin() + long(j));
                else
                    ++j;
            }
            const int64_t actual = int64_t(e.actdur) * 1000;
            if (!rounding && (dur - actual >= 1000 || actual - dur >= 1000)) {
                _AlertMessage(
                    0, AnsiString("Error processing tuplets. Output will be rounded to integer values."),
                    AnsiString("Fehler bei der Verarbeitung von x-Tolen. Die Ausgabe wird auf ganze "
                               "Zahlen gerundet."),
                    0, 0);
                rounding = true;
            }
        }
        if (rounding) {
            dur = int64_t(e.actdur) * 1000;
            v.acc = int64_t(e.elldur) * 1000;
        }
        const int64_t end = int64_t(e.elldur) + e.actdur;
        if (end % 16 == 0) {
            const int64_t gap = end * 1000 - (v.acc + dur);
            if (gap > -10 && gap < 10) dur = end * 1000 - v.acc;
        }
        const bool note = (e.flags & EF_NOTE) && NoteCount(e) > 0;
        if (note && (e.notes[0].flags & NF_TIESTART)) {
            if (!v.chain) {
                v.chain = true;
                v.chainStart = v.acc;
                v.chainDuration = 0;
                v.chainMeasure = measure;
                v.chainEntry = e;
            }
            v.chainDuration += dur;
        } else if (v.chain && note) {
            v.chainDuration += dur;
            line.Output(measure, e, v.chainStart, v.chainDuration, true);
            v.chain = false;
        } else {
            // A rest ends a chain without belonging to it: the chain keeps its own pitch.
            line.CloseChain(v);
            line.Output(measure, e, v.acc, dur);
        }
        v.acc += dur;
    }
};

char OneCharacter(const AnsiString& text, char otherwise) {
    return text.Length() == 1 ? text.c_str()[0] : otherwise;
}

} // namespace

std::string ExportNumber(int64_t thousandths, int decimals, char decimal) {
    int64_t step = 1;
    for (int i = decimals; i < 3; ++i)
        step *= 10;
    const int64_t cut = thousandths / step * step;
    const bool negative = cut < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(cut) : uint64_t(cut);
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%03u", unsigned(magnitude % 1000));
    return (negative ? "-" : "") + std::to_string(magnitude / 1000) + decimal + fraction;
}

std::string ExportCell(const std::string& text, char separator) {
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

bool SafeSave(const std::string& path, const std::string& bytes) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) return false;
    const fs::path target(path);
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    if (target.parent_path().empty()) temp = "." + target.filename().string() + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back(0);
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) fs::permissions(name.data(), fs::perms(0644), error);
    if (ok) ok = std::rename(name.data(), path.c_str()) == 0;
    if (!ok) std::remove(name.data());
    return ok;
}

namespace {

// What the file holds when a cancel stops the export with the `done` first staves written.
std::string KeptStaves(int done, int selected) {
    const std::string of = " of the " + std::to_string(selected) + " staves selected";
    if (done == 0) return "the file holds only its header, written before the first" + of;
    return "the file holds the first " + std::to_string(done) + of;
}

} // namespace

bool Export(TMiscKernel& k) {
    const char sep = OneCharacter(k.data[2].str, ',');
    const char decimal = OneCharacter(k.data[3].str, '.');
    if (k.data[1].val < 0 || k.data[1].val > 3) k.data[1].val = 2;
    const int decimals = k.data[1].val;
    const EREGION& region = *PSelRegion;
    std::ostringstream text;
    text << "Staff no. [ID]" << sep << "Staff Name" << sep << "Data Type" << sep << "Data"
         << "\n\n";
    TInstruments staves(short(region.start.staffList));
    Exporter exporter{k};
    static const char* const kinds[] = {"measure", "position", "pitch", "MIDI pitch", "duration"};
    for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
        if (k.massEdit && !FX_MassEditProgress(k.massEdit, 1, slot, 0, -1, FX_VERSION)) {
            NoteKeptAtCancel(KeptStaves(slot - region.start.slot, region.end.slot - region.start.slot + 1));
            break;
        }
        const int staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
        std::string name;
        if (slot >= 1 && slot <= staves.Size()) {
            const eu16string& u = staves.staves[size_t(slot - 1)].name;
            EncodeText(TextEncoding::UTF8, u.data(), u.size(), name, Unmappable::Question);
        }
        for (int kind = 0; kind < 5; ++kind) {
            Line line{kind, sep, decimal, decimals, staff, 0, {}};
            if (kind == 0) {
                char number[8];
                std::snprintf(number, sizeof number, "%2d", slot);
                line.text = ExportCell(std::string(number) + ". [" + std::to_string(staff) + "]", sep) + sep +
                            ExportCell(name, sep) + sep;
            } else {
                line.text = std::string(1, sep) + sep;
            }
            line.text += std::string(kinds[kind]) + sep;
            exporter.Walk(line, slot, region.start.staffList, region.start.measure, region.end.measure);
            text << line.text << "\n";
        }
        text << "\n";
    }
    // A relative name is taken from the current folder, the host's main folder here.
    const std::string path = k.data[0].str.std_str();
    const bool saved = SafeSave(path, text.str());
    NoteFileUse(saved ? TFileUse::Wrote : TFileUse::CouldNotWrite, path);
    if (saved) return true;
    std::ofstream unwritten; // reported as the file that could not be written
    unwritten.setstate(std::ios::failbit);
    return CheckFile(unwritten);
}
