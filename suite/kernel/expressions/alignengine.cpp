// The alignment engine of the item lists: which items take part, moving them to a common height,
// and moving their followers along. It lives with the kernel, beside the definition cache and the
// option values it reads.
#include <algorithm>
#include <cstdlib>

#include "expressions.h"
#include "staffpositions.h"
#include "tdata.h"
#include "transposedview.h"
#include "ttextexpressions2012.h"

namespace {
// Gathers expressions into a list, brings them to a common height and lets the passed-over ones
// follow. AddItem decides whether an item takes part, on which side of the staff it counts, and
// feeds the height statistics. Go then moves the items and records in shiftY how far each one it
// handled went. AdjustOthers comes last, because it shifts the skipped items by the shiftY of
// their nearest neighbour. Option numbers count from 1, so option 7 is options[6].
int Option(const TData (&options)[30], int k) {
    return options[k - 1].val;
}
} // namespace

void TExpressions::Go(const TAlignStats& with, TData (&options)[30], int staffCode, bool avoid,
                      int firstMeasure, int lastMeasure) {
    const int bottomLine = 24 * staffCode - 156;
    for (TExpression* item : items) {
        if (item->skip) {
            item->shiftY = 0;
            continue;
        }
        if (!((Option(options, 7) && !item->above) || (Option(options, 8) && item->above))) continue;
        const int y0 = item->GetY(firstMeasure, lastMeasure);
        // SelectNewY works on heights that include refY, and SetY wants them without it: a target
        // of 40 with refY 12 is set as 28.
        int target =
            with.SelectNewY(item->above, Option(options, 6), Option(options, 5), y0 + item->refY, bottomLine);
        // Keeps items clear of the staff: those above end at 20 or higher, those below at
        // bottomLine or lower.
        if (avoid) target = item->above ? std::max(target, 20) : std::min(target, bottomLine);
        if (Option(options, 22) == 0)
            item->SetY(target - item->refY, firstMeasure, lastMeasure);
        else
            item->Straighten(Option(options, 6));
        item->Save();
        // Measured from the position after the move, so it holds for SetY and Straighten alike.
        item->shiftY = item->GetY(firstMeasure, lastMeasure) - y0;
    }
}

// Index of the item closest to the key, or -1 when the list is empty or holds just skipped items.
// On equal distance the earlier item stays.
int TExpressions::FindNearest(int sortKey) const {
    int best = -1;
    long long bestDistance = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->skip) continue;
        const long long d = std::llabs(static_cast<long long>(items[i]->sortKey) - sortKey);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

void TExpressions::AdjustOthers(TExpressions* first, TExpressions* second, TExpressions* third, TData*,
                                int firstMeasure, int lastMeasure) {
    for (TExpression* follower : items) {
        // Only skipped items follow; the others were placed by Go.
        if (!follower->skip) continue;
        const TExpression* chosen = nullptr;
        long long chosenDistance = 0;
        for (TExpressions* list : {first, second, third}) {
            if (!list) continue;
            const int n = list->FindNearest(follower->sortKey);
            if (n < 0) continue;
            const TExpression* near = list->items[size_t(n)];
            const long long d = std::llabs(static_cast<long long>(near->sortKey) - follower->sortKey);
            // Earlier lists win ties.
            if (!chosen || d < chosenDistance) {
                chosen = near;
                chosenDistance = d;
            }
        }
        if (!chosen) continue;
        // A follower at -60 whose neighbour moved by -12 goes to -72, so their distance is kept.
        follower->SetY(follower->GetY(firstMeasure, lastMeasure) + chosen->shiftY, firstMeasure, lastMeasure);
        follower->Save();
    }
}

namespace {
bool Contains(const eu16string& text, const char* ascii) {
    eu16string needle;
    for (const char* c = ascii; *c; ++c)
        needle.push_back(static_cast<unsigned short>(*c));
    return text.find(needle) != eu16string::npos;
}
} // namespace

bool TExpressions::AddItem(TExpression* item, TData (*options)[30], int duration, int eduPos, int staffPos,
                           int refHeight, EDTStaffSpec2014* spec, int, bool align, int firstMeasure,
                           int lastMeasure) {
    const bool withOptions = options != nullptr;
    auto option = [&](int k) { return withOptions ? (*options)[k - 1].val : 0; };
    bool taken = true;
    item->skip = false;
    // With option 10 on, dynamics pass as usual. Other texts are refused, unless they are
    // non-musical and option 11 is on: these join as followers. Definition numbers start at 1, so
    // one above Count has no definition to read.
    if (align && withOptions && option(10) && item->IsText() && item->DyNumber() > 0) {
        if (item->DyNumber() > TextExpressions2012.Count()) {
            taken = false;
        } else {
            // Examined in place: the cached definition owns its host record.
            const TTxtExprRec2012& def = *TextExpressions2012.Get(item->DyNumber() - 1);
            const bool dynamic = def.isDynamics() || Contains(def.text, "cresc") ||
                                 Contains(def.text, "dim.") || Contains(def.text, "diminuendo");
            if (!dynamic) {
                if (!def.isMusical() && option(11))
                    item->skip = true;
                else
                    taken = false;
            }
        }
    }
    // For a shape this replaces the earlier decision: it needs align and option 4, and option 1
    // does not matter.
    if (item->IsShape())
        taken = align && withOptions && option(4);
    else if (withOptions && !option(1))
        taken = false;
    const int clefOffset = spec ? GetCoffset(item->staff, item->measure, eduPos, transposed, *spec) : -10;
    // The largest int as staffPos means that refHeight is used directly. Otherwise staffPos 4
    // without a spec gives 48 - 120 = -72.
    item->refY = staffPos == 0x7FFFFFFF ? refHeight : 12 * staffPos + 12 * clefOffset;
    const int height = item->GetY(firstMeasure, lastMeasure) + item->refY;
    // With align on and option 9 off, everything counts as below; otherwise height 0 already
    // counts as above.
    item->above = (align && withOptions && !option(9)) ? false : height >= 0;
    if (align && taken) taken = item->above ? option(8) != 0 : option(7) != 0;
    if (!taken) return false;
    item->eduPos = eduPos;
    item->sortKey = SortKeyOf(item->measure, eduPos, duration);
    items.push_back(item);
    // Followers are in the list but not in the statistics, so they cannot pull the common height.
    if (!item->skip) stats.Add(item->above, item->GetY(firstMeasure, lastMeasure), item->refY);
    return true;
}
