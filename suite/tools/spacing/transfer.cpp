// Transfer (tool 55): chosen document settings and layout data read from one document into the
// kernel (Copy) and written into another (Go). Measure-based data are kept relative to the start of
// the selection they were copied from and written relative to the start of the selection pasted to.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "commandglobals.h"
#include "hostedit.h"
#include "hostyear.h"
#include "fontnames.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "notetokey.h"
#include "pagegraphics.h"
#include "pagetextu.h"
#include "pdk_records_expressions.h"
#include "spacingservices.h"
#include "staffsystems.h"
#include "tmeasures.h"
#include "tmisckernel.h"
#include "tscoreexpressions.h"
#include "ttextexpressions2012.h"

namespace {

constexpr int kPages = 1000;
// Copy stores one record for each character code from '0' (48) to 'Y' (89), 42 in all, so the
// position in the shortcuts list stands for the key: index 17 is 65, the letter 'A'.
constexpr int kFirstKey = '0', kLastKey = 'Y';
constexpr int kFontAt = 34; // the font number's bytes in 'pfEX'
// A paste with option 7 but not option 8 takes only these bits of the copied flags and keeps the
// target's others: target 0x0125 with copied 0x0042 gives 0x0120 | 0x0002 = 0x0122.
constexpr uint16_t kSpacingModeBits = 0x0007;
constexpr EXTAG kArticulationShortcut = MAKETAG('o', 't', '&', 'a');
constexpr EXTAG kExpressionShortcut = MAKETAG('o', 't', '&', 'd');

// Options are numbered from 1 while the data array starts at 0, so option 1 is data[0]. Zero is
// off, and any other value is on.
bool On(const TMiscKernel& k, int n) {
    return k.data[n - 1].val != 0;
}

// A preference record Transfer carries raw, with its option and its loaded flag's index.
struct Pref {
    EXTAG tag;
    int id, option, flag;
    // A plain function pointer that finds the record's bytes in the preferences passed in, so one
    // loop can load or save records of different sizes. The lambda behind it must capture nothing,
    // or it would not convert.
    uint8_t* (*bytes)(TTransferPrefs&);
    int size;
};

#define PREF(tag, id, option, flag, field)                                                                   \
    Pref {                                                                                                   \
        tag, id, option, flag, [](TTransferPrefs& p) { return &p.field[0]; },                                \
            int(sizeof(TTransferPrefs::field))                                                               \
    }

// Two rows may share an option (15 loads both pfTp and pfTC), but each row needs its own flag,
// because records load independently of each other. Flag 6 is also tested by number in Copy and
// Paste for the font handling of pfEX, so it must stay with that row.
const Pref kPrefs[] = {
    PREF(MAKETAG('p', 'f', 'S', 'C'), 0, 12, 0, pfSC),  PREF(MAKETAG('p', 'f', 'P', 'F'), 0, 13, 1, pfPF0),
    PREF(MAKETAG('p', 'f', 'P', 'F'), 1, 14, 2, pfPF1), PREF(MAKETAG('p', 'f', 'T', 'I'), 0, 16, 3, pfTI),
    PREF(MAKETAG('p', 'f', 'T', 'p'), 0, 15, 4, pfTp),  PREF(MAKETAG('p', 'f', 'T', 'C'), 0, 15, 5, pfTC),
    PREF(MAKETAG('p', 'f', 'E', 'X'), 0, 17, 6, pfEX),  PREF(MAKETAG('p', 'f', 'M', 'S'), 0, 19, 7, pfMS),
    PREF(MAKETAG('p', 'f', 'M', 'M'), 0, 18, 8, pfMM),
};
#undef PREF
// The first index after the flags 0 to 8 used by kPrefs. One flag covers all the placement records
// together.
constexpr int kPlacementFlag = 9;

// The smart-shape placement records of option 11, in their order.
struct Placement {
    EXTAG tag;
    int first, last;
};
// Copy appends and Paste reads the records in exactly this order, 15 + 9 + 1 + 4 = 29 of them,
// with nothing stored to say which is which. Both loops must keep walking this table the same way.
constexpr Placement kPlacements[] = {
    {MAKETAG('p', 'f', 'S', 'l'), 1, 15},
    {MAKETAG('p', 'f', 'T', 's'), 1, 9},
    {MAKETAG('p', 'f', 'G', 's'), 1, 1},
    {MAKETAG('p', 'f', 'G', 'b'), 1, 4},
};

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The words of option 6, split at commas and trimmed, in lower case.
std::vector<std::string> Words(const TData& option) {
    std::vector<std::string> words;
    std::string all(option.str.c_str()), word;
    // The added comma ends the last word too, so the loop needs no extra step after it.
    all += ',';
    for (char c : all) {
        if (c != ',') {
            word += c;
            continue;
        }
        const size_t a = word.find_first_not_of(" \t"), b = word.find_last_not_of(" \t");
        // A piece of blanks only has no first non-blank character and is dropped, so " Title,
        // ,Composer" gives "title" and "composer". An empty word would otherwise be found in any
        // text and retain everything.
        if (a != std::string::npos) words.push_back(Lower(word.substr(a, b - a + 1)));
        word.clear();
    }
    return words;
}

// No words means no filter. Otherwise one matching word is enough, and it may sit inside a longer
// one: "art" retains "Part 1". The words must already be in lower case, as Words returns them.
bool Retained(const TPageTextU& t, const std::vector<std::string>& words) {
    if (words.empty()) return true;
    const std::string text = Lower(AnsiString(t.text).c_str());
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& w) { return text.find(w) != std::string::npos; });
}

// Fills the kernel with the data of the chosen options for a later Paste, which may run in another
// document. Anything that is numbered per document or counted from the document's start is stored
// with a name, a class or an offset, so that Paste can translate it.
bool Copy(TMiscKernel& k) {
    const int start = PSelRegion->start.measure, end = PSelRegion->end.measure;
    // Paste writes a preference only if its flag is set, so clearing all flags first keeps records
    // of an earlier copy from being written when this copy leaves out their option or fails to
    // load them.
    std::fill(std::begin(k.transferLoaded), std::end(k.transferLoaded), false);
    if (HostYear >= 2003) {
        for (const Pref& p : kPrefs)
            if (On(k, p.option))
                k.transferLoaded[p.flag] = fx_loadglobal(p.tag, p.id, p.bytes(k.transferPrefs), p.size);
        // The record holds only a font number, which may mean another font in the target document.
        // The name is kept beside it so that Paste can look up the number there.
        if (On(k, 17) && k.transferLoaded[6]) {
            int16_t font = 0;
            std::memcpy(&font, &k.transferPrefs.pfEX[kFontAt], sizeof font);
            char name[256] = {};
            if (FX_FontNumToName(font, &name)) std::memcpy(k.transferPrefs.pfEXFontName, name, sizeof name);
        }
        if (On(k, 11)) {
            k.transferPrefs.placements.clear();
            for (const Placement& p : kPlacements)
                for (int id = p.first; id <= p.last; ++id) {
                    EDTSmartShapePlacementPrefs r;
                    fx_loadglobal(p.tag, id, r.bytes, sizeof r.bytes);
                    // The record is added whether or not it loaded: a gap would shift all later
                    // records onto the wrong tag and id in Paste.
                    k.transferPrefs.placements.push_back(r);
                }
            k.transferLoaded[kPlacementFlag] = true;
        }
    }
    if (On(k, 1) || On(k, 21)) {
        k.textExpressions.Load();
        // The keys are read here: a table without them would carry no metatools.
        k.textExpressions.LoadShortcuts();
        // A definition's classification needs its category, which only the source document holds.
        k.transferClasses.clear();
        for (int i = 0; i < k.textExpressions.Count(); ++i) {
            const TTxtExprRec2012* def = k.textExpressions.Get(i);
            // Bit 1 stands for musical and bit 2 for dynamics, so a definition that is both gets
            // 3. The list runs parallel to textExpressions, and Paste looks up a definition's
            // class by the same index.
            k.transferClasses.push_back(uint8_t((def->isMusical() ? 1 : 0) | (def->isDynamics() ? 2 : 0)));
        }
    }
    if (On(k, 1)) {
        k.LoadLists();
        k.scoreExpressions.Clear();
        k.scoreExpressions.Load(start, end, *PSelRegion, nullptr, 0, false, 0, 0, true, true, k.instruments,
                                false, false, &k, 0.0, nullptr, false, false, 0, 0, false);
        k.DisposeOfLists();
        k.transferExpressionsKept = true;
        k.fontNames.clear();
        // The index is the source font number, so a number without a font gets an empty name
        // instead of being skipped.
        for (int font = 0; font < 256; ++font) {
            char name[256] = {};
            k.fontNames.emplace_back(FX_FontNumToName(int16_t(font), &name) ? name : "");
        }
    }
    if (On(k, 4)) {
        k.pageGraphics.clear();
        for (int page = 0; page < kPages; ++page)
            for (int i = 0;; ++i) {
                TPageGraphics g;
                // The items of a page are numbered from 0 without a known count, so the first
                // failed load ends that page and the search goes on with the next one.
                if (!fx_loadpagegraphics(short(page), g, i)) break;
                k.pageGraphics.push_back(g);
            }
    }
    if (On(k, 5)) {
        k.pageTexts.clear();
        const std::vector<std::string> words = Words(k.data[5]);
        for (int page = 0; page < kPages; ++page)
            for (int i = 0;; ++i) {
                TPageTextU t;
                if (!fx_loadpagetext(short(page), t, i)) break;
                if (Retained(t, words)) k.pageTexts.push_back(t);
            }
    }
    if (On(k, 20)) {
        k.shortcuts.clear();
        for (int key = kFirstKey; key <= kLastKey; ++key) {
            EDTShortcut s;
            // A key without a record is stored as a blank one to keep index and key in step. Paste
            // passes over records whose item is 0.
            if (!fx_loadother(kArticulationShortcut, key, 0, &s, sizeof s)) s = EDTShortcut{};
            k.shortcuts.push_back(s);
        }
    }
    if (On(k, 10)) {
        TStaffSystems systems(nullptr);
        k.transferSystems = systems.systems;
        k.transferSystemsKept = true;
    }
    // Cleared even when option 9 is off, so measure groups from an earlier copy do not survive
    // this one. The beat charts and measure specifications below are treated the same way.
    k.fitMeasures.clear();
    if (On(k, 9))
        for (int m = start; m <= end; ++m) {
            TFitMeasures f;
            if (!fx_loadother(TAG_MEASURE_GROUP_LOCK, m, 0, &f.record, sizeof f.record)) continue;
            f.measureOffset = m - start;
            // Both ends of the group become relative. With a selection starting at 10, a group at
            // 12 with end 15 is kept as offset 2 and end 5; pasted at 30 it becomes 32 and 35.
            f.record.end = uint16_t(f.record.end - start);
            k.fitMeasures.push_back(f);
        }
    k.savedBeatCharts.clear();
    k.savedMeasureSpecs.clear();
    int count = 0;
    if (On(k, 7) || On(k, 8))
        for (int m = start; m <= end; ++m) {
            // Stopping at the first measure that fails to load, not skipping it, keeps the list
            // free of gaps: Paste takes the index of a specification as its offset from the start.
            if (!fx_loadmeasurespec(short(m), k.measureSpec)) break;
            k.savedMeasureSpecs.push_back(k.measureSpec);
            bool charted = false;
            if (On(k, 7)) {
                k.LoadBeatChart(m);
                if (k.beatChartLoaded) {
                    // chartCount is the index of the last record, not their number, hence the
                    // inclusive bound. Each record carries its measure's offset, by which Paste
                    // finds where one chart ends and the next begins.
                    for (int i = 0; i <= k.chartCount; ++i)
                        k.savedBeatCharts.push_back({m - start, k.beatChart[i]});
                    k.logBC(false);
                    charted = true;
                }
            }
            // With option 7 alone, a measure without a beat chart is not counted in the message,
            // although its specification has been kept for its width and spacing mode.
            if (charted || On(k, 8)) ++count;
        }
    k.TitleMsg(("Loaded data from " + std::to_string(count) + " measures.").c_str());
    // The copy changes nothing: its host edit is rolled back.
    return false;
}

// Writes what is both chosen now and held from a copy, so the options may differ between the two
// runs. The selection's start places the measure data, while how many measure specifications and
// charts are written depends on the copy and on the target's last measure, not on the selection's
// end.
bool Paste(TMiscKernel& k) {
    const int start = PSelRegion->start.measure, end = PSelRegion->end.measure, last = MeasureCount();
    const int pages = TPages().Count();
    bool wrote = false;
    // Counts items and not measures: a measure past the end that has both a beat chart and a
    // specification adds two.
    int skipped = 0;
    for (const Pref& p : kPrefs) {
        if (!On(k, p.option) || !k.transferLoaded[p.flag]) continue;
        if (p.flag == 6) {
            // The kept font by its name; a font the target lacks leaves the target's number.
            char name[256] = {};
            std::memcpy(name, k.transferPrefs.pfEXFontName, sizeof name);
            const short font = name[0] ? FX_FontNameToNum(&name) : 0;
            char zero[256] = {};
            // A result of 0 is ambiguous: it can mean font 0 or a name that was not found. Asking
            // for the name of font 0 decides it, and 0 is accepted only if that name equals the
            // kept one.
            if (font != 0 || (name[0] && FX_FontNumToName(0, &zero) && std::strcmp(zero, name) == 0)) {
                std::memcpy(&k.transferPrefs.pfEX[kFontAt], &font, sizeof font);
            } else {
                uint8_t target[sizeof k.transferPrefs.pfEX] = {};
                fx_loadglobal(p.tag, p.id, target, sizeof target);
                // The target's own number has to be read before the save below overwrites its
                // record. The rest of the copied record is still transferred. Changing the
                // kernel's copy does no lasting harm, because the next paste looks the font up
                // again by the unchanged name.
                std::memcpy(&k.transferPrefs.pfEX[kFontAt], &target[kFontAt], 2);
                _AlertMessage(
                    nullptr, L"The extracted parts' font is not in this document: its own font was kept.",
                    L"Die Schrift der Einzelstimmen fehlt in diesem Dokument: seine eigene blieb.", 0, 0);
            }
        }
        fx_saveglobal(p.tag, p.id, p.bytes(k.transferPrefs), p.size);
        wrote = true;
    }
    if (On(k, 11) && k.transferLoaded[kPlacementFlag]) {
        size_t i = 0;
        for (const Placement& p : kPlacements)
            for (int id = p.first; id <= p.last && i < k.transferPrefs.placements.size(); ++id, ++i)
                fx_saveglobal(p.tag, id, k.transferPrefs.placements[i].bytes,
                              sizeof k.transferPrefs.placements[i].bytes);
        wrote = true;
    }
    // The target's definitions are needed by both users below: saving the score expressions takes
    // them beside the source's definitions, and the metatools are matched against them.
    if (On(k, 1) || On(k, 21)) TextExpressions2012.Load();
    // Without a copy there is nothing to put in place of the target's own expressions.
    if (On(k, 1) && k.transferExpressionsKept) {
        if (On(k, 2)) ClearScoreExpressions(*PSelRegion, On(k, 3));
        // Expressions past the target's last measure are held back for this paste only: a later
        // paste into a longer document still has them.
        std::vector<TExpression*>& items = k.scoreExpressions.items;
        // Expression measures are offsets here. Pasting at 45 into a document of 50 measures,
        // offset 5 still fits (50) and offset 6 is held back. The stable partition leaves the
        // order within both groups as it was.
        const auto beyond = std::stable_partition(
            items.begin(), items.end(), [&](const TExpression* e) { return start + e->measure <= last; });
        std::vector<TExpression*> held(beyond, items.end());
        skipped += int(held.size());
        // Only pointers leave the vector, the expressions themselves are not deleted. They must be
        // put back after the save, or the kernel would lose them.
        items.erase(beyond, items.end());
        k.scoreExpressions.Save(*PSelRegion, k.textExpressions, TextExpressions2012, &k);
        // Clearing the target's expressions is a change in itself, so option 2 counts as written
        // even when nothing was left to save.
        wrote = wrote || !items.empty() || On(k, 2);
        items.insert(items.end(), held.begin(), held.end());
    }
    // Page items go on their pages; one whose page the target lacks is left out.
    auto onPages = [&](const auto& items, auto save) {
        for (const auto& item : items) {
            if (item.page > pages) {
                ++skipped;
                continue;
            }
            save(item);
            wrote = true;
        }
    };
    if (On(k, 4)) onPages(k.pageGraphics, [](const TPageGraphics& g) { fx_savepagegraphics(g); });
    if (On(k, 5)) onPages(k.pageTexts, [](const TPageTextU& t) { fx_savepagetext(t); });
    if (On(k, 20)) {
        int n = 0;
        for (size_t i = 0; i < k.shortcuts.size(); ++i) {
            // A blank record is not written, so a shortcut the target already has on that key
            // stays.
            if (k.shortcuts[i].item == 0) continue;
            EDTShortcut s = k.shortcuts[i];
            fx_saveother(kArticulationShortcut, kFirstKey + int(i), 0, &s, sizeof s);
            ++n;
        }
        _AlertMessage(
            nullptr, FillNumber(AnsiString("Transferred %1 articulation metatools."), "%1", n, false),
            FillNumber(AnsiString("%1 Artikulations-Tastaturkürzel übertragen."), "%1", n, false), 0, 0);
        wrote = wrote || n > 0;
    }
    if (On(k, 21)) {
        int n = 0;
        for (int i = 0; i < k.textExpressions.Count(); ++i) {
            const TTxtExprRec2012* from = k.textExpressions.Get(i);
            // A definition without a key has no metatool to carry over.
            if (from->shortcut == 0) continue;
            const uint8_t kind = size_t(i) < k.transferClasses.size() ? k.transferClasses[size_t(i)] : 0;
            for (int j = 0; j < TextExpressions2012.Count(); ++j) {
                const TTxtExprRec2012* to = TextExpressions2012.Get(j);
                // Definition numbers differ between documents, so a counterpart is recognised by
                // equal text and equal musical and dynamics class. The class tells apart
                // definitions that share a text. The first match is used, and its own number in
                // the target goes into the shortcut; without a match nothing is written for that
                // key.
                if (to->text != from->text || to->isMusical() != ((kind & 1) != 0) ||
                    to->isDynamics() != ((kind & 2) != 0))
                    continue;
                EDTShortcut s;
                s.item = int16_t(to->number);
                const int16_t expression = 1;
                std::memcpy(s.reserved2, &expression, sizeof expression);
                fx_saveother(kExpressionShortcut, from->shortcut, 0, &s, sizeof s);
                ++n;
                break;
            }
        }
        _AlertMessage(
            nullptr, FillNumber(AnsiString("Transferred %1 expression metatools."), "%1", n, false),
            FillNumber(AnsiString("%1 Vortragsbezeichnungs-Tastaturkürzel übertragen."), "%1", n, false), 0,
            0);
        wrote = wrote || n > 0;
    }
    if (On(k, 9)) {
        // The old groups that start in the selection go first. Saving alone would replace only
        // those at measures where a copied group starts and leave the rest mixed in with the new
        // ones.
        for (int m = start; m <= end; ++m)
            fx_deleteother(TAG_MEASURE_GROUP_LOCK, m, 0);
        for (const TFitMeasures& f : k.fitMeasures) {
            // A group past the target's last measure would lock measures that are not there.
            if (start + f.measureOffset > last) {
                ++skipped;
                continue;
            }
            EDTMeasureGroupLock lock = f.record;
            lock.end = uint16_t(lock.end + start);
            fx_saveother(TAG_MEASURE_GROUP_LOCK, start + f.measureOffset, 0, &lock, sizeof lock);
        }
        wrote = true;
    }
    if (On(k, 10) && k.transferSystemsKept) {
        TStaffSystems systems(nullptr);
        // Systems are paired by number from the first one on. Surplus systems on either side are
        // left alone.
        const int n = std::min(systems.Count(), int(k.transferSystems.size()));
        for (int s = 1; s <= n; ++s) {
            EDTStaffSystemSpec2005& to = systems.systems[size_t(s - 1)];
            const EDTStaffSystemSpec2005& from = k.transferSystems[size_t(s - 1)];
            CopySystemAttributes(to, from);
            to.word20 = from.word20;
            systems.SaveSystem(s);
        }
        wrote = wrote || n > 0;
    }
    int charts = 0, specs = 0;
    if (On(k, 7) || On(k, 8)) {
        if (On(k, 7))
            for (size_t i = 0; i < k.savedBeatCharts.size();) {
                const int offset = k.savedBeatCharts[i].measureOffset;
                int n = 0;
                for (; i < k.savedBeatCharts.size() && k.savedBeatCharts[i].measureOffset == offset; ++i)
                    if (n < kBeatChartSlots) k.beatChart[n++] = k.savedBeatCharts[i].record;
                if (start + offset > last) {
                    ++skipped;
                    continue;
                }
                // Back to the index of the last record, as Copy read it. A run has at least one
                // record, so this is never negative.
                k.chartCount = n - 1;
                k.SaveBeatChart(start + offset, false);
                ++charts;
            }
        for (size_t i = 0; i < k.savedMeasureSpecs.size(); ++i) {
            const int m = start + int(i);
            EDTMeasureSpec2014 target;
            // Loading the target's specification both proves that the measure exists and supplies
            // the values that stay when only width and spacing mode are transferred.
            if (m > last || !fx_loadmeasurespec(short(m), target)) {
                ++skipped;
                continue;
            }
            if (On(k, 8)) {
                target = k.savedMeasureSpecs[i];
            } else {
                target.width = k.savedMeasureSpecs[i].width;
                target.flags = uint16_t((target.flags & ~kSpacingModeBits) |
                                        (k.savedMeasureSpecs[i].flags & kSpacingModeBits));
            }
            // The whole attributes bring the copied measure's key: the music already there keeps its pitch.
            SaveMeasureSpecKeepingPitches(m, target);
            ++specs;
        }
        // Charts and specifications belong to the same measures, so the larger number is shown and
        // not the sum: 10 charts and 16 specifications make 16 measures.
        k.TitleMsg(("Saved data to " + std::to_string(std::max(charts, specs)) + " measures.").c_str());
        wrote = wrote || charts > 0 || specs > 0;
    }
    if (skipped > 0)
        _AlertMessage(
            nullptr,
            FillNumber(AnsiString("%1 items were not transferred: their measures or pages are not in "
                                  "this document."),
                       "%1", skipped, false),
            FillNumber(AnsiString("%1 Objekte wurden nicht übertragen: ihre Takte oder Seiten fehlen in "
                                  "diesem Dokument."),
                       "%1", skipped, false),
            0, 0);
    if (wrote) {
        // The paste's edit is closed before the message, so what it wrote is committed when the
        // user reads it.
        FX_EndHostEdit(FX_VERSION);
        HardRedraw();
    }
    return true;
}

} // namespace

void HardRedraw() {
    AlertMessage(0, 17, 0, 0, false);
}

// A param of 3 copies and any other value pastes. Without a selected region neither can run, and
// false is returned with nothing read or written.
bool Transfer(TMiscKernel& k, int param) {
    if (!PSelRegion) return false;
    return param == 3 ? Copy(k) : Paste(k);
}
