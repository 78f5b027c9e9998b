// Auricle film-cue lists split into lines and fields and read into texts, meters and streamers.
#include "cuelist.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "eu16string.h"
#include "textencoding.h"

namespace {

bool StartsWithByteOrderMark(const char* data, size_t size) {
    return size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
           static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF;
}

} // namespace

bool CueListIsUtf8(const char* data, size_t size) {
    if (!data) return false;
    size = std::min<size_t>(size, size_t(kCueListMaxBytes));
    if (StartsWithByteOrderMark(data, size)) return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (std::none_of(bytes, bytes + size, [](unsigned char c) { return c >= 0x80; })) return false;
    eu16string decoded;
    return DecodeText(TextEncoding::UTF8, data, size, decoded);
}

TCueListFault CheckCueList(const char* data, size_t size) {
    if (!data) return TCueListFault::NoLines;
    size = std::min<size_t>(size, size_t(kCueListMaxBytes));
    if (std::memchr(data, 0, size)) return TCueListFault::NulBytes;
    const bool utf8 = CueListIsUtf8(data, size);
    eu16string decoded;
    if (!DecodeText(utf8 ? TextEncoding::UTF8 : GetApplicationTextEncoding(), data, size, decoded))
        return TCueListFault::InvalidText;
    for (size_t i = StartsWithByteOrderMark(data, size) ? 3 : 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 32) return TCueListFault::None;
    return TCueListFault::NoLines;
}

namespace {

// The file's name, a file-system name in UTF-8, in the message's 8-bit text ('?' for a letter that
// text lacks); a name that is no UTF-8 as its bytes.
AnsiString NameInMessage(const AnsiString& path) {
    const eu16string units(reinterpret_cast<const unsigned char*>(path.c_str()));
    if (units.empty()) return path;
    std::string bytes;
    units.GetStdString(bytes);
    return AnsiString(bytes);
}

} // namespace

AnsiString CueListFaultMessage(TCueListFault fault, const AnsiString& path, bool german) {
    const wchar_t* why = L"";
    switch (fault) {
    case TCueListFault::None:
        return AnsiString();
    case TCueListFault::NulBytes:
        why = german ? L"Die Datei enthält NUL-Bytes: Sie ist keine Textdatei."
                     : L"It holds NUL bytes: it is no text file.";
        break;
    case TCueListFault::InvalidText:
        why = german ? L"Die Datei enthält Bytes, die in ihrer Codierung kein Text sind."
                     : L"It holds bytes that are no text in its encoding.";
        break;
    case TCueListFault::NoLines:
        why = german ? L"Die Datei enthält keine einzige Cue-Zeile." : L"It holds no cue line at all.";
        break;
    }
    const AnsiString tail(eu16string(german ? L"\" ist keine Cue-Liste. " : L"\" is no cue list. "));
    return AnsiString("\"") + NameInMessage(path) + tail + AnsiString(eu16string(why));
}

AnsiString CueNotice(const TCuePlan& plan, bool german) {
    std::wstring text;
    auto add = [&](int count, const wchar_t* english, const wchar_t* deutsch) {
        if (count <= 0) return;
        if (!text.empty()) text += L" ";
        text += std::to_wstring(count) + (german ? deutsch : english);
    };
    add(plan.skipped, L" lines or hits of the cue list lie outside the document and were not imported.",
        L" Zeilen oder Hits der Cue-Liste liegen außerhalb des Dokuments und wurden nicht importiert.");
    add(plan.badMeters,
        L" time signatures of the cue list are malformed (such as 4|0, 0|4 or 40000|4) and were not "
        L"imported.",
        L" Taktangaben der Cue-Liste sind fehlerhaft (wie 4|0, 0|4 oder 40000|4) und wurden nicht "
        L"importiert.");
    const std::wstring room = std::to_wstring(kCueFieldRoom);
    add(plan.cut,
        (L" texts of the cue list were longer than " + room + L" bytes and were cut to " + room + L".")
            .c_str(),
        (L" Texte der Cue-Liste waren länger als " + room + L" Bytes und wurden auf " + room + L" gekürzt.")
            .c_str());
    return text.empty() ? AnsiString() : AnsiString(eu16string(text.c_str()));
}

AnsiString TCueLine::Field(int k) const {
    return Has(k) ? fields[size_t(k - 1)] : AnsiString();
}

namespace {

// A UTF-8 field in the 8-bit text encoding, each character it has no form for replaced by
// kCueLacking; `lacking` is the first of them, 0 when there is none.
std::string EightBitField(const std::string& utf8, char32_t& lacking) {
    lacking = 0;
    eu16string units;
    std::string text;
    if (!DecodeText(TextEncoding::UTF8, utf8.data(), utf8.size(), units)) {
        // Not UTF-8 at all: only lists that were not checked get here.
        lacking = 0xFFFD;
        return std::string(1, kCueLacking);
    }
    const TextEncoding target = GetApplicationTextEncoding();
    if (EncodeText(target, units.data(), units.size(), text, Unmappable::Fail)) return text;
    std::string one;
    for (size_t i = 0; i < units.size();) {
        const unsigned short u = units.data()[i];
        const bool pair = u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() &&
                          units.data()[i + 1] >= 0xDC00 && units.data()[i + 1] < 0xE000;
        const size_t n = pair ? 2 : 1;
        if (EncodeText(target, units.data() + i, n, one, Unmappable::Fail)) {
            text += one;
        } else {
            text += kCueLacking;
            if (lacking == 0)
                lacking =
                    pair ? 0x10000 + ((char32_t(u) - 0xD800) << 10) + (units.data()[i + 1] - 0xDC00) : u;
        }
        i += n;
    }
    return text;
}

// The line's fields: cut at each ',', at most kCueFields, converted from UTF-8 when the list is,
// each kept up to kCueFieldRoom bytes of its 8-bit text.
void SplitFields(const std::string& text, bool utf8, TCueLine& line) {
    std::vector<std::string> raw(1);
    for (const char c : text) {
        if (c != ',') {
            raw.back() += c;
            continue;
        }
        if (raw.size() == size_t(kCueFields)) break;
        raw.emplace_back();
    }
    for (std::string& field : raw) {
        char32_t lacking = 0;
        if (utf8) field = EightBitField(field, lacking);
        if (field.size() > size_t(kCueFieldRoom)) {
            field.resize(size_t(kCueFieldRoom));
            ++line.cut;
        }
        line.fields.push_back(AnsiString(field));
        line.lacking.push_back(lacking);
    }
}

} // namespace

std::vector<TCueLine> SplitCueList(const char* data, size_t size) {
    std::vector<TCueLine> lines;
    if (!data) return lines;
    size = std::min<size_t>(size, size_t(kCueListMaxBytes));
    const bool utf8 = CueListIsUtf8(data, size);
    size_t i = StartsWithByteOrderMark(data, size) ? 3 : 0;
    int fileLine = 1;
    while (i < size) {
        for (; i < size && static_cast<unsigned char>(data[i]) < 32; ++i)
            if (data[i] == '\n' || (data[i] == '\r' && (i + 1 >= size || data[i + 1] != '\n'))) ++fileLine;
        if (i >= size) break;
        const size_t start = i;
        while (i < size && static_cast<unsigned char>(data[i]) >= 32)
            ++i;
        TCueLine line;
        line.number = int(lines.size()) + 1;
        line.fileLine = fileLine;
        SplitFields(std::string(data + start, i - start), utf8, line);
        lines.push_back(std::move(line));
    }
    return lines;
}

const TCueText* FirstUnmappableText(const TCuePlan& plan) {
    for (const TCueText& t : plan.texts)
        if (t.lacking != 0) return &t;
    return nullptr;
}

AnsiString CueUnmappableMessage(int fileLine, char32_t character, bool german) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(character));
    const std::wstring number = std::to_wstring(fileLine);
    const std::wstring name(code, code + std::strlen(code));
    const std::wstring text =
        german
            ? L"Zeile " + number + L" der Cue-Liste enthält das Zeichen " + name +
                  L", das die 8-Bit-Texte des Dokuments nicht darstellen können. Es wurde nichts importiert."
            : L"Line " + number + L" of the cue list holds the character " + name +
                  L", which the document's 8-bit texts cannot hold. Nothing was imported.";
    return AnsiString(eu16string(text.c_str()));
}

int CueNumber(const AnsiString& field, int def) {
    const std::string& s = field.std_str();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return def;
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<long long>(v * 10 + (s[i] - '0'), 1LL + INT_MAX);
    v = negative ? -v : v;
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

namespace {

AnsiString Before(const AnsiString& text, char c) {
    const size_t at = text.std_str().find(c);
    return at == std::string::npos ? text : AnsiString(text.std_str().substr(0, at));
}

AnsiString WithoutLeading(const AnsiString& text, char c) {
    const std::string& s = text.std_str();
    const size_t at = s.find_first_not_of(c);
    return AnsiString(at == std::string::npos ? std::string() : s.substr(at));
}

AnsiString WithoutPrefix(const AnsiString& text, const char* prefix) {
    const std::string& s = text.std_str();
    return s.starts_with(prefix) ? AnsiString(s.substr(std::char_traits<char>::length(prefix))) : text;
}

// Cue lists write every field, most of them empty; an empty one is no text to place.
bool Filled(const TCueLine& line, int k) {
    return !line.Field(k).IsEmpty();
}

struct Meter {
    int beats, beatDuration;
};

// A text made of fields, or a fragment of one: where a letter the 8-bit texts lack comes from.
struct Fragment {
    AnsiString text;
    char32_t lacking = 0;
    int line = 0; // of the file
};

Fragment FieldOf(const TCueLine& line, int k) {
    return {line.Field(k), line.Lacks(k), line.fileLine};
}

using Fragments = std::vector<Fragment>;

int Length(const Fragments& text) {
    int length = 0;
    for (const Fragment& f : text)
        length += f.text.Length();
    return length;
}

// Fills the shorter text with blanks to the other's length.
void PadToEqual(Fragments& a, Fragments& b) {
    const int la = Length(a), lb = Length(b);
    Fragments& shorter = la < lb ? a : b;
    shorter.push_back({AnsiString(std::string(size_t(std::abs(la - lb)), ' '))});
}

// The measure a line is for: the header's is the first.
int MeasureOf(const TCueLine& line) {
    return line.number == 1 ? 1 : CueNumber(line.Field(2), 1);
}

// The measures a cue list covers: up to the highest any of its lines names.
int CoveredMeasures(const std::vector<TCueLine>& lines) {
    int last = 0;
    for (const TCueLine& line : lines)
        last = std::max(last, MeasureOf(line));
    return last;
}

class Planner {
  public:
    Planner(const TCueOptions& o, const TCueDocument& d, int covered)
        : options(o), document(d), covered(std::min(covered, d.measureCount)) {}

    void Line(const TCueLine& line);
    TCuePlan Finish();

  private:
    // A meter line's meter holds in its own measure and is carried on to the next meter line, over
    // the measures the list covers inside the selection: the document's own meters elsewhere stay.
    bool Carried(int measure) const {
        return measure <= covered && measure >= document.firstSelected && measure <= document.lastSelected;
    }
    // The cue list's meter in force at a measure, null where the document's own holds.
    const Meter* MeterAt(int measure) const {
        auto it = meters.upper_bound(measure);
        if (it == meters.begin()) return nullptr;
        --it;
        return it->first == measure || Carried(measure) ? &it->second : nullptr;
    }
    long long Duration(int measure) const {
        if (const Meter* m = MeterAt(measure)) return (long long)m->beats * m->beatDuration;
        return document.measureDuration ? document.measureDuration(measure) : 4096;
    }
    // A text to place, made of fragments; it is marked with the first fragment holding a letter the 8-bit
    // texts lack.
    TCueText& Place(int line, int measure, int position, const Fragments& fragments, int effects,
                    int vertical, TCueBox box = TCueBox::None) {
        TCueText t;
        t.line = line;
        t.measure = measure;
        t.position = position;
        for (const Fragment& p : fragments) {
            t.text += p.text;
            if (t.lacking == 0 && p.lacking != 0 && p.text.std_str().find(kCueLacking) != std::string::npos) {
                t.lacking = p.lacking;
                t.lackingLine = p.line;
            }
        }
        t.effects = effects;
        t.size = options.fontSize;
        t.vertical = vertical;
        t.box = box;
        plan.texts.push_back(std::move(t));
        return plan.texts.back();
    }
    void Header(const TCueLine& line);
    void Hit(const TCueLine& line, int measure, int beat, const Fragment& name);
    void StreamerNote(const TCueLine& line, int measure, bool inDocument);

    const TCueOptions& options;
    const TCueDocument& document;
    const int covered;
    TCuePlan plan;
    std::map<int, Meter> meters; // by first measure
    Fragment lastTempo;
    Fragment streamerNote;
};

void Planner::Header(const TCueLine& line) {
    Fragment cue = FieldOf(line, 1), project = FieldOf(line, 2), date = FieldOf(line, 3);
    cue.text = WithoutPrefix(cue.text, "Cue: ");
    project.text = WithoutPrefix(project.text, "Project: ");
    Fragments a{{"File: "}, project, {" "}, cue}, b{{"Date: "}, date};
    PadToEqual(a, b);
    Place(line.number, 1, 0, a, 1, 122, TCueBox::Header);
    Place(line.number, 1, 0, b, 1, 66, TCueBox::Header);
}

void Planner::Hit(const TCueLine& line, int measure, int beat, const Fragment& name) {
    const long long p = 1024LL * (static_cast<long long>(beat) - 1);
    // A beat before the measure or past its end would place the hit outside the measure.
    if (beat < 1 || p >= Duration(measure)) {
        ++plan.skipped;
        return;
    }
    const int position = int(p);
    Fragment code = FieldOf(line, 4);
    code.text = WithoutLeading(WithoutLeading(code.text, '0'), ':');
    Fragments a{{" "}, code}, b{{" "}, FieldOf(line, 7)};
    if (!lastTempo.text.IsEmpty()) a.insert(a.end(), {{" "}, lastTempo});
    if (!streamerNote.text.IsEmpty()) b.insert(b.end(), {{"/"}, streamerNote});
    PadToEqual(a, b);
    Place(line.number, measure, position, a, 0, options.hits, TCueBox::Hit);
    Place(line.number, measure, position, b, 0, options.hits - 56, TCueBox::Hit);
    Place(line.number, measure, position, {Fragment{" "}, name, Fragment{" "}}, 0, options.hits - 133,
          TCueBox::HitName)
        .size = options.fontSize + 4;
    if (line.Field(7) == "-") return;
    TCueStreamer s;
    s.measure = measure;
    s.position = position;
    s.vertical = options.hits + 33;
    long long start = (long long)position - options.streamerLength;
    s.startMeasure = measure;
    if (start < 0) {
        if (measure > 1) {
            s.startMeasure = measure - 1;
            start += Duration(measure - 1);
        } else {
            start = 0;
        }
    }
    s.startPosition = int(std::max<long long>(start, 0));
    plan.streamers.push_back(s);
}

// A tenth field clears the streamer note on every line; a measure line's note is kept for the next
// hit, also one outside the document (it is shown with a hit inside), or placed at once.
void Planner::StreamerNote(const TCueLine& line, int measure, bool inDocument) {
    if (!line.Has(10)) return;
    streamerNote = Fragment{};
    if (line.Field(1) != "-" || measure == 0 || !Filled(line, 10) || line.Field(10) == "5-FLTR") return;
    if (options.improved)
        streamerNote = FieldOf(line, 10);
    else if (options.streamers != 0 && inDocument)
        Place(line.number, measure, 0, {FieldOf(line, 10)}, 1, options.streamers);
}

void Planner::Line(const TCueLine& line) {
    plan.cut += line.cut;
    const bool header = line.number == 1;
    const AnsiString kind = line.Field(1);
    const bool measureLine = kind == "-";
    const bool hitLine = kind == "HIT";
    const int measure = MeasureOf(line);
    if (measure < 1 || measure > document.measureCount) {
        // Outside the document there is no measure to hold the line's texts and meter: the line is
        // counted for the notice instead of being written nowhere without a word.
        ++plan.skipped;
        StreamerNote(line, measure, false);
        return;
    }
    const int beat = measureLine ? 1 : CueNumber(line.Field(3), 1);
    const bool hasBeat = line.Field(3) != "-" && line.Field(3) != "Tacet";

    if (header && line.Has(3)) Header(line);

    if (measureLine && line.Has(4) && line.Field(4) != "-") {
        const AnsiString meterField = line.Field(4);
        const std::string& meter = meterField.std_str();
        const size_t bar = meter.find('|');
        const AnsiString num(meter.substr(0, bar));
        const AnsiString den(bar == std::string::npos ? std::string() : meter.substr(bar + 1));
        if (num != "-" && den != "-") {
            const int beats = CueNumber(num, 4);
            const int denominator = CueNumber(den, 4);
            // Any denominator gives its beat (4|3: beats of 1365 EDU). A meter the record cannot
            // hold, or one of no length, leaves the one in force.
            const int beatDuration = denominator >= 1 ? 4096 / denominator : 0;
            if (beats >= 1 && beats <= 32767 && beatDuration >= 1)
                meters[measure] = {beats, beatDuration};
            else
                ++plan.badMeters;
        }
    }
    // The beat unit of the meter in force, as the meter holds over the measures after its line.
    const Meter* meter = MeterAt(measure);
    const int beatUnit = meter ? meter->beatDuration : 1024;

    Fragment hitName;
    if (hitLine && options.hits != 0) hitName = FieldOf(line, 6);
    if (measureLine && !hasBeat && options.tempo != 0 && Filled(line, 6)) {
        Fragment number = FieldOf(line, 6);
        number.text = Before(number.text, '.');
        // The tempo word is 16 bits: a larger number would wrap to another tempo.
        const int tempo = std::clamp(CueNumber(number.text, 120), -32768, 32767);
        const Fragment text{"MM " + number.text, number.lacking, number.line};
        if (text.text != lastTempo.text) {
            lastTempo = text;
            if (measure == 1 || !options.improved) {
                TCueText& t = Place(line.number, measure, 0, {text}, 1, options.tempo);
                t.flags = 0x1001;
                t.word2 = tempo;
                t.word3 = beatUnit;
            }
        }
    }
    if (measureLine && !hasBeat && options.smpte != 0 && Filled(line, 7)) {
        if (options.improved && measure == 1)
            Place(line.number, measure, 0, {{"Start: "}, FieldOf(line, 7)}, 1, 10, TCueBox::Header);
        else
            Place(line.number, measure, 0, {FieldOf(line, 7)}, 2, options.smpte);
    }
    if (hitLine && measure > 1 && options.hits != 0 && line.Has(7)) Hit(line, measure, beat, hitName);
    if (measureLine && !hasBeat && options.elapsed != 0 && Filled(line, 8)) {
        Fragment elapsed = FieldOf(line, 8);
        std::string text = elapsed.text.std_str();
        const size_t dot = text.find('.');
        if (dot != std::string::npos) text = text.substr(0, options.improved ? dot : dot + 3);
        elapsed.text = AnsiString(text);
        if (options.improved) elapsed.text = WithoutLeading(elapsed.text, '0');
        Place(line.number, measure, 0, {elapsed}, 1, options.elapsed).size = options.fontSize + 2;
    }
    if (options.visuals != 0 && Filled(line, 9))
        Place(line.number, measure, 0, {FieldOf(line, 9)}, 1, options.visuals);
    StreamerNote(line, measure, true);
}

TCuePlan Planner::Finish() {
    // A meter holds until the next meter line: a cue list names a meter only where it changes, and
    // set in that one measure it would leave the measures after it in the old meter, with the hits
    // and streamers placed by it. It is carried only over what the list covers inside the selection.
    for (auto it = meters.begin(); it != meters.end(); ++it) {
        const auto next = std::next(it);
        const int until = next == meters.end() ? document.measureCount : next->first - 1;
        const int first = std::max(it->first + 1, document.firstSelected);
        const int last = std::min({until, covered, document.lastSelected});
        const auto add = [&](int from, int to) {
            TCueMeter m;
            m.first = from;
            m.last = to;
            m.beats = it->second.beats;
            m.beatDuration = it->second.beatDuration;
            plan.meters.push_back(m);
        };
        if (first <= last && first == it->first + 1) {
            add(it->first, last);
        } else {
            add(it->first, it->first);
            if (first <= last) add(first, last);
        }
    }
    return std::move(plan);
}

} // namespace

TCuePlan PlanCueImport(const std::vector<TCueLine>& lines, const TCueOptions& options,
                       const TCueDocument& document) {
    Planner planner(options, document, CoveredMeasures(lines));
    for (const TCueLine& line : lines)
        planner.Line(line);
    return planner.Finish();
}
