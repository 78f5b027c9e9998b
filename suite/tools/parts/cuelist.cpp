// Auricle film-cue lists split into lines and fields and read into texts, meters and streamers.
#include "cuelist.h"

#include <algorithm>
#include <climits>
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

TCueListFault CheckCueList(const char* data, size_t size) {
    if (!data) return TCueListFault::NoLines;
    size = std::min<size_t>(size, size_t(kCueListMaxBytes));
    if (std::memchr(data, 0, size)) return TCueListFault::NulBytes;
    const bool utf8 = StartsWithByteOrderMark(data, size);
    eu16string decoded;
    if (!DecodeText(utf8 ? TextEncoding::UTF8 : GetApplicationTextEncoding(), data, size, decoded))
        return TCueListFault::InvalidText;
    for (size_t i = utf8 ? 3 : 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 32) return TCueListFault::None;
    return TCueListFault::NoLines;
}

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
    return AnsiString("\"") + path + tail + AnsiString(eu16string(why));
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
        L" time signatures of the cue list are malformed (such as 0|4, 4|3 or 40000|4) and were not "
        L"imported.",
        L" Taktangaben der Cue-Liste sind fehlerhaft (wie 0|4, 4|3 oder 40000|4) und wurden nicht "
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

std::vector<TCueLine> SplitCueList(const char* data, size_t size) {
    std::vector<TCueLine> lines;
    if (!data) return lines;
    size = std::min<size_t>(size, size_t(kCueListMaxBytes));
    size_t i = StartsWithByteOrderMark(data, size) ? 3 : 0;
    while (i < size) {
        while (i < size && static_cast<unsigned char>(data[i]) < 32)
            ++i;
        if (i >= size) break;
        TCueLine line;
        line.number = int(lines.size()) + 1;
        std::string field;
        bool full = false, cutField = false;
        for (; i < size && static_cast<unsigned char>(data[i]) >= 32; ++i) {
            if (full) continue;
            if (data[i] == ',') {
                line.fields.push_back(AnsiString(field));
                field.clear();
                full = line.fields.size() == size_t(kCueFields);
                cutField = false;
            } else if (field.size() < size_t(kCueFieldRoom)) {
                field += data[i];
            } else if (!cutField) {
                cutField = true;
                ++line.cut;
            }
        }
        if (!full) line.fields.push_back(AnsiString(field));
        lines.push_back(std::move(line));
    }
    return lines;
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

// Fills the shorter text with blanks to the other's length.
void PadToEqual(AnsiString& a, AnsiString& b) {
    if (a.Length() < b.Length()) a += AnsiString(std::string(size_t(b.Length() - a.Length()), ' '));
    if (b.Length() < a.Length()) b += AnsiString(std::string(size_t(a.Length() - b.Length()), ' '));
}

// Cue lists write every field, most of them empty; an empty one is no text to place.
bool Filled(const TCueLine& line, int k) {
    return !line.Field(k).IsEmpty();
}

struct Meter {
    int beats, beatDuration;
};

class Planner {
  public:
    Planner(const TCueOptions& o, const TCueDocument& d) : options(o), document(d) {}

    void Line(const TCueLine& line);
    TCuePlan Finish();

  private:
    // The cue list's meter in force at a measure: the one of the nearest meter line at or before it.
    const Meter* MeterAt(int measure) const {
        auto it = meters.upper_bound(measure);
        return it == meters.begin() ? nullptr : &std::prev(it)->second;
    }
    long long Duration(int measure) const {
        if (const Meter* m = MeterAt(measure)) return (long long)m->beats * m->beatDuration;
        return document.measureDuration ? document.measureDuration(measure) : 4096;
    }
    TCueText& Place(int line, int measure, int position, AnsiString text, int effects, int vertical,
                    TCueBox box = TCueBox::None) {
        TCueText t;
        t.line = line;
        t.measure = measure;
        t.position = position;
        t.text = std::move(text);
        t.effects = effects;
        t.size = options.fontSize;
        t.vertical = vertical;
        t.box = box;
        plan.texts.push_back(std::move(t));
        return plan.texts.back();
    }
    void Header(const TCueLine& line);
    void Hit(const TCueLine& line, int measure, int beat, const AnsiString& name);

    const TCueOptions& options;
    const TCueDocument& document;
    TCuePlan plan;
    std::map<int, Meter> meters; // by first measure
    AnsiString lastTempo;
    AnsiString streamerNote;
};

void Planner::Header(const TCueLine& line) {
    const AnsiString cue = WithoutPrefix(line.Field(1), "Cue: ");
    const AnsiString project = WithoutPrefix(line.Field(2), "Project: ");
    AnsiString a = "File: " + project + " " + cue;
    AnsiString b = "Date: " + line.Field(3);
    PadToEqual(a, b);
    Place(line.number, 1, 0, a, 1, 122, TCueBox::Header);
    Place(line.number, 1, 0, b, 1, 66, TCueBox::Header);
}

void Planner::Hit(const TCueLine& line, int measure, int beat, const AnsiString& name) {
    const long long p = 1024LL * (static_cast<long long>(beat) - 1);
    if (beat < 1 || p >= Duration(measure)) {
        ++plan.skipped;
        return;
    }
    const int position = int(p);
    AnsiString code = WithoutLeading(WithoutLeading(line.Field(4), '0'), ':');
    if (!lastTempo.IsEmpty()) code += " " + lastTempo;
    AnsiString second = line.Field(7);
    if (!streamerNote.IsEmpty()) second += "/" + streamerNote;
    PadToEqual(code, second);
    Place(line.number, measure, position, " " + code, 0, options.hits, TCueBox::Hit);
    Place(line.number, measure, position, " " + second, 0, options.hits - 56, TCueBox::Hit);
    Place(line.number, measure, position, " " + name + " ", 0, options.hits - 133, TCueBox::HitName).size =
        options.fontSize + 4;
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

void Planner::Line(const TCueLine& line) {
    plan.cut += line.cut;
    const bool header = line.number == 1;
    const AnsiString kind = line.Field(1);
    const bool measureLine = kind == "-";
    const bool hitLine = kind == "HIT";
    const int measure = header ? 1 : CueNumber(line.Field(2), 1);
    if (measure < 1 || measure > document.measureCount) {
        ++plan.skipped;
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
            // A meter the document cannot hold leaves the one in force.
            if (beats >= 1 && beats <= 32767 && denominator >= 1 && 4096 % denominator == 0)
                meters[measure] = {beats, 4096 / denominator};
            else
                ++plan.badMeters;
        }
    }
    const Meter* meter = MeterAt(measure);
    const int beatUnit = meter ? meter->beatDuration : 1024;

    AnsiString hitName;
    if (hitLine && options.hits != 0) hitName = line.Field(6);
    if (measureLine && !hasBeat && options.tempo != 0 && Filled(line, 6)) {
        const AnsiString number = Before(line.Field(6), '.');
        const int tempo = std::clamp(CueNumber(number, 120), -32768, 32767);
        const AnsiString text = "MM " + number;
        if (text != lastTempo) {
            lastTempo = text;
            if (measure == 1 || !options.improved) {
                TCueText& t = Place(line.number, measure, 0, text, 1, options.tempo);
                t.flags = 0x1001;
                t.word2 = tempo;
                t.word3 = beatUnit;
            }
        }
    }
    if (measureLine && !hasBeat && options.smpte != 0 && Filled(line, 7)) {
        if (options.improved && measure == 1)
            Place(line.number, measure, 0, "Start: " + line.Field(7), 1, 10, TCueBox::Header);
        else
            Place(line.number, measure, 0, line.Field(7), 2, options.smpte);
    }
    if (hitLine && measure > 1 && options.hits != 0 && line.Has(7)) Hit(line, measure, beat, hitName);
    if (measureLine && !hasBeat && options.elapsed != 0 && Filled(line, 8)) {
        std::string elapsed = line.Field(8).std_str();
        const size_t dot = elapsed.find('.');
        if (dot != std::string::npos) elapsed = elapsed.substr(0, options.improved ? dot : dot + 3);
        AnsiString text(elapsed);
        if (options.improved) text = WithoutLeading(text, '0');
        Place(line.number, measure, 0, text, 1, options.elapsed).size = options.fontSize + 2;
    }
    if (options.visuals != 0 && Filled(line, 9))
        Place(line.number, measure, 0, line.Field(9), 1, options.visuals);
    if (line.Has(10)) {
        streamerNote = AnsiString();
        if (measureLine && Filled(line, 10) && line.Field(10) != "5-FLTR") {
            if (options.improved)
                streamerNote = line.Field(10);
            else if (options.streamers != 0)
                Place(line.number, measure, 0, line.Field(10), 1, options.streamers);
        }
    }
}

TCuePlan Planner::Finish() {
    // A meter holds to the next meter line (or the end) as a time signature does: later hits count in it.
    for (auto it = meters.begin(); it != meters.end(); ++it) {
        const auto next = std::next(it);
        TCueMeter m;
        m.first = it->first;
        m.last = next == meters.end() ? document.measureCount : next->first - 1;
        m.beats = it->second.beats;
        m.beatDuration = it->second.beatDuration;
        plan.meters.push_back(m);
    }
    return std::move(plan);
}

} // namespace

TCuePlan PlanCueImport(const std::vector<TCueLine>& lines, const TCueOptions& options,
                       const TCueDocument& document) {
    Planner planner(options, document);
    for (const TCueLine& line : lines)
        planner.Line(line);
    return planner.Finish();
}
