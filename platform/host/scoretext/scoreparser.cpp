// Reading a score text into a Score, with the line and column of the first problem.
#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

#include "scoretext/scoretext.h"
#include "scoretext/scorewords.h"
#include "store/recordlayout.h"
#include "texts/macroman.h"
#include "texts/quotedtext.h"

namespace host::scoretext {

// Turns a score text into a Score in three stages. Tokenize checks the UTF-8 and cuts the text
// into tokens that carry their line and column; Parser::Run hands each line to the reader for its
// keyword; Finish then checks what could only be judged with the whole text read and builds the
// measures. Readers share one position in the token list and collect into one Score, along with
// the places that later messages point at. A problem throws Failure, which Parse turns into an
// empty result and a ParseError, so a caller gets either a whole Score or none.
std::string ParseError::Text() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           QuotedText(message, std::string::npos);
}

namespace {

// Line and column count from 1 and give where the token begins, for a quoted text its opening
// quote. The text of a quoted token has its quotes removed and its escapes resolved, so the quoted
// flag is all that tells the text "staff" from the keyword staff. Columns count bytes, so a
// character of three UTF-8 bytes moves the column by three.
struct Token {
    std::string text;
    int line = 0, column = 0;
    bool quoted = false;
};

// Thrown by Fail and caught in Parse alone. The readers can thus stop at any depth without handing
// an error upward, and the half-built Score goes away with the Parser.
struct Failure {
    ParseError error;
};

// Callers rely on this not returning: after a failed check they go straight on to use the value
// they tested, with no else branch.
[[noreturn]] void Fail(const Token& at, const std::string& message) {
    throw Failure{{at.line, at.column, message}};
}

// The value of two hex digits, or nothing.
std::optional<unsigned char> HexByte(std::string_view digits) {
    Bytes byte;
    // The size is checked first because the digits may be cut short by the end of the text; with
    // exactly two digits there is exactly one byte to return.
    if (digits.size() != 2 || !ParseHex(digits, byte)) return std::nullopt;
    return byte[0];
}

// The bytes of a \xNN escape in a quoted text, `escape` standing at its x: a control character, as
// the dump writes them: 0x01..0x1F or 0x7F, or one of U+0080..U+009F as the two escapes of its
// UTF-8 (\xC2\x80 to \xC2\x9F). A text holds no NUL; other bytes stand as they are.
std::string ControlCharacter(std::string_view escape, const Token& at) {
    // Two digits having been read proves that the escape is at least three characters long, which
    // the substr at 3 below needs in order not to throw.
    const std::optional<unsigned char> byte = HexByte(escape.substr(1, 2));
    if (!byte || *byte == 0 || (*byte >= 0x20 && *byte != 0x7F && *byte != 0xC2))
        Fail(at, "expected two hex digits of a control byte after \\x (\\x01 to \\x1F, \\x7F or "
                 "\\xC2\\x80 to \\xC2\\x9F)");
    if (*byte != 0xC2) return std::string(1, char(*byte));
    // The substr at 5 is reached only once a backslash and x are found at 3, so it too stays
    // within the text. The two escapes are taken together because C2 alone is half a character:
    // \xC2\x85 gives the bytes C2 85, which is U+0085.
    const std::optional<unsigned char> next =
        escape.substr(3, 2) == "\\x" ? HexByte(escape.substr(5, 2)) : std::nullopt;
    // The column moves on by 3 from the x, past the x and its two digits, to the backslash where
    // the second escape should begin.
    if (!next || *next < 0x80 || *next > 0x9F)
        Fail({"", at.line, at.column + 3}, "expected \\x80 to \\x9F after \\xC2 (a control character "
                                           "U+0080 to U+009F)");
    return {char(0xC2), char(*next)};
}

// The bytes of a \uNNNN escape in a quoted text, `escape` standing at its u: a control of a line's
// direction or a line separator, as the dump writes them; any other character stands as it is.
std::string LayoutControl(std::string_view escape, const Token& at) {
    // Near the end of the text this may hold fewer than four characters. The low half is therefore
    // read only when all four are there, and a missing half leaves c at 0, which the test below
    // refuses.
    const std::string_view digits = escape.substr(1, 4);
    const std::optional<unsigned char> high = HexByte(digits.substr(0, 2)),
                                       low = digits.size() == 4 ? HexByte(digits.substr(2)) : std::nullopt;
    const char32_t c = high && low ? char32_t(*high << 8 | *low) : 0;
    const std::string bytes = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)),
                               char(0x80 | (c & 0x3F))};
    // Below U+0800 the three-byte form would not be valid UTF-8, so such values are refused before
    // the bytes are looked at. LayoutControlAt then decides which characters may be written this
    // way.
    if (c < 0x800 || LayoutControlAt(bytes) != c)
        Fail(at, "expected four hex digits of a direction control after \\u (\\u200E, \\u200F, \\u202A to "
                 "\\u202E, \\u2066 to \\u2069, \\u2028 or \\u2029)");
    return bytes;
}

std::string Place(const Token& t) {
    return "line " + std::to_string(t.line) + ", column " + std::to_string(t.column);
}

// A second line or setting for one thing is refused, naming where the first stands, rather than one
// of them winning silently.
[[noreturn]] void Twice(const Token& at, const std::string& message, const Token& first) {
    Fail(at, message + " (first at " + Place(first) + ")");
}

// Where each thing was first written, by name.
using FirstPlaces = std::map<std::string, Token>;

// Keeps `at` as where `thing` is first written; when it was written before, gives where instead.
const Token* WrittenBefore(FirstPlaces& places, const std::string& thing, const Token& at) {
    // emplace leaves an existing entry alone, so the map keeps the first place however often a
    // thing is repeated. The pointer returned goes into the map's node and stays valid while
    // further places are added.
    auto [it, fresh] = places.emplace(thing, at);
    return fresh ? nullptr : &it->second;
}

// The settings of one line by name: each may stand once.
struct OnceEach {
    // The name is the key, so callers pass the setting without its value: id=3 and id=4 both
    // arrive as "id=" and clash. The object lives as long as the line, or the note or entry, whose
    // settings it watches.
    void Take(const Token& at, const std::string& name) {
        if (const Token* first = WrittenBefore(places, name, at))
            Twice(at, name + " is given twice on this line", *first);
    }
    FirstPlaces places; // where each stands
};

// A setting's name as a message gives it: "id=" for id=3, "grace" for grace.
std::string SettingName(std::string_view setting) {
    // The equals sign stays in the name, which keeps a setting with a value apart from a bare word
    // of the same letters.
    const size_t eq = setting.find('=');
    return std::string(eq == std::string_view::npos ? setting : setting.substr(0, eq + 1));
}

// Whether the byte at `i` ends a line: a line feed, or a carriage return not followed by one (a
// CR LF pair ends its line at the LF), so a text written with any of the three line ends reads alike.
bool EndsLine(std::string_view text, size_t i) {
    return text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
}

// Splits the text into words, quoted texts and the single characters ( ) ] |.
std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> tokens;
    int line = 1, column = 1;
    size_t i = 0;
    // All movement through the text goes through here, so that line and column stay in step with
    // i. EndsLine looks at the byte being left: in a CR LF pair the CR only adds a column and the
    // LF starts the new line.
    auto advance = [&] {
        if (EndsLine(text, i))
            ++line, column = 1;
        else
            ++column;
        ++i;
    };
    // Malformed UTF-8 is refused wherever it stands, in a comment as in a text.
    if (const size_t bad = Utf8Fault(text); bad != std::string_view::npos) {
        while (i < bad) // the byte at fault is no line end
            advance();
        Fail({"", line, column}, "not UTF-8: '" + QuotedText(text.substr(bad, 1)) + "'");
    }
    // The opening bracket is left out on purpose: [3:2/8 has to stay one word for CellEntries,
    // while the ] in C4:8] must come off as a token of its own.
    auto single = [](char c) { return c == '(' || c == ')' || c == ']' || c == '|'; };
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            advance();
            continue;
        }
        Token t{"", line, column, false};
        // A comment is recognised only where a token would begin. Inside a word the sign is an
        // ordinary character, which is what lets F#5 be a pitch.
        if (c == '#') {
            while (i < text.size() && !EndsLine(text, i))
                advance();
            continue;
        }
        if (c == '"') {
            t.quoted = true;
            advance();
            for (;;) {
                // A text may not run over a line end, so a forgotten quote is reported at the
                // quote that opened the text rather than swallowing the lines after it.
                if (i >= text.size() || EndsLine(text, i)) Fail(t, "expected the closing quote of this text");
                if (text[i] == '"') {
                    advance();
                    break;
                }
                if (text[i] == '\\') {
                    advance();
                    if (i < text.size() && text[i] == 'x') {
                        // Whole characters, so the text stays UTF-8 as the check above found it.
                        const std::string bytes = ControlCharacter(text.substr(i), {"", line, column});
                        t.text += bytes;
                        for (size_t k = 0; k < 4 * bytes.size() - 1; ++k) // \xNN a byte, less the \ passed
                            advance();
                        continue;
                    }
                    if (i < text.size() && text[i] == 'u') {
                        t.text += LayoutControl(text.substr(i), {"", line, column});
                        for (size_t k = 0; k < 5; ++k) // uNNNN
                            advance();
                        continue;
                    }
                    // Only an escaped quote or backslash gets past this test and is then added by
                    // the common lines below. A backslash at the end of a line is refused here
                    // too, before the missing quote is noticed.
                    if (i >= text.size() || (text[i] != '"' && text[i] != '\\'))
                        Fail({"", line, column}, "expected \\\", \\\\, \\xNN or \\uNNNN after a backslash");
                }
                if (text[i] == '\0') Fail({"", line, column}, "a text may not hold a NUL character");
                t.text += text[i];
                advance();
            }
        } else if (single(c)) {
            t.text = c;
            advance();
        } else {
            // A word also ends at a quote, so name"Flute" gives the same two tokens as name
            // "Flute". At least one character is always taken, since c is none of the stopping
            // characters; an unquoted token is therefore never empty, which CellEntries and
            // ReadEntry rely on when they look at its first character.
            while (i < text.size() && !single(text[i]) && text[i] != ' ' && text[i] != '\t' &&
                   text[i] != '\r' && text[i] != '\n' && text[i] != '"') {
                t.text += text[i];
                advance();
            }
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// Readers whose settings may run over several lines stop at the first token this accepts. A
// keyword that Run handles has to be listed here as well, or the section before it would take the
// word for a setting of its own. Quoted texts never count, so a staff may be named "music".
bool IsKeyword(const Token& t) {
    return !t.quoted &&
           (t.text == "staff" || t.text == "measure" || t.text == "music" || t.text == "chart" ||
            t.text == "mmrest" || t.text == "system" || t.text == "lock" || t.text == "expression" ||
            t.text == "category" || t.text == "assign" || t.text == "palette" || t.text == "expressionfont" ||
            t.text == "exprbaseline" || t.text == "measuretext" || t.text == "slur" || t.text == "shape" ||
            t.text == "articulation" || t.text == "articulate" || t.text == "lyrics" || t.text == "region" ||
            t.text == "repeat" || t.text == "group" || IsNotationKeyword(t.text) || IsRecordKeyword(t.text));
}

// A word no section knows; at the start of a line most likely a keyword of a later version or a typo.
bool IsWord(const Token& t) {
    if (t.quoted || t.text.size() < 2) return false;
    for (char c : t.text)
        if (!(c >= 'a' && c <= 'z') && c != '-') return false;
    return true;
}

[[noreturn]] void UnknownKeyword(const Token& t) {
    Fail(t, "unknown keyword \"" + QuotedText(t.text) +
                "\"; expected staff, measure or music (or chart, mmrest, system, lock, "
                "expression, category, assign, palette, expressionfont, exprbaseline, measuretext, slur, "
                "shape, articulation, articulate, "
                "lyrics, region, repeat, group, chord, suffix, notehead, accidental, playback)");
}

// What one or more measure lines say of a single measure. An empty optional means that the text is
// silent; Finish then carries the earlier time or key onward, and does not carry width and flags.
struct MeasureLine {
    std::optional<std::pair<int, int>> time;
    std::optional<int> key;
    // Staves whose meter the line sets: their own meter, or nothing to follow the score's again.
    std::map<int, std::optional<std::pair<int, int>>> meters;
    std::map<int, Token> meterAt;
    std::optional<int> width, spacing, flags, flags2;
    OnceEach settings; // each but meter, where it is written
};

// An entry while its cell is read: the flag bits to flip once the structure is known.
struct Pending {
    Entry entry;
    uint32_t flip = 0;
    bool inVoice2 = false;
};

// The sum counts EDU at the tuplet's own level and is compared with the ratio when the bracket
// closes. The depth keeps voice-2 entries from filling a tuplet that is open in voice 1, and
// firstEntry stays -1 until an entry has started the tuplet.
struct OpenTuplet {
    frames::TupletRatio ratio;
    long long sum = 0;
    int depth = 0;       // paren depth it was opened at
    int firstEntry = -1; // index in the cell
    Token at;
};

class Parser {
  public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // Each reader takes its own keyword and everything that belongs to it, so the loop always
    // stands at the start of a line's content. Cross-checks wait for Finish, which lets lines
    // stand in any order: music may come before the staff line it refers to. The Score is moved
    // out, so a Parser runs once.
    Score Run() {
        while (pos_ < tokens_.size()) {
            const Token& t = tokens_[pos_];
            if (t.text == "staff" && !t.quoted)
                StaffLine();
            else if (t.text == "measure" && !t.quoted)
                MeasureLineAt();
            else if (t.text == "music" && !t.quoted)
                Music();
            else if (t.text == "chart" && !t.quoted)
                ChartLine();
            else if (t.text == "mmrest" && !t.quoted)
                RestLine();
            else if (t.text == "system" && !t.quoted)
                SystemLine();
            else if (t.text == "lock" && !t.quoted)
                LockLine();
            else if ((t.text == "slur" || t.text == "shape") && !t.quoted)
                ShapeLine(t.text == "slur");
            else if (t.text == "articulation" && !t.quoted)
                ArticulationLine();
            else if (t.text == "articulate" && !t.quoted)
                ArticulateLine();
            else if (t.text == "region" && !t.quoted)
                RegionLine();
            else if (t.text == "repeat" && !t.quoted)
                RepeatLine();
            else if (t.text == "group" && !t.quoted)
                GroupLine();
            else if (!t.quoted && ExpressionLine(t.text))
                continue;
            else if (t.text == "lyrics" && !t.quoted)
                LyricsLine();
            else if (!t.quoted && IsNotationKeyword(t.text))
                NotationLine();
            else if (!t.quoted && IsRecordKeyword(t.text))
                RecordLine();
            else if (IsWord(t))
                UnknownKeyword(t);
            else
                Fail(t, "expected staff, measure or music (or chart, mmrest, system, lock)");
        }
        Finish();
        return std::move(score_);
    }

  private:
    // One line for one thing (`thing` names it: "staff 3"), first written at `at`; a second is refused
    // with `message`.
    void Unique(const std::string& thing, const Token& at, const std::string& message) {
        if (const Token* first = WrittenBefore(written_, thing, at)) Twice(at, message, *first);
    }

    // A line names `staff` at `at`: the score must define it, wherever its staff line stands.
    void NamesStaff(int staff, const Token& at) { namedStaves_.emplace_back(staff, at); }

    // Text expressions: definitions, categories, assignments, palette order, default font.
    bool ExpressionLine(const std::string& keyword) {
        Expressions& x = score_.expressions;
        if (keyword == "expression") {
            const Token& line = Next("expression");
            ExpressionDef d;
            d.number = Number("a definition number", 1, 32767);
            Unique("expression " + std::to_string(d.number), line,
                   "expression " + std::to_string(d.number) + " is already defined");
            d.text = Quoted("the expression's text");
            OnceEach settings;
            // The settings run until the next keyword, not the line's end, so a long definition
            // may be broken over lines. Each setting's name is checked for repetition before its
            // value is read, so a repeat is reported at the name.
            while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
                const Token& option = Next("an expression setting");
                settings.Take(option, option.text);
                if (option.text == "description")
                    d.description = Quoted("a description");
                else if (option.text == "marking")
                    d.category = Number("a category word", 0, 0xFFFF);
                else if (option.text == "flags")
                    d.flags = Hex("a flag word");
                else if (option.text == "word2")
                    d.word2 = Number("word 2", -32768, 32767);
                else if (option.text == "word3")
                    d.word3 = Number("word 3", -32768, 32767);
                else if (option.text == "shortcut")
                    d.shortcut = Number("a key", 1, 255);
                else if (option.text == "enclosure") {
                    const Token& h = Next("an enclosure");
                    Bytes bytes;
                    // An enclosure is exactly 12 bytes; 24 hex digits give 12, and a shorter or
                    // longer run is refused rather than padded or cut.
                    if (!ParseHex(h.text, bytes) || bytes.size() != 12) Fail(h, "expected 24 hex digits");
                    d.enclosure = bytes;
                } else
                    Fail(option, "expected description, marking, flags, word2, word3, enclosure or shortcut");
            }
            x.definitions.push_back(std::move(d));
        } else if (keyword == "category") {
            const Token& line = Next("category");
            CategoryDef c;
            c.number = Number("a category number", 1, 999);
            Unique("category " + std::to_string(c.number), line,
                   "category " + std::to_string(c.number) + " is already defined");
            c.name = Quoted("the category's name");
            OnceEach settings;
            // A loop although values may stand once: the second round exists to reach Take, which
            // then names both places. A plain if would leave the second word to be reported as
            // something unexpected.
            while (AtWord("values")) {
                settings.Take(Next("values"), "values");
                for (int& v : c.values)
                    v = Number("a category value", -32768, 32767);
            }
            x.categories.push_back(std::move(c));
        } else if (keyword == "assign") {
            Next("assign");
            AssignmentDef a;
            a.measure = Number("a measure number", 1, 32767);
            // A staff list is recognised by its prefix before Number sees the token, because
            // Number would refuse the text. For list=4 the substr at 5 leaves "4".
            if (!Ahead().quoted && Ahead().text.rfind("list=", 0) == 0) {
                const Token& t = Next("a staff list");
                const auto n = ReadInteger(t.text.substr(5));
                if (!n || *n < 1 || *n > 32767) Fail(t, "expected list=<staff list> (1 to 32767)");
                a.staff = int(*n);
                a.staffList = true;
            } else {
                a.staff = Number("a staff number or list=<staff list>", 0, 32767);
                // The token just read is the one before pos_, so an undefined staff is reported at
                // its number. A staff list's number is not noted, since it does not name a staff.
                if (a.staff != 0) NamesStaff(a.staff, tokens_[pos_ - 1]); // 0: every staff
            }
            a.definition = Number("a definition number", 0, 32767);
            OnceEach settings;
            while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
                const Token& option = Next("an assignment setting");
                settings.Take(option, option.text);
                if (option.text == "at")
                    a.at = Number("an EDU position", 0, 32767);
                else if (option.text == "shift")
                    a.shift = Number("a horizontal offset", -32768, 32767);
                else if (option.text == "offset")
                    a.offset = Number("an offset", -32768, 32767);
                else if (option.text == "flags")
                    a.flags = Hex("a flag word");
                else
                    Fail(option, "expected at, shift, offset or flags");
            }
            // A measure that is only mentioned still has to exist, so the score is made long
            // enough to reach it; Finish builds every measure up to the highest one noted.
            highestMeasure_ = std::max(highestMeasure_, a.measure);
            x.assignments.push_back(a);
        } else if (keyword == "palette") {
            Unique("palette", Next("palette"), "the palette order is already given");
            while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
                const Token& t = Next("a palette entry");
                const size_t colon = t.text.find(':');
                // With no colon the substr covers the whole word, and k is empty so that the entry
                // is refused. For 3:241 the colon stands at 1, giving 3 and 241.
                auto n = ReadInteger(t.text.substr(0, colon));
                auto k = colon == std::string::npos ? std::nullopt : ReadInteger(t.text.substr(colon + 1));
                if (!n || !k || *n < 0 || *n > 0xFFFF || *k < 0 || *k > 0xFFFF)
                    Fail(t, "expected a palette entry such as 3:241");
                x.palette.push_back({int(*n), int(*k)});
            }
        } else if (keyword == "exprbaseline") {
            const Token& line = Next("exprbaseline");
            BaselineDef b;
            const Token& side = Next("above or below");
            if (side.quoted || (side.text != "above" && side.text != "below"))
                Fail(side, "expected above or below");
            b.below = side.text == "below";
            b.offset = Number("an offset in EVPU", INT32_MIN, INT32_MAX);
            // A baseline line takes its settings from its own line only, as all readers built on
            // Settings do. Integers is asked for exactly one number, so the index 0 is always
            // there.
            Settings([&](const Token& t, const std::string& name, const std::string& v) {
                if (name != "staff" && name != "system") Fail(t, "expected staff= or system=");
                (name == "staff" ? b.staff : b.system) =
                    int(Integers(t, v, ',', 1, "a staff or system number (1 to 32767)", 1, 32767)[0]);
                if (name == "staff") NamesStaff(b.staff, t);
            });
            // A baseline is known by its side, staff and system together, so the check has to wait
            // until all three are read. An above and a below line for one staff therefore stand
            // side by side, while two above lines for the same staff and system clash.
            Unique("exprbaseline " + side.text + " " + std::to_string(b.staff) + " " +
                       std::to_string(b.system),
                   line, "this expression baseline is already given");
            x.baselines.push_back(b);
        } else if (keyword == "measuretext") {
            Next("measuretext");
            MeasureTextDef t;
            t.staff = Number("a staff number", 1, 32767);
            NamesStaff(t.staff, tokens_[pos_ - 1]);
            t.measure = Number("a measure number", 1, 32767);
            t.text = Quoted("the text's first line");
            // Each further quoted text is another line of the same text, joined by a carriage
            // return: "dolce" "legato" becomes dolce, CR, legato. The first unquoted token ends
            // the text and starts the settings.
            while (pos_ < tokens_.size() && tokens_[pos_].quoted)
                t.text += "\r" + tokens_[pos_++].text;
            OnceEach settings;
            while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
                const Token& option = Next("a measure-text setting");
                settings.Take(option, option.text);
                if (option.text == "x")
                    t.x = Number("a horizontal position", -32768, 32767);
                else if (option.text == "y")
                    t.y = Number("a vertical position", -32768, 32767);
                else if (option.text == "bounded")
                    t.bounded = true;
                else
                    Fail(option, "expected x, y or bounded");
            }
            highestMeasure_ = std::max(highestMeasure_, t.measure);
            x.measureTexts.push_back(std::move(t));
        } else if (keyword == "expressionfont") {
            Unique("expressionfont", Next("expressionfont"), "the expression font is already given");
            std::array<int, 3> f{};
            f[0] = Number("a font number", 0, 0xFFFF);
            f[1] = Number("a point size", 0, 0xFFFF);
            f[2] = Number("an effects word", 0, 0xFFFF);
            x.font = f;
        } else {
            // No token has been taken at this point, which Run depends on when it offers the same
            // keyword to the next test.
            return false;
        }
        return true;
    }
    std::string Quoted(const char* what) {
        const Token& t = Next(what);
        if (!t.quoted) Fail(t, std::string("expected ") + what + " in quotes");
        return t.text;
    }
    // A 16-bit word returned as an int, so 0x8000 to 0xFFFF stay positive and do not turn
    // negative.
    int Hex(const char* what) {
        const Token& t = Next(what);
        auto v = ReadHex(t.text);
        if (!v || *v > 0xFFFF) Fail(t, std::string("expected ") + what + " 0x0000..0xFFFF");
        return int(*v);
    }

    // The reference returned stays good for the whole parse because the token list is not changed
    // once the Parser is built; readers hold on to such references while taking more tokens.
    // Running out of tokens fails here, so callers need not test for the end.
    const Token& Next(const char* what) {
        if (pos_ >= tokens_.size()) Fail(End(), std::string("expected ") + what);
        return tokens_[pos_++];
    }
    bool AtWord(const char* word) const {
        return pos_ < tokens_.size() && !tokens_[pos_].quoted && tokens_[pos_].text == word;
    }
    // Whether the token just taken is the first of its line.
    bool TookLineStart() const { return pos_ == 1 || tokens_[pos_ - 2].line != tokens_[pos_ - 1].line; }
    // Returns a copy, since at the end of the text there is no token to refer to and End makes one
    // up. The caller may look at it without testing for the end.
    Token Ahead() const { return pos_ < tokens_.size() ? tokens_[pos_] : End(); }
    Token End() const {
        if (tokens_.empty()) return {"", 1, 1};
        Token last = tokens_.back();
        last.column += int(last.text.size());
        return last;
    }
    // The range is tested on the wide value before it is narrowed, so a number too large for an
    // int is refused instead of wrapping. A quoted number is refused as well. The name and both
    // bounds go into the message, so the range passed is also what the reader of the message sees.
    int Number(const char* what, long long low, long long high) {
        const Token& t = Next(what);
        auto n = ReadInteger(t.text);
        if (t.quoted || !n || *n < low || *n > high)
            Fail(t, std::string("expected ") + what + " (" + std::to_string(low) + " to " +
                        std::to_string(high) + ")");
        return int(*n);
    }

    void LyricsLine() {
        const Token& line = Next("lyrics");
        const Token& kind = Next("verse, chorus or section");
        static const char* const kKinds[] = {"verse", "chorus", "section"};
        Lyric lyric;
        lyric.kind = -1;
        for (int k = 0; k < 3; ++k)
            if (!kind.quoted && kind.text == kKinds[k]) lyric.kind = k;
        if (lyric.kind < 0) Fail(kind, "expected verse, chorus or section");
        lyric.number = Number("a lyric number", 1, 32767);
        const Token& text = Next("a quoted text");
        if (!text.quoted) Fail(text, "expected a quoted text");
        lyric.text = text.text;
        const std::string thing = std::string(kKinds[lyric.kind]) + " " + std::to_string(lyric.number);
        // Written out instead of calling Unique because the two places differ: the line's keyword
        // is remembered as the first place, but a repeat is reported at the verse, chorus or
        // section word.
        if (const Token* first = WrittenBefore(written_, "lyrics " + thing, line))
            Twice(kind, thing + " is already defined", *first);
        score_.lyrics.push_back(std::move(lyric));
    }

    // ly=<v|c|s><n>[.<syl>][/<dx>/<dy>/<ext>]; false when malformed.
    bool ReadLyricRef(std::string_view a, LyricRef& ref) {
        static constexpr std::string_view kKinds = "vcs";
        if (a.empty() || kKinds.find(a[0]) == std::string_view::npos) return false;
        // The kind is the letter's position in the list, so v, c and s give 0, 1 and 2, the same
        // numbers that LyricsLine takes from its own list. The two lists must keep the same order.
        ref.kind = int(kKinds.find(a[0]));
        a.remove_prefix(1);
        const size_t slash = a.find('/');
        std::string_view head = a.substr(0, slash);
        const size_t dot = head.find('.');
        auto number = ReadInteger(head.substr(0, dot));
        if (!number || *number < 1 || *number > 32767) return false;
        ref.number = int(*number);
        // A lyric not used before starts at 0, so its first syllable without a number is 1. The
        // count belongs to the lyric and runs on in text order through the whole score: ly=v1,
        // ly=v1.5, ly=v1 gives syllables 1, 5 and 6.
        int& last = syllablesUsed_[{ref.kind, ref.number}];
        if (dot != std::string_view::npos) {
            auto syl = ReadInteger(head.substr(dot + 1));
            if (!syl || *syl < 1 || *syl > 32767) return false;
            ref.syllable = int(*syl);
        } else {
            ref.syllable = last + 1;
        }
        last = ref.syllable;
        if (slash == std::string_view::npos) return true;
        std::string_view rest = a.substr(slash + 1);
        int* fields[] = {&ref.dx, &ref.dy, &ref.extension};
        for (int k = 0; k < 3; ++k) {
            const size_t next = rest.find('/');
            // The first two numbers must be followed by a slash and the third must not be, so the
            // tail is given whole or not at all. In v1.2/0/0/40 the three fields become 0, 0 and
            // 40; v1.2/0/0 is refused.
            if ((next == std::string_view::npos) != (k == 2)) return false;
            auto v = ReadInteger(rest.substr(0, next));
            if (!v || *v < -32768 || *v > 32767) return false;
            *fields[k] = int(*v);
            if (next != std::string_view::npos) rest.remove_prefix(next + 1);
        }
        return true;
    }

    void StaffLine() {
        const Token& keyword = Next("staff");
        Staff staff;
        staff.number = Number("a staff number", 1, 32767);
        Unique("staff " + std::to_string(staff.number), keyword,
               "staff " + std::to_string(staff.number) + " is already defined");
        OnceEach settings;
        while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
            const Token& option = Next("a staff setting");
            if (option.text == "name" || option.text == "abbr" || option.text == "clef" ||
                option.text == "transpose")
                settings.Take(option, option.text);
            if (option.text == "name" || option.text == "abbr") {
                const Token& text = Next("a quoted text");
                if (!text.quoted) Fail(text, "expected a quoted text");
                (option.text == "name" ? staff.name : staff.abbr) = text.text;
            } else if (option.text == "clef") {
                const Token& clef = Next("a clef");
                auto c = ReadClef(clef.text);
                if (!c)
                    Fail(clef, "expected a clef (treble, alto, tenor, bass, percussion, treble8vb, bass8vb "
                               "or 0..15)");
                staff.clef = *c;
            } else if (option.text == "transpose") {
                staff.transposition = Transposition();
            } else if (TookLineStart() && IsWord(option)) {
                UnknownKeyword(option);
            } else {
                Fail(option, "unknown staff setting \"" + QuotedText(option.text) +
                                 "\"; expected name, abbr, clef or transpose");
            }
        }
        // Staves are kept in the order written, not by number. Finish uses that order to decide
        // whether a group runs downward.
        score_.staves.push_back(staff);
    }

    void GroupLine() {
        const Token& keyword = Next("group");
        Group group;
        group.number = Number("a group number", 1, 32767);
        Unique("group " + std::to_string(group.number), keyword,
               "group " + std::to_string(group.number) + " is already defined");
        const Token& word = Next("staves");
        if (word.quoted || word.text != "staves") Fail(word, "expected staves");
        OnceEach settings;
        // The word staves has been read outside the loop, so it is noted here by hand; a second
        // one later on the line is then reported as given twice.
        settings.Take(word, "staves");
        const Token& range = Next("the group's staves");
        // The search starts at 1 so that a leading minus is not taken for the dash of a range. A
        // text without a dash means one staff, so 2 reads as 2-2.
        const size_t dash = range.text.find('-', 1);
        auto a = ReadInteger(range.text.substr(0, dash));
        auto b = dash == std::string::npos ? a : ReadInteger(range.text.substr(dash + 1));
        if (range.quoted || !a || !b || *a < 1 || *a > 32767 || *b < 1 || *b > 32767)
            Fail(range, "expected the group's first and last staff such as 1-3");
        // The numbers may well fall, as in 3-1: whether the first staff comes before the last
        // depends on the order of the staff lines and is judged in Finish, which points back to
        // this token through groupAt_.
        group.first = int(*a), group.last = int(*b);
        NamesStaff(group.first, range);
        NamesStaff(group.last, range);
        while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
            const Token& option = Next("a group setting");
            if (!option.quoted && (option.text == "staves" || option.text == "name" ||
                                   option.text == "abbr" || option.text == "namey" || option.text == "abbry"))
                settings.Take(option, option.text);
            if (!option.quoted && (option.text == "name" || option.text == "abbr"))
                (option.text == "name" ? group.name : group.abbr) =
                    Quoted(option.text == "name" ? "the group's name" : "the group's abbreviated name");
            else if (!option.quoted && (option.text == "namey" || option.text == "abbry"))
                (option.text == "namey" ? group.nameY : group.abbrY) =
                    Number("a vertical position", -32768, 32767);
            else if (TookLineStart() && IsWord(option))
                UnknownKeyword(option);
            else
                Fail(option, "unknown group setting \"" + QuotedText(option.text) +
                                 "\"; expected name, abbr, namey or abbry");
        }
        score_.groups.push_back(std::move(group));
        groupAt_.push_back(range);
    }

    // Every form comes down to one 16-bit word. A known name is looked up, key and chromatic build
    // the word from two numbers each, and word takes it directly as hex for a transposition the
    // other forms do not express.
    uint16_t Transposition() {
        const Token& t = Next("a transposition");
        if (auto named = NamedTransposition(t.text)) return *named;
        if (t.text == "key") {
            int sharps = Number("the sharps the key adds", -32, 31);
            int steps = Number("the diatonic steps", -32, 31);
            return KeyTransposition(sharps, steps);
        }
        if (t.text == "chromatic") {
            int steps = Number("the diatonic steps", -128, 127);
            int alteration = Number("the alteration", -8, 7);
            return ChromaticTransposition(steps, alteration);
        }
        if (t.text == "word") {
            const Token& w = Next("a transposition word");
            auto v = ReadHex(w.text);
            if (!v || *v > 0xFFFF) Fail(w, "expected a transposition word 0x0000..0xFFFF");
            return uint16_t(*v);
        }
        Fail(t, "expected a transposition (none, Bb, A, Eb, F, key, chromatic or word)");
    }

    void MeasureLineAt() {
        Next("measure");
        const Token& range = Next("a measure or a range of measures");
        int first = 0, last = 0;
        size_t dash = range.text.find('-', 1);
        auto a = ReadInteger(range.text.substr(0, dash));
        auto b = dash == std::string::npos ? a : ReadInteger(range.text.substr(dash + 1));
        // A range must not fall, so 8-1 is refused, and a single number stands for itself. All of
        // it is checked before any setting is read.
        if (!a || !b || *a < 1 || *b < *a || *b > 32767)
            Fail(range, "expected a measure number or a range such as 1-8");
        first = int(*a), last = int(*b);
        MeasureLine line;
        while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
            const Token& option = Next("a measure setting");
            // A line may give the meters of several staves, so meter is left out of the once-only
            // check; meterAt checks it for each staff instead.
            if (option.text != "meter" && !option.quoted) line.settings.Take(option, option.text);
            if (option.text == "time") {
                line.time = Time();
            } else if (option.text == "meter") {
                // Taken before Number moves on, so that the place remembered for a meter is the
                // staff number behind the word meter.
                Token at = Ahead();
                int staff = Number("a staff number", 1, 32767);
                NamesStaff(staff, at);
                if (auto first = line.meterAt.find(staff); first != line.meterAt.end())
                    Twice(at, "the meter of staff " + std::to_string(staff) + " is given twice on this line",
                          first->second);
                // Storing an empty meter is not the same as storing nothing: the entry makes
                // Finish drop the staff's own meter from this measure on, while no entry leaves
                // the meter as it was.
                if (AtWord("score")) {
                    ++pos_;
                    line.meters[staff] = std::nullopt;
                } else {
                    line.meters[staff] = Time();
                }
                line.meterAt.insert_or_assign(staff, at);
            } else if (option.text == "key") {
                const Token& k = Next("a key");
                if (k.text == "word") {
                    const Token& w = Next("a key word");
                    auto v = ReadHex(w.text);
                    if (!v || *v > 0xFFFF) Fail(w, "expected a key word 0x0000..0xFFFF");
                    line.key = int(*v);
                } else {
                    auto key = ReadKey(k.text);
                    if (!key) Fail(k, "expected a key such as C, Bb, F#m or -3");
                    line.key = *key;
                }
            } else if (option.text == "width") {
                line.width = Number("a width in EVPU", -32768, 32767);
            } else if (option.text == "spacing") {
                line.spacing = Number("a spacing mode", 0, 7);
            } else if (option.text == "flags" || option.text == "flags2") {
                const Token& w = Next("a flag word");
                auto v = ReadHex(w.text);
                if (!v || *v > 0xFFFF) Fail(w, "expected a flag word 0x0000..0xFFFF");
                (option.text == "flags" ? line.flags : line.flags2) = int(*v);
            } else if (TookLineStart() && IsWord(option)) {
                UnknownKeyword(option);
            } else {
                Fail(option, "unknown measure setting \"" + QuotedText(option.text) +
                                 "\"; expected time, key, meter, width, spacing, flags or flags2");
            }
        }
        // The line is copied to each measure of its range, and a measure that already has one is
        // merged. After measure 1-8 time 4/4, a line measure 5 key G leaves measure 5 with both,
        // while measure 5 time 3/4 is refused.
        for (int m = first; m <= last; ++m) {
            auto [it, fresh] = measureLines_.emplace(m, line);
            if (!fresh) MergeMeasureLine(m, it->second, line);
        }
        highestMeasure_ = std::max(highestMeasure_, last);
    }

    // A second line for a measure adds what the first does not give; what both give must agree.
    static void MergeMeasureLine(int m, MeasureLine& mine, const MeasureLine& theirs) {
        // The name passed must be the very word that the line uses for the setting, since both
        // places are looked up by it and at() throws for a name not noted. A field with a value
        // always has its place, because MeasureLineAt notes the word before it stores the value.
        // Equal values pass, so saying the same thing twice is no error.
        auto take = [&](const char* name, auto& field, const auto& value) {
            if (!value) return;
            const Token& at = theirs.settings.places.at(name);
            if (field && *field != *value)
                Twice(at, "measure " + std::to_string(m) + " already has its " + name,
                      mine.settings.places.at(name));
            field = value;
            mine.settings.places.emplace(name, at);
        };
        take("time", mine.time, theirs.time);
        take("key", mine.key, theirs.key);
        take("width", mine.width, theirs.width);
        take("spacing", mine.spacing, theirs.spacing);
        take("flags", mine.flags, theirs.flags);
        take("flags2", mine.flags2, theirs.flags2);
        for (const auto& [staff, meter] : theirs.meters) {
            const Token& at = theirs.meterAt.at(staff);
            // Following the score's meter (an empty value) and having a meter of its own count as
            // different, so one line saying score and another saying 3/4 for the same staff are
            // refused, even where the score is in 3/4.
            if (auto own = mine.meters.find(staff); own != mine.meters.end() && own->second != meter)
                Twice(at,
                      "measure " + std::to_string(m) + " already has the meter of staff " +
                          std::to_string(staff),
                      mine.meterAt.at(staff));
            mine.meters[staff] = meter;
            mine.meterAt.emplace(staff, at);
        }
    }

    // Gives the number of beats and the length of one beat in EDU, whose product is the room in
    // the measure. With 1024 EDU to a quarter, 6/8 gives 6 and 512, so 3072. The unit may be
    // dotted: 2/4. has two beats of 1536.
    std::pair<int, int> Time() {
        const Token& t = Next("a time signature");
        size_t slash = t.text.find('/');
        auto beats = ReadInteger(t.text.substr(0, slash));
        auto unit = slash == std::string::npos ? std::nullopt : ReadDuration(t.text.substr(slash + 1));
        if (t.quoted || !beats || *beats < 1 || *beats > 999 || !unit)
            Fail(t, "expected a time signature such as 4/4, 6/8 or 2/4.");
        return {int(*beats), *unit};
    }

    void ChartLine() {
        const Token& keyword = Next("chart");
        Chart chart;
        chart.measure = Number("a measure number", 1, 32767);
        Unique("chart " + std::to_string(chart.measure), keyword,
               "measure " + std::to_string(chart.measure) + " already has a beat chart");
        bool width = false;
        OnceEach settings;
        while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
            // Looks for a repeated setting before any of them is read. A handle matches none of
            // these words and may be repeated freely.
            for (const char* word : {"width", "auto", "total", "words"})
                if (AtWord(word)) settings.Take(tokens_[pos_], word);
            if (AtWord("width")) {
                ++pos_;
                chart.width = int16_t(Number("the chart's width", -32768, 32767));
                width = true;
            } else if (AtWord("auto")) {
                ++pos_;
                chart.autoWidth = int16_t(Number("the automatic width", -32768, 32767));
            } else if (AtWord("total")) {
                ++pos_;
                chart.total = Number("the total duration in EDU", INT32_MIN, INT32_MAX);
            } else if (AtWord("words")) {
                ++pos_;
                chart.word8 = int16_t(Number("the header's word at +8", -32768, 32767));
                chart.word10 = int16_t(Number("the header's word at +10", -32768, 32767));
            } else {
                chart.handles.push_back(Handle(Next("a handle")));
            }
        }
        // The width may stand anywhere among the handles, so its absence shows only once the line
        // is read to its end. The message points at the keyword, there being no better place.
        if (!width) Fail(keyword, "expected the chart's width (width <evpu>)");
        if (chart.handles.size() > 1999) Fail(keyword, "a beat chart holds at most 1999 handles");
        highestMeasure_ = std::max(highestMeasure_, chart.measure);
        score_.charts.push_back(std::move(chart));
    }

    // <edu>@<pos>[/<auto>][,end=<e>][,w=<word>]
    ChartHandle Handle(const Token& t) {
        ChartHandle h;
        auto fail = [&] { Fail(t, "expected a handle such as 512@60, 512@60/58 or 512@60,end=90"); };
        std::string_view s = t.text;
        size_t comma = s.find(',');
        std::string_view head = s.substr(0, comma);
        size_t at = head.find('@'), slash = head.find('/');
        if (t.quoted || at == std::string_view::npos) fail();
        // For 512@60/58 the at sign stands at 3 and the slash at 6, so the position is the 6 - 3 -
        // 1 = 2 characters from 4, which is 60, and 58 is the automatic position. Without a slash
        // the automatic position is 0.
        auto edu = ReadInteger(head.substr(0, at));
        auto position =
            ReadInteger(head.substr(at + 1, slash == std::string_view::npos ? slash : slash - at - 1));
        auto automatic = slash == std::string_view::npos ? std::optional<long long>(0)
                                                         : ReadInteger(head.substr(slash + 1));
        auto fits = [](const std::optional<long long>& v) { return v && *v >= -32768 && *v <= 32767; };
        if (!edu || *edu < INT32_MIN || *edu > INT32_MAX || !fits(position) || !fits(automatic)) fail();
        h.edu = int32_t(*edu);
        h.pos = int16_t(*position);
        h.autoPos = int16_t(*automatic);
        // Here comma is the one in front of the next setting, and it moves on before the setting
        // is used. In 512@60,end=90 one round reads end=90 and finds no further comma, which ends
        // the loop. An empty part, as after a trailing comma, matches neither name and is refused.
        while (comma != std::string_view::npos) {
            size_t start = comma + 1;
            comma = s.find(',', start);
            std::string_view a = s.substr(start, comma == std::string_view::npos ? comma : comma - start);
            std::optional<long long> v;
            if (a.starts_with("end=")) {
                v = ReadInteger(a.substr(4));
                if (!fits(v)) fail();
                h.end = int16_t(*v);
            } else if (a.starts_with("w=")) {
                v = ReadInteger(a.substr(2));
                if (!fits(v)) fail();
                h.word10 = int16_t(*v);
            } else {
                fail();
            }
        }
        return h;
    }

    void RestLine() {
        const Token& keyword = Next("mmrest");
        MultimeasureRest rest;
        rest.measure = Number("a measure number", 1, 32767);
        Unique("mmrest " + std::to_string(rest.measure), keyword,
               "measure " + std::to_string(rest.measure) + " already has a multimeasure rest");
        // Both words are required, and in this order. The width may be negative, the end may not.
        for (const char* word : {"width", "end"}) {
            const Token& w = Next(word);
            if (w.text != word) Fail(w, std::string("expected ") + word);
            (std::string(word) == "width" ? rest.width : rest.end) =
                Number(word, std::string(word) == "width" ? -32768 : 0, 32767);
        }
        highestMeasure_ = std::max(highestMeasure_, rest.measure);
        score_.rests.push_back(rest);
    }

    // "<staff>" or "<staff>@<position>"; nothing when the text is neither.
    static std::optional<std::pair<std::optional<long long>, std::optional<long long>>>
    StaffAt(std::string_view text) {
        const size_t at = text.find('@');
        auto staff = ReadInteger(text.substr(0, at));
        // SystemLine uses an empty result to see where a staff list stops, so a word that is no
        // staff is not an error here. 2@-300 gives staff 2 at -300, and 2 alone gives staff 2 with
        // an empty position.
        if (!staff) return std::nullopt;
        if (at == std::string_view::npos) return std::pair{staff, std::optional<long long>{}};
        auto position = ReadInteger(text.substr(at + 1));
        if (!position) return std::nullopt;
        return std::pair{staff, position};
    }

    void SystemLine() {
        const Token& keyword = Next("system");
        System system;
        system.number = Number("a system number", 1, 32767);
        // Systems are written in order without gaps, starting at 1, so the number always equals
        // the system's place in the list plus one.
        if (system.number != int(score_.systems.size()) + 1)
            Fail(keyword, "expected system " + std::to_string(score_.systems.size() + 1) + " next");
        const Token& word = Next("measures");
        if (word.text != "measures") Fail(word, "expected measures");
        const Token& range = Next("a range of measures");
        size_t dash = range.text.find('-', 1);
        auto a = ReadInteger(range.text.substr(0, dash));
        auto b = dash == std::string::npos ? a : ReadInteger(range.text.substr(dash + 1));
        // The last measure may be one less than the first, which writes a system with no measures,
        // such as 5-4. Anything lower is refused.
        if (!a || !b || *a < 1 || *b < *a - 1 || *b > 32766)
            Fail(range, "expected a range of measures such as 1-4");
        system.first = int(*a), system.last = int(*b);
        system.line = range.line, system.column = range.column;
        OnceEach settings;
        while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
            const Token& option = Next("a system setting");
            settings.Take(option, option.text);
            if (option.text == "margins") {
                system.left = Number("the left margin", -32768, 32767);
                system.right = Number("the right margin", -32768, 32767);
            } else if (option.text == "factor") {
                system.factor = Number("the factor at +14", INT32_MIN, INT32_MAX);
            } else if (option.text == "words") {
                std::array<int, 4> w{};
                for (int& v : w)
                    v = Number("a system word", -32768, 65535);
                system.words = w;
            } else if (option.text == "staves") {
                OnceEach listed; // a system lists a staff once
                // The list ends at the first token that does not read as a staff, and that token
                // is then taken as the next setting. A number out of range still reads as a staff,
                // so it is refused here rather than ending the list quietly.
                while (pos_ < tokens_.size() && !tokens_[pos_].quoted && StaffAt(tokens_[pos_].text)) {
                    const Token& t = tokens_[pos_++];
                    auto [staff, at] = *StaffAt(t.text);
                    if (*staff < 1 || *staff > 32767 || (at && (*at < -999999 || *at > 999999)))
                        Fail(t, "expected a staff number, optionally with its position (2@-300)");
                    listed.Take(t, "staff " + std::to_string(*staff));
                    NamesStaff(int(*staff), t);
                    system.staves.push_back(int(*staff));
                    // Pushed along with the staff, empty when none is written, so that the two
                    // lists stay the same length and share an index.
                    system.positions.push_back(at ? std::optional<int>(int(*at)) : std::nullopt);
                }
                if (system.staves.empty()) Fail(option, "expected the system's staves");
            } else if (option.text == "locked") {
                // Uses the key that LockLine uses, so a lock written both on the system and on a
                // line of its own for the same first measure is refused, whichever comes first.
                Unique("lock " + std::to_string(system.first), option,
                       "a measure-group lock from measure " + std::to_string(system.first) +
                           " is already given");
                system.locked = true;
            } else {
                Fail(option, "expected margins, factor, words, staves or locked");
            }
        }
        score_.systems.push_back(std::move(system));
    }

    void RepeatLine() {
        const Token& keyword = Next("repeat");
        Repeat repeat;
        repeat.measure = Number("a measure number", 1, 32767);
        Unique("repeat " + std::to_string(repeat.measure), keyword,
               "measure " + std::to_string(repeat.measure) + " already ends with a repeat");
        OnceEach settings;
        // A loop so that a second back reaches Take and is reported with both places; without any,
        // the repeat keeps its default.
        while (AtWord("back")) {
            settings.Take(Next("back"), "back");
            repeat.back = Number("the measure the repeat goes back to", 1, 32767);
        }
        score_.repeats.push_back(repeat);
    }

    void LockLine() {
        const Token& keyword = Next("lock");
        Lock lock;
        lock.first = Number("a measure number", 1, 32767);
        Unique("lock " + std::to_string(lock.first), keyword,
               "a measure-group lock from measure " + std::to_string(lock.first) + " is already given");
        const Token& w = Next("end");
        if (w.text != "end") Fail(w, "expected end");
        lock.end = Number("the lock's end measure", 0, 65535);
        score_.locks.push_back(lock);
    }

    // Integers joined by `sep`, each within the 16-bit range or, for words, 0..0xFFFF.
    std::vector<long long> Integers(const Token& t, std::string_view text, char sep, size_t count,
                                    const char* what, long long low = -32768, long long high = 65535) {
        std::vector<long long> out;
        size_t from = 0;
        // The test allows from to equal the length, so a separator at the very end still yields
        // one last empty part. 1,2, is therefore three parts and not two, and is not taken for a
        // complete pair.
        while (from <= text.size()) {
            const size_t at = text.find(sep, from);
            const std::string_view part =
                text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
            // Decimal is tried first and hex only when that fails. The default range covers both
            // ways of writing a 16-bit word; a caller that narrows to a signed short stores 65535
            // as -1.
            std::optional<long long> n = ReadInteger(part);
            if (!n)
                if (auto h = ReadHex(part)) n = (long long)*h;
            if (!n || *n < low || *n > high) Fail(t, std::string("expected ") + what);
            out.push_back(*n);
            if (at == std::string_view::npos) break;
            from = at + 1;
        }
        // The count is exact, so callers may index the result up to count - 1 without testing.
        if (out.size() != count) Fail(t, std::string("expected ") + what);
        return out;
    }
    // The settings name=value of a line up to the next keyword; `notes` and the like alone.
    template <typename F> void Settings(F&& setting) {
        OnceEach settings;
        // Stops at the line's end as well as at a keyword, unlike the loops that read settings
        // word by word. What follows on the next line goes back to Run, so these lines cannot be
        // continued.
        while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_]) && !TookLineStartAhead()) {
            const Token& t = Next("a setting");
            const size_t eq = t.text.find('=');
            settings.Take(t, t.text.substr(0, eq));
            // A bare word reaches the caller with an empty value, just as one written with nothing
            // after its equals sign does. Callers tell the two kinds apart by name.
            setting(t, t.text.substr(0, eq), eq == std::string::npos ? std::string() : t.text.substr(eq + 1));
        }
    }
    // Looks at the token not yet taken, so the caller must first have made sure that there is one.
    bool TookLineStartAhead() const { return pos_ > 0 && tokens_[pos_ - 1].line != tokens_[pos_].line; }

    // A slur line (slur types only) or a shape line (any other type): the same record and settings.
    void ShapeLine(bool slur) {
        const Token& keyword = Next(slur ? "slur" : "shape");
        Slur line;
        line.number = Number("a shape number", 1, 32767);
        const std::string shape = "shape " + std::to_string(line.number);
        // Slurs and shapes share one set of numbers, hence the common key. The first place noted
        // is the line's keyword, while a repeat is reported at the number.
        if (const Token* first = WrittenBefore(written_, shape, keyword))
            Twice(tokens_[pos_ - 1], shape + " is written twice", *first);
        const char* const expected =
            slur ? "a slur type (0, 1, 8, 9, 15 or 16)" : "a shape type other than a slur's (see slur lines)";
        const int type = Number(expected, 0, 65535);
        // Each keyword refuses the other's types, so a type can be written in one way only.
        if (IsSlurType(type) != slur) Fail(tokens_[pos_ - 1], std::string("expected ") + expected);
        EDTSmartShapeNative& s = line.shape;
        s.shapeType = uint16_t(type);
        std::array<Token, 2> ends;
        // Both ends go through the same steps; comparing the pointer tells which one is at hand.
        // Their tokens are kept in the same order, start then end, because Finish matches them by
        // index.
        for (SSENDPT* end : {&s.termSeg1.endPt, &s.termSeg2.endPt}) {
            const Token& t = Next("an end as staff/measure/position");
            ends[end == &s.termSeg1.endPt ? 0 : 1] = t;
            // The range has to admit a full 32-bit position, so staff and measure are narrowed by
            // a test of their own below before they are cast to 16 bits. 1/5/200 means staff 1,
            // measure 5, position 200.
            auto v = Integers(t, t.text, '/', 3, "an end as staff/measure/position", 0, 0xFFFFFFFFll);
            if (v[0] < 1 || v[0] > 32767 || v[1] < 1 || v[1] > 32767)
                Fail(t, "expected an end as staff/measure/position");
            *end = SSENDPT{int16_t(v[0]), int16_t(v[1]), uint32_t(v[2])};
            NamesStaff(int(v[0]), t);
            highestMeasure_ = std::max(highestMeasure_, int(v[1]));
        }
        // Only the measures are compared, so a shape may start and end in the same measure
        // whatever the two positions are.
        if (s.termSeg2.endPt.meas < s.termSeg1.endPt.meas)
            Fail(tokens_[pos_ - 1], "expected the end after the start");
        auto adjust = [&](const Token& t, const std::string& v, SSENDPTADJ& a) {
            auto n = Integers(t, v, ',', 3, "x,y,word");
            a.offset = ETOFFSET(short(n[0]), short(n[1]));
            a.context = int16_t(n[2]);
        };
        auto control = [&](const Token& t, const std::string& v, SSCTLPTADJ& c) {
            auto n = Integers(t, v, ',', 5, "x1,y1,x2,y2,word");
            c.cp1 = ETOFFSET(short(n[0]), short(n[1]));
            c.cp2 = ETOFFSET(short(n[2]), short(n[3]));
            c.context = int16_t(n[4]);
        };
        Settings([&](const Token& t, const std::string& name, const std::string& v) {
            // Flag bits are added with or, here and for flags=, so the two settings work together
            // in either order. With the bit set, the position of each end is an entry number,
            // which Finish looks up.
            if (name == "notes" && v.empty())
                s.flags |= SSF_ENTRYBASED;
            else if (name == "flags")
                s.flags |= uint32_t(Integers(t, v, ',', 1, "flag bits such as 0x2001", 0, 0xFFFFFFFFll)[0]);
            else if (name == "start")
                adjust(t, v, s.termSeg1.endPtAdj);
            else if (name == "end")
                adjust(t, v, s.termSeg2.endPtAdj);
            else if (name == "break1")
                adjust(t, v, s.termSeg1.breakAdj);
            else if (name == "break2")
                adjust(t, v, s.termSeg2.breakAdj);
            else if (name == "c1")
                control(t, v, s.termSeg1.ctlPtAdj);
            else if (name == "c2")
                control(t, v, s.termSeg2.ctlPtAdj);
            else if (name == "c")
                control(t, v, s.ctlPtAdj);
            else if (name == "note")
                s.endNote = int16_t(Integers(t, v, ',', 1, "a note index", -32768, 32767)[0]);
            else if (name == "marks")
                line.marks = Marks(t, v, s.termSeg1.endPt.meas, s.termSeg2.endPt.meas);
            else
                Fail(t,
                     "expected notes, flags=, start=, end=, break1=, break2=, c1=, c2=, c=, note= or marks=");
        });
        line.slur = slur;
        score_.slurs.push_back(line);
        // Pushed right after the shape itself, which keeps shapeEnds_ and the list of slurs in
        // step.
        shapeEnds_.push_back(ends);
    }

    // marks=none or marks=<measure>[c],...: the measures marked, c with a center shape.
    std::vector<ShapeMark> Marks(const Token& t, const std::string& v, int first, int last) {
        std::vector<ShapeMark> marks;
        // Gives an empty list: no measure is marked.
        if (v == "none") return marks;
        const char* what = "marks=none or marks such as 3,4c,5 within the shape's measures";
        size_t from = 0;
        while (from <= v.size()) {
            const size_t comma = v.find(',', from);
            std::string part = v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            ShapeMark mark;
            // The c is cut off before the number is read. In 3,4c,5 the second part is measure 4
            // with a center shape, and the others are plain.
            if (!part.empty() && part.back() == 'c') mark.center = true, part.pop_back();
            auto m = ReadInteger(part);
            // A mark outside the shape's own measures is refused. Both ends have been read by
            // then, since they stand before the settings on the line.
            if (!m || *m < first || *m > last) Fail(t, std::string("expected ") + what);
            mark.measure = int(*m);
            marks.push_back(mark);
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        return marks;
    }

    void ArticulationLine() {
        const Token& keyword = Next("articulation");
        ArticulationDef a;
        a.number = Number("a definition number", 1, 32767);
        Unique("articulation " + std::to_string(a.number), keyword,
               "articulation " + std::to_string(a.number) + " is already defined");
        a.character = Number("a character", 0, 65535);
        Settings([&](const Token& t, const std::string& name, const std::string& v) {
            // One pointer picks the field, so the range test and the store are written once. A new
            // setting needs a line here and, if it may be negative, a place in signedValue below;
            // as it stands above=-24 is accepted and flags=-1 is refused.
            int* field = name == "font"      ? &a.font
                         : name == "flags"   ? &a.flags
                         : name == "alt"     ? &a.alt
                         : name == "above"   ? &a.above
                         : name == "below"   ? &a.below
                         : name == "flags22" ? &a.flags22
                                             : nullptr;
            if (!field) Fail(t, "expected font=, flags=, alt=, above=, below= or flags22=");
            const bool signedValue = name == "above" || name == "below";
            *field = int(Integers(t, v, ',', 1, signedValue ? "an offset in EVPU" : "a word (0 to 0xFFFF)",
                                  signedValue ? -32768 : 0, signedValue ? 32767 : 65535)[0]);
        });
        score_.articulations.push_back(a);
    }

    void ArticulateLine() {
        Next("articulate");
        ArticulationUse use;
        // At the end of the text nothing is pushed, but then Number fails on the next line. Every
        // use that gets into the score therefore has its place at the same index.
        if (pos_ < tokens_.size()) articulatedAt_.push_back(tokens_[pos_]);
        use.entry = uint32_t(Number("an entry number", 1, INT32_MAX));
        use.definition = Number("a definition number", 1, 32767);
        Settings([&](const Token& t, const std::string& name, const std::string& v) {
            if (name != "x" && name != "y") Fail(t, "expected x= or y=");
            (name == "x" ? use.x : use.y) =
                int(Integers(t, v, ',', 1, "an offset in EVPU", -32768, 32767)[0]);
        });
        score_.articulated.push_back(use);
    }

    // A line of words after its keyword, up to the next keyword or the line's end, read by `read`
    // (keyword, the words' texts, the index of the word at fault, what was expected): fails at the
    // word at fault (one past the last: the line's end). Gives the line's first word (its keyword
    // when it has none).
    template <typename Read> Token WordsLine(Read read) {
        const Token keyword = Next("a keyword");
        std::vector<Token> words;
        // Both stops matter: a keyword on the same line ends the words, and so does a new line
        // that starts with something else.
        while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_]) && !TookLineStartAhead())
            words.push_back(Next("a word"));
        std::vector<std::string> texts;
        for (const Token& w : words)
            texts.push_back(w.text);
        size_t at = 0;
        std::string error;
        // The reader knows only texts and an index, and the index is turned back into a token here
        // to get the line and column. An index past the last word points at that word, or at the
        // end of the text if the line has none.
        if (!read(std::string_view(keyword.text), texts, at, error))
            Fail(at < words.size() ? words[at] : (words.empty() ? End() : words.back()), error);
        return words.empty() ? keyword : words.front();
    }

    // A chord, suffix or note-record line.
    void NotationLine() {
        // Both are kept because the line is looked at again after it is read: start finds its
        // words, and before finds the records it added, of which there may be several or none.
        const size_t before = score_.notations.size(), start = pos_;
        const Token first = WordsLine(
            [&](std::string_view keyword, const std::vector<std::string>& texts, size_t& at,
                std::string& error) { return ParseNotation(keyword, texts, score_.notations, at, error); });
        // Each name= and each word (a chord's hidden) once, but the word after the keyword, which
        // says what the line is for (chord entry); a suffix is defined by one line (a chord or note
        // record is the next one).
        OnceEach settings;
        for (size_t i = start + 1; i < pos_; ++i) {
            const std::string& w = tokens_[i].text;
            // Only a part before the equals sign made of letters and digits counts as a setting's
            // name, so other words that happen to hold an equals sign may be repeated.
            const size_t eq = w.find('=');
            if (eq != std::string::npos && eq > 0 &&
                std::all_of(w.begin(), w.begin() + ptrdiff_t(eq),
                            [](char c) { return std::isalnum(uint8_t(c)); }))
                settings.Take(tokens_[i], w.substr(0, eq + 1));
            else if (i > start + 1 && !tokens_[i].quoted && !w.empty() &&
                     std::all_of(w.begin(), w.end(), [](char c) { return std::isalpha(uint8_t(c)); }))
                settings.Take(tokens_[i], w);
        }
        // The number, not its spelling, goes into the key. It can be read without a test, since
        // the line has already been accepted by ParseNotation.
        if (tokens_[start].text == "suffix")
            Unique("suffix " + std::to_string(*ReadInteger(first.text)), tokens_[start],
                   "suffix " + first.text + " is already defined");
        for (size_t i = before; i < score_.notations.size(); ++i) {
            // A nonzero minor means that the record is kept by staff (major) and measure (minor),
            // so the staff has to be defined and the measure has to exist. Otherwise the record
            // may belong to an entry, which Finish checks.
            if (score_.notations[i].minor != 0) { // a staff's measure
                highestMeasure_ = std::max(highestMeasure_, int(score_.notations[i].minor));
                NamesStaff(int(score_.notations[i].major), first);
            }
            notationAt_.push_back(first);
        }
    }

    // A record line gives one record whole, so a second line for its tag and key (record or
    // norecord) would silently undo the first.
    void RecordLine() {
        RawRecord record;
        std::string keyText;
        const Token tag = WordsLine([&](std::string_view keyword, const std::vector<std::string>& texts,
                                        size_t& at, std::string& error) {
            // Kept as written, for the message only; the comparison below uses the tag and key
            // that ParseRecordLine read, so two spellings of one key still clash.
            if (texts.size() > 1) keyText = texts[1];
            return ParseRecordLine(keyword, texts, record, at, error);
        });
        Unique("record " + std::to_string(record.tag) + " " + std::to_string(record.key.major) + "/" +
                   std::to_string(record.key.minor) + "/" + std::to_string(record.key.inci),
               tag, "the record " + tag.text + " " + keyText + " is already given");
        score_.records.push_back(std::move(record));
    }

    void RegionLine() {
        const Token& keyword = Next("region");
        NumberRegion r;
        r.number = Number("a region number", 0, 999);
        Unique("region " + std::to_string(r.number), keyword,
               "region " + std::to_string(r.number) + " is already defined");
        r.first = Number("the region's first measure", 1, 32767);
        const Token& w = Next("end");
        if (w.text != "end") Fail(w, "expected end");
        r.end = Number("the region's end measure", 0, 32767);
        OnceEach settings;
        while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
            const Token& option = Next("a region setting");
            settings.Take(option, option.text);
            if (option.text == "counter")
                r.counter = Number("the region's first number", -32768, 32767);
            else if (option.text == "flags")
                r.flags = Hex("the region's flag word");
            else if (option.text == "words") {
                r.word10 = Number("the word at +10", -32768, 32767);
                r.word84 = Number("the word at +84", -32768, 32767);
            } else
                Fail(option, "expected counter, flags or words");
        }
        score_.regions.push_back(r);
    }

    void Music() {
        const Token& keyword = Next("music");
        int staff = Number("a staff number", 1, 32767);
        int measure = Number("a measure number", 1, 32767);
        int layer = 1;
        if (AtWord("layer")) {
            // The word is known to be there, so it is simply stepped over. Layers are written 1 to
            // 4 and stored as 0 to 3.
            ++pos_;
            layer = Number("a layer", 1, 4);
        }
        NamesStaff(staff, keyword);
        // One round for each measure. After music 1 5, the text C4:1 | D4:1 fills measures 5 and 6
        // of staff 1. A bar at the very end starts one more measure with no entries. Each measure
        // is claimed by itself, so two sections that overlap are refused at the first measure they
        // share.
        for (;;) {
            Cell cell{staff, measure, layer - 1, {}};
            Unique("music " + std::to_string(staff) + " " + std::to_string(measure) + " " +
                       std::to_string(layer),
                   keyword,
                   "measure " + std::to_string(measure) + " of staff " + std::to_string(staff) + " layer " +
                       std::to_string(layer) + " already has entries");
            std::vector<Token> places;
            bool more = CellEntries(cell, places);
            highestMeasure_ = std::max(highestMeasure_, measure);
            score_.cells.push_back(std::move(cell));
            // One list of places for each cell, pushed together with it; Finish pairs the two by
            // index.
            entryPlaces_.push_back(std::move(places));
            if (!more) break;
            if (++measure > 32767) Fail(tokens_[pos_ - 1], "too many measures");
        }
    }

    // Reads entries up to "|" (true) or the end of the section (false); `places` gets where each
    // entry was written.
    bool CellEntries(Cell& cell, std::vector<Token>& places) {
        std::vector<Pending> pending;
        std::vector<OpenTuplet> tuplets;
        int depth = 0;
        Token parenAt;
        size_t parenFirst = 0;
        bool more = false;
        // The measure's words, each once: a second "resaved" after "saved" would win silently.
        FirstPlaces marked;
        const auto mark = [&](const Token& t, const std::string& word) {
            if (const Token* first = WrittenBefore(marked, word, t))
                Twice(t, "this measure is already marked " + first->text, *first);
        };
        while (pos_ < tokens_.size() && !IsKeyword(tokens_[pos_])) {
            const Token& t = tokens_[pos_++];
            if (t.quoted) Fail(t, "expected an entry");
            if (t.text == "|") {
                more = true;
                break;
            }
            if (t.text == "overfull") {
                mark(t, "overfull");
                cell.overfull = true;
                continue;
            }
            if (auto id = ReadSavedMeasureWord(t.text)) {
                mark(t, "saved");
                cell.savedRestID = id;
                continue;
            }
            if (TookLineStart() && IsWord(t)) UnknownKeyword(t);
            if (t.text == "(") {
                if (depth) Fail(t, "voice 2 cannot hold voice 2");
                // The entry just before the parenthesis carries the launch flag, so there must be
                // one and it must belong to voice 1. A second pair of parentheses straight after
                // the first is refused, because the entry before it is in voice 2.
                if (pending.empty() || pending.back().inVoice2)
                    Fail(t, "expected an entry to launch voice 2 before (");
                pending.back().entry.entry.flags |= EF_V2LAUNCH;
                depth = 1;
                parenAt = t;
                // Remembering how many entries there were makes an empty pair of parentheses
                // visible when it closes.
                parenFirst = pending.size();
                continue;
            }
            if (t.text == ")") {
                if (!depth) Fail(t, "expected ( before )");
                // A tuplet opened inside voice 2 must end there, or its bracket would be left to
                // close among voice-1 entries. One opened in voice 1 may stay open across the
                // parentheses.
                if (!tuplets.empty() && tuplets.back().depth == depth)
                    Fail(t, "expected ] to close the tuplet first");
                if (pending.size() == parenFirst) Fail(t, "expected voice-2 entries between ( and )");
                depth = 0;
                continue;
            }
            if (t.text[0] == '[') {
                OpenTuplet open;
                open.at = t;
                open.depth = depth;
                // The opening bracket is part of the word and is cut off before the ratio is read;
                // whatever follows it up to the next space has to be the ratio.
                auto ratio = ReadTupletSpec(std::string_view(t.text).substr(1));
                if (!ratio) Fail(t, "expected a tuplet such as [3:2/8");
                open.ratio = *ratio;
                tuplets.push_back(open);
                continue;
            }
            if (t.text == "]") {
                // Only the innermost tuplet can close, and only in the voice it was opened in.
                if (tuplets.empty() || tuplets.back().depth != depth) Fail(t, "expected [ before ]");
                OpenTuplet done = tuplets.back();
                tuplets.pop_back();
                if (done.firstEntry < 0) Fail(t, "expected entries inside the tuplet");
                // The entries must fill the written count exactly. For 3:2/8, with 512 EDU to an
                // eighth, that is 3 * 512 = 1536; a quarter and an eighth (1024 + 512) fill it
                // just as well as three eighths.
                long long target = (long long)done.ratio.count * done.ratio.unit;
                if (done.sum != target)
                    Fail(t, "the tuplet holds " + std::to_string(done.sum) + " EDU, expected " +
                                std::to_string(target));
                // To the tuplet around it, a closed one counts as the time it takes up, not as
                // what was written in it: 3:2/8 passes on 2 * 512 = 1024. With no tuplet around it
                // the sum goes nowhere.
                Contribute(tuplets, depth, (long long)done.ratio.refCount * done.ratio.refUnit);
                continue;
            }
            Pending p = ReadEntry(t);
            p.inVoice2 = depth > 0;
            if (p.inVoice2) p.entry.entry.flags |= EF_VOICE2;
            int index = int(pending.size());
            // Every tuplet in this voice that is still waiting starts on this entry, outermost
            // first. After [3:2/4 [3:2/8 the next entry carries both ratios, the 3:2/4 in front. A
            // tuplet waiting in voice 1 is passed over while voice 2 is read.
            for (OpenTuplet& open : tuplets) {
                if (open.depth != depth || open.firstEntry >= 0) continue;
                if (p.entry.entry.flags & EF_GRACE) Fail(t, "a tuplet cannot start on a grace note");
                open.firstEntry = index;
                p.entry.tuplets.push_back(open.ratio);
                p.entry.entry.flags |= EF_TUPLET;
            }
            // Grace notes take no time in the tuplet. Ratios given by a tuplet= setting open no
            // bracket, so no sum is kept for them.
            if (!(p.entry.entry.flags & EF_GRACE)) Contribute(tuplets, depth, p.entry.entry.duration);
            pending.push_back(std::move(p));
            // Pushed with the entry, so that CheckLength can find an entry's place by its index in
            // the cell.
            places.push_back(t);
        }
        if (depth) Fail(parenAt, "expected ) to close voice 2 in this measure");
        if (!tuplets.empty()) Fail(tuplets.back().at, "expected ] to close the tuplet in this measure");
        for (Pending& p : pending) {
            // Done only now that voice and tuplet bits are all set. f= flips bits: naming one that
            // the structure set clears it, and naming one that is clear sets it.
            p.entry.entry.flags ^= p.flip;
            cell.entries.push_back(std::move(p.entry));
        }
        return more;
    }

    static void Contribute(std::vector<OpenTuplet>& tuplets, int depth, long long edu) {
        // Searches from the innermost tuplet outward and stops at the first one in the same voice.
        // The outer ones get their share only when the inner one closes, so nothing is counted
        // twice.
        for (size_t i = tuplets.size(); i-- > 0;) {
            if (tuplets[i].depth != depth) continue;
            tuplets[i].sum += edu;
            return;
        }
    }

    static std::optional<frames::TupletRatio> ReadTupletSpec(std::string_view spec) {
        size_t colon = spec.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        std::string_view left = spec.substr(0, colon), right = spec.substr(colon + 1);
        size_t ls = left.find('/'), rs = right.find('/');
        if (rs == std::string_view::npos) return std::nullopt;
        auto count = ReadInteger(left.substr(0, ls));
        auto refCount = ReadInteger(right.substr(0, rs));
        auto refUnit = ReadDuration(right.substr(rs + 1));
        // The left unit may be left out, and is then the right one: 3:2/8 means three eighths in
        // the time of two. The right unit has to be there.
        auto unit = ls == std::string_view::npos ? refUnit : ReadDuration(left.substr(ls + 1));
        if (!count || !refCount || !unit || !refUnit || *count < 1 || *count > 999 || *refCount < 1 ||
            *refCount > 999)
            return std::nullopt;
        return frames::TupletRatio{int32_t(*count), *unit, int32_t(*refCount), *refUnit};
    }

    // Reads one word such as C4+E4~:4,up in order: an optional equals sign, the notes or a rest, a
    // colon and duration, then the settings. The index i marks how far it has got, and fail turns
    // it into a column, so i must stand at the part in question before a check can fail.
    Pending ReadEntry(const Token& t) {
        Pending p;
        EXENTRY& e = p.entry.entry;
        std::string_view s = t.text;
        size_t i = 0;
        auto fail = [&](const std::string& what) {
            Fail({t.text, t.line, t.column + int(i)}, "expected " + what);
        };
        auto place = [&](size_t at) { return Token{t.text, t.line, t.column + int(at)}; };
        // An entry starts its own beam unless the word begins with an equals sign.
        e.flags = EF_BEAMSTART;
        if (s[i] == '=') {
            e.flags = 0;
            ++i;
        }
        bool rest = false;
        if (i < s.size() && s[i] == 'r') {
            rest = true;
            ++i;
            // A plain r is a rest in its default position. r@ is followed by a pitch that places
            // it, which the note loop below reads as it reads any other.
            if (i < s.size() && s[i] == '@')
                ++i;
            else
                e.flags |= EF_RESTDEFAULT;
        } else {
            e.flags |= EF_NOTE;
        }
        std::vector<int> noteAt; // where each note begins in the word
        if (!rest || !(e.flags & EF_RESTDEFAULT)) {
            for (;;) {
                // Tested before the note is stored, since numNotes is also the index about to be
                // written.
                if (e.numNotes == EXENTRY_MAX_NOTES) fail("at most 12 notes");
                noteAt.push_back(int(i));
                EXNOTE& n = e.notes[e.numNotes];
                uint32_t ties = 0;
                // A tilde in front of the pitch ends a tie from before, and one behind it starts a
                // tie onward; a note in the middle of a chain has both, as in ~C4~.
                if (i < s.size() && s[i] == '~') ties |= NF_TIEEND, ++i;
                size_t used = 0;
                auto pitch = ReadPitch(s.substr(i), &used);
                if (!pitch) fail("a pitch such as C4, F#5 or Bb3");
                i += used;
                if (i < s.size() && s[i] == '~') ties |= NF_TIESTART, ++i;
                // Without id= a note is numbered by its place in the chord, starting at 1.
                int id = e.numNotes + 1;
                uint32_t flip = 0;
                if (i < s.size() && s[i] == '{') {
                    size_t close = s.find('}', i);
                    if (close == std::string_view::npos) fail("} to close the note's settings");
                    std::string_view inner = s.substr(i + 1, close - i - 1);
                    OnceEach settings;
                    while (!inner.empty()) {
                        size_t comma = inner.find(',');
                        std::string_view item = inner.substr(0, comma);
                        // The item is a view into the same word, so the distance between the two
                        // data pointers is its offset, which place turns into a column.
                        settings.Take(place(size_t(item.data() - s.data())), SettingName(item));
                        if (item.starts_with("id=")) {
                            auto v = ReadInteger(item.substr(3));
                            if (!v || *v < 0 || *v > 65535) fail("a note ID 0..65535");
                            id = int(*v);
                        } else if (item.starts_with("f=")) {
                            auto v = ReadHex(item.substr(2));
                            if (!v || *v > 0xFFFFFFFFull) fail("note flag bits such as f=0x80000000");
                            flip = uint32_t(*v);
                        } else {
                            fail("id= or f= in the note's settings");
                        }
                        inner =
                            comma == std::string_view::npos ? std::string_view{} : inner.substr(comma + 1);
                    }
                    i = close + 1;
                }
                n.harmLev = int16_t(pitch->step);
                n.harmAlt = int16_t(pitch->alteration);
                n.noteID = uint16_t(id);
                // The ID is stored twice, in its own field and, as far as the NF_IDCOPY mask lets
                // it through, in the upper half of the flags. The written f= bits are flipped
                // after that, so they can alter the copy and the tie bits too.
                n.flags = ((uint32_t(id) << 16) & NF_IDCOPY) | ties;
                n.flags ^= flip;
                ++e.numNotes;
                if (i < s.size() && s[i] == '+') {
                    ++i;
                    continue;
                }
                break;
            }
        }
        if (i >= s.size() || s[i] != ':') fail(": and a duration");
        ++i;
        // The search begins after the colon, so commas inside a note's braces are not taken for
        // the start of the entry's settings.
        size_t comma = s.find(',', i);
        auto duration =
            ReadDuration(s.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
        if (!duration) fail("a duration such as 4, 8., 16 or e768");
        e.duration = int16_t(*duration);
        std::optional<uint32_t> number;
        bool unordered = false;
        OnceEach settings;
        while (comma != std::string_view::npos) {
            // The index moves to the start of the setting before it is looked at, so a failure
            // points there. A comma at the end of the word leaves an empty setting, which is
            // refused as unknown.
            i = comma + 1;
            comma = s.find(',', i);
            std::string_view a =
                s.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
            // An entry has one of each, but lyrics and tuplets, of which it may have several.
            if (!a.starts_with("ly=") && !a.starts_with("tuplet=")) settings.Take(place(i), SettingName(a));
            // Checks the range before the caller casts, so the narrowing casts in the list below
            // do not lose anything. The prefix is the length of the name with its equals sign.
            auto value = [&](size_t prefix, long long low, long long high, const char* what) {
                auto v = ReadInteger(a.substr(prefix));
                if (!v || *v < low || *v > high) fail(what);
                return *v;
            };
            auto hex = [&](size_t prefix, unsigned long long high, const char* what) {
                auto v = ReadHex(a.substr(prefix));
                if (!v || *v > high) fail(what);
                return *v;
            };
            if (a == "grace")
                e.flags |= EF_GRACE;
            else if (a == "up")
                e.flags |= EF_STEMUP;
            else if (a == "frozen")
                e.flags |= EF_FREEZESTEM;
            else if (a == "unordered")
                unordered = true;
            else if (a.starts_with("id="))
                number = uint32_t(value(3, 1, 0xFFFFFFFFll, "an entry number id=1 or more"));
            else if (a.starts_with("at="))
                p.entry.at = int32_t(value(3, INT32_MIN, INT32_MAX, "a position at=<EDU>"));
            else if (a.starts_with("ly=")) {
                LyricRef ref;
                if (!ReadLyricRef(a.substr(3), ref)) fail("a lyric such as ly=v1, ly=c2.3 or ly=v1.2/0/0/40");
                p.entry.lyrics.push_back(ref);
                e.flags |= EF_LYRIC;
            } else if (a.starts_with("play="))
                p.entry.play = int32_t(value(5, INT32_MIN, INT32_MAX, "play=<EDU>"));
            else if (a.starts_with("x="))
                e.posi = int16_t(value(2, -32768, 32767, "an offset x=-32768..32767"));
            else if (a.starts_with("hr="))
                e.hostReserved = uint16_t(value(3, 0, 65535, "hr=0..65535"));
            else if (a.starts_with("f="))
                p.flip = uint32_t(hex(2, 0xFFFFFFFFull, "entry flag bits f=0x.."));
            else if (a.starts_with("f2="))
                e.flags2 = uint16_t(hex(3, 0xFFFF, "second flag word f2=0x.."));
            else if (a.starts_with("tuplet=")) {
                auto ratio = ReadTupletSpec(a.substr(7));
                if (!ratio) fail("a tuplet such as tuplet=3:2/8");
                p.entry.tuplets.push_back(*ratio);
                e.flags |= EF_TUPLET;
            } else
                fail("an entry setting (grace, up, frozen, unordered, id=, at=, ly=, play=, x=, f=, f2=, "
                     "hr=, "
                     "tuplet=)");
        }
        // Neighbours are compared by step and then alteration, which puts F4 before F#4. C4+E4+G4
        // passes, and E4+C4 is refused at the C4. With unordered, neither the order nor repeated
        // notes are checked.
        for (int k = 1; k < e.numNotes && !unordered; ++k) {
            const EXNOTE &low = e.notes[k - 1], &high = e.notes[k];
            if (std::pair(high.harmLev, high.harmAlt) == std::pair(low.harmLev, low.harmAlt))
                Twice(place(size_t(noteAt[size_t(k)])),
                      "expected each note of a chord once: " + WritePitch({high.harmLev, high.harmAlt}) +
                          " is written twice (,unordered keeps them as written)",
                      place(size_t(noteAt[size_t(k - 1)])));
            if (std::pair(high.harmLev, high.harmAlt) > std::pair(low.harmLev, low.harmAlt)) continue;
            Fail({t.text, t.line, t.column + noteAt[size_t(k)]},
                 "expected the notes of a chord lowest first: " + WritePitch({high.harmLev, high.harmAlt}) +
                     " is below " + WritePitch({low.harmLev, low.harmAlt}) +
                     " (,unordered keeps them as written)");
        }
        if (number) {
            if (!numbers_.insert(*number).second)
                Fail(t, "entry number " + std::to_string(*number) + " is already used");
            e.entryNumber = *number;
        } else {
            if (highestNumber_ == 0xFFFFFFFFu) Fail(t, "no entry numbers left");
            // The next number follows the highest used so far, not the last one written. After
            // entries 1, 2 and id=10 the next is 11, and it is still 11 if an id=5 comes in
            // between. The test above keeps the addition from wrapping round to 0.
            e.entryNumber = highestNumber_ + 1;
            if (!numbers_.insert(uint32_t(e.entryNumber)).second)
                Fail(t, "entry number " + std::to_string(e.entryNumber) + " is already used");
        }
        highestNumber_ = std::max(highestNumber_, uint32_t(e.entryNumber));
        return p;
    }

    // Runs once all lines are read, and its steps depend on each other: staves are checked before
    // groups look them up, and measures are built before CheckLength reads their meters. The first
    // failure ends it, in the order of these checks and not of the text.
    void Finish() {
        std::set<int> staves;
        for (const Staff& s : score_.staves)
            staves.insert(s.number);
        for (const auto& [staff, at] : namedStaves_)
            if (!staves.count(staff)) Fail(at, "staff " + std::to_string(staff) + " is not defined");
        // A group runs down the score's staff list from its first staff to its last.
        std::map<int, size_t> slotOf;
        // A staff's slot is its place in the list of staff lines. With staves written 3, 1, 2 a
        // group 3-2 runs downward and is accepted, while 1-3 is refused.
        for (size_t slot = 0; slot < score_.staves.size(); ++slot)
            slotOf[score_.staves[slot].number] = slot;
        for (size_t i = 0; i < score_.groups.size(); ++i) {
            const Group& g = score_.groups[i];
            // Both staves are sure to be in the map, since GroupLine noted them and undefined ones
            // have failed above; otherwise the lookup would quietly add a slot 0.
            if (slotOf[g.first] > slotOf[g.last])
                Fail(groupAt_[i], "group " + std::to_string(g.number) + ": staff " + std::to_string(g.first) +
                                      " comes after staff " + std::to_string(g.last) + " in the score");
        }
        // A chord or note record of an entry belongs to an entry the text writes.
        for (size_t i = 0; i < score_.notations.size(); ++i) {
            const NotationRecord& r = score_.notations[i];
            if (r.minor == 0 && IsEntryNotation(r.tag) && !numbers_.count(r.major))
                Fail(notationAt_[i], "entry " + std::to_string(r.major) + " is not written");
        }
        // A shape's ends attached to entries lie on entries the text writes.
        for (size_t i = 0; i < score_.slurs.size(); ++i) {
            const EDTSmartShapeNative& s = score_.slurs[i].shape;
            const SSENDPT* endPts[2] = {&s.termSeg1.endPt, &s.termSeg2.endPt};
            for (size_t e = 0; e < 2; ++e) {
                const uint32_t entry = endPts[e]->position;
                // Without the flag the position is no entry number and is left unchecked.
                if ((s.flags & SSF_ENTRYBASED) && !numbers_.count(entry))
                    Fail(shapeEnds_[i][e], "entry " + std::to_string(entry) + " is not written");
            }
        }
        for (size_t i = 0; i < score_.articulated.size(); ++i)
            if (!numbers_.count(score_.articulated[i].entry))
                Fail(articulatedAt_[i],
                     "entry " + std::to_string(score_.articulated[i].entry) + " is not written");
        // Carries time, key and the staves' own meters from measure to measure. If measure 1 gives
        // 3/4 and measure 5 gives 4/4, measures 2 to 4 are in 3/4 without any line of their own.
        Measure current;
        for (int m = 1; m <= highestMeasure_; ++m) {
            auto it = measureLines_.find(m);
            if (it != measureLines_.end()) {
                if (it->second.time)
                    current.beats = it->second.time->first, current.beatDuration = it->second.time->second;
                if (it->second.key) current.key = *it->second.key;
                for (const auto& [staff, meter] : it->second.meters) {
                    if (meter)
                        current.staffMeters[staff] = *meter;
                    else
                        current.staffMeters.erase(staff);
                }
            }
            // Width and flags go into a copy, so they apply to this measure alone and the next one
            // starts again without them.
            Measure own = current;
            if (it != measureLines_.end()) {
                const MeasureLine& line = it->second;
                own.width = line.width.value_or(own.width);
                // The spacing mode is the low three bits of the flag word, and a spacing setting
                // replaces what flags= gives there. With flags 0x000D and spacing 2 the result is
                // 0x0008 or 2, which is 0x000A; without spacing the 0x000D stays whole.
                own.flags = uint16_t((line.flags.value_or(0) & ~7) |
                                     line.spacing.value_or(line.flags.value_or(0) & 7));
                own.flags2 = uint16_t(line.flags2.value_or(0));
            }
            // Pushed for every number from 1 up without gaps, so measure m is always found at
            // index m - 1.
            score_.measures.push_back(own);
        }
        for (size_t c = 0; c < score_.cells.size(); ++c)
            CheckLength(score_.cells[c], entryPlaces_[c]);
    }

    // A measure may not last longer than its staff's meter unless it says it is meant to.
    void CheckLength(const Cell& cell, const std::vector<Token>& places) const {
        if (cell.overfull) return;
        // The index is in range because Music raises highestMeasure_ for each cell it stores.
        const Measure& measure = score_.measures[size_t(cell.measure - 1)];
        std::pair<int, int> meter{measure.beats, measure.beatDuration};
        if (auto own = measure.staffMeters.find(cell.staff); own != measure.staffMeters.end())
            meter = own->second;
        // The staff's own meter comes before the score's. With 1024 EDU to a quarter, 4/4 gives a
        // room of 4 * 1024 = 4096.
        const int64_t room = int64_t(meter.first) * meter.second;
        std::vector<EXENTRY> derived;
        for (const Entry& e : cell.entries)
            derived.push_back(e.entry);
        // Works on copies, so the entries in the score are left as written. The tuplets are not
        // part of EXENTRY, so they are looked up in the cell by index, which requires both lists
        // to have the same order.
        frames::DeriveTiming(derived.data(), int(derived.size()),
                             [&](const EXENTRY&, int index) { return cell.entries[size_t(index)].tuplets; });
        // An entry with at= starts where the text says instead of where the entries before it end.
        // The derived list is kept beside this one because the lengths still come from it.
        std::vector<EXENTRY> placed = derived;
        for (size_t i = 0; i < placed.size(); ++i)
            if (cell.entries[i].at) placed[i].elldur = *cell.entries[i].at;
        const int64_t length = MeasureLength(placed, derived);
        if (length <= room) return;
        for (size_t i = 0; i < placed.size(); ++i) {
            // The message goes to the first entry that ends past the room. In 4/4 a quarter
            // starting at 3584 ends at 4608, beyond 4096, so it is the one named, together with
            // the length of the whole measure.
            if (int64_t(placed[i].elldur) + derived[i].actdur <= room) continue;
            Fail(places[i], "measure " + std::to_string(cell.measure) + " of staff " +
                                std::to_string(cell.staff) + " lasts " + std::to_string(length) +
                                " EDU, longer than its meter " + std::to_string(meter.first) + "/" +
                                WriteDuration(meter.second) + " (" + std::to_string(room) +
                                " EDU); write overfull in the measure if that is meant");
        }
    }

    // Not changed after construction: references handed out by Next point into it.
    std::vector<Token> tokens_;
    // The next token to take; the one just taken is at pos_ - 1, which several readers use to
    // point a message at it.
    size_t pos_ = 0;
    Score score_;
    // Holds only the measures that some line mentions, with their lines merged; Finish fills in
    // the rest.
    std::map<int, MeasureLine> measureLines_;
    // How many measures the score gets. Raised by measure lines, music, charts, multimeasure
    // rests, assignments, measure texts, shape ends and staff-measure notation records; systems,
    // locks, repeats and regions leave it alone.
    int highestMeasure_ = 0;
    std::vector<std::pair<int, Token>> namedStaves_; // each staff a line names, where, in text order
    std::vector<std::vector<Token>> entryPlaces_;    // per cell, where its entries were written
    // The numbers of all entries written, given or handed out. ReadEntry refuses a repeat with it,
    // and Finish looks up entries that other lines refer to.
    std::set<uint32_t> numbers_;
    std::vector<Token> notationAt_;               // where each notation record was written
    std::vector<Token> groupAt_;                  // where each group line gives its staves
    std::vector<Token> articulatedAt_;            // where each articulate line names its entry
    std::vector<std::array<Token, 2>> shapeEnds_; // where each slur or shape line gives its ends
    // Starts at 0, so the first entry without an id= gets number 1.
    uint32_t highestNumber_ = 0;
    std::map<std::pair<int, int>, int> syllablesUsed_; // {kind, number} -> the last syllable written
    FirstPlaces written_; // each thing a line is for, where its first line stands
};

} // namespace

std::optional<Score> Parse(std::string_view text, ParseError* error) {
    // A byte-order mark is not part of the text; columns count from after it.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    try {
        // The whole text is split before the first line is read, so an unclosed quote near the end
        // is reported ahead of an unknown keyword near the start.
        return Parser(Tokenize(text)).Run();
    } catch (const Failure& f) {
        // The caller may pass null if the reason does not matter. When the text reads well, the
        // error is left as it was.
        if (error) *error = f.error;
        return std::nullopt;
    }
}

} // namespace host::scoretext
