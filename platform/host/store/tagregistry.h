// The one registry of record tags: for each tag its key form, whether it is a list (a delete closes
// the gap: later incis move down by one), its layouts and its named fields. Tags not in the table
// take their key form from their family (the tag's leading characters) and have no layouts.
//
// Families: 'SO..', 'ot..', 'O'+digit, 'tx..' other; 'SD..', 'dt..', 'D'+digit detail (a list);
// 'ed..', 'E'+digit entry detail (a list); 'pf..', 'P'+digit global; 'eteE' entries (keyed by entry
// number); 'SOSC' the staff specification in effect, a read-only view of 'SOIS'; anything else other.
#pragma once
#include <optional>
#include <span>
#include <vector>

#include "pdk_types.h"
#include "recordkey.h"
#include "recordlayout.h"

namespace host {

struct TagInfo {
    EXTAG tag = 0;
    KeyForm form = KeyForm::Other;
    bool listKind = false;
    // Records numbered 1, 2, ... with inci 0 and no holes (the measure specifications): a save may
    // add only the next number, a delete take only the last.
    bool numberedFromOne = false;
    int32_t canonicalSize = -1; // size of the canonical image; -1: records keep the size written
    std::span<const Layout> layouts;
    std::span<const Field> fields; // named fields of the canonical image
    EXTAG viewOf = 0;              // nonzero: a read-only view of that tag, keyed by the view's major
    // Nonzero: at version words from sameFrom on, the tag reads and writes that tag's records.
    EXTAG sameAs = 0;
    uint32_t sameFrom = 0;
    // Non-null: read-only records generated from another concern's state (false: no such record).
    bool (*generate)(const RecordKey& key, Bytes& image) = nullptr;
    const char* what = ""; // what the records are, for the dump's readers
};

// The tag's entry: from the table, else from a registered source, else from its family.
TagInfo TagInfoOf(EXTAG tag);

// Host concerns that own a kind of record describe it from their own files: a source answers for
// the tags it knows (nothing for the others). Register at start-up only, e.g. with a static
//   const host::TagSourceRegistrar kRawTexts{[](EXTAG t) -> std::optional<host::TagInfo> {...}};
using TagSource = std::optional<TagInfo> (*)(EXTAG tag);
void AddTagSource(TagSource source);
struct TagSourceRegistrar {
    explicit TagSourceRegistrar(TagSource source) { AddTagSource(source); }
};
// Host concerns that follow records the suite creates (a new staff specification joins the staff
// lists) register a hook, called after every successful FX_CreateEData with the key written back;
// `hostChosen` when the caller asked the host for the number. Register at start-up only.
using CreateHook = void (*)(EXTAG tag, const RecordKey& key, bool hostChosen);
void AddCreateHook(CreateHook hook);
void RunCreateHooks(EXTAG tag, const RecordKey& key, bool hostChosen);
struct CreateHookRegistrar {
    explicit CreateHookRegistrar(CreateHook hook) { AddCreateHook(hook); }
};
// What a create without data (a null buffer) writes: the kind's defaults. A kind with a canonical
// image starts from that many zero bytes, a kind without one from `size` zero bytes; then the
// defaults its owning concern registered are applied. Kinds with defaults of their own:
//   'SOMS' measure specification: width 240 EVPU, 4/4, key C (doc/newdocument.h)
//   'SOIS' staff specification: treble clef, no transposition, no names, standard lines: all zero
//          (doc/newdocument.h)
//   'SOSS' staff-system specification, 'SOPS' page specification: the layout's DefaultSystem and
//          DefaultPage (layout/layout.h)
// Every other kind: zeros. Register at start-up only, e.g. with a static
//   const host::CreateDefaultsRegistrar kSystemDefaults{TAG_SYSTEM_SPEC, &SystemDefaults};
using CreateDefaults = void (*)(Bytes& canonical);
void SetCreateDefaults(EXTAG tag, CreateDefaults defaults);
struct CreateDefaultsRegistrar {
    CreateDefaultsRegistrar(EXTAG tag, CreateDefaults defaults) { SetCreateDefaults(tag, defaults); }
};
// The image a create without data gives the kind (`size` counts only for kinds without a canonical
// image; a negative size gives none).
Bytes DefaultImage(EXTAG tag, int32_t size);

// The entry of a tag whose records another concern generates (other keys, read-only).
TagInfo GeneratedTag(EXTAG tag, bool (*generate)(const RecordKey& key, Bytes& image), const char* what);
// Every tag of the table, in tag order.
std::span<const TagInfo> KnownTags();
// Whether a field is one of the tag's named fields (not a generated word or byte).
bool IsNamedField(const TagInfo& info, const Field& field);
// Named fields plus generated ones covering every byte of the canonical image (empty without one).
const std::vector<Field>& CanonicalFields(EXTAG tag);

constexpr EXTAG TAG_MEASURE_SPEC = MAKETAG('S', 'O', 'M', 'S');
constexpr EXTAG TAG_STAFF_SPEC = MAKETAG('S', 'O', 'I', 'S');
constexpr EXTAG TAG_STAFF_SPEC_AT = MAKETAG('S', 'O', 'S', 'C');
constexpr EXTAG TAG_TEXT_BLOCK = MAKETAG('S', 'O', 'T', 'X');
constexpr EXTAG TAG_SYSTEM_SPEC = MAKETAG('S', 'O', 'S', 'S');
constexpr EXTAG TAG_STAFF_LIST_SLOT = MAKETAG('S', 'O', 'I', 'u');
constexpr EXTAG TAG_ENTRY = MAKETAG('e', 't', 'e', 'E');

} // namespace host
