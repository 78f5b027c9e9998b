// The contents of `Dialog`: the option items of every tool, row t holding tool t's items in
// order, a row ending at its first item without labels.
#include "ddef.h"

namespace {

// One builder per kind of item keeps each row to the facts that differ between items.

constexpr ddef check(const char32_t* en, const char32_t* de, int32_t on, int32_t dep) {
    return {dep, {en, de}, 0, 1, {on, on}, false, nullptr, true, editOrdinary, 0};
}

constexpr ddef numeric(int32_t editKind, const char32_t* en, const char32_t* de, int32_t lo, int32_t hi,
                       int32_t def1, int32_t def2, int32_t dep) {
    return {dep, {en, de}, lo, hi, {def1, def2}, false, nullptr, false, editKind, 0};
}

constexpr ddef number(const char32_t* en, const char32_t* de, int32_t lo, int32_t hi, int32_t def1,
                      int32_t def2, int32_t dep) {
    return numeric(editOrdinary, en, de, lo, hi, def1, def2, dep);
}

// A number typed into a short field.
constexpr ddef shortNumber(const char32_t* en, const char32_t* de, int32_t lo, int32_t hi, int32_t def1,
                           int32_t def2, int32_t dep) {
    return numeric(editShortText, en, de, lo, hi, def1, def2, dep);
}

// A distance in EVPU, shown in the user's unit.
constexpr ddef evpu(const char32_t* en, const char32_t* de, int32_t lo, int32_t hi, int32_t def1,
                    int32_t def2, int32_t dep) {
    return numeric(editEVPU, en, de, lo, hi, def1, def2, dep);
}

// The choices are the bracketed list ending the label; the value is the chosen index.
constexpr ddef radio(const char32_t* en, const char32_t* de, int32_t kind, int32_t max, int32_t def,
                     int32_t dep) {
    return {dep, {en, de}, kind, max, {def, def}, false, nullptr, false, editOrdinary, 0};
}

constexpr ddef listOf(const char32_t* en, const char32_t* de, int32_t kind) {
    return {0, {en, de}, kind, 0, {0, 0}, false, nullptr, false, editOrdinary, 0};
}

constexpr ddef textItem(int32_t min, int32_t editKind, const char32_t* en, const char32_t* de,
                        const char32_t* defText, int32_t dep) {
    return {dep, {en, de}, min, 0, {0, 0}, true, defText, false, editKind, 0};
}

constexpr ddef text(const char32_t* en, const char32_t* de, const char32_t* defText, int32_t dep) {
    return textItem(0, editOrdinary, en, de, defText, dep);
}

constexpr ddef shortText(const char32_t* en, const char32_t* de, const char32_t* defText, int32_t dep) {
    return textItem(kindShortText, editShortText, en, de, defText, dep);
}

constexpr ddef pitchName(const char32_t* en, const char32_t* de, const char32_t* defText, int32_t dep) {
    return textItem(kindPitchName, editPitchName, en, de, defText, dep);
}

constexpr ddef fileName(const char32_t* en, const char32_t* de, const char32_t* defText, int32_t dep) {
    return textItem(0, editFileBrowse, en, de, defText, dep);
}

} // namespace

// Dependencies are in absolute form (see ddef.h). Labels are the system's own texts, typos included.
// clang-format off
constinit ddef Dialog[DialogTools][DialogItems] = {
    // 0 Parenthesized Trill Notes
    {
        number(U"This plug-in converts grace notes preceding a note into trill notes following the main note.\nA hidden rest and the trill note itself will be placed in voice 2.\nDuration of grace notes to be modified (4=quarter)", U"Dieser plug-in konvertiert Vorschlagsnoten vor einer Note in Trillernoten, die auf die Note folgen.\nEine versteckte Pause und die Trillernote selbst werden in Stimme 2 platziert.\nDauer der zu bearbeitenden Vorschlagsnoten (4=Viertel)", 1, 128, 4, 4, 0),
        check(U"Automatic hidden rest duration", U"Automatische Dauer der versteckten Pause", 1, 0),
        number(U"Hidden rest duration in EDU (1024=quarter):", U"Dauer der versteckten Pause in EDUs (1024=Viertel):", 64, 8192, 512, 512, -1002),
        number(U"Size percentage for trill note", U"Prozentuale Größe der Trillernote", 1, 100, 80, 80, 0),
    },
    // 1 Remove
    {
        check(U"/Adjustments/Vertical displacements from rests", U"/Verschiebungen/Vertikale Verschiebungen von Pausen", 0, 0),
        check(U"Horizontal displacements from entries", U"Horizontale Verschiebungen von Einträgen", 0, 0),
        check(U"Stem length and position alterations", U"Halslängenänderungen und -verschiebungen", 0, 0),
        check(U"Beam angle alterations", U"Balkenwinkeländerungen", 0, 0),
        check(U"/Notes/Convert notes to rests", U"/Noten/Noten in Pausen umwandeln", 0, 0),
        number(U"Left percentage (100=all)", U"Prozent links (100=alle)", 0, 100, 100, 100, 1005),
        number(U"Right percentage (100=all)", U"Prozent rechts (100=alle)", 0, 100, 100, 100, 1005),
        check(U"/Stems or Rests/Remove stems", U"/Hälse oder Pausen/Hälse entfernen", 0, 0),
        check(U"... and unbeam so only noteheads are left?", U"... und entbalken, damit nur noch die Köpfe bleiben?", 1, 1008),
        check(U"Remove hidden rests", U"Versteckte Pausen entfernen", 0, 0),
    },
    // 2 Remove extraneous beat chart elements
    {
        number(U"This plug-in requires that Automatic Music Spacing or manual Note Spacing\nhas previously performed an initial spacing of the measures.\nMaximum deviation per thousand", U"Dieser Plug-In setzt voraus, dass die automatische oder manuelle Notenausrichtung\ndie Takte bereits einmal ausgerichtet hat.\nMaximale Abweichungen (Promille) ", 0, 1000, 50, 50, 0),
    },
    // 3 Make/Remove space at end of measure (compress/expand)
    {
        number(U"This plug-in requires that Automatic Music Spacing or manual Note Spacing\nhas previously performed an initial spacing of the measures.\nTo make free space, compress measure by %", U"Dieser Plug-In setzt voraus, dass die automatische oder manuelle Notenausrichtung\ndie Takte bereits einmal ausgerichtet hat.\nPlatz schaffen durch Verengung der Noten um %", -100, 100, 20, 20, 0),
    },
    // 4 Add/Remove space in measure
    {
        evpu(U"This plug-in requires that Automatic Music Spacing or manual Note Spacing\nhas previously performed an initial spacing of the measures.\nSpace to add as free space (negative=remove)", U"Dieser Plug-In setzt voraus, dass die automatische oder manuelle Notenausrichtung\ndie Takte bereits einmal ausgerichtet hat.\nWieviel Platz hinzufügen (negativ=entfernen)", -1000, 1000, 50, 50, 0),
        radio(U"Add after:[beginning,selection,end]", U"Wo:[Anfang,Auswahl,Ende]", kindRadio2, 2, 2, 0),
    },
    // 5 Move long syllables on beat 1 to the right
    {
        number(U"Minimum width of syllables to modify (2 letters=about 15)", U"Mindestlänge der zu verschiebenden Silben (2 Buchstaben=ca. 15)", 0, 99, 17, 0, 0),
        number(U"Proportionality factor in percent (default=100)", U"Proportionalitätsfaktor in %", 1, 300, 100, 100, 0),
        check(U"Ignore previous adjustments?", U"Bestehende Verschiebungen ignorieren?", 0, 0),
    },
    // 6 Proportionality
    {
        number(U"/Proportionality/Minimum proportionality factor in percent (default=70)", U"/Proportionalität/Gewünschte Proportionalität in Prozent (Standard=70)", 1, 100, 70, 70, 0),
        check(U"Make notes as tight as possible", U"Noten so eng wie möglich ausrichten", 0, 0),
        evpu(U"Maximum whitespace to add (per case)", U"Maximal pro Fall hinzuzufügender Platz", 10, 1000, 500, 500, 0),
        number(U"Maximum whitespace increase in percent (per case)", U"Maximale Vergrößerung der Abstände in Prozent", 100, 10000, 400, 400, 0),
        number(U"/More/Proportionality for a measure's last note", U"/Mehr/Proportionalität für die letzte Note im Takt", 10, 100, 60, 60, 0),
        check(U"Space repeated note durations evenly", U"Wiederholte Notendauern gleichmäßig ausrichten", 1, 0),
        number(U"Reduced proportionality when logarithmic duration difference is >= ", U"Geringere Proportionalität wenn logarithmischer Dauernunterschied >=", 1, 10, 2, 2, 0),
        number(U"Reduce proportionality by x percent per log2 step, x=", U"Proportionalität verringern pro logrithmischem Schritt um %", 1, 50, 10, 10, 0),
    },
    // 7 Modify a measure's leading white-space
    {
        evpu(U"This plug-in requires that Automatic Music Spacing or manual Note Spacing\nhas previously performed an initial spacing of the measures.\nLimit a measure's initial white-space to", U"Dieser Plug-In setzt voraus, dass die automatische oder manuelle Notenausrichtung\ndie Takte bereits einmal ausgerichtet hat.\nPlatz am Taktanfang begrenzen auf", 0, 1000, 12, 12, 0),
        check(U"Always set to this value?", U"Alle markierten Takte auf diesen Wert setzen?", 0, 0),
        evpu(U"Subtract from inital white-space", U"Vom Platz am Taktanfang abziehen", 0, 1000, 0, 0, 0),
    },
    // 8 Beam Breaker
    {
        check(U"/Primary/*Break primary beams on beats?", U"/Hauptbalken/*Balken auf Schlägen unterbrechen?", 0, 0),
        number(U"EDUs per beat:", U"EDUs pro Schlag:", 128, 8192, 1024, 1024, 1001),
        check(U"But only when note values are smaller than ...", U"Aber nur wenn es kürzere Notenwerte gibt als...?", 1, 1001),
        number(U"... EDUs:", U"... EDUs:", 128, 8192, 512, 512, 1103),
        check(U"Or when there's rests that aren't multiples of beats", U"Oder wenn es Pausen gibt, die nicht Vielfache des Schlages sind?", 1, 1001),
        check(U"If so, break all beats in a measure:", U"Wenn, dann auf allen Schlägen eines Taktes unterbrechen:", 1, 1001),
        check(U"/Secondary/*Break secondary beams?", U"/Zweitbalken/*Zweitbalken unterbrechen?", 0, 0),
        number(U"Break groups with total length of quarter notes into", U"Gruppen mit Gesamtlänge einer Viertelnote aufteilen in", 1, 12, 2, 2, 1007),
        number(U"Break groups with total length of eighth notes into", U"Gruppen mit Gesamtlänge einer Achtelnote aufteilen in", 1, 12, 2, 2, 1007),
        check(U"Break groups of four equal durations in two?", U"Gruppen mit vier gleichen Notenwerten in zwei teilen?", 0, 1007),
        check(U"Break all secondary beams in each case?", U"In jedem Fall alle Zweitbalken unterbrechen?", 0, 1007),
        check(U"Remove existing secondary beam breaks?", U"Bestehende Unterbrechungen vorher entfernen?", 0, 1007),
        check(U"/Rests/*Exclude all rests from beaming?", U"/Pausen/*Balken bei Pausen unterbrechen?", 0, 0),
        check(U"'Beam Over Rests' is on?", U"Sind Pausen Bestandteil der Balkengruppen?", 0, 0),
        check(U"*Simplify these beamed rests?", U"*Gebalkte Pausen vereinfachen?", 1, 1014),
        check(U"*Break group if first half of a beat ends with a rest?", U"*Balkengruppe unterbrechen, wenn die erste Hälfte mit einer Pause endet?", 0, 2415),
        check(U"*Break all beamed rests out of beam groups?", U"*Alle gebalkten Pausen entbalken?", 0, 2415),
        check(U"In that case, beam the measure to eighths?", U"In dem Fall den Rest auf Achtel balken?", 1, 2415),
    },
    // 9 Text Expression Sorter
    {
        check(U"/Main/Sort each font FAMILY into separate group", U"/Hauptoptionen/Sortieren der Schrift-FAMILIEN in getrennte Gruppen", 0, 0),
        number(U"Priority for font family sort criterion", U"Priorität für das Kriterium der Familie", 0, 3, 1, 1, 1001),
        check(U"Sort each font SIZE into separate group", U"Sortieren der Schrift-GRÖSSEN in getrennte Gruppen", 0, 0),
        number(U"Priority for font size sort criterion", U"Priorität für das Kriterium der Größe", 0, 3, 2, 2, 1003),
        check(U"Sort each font STYLE into separate group", U"Sortieren der Schrift-STILE in getrennte Gruppen", 0, 0),
        number(U"Priority for font style sort criterion", U"Priorität für das Kriterium der Stile", 0, 3, 3, 3, 1005),
        check(U"Delete unused text expressions", U"Unbenutzte Vortragsangaben  löschen", 0, 0),
        check(U"Delete only, do not sort", U"Nur löschen - nicht sortieren", 0, 0),
        check(U"/More/Expressions with music fonts first?", U"/Mehr/Vortragsangaben mit Notensatzschriftarten zuerst?", 1, 0),
        check(U"Sort expressions with music fonts?", U"Vortragsangaben mit Notensatzschiftarten sortieren?", 1, 0),
        check(U"Empty expressions stick to their preceding neighbor?", U"Leere Bezeichnungen bleiben nach der vorausgehenden Bezeichnung", 1, 0),
        check(U"Case-sensitive sorting?", U"Groß-/Kleinschreibung beachten?", 0, 0),
        shortText(U"Additional music fonts (separate with comma)", U"Weitere Notensatzschriftarten (mit Komma trennen)", U" ", 0),
        check(U"Categorize according to user description?", U"Nach Beschreibung in Kategorien einteilen", 0, 0),
    },
    // 10 Parentheses
    {
        evpu(U"Distance accidental/note (0=no change)", U"Abstand Vorzeichen/Note (0=keine Änderung)", -50, 50, 15, 15, 0),
        text(U"Font for parentheses", U"Schriftart für Klammern", U"Times", 0),
        number(U"Font size", U"Schriftgröße", 1, 100, 16, 18, 0),
        text(U"Parentheses for notes with accidental", U"Klammern für Noten mit Vorzeichen", U"(   )", 0),
        text(U"Parentheses for notes without accidental", U"Klammern für Noten ohne Vorzeichen", U"(  )", 0),
        evpu(U"Horizontal parentheses displacement for notes with accidental", U"Horizontale Klammerverschiebung für Noten mit Vorzeichen", -500, 500, -25, -23, 0),
        evpu(U"Horizontal parentheses displacement for notes without", U"Horizontale Klammerverschiebung für Noten ohne", -500, 500, -13, -13, 0),
        evpu(U"Vertical parentheses displacement", U"Vertikale Klammerverschiebung", -100, 100, -9, -9, 0),
    },
    // 11 More: no option items
    {},
    // 12 More: no option items
    {},
    // 13 Left-align melisma syllables
    {
        number(U"Minimum width of syllables to modify (2 letters=about 15)", U"Mindestlänge der zu verschiebenden Silben (2 Buchstaben=ca. 15)", 0, 99, 0, 0, 0),
        evpu(U"Additional horizontal displacement", U"Zusätzliche horizontale Verschiebung", -100, 100, -5, -5, 0),
        check(U"Ignore previous adjustments?", U"Bestehende Verschiebungen ignorieren?", 0, 0),
        shortText(U"Punctuation marks tolerated", U"Tolerierte Satzzeichen", U",;:.!?", 0),
    },
    // 14 Scale Staff Positions
    {
        listOf(U"/Align/Staff selection:", U"/Angleichen/Welche Systeme?", kindStaffList),
        number(U"From system", U"Von Zeile", 1, 9999, 1, 1, 0),
        number(U"to", U"bis", 1, 9999, 9999, 9999, 0),
        check(U"First page is even", U"Erste Seite ist gerade", 0, 0),
        check(U"Move subsequent staves down", U"Folgende Systeme hinunterschieben", 1, 0),
        number(U"/Scale/From system", U"/Skalieren/Von Zeile", 1, 9999, 1, 1, 0),
        number(U"to", U"bis", 1, 9999, 9999, 9999, 0),
        check(U"Specify scaling percentage", U"Prozentangabe verwenden", 0, 0),
        number(U"Scaling Percentage (100=no change)", U"Prozent der Skalierung (100=keine Änderung)", 1, 2000, 100, 100, 1008),
        evpu(U"Absolute position of bottom staff", U"Absolute Position des untersten Systems ", -99999, 99999, 4000, 4000, -1008),
        check(U"Expand proportionally", U"Systemanordnung dehnen", 1, -1008),
        check(U"Compress proportionally", U"verengen", 0, -1008),
        check(U"If scaling only some staves, adjust subsequent ones", U"Bei Skalierung eines Teils den Rest anpassen", 1, 0),
    },
    // 15 Custom Chord Styles
    {
        check(U"/Bb-H-H#/This plug-in will rename the root of chords by hiding it\nand then inserting its new name into the suffix. Chords\nmodified in this manner cannot be transposed afterwards!\nSpecial root names: Bb-H-H#?", U"/Bb-H-H#/Dieser Plug-In benennt Akkorde um, indem er die Grundtöne\nversteckt und die neuen Namen in die Akkorderweiterung\neinbaut. Diese Akkorde können dann nicht mehr transponiert\nwerden!\nSpezialbenennung: Bb-H-H#?", 0, 0),
        shortText(U"/DO,RE,MI/(leave empty for no change) C =", U"/DO,RE,MI/(leer lassen, um eine Tonhöhe nicht zu ändern) C=", U"DO", 0),
        shortText(U"D =", U"D=", U"RE", 0),
        shortText(U"E =", U"E=", U"MI", 0),
        shortText(U"F =", U"F=", U"FA", 0),
        shortText(U"G =", U"G=", U"SOL", 0),
        shortText(U"A =", U"A=", U"LA", 0),
        shortText(U"B =", U"H=", U"SI", 0),
        text(U"/Fonts/Font for pitch letters", U"/Schriftarten/Schriftart für Tonhöhenbuchstaben", U"Arial", 0),
        number(U"Font size", U"Schriftgröße", 1, 100, 12, 12, 0),
        number(U"Horizontal scaling in %", U"Zeichenabstand in %", 1, 500, 100, 100, 0),
        number(U"Additional distance before accidental", U"Zusätzlicher Abstand vor dem Vorzeichen", 0, 500, 5, 5, 0),
        number(U"Additional distance after accidental", U"Zusätzlicher Abstand nach dem Vorzeichen", 0, 500, 20, 20, 0),
        shortText(U"/Alt. Basses/Move alt. basses into suffix, separated by:", U"/Alt. Bässe/Alt. Bässe in Suffix verwandeln; Trennzeichen:", U"/", 0),
        text(U"Font", U"Schriftart", U"Times", 0),
        number(U"Font size", U"Schriftgröße", 1, 100, 12, 12, 0),
        evpu(U"Offsets: vertical", U"Position: vertikal", -1000, 1000, -48, -48, 0),
        evpu(U"horiz", U"horiz", -1000, 1000, 0, 0, 0),
        evpu(U"Alt. bass offset: vertical", U"Alt. Bass: vertikal", -1000, 1000, -65, -65, 0),
        evpu(U"horiz", U"horiz", -1000, 1000, 15, 15, 0),
        evpu(U"Vertical offsets: accidentals", U"Vertikale Offsets: Vorzeichen", -1000, 1000, 23, 23, 0),
        evpu(U"Chords", U"Akkorde", -1000, 1000, 23, 23, 0),
        check(U"This is relative to current position", U"Relativ zur aktuellen Position", 1, 0),
        check(U"Left-align alt. bass", U"Alt. Bass linksbündig", 0, 0),
        check(U"Ignore existing suffix for positioning", U"Bestehendes Suffix für die Position ignorieren", 1, -1022),
        shortText(U"/Transpose/Transpose Chords by (ex. -maj3,+4,-aug5,+min7)", U"/Transp./Akkorde transponieren um (z.B. -maj3,+4,-aug5,+min7)", nullptr, 0),
        check(U"Same Transposition for Pitches in Chord Suffixes", U"Gleiche Transposition für Tonhöhen in den Erweiterungen", 1, 0),
        shortText(U"Transpose Chord Suffixes By", U"Akkord-Suffixe transponieren um", nullptr, -1027),
        check(U"Simplify Spelling", U"Enharmonisch vereinfachen", 1, 0),
        check(U"Fix left-alignment of alt. basses", U"Linksausrichtung der alt. Bässe korrigieren", 0, 0),
    },
    // 16 Copy System Optimization
    {
        number(U"Copy system optimization FROM system no.", U"QUELLE der Akkoladenoptimierung (Zeilen-Nr.)", 0, 65000, 1, 1, 0),
        number(U"TO system range, first", U"ZIELBEREICH von Zeile", 1, 65000, 2, 2, 0),
        number(U"last", U"bis", 1, 65000, 999, 999, 0),
        check(U"Copy to systems containing the same set of staves only", U"Nur Kopieren, wenn die Instrumente übereinstimmen", 1, 0),
        check(U"Copy to systems that have not been optimized (may hide notes)", U"In nicht-optimierte Zeilen kopieren", 0, 0),
    },
    // 17 Shift Lyrics
    {
        evpu(U"/Shift Lyrics/Shift lyrics on shortest affected notes horizontally by", U"/Silbenverschiebung/Verschiebung bei kürzester betroffener Notendauer", -1000, 1000, 5, 5, 0),
        evpu(U"Shift lyrics on longest affected notes horizontally by", U"Verschiebung bei längster betroffener Notendauer", -1000, 1000, 14, 14, 0),
        evpu(U"Shift lyrics vertically by", U"Vertikale Verschiebung der Silben", -1000, 1000, 0, 0, 0),
        number(U"Minimum EDU length of notes to modify (4096=whole note)", U"Kürzeste betroffene Notendauer (4096=Ganze Note)", 1, 16384, 4096, 4096, 0),
        number(U"Maximum EDU length of notes to modify (8192=double whole)", U"Längste betroffene Notendauer (8192=Doppelganze)", 1, 16384, 8192, 8192, 0),
        check(U"/Centered Lyrics/Apply these adjustments only to syllables not shifted by the first tab sheet", U"/Zentrierte Silben/Nur Silben, die nicht durch das erste Registerblatt verschoben werden", 1, 0),
        evpu(U"Shift centered lyrics without punctuation by", U"Übrige zentrierte Silben ohne Satzzeichen bewegen um", -1000, 1000, 0, 0, 0),
        evpu(U"Shift centered lyrics with punctuation by", U"Übrige zentrierte Silben mit Satzzeichen bewegen um", -1000, 1000, 0, 0, 0),
        evpu(U"Shift centered lyrics starting with soft hyphens by", U"Zentrierte Silben, die mit weichen Bindestrichen beginnen, bewegen um", -1000, 1000, 0, 0, 0),
        shortText(U"/Other Shifting/Move centered syllables containing", U"/Weiteres/Verschieben von zentrierten Silben mit", U"<", 0),
        evpu(U"horizontally by", U"horizontal um", -1000, 1000, 0, 0, 0),
        shortText(U"Move centered syllables containing", U"Verschieben von zentrierten Silben mit", U">", 0),
        evpu(U"horizontally by", U"horizontal um", -1000, 1000, 0, 0, 0),
        shortText(U"Move left-aligned syllables containing", U"Verschieben von linksbündigen Silben mit", U"<", 0),
        evpu(U"horizontally by", U"horizontal um", -1000, 1000, 0, 0, 0),
        shortText(U"Move left-aligned syllables containing", U"Verschieben von linksbündigen Silben mit", U">", 0),
        evpu(U"horizontally by", U"horizontal um", -1000, 1000, 0, 0, 0),
        shortText(U"Except pure punctuation mark syllables with", U"Außer reine Satzzeichen-Silben mit", U",;:.!?", 0),
        check(U"Adjust word extension lengths accordingly", U"Textlängenstriche entsprechend anpassen", 1, 0),
        check(U"/More/Auto-handle dotted notes?", U"/Mehr/Punktierte Notenwerte automatisch anpassen?", 1, 0),
        evpu(U"Additional horizontal shift for lyrics on dotted notes", U"Zusätzliche Verschiebung der Silben unter punktierten Noten", -1000, 1000, 10, 10, 0),
        check(U"Modify syllables which already have adjustments?", U"Silben mit bestehenden Verschiebungen verändern?", 0, 0),
        check(U"Ignore these previous adjustments?", U"Diese bestehenden Verschiebungen ignorieren?", 0, 0),
        check(U"Affect:   Verses", U"Bearbeiten: Vers", 1, 0),
        check(U"Chorus", U"Refrain", 1, 0),
        check(U"Section", U"Abschnitt", 1, 0),
        check(U"All options affect only centered syllables", U"Alle Optionen betreffen nur zentrierte Silben", 1, 0),
    },
    // 18 Expand Spacing
    {
        evpu(U"This plug-in requires that Automatic Music Spacing or manual Note Spacing\nhas previously performed an initial spacing of the measures.\nExpand spacing by", U"Dieser Plug-In setzt voraus, dass die automatische oder manuelle Notenausrichtung\ndie Takte bereits einmal ausgerichtet hat.\nNotenausrichtung dehnen um", -1000, 1000, 20, 20, 0),
        check(U"Include space between notes and barlines?", U"Platz zwischen Noten und Taktstrichen miteinbeziehen?", 0, 0),
    },
    // 19 Compress Spacing
    {
        evpu(U"This plug-in requires that Automatic Music Spacing or manual Note Spacing\nhas previously performed an initial spacing of the measures.\nCompress spacing by", U"Dieser Plug-In setzt voraus, dass die automatische oder manuelle Notenausrichtung\ndie Takte bereits einmal ausgerichtet hat.\nNotenausrichtung verengen um", -1000, 1000, 20, 20, 0),
        check(U"Include space between notes and barlines?", U"Platz zwischen Noten und Taktstrichen miteinbeziehen?", 0, 0),
    },
    // 20 New Spacing
    {
        check(U"/Main Options/Hide melismas", U"/Hauptoptionen/Melismen verstecken", 1, 0),
        shortText(U"Except if last char. is one of", U"Außer wenn letztes Zeichen eines von diesen ist", nullptr, 1001),
        check(U"Left-align melisma syllables", U"Melisma-Silben links ausrichten", 1, 0),
        check(U"Ignore syllables starting with soft hyphens?", U"Silben ignorieren, die mit weichem Trennstrich beginnen?", 0, 0),
        check(U"Move syllables on beat 1 a bit to the right?", U"Silben auf Schlag 1 etwas nach rechts verschieben?", 1, 0),
        check(U"Correct centering of syllables under long notes", U"Zentrierung der Silben unter langen Noten korrigieren", 1, 0),
        check(U"Special preparation for complementary rhythms", U"Spezielle Vorbereitung für Komplementärrhythmen", 0, 0),
        check(U"Leave space for note-attached glissandi", U"Platz für notenbezogene Glissandi lassen", 1, 0),
        check(U"Handle punctuation marks after word extensions (set up in WX plug-in)", U"Satzzeichen nach Textlängenstrichen behandeln (Einstellung im WX-Plug-In)", 0, 0),
        check(U"/Special Notes/Have the host's Note Spacing ignore grace notes", U"/Spezielle Noten/Vorschlagsnoten beim Notenausrichten des Programms ignorieren", 0, 0),
        check(U"Reposition grace notes", U"Vorschlagsnoten neu positionieren", 1, 1010),
        evpu(U"Position slashed flagged grace notes at (0=don't)", U"Gestrichene Vorschlagsnoten mit Fähnchen positionieren bei (0=nicht)", -1000, 1000, -35, -35, 2011),
        evpu(U"Position unslashed flagged grace notes at (0=don't)", U"Ungestrichene Vorschlagsnoten mit Fähnchen positionieren bei (0=nicht)", -1000, 1000, -35, -35, 2011),
        check(U"Take hidden notes into account as if visible", U"Versteckte Noten wie sichtbare berücksichtigen", 0, 0),
        check(U"/More/Avoid extra space for notes that exceed a measure's duration?", U"/Mehr/Zusätzlichen Raum für überlange Noten am Taktende vermeiden", 1, 0),
        check(U"Run Proportionality tool?", U"Proportionalitäts-Werkzeug ausführen?", 0, 0),
        check(U"Remove tuplets created by preprocessing?", U"X-tolen aus der Vorbereitungsphase wieder entfernen?", 1, 0),
        number(U"Minimum EDU distance for complementary rhythm handling", U"Minimaler EDU-Abstand für die Behandlung von Komplementärrhythmen", 1, 1024, 256, 256, 0),
        check(U"Ignore tuplets for complementary rhythms?", U"X-Tolen bei Komplementärrhythmen ignorieren?", 1, 0),
        number(U"Accidental value for first note in each complementary rhythm measure:", U"Vorzeichenwert für die erste Note jedes Komplementärrhythmus-Taktes:", -8, 8, 0, 0, 0),
        number(U"Position at (0=default, ca. -28)", U"Position bei (0=Standard, ca. -28)", -100, 100, 0, 0, 0),
        number(U"If more space needed, move by", U"Falls mehr Platz nötig, verschieben um", 0, 100, 20, 20, 0),
    },
    // 21 Options
    {
        check(U"/General/Automatic update layout when needed?", U"/Allgemeines/Bei Bedarf automatisch das Layout erneuern?", 1, 0),
        evpu(U"Dynamics align hotkeys move by", U"Dynamik-Ausrichtungs-Tasten verschieben um", 2, 1000, 15, 15, 0),
        evpu(U"Spacing hotkeys stepping", U"Taktausrichtungs-Hotkey-Schrittweite", 1, 1000, 20, 20, 0),
        check(U"Spacing hotkeys add/remove space (rather than expand/compress)", U"Hotkeys fügen Platz hinzu (statt Ausrichtung zu weiten)", 0, 0),
        check(U"Option key skips dialog boxes", U"Optionstaste überspringt Dialogfenster", 1, 0),
        check(U"Enable keyboard shortcuts?", U"Tastaturkürzel aktivieren?", 1, 0),
        check(U"/Appearance/Show all messages and questions?", U"/Oberfläche/Alle Mitteilungen und Fragen anzeigen?", 0, 0),
        check(U"Tall selection lists", U"Hohe Auswahllisten", 1, 0),
    },
    // 22 More: no option items
    {},
    // 23 Tremolos
    {
        number(U"/Main/Number of beams:", U"/Hauptopt./Anzahl der Balken:", 1, 7, 3, 3, 0),
        number(U"For half notes: connect how many outer beams to stem?", U"Bei halben Noten haben wieviele Balken Kontakt zu den Hälsen?", 0, 10, 3, 3, 0),
        check(U"Avoid accidentals on notes with stems?", U"Platz für Vorzeichen lassen bei Noten mit Hals?", 0, 0),
        check(U"Avoid accidentals on notes without stems?", U"Platz für Vorzeichen lassen bei Noten ohne Hals?", 1, 0),
        check(U"Create new tremolos?", U"Tremolos erzeugen?", 1, -1007),
        check(U"Modify existing tremolos?", U"Vorhandene Tremolos verändern?", 1, -1007),
        check(U"Delete existing tremolos?", U"Vorhandene Tremolos löschen?", 0, 0),
        check(U"/Playback/Create playback notes?", U"/Wiedergabe/Noten für Wiedergabe erzeugen?", 0, 0),
        number(U"Playback speed (hits per quarter note) for unmeasured tremolos", U"Wiedergabegeschwindigkeit (Anschläge pro Viertel) für freie Tremoli", 1, 128, 12, 12, 1008),
        number(U"Use this value when at least how many beams?", U"Dies gilt für mindestens wieviele Balken?", 2, 9, 3, 3, 1008),
        check(U"Override Human Playback?", U"Human Playback außer Kraft setzen?", 1, 1008),
        number(U"/Positioning/Vertical beam adjustment for whole notes", U"/Positionierung/Vertikale Balkenanpassung für Ganze", -400, 400, 0, 0, 0),
        number(U"Left horiz. beam offset for notes with stem", U"Linke horiz. Balkenanpassung für Noten mit Hals", -400, 400, 0, 0, 0),
        number(U"without", U"ohne", -400, 400, 0, 0, 0),
        number(U"Right horiz. beam offset for notes with stem", U"Rechte horiz. Balkenanpassung für Noten mit Hals", -400, 400, 0, 0, 0),
        number(U"without", U"ohne", -400, 400, 0, 0, 0),
        check(U"/Stems/Shorten stems for unbeamed notes?", U"/Hälse/Hälse bei ungebalkten Noten verkürzen", 0, 0),
        evpu(U"Vertical stem length adjustment", U"Vertikale Halsllängenanpassung", -400, 400, 17, 17, 1017),
        evpu(U"plus, per beam", U"plus, pro Balken", -400, 400, -13, -13, 1017),
        check(U"/Beams/Use a variable number of beams?", U"/Balken/Variable Anzahl an Balken benutzen?", 0, 0),
        number(U"Beams for white noteheads", U"Anzahl Balken bei Halben und längeren Noten", 2, 9, 3, 3, 1020),
        number(U"for quarter notes", U"bei Vierteln", 2, 9, 3, 3, 1020),
        number(U"for eighth notes", U"bei Achteln", 2, 9, 3, 3, 1020),
        number(U"for sixteenth notes", U"bei 16-teln", 2, 9, 4, 4, 1020),
        number(U"for 32nd notes", U"bei 32-teln", 2, 9, 5, 5, 1020),
        check(U"for shorter notes, keep number of slashes constant", U"Anzahl der Tremolostriche bei >=64teln konstant halten", 0, 1020),
    },
    // 24 Add Cue Notes
    {
        listOf(U"Select destination staves:", U"Wählen Sie die Zielsysteme:", kindStaffList),
        number(U"From layer:", U"Von Ebene:", 1, 4, 1, 1, 0),
        number(U"into:", U"nach:", 1, 4, 4, 4, 0),
        number(U"Stems (0=default,1=up,2=dn)", U"Hälse (0=std.,1=auf,2=ab)", 0, 2, 0, 0, 0),
        number(U"Ties (0=default,1=up,2=dn)", U"Bögen (0=std.,1=auf,2=ab)", 0, 2, 0, 0, 0),
        number(U"Size percentage:", U"Größe in %:", 1, 100, 75, 75, 0),
        check(U"Use abbrev. staff names", U"Kurznamen verwenden:", 1, 0),
        check(U"Remove instrument key:", U"'in' entfernen:", 1, 0),
        shortText(U"Cue name:", U"Beschriftung:", nullptr, 0),
        check(U"Copy clefs:", U"Schlüssel übernehmen:", 1, 0),
        check(U"Copy articulations:", U"Artikulation übernehmen:", 1, 0),
        check(U"Copy expressions:", U"Vortragsangaben übernehmen:", 1, 0),
        check(U"Note-attached smart shapes:", U"Notenbezogene Intelligente Zeichen:", 1, 0),
        check(U"Measure-attached smart shapes:", U"Taktbezogene Intelligente Zeichen:", 1, 0),
        check(U"Copy lyrics:", U"Liedtext übernehmen:", 1, 0),
        check(U"Copy chords:", U"Akkorde übernehmen:", 1, 0),
        check(U"Reset accidental positions:", U"Vorzeichenposition zurücksetzen:", 1, 0),
    },
    // 25 Join rests of multiple layers: no option items
    {},
    // 26 Process extracted parts
    {
        number(U"/Standard/Extract voice line number", U"/Standard/Extrahieren der Stimme Nr.", 0, 12, 1, 1, 0),
        check(U"Counted from bottom", U"Von unten gezählt", 0, 0),
        check(U"Keep single notes", U"Einzeltöne beibehalten", 1, 0),
        check(U"/Custom/Keep single notes", U"/Speziell/Einzeltöne beibehalten", 1, 0),
        number(U"From 2 notes, extract note no. (0=none,1=top):", U"Welchen Ton nehmen bei 2 Tönen (0=keinen, 1=oberen)", 0, 2, 1, 1, 0),
        number(U"From 3 notes:", U"bei 3 Tönen", 0, 3, 1, 1, 0),
        number(U"Fr. 4 notes:", U"bei 4 Tönen", 0, 4, 1, 1, 0),
        number(U"From 5 notes:", U"bei 5 Tönen", 0, 5, 1, 1, 0),
        number(U"Fr. 6 notes:", U"bei 6 Tönen", 0, 6, 1, 1, 0),
        number(U"From 7 notes:", U"bei 7 Tönen", 0, 7, 1, 1, 0),
        number(U"Fr. 8 notes:", U"bei 8 Tönen", 0, 8, 1, 1, 0),
        check(U"/More/Secondary layers inherit articulations, slurs, etc.", U"/Mehr/Artikulationen usw. ggf. von 1. Ebene übernehmen:", 0, 0),
        shortText(U"Ignore layers (i.e. for cue notes):", U"Ebenen ignorieren (für Stichnoten)", U"3,4", 0),
    },
    // 27 Smart Distribution of grouped parts
    {
        listOf(U"This plug-in will intelligently distribute (explode) the various parts within instrument\nsections (groups). Please select the instrument groups or make no selection here to\nprocess a single instrument group selected with the mass mover tool.\nNote that the selection list displays groups with more than one instrument only.\nInstrument group selection:", U"Dier Plug-In verteilt die verschiedenen Stimmen innerhalb einer Instrumentengruppe auf\neinzelne Systeme. Es werden hier nur Gruppen mit mehr als einem Instrument angezeigt.\nBitte wählen Sie die Instrumentengruppen aus, oder machen Sie hier keine Angabe,\nwenn nur die mit dem 'Bewegen'-Werkzeug markierte Instrumentengruppe bearbeitet werden soll.\nWelche Instrumentengruppen?", kindGroupList),
        check(U"In cases of doubt, do single notes default to unison?", U"Im Zweifelsfalle ist Einstimmiges = unisono?", 1, 0),
        check(U"Secondary layers inherit articulations, slurs, etc.?", U"Artikulationen usw. ggf. von 1. Ebene übernehmen:", 0, 0),
        shortText(U"Ignore layers (i.e. for cue notes):", U"Ebenen ignorieren (für Stichnoten)", U"3,4", 0),
        check(U"Align and optimize dynamics?", U"Dynamikangaben ausrichten und optimieren?", 1, 0),
        check(U"Align each musical phrase independently?", U"Jeden musikalischen Abschnit unabhängig ausrichten?", 1, 1005),
        number(U"Restart alignment after how many measures w/o dynamics:", U"Ausr. neu beginnen nach wievielen Takten ohne Dynamik:", 1, 10000, 4, 4, 0),
        check(U"Remove 1.-9. ?", U"1.-9. entfernen?", 1, 0),
        check(U"a2 etc. ?", U"a2 usw.?", 1, 0),
        check(U"solo/tutti?", U"solo/tutti?", 0, 0),
        check(U"Can create new staves?", U"Kann Systeme hinzufügen?", 1, 0),
        check(U"Leave orig. staves alone?", U"Originale erhalten?", 0, 0),
        number(U"Maximum number of parts per original staff", U"Maximale Anzahl Stimmen pro System", 0, 12, 2, 2, 0),
        check(U"Host program opt. set to 'Show def'd measure numbers'", U"Programmoption steht auf 'Definierte Taktzahlen anzeigen'", 1, 0),
        check(U"Copy clefs?", U"Schlüssel übernehmen?", 1, 0),
        check(U"Prefer to double bottom notes?", U"Ggf. tiefste Töne doppeln?", 1, 0),
    },
    // 28 More
    {
        check(U"Please note:\n'Maintain voice order' only applies when the score employs the host's\nv1/v2 mechanism. Maintaining the order may lead to errors when\nthe voices do not consistently follow the parts. Normally OFF.\n'Optimize rests' and 'Clear empty measures' may delete fermatas\nand tempo marks unless these are entered as MEASURE-ATTACHED\n(staff) expressions using a staff list with the options set to\n'always show on top staff'.\nMaintain voice order", U"Hinweise:\nDas 'Beibehalten der Stimmenfolge' bezieht sich nur auf Takte, in\ndenen die V1/V2-Mehrstimmigkeit des Programms verwendet wird. Es\nkann zu Fehlern führen, wenn V1 und V2 nicht genau dem Stimmen-\nverlauf folgen. Normalerweise ist diese Option daher AUS.\nDie Optionen 'Pausen optimieren' und 'Leere Takte löschen' können\nFermaten und Tempoangaben löschen, wenn diese nicht als Globale\nVortragsangaben mit Stimmenliste und Option 'Immer zeigen:'\nOberstes System' eingegeben worden sind.\nStimmenfolge innerhalb der Ebenen beibehalten", 0, 0),
        check(U"Maintain layer order", U"Ebenenfolge beibehalten", 1, 0),
        check(U"Allow mid-measure voice changes", U"Stimmenwechsel im Takt erlauben", 1, 0),
        check(U"Clear horizontal note displacements:", U"Horizontale Notenverschiebungen löschen", 1, 0),
        check(U"Reset flipped ties:", U"Haltebogenumkehrungen zurücksetzen", 1, 0),
        check(U"Reset accidental positions:", U"Vorzeichenpositionen zurücksetzen:", 1, 0),
        check(U"Optimize rests", U"Pausen optimieren", 1, 0),
        check(U"Clear empty measures", U"Leere Takte löschen", 1, 0),
        check(U"Ignore hidden entries", U"Verstecke Einträge ignorieren", 1, 0),
        check(U"Unfreeze slur directions:", U"Richtung der Legatobögen lösen:", 1, 0),
        check(U"Unhide tuplets:", U"Versteckte X-Tolen wieder anzeigen:", 1, 0),
        text(U"Synonyms for 12(34)...", U"Synonyme für 12(34)...", U"SATB", 0),
    },
    // 29 Align/Move
    {
        check(U"/Main/Text expressions?", U"/Hauptseite/Vortragsangaben?", 1, 0),
        check(U"Hairpins?", U"Gabeln?", 1, 0),
        check(U"Custom Smart Shapes?", U"Eigene Intelligente Zeichen?", 0, 0),
        check(U"Shape expressions?", U"Vortragszeichen?", 1, 0),
        evpu(U"Move vertically:", U"Vertikal verschieben:", -500, 500, 0, 0, 0),
        radio(U"Align[to nearest element,to farthest element,to average distance,set to value on the right]", U"Ausrichten:[am nahesten Element,am weitest entfernten Element,durchschnittlich,auf Wert setzen]", kindRadio, 3, 2, 0),
        check(U"/What/Align what's below the staff:", U"/Was/Ausrichten: Angaben unterhalb des Systems?", 1, 0),
        check(U"Align what's above the staff:", U"oberhalb?", 0, 0),
        check(U"Align above/below separately:", U"Oberhalb/unterhalb getrennt ausrichten?", 1, 1008),
        check(U"Align only 'dynamical' text expressions:", U"Nur dynamische Vortragsangaben ausrichten?", 1, 0),
        check(U"Adjust other expressions appropriately?", U"Andere Vortragsangaben entsprechend anpassen?", 1, 0),
        check(U"/Positioning/For positioning, consider hairpins?", U"/Positionierung/Zur Positionierung beachten: Gabeln?", 1, 0),
        check(U"Consider note-attached expressions?", U"beachten: Notenbezogene Vortragsangaben?", 1, 0),
        check(U"Consider measure-attached expressions?", U"beachten: Taktbezogene Vortragsangaben?", 0, 0),
        check(U"Consider them if there are no note-attached ones:", U"Taktbezogene berücksichtigen, wenn keine notenbezogenen existieren:", 1, -1014),
        check(U"/More/Avoid collisions with staff lines?", U"/Mehr/Kollisionen mit dem Notensystem vermeiden?", 1, 0),
        check(U"Align each system independently?", U"Jede Zeile unabhängig ausrichten?", 0, 0),
        shortNumber(U"Restart alignment after how many measures w/o dynamics:", U"Ausr. neu beginnen nach wievielen Takten ohne Dynamik:", 1, 10000, 4, 4, 0),
        text(U"Additional music fonts to align (separate with comma)", U"Weitere Notensatzschriftarten (mit Komma trennen)", U" ", 0),
        evpu(U"/Special/Vertical hairpin adjustment:", U"/Spezial/Vertikale Anpassung für Gabeln:", -100, 100, 0, 0, 0),
        check(U"Convert articulation dynamics to text expressions:", U"Artikulations-Dynamik in Vortragsangaben umwandeln?", 0, 0),
        check(U"Straighten smart shapes only (do not align anything):", U"Nur Intelligente Zeichen begradigen (nichts ausrichten)?", 0, 0),
        check(U"/Horizontal/Align short note-attached dynamic markings with their note?", U"/Horizontal/Kurze notenbezogene Angaben horizontal an der Note ausrichten?", 0, 0),
        evpu(U"Horizontal offset:", U"Horizontales Offset:", -1000, 1000, -14, -14, 1023),
        evpu(U"Don't move horizontally if farther than:", U"Nicht horizontal bewegen wenn Abstand größer als:", 0, 1000, 70, 70, 1023),
        check(U"Adjust other nearby expressions appropriately:", U"Andere Bezeichnungen entsprechend bewegen:", 1, 1023),
    },
    // 30 Character set conversion
    {
        text(U"Conversion includes lyrics, text expressions, and text blocks.\nDocument info strings are not converted. This may include\ntitle and composer on page one.\nConversion from:", U"Übersetzt werden Liedtext, Vortragsangaben und Textblöcke\nDie Dokumentinformationen werden nicht verändert, und das kann auch\nTitel und Komponist auf der ersten Seite betreffen.\nÜbersetzen von:", U"\U000000DC\U000000FC\U000000E4\U000000F6\U000000DF\U000000D6\U000000C4\U000000C5\U000000C7\U000000C9\U000000D1\U000000E1\U000000E0\U000000E2\U000000E3\U000000E5\U000000E7\U000000E9\U000000E8\U000000EA\U000000EB\U000000ED\U000000EC\U000000EE\U000000EF\U000000F1\U000000F3\U000000F2\U000000F4\U000000F5\U000000FA\U000000F9\U000000FB\U00002020\U00000161\U000000A2\U000000A3\U000000A7\U00002022\U000000B6\U000000AE\U000000A9\U00002122\U00002019\U000000A8\U000000C6\U000000D8\U000000C6\U000000D8\U000000B1\U000000A5\U000000B5\U000000AA\U000000E6\U000000F8\U000000BF\U000000A1\U000000AC\U00000192\U000000AB\U000000BB\U000000A0\U000000C9\U000000C0\U000000C3\U000000D5\U00000152\U00000153\U00002013\U00002014\U0000201C\U0000201D\U00002018\U00002019\U000000F7\U000000FF\U00000178\U000000A4\U00002039\U0000203A\U00002021\U000000B7\U000000B8\U0000201E\U00002030\U000000C2\U000000CA\U000000C1\U000000CB\U000000C8\U000000CD\U000000CE\U000000CF\U000000CC\U000000D3\U000000D4\U000000D2\U000000DA\U000000DB\U000000D9\U000000B0\U000000B8", 0),
        text(U"to:", U"nach:", U"\U00002020\U00000178\U00000160\U00000161\U000000A7\U00002026\U000020AC\U00000081\U0000201A\U00000192\U0000201E\U00002021\U000002C6\U00002030\U00002039\U00000152\U0000008D\U0000017D\U0000008F\U00000090\U00002018\U00002019\U0000201C\U0000201D\U00002022\U00002013\U00002014\U000002DC\U00002122\U0000203A\U00000153\U0000009D\U0000017E\U000000A0\U000000A1\U000000A2\U000000A3\U000000A4\U000000A5\U000000A6\U000000A8\U000000A9\U000000AA\U000000AB\U000000AC\U000000AE\U000000AF\U000000AE\U000000AF\U000000B1\U000000B4\U000000B5\U000000BB\U000000BE\U000000BF\U000000C0\U000000C1\U000000C2\U000000C4\U000000C7\U000000C8\U000000CA\U000000C9\U000000CB\U000000CC\U000000CD\U000000CE\U000000CF\U000000D0\U000000D1\U000000D2\U000000D3\U000000D4\U000000D5\U000000D6\U000000D8\U000000D9\U000000DB\U000000DC\U000000DD\U000000E0\U000000E1\U000000E2\U000000E3\U000000E4\U000000E5\U000000E6\U000000E7\U000000E8\U000000E9\U000000EA\U000000EB\U000000EC\U000000ED\U000000EE\U000000EF\U000000F1\U000000F2\U000000F3\U000000F4\U000000FB\U000000FC", 0),
        check(U"Reverse direction?", U"Umgekehrte Richtung?", 0, 0),
        text(U"Fonts to exclude (in addition to the music fonts):", U"Zusätzlich auszuschließende Schriften:", U" ", 0),
    },
    // 31 More: no option items
    {},
    // 32 Find
    {
        listOf(U"/Find/This plug-in will list measures where specific items\nare found. Click any listed measure to display it.\n'Enharmonic oddities' can detect wrong clefs.\nItems found in these measures:", U"/Finden/Dieser Plug-In listet Takte auf, in denen bestimmte Elemente\ngefunden werden. Klicken Sie auf einen Takt, um ihn anzuzeigen.\n'Enharmonische Besonderheiten' können falsche Schlüssel aufdecken.\nElemente gefunden in diesen Takten:", kindMeasureList),
        check(U"All measures with entries?", U"Alle Takte mit Einträgen?", 0, 0),
        check(U"Enharmonic oddities", U"Enharmonische Besonderheiten", 0, 0),
        text(U"Find text expressions:", U"Vortragsangaben finden:", nullptr, 0),
        check(U"Must be music font", U"Muss Notensatzschriftart sein", 0, 0),
        text(U"Find syllable:", U"Silbe finden:", nullptr, 0),
    },
    // 33 More: no option items
    {},
    // 34 Fit Measures
    {
        check(U"This plug-in will distribute the specified measure range into a number\nof systems. Note that the host's Update Layout options need to be set to\n'Maintain Fit Measure Groupings.'\nUse mass mover selection?", U"Dieser Plug-In verteilt die angegebenen Takte innerhalb der\ngewünschten Anzahl Systeme. Die Update-Layout Optionen des Programms sollten\nauf 'fixierte Taktgruppen beibehalten' stehen.'\nMarkierte Takte verwenden?", 1, 0),
        number(U"Fit measures from", U"Takte einpassen von", 1, 32767, 1, 1, -1001),
        number(U"to", U"bis", 1, 32767, 1, 1, -1001),
        number(U"into how many systems:", U"in wieviele Zeilen:", 1, 9999, 1, 1, 0),
    },
    // 35 Smart Explosion of multi-part staves
    {
        listOf(U"This plug-in will intelligently explode the various parts of multi-\npart staves. Please select the staves or make no selection here to process \na single instrument staff or group selected with the mass mover tool.\nMulti-part staff selection:", U"Dieser Plug-In verteilt die Stimmen aus Mehrinstrumenten-Systemen auf einzelne\nSysteme.\nBitte wählen Sie die Systeme aus, oder machen Sie hier keine Angabe,\nwenn nur die mit dem 'Bewegen'-Werkzeug markierte Instrumentengruppe bearbeitet werden soll\nWelche Systeme?", kindStaffList),
        check(U"In cases of doubt, do single notes default to unison?", U"Im Zweifelsfalle ist Einstimmiges = unisono?", 1, 0),
        check(U"Secondary layers inherit articulations, slurs, etc.?", U"Zweitebenen übernehmen Artikulationen etc. von der 1. Ebene:", 0, 0),
        shortText(U"Ignore layers (i.e. for cue notes):", U"Ebenen ignorieren (für Stichnoten)", U"3,4", 0),
        check(U"Align and optimize dynamics?", U"Dynamikangaben ausrichten und optimieren?", 1, 0),
        check(U"Align each musical phrase independently?", U"Jeden musikalischen Abschnit unabhängig ausrichten?", 1, 1005),
        number(U"Restart alignment after how many measures w/o dynamics:", U"Ausr. neu beginnen nach wievielen Takten ohne Dynamik:", 1, 10000, 4, 4, 0),
        check(U"Remove 1.-9. ?", U"1.-9. entfernen?", 1, 0),
        check(U"a2 etc. ?", U"a2 usw.?", 1, 0),
        check(U"solo/tutti?", U"solo/tutti?", 0, 0),
        check(U"Can create new staves?", U"Kann Systeme hinzufügen?", 1, 0),
        check(U"Leave orig. staves alone?", U"Originale erhalten?", 0, 0),
        number(U"Maximum number of parts per original staff", U"Maximale Anzahl Stimmen pro System", 0, 12, 2, 2, 0),
        check(U"Host program opt. set to 'Show def'd measure numbers'", U"Programmoption steht auf 'Definierte Taktzahlen anzeigen'", 1, 0),
        check(U"Copy clefs?", U"Schlüssel übernehmen?", 1, 0),
        check(U"Prefer to double bottom notes?", U"Ggf. tiefste Töne doppeln?", 1, 0),
    },
    // 36 Combine Rhythms and Pitches
    {
        listOf(U"This plug-in will combine the pitches of one staff with the rhythms of\nanother. If you make no staff selection here, then the top two staves\nof the document or of any mass mover selection will be processed.\nThe result is always put into the source staff for the rhythms.\nStaff selection (0 or 2):", U"Dieser Plug-In kombiniert die Tonhöhen eines Systems mit den Rhythmen eines\nanderen. Wenn Sie hier kein System wählen, werden die zwei oberen Systeme\ndes Dokuments oder des  mit dem 'Bewegen'-Werkzeug ausgewählten Bereichs\nverarbeitet. Das Ergebnis erscheint immer im Quellsystem für den Rhythmus.\nBitte wählen Sie 0 oder 2 Systeme:", kindStaffList),
        check(U"Pitches are in the topmost system", U"Die Tonhöhen sind im obersten System", 1, 0),
        check(U"Replace existing pitches in rhythm staff", U"Tonhöhen im Rhythmus-System ersetzen", 1, 0),
        check(U"Process each measure separately", U"Jeden Takt getrennt verarbeiten", 0, 0),
        check(U"Ignore (skip) rests in pitch staff", U"Pausen im Tonhöhensystem ignorieren", 1, 0),
    },
    // 37 Export to spreadsheet
    {
        text(U"The exported table is stored as a comma separated table\nwhich can be imported into spreadsheet applications.\nThe file will be stored in your main host program folder.\nFilename", U"Dateiname", U"export.txt", 0),
        number(U"Number of decimal digits (0-3):", U"Anzahl Dezimalstellen (0-3):", 0, 3, 2, 2, 0),
        text(U"Column separator:", U"Spaltentrennzeichen:", U",L", 0),
        text(U"Decimal point character:", U"Dezimaltrennzeichen:", U".", 0),
    },
    // 38 Measure Widths
    {
        evpu(U"Width for multimeasure rests (0=don't set):", U"Breite für Mehrtaktpausen (0=nicht ändern):", 0, 9999, 250, 250, 0),
        evpu(U"Width for empty measures (0=don't set):", U"Breite für leere Takte (0=nicht ändern):", 0, 9999, 150, 150, 0),
        evpu(U"Width for measures with only one note horizontally (0=don't set):", U"Breite für Takte mit horizontal nur einer Note (0=nicht ändern):", 0, 9999, 180, 180, 0),
        number(U"Time signature dependent width scaling factor (%)", U"Breiten-Skalierungsfaktor (abhängig von der Taktart):", 1, 100, 50, 50, 0),
    },
    // 39 Font Info
    {
        listOf(U"/Fonts/Here's a list of all fonts in the document.\nPlease note that they aren't necessarily all in use.\nThe list has also been copied to the clipboard.\nFonts listed in this document file:", U"/Schriftarten/Hier ist eine Liste aller Schriftarten des Dokuments.\nBitte beachten Sie, dass nicht unbedingt alle benutzt werden.\nDie Liste wurde auch in die Zwischenablage kopiert.\nIn dieser Datei aufgeführte Schriftarten:", kindFontList),
    },
    // 40 Orchestration
    {
        text(U"Instrument", U"Instrument", nullptr, 0),
        number(U"oct.", U"Okt.", -5, 5, 0, 0, 0),
        number(U"voices", U"Stimmen", 0, 9, 0, 0, 0),
        pitchName(U"maximum range", U"maximaler Tonumfang", U"C4", 0),
        pitchName(U"", U"", U"C6", 0),
        pitchName(U"preferred range", U"bevorzugter Tonumfang", U"C4", 0),
        pitchName(U"", U"", U"C6", 0),
        check(U"source", U"Quelle", 1, 0),
        check(U"dest", U"Ziel", 1, 0),
        number(U"order", U"Reihenfolge", 0, 127, 1, 1, 0),
        shortText(U"rules", U"Regeln", nullptr, 0),
    },
    // 41 Accidentals
    {
        check(U"The selected actions will be performed in the order they are listed here.\nUnfreeze existing accidentals", U"Die gewählten Aktionen werden in der hier aufgeführten Reihenfolge ausgeführt.\nFixierte Vorzeichen freigeben", 1, 0),
        check(U"Check accidentals", U"Vorzeichen überprüfen", 1, 0),
        check(U"Put sharps/flats on all notes", U"Kreuze/Bs an allen Noten setzen", 1, 0),
        check(U"Put naturals on all notes", U"Auflösungszeichen an allen Noten setzen", 1, 0),
        check(U"Remove accidentals from immediate repetitions", U"Vorzeichen bei unmittelbaren Wiederholungen entfernen", 1, 0),
        check(U"- but only when the whole chord is identical", U"- aber nur wenn der ganze Akkord identisch ist", 1, 1005),
        check(U"Remove accidentals from tied notes", U"Vorzeichen bei übergebundenen Noten entfernen", 1, 0),
        check(U"Put sharps/flats on all notes at the beginning of each staff system:", U"Kreuze/Bs an allen Noten am Anfang jeder Zeile setzen:", 1, 0),
        check(U"Put naturals on all notes at the beginning of each staff system:", U"Auflösungszeichen an allen Noten am Anfang jeder Zeile setzen:", 0, 0),
    },
    // 42 Respell Notes: no option items
    {},
    // 43 Update Groups
    {
        listOf(U"This plug-in updates groups visible in optimized systems\nfrom the way they are set up in scroll view. If no groups\nare selected, or if the first option is checked, all groups\nwill be updated.\nSelect groups to update:", U"Dieser Plug-In aktualisiert die in optimierten Akkoladen sichtbaren Gruppen\nnach ihrer Einrichtung in der fortlaufenden Ansicht. Wenn keine Gruppen\nausgewählt sind oder die erste Option angekreuzt ist, werden alle Gruppen\naktualisiert.\nZu aktualisierende Gruppen wählen:", kindGroupList),
        check(U"Rebuild all groups from scratch", U"Alle Gruppen vollständig neu aufbauen", 1, 0),
        check(U"Identify using full group name", U"Über den vollen Gruppennamen identifizieren", 1, -1002),
        check(U"Update group names", U"Gruppennamen aktualisieren", 0, -1002),
        check(U"Update group name positions", U"Positionen der Gruppennamen aktualisieren", 0, -1002),
        check(U"Update instruments within groups", U"Instrumente innerhalb der Gruppen aktualisieren", 0, -1002),
        check(U"Update brackets", U"Klammern aktualisieren", 1, -1002),
        check(U"Update all other options/flags", U"Alle anderen Optionen/Flags aktualisieren", 1, -1002),
        check(U"Add new groups", U"Neue Gruppen hinzufügen", 0, -1002),
    },
    // 44 Create Hairpins
    {
        check(U"Hairpins are inserted between note- or measure attached expressions,\n(do not mix). If no left and/or right markings are specified,\nthey are inserted between all appropriate pairs of dynamic markings.\nCrescendos", U"Die Gabeln werden zwischen noten- und taktbezogenen Vortragsangaben\neingefügt (nicht mischen). Falls keine linke und/oder rechte Dynamikangabe\nfestgelegt wird, werden die Gabeln zwischen alle Dynamikpaare eingefügt.\nCrescendos", 1, 0),
        check(U"Decrescendos", U"Decrescendos", 1, 0),
        shortText(U"Left marking must be", U"nur bei linker Dynamikangabe", nullptr, 0),
        shortText(U"Right marking", U"und rechter", nullptr, 0),
        number(U"Left offset (EDUs)", U"linkes Offset (EDUs)", 0, 10240, 256, 256, 0),
        number(U"Right offset", U"und rechtes", 0, 10240, 256, 256, 0),
        shortNumber(U"Maximum width (how many measures wide)", U"maximale Breite (wieviele Takte)", 0, 100, 3, 3, 0),
        evpu(U"Opening width", U"Öffnungsbreite", 1, 1000, 36, 36, 0),
    },
    // 45 Split Staff System
    {
        number(U"Split into how many systems:", U"In wieviele Systeme teilen:", 2, 1000, 2, 2, 0),
    },
    // 46 Create Slurs
    {
        number(U"This plug-in will create note-attached slurs.\nCurrently, only slurs starting and ending within a measure!\nSlurs over how many notes each (0=any)", U"Dieser Plug-In erzeugt notenbezogene Bögen.\nZur Zeit nur Bögen, die innerhalb eines Taktes beginnen und enden!\nBögen über wie viele Noten (0=beliebig)", 0, 100, 2, 2, 0),
        check(U"Use default slur contour", U"Standard-Bogenform verwenden", 1, 0),
        check(U"Use Engraver Slurs", U"Engraver-Bögen verwenden", 1, 1002),
        number(U"Slur inset (%):", U"Bogeneinzug (%):", 1, 100, 16, 16, -1002),
        evpu(U"Slur height:", U"Bogenhöhe:", 1, 1000, 25, 25, -1002),
        check(U"Use default placement:", U"Standardplatzierung verwenden:", 1, 0),
        evpu(U"Vertical distance from noteheads (left end)", U"Vertikaler Abstand von den Notenköpfen (linkes Ende)", -100, 100, 10, 10, -1006),
        evpu(U"(right end)", U"(rechtes Ende)", -100, 100, 10, 10, -1006),
    },
    // 47 Harp Pedaling
    {
        check(U"Pedal changes are attached to notes. Using the expression tool,\nyou can move them to the desired location.\nrespell notes", U"Die Pedalwechsel werden an Noten angeheftet. Mit dem Vortrags-\nbezeichnungs-Werkzeug können Sie sie dann zur gewünschen\nPosition verschieben.\nEnharmonik neu bestimmen", 0, 0),
        check(U"add pedal changes", U"Pedalwechsel", 1, 0),
        check(U"using Harp Pedals 1.1 font", U"Harp Pedals 1.1 Schrift", 0, 1002),
        check(U"add diagram", U"Pedaldiagramm", 1, 0),
        check(U"using Harp Pedals 1.1 font", U"Harp Pedals 1.1 Schrift", 0, 1004),
        shortText(U"from measure", U"ab Takt", nullptr, 0),
        check(U"to end of piece", U"bis zum Ende", 1, 0),
        number(U"diagram font size", U"Diagrammschriftgröße", 5, 50, 12, 12, 0),
        number(U"font size for changes", U"Pedalwechselgröße", 5, 50, 14, 14, 0),
    },
    // 48 More: no option items
    {},
    // 49 Fill
    {
        check(U"/With Rests/This function fills with rests: the amount of rests equals\nthe time signature's numerator, while the rests' duration is\nspecified by its denominator.\nFill empty measures?", U"/Mit Pausen/Diese Funktion füllt mit Pausen: die Anzahl der Pausen entspricht\ndem Zähler der Taktart, während die Dauer der Pausen\ndurch den Nenner bestimmt wird.\nLeere Takte füllen?", 1, 0),
        check(U"Fill non-empty measures?", U"Nicht leere Takte füllen?", 1, 0),
        check(U"Allow offbeat dotted rests?", U"Punktierte Pausen auf unbetonten Zählzeiten erlauben?", 1, 0),
        check(U"Hide the new rests?", U"Neue Pausen verstecken?", 0, 0),
        number(U"Fill up to how many percent (100=full)?", U"Bis zu wieviel Prozent füllen (100=voll)?", 0, 100, 100, 100, 0),
        number(U"Percentage of random deviation from that (0=none)?", U"Prozent zufälliger Abweichung davon (0=keine)?", 0, 100, 0, 0, 0),
        check(U"/Rhythms/This function fills with rhythmic patterns defined on the\nnext tab sheet. The first measure must contain one entry which is duplicated\naccording to the rhythmic patterns.\nFill with pattern?", U"/Rhythmen/Diese Funktion füllt mit rhythmischen Patterns, die auf dem\nnächsten Registerblatt definiert werden. Der erste Takt muss einen Eintrag\nenthalten, der entsprechend den Rhythmen vervielfältigt wird.\nMit Rhythmus füllen?", 1, 0),
        check(U"Specify all permutations?", U"Alle Permutationen angeben?", 0, 1007),
        number(U"Initial order of patterns", U"Erste Reihenfolge der Patterns", 1, 2000000000, 123456, 123456, 1692),
        number(U"Max. number of permutations?", U"Max. Anzahl der Permutationen?", 1, 100000, 1, 1, 1692),
        text(U"List of permutations (comma-separated)", U"Liste der Permutationen (kommagetrennt)", nullptr, 1708),
        check(U"Rotate each permutation to create variations?", U"Jede Permutation rotieren, um Variationen zu erzeugen?", 1, 1007),
        number(U"Number of rotations:", U"Anzahl der Rotationen:", 1, 100, 3, 3, 1712),
        number(U"Rotate music by how many base units?", U"Musik um wieviele Grundeinheiten rotieren?", 0, 64, 1, 1, 1712),
        text(U"Font for labels (empty=no labels)", U"Schriftart für Beschriftungen (leer=keine)", U"Times", 1007),
        number(U"Font size", U"Schriftgröße", 1, 100, 12, 12, 1007),
        number(U"Position", U"Position", -1000, 1000, 100, 100, 1007),
        number(U"/Definitions/Please define the patterns here.\n\n\nEVPU value of basic rhythmic unit", U"/Definitionen/Bitte definieren Sie die Patterns hier.\n\n\nEVPU-Wert der rhythmischen Grundeinheit?", 1, 4196, 512, 512, 1007),
        text(U"Pattern 1:", U"Pattern 1:", U"3,1", 0),
        text(U"Pattern 2:", U"Pattern 2:", U"1,3", 0),
        text(U"Pattern 3:", U"Pattern 3:", U"2,2", 0),
        text(U"Pattern 4:", U"Pattern 4:", U"t1,2,1t", 0),
        text(U"Pattern 5:", U"Pattern 5:", U"t1,1,2t", 0),
        text(U"Pattern 6:", U"Pattern 6:", U"t2,1,1t", 0),
        text(U"Pattern 7:", U"Pattern 7:", nullptr, 0),
        text(U"Pattern 8:", U"Pattern 8:", nullptr, 0),
        text(U"Pattern 9:", U"Pattern 9:", nullptr, 0),
    },
    // 50 Print multiple files
    {
        shortNumber(U"This plug-in prints the selected files to the host's currently active printer.\nYou can cancel the operation by closing this dialog! If the host \nissues an error message, you may have to move this window\nso that you get to see the message.\nCopies:", U"Dieser Plug-In druckt die gewählten Dateien auf dem aktuellen Drucker des Programms.\nSie können den Vorgang abbrechen, indem Sie dieses Fenster schließen! Falls das Programm \neine Fehlermeldung ausgibt, müssen Sie dieses Fenster eventuell verschieben,\num die Meldung zu sehen.\nExemplare:", 1, 100, 1, 1, 0),
        shortNumber(U"Pause after:", U"Pause nach:", 0, 100, 0, 0, 0),
        text(U"Path:", U"Pfad:", nullptr, 0),
        listOf(U"Please select the files for printing:", U"Bitte wählen Sie die zu druckenden Dateien aus:", kindFileList),
    },
    // 51 Before Deleting Measures: no option items
    {},
    // 52 After Inserting Measures
    {
        number(U"This plug-in will help you with inserting measures while\nkeeping your measure layout and optimized staff systems intact.\nThe first inserted measure should be selected.\nAdjust for how many inserted measures (negative=deleted):", U"Dieser Plug-In hilft beim Einfügen von Takten, um das Taktlayout\nund die optimierten Akkoladen zu erhalten.\nAusgleich für wieviele neu eingefügte Takte (negativ=gelöschte):", -1000, 1000, 1, 1, 0),
        number(U"Create how many new staff systems:", U"Wie viele neue Zeilen erzeugen:", 0, 100, 0, 0, 0),
    },
    // 53 Join Two Staff Systems: no option items
    {},
    // 54 Shift System Optimization
    {
        number(U"Shift optimizations how far from selected system (left=negative):", U"Eine positive Zahl verschiebt nach vorwärts, eine negative rückwärts.\nAkkoladenoptimierungen wie weit von der markierten Zeile verschieben:", -1000, 1000, 0, 0, 0),
        check(U"Shift staff system properties (margins etc.) also?", U"Akkoladeneigenschaften (z. B. Ränder) auch verschieben?", 1, 0),
    },
    // 55 Transfer
    {
        check(U"/Objects/*Measure-attached expressions", U"/Objekte/*Taktbezogene Bezeichnungen", 0, 0),
        check(U"Clear existing ones from destination", U"Bereits im Zielbereich existierende entfernen", 1, 1001),
        check(U"Clear global ones too", U"Auch globale entfernen", 0, 1102),
        check(U"*Page graphics", U"*Seitenbezogene Grafiken", 0, 0),
        check(U"*Page text", U"*Seiten-Textblöcke", 0, 0),
        text(U"... must contain one of these words:", U"..., die eines dieser Wörter beinhalten:", nullptr, 1005),
        check(U"/Layout/*Beat charts and measure widths", U"/Layout/*Taktschlagtabellen und Taktbreiten", 0, 0),
        check(U"*Measure attributes (including time sigs)", U"*Takteigenschaften und Taktarten", 0, 0),
        check(U"*Locked measure groups (measure layout)", U"*Fixierte Taktgruppen (Taktlayout)", 0, 0),
        check(U"*Staff system margins and attributes", U"*Zeilenattribute und -abstände", 0, 0),
        check(U"/Settings/*Smart Shape Placement", U"/Einstellungen/*Plazierung der Intell. Zeichen", 0, 0),
        check(U"Slur Contour", U"*Bogenformen", 0, 0),
        check(U"*Page Format For Score", U"*Seitenformat für Partitur", 0, 0),
        check(U"*Parts", U"*für Einzelstimmen", 0, 0),
        check(U"*Tie Placement and Contour", U"*Haltebogenformen", 0, 0),
        check(U"*Tie Options", U"*Haltebogenoptionen", 0, 0),
        check(U"*Extract Parts Dialog and Sub-Dialogs", U"*Optionen für 'Stimmen herausschreiben'", 0, 0),
        check(U"*Multimeasure Rests Settings", U"*Mehrtaktpauseneinstellungen", 0, 0),
        check(U"*Miscellaneous Document Settings", U"*Verschiedene Dokumenteinstellungen", 0, 0),
        check(U"/Metatools/*Articulation metatools", U"/Kürzel/*Artikulations-Tastaturkürzel", 0, 0),
        check(U"*Expression metatools", U"*Vortragsbezeichnungs-Tastaturkürzel", 0, 0),
    },
    // 56 Adjustments, Baselines
    {
        check(U"/Reset/Horizontal lyrics adjustments", U"/Entfernen/Horizontale Silbenverschiebungen", 0, 0),
        check(U"Vertical lyrics adjustments", U"Vertikale Silbenverschiebungen", 0, 0),
        check(U"Lyrics alignment settings", U"Silbenausrichtungen", 0, 0),
        check(U"Lyrics justification settings", U"Silbenbündigkeit", 0, 0),
        check(U"/Baselines 1/Set 'piece' baselines", U"/Grundlinien 1/Haupt-Grundlinien neu einstellen", 0, 0),
        evpu(U"Verse/chorus/section  1", U"Strophe 1", -1000, 1000, -144, -144, 1005),
        evpu(U"Between verses/choruses/sections", U"Zwischen Strophen", -1000, 1000, 54, 54, 1005),
        check(U"Clear main instrument-specific baseline", U"Instrumentspezifische Haupt-Grundlinie löschen", 0, 1005),
        check(U"Set system-specific lyrics baseline offsets", U"Zeilenspezifische Grundlinien-Abweichungen setzen", 0, 0),
        evpu(U"Verse/chorus/section 1", U"Strophe 1", -1000, 1000, 0, 0, 1009),
        evpu(U"Between verses/choruses/sections", U"Zwischen Strophen", -1000, 1000, 0, 0, 1009),
        check(U"Include scroll view, staff sets", U"Fortl. Ansicht und Systemlisten", 1, 1009),
        check(U"Vertically center lyrics between staves", U"Liedtext vertikal zwischen Systemen zentrieren", 0, 1491),
        evpu(U"/B.l. 2/Shift system baselines down if a note is below (0=fifth staff line)", U"/Grl. 2/Notenzeilen-Grundlinien hinunterschieben bei Tönen unterhalb (0=fünfte Linie)", -500, 500, 0, 0, 0),
        evpu(U"Handle ties under notes below (0=fifth staff line)", U"Haltebögen behandeln bei Tönen unterhalb (0=fünfte Linie)", -500, 500, 12, 12, 0),
        evpu(U"Extra shift for ties under notes", U"Zusätzliche Verschiebung für Haltebögen unter den Noten", 0, 1000, 16, 16, 0),
        evpu(U"Tie placement adjustment H", U"Bogenplazierungsanpassung H", -1000, 1000, 6, 6, 0),
        evpu(U"V", U"V", -1000, 1000, 4, 4, 0),
        evpu(U"Reduce height by", U"Höhe verringern um", -1000, 1000, 4, 4, 0),
        check(U"Ignore previous tie adjustments", U"Vorherige Bogenveränderungen ignorieren", 1, 0),
        number(U"Use which tie contour (0-3)", U"Welche Haltebogen-Kontur verwenden (0-3)", 0, 3, 1, 1, 0),
        number(U"placement (0-5)", U"Plazierung (0-5)", 0, 5, 3, 3, 0),
        shortText(U"Less space needed for", U"Weniger Platz für", U"-.,", 0),
        evpu(U"How much less", U"Wieviel weniger", -1000, 1000, 5, 5, 0),
        check(U"/More/Apply to: verses", U"/Mehr/Anwenden auf: Verse", 1, 0),
        check(U"choruses", U"Refrains", 1, 0),
        check(U"sections", U"Abschnitte", 1, 0),
        number(U"Highest verse/chorus/section number", U"Höchste Verse/Refrain/Abschnitt-Nummer", 1, 9999, 100, 100, 0),
    },
    // 57 Shift
    {
        check(U"/Notes/Center notes equal to the measure's duration", U"/Noten/Noten zentrieren, die so lang wie der Takt sind", 0, 0),
        evpu(U"Shift (other) whole notes by (0=don't)", U"(Andere) ganze Noten verschieben um (0=nicht)", -1000, 1000, -8, -8, 0),
        evpu(U"Shift (other) double whole notes by (0=don't)", U"(Andere) Doppelganze verschieben um (0=nicht)", -1000, 1000, -16, -16, 0),
        evpu(U"Shift slashed flagged grace notes by (0=don't)", U"Gestrichene Vorschlagsnoten mit Fähnchen verschieben um (0=nicht)", -1000, 1000, 0, 0, 0),
        evpu(U"Shift unslashed flagged grace notes by (0=don't)", U"Ungestrichene Vorschlagsnoten mit Fähnchen verschieben um (0=nicht)", -1000, 1000, 0, 0, 0),
        check(U"Shift relative to current positions", U"Relativ zur aktuellen Position verschieben", 0, 0),
        evpu(U"/Glissandi/Shift note-attached glissandi before accidentals by:", U"/Glissandi/Notenbezogene Glissandi vor Vorzeichen verschieben um:", 0, 100, 32, 32, 0),
        evpu(U"/Accis/Shift accidentals before notes with ledger lines by", U"/Vorzeichen/Vorzeichen vor Noten mit Hilfslinien verschieben um", -100, 100, -2, -2, 0),
        evpu(U"Move accidentals before fourths closer together by:", U"Vorzeichen vor Quarten zusammenrücken um:", -100, 100, 2, 2, 0),
        evpu(U"Move accidentals before fifths closer together by:", U"Vorzeichen vor Quinten zusammenrücken um:", -100, 100, 7, 7, 0),
        evpu(U"Move accidentals before sixths closer together by:", U"Vorzeichen vor Sexten zusammenrücken um:", -100, 100, 10, 10, 0),
        check(U"Calibration mode (touch but don't move accis)", U"Kalibrierungsmodus (Vorzeichen berühren, aber nicht verschieben)", 0, 0),
        check(U"/Widths/Assume default accidental widths", U"/Breiten/Standardbreiten der Vorzeichen annehmen", 1, 0),
        evpu(U"Width of natural symbol", U"Breite des Auflösungszeichens", 0, 100, 19, 19, -1013),
        evpu(U"Width of flat symbol", U"Breite des B", 0, 100, 21, 21, -1013),
        evpu(U"Width of sharp symbol", U"Breite des Kreuzes", 0, 100, 23, 23, -1013),
        evpu(U"Width of double-flat symbol", U"Breite des Doppel-B", 0, 100, 40, 40, -1013),
        evpu(U"Width of double-sharp symbol", U"Breite des Doppelkreuzes", 0, 100, 22, 22, -1013),
        evpu(U"/Sixths/Fine-tuning for sixths: distance between two flats", U"/Sexten/Feinabstimmung für Sexten: Abstand zwischen zwei Bs", -100, 100, 0, 0, 0),
        evpu(U"distance between two sharps", U"Abstand zwischen zwei Kreuzen", -100, 100, 0, 0, 0),
        evpu(U"distance between a flat and a sharp", U"Abstand zwischen einem B und einem Kreuz", -100, 100, 0, 0, 0),
        evpu(U"distance between a sharp and a flat", U"Abstand zwischen einem Kreuz und einem B", -100, 100, 0, 0, 0),
    },
    // 58 Reset
    {
        evpu(U"Set hairpin opening width to (0=don't):", U"Öffnungsbreite der Gabeln setzen auf (0=nicht):", 0, 1000, 0, 0, 0),
        check(U"Select 'Make horizontal over system break' for hairpins", U"'Über Zeilenumbruch horizontal' für Gabeln wählen", 0, 0),
        check(U"Repair smart shape bits", U"Bits der Intelligenten Zeichen reparieren", 0, 0),
        check(U"Repair measure expression bits", U"Bits der taktbezogenen Vortragsangaben reparieren", 0, 0),
        check(U"Repair lyrics flags", U"Liedtext-Flags reparieren", 0, 0),
    },
    // 59 Import
    {
        fileName(U"/Auricle/This plug-in imports Auricle cue files saved\nas TEXT files.\n\nFilename", U"/Auricle/This plug-in imports Auricle cue files saved\nas TEXT files.\nDouble-click the file name to browse your disks.\nDateiname", U"cue.txt", 0),
        check(U"Improved style", U"Verbesserter Stil", 1, 0),
        evpu(U"position for hits (0=don't import)", U"Position für Hits (0=nicht imp.)", -1000, 1000, 160, 160, 0),
        evpu(U"... for BPM tempo", U"... für Metronomangaben", -1000, 1000, 169, 169, 0),
        evpu(U"... for elapsed time", U"... für Elapsed Time", -1000, 1000, -120, -120, 0),
        evpu(U"... for SMPTE time", U"... für SMPTE Time", -1000, 1000, -176, -176, 0),
        evpu(U"... for visuals", U"... für Visuals", -1000, 1000, 0, 0, 0),
        evpu(U"... for streamers", U"... für Steamers", -1000, 1000, 248, 248, 0),
        text(U"Font", U"Schriftart", U"Courier", 0),
        number(U"Font size", U"Schriftgröße", 1, 100, 12, 12, 0),
        number(U"Streamer symbol length (EDUs)", U"Streamer-Symbollänge (EDUs)", 1, 4096, 1024, 1024, 0),
        fileName(U"/Midi/This plug-in imports markers from\nMidi files.\n\nFilename", U"/Midi/Dieser Plug-In importiert Marker aus\nMidi-Dateien.\n\nDateiname", U"*.mid;*.midi", 0),
        check(U"Create new click track", U"Neues Klickspur-System erzeugen", 1, 0),
        check(U"Clear staff", U"System löschen", 1, -1013),
        check(U"Import Time Signatures", U"Taktarten import.", 0, 0),
        evpu(U"Midi marker position: vertical", U"Midi-Marker-Position: vertikal", -1000, 1000, 40, 40, 0),
        shortNumber(U"Horizontal (m/a=EDUs, n/a=EVPUs):", U"Horizontal (taktbez=EDUs, notenbez=EVPUs)", -1000, 1000, 0, 0, 0),
        shortNumber(U"Hit point notehead size %", U"Angehefteten Notenkopf vergr. (%)", 1, 1000, 120, 120, 0),
        shortNumber(U"Symbol", U"Notenkopf", 1, 1000, 220, 220, 0),
        check(U"TEXT - Add beat decimal information", U"TEXT - Taktzeit als Dezimalzahl anhängen", 1, 0),
        text(U"Font", U"Schriftart", U"Courier", 0),
        shortNumber(U"Size", U"Schriftgröße", 1, 100, 12, 12, 0),
        check(U"Bold", U"Fett", 0, 0),
        check(U"Italics", U"Kursiv", 0, 0),
    },
    // 60 Pitches Used, Handbells, Harmonica
    {
        number(U"/Show Pitches Used/When creating a Bells Used chart, please select only one staff\nat a time. Also, make sure that you clear any existing charts or\ndo not include them in the selected measure region before using\nthis plug-in. To find the number of pitches used, select 'List'.\nTransposition by octaves", U"/Benutzte Tonhöhen/Wenn Sie einen Takt mit Notenköpfen erzeugen, markieren Sie bitte\nnur ein System. Um die Anzahl der benutzten Tonhöhen herauszufinden,\nwählen Sie bitte die Ergebnisanzeige als 'Liste' aus.\nTransposition (Oktaven)", -12, 12, 1, 1, -1004),
        check(U"Count enharmonic versions of same pitch separately?", U"Enharmonische Verwechslungen getrennt zählen?", 1, 0),
        check(U"Count each special notehead separately?", U"Alle speziellen Notenköpfe getrennt zählen?", 1, 0),
        // the default names a choice beyond the listed two; max admits it so a saved set reads back
        radio(U"Show results as:[List,Chart]", U"Ergebnisanzeige als:[Liste,Takt]", kindRadio2, 2, 2, 0),
        number(U"Put into which measure (physical measure number)", U"In welchen Takt (tatsächliche Taktzahl)", 1, 1000, 1, 1, 1004),
        check(U"Use separate measure for each notehead?", U"Eigenen Takt für jeden speziellen Notenkopf erzeugen?", 1, 1004),
        pitchName(U"Use octaves from", U"Oktaven benutzen ab:", U"C#5", 1004),
        check(U"/Harmonica/Normal to Harmonica Griffschrift conversion?", U"/Harmonika/Konversion zur Harmonika-Griffschrift", 0, 0),
    },
    // 61 Laisser Vibrer: no option items
    {},
    // 62 Word Extensions, Hyphens
    {
        evpu(U"/Create Extensions/Extend how far beyond last note", U"/Längenstr. erzeugen/Wie weit über die letzte Note hinaus", -1000, 1000, 11, 11, 0),
        evpu(U"Offset for word extensions continued at the start of a new system", U"Verschiebung für Textlängenstriche, die am Anfang eines Systems weitergehen", -1000, 1000, -30, -30, 0),
        evpu(U"Right offset for word extensions at the end of a system", U"Verschiebung für Textlängenstriche am Ende eines Systems", -1000, 1000, 1, 1, 0),
        check(U"Allow punctuation marks to be placed on last note of word extension", U"Satzzeichen können unter der letzten Note des Textlängenstriches stehen", 0, 0),
        shortText(U"Which ones", U"Welche", U",;:.!?", 1004),
        evpu(U"Offset for punctuation syllable in that case", U"Verschiebung für die Satzzeichen-Silbe in dem Fall", -1000, 1000, 55, 55, 1004),
        check(U"Do only the offset, nothing else", U"Nur diese Verschiebung durchführen, nichts anderes", 0, 1004),
        evpu(U"Minimum length for new word extensions", U"Mindestlänge für neue Textlängenstriche", 1, 1000, 30, 30, 0),
        shortText(U"No word extension if syllable ends with one of", U"Kein Textlängenstrich, wenn letztes Zeichen der Silbe ist", nullptr, 0),
        check(U"Do not budge syllables (except indirectly by adding word ext.)", U"Silben nicht bewegen (außer indirekt durch Textlängenstriche)", 0, 0),
        check(U"/Remove/Remove all word extensions", U"/Entfernen/Alle Textlängenstriche entfernen", 0, 0),
        evpu(U"Remove word extensions shorter than", U"Textlängenstriche kürzer als diese Länge entfernen", 1, 1000, 30, 30, -1011),
        shortText(U"/Hyphens 1/Character to insert after system break", U"/Trennstriche 1/Einzusetzendes Zeichen nach Zeilenwechsel", U"\U000000A0", 0),
        evpu(U"Offset", U"Verschiebung", -1000, 1000, -77, -77, 0),
        check(U"Followed by hyphens", U"Gefolgt von Trennstrichen", 1, 0),
        check(U"Use alternative character if next syllable is close", U"Alternatives Zeichen verwenden, wenn die nächste Silbe dicht folgt", 1, 0),
        evpu(U"Closer than", U"Näher als", 0, 1000, 50, 50, 1016),
        shortText(U"Character", U"Zeichen", U"\U00002013", 1016),
        evpu(U"Offset", U"Verschiebung", -1000, 1000, -12, -12, 1016),
        check(U"Followed by hyphens", U"Gefolgt von Trennstrichen", 0, 1016),
        check(U"/Hyphens 2/Avoid collisions with Mensurstriche", U"/Tr. 2/Kollisionen mit Mensurstrichen vermeiden", 1, 0),
        shortText(U"Character to insert at beginning of measure", U"Einzusetzendes Zeichen am Taktanfang", U"\U000000A0", 1021),
        evpu(U"Offset", U"Verschiebung", -1000, 1000, 0, 0, 1021),
        check(U"Followed by hyphens", U"Gefolgt von Trennstrichen", 1, 1021),
        check(U"Use alternative character if next syllable is close", U"Alternatives Zeichen verwenden, wenn die nächste Silbe dicht folgt", 1, 1021),
        evpu(U"Closer than", U"Näher als", 0, 1000, 50, 50, 3521),
        shortText(U"Character", U"Zeichen", U"\U00002013", 3521),
        evpu(U"Offset", U"Verschiebung", -1000, 1000, -12, -12, 3521),
        check(U"Followed by hyphens", U"Gefolgt von Trennstrichen", 0, 3521),
    },
    // 63 Compare Entries
    {
        listOf(U"Compares entries, assigned articulations (by number),\nand text expressions (by text). After comparison, the\nmeasures containing differences will be listed here,\nand changes will optionally be marked in the score.\nClick any listed measure in order to show it.\nChanges detected in:", U"Vergleicht Einträge, zugewiesene Artikulationen (nach Nummer)\nund Vortragsangaben (nach Text). Nach dem Vergleich werden\ndie Takte mit Unterschieden hier aufgelistet, und Änderungen\nwerden auf Wunsch in der Partitur markiert.\nKlicken Sie auf einen Takt, um ihn anzuzeigen.\nÄnderungen gefunden in:", kindMeasureList),
        check(U"Mark changes in score:", U"Änderungen in der Partitur markieren:", 1, 0),
        check(U"Ignore enharmonics:", U"Enharmonik ignorieren:", 0, 0),
        check(U"Ignore visibility of accidentals:", U"Sichtbarkeit der Vorzeichen ignorieren:", 0, 0),
        check(U"Ignore whether accidentals are frozen:", U"Fixierung der Vorzeichen ignorieren:", 0, 0),
        check(U"Ignore stem directions:", U"Halsrichtungen ignorieren:", 0, 0),
        check(U"Ignore notehead and acci adjustments:", U"Verschiebungen von Notenköpfen und Vorzeichen ignorieren:", 0, 0),
    },
    // 64 Analyze
    {
        text(U"This plug-in will detect and mark parallelisms.\nIt does not take accidentals into account.\nDetect which parallelisms:", U"Dieser Plug-In entdeckt Parallelen. Vorzeichen\nwerden dabei ignoriert.\nWelche Parallelen finden:", U"1,2,5,8", 0),
        check(U"Detect hidden parallelisms (some kinds are allowed!)", U"Verdeckte Parallelen finden (manche sind erlaubt!)", 0, 0),
        check(U"Maintain V1/V2 order", U"V1/V2-Reihenfolge beibehalten", 0, 0),
        check(U"Maintain layer order", U"Ebenenfolge beibehalten", 1, 0),
        check(U"Allow mid-measure voice changes", U"Stimmenwechsel im Takt erlauben", 1, 0),
        check(U"Ignore hidden entries", U"Verstecke Einträge ignorieren", 1, 0),
        check(U"Change noteheads:", U"Notenköpfe verändern:", 1, 0),
    },
    // 65 Special Modifications
    {
        pitchName(U"/Search And Modify/\n\nPlease enter at least one criterion, plus at least\none action.\n\nLeave unneeded fields empty or 0.\n\nSearch criteria    -        Pitch (such as C4):", U"/Suchen&Verändern/\n\nBitte geben Sie mindestens ein Kriterium und eine\nAktion ein.\n\nNicht benötigte Felder bleiben leer bzw. 0.\n\nSuchkriterien    -        Tonhöhe (mittl. C=C4)", nullptr, 0),
        number(U"Nth note in chord (from top):", U"Nte Note in Akkord (von oben):", 0, 12, 0, 0, 0),
        check(U"All rests:", U"Alle Pausen:", 0, 0),
        check(U"All single notes:", U"Alle Noten:", 0, 0),
        check(U"All chords:", U"Alle Akkorde:", 0, 0),
        shortText(U"Notes with these alterations (absolute values, such as 1,2):", U"Noten mit diesen Vorzeichen (abs. Betrag, z.B. 1,2):", nullptr, 0),
        check(U"Actions              -      Hide:", U"Aktionen - Verstecken:", 0, 0),
        check(U"Show:", U"Anzeigen:", 0, 0),
        number(U"Resize head (%):", U"Notenkopfgröße (%):", 0, 200, 0, 0, 0),
        number(U"Resize note (%):", U"Notengröße (%):", 0, 200, 0, 0, 0),
        number(U"Change notehead to #", U"Notenkopf verändern zu Nummer:", 0, 255, 0, 0, 0),
        check(U"Erase", U"Löschen", 0, 0),
        check(U"Keep only (erase others)", U"Nur diese behalten (andere löschen)", 0, 0),
        number(U"/Alter Smart Shapes/Interchangeable type numbers:\n2=decresc., 3=cresc.\n\n0/1=slur below/above,\n8/9=dashed curve below/above,\n15=unfrozen note-attached slur,\n16=unfrozen note-attached dashed curve.\nSearch for type no.", U"/Intelligente Zeichen/Austauschbare Typennummern:\n2=decresc., 3=cresc.\n\n0/1=Bogen unterhalb/oberhalb,\n8/9=gestrichelte Kurve unterhalb/oberhalb,\n15=nicht festgesetzte notenbezogene Bögen,\n16=nicht festgesetzte notenbezogene gestrichelte Kurven.\nZeichentyp-Nr. suchen", 0, 255, 0, 0, 0),
        number(U"Replace with no.", U"Ersetzen mit Nr.", 0, 255, 0, 0, 0),
        number(U"And search for no.", U"Und suchen Nr.", 0, 255, 0, 0, 0),
        number(U"Replace with no.", U"Ersetzen mit Nr.", 0, 255, 0, 0, 0),
        shortText(U"Multiply EDU positions of measure-attached shapes by", U"EDU-Positionen taktbezogener Zeichen multiplitieren mit", nullptr, 0),
        number(U"/Durations/\n\n\n\n\n\n\nMake durations look like (512=eighth)", U"/Dauern/\n\n\n\n\n\n\nDauern aussehen lassen wie (512=Achtel)", 32, 8192, 512, 512, 0),
        check(U"Notes", U"Noten", 1, 0),
        check(U"only beamed notes", U"nur bereits gebalkte Noten", 1, 1020),
        check(U"Rests", U"Pausen", 0, 0),
        check(U"Create brackets above beam groups", U"Klammern über Balkengruppen erzeugen", 0, 0),
        number(U"Bracket position: X", U"Klammerposition: X", -500, 500, 12, 12, 1023),
        number(U"Y", U"Y", -500, 500, 100, 100, 1023),
        number(U"Bracket hook length:", U"Hakenlänge:", -500, 500, -20, -20, 1023),
    },
    // 66 Rests
    {
        check(U"/Split/*Split whole rests in time signatures like 3/2, 6/2, 9/2, ...", U"/Aufteilen/*Ganze Pausen in Taktarten wie 3/2, 6/2, 9/2, ... aufteilen", 0, 0),
        check(U"*Split half rests in time signatures like 3/4, 6/4, 9/4, ...", U"*Halbe Pausen in Taktarten wie 3/4, 6/4, 9/4, ... aufteilen", 0, 0),
        check(U"*Split quarter rests in time signatures like 3/8, 6/8, 9/8, ...", U"*Viertelpausen in Taktarten wie 3/8, 6/8, 9/8, ... aufteilen", 0, 0),
        check(U"/Simplify/*Minimize rests by expanding the preceding notes", U"/Vereinfachen/*Pausen durch Verlängern der vorhergehenden Noten minimieren", 0, 0),
        check(U"Allow ties", U"Haltebögen erlauben", 0, 1004),
        check(U"Resolve unnecessary ties", U"Unnötige Haltebögen auflösen", 0, 1004),
        check(U"Simplify rhythm", U"Rhythmus vereinfachen", 0, 1004),
        check(U"/Split Notes/*Divide note values in halves by inserting rests", U"/Notenauft./*Notenwerte durch Einfügen von Pausen halbieren", 0, 0),
        shortText(U"But only this duration (4=quarter):", U"Aber nur diese Dauer (4=Viertel):", nullptr, 1008),
        check(U"Leave alone notes which start a tie", U"Noten nicht verändern, die einen Haltebogen beginnen", 1, 1008),
        check(U"end a tie", U"einen Haltebogen beenden", 1, 1008),
        check(U"Leave alone notes before rests in the same measure", U"Noten vor Pausen im selben Takt nicht verändern", 1, 1008),
        check(U"Reverse order (rest first, then note)", U"Umgekehrte Reihenfolge (erst Pause, dann Note)", 0, 1008),
        check(U"/Shift Rests/*Center whole-measure rests in measure", U"/Zentr./*Ganztaktpausen im Takt zentrieren", 0, 0),
        check(U"Double whole rests", U"Doppelganze Pausen", 1, 1014),
        check(U"Others", U"Andere", 1, 1014),
    },
    // 67 Playback
    {
        check(U"/Gliss/*Make glissandi play back?", U"/Gliss/*Glissando-Wiedergabe erzeugen?", 0, 0),
        number(U"Start after what percentage of duration:", U"Nach wieviel Prozent Notendauer beginnen:", 0, 99, 20, 20, 1001),
        check(U"Fingered glissandi?", U"Gegriffene Glissandi?", 0, 1001),
        number(U"Notes per octave:", U"Wieviele Töne pro Oktave?", 1, 12, 12, 12, 1103),
        number(U"For what bender range:", U"Für welche Bender Range?", 1, 12, 12, 12, 1097),
        check(U"Set bender range?", U"Bender Range setzen?", 1, 1097),
        number(U"Resolution: events per quarter note:", U"Events pro Viertelnote?", 1, 90, 20, 20, 1097),
        check(U"/Hairpins/*Make hairpins play back (as volume changes)?", U"/Gabeln/*Wiedergabe von Gabeln (als Volume-Änderungen)?", 0, 0),
        number(U"Volume changes per quarter note:", U"Volume-Änderungen pro Viertelnote?", 1, 60, 15, 15, 1008),
        check(U"Reset to 64 at end?", U"Am Ende auf 64 zurücksetzen?", 1, 1008),
        check(U"Set to 64 at the beginning of the piece?", U"Am Anfang des Stückes auf 64 setzen?", 1, 1008),
        check(U"/Trills etc./*Make trills/tremolos/diddles play back (notes in another layer)?", U"/Triller etc./*Wiedergabe von Trillern/Tremoli?", 0, 0),
        check(U"Three slashes = unmeasured tremolo?", U"Drei Striche = freies Tremolo?", 1, 1012),
        number(U"Trill/tremolo speed (per quarter note):", U"Wieviele Triller-/Tremolotöne pro Viertelnote?", 1, 1000, 12, 12, 1012),
        number(U"Start after what percentage of duration:", U"Nach wieviel Prozent Notendauer beginnen:", 0, 99, 10, 10, 1012),
        check(U"Start trill with upper note?", U"Triller mit Vorhalt beginnen?", 1, 1012),
        check(U"In chord, trill top note?", U"Akkorde: höchste Note trillern?", 1, 1012),
        shortText(U"Force trill interval (semitones):", U"Trillerintervall in Halbtönen festlegen:", nullptr, 1012),
        check(U"/More/Hide added playback notes individually?", U"/Mehr/Hinzugefügte Playback-Noten verstecken?", 1, 0),
        number(U"Preferred layer for playback notes (1-4):", U"Bevorzugte Ebene für Playback-Noten:", 1, 4, 4, 4, 0),
        check(U"Override Human Playback?", U"Human Playback außer Kraft setzen?", 1, 0),
        check(U"/Custom/*Change MIDI note number for trills/tremolos?", U"/Spezial/*MIDI-Notennummer von Trillern/Tremoli ändern", 0, 0),
        number(U"from", U"von", 0, 127, 60, 60, 1022),
        number(U"to", U"in", 0, 127, 72, 72, 1022),
        check(U"*Shift MIDI note numbers for staccato notes?", U"*Spezial-Notennummern für Staccato?", 0, 0),
        number(U"add:", U"dazuaddieren:", -127, 127, 48, 48, 1025),
        check(U"*Alter note durations (except when legato)?", U"Notendauern verändern (außer bei Legato)?", 0, 0),
        number(U"percentage:", U"auf wieviel Prozent?", 0, 100, 70, 70, 1027),
    },
    // 68 Incipits
    {
        check(U"This plug-in will calculate each system's width\nin page view individually so that the measures have\nthe same width as in scroll view.\nRespect page limitations and margins?", U"Dieser Plug-in setzt die Breite jeder Zeile so,\ndaß die Taktbreiten in Seitenansicht und fortlaufender\nAnsicht identisch sind.\nSeitengröße und -ränder als Grenze berücksichtigen?", 1, 0),
    },
    // 69 Replace Pitches
    {
        pitchName(U"This plug-in replaces pitch classes. Example: change G into G#. Pitches are replaced\nin all octaves.\nChange:", U"Dieser Plug-In tauscht die Tonhöhen in allen Oktavlagen aus!\nÄndern:", nullptr, 0),
        pitchName(U"into:", U"in:", nullptr, 0),
        pitchName(U"and:", U"und:", nullptr, 0),
        pitchName(U"into:", U"in:", nullptr, 0),
        pitchName(U"and:", U"und:", nullptr, 0),
        pitchName(U"into:", U"in:", nullptr, 0),
        pitchName(U"and:", U"und:", nullptr, 0),
        pitchName(U"into:", U"in:", nullptr, 0),
        pitchName(U"and:", U"und:", nullptr, 0),
        pitchName(U"into:", U"in:", nullptr, 0),
    },
    // 70 Select Text Expression
    {
        listOf(U"Please click on a text expression, which will then\nbe assigned to the selected key. To refresh and re-\nsort the list, click 'Go'. Option-clicking\nin the list will select and close the window.\nPlease select an expression:", U"Bitte wählen Sie eine Vortragsbezeichnung aus, die dann\nder angegebenen Taste zugewiesen wird. Um die Liste zu \naktualisieren und neu zu sortieren, klicken Sie 'Start'.\nOpt-Click in der Liste wählt und schließt das Fenster.\nBitte wählen Sie eine Bezeichnung aus:", kindExpressionList),
        check(U"Text fonts only?", U"Nur Textschriftarten?", 1, 0),
        check(U"Display sorted?", U"Sortiert anzeigen?", 1, 0),
        check(U"Musical fonts first?", U"Musikschriftarten zuerst?", 1, 0),
        shortText(U"Assign to key:?", U"Folgender Taste zuweisen:", U"1", 0),
    },
    // 71 More: no option items
    {},
    // 72 Expressions
    {
        check(U"/Main/*Convert measure-attached expressions into per-staff ones?", U"/Konvertieren/*Taktbezogene Vortragsangaben auf das System beziehen?", 0, 0),
        check(U"Dynamics only?", U"Nur Dynamik?", 0, 1001),
        check(U"Leave them on one staff only?", U"Diese nur bei einem System belassen?", 0, 1001),
        check(U"Make them note-attached?", U"In notenbezogene umwandeln?", 0, 1001),
        check(U"Remove them on staves where the measure is empty?", U"Entfernen von Systemen, wo der Takt leer ist?", 0, 1104),
        check(U"Allow attachment to rests?", U"Auch an Pausen anheften?", 1, 1104),
        check(U"Align with nearest note/rest?", U"Zu nahester Note/Pause rücken?", 0, 1104),
        evpu(U"Horizontal offset:", U"Horizontales Offset:", -1000, 1000, -14, -14, 1407),
        check(U"/More/Process items above top staff line?", U"/Mehr/Elemente oberhalb des Systems bearbeiten?", 1, 1001),
        check(U"Process items below top staff line?", U"Elemente unterhalb der obersten Notenlinie bearbeiten?", 1, 1001),
        check(U"Ignore expressions with enclosures?", U"Vortragsangaben mit Einrahmungen ignorieren?", 0, 1001),
        shortText(U"Multiply horizontal positions of measure expressions by:", U"Horiz. Positionen taktbez. Vortragsangaben multiplizieren mit:", nullptr, 0),
        check(U"/Text blocks/*Convert measure-attached text blocks to text expressions:", U"/Textblöcke/*Taktbezogene Textblöcke in Vortragsangaben umwandeln?", 0, 0),
        check(U"Convert bounded text blocks?", U"Blöcke mit fester Größe konvertieren?", 1, 1013),
        check(U"Convert unbounded text blocks?", U"Blöcke mit variabler Größe konvertieren?", 1, 1013),
        check(U"Convert multiline text blocks?", U"Blöcke mit mehreren Zeilen konvertieren?", 0, 1013),
    },
    // 73 Enclosures
    {
        listOf(U"Please select expression(s):", U"Bitte wählen Sie aus:", kindExpressionList),
        check(U"Remove enclosures?", U"Einrahmungen entfernen?", 0, 0),
        check(U"Get enclosure?", U"Einrahmung lesen?", 0, 0),
        check(U"Put enclosure?", U"Einrahmung schreiben?", 0, 0),
    },
    // 74 Special Measure Regions
    {
        check(U"This plug-in will help dividing your document into\nseveral small parts (such as excersizes) whose measures\nare counted as one so that measure numbers can be\nused to count sections\nStart new section after each final or double barline?", U"Dieser Plug-In hilft, das Dokument in kleine Teile\naufzuteilen, die jeweils als ein Takt gezählt werden.\nDadurch kann man Taktzahlen zur Numerierung der Teile\nverwenden (z.B. für Etüden)\nNeuen Teil nach jedem doppelten oder End-Taktstrich zählen?", 1, 0),
        check(U"Start new section after each backward repeat?", U"Neuen Teil nach jedem rückwärtigen Wiederholungszeichen zählen?", 1, 0),
        check(U"Start new section after measure selection?", U"Neuen Teil nach den markierten Takten zählen?", 1, 0),
        number(U"Start new section every x measures (0=don't):", U"Neuen Teil alle wieviel Takte (0=nicht):", 0, 1000, 0, 0, 0),
        check(U"If so, add double barlines?", U"In dem Fall Doppelstriche einfügen:", 0, 0),
    },
    // 75 Modify Slurs
    {
        check(U"/Misc./*Convert measure-attached to note-attached", U"/Tools/*Taktbezogene Bögen in notenbezogene umwandeln", 0, 0),
        check(U"Allow attachment to rests?", U"Auch an Pausen anheften?", 0, 1001),
        check(U"*Recalculate contour for note-attached slurs", U"*Kontur für notenbezogene Bögen neuberechnen", 0, 0),
        check(U"Leave manually adjusted slur contours alone", U"Manuell veränderte Bogenformen so lassen", 0, 1003),
        check(U"Use Engraver slurs", U"Engraver-Bögen verwenden", 1, 1003),
        number(U"Fine-tune calculation of note distances (100=normal)", U"Feineinstellung der Berechnung der Notenabstände (100=normal)", 0, 1000, 100, 100, -1497),
        number(U"Fine-tune calculated slur heights (100=normal)", U"Feineinstellung der Berechnung der Bogenhöhen (100=normal)", 0, 1000, 100, 100, -1497),
        evpu(U"*Increase slur height by:", U"*Bogenhöhe verändern um:", -1000, 1000, 0, 0, -1003),
        check(U"*Reset positioning for note-attached slurs", U"*Positionierung für notenbezogene Bögen zurücksetzen", 0, 0),
        check(U"/Resolve Collisions/*Resolve collisions with articulations", U"/Kollisionen vermeiden/*Kollisionen mit Artikulationen korrigieren", 0, 0),
        evpu(U"Adjustment type 1 (small: staccato, tenuto, etc.)", U"Verschiebung Typ 1 (klein: Stacc., Tenuto etc.)", 0, 100, 15, 15, 1010),
        evpu(U"Adjustment type 2 (big: accents etc.)", U"Verschiebung Typ 2 (groß: Akzente etc.)", 0, 100, 25, 25, 1010),
        check(U"Ignore manually or plug-in positioned slurs", U"Manuell oder per Plug-In positionierte Bögen ignorieren", 1, 1010),
        check(U"/Articulation Types/Recognize articulation types automatically", U"/Artikulationstypen/Artikulationstypen automatisch erkennen", 1, 1010),
        text(U"but ignore these:", U"diese ignorieren:", nullptr, 2014),
        text(U"Set these articulations to adj. type 1:", U"Diese Artikulationen sind Typ 1:", nullptr, 1010),
        text(U"type 2:", U"Typ 2", nullptr, 1010),
        text(U"Move these articulation numbers above the slur tip:", U"Diese Artikulationen über den Bogen setzen", nullptr, 1010),
        text(U"Articulations with vertically off-center handles (such as the accent):", U"Artikulationen mit vertikal nicht zentrierten Griffen (z. B. der Akzent):", nullptr, 1010),
        evpu(U"Correct off-centered handles by:", U"Korektur bei nichtzentrierten Griffen:", -100, 100, 15, 15, 1010),
        check(U"/More/*Convert note-attached slurs to ties", U"/Mehr/*Notenbezogene Legatobögen in Haltebögen umwandeln", 0, 0),
    },
    // 76 Pitch Projection
    {
        text(U"Most options accept mathematical expressions. Use these variables:\nx = step #, y = original MIDI pitch, a = accumulative parameter\nz = MIDI pitch after interval scaling (see mul/div options below)\nb = random number, 0<=b<1, set new upon expr switching\nrnd(x) will return a random number u where -x<=u<x\nTranspose by (semitones)", U"Die meisten Optionen akzeptieren mathematische Ausdrücke. Benutzen Sie diese Variablen:\nx = Schritt-Nr., y = ursprüngliche MIDI-Tonhöhe, a = kumulativer Parameter\nz = MIDI-Tonhöhe nach Intervallskalierung (siehe Mult./Div.-Optionen unten)\nb = Zufallszahl, 0<=b<1, neu gesetzt beim Wechsel des Ausdrucks\nrnd(x) liefert eine Zufallszahl u mit -x<=u<x\nTransponieren um (Halbtöne)", U"10*sin(x/10)+a", 0),
        text(U"Alternative expression 1", U"Alternativer Ausdruck 1", U"x mod 36-18", 0),
        text(U"Alternative expression 2", U"Alternativer Ausdruck 2", U"18-x mod 36", 0),
        text(U"Alternative expression 3", U"Alternativer Ausdruck 3", U"RND(18)", 0),
        text(U"Which expression is used (0-3 or expr.)?", U"Welcher Ausdruck wird benutzt (0-3 oder Ausdr.)?", U"0", 0),
        check(U"Use this expression as boolean condition to switch to next alternative", U"Diesen Ausdruck als Bedingung für den Wechsel zur nächsten Alternative benutzen", 0, 0),
        text(U"Increment x until leap between expressions is smaller than (semitones)?", U"x erhöhen, bis der Sprung zwischen den Ausdrücken kleiner ist als (Halbtöne)?", U"7", 0),
        text(U"Multiply intervals by", U"Intervalle multiplizieren mit", U"1", 0),
        text(U"Divide intervals by", U"Intervalle teilen durch", U"1", 0),
        text(U"Max random number added to each pitch (cent)", U"Max. Zufallszahl, die zu jeder Tonhöhe addiert wird (Cent)", U"0", 0),
        text(U"Expression added to 'x' on each step", U"Ausdruck, der bei jedem Schritt zu 'x' addiert wird", U"1", 0),
        text(U"Expression added to 'a' on each step", U"Ausdruck, der bei jedem Schritt zu 'a' addiert wird", U"RND(1)", 0),
        text(U"Absolute limit to 'a'", U"Absolute Grenze für 'a'", U"12", 0),
        text(U"Likelihood of a change in direction (0-50%)", U"Wahrscheinlichkeit eines Richtungswechsels (0-50%)", U"50", 0),
        check(U"Use Pitch-Bend", U"Tonhöhenrad verwenden", 1, 0),
        number(U"For what bender range:", U"Für welchen Tonhöhenrad-Bereich:", 1, 12, 12, 12, 0),
        check(U"Set bender range?", U"Tonhöhenrad-Bereich setzen?", 1, 0),
        text(U"Note duration (empty=no change)", U"Notendauer (leer=keine Änderung)", nullptr, 0),
        text(U"Start tuplet likelihood (0-100%)", U"Wahrscheinlichkeit einer beginnenden X-Tole (0-100%)", U"0", 0),
    },
    // 77 Midi
    {
        check(U"Show pitch bend values in score", U"Tonhöhenrad-Werte in Partitur eintragen", 0, 0),
        number(U"Only those whose absolute value is at least", U"Mindestabsolutwert", 0, 8191, 0, 0, 0),
        number(U"Pitch: modulo (0=don't)", U"Pitch: modulo (0=nicht)", 0, 8191, 0, 0, 0),
        check(U"Kill out-of-measure continuous data", U"Durchlaufende Daten außerhalb des Taktes löschen", 0, 0),
    },
    // 78 Distribute Notes
    {
        text(U"Instrument", U"Instrument", nullptr, 0),
        check(U"use", U"benutzen", 1, 0),
        number(U"oct.", U"Okt.", -5, 5, 0, 0, 0),
        pitchName(U"maximum range", U"Maximalumfang", U"C4", 0),
        pitchName(U"", U"", U"C6", 0),
        number(U"perc.", U"Proz.", 0, 100, 50, 50, 0),
        check(U"long?", U"lang?", 1, 0),
        check(U"Pmod?", U"Pmod?", 0, 0),
    },
    // 79 Tuplets
    {
        check(U"Merge tuplets?", U"X-Tolen zusammenfassen?", 1, 0),
        check(U"Separate beamed tuplets?", U"Gebalkte X-Tolen trennen?", 1, 0),
    },
    // 80 More: no option items
    {},
    // 81 Smart Split Point
    {
        pitchName(U"/Main/Lowest note for top staff (C4=middle C):", U"/Hauptoptionen/Tiefste Note für oberes System  (C4=c'):", U"G3", 0),
        pitchName(U"Highest note for bottom staff:", U"Höchste Note für unteres System:", U"A4", 0),
        number(U"Desired minimum number of notes in bottom staff", U"Gewünschte Mindestzahl Töne im unteren System", 0, 12, 0, 0, 0),
        check(U"Resolve unnecessary ties", U"Unnötige Überbindungen auflösen", 1, 0),
        check(U"Merge notes from V2 where appropriate", U"Stimme 2 mit Stimme 1 verschmelzen wo möglich", 1, 0),
        check(U"Expand V1 note values by moving accomp. into V2", U"V1 verlängern, indem Begleitung nacht V2 verschoben wird", 0, 0),
        check(U"Use the host's logic to reduce entries", U"Rhythmus vereinfachen", 0, 0),
        number(U"/Intervals/Max. simultaneous interval in upper staff (8=octave)", U"/Intervalle/Größtes gegriffenes Intervall im oberen System (8=Oktave)", 1, 40, 8, 8, 0),
        number(U"Max. simultaneous interval in lower staff", U"Größtes gegriffenes Intervall im unteren System", 1, 40, 8, 8, 0),
        number(U"Max. leap in upper staff", U"Größter Sprung im oberen System", 1, 40, 8, 8, 0),
        number(U"in lower staff", U"im unteren System", 1, 40, 8, 8, 0),
        check(U"Minimimize simultaneous intervals per staff", U"Gegriffene Intervalle in jedem System minimieren", 1, 0),
        check(U"/Note durations/Shorten notes to make space for new ones", U"/Notendauern/Noten verkürzen, um Platz zu schaffen", 1, 0),
        check(U"Allow shortening of topmost notes too", U"Auch die obersten Töne verkürzen", 0, 1013),
        check(U"Expand note values to minimize rests", U"Noten verlängern, um Pausen zu minimieren", 1, 0),
        check(U"Moved notes replacing rests may become longer", U"Verschobene Noten, die Pausen ersetzen, dürfen länger werden", 0, 0),
        check(U"Moved notes added to chords may become longer", U"Verschobene Noten, die Akkorden hinzugefügt werden, dürfen länger werden", 1, 0),
    },
    // 82 Transpose
    {
        shortText(U"/Transpose/Transpose notes by (ex. -maj3,+dia3,+4,-aug5,+min7)", U"/Transp./Noten transponieren um (z.B. -maj3,+dia3,+4,-aug5,+min7)", nullptr, 0),
        number(U"Plus Octaves", U"Plus Oktaven", -12, 12, 0, 0, 0),
        check(U"Preserve Original Notes", U"Ursprüngliche Tonhöhen erhalten", 0, 0),
        check(U"Fix Quartertones", U"Vierteltöne korrigieren", 0, 0),
    },
    // 83 Calculate Duration: no option items
    {},
    // 84 Explode to Layers
    {
        number(U"/Main Options/Notes are exploded to existing staves below the source staff.\nRanges are only used when there are fewer pitches than voices.\nLayers per destination staff", U"/Haupteinstellungen/Verteilung auf existierende Systeme unterhalb des Quellsystems.\nTonumfänge werden nur bei weniger Tonhöhen als Stimmen benutzt.\nEbenen pro Zielsystem", 1, 4, 2, 2, 0),
        number(U"Destination voices", U"Zielstimmen", 2, 40, 2, 2, 0),
        check(U"Overwrite source", U"Quelle überschreiben", 1, 0),
        shortText(U"Configuration", U"Besetzung", U"SATB", 0),
        number(U"Which voice receives extra notes", U"Welche Stimme erhält überzählige Tonhöhen", 1, 40, 1, 1, 0),
        check(U"Join rests of multiple layers", U"Pausen mehrerer Ebenen vereinigen", 1, 0),
        number(U"Single notes put into how many voices", U"Einzeltöne in wieviele Stimmen übertragen", 1, 40, 2, 2, 0),
        pitchName(U"/Ranges/SOPRANO - min pitch", U"/Tonumfang/SOPRAN - min. Tonhöhe", U"C4", 0),
        pitchName(U"max", U"max.", U"C6", 0),
        pitchName(U"ALTO - min pitch", U"ALT - min. Tonhöhe", U"F3", 0),
        pitchName(U"max", U"max.", U"G5", 0),
        pitchName(U"TENOR - min pitch", U"TENOR - min. Tonhöhe", U"C3", 0),
        pitchName(U"max", U"max.", U"A4", 0),
        pitchName(U"BASS - min pitch", U"BASS - min. Tonhöhe", U"C2", 0),
        pitchName(U"max", U"max.", U"D4", 0),
    },
    // 85 Cross-Staff
    {
        shortNumber(U"You can also invoke this tool using the hotkeys Alt-Up/Down,\nwith the last used dialog settings in effect. Please note that it\ncan only move complete entries (notes/chords) to an adjacent\nstaff. If you would like to split chords, please use the host's\nNote Mover Tool instead.\nVertical Beam Adjustment", U"Sie können dieses Werkzeug auch mit den Tasten Alt-Auf/Ab aufrufen,\nmit den zuletzt benutzten Einstellungen. Bitte beachten Sie, dass es\nnur ganze Einträge (Noten/Akkorde) in ein benachbartes System\nverschieben kann. Wenn Sie Akkorde teilen möchten, benutzen Sie bitte\ndas Werkzeug 'Noten verschieben' des Programms.\nVertikale Balkenverschiebung", -1000, 1000, 0, 0, 0),
        check(U"Fill empty destination measures with invisible whole rests", U"Leere Zieltakte mit unsichtbaren ganzen Pausen füllen", 1, 0),
        check(U"Remove existing cross-staff data", U"Bestehende Systemwechsel-Daten entfernen", 1, 0),
        check(U"Single Notes", U"Einzelne Noten", 1, 0),
        check(U"Octaves", U"Oktaven", 1, 0),
        check(U"Chords", U"Akkorde", 1, 0),
        shortNumber(U"Apply to one entry out of", U"Auf einen Eintrag anwenden von je", 1, 100, 1, 1, 0),
        shortNumber(U"Start with which entry number of selection", U"Mit welchem Eintrag der Auswahl beginnen", 1, 100, 1, 1, 0),
        pitchName(U"Split Point", U"Teilungspunkt", U"A3", 0),
        radio(U"Pitches:[All,Below,Above]", U"Tonhöhen:[Alle,Unterhalb,Oberhalb]", kindRadio2, 2, 0, 0),
        radio(U"Cross Notes To Which Staff:[Previous,Next]", U"Noten in welches System verschieben:[Vorheriges,Nächstes]", kindRadio2, 1, 1, 0),
    },
    // 86 Slurs
    {
        check(U"/Tie Emulation/Define the usage of slurs here.\n\n\nUse slurs instead of ties at repeat signs", U"/Definitionen/Legen Sie hier die Verwendung von Bögen fest.\n\n\nBögen statt Haltebögen an Wiederholungszeichen verwenden", 1, 0),
        evpu(U"Length of slur pointing to the left", U"Länge des nach links zeigenden Bogens", 1, 400, 40, 40, 1001),
        evpu(U"Vertical position of slur pointing to the left", U"Vertikale Position des nach links zeigenden Bogens", -300, 300, -11, -11, 1001),
        evpu(U"Length of slur pointing to the right", U"Länge des nach rechts zeigenden Bogens", 1, 400, 60, 60, 1001),
        evpu(U"Vertical position of slur pointing to the right", U"Vertikale Position des nach rechts zeigenden Bogens", -300, 300, -11, -11, 1001),
    },
    // 87 Add Pitch Names
    {
        check(U"/Naming/This plug-in adds pitch names to the score, either as Text Expressions\nor Lyrics. For Solfege, go to the Solfege tab sheet to edit the syllables.\nInclude octave specification?", U"/Benennung/Dieser Plug-In fügt der Partitur Notennamen hinzu. Falls Sie\nSolmisation verwenden, geben Sie bitte die zu entsprechenden\nSilben auf dem Registerblatt Solmisation ein!\nMit Oktavangabe?", 0, 0),
        check(U"Specify octaves using numbers?", U"Oktaven mit Zahlen angeben?", 0, 1106),
        check(U"Octave specification precedes pitch name in low octaves?", U"Oktavangabe steht vor dem Notennamen in den unteren Oktaven?", 1, 1106),
        number(U"Octave shift:", U"Oktavenverschiebung:", -15, 15, 0, 0, 1001),
        shortText(U"Octaves start with", U"Oktavenbeginn bei", U"C", 1001),
        radio(U"Naming:[English,German,Solfege]", U"Benennung:[Englisch,Deutsch,Do Re Mi]", kindRadio2, 2, 0, 0),
        radio(U"Add as:[Expressions,Lyrics]", U"Hinzufügen als:[Vortragsang.,Liedtext]", kindRadio2, 1, 0, 0),
        text(U"/Font, Position/Font", U"/Schriftart, Position/Schriftart", U"Times", 0),
        number(U"Font size", U"Schriftgröße", 1, 100, 12, 12, 0),
        evpu(U"Position from top staff line (layer 1)", U"Position von der obersten Notenlinie aus (Ebene 1)", -1000, 1000, -200, -200, -1007),
        evpu(U"(layer 2)", U"(Ebene 2)", -1000, 1000, -240, -240, -1007),
        evpu(U"(layer 3)", U"(Ebene 3)", -1000, 1000, -280, -280, -1007),
        evpu(U"(layer 4)", U"(Ebene 4)", -1000, 1000, -320, -320, -1007),
        evpu(U"Horizontal offset", U"Horizontale Position", -1000, 1000, 0, 0, 0),
        evpu(U"Vertical distance between pitch names in chords", U"Vertikaler Abstand zwischen Notennamen in Akkorden", -1000, 1000, 45, 45, 0),
        text(U"/Solfege/C = ", U"/Solfege/C = ", U"-,Do,Di", 0),
        text(U"D = ", U"D = ", U"Ru,Re,Ri", 0),
        text(U"E = ", U"E = ", U"Mu,Mi,-", 0),
        text(U"F = ", U"F = ", U"-,Fa,Fi", 0),
        text(U"G = ", U"G = ", U"Su,So,Si", 0),
        text(U"A = ", U"A = ", U"Lu,La,Li", 0),
        text(U"B = ", U"H = ", U"Tu,Ti,-", 0),
        shortText(U"For English, b = ", U"Für Englisch, b = ", U"b", 0),
        shortText(U"# = ", U"# = ", U"#", 0),
        shortText(U"bb = ", U"bb = ", U"bb", 0),
        shortText(U"x = ", U"x = ", U"x", 0),
        check(U"/Key/SOLFEGE ONLY - Use a different key?", U"/Tonart/Eine andere Tonart verwenden?", 0, 1006),
        number(U"Amount of fifths to shift by (1=add a #, -1=add a flat)", U"Verschieben um wieviel Quinten (1=ein # mehr, -1=ein b mehr)", -11, 11, 0, 0, 1027),
        check(U"Major", U"Dur", 1, 1027),
    },
    // 88 Assignments
    {
        number(U"/Assignments/Copy syllable assignments from verse:", U"/Silben/Silbenzuordnung kopieren von Strophe:", 1, 100, 1, 1, 0),
        number(U"destination - verse:", U"Ziel - von Strophe:", 0, 100, 2, 2, 0),
        number(U"to verse:", U"bis Strophe:", 0, 100, 4, 4, 0),
    },
    // 89 (no menu name): no option items
    {},
};
// clang-format on
