// The tool names, written one row per tool and laid out by language and variant at compile time.
#include "namesunicode.h"

namespace {

// English and German of variant 1, then of variant 2.
struct ToolRow {
    // Index 0 is English and 1 German, as in the name field of TExtension, so one language number
    // serves both. These are the names for codes 100 to 199: code 129 takes row 29, "MV
    // &Align/Move..." or "MV &Ausrichten...". A name that goes into the suite's menu has to start
    // with "MV ", because Place cuts three characters off the item's title without looking at
    // them.
    const wchar_t* v1[2];
    // Names for the codes from 200 on; two nulls mean that the tool has no second variant. The
    // menu table uses codes 200, 205 and 206, so rows 0, 5 and 6. In row 6 both variants have the
    // same English text, so Search cannot tell codes 106 and 206 apart by title: the first item it
    // meets goes to record 23, the next to record 54.
    const wchar_t* v2[2];
};

// clang-format off
constexpr ToolRow kRows[kToolCount] = {
    /* 0 */ {{L"MV &Parenthesized Trill Notes...", L"MV T&rillernoten..."}, {L"MV Fix Trill Notes (if accidentals changed)", L"MV Tr&illernoten reparieren (nach Transponierung)"}},
    /* 1 */ {{L"MV Re&move...", L"MV &Entfernen... "}, {nullptr, nullptr}},
    /* 2 */ {{L"MV &Remove extraneous beat chart elements...", L"MV &Taktschlag-Tabellen optimieren..."}, {nullptr, nullptr}},
    /* 3 */ {{L"MV &Make/Remove space at end of measure (compress/expand)...", L"MV &Platz erzeugen/entfernen (Skalieren)..."}, {nullptr, nullptr}},
    /* 4 */ {{L"MV &Add/Remove space in measure...", L"MV P&latz hinzufügen/entfernen..."}, {L"MV Refresh Beat Chart Display", L"MV Taktanzeige aktualisieren"}},
    /* 5 */ {{L"MV &Move long syllables on beat 1 to the right...", L"MV &Lange Silben auf Schlag 1 nach rechts..."}, {L"MV &Move melisma syllables to the right...", L"MV &Melisma-Silben nach rechts..."}},
    /* 6 */ {{L"MV &Proportionality...", L"MV P&roportionalität..."}, {L"MV &Proportionality...", L"MV &Proportionalität..."}},
    /* 7 */ {{L"MV M&odify a measure's leading white-space...", L"MV Plat&z am Taktanfang verändern..."}, {nullptr, nullptr}},
    /* 8 */ {{L"MV &Beam Breaker...", L"MV &Balkenbrechung..."}, {nullptr, nullptr}},
    /* 9 */ {{L"MV &Text Expression Sorter...", L"MV Sortieren der &Vortragsangaben..."}, {nullptr, nullptr}},
    /* 10 */ {{L"Parentheses...", L"Klammern..."}, {L"Parentheses...", L"Klammern..."}},
    /* 11 */ {{L"More ...", L"Mehr..."}, {nullptr, nullptr}},
    /* 12 */ {{L"More ...", L"Mehr..."}, {nullptr, nullptr}},
    /* 13 */ {{L"MV &Left-align melisma syllables...", L"MV &Melisma-Silben links ausrichten..."}, {nullptr, nullptr}},
    /* 14 */ {{L"MV S&cale Staff Positions...", L"MV &Systemabstände skalieren..."}, {nullptr, nullptr}},
    /* 15 */ {{L"MV &Custom Chord Styles...", L"MV A&kkordumbenennung..."}, {nullptr, nullptr}},
    /* 16 */ {{L"MV C&opy System Optimization...", L"MV Akkoladenoptimierungen &kopieren..."}, {nullptr, nullptr}},
    /* 17 */ {{L"MV &Shift Lyrics...", L"MV &Silben verschieben..."}, {nullptr, nullptr}},
    /* 18 */ {{L"MV &Expand Spacing...", L"MV &Aufteilung weiter..."}, {nullptr, nullptr}},
    /* 19 */ {{L"MV &Compress Spacing...", L"MV A&ufteilung enger..."}, {nullptr, nullptr}},
    /* 20 */ {{L"MV &New Spacing...", L"MV N&eue Notenaufteilung..."}, {L"MV &New Spacing", L"MV N&eue Notenaufteilung"}},
    /* 21 */ {{L"MV &Options...", L"MV Optionen..."}, {nullptr, nullptr}},
    /* 22 */ {{L"More ...", L"Mehr..."}, {nullptr, nullptr}},
    /* 23 */ {{L"MV &Tremolos...", L"MV &Tremolos..."}, {nullptr, nullptr}},
    /* 24 */ {{L"MV Add &Cue Notes...", L"MV S&tichnoten..."}, {nullptr, nullptr}},
    /* 25 */ {{L"MV &Join rests of multiple layers", L"MV &Pausen mehrerer Ebenen vereinigen"}, {nullptr, nullptr}},
    /* 26 */ {{L"MV &Process extracted parts...", L"MV &Stimmen-Nachbearbeitung..."}, {nullptr, nullptr}},
    /* 27 */ {{L"MV &Smart Distribution of grouped parts ...", L"MV &Intelligente Verteilung gruppierter Stimmen..."}, {nullptr, nullptr}},
    /* 28 */ {{L"More ...", L"Mehr..."}, {nullptr, nullptr}},
    /* 29 */ {{L"MV &Align/Move...", L"MV &Ausrichten..."}, {nullptr, nullptr}},
    /* 30 */ {{L"MV C&haracter set conversion...", L"MV &Zeichensatzkonversion..."}, {nullptr, nullptr}},
    /* 31 */ {{L"More...", L"Mehr..."}, {nullptr, nullptr}},
    /* 32 */ {{L"MV &Find...", L"MV &Finden..."}, {nullptr, nullptr}},
    /* 33 */ {{L"More...", L"Mehr..."}, {nullptr, nullptr}},
    /* 34 */ {{L"MV &Fit Measures...", L"MV &Takte einpassen..."}, {nullptr, nullptr}},
    /* 35 */ {{L"MV Smart &Explosion of multi-part staves...", L"MV Intelligente &Verteilung mehrstimmiger Systeme..."}, {nullptr, nullptr}},
    /* 36 */ {{L"MV &Combine Rhythms and Pitches...", L"MV Rhyt&hmen und Tonhöhen verbinden..."}, {nullptr, nullptr}},
    /* 37 */ {{L"MV &Export to spreadsheet...", L"MV Als &Tabelle exportieren..."}, {nullptr, nullptr}},
    /* 38 */ {{L"MV Measure &Widths...", L"MV Takt&breiten..."}, {nullptr, nullptr}},
    /* 39 */ {{L"MV F&ont Info...", L"MV &Schriftinformation..."}, {nullptr, nullptr}},
    /* 40 */ {{L"MV &Orchestration...", L"MV &Instrumentation..."}, {nullptr, nullptr}},
    /* 41 */ {{L"MV &Accidentals...", L"MV &Vorzeichen..."}, {nullptr, nullptr}},
    /* 42 */ {{L"MV &Respell Notes", L"MV &Enharmonik korrigieren"}, {nullptr, nullptr}},
    /* 43 */ {{L"MV &Update Groups...", L"MV &Gruppen aktualisieren..."}, {nullptr, nullptr}},
    /* 44 */ {{L"MV Create Hair&pins...", L"MV &Gabeln erzeugen..."}, {nullptr, nullptr}},
    /* 45 */ {{L"MV &Split Staff System...", L"MV &Zeile teilen..."}, {nullptr, nullptr}},
    /* 46 */ {{L"MV Create S&lurs...", L"MV B&ögen erzeugen..."}, {nullptr, nullptr}},
    /* 47 */ {{L"MV &Harp Pedaling...", L"MV &Harfen-Pedalisierung..."}, {nullptr, nullptr}},
    /* 48 */ {{L"More...", L"Mehr..."}, {nullptr, nullptr}},
    /* 49 */ {{L"MV &Fill...", L"MV &Füllen..."}, {nullptr, nullptr}},
    /* 50 */ {{L"MV P&rint multiple files...", L"MV &Dateien drucken..."}, {nullptr, nullptr}},
    /* 51 */ {{L"MV &Before Deleting Measures", L"MV &Vor dem Löschen von Takten"}, {nullptr, nullptr}},
    /* 52 */ {{L"MV &After Inserting Measures...", L"MV &Nach dem Einfügen von Takten..."}, {nullptr, nullptr}},
    /* 53 */ {{L"MV &Join Two Staff Systems", L"MV Z&wei Zeilen vereinigen"}, {nullptr, nullptr}},
    /* 54 */ {{L"MV Shi&ft System Optimization...", L"MV &Akkoladenoptimierungen verschieben..."}, {nullptr, nullptr}},
    /* 55 */ {{L"MV &Transfer...", L"MV &Übertragen..."}, {nullptr, nullptr}},
    /* 56 */ {{L"MV &Adjustments, Baselines...", L"MV &Verschiebungen, Grundlinien..."}, {nullptr, nullptr}},
    /* 57 */ {{L"MV S&hift...", L"MV &Verschieben..."}, {nullptr, nullptr}},
    /* 58 */ {{L"MV &Reset...", L"MV &Zurücksetzen..."}, {nullptr, nullptr}},
    /* 59 */ {{L"MV &Import...", L"MV &Import..."}, {nullptr, nullptr}},
    /* 60 */ {{L"MV Pitches Used, H&andbells, Harmonica...", L"MV &Benutzte Tonhöhen, Handbells, Harmonika..."}, {nullptr, nullptr}},
    /* 61 */ {{L"MV Laisser &Vibrer", L"MV &Laisser vibrer"}, {nullptr, nullptr}},
    /* 62 */ {{L"MV &Word Extensions, Hyphens...", L"MV &Textlängenstriche, Trennstriche..."}, {nullptr, nullptr}},
    /* 63 */ {{L"MV Co&mpare Entries...", L"MV &Einträge vergleichen..."}, {nullptr, nullptr}},
    /* 64 */ {{L"MV &Analyze...", L"MV &Analyse..."}, {nullptr, nullptr}},
    /* 65 */ {{L"MV &Special Modifications...", L"MV &Spezialveränderungen..."}, {nullptr, nullptr}},
    /* 66 */ {{L"MV R&ests...", L"MV &Pausen..."}, {nullptr, nullptr}},
    /* 67 */ {{L"MV Play&back...", L"MV &Wiedergabe..."}, {nullptr, nullptr}},
    /* 68 */ {{L"MV &Incipits...", L"MV &Incipits..."}, {nullptr, nullptr}},
    /* 69 */ {{L"MV Replace &Pitches...", L"MV T&onhöhen austauschen..."}, {nullptr, nullptr}},
    /* 70 */ {{L"MV &Select Text Expression...", L"MV &Vortragsangabe wählen ..."}, {nullptr, nullptr}},
    /* 71 */ {{L"More...", L"Mehr..."}, {nullptr, nullptr}},
    /* 72 */ {{L"MV E&xpressions...", L"MV &Vortragsangaben..."}, {nullptr, nullptr}},
    /* 73 */ {{L"MV En&closures...", L"MV Ein&rahmungen..."}, {nullptr, nullptr}},
    /* 74 */ {{L"MV S&pecial Measure Regions...", L"MV S&pezielle Taktzahlabschnitte..."}, {nullptr, nullptr}},
    /* 75 */ {{L"MV Modify S&lurs...", L"MV &Bögen verändern..."}, {nullptr, nullptr}},
    /* 76 */ {{L"MV &Pitch Projection...", L"MV &Tonhöhenprojektion..."}, {nullptr, nullptr}},
    /* 77 */ {{L"MV &Midi...", L"MV &Midi..."}, {nullptr, nullptr}},
    /* 78 */ {{L"MV &Distribute Notes...", L"MV &Noten verteilen..."}, {nullptr, nullptr}},
    /* 79 */ {{L"MV &Tuplets...", L"MV &X-Tolen..."}, {nullptr, nullptr}},
    /* 80 */ {{L"More...", L"Mehr..."}, {nullptr, nullptr}},
    /* 81 */ {{L"MV &Smart Split Point...", L"MV &Smart Split Point..."}, {nullptr, nullptr}},
    /* 82 */ {{L"MV Transp&ose...", L"MV &Transponieren..."}, {nullptr, nullptr}},
    /* 83 */ {{L"MV Ca&lculate Duration", L"MV &Dauer bestimmen"}, {nullptr, nullptr}},
    /* 84 */ {{L"MV Exp&lode to Layers...", L"MV Auf &Ebenen verteilen..."}, {nullptr, nullptr}},
    /* 85 */ {{L"MV Cr&oss-Staff...", L"MV S&ysteme überqueren..."}, {nullptr, nullptr}},
    /* 86 */ {{L"Slurs...", L"Bögen..."}, {nullptr, nullptr}},
    /* 87 */ {{L"MV Add Pitch Names...", L"MV Notennamen..."}, {nullptr, nullptr}},
    /* 88 */ {{L"MV Assignments...", L"MV Zuordnungen..."}, {nullptr, nullptr}},
    /* 89 */ {{nullptr, nullptr}, {nullptr, nullptr}},
};
// clang-format on

constexpr TNamesUnicode Build() {
    // Turns the table round, from one row per tool to language, then variant, then tool, which is
    // the order ExtensionLabel indexes it in. The empty braces set every slot to null first, so
    // the slots of variant 0, which the loops never write, stay null. Codes below 100 would belong
    // there, but ExtensionLabel does not look those up here. As this runs at compile time, an
    // index outside an array stops the build.
    TNamesUnicode names{};
    // A row's position is its tool number; the number written in front of it is only a comment,
    // which the compiler does not compare. Taking a row out would shift every later name: without
    // row 22, code 123 would get the name of tool 24. A tool without names therefore still needs a
    // row of nulls to hold its place, as row 89 does.
    for (int tool = 0; tool < kToolCount; ++tool)
        for (int lang = 0; lang < 2; ++lang) {
            // The 1 matches the hundreds digit of the code. For tool 23 the inner loop fills the
            // English and the German slot that code 123 reads. Row 13 needs its name even though
            // no menu record has code 113, because code 205 borrows it on newer hosts.
            names.at[lang][1][tool] = kRows[tool].v1[lang];
            // A null is copied as it is and not replaced by the name of variant 1. Tool 5 gets "MV
            // &Move melisma syllables to the right..." here, while tool 1 stays null, so a code
            // 201 would have no label.
            names.at[lang][2][tool] = kRows[tool].v2[lang];
        }
    // The slots hold only pointers. The texts are string literals, which last as long as the
    // program, so ExtensionLabel may keep a pointer from here in its record.
    return names;
}

} // namespace

// constinit makes the build fail unless the whole table can be computed at compile time, so it is
// complete before any start-up code runs and needs no order of initialisation between files. The
// '&' marks are part of the stored names: gettoolname removes the first one for display, while
// Search passes the label through MacCleanAmpersands before comparing it with an item's title.
constinit const TNamesUnicode NamesUnicode = Build();
