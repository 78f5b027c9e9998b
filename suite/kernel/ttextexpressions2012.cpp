// The text-expression definition cache.
#include "ttextexpressions2012.h"

#include <algorithm>
#include <cstring>

#include "cexpressiontext.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "ttextexpressions.h"

TTextExpressions2012 TextExpressions2012;
TTextExpressions2012& TE2012 = TextExpressions2012;

namespace {

constexpr int kDefinitionRoom = 256; // more than any layout of a definition
constexpr int kMostDefinitions = 10000;

} // namespace

// Rebuilds the cache from nothing, which ends the life of every record handed out by Get. The
// shortcuts list is not touched.
int TTextExpressions2012::Load() {
    records.clear();
    count = lastLoaded = 0;
    for (int n = 1; n <= kMostDefinitions; ++n) {
        char def[kDefinitionRoom] = {};
        int size = kDefinitionRoom;
        if (!fx_loadtextexpression(short(n), def, size, FX_VERSION)) break;
        auto rec = std::make_unique<TTxtExprRec2012>();
        rec->number = uint16_t(n);
        // The size is taken after the call and capped at the buffer's 256 bytes, so the memcpy
        // below cannot read past def.
        rec->size = std::min(size, kDefinitionRoom);
        rec->data = std::make_unique<uint8_t[]>(size_t(rec->size));
        std::memcpy(rec->data.get(), def, size_t(rec->size));
        CExpressionText t;
        if (const int raw = TextExpressionRawText(n); raw != 0 && t.Load(short(raw), FX_VERSION)) {
            std::unique_ptr<unsigned short[]> text(t.GetRawText());
            rec->text = eu16string(text.get());
        }
        // A definition without readable text is kept with an empty one, so position i still holds
        // definition i + 1.
        records.push_back(std::move(rec));
        lastLoaded = n;
    }
    count = int(records.size());
    mustLoad = false;
    return count;
}

TTxtExprRec2012* TTextExpressions2012::Get(int index) {
    static TTxtExprRec2012 empty;
    // count and records are separate public members, so both limits are checked, and a null slot
    // also yields the empty record.
    if (index < 0 || index >= count || size_t(index) >= records.size() || !records[size_t(index)])
        return &empty;
    return records[size_t(index)].get();
}
