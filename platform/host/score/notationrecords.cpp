// The per-entry notation records the host names for the document file and the dump: cross-staff
// notes, beam extensions, stem and notehead alterations, accidental alterations and smart-shape
// entry marks. All are entry-detail lists (a delete closes the gap); records keep the size written.
#include <optional>

#include "store/tagregistry.h"

namespace host::score {
namespace {

TagInfo EntryList(EXTAG tag, const char* what) {
    TagInfo t;
    t.tag = tag;
    t.form = KeyForm::EntryDetail;
    t.listKind = true;
    t.what = what;
    return t;
}

TagInfo Single(EXTAG tag, KeyForm form, const char* what) {
    TagInfo t;
    t.tag = tag;
    t.form = form;
    t.what = what;
    return t;
}

std::optional<TagInfo> NotationTags(EXTAG tag) {
    switch (tag) {
    case MAKETAG('O', '\x08', 'S', 'x'):
        return Single(tag, KeyForm::Other, "smart shape");
    case MAKETAG('O', '\x02', '5', '2'):
        return Single(tag, KeyForm::Other, "slur contour preferences");
    case MAKETAG('o', 't', '5', '9'):
        return Single(tag, KeyForm::Other, "accidental spacing preferences");
    case MAKETAG('p', 'f', 'm', 'c'):
        return Single(tag, KeyForm::Global, "music characters");
    case MAKETAG('e', 'd', 'C', 'D'):
        return EntryList(tag, "cross-staff note");
    case MAKETAG('E', '\x02', 'B', 'L'):
        return EntryList(tag, "beam extension, stems down");
    case MAKETAG('E', '\x02', 'B', 'H'):
        return EntryList(tag, "beam extension, stems up");
    case MAKETAG('E', '\x02', 'c', 'n'):
        return EntryList(tag, "notehead alteration");
    case MAKETAG('E', '\x02', 'A', 'h'):
        return EntryList(tag, "accidental alteration");
    case MAKETAG('e', 'd', 'E', 'x'):
        return EntryList(tag, "smart-shape entry mark");
    case MAKETAG('E', '\x03', 'T', 'P'):
        return EntryList(tag, "tuplet");
    default:
        return std::nullopt;
    }
}

const TagSourceRegistrar kNotationTags{&NotationTags};

} // namespace
} // namespace host::score
