// The host's layout update (FX_UpdateLayout): partitions the measures into staff systems and the
// systems into pages. It always lays out the whole document (the real host's page range arguments are
// accepted and not used), so the same records always give the same layout.
//
// 1. Units. Measures 1..M (M = the measure count; nothing happens when M is 0). A measure-group lock
//    ('otFM' {m, 0}: end e) with e > m makes measures m .. min(e, M + 1) - 1 one locked unit; a lock
//    that starts inside an earlier unit is passed over. A multimeasure rest ('O\x02XI' {m, 0}: end e)
//    at a free measure m makes measures m .. min(e, M + 1) - 1 one free unit of the rest's width (a
//    lock that starts among them is passed over; a locked unit keeps the measures it names). Every
//    other measure is a free unit of its own width.
// 2. Systems, in order. System k keeps every field of the existing system k ('SOSS' {k, 0}) but its
//    first measure (+8) and next measure (+12); past the existing systems it copies the one before it
//    (the defaults below when there is none). A locked unit is a system of its own. Free units join a
//    system while the sum of their widths (a measure's 'SOMS' +0, a rest's +0; a width below 1 counts
//    as kDefaultMeasureWidth) stays within the system width; a system always takes at least one unit.
//    System width = page width - page left margin + page right margin - system left margin + system
//    right margin (right margins are stored negative), on the page the system goes to.
// 3. Pages, in order. An existing page keeps its spec; a blank page (first system -1) stays blank where
//    it is. A page takes systems while the sum of their heights stays within its height + top margin
//    - bottom margin (top margins are stored negative); a page always takes at least one system.
//    System height = top minus bottom staff position of the system's staff list (the score's list when
//    the system has none) + kStaffHeight - system word +0 - system word +6 (both stored negative;
//    positive values count as 0). Past the existing pages, a new page copies the last page (the
//    defaults below when there is none). Pages that receive no system are removed unless blank.
// 4. Systems beyond the last one laid out are removed together with their staff lists; a system
//    without a staff list gets a copy of the score's list.
// Records are written only where they change, so an update of a laid-out document touches nothing.
#pragma once
#include "pdk_records_layout.h"
#include "pdk_records_specs.h"

namespace host::layout {

constexpr int kDefaultMeasureWidth = 240;
constexpr int kStaffHeight = 96;

// The spec of a system or page made where the document has none, and of one created without data.
EDTStaffSystemSpec2005 DefaultSystem();
EDTPageSpec DefaultPage();

struct LayoutResult {
    int systems = 0;
    int pages = 0;
};

// Lays out the open document.
LayoutResult UpdateLayout();

} // namespace host::layout
