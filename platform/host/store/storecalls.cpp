// The kit's record calls over the document store: keys from EDataID by the tag's key form, layouts
// rendered by size and version word, host-chosen numbers on create, gap-closing deletes of lists.
#include <algorithm>
#include <cstring>
#include <optional>

#include "kitcalls.h"
#include "store.h"
#include "tagregistry.h"

namespace host {
namespace {

// Carries the kit's load, save, create, delete and step calls from a caller's tag, EDataID and
// version to the document store. Each call first resolves these to a target: the tag, key and kind
// description the store is asked with. Reads then go out through one delivery routine that fits
// the image to the caller's buffer, while saves and creates share one write routine that checks
// everything before its single Put. Failures come back as 0. The caller's key is rewritten only by
// a create or step that succeeded.
constexpr int32_t kMaxRecordSize = 1 << 24;

// Where a call lands: 'SOSC' reads its staff's 'SOIS' record.
struct Target {
    // Describes the tag below, which after a redirect or a view is not the tag the caller passed.
    TagInfo info;
    EXTAG tag;
    RecordKey key;
    // Set for views and for kinds with a generator: loads work, but saves, creates, deletes and
    // steps return 0.
    bool view;
};

// The redirect by version comes before the key is built, because the key form is that of the final
// tag. A view keeps only the first number of its own key, so {7, 2, 3} reads {7, 0, 0} of the
// viewed tag.
Target Resolve(EXTAG tag, const EDataID& id, uint32_t version) {
    TagInfo info = TagInfoOf(tag);
    if (info.sameAs && version >= info.sameFrom) {
        tag = info.sameAs;
        info = TagInfoOf(tag);
    }
    RecordKey key = KeyFromID(info.form, id);
    if (info.viewOf) return {TagInfoOf(info.viewOf), info.viewOf, RecordKey{key.major, 0, 0}, true};
    return {info, tag, key, info.generate != nullptr};
}

// Hands a record to the caller in the layout asked for: never past *size; *size becomes the true
// size. A global shorter than the buffer leaves zeros after it.
fxresult Deliver(const TagInfo& info, const Bytes& image, void* buffer, int32_t* size, uint32_t version) {
    const Bytes* out = &image;
    Bytes rendered;
    // A null size asks for a layout with -1, as no buffer size is known.
    if (const Layout* layout = LayoutForLoad(info.layouts, size ? *size : -1, version)) {
        if (!Render(*layout, image, rendered)) return 0;
        out = &rendered;
    }
    if (buffer) {
        if (!size || *size < 0) return 0;
        size_t room = size_t(*size);
        // A short buffer is not a failure: with 6 bytes of room and a 10-byte image, 6 are copied,
        // *size becomes 10 and the result is 1.
        size_t n = std::min(room, out->size());
        if (n) std::memcpy(buffer, out->data(), n);
        if (info.form == KeyForm::Global && room > n)
            std::memset(static_cast<uint8_t*>(buffer) + n, 0, room - n);
    }
    if (size) *size = int32_t(out->size());
    return 1;
}

// A save writes the caller's bytes; a create without data (null buffer) writes the kind's defaults
// (tagregistry.h), for any size a save of the kind would take.
fxresult Write(const Target& t, const void* buffer, int32_t size, uint32_t version, bool creating = false) {
    const bool defaults = creating && !buffer;
    // A null buffer with size 0 passes even on a plain save.
    if (t.view || size < 0 || size > kMaxRecordSize || (!buffer && size > 0 && !defaults)) return 0;
    if (HasInci(t.info.form) && t.key.inci < 0) return 0;
    Store& store = TheStore();
    // With 5 measures counted, numbers 1 to 6 pass: a rewrite of an existing one or the next in
    // line, so no gap can form.
    if (t.info.numberedFromOne &&
        (t.key.inci != 0 || t.key.major < 1 || t.key.major > uint32_t(store.MeasureCount()) + 1))
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    Bytes image;
    if (defaults) {
        if (!t.info.layouts.empty() && !LayoutForSave(t.info.layouts, size, version)) return 0;
        image = DefaultImage(t.tag, size);
    } else if (!t.info.layouts.empty()) {
        const Layout* layout = LayoutForSave(t.info.layouts, size, version);
        if (!layout) return 0;
        const Bytes* old = store.Find(t.tag, t.key);
        // The caller's layout is absorbed over a copy of the stored record, or over zeros when
        // there is none. A refusal therefore leaves the store as it was.
        image = old ? *old : Bytes(size_t(t.info.canonicalSize), 0);
        if (!Absorb(*layout, bytes, size, image, old == nullptr)) return 0;
    } else {
        image.assign(bytes, bytes + size);
    }
    store.Put(t.tag, t.key, std::move(image));
    return 1;
}

// The key a create asks for, with the host's choices filled in; nothing when none can be given.
std::optional<RecordKey> ChooseKey(const Target& t) {
    const Store& store = TheStore();
    RecordKey key = t.key;
    // Chosen numbers must stay below this value, or a later create with the returned key would
    // read as a new request.
    constexpr uint32_t kAsk = 0xFFFF;
    switch (t.info.form) {
    case KeyForm::Other:
        if (key.major == kAsk) {
            // A new first number starts a new list, so the inci is 0 whatever was asked. FreeMajor
            // returns 0 when it finds none.
            key = {store.FreeMajor(t.tag), 0, 0};
            if (key.major == 0 || key.major >= kAsk) return std::nullopt;
        } else if (key.inci == -1) {
            // With incis 0, 1 and 2 present this gives 3; with none it gives 0.
            key.inci = store.NextInci(t.tag, key.major, 0);
        }
        break;
    case KeyForm::Detail:
        if (key.major == kAsk) {
            key = {store.FreeMajor(t.tag), key.minor, 0};
            if (key.major == 0 || key.major >= kAsk) return std::nullopt;
        } else if (key.minor == kAsk) {
            key = {key.major, store.FreeMinor(t.tag, key.major), 0};
            if (key.minor == 0 || key.minor >= kAsk) return std::nullopt;
        } else if (key.inci == -1) {
            key.inci = store.NextInci(t.tag, key.major, key.minor);
        }
        break;
    case KeyForm::EntryDetail:
        if (key.inci == -1) key.inci = store.NextInci(t.tag, key.major, 0);
        break;
    case KeyForm::Global:
    case KeyForm::StaffAt:
        break;
    }
    // After inci 32767 the next would be 32768, which is refused. An existing record also refuses,
    // so a create never overwrites.
    if (key.inci > INT16_MAX || store.Find(t.tag, key)) return std::nullopt;
    return key;
}

fxresult Step(EXTAG tag, EDataID* key, void* buffer, int32_t* size, uint32_t version, bool forward) {
    if (!key) return 0;
    Target t = Resolve(tag, *key, version);
    if (t.view) return 0;
    const Store& store = TheStore();
    // The key need not name a record, so a walk can go on from one that was just deleted.
    const Store::Record* r = forward ? store.After(t.tag, t.key) : store.Before(t.tag, t.key);
    if (!r || !Deliver(t.info, r->second, buffer, size, version)) return 0;
    *key = IDFromKey(t.info.form, r->first);
    return 1;
}

} // namespace
} // namespace host

using namespace host;

extern "C" fxresult FX_LoadEData(EXTAG tag, const EDataID* key, void* buffer, int32_t* size,
                                 uint32_t version) {
    HOST_KIT_CALL(FX_LoadEData);
    if (!key) return 0;
    Target t = Resolve(tag, *key, version);
    // Generated kinds are built from the key on each load, without a lookup in the store.
    if (t.info.generate) {
        Bytes generated;
        if (!t.info.generate(t.key, generated)) return 0;
        return Deliver(t.info, generated, buffer, size, version);
    }
    const Bytes* image = TheStore().Find(t.tag, t.key);
    if (!image) return 0;
    return Deliver(t.info, *image, buffer, size, version);
}

extern "C" fxresult FX_SaveEData(EXTAG tag, const EDataID* key, const void* buffer, int32_t size,
                                 uint32_t version) {
    HOST_KIT_CALL(FX_SaveEData);
    if (!key) return 0;
    return Write(Resolve(tag, *key, version), buffer, size, version);
}

extern "C" fxresult FX_CreateEData(EXTAG tag, EDataID* key, const void* buffer, int32_t size,
                                   uint32_t version) {
    HOST_KIT_CALL(FX_CreateEData);
    if (!key) return 0;
    Target t = Resolve(tag, *key, version);
    if (t.view) return 0;
    // Taken before ChooseKey's result replaces the key, which wipes out the request values.
    bool hostChosen = t.key.major == 0xFFFF || t.key.minor == 0xFFFF || t.key.inci == -1;
    std::optional<RecordKey> chosen = ChooseKey(t);
    if (!chosen) return 0;
    t.key = *chosen;
    if (!Write(t, buffer, size, version, true)) return 0;
    *key = IDFromKey(t.info.form, t.key);
    // Runs last, when the record is stored and the caller's key already holds the final numbers.
    RunCreateHooks(t.tag, t.key, hostChosen);
    return 1;
}

extern "C" fxresult FX_DeleteEData(EXTAG tag, const EDataID* key, uint32_t version) {
    HOST_KIT_CALL(FX_DeleteEData);
    if (!key) return 0;
    Target t = Resolve(tag, *key, version);
    if (t.view) return 0;
    Store& store = TheStore();
    // Measures go from the end only, so the count keeps following the specifications.
    if (t.info.numberedFromOne && t.key.inci == 0 && t.key.major >= 1 &&
        t.key.major < uint32_t(store.MeasureCount()))
        return 0;
    // In a list kind the later records move down, so after deleting inci 2 the same key names what
    // was inci 3.
    return store.Delete(t.tag, t.key) ? 1 : 0;
}

extern "C" fxresult FX_NextEData(EXTAG tag, EDataID* key, void* buffer, int32_t* size, uint32_t version) {
    HOST_KIT_CALL(FX_NextEData);
    return Step(tag, key, buffer, size, version, true);
}

extern "C" fxresult FX_PreviousEData(EXTAG tag, EDataID* key, void* buffer, int32_t* size, uint32_t version) {
    HOST_KIT_CALL(FX_PreviousEData);
    return Step(tag, key, buffer, size, version, false);
}

// FX_GetMeasureDuration: music/meter.cpp.
HOST_REQUIRE_KIT_CALLS(kStoreCalls, PDK_CALLS_STORE)
