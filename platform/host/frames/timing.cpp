// Positions and played durations of entries, kept as exact fractions of an EDU.
#include "frames/timing.h"

#include <algorithm>
#include <numeric>

namespace host::frames {

namespace {

// A non-negative fraction num/den in lowest terms.
struct Fraction {
    int64_t num = 0, den = 1;
    static Fraction Of(int64_t n, int64_t d) {
        int64_t g = std::gcd(n, d);
        if (g > 1) n /= g, d /= g;
        return {n, d};
    }
    Fraction operator*(const Fraction& o) const {
        // Cross-reduce first so the products stay small.
        int64_t g1 = std::gcd(num, o.den), g2 = std::gcd(o.num, den);
        if (g1 == 0) g1 = 1;
        if (g2 == 0) g2 = 1;
        return Of((num / g1) * (o.num / g2), (den / g2) * (o.den / g1));
    }
    Fraction operator+(const Fraction& o) const {
        int64_t g = std::gcd(den, o.den);
        return Of(num * (o.den / g) + o.num * (den / g), den / g * o.den);
    }
    Fraction operator-(const Fraction& o) const { return *this + Fraction{-o.num, o.den}; }
    int64_t Floor() const {
        if (den == 1) return num; // the usual case: no division
        return num >= 0 ? num / den : -((-num + den - 1) / den);
    }
    bool Positive() const { return num > 0; }
};

struct OpenTuplet {
    Fraction ratio;     // played per notated EDU
    Fraction remaining; // notated EDU of this tuplet's own level still to come
};

constexpr size_t kMaxNesting = 4;

struct Voice {
    Fraction position;
    std::vector<OpenTuplet> tuplets; // outermost first
};

int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Advances one voice by an entry of notated duration d; returns its exact played duration.
Fraction Play(Voice& voice, int32_t d) {
    Fraction notated = Fraction::Of(d, 1);
    Fraction scale{1, 1};
    for (const auto& t : voice.tuplets)
        scale = scale * t.ratio;
    // Each tuplet counts the entry in its own notated time: scaled by the tuplets inside it.
    Fraction inner{1, 1};
    for (size_t i = voice.tuplets.size(); i-- > 0;) {
        voice.tuplets[i].remaining = voice.tuplets[i].remaining - notated * inner;
        inner = inner * voice.tuplets[i].ratio;
    }
    while (!voice.tuplets.empty() && !voice.tuplets.back().remaining.Positive())
        voice.tuplets.pop_back();
    // An inner tuplet cannot outlive an outer one that has ended.
    for (size_t i = 0; i < voice.tuplets.size(); ++i) {
        if (!voice.tuplets[i].remaining.Positive()) {
            voice.tuplets.resize(i);
            break;
        }
    }
    return notated * scale;
}

} // namespace

void DeriveTiming(EXENTRY* entries, int count, const TupletSource& tuplets) {
    // Most cells start with, or are only, plain voice-1 entries: their positions are a running sum.
    int64_t position = 0, lastStart = 0;
    int first = 0;
    for (; first < count; ++first) {
        EXENTRY& e = entries[first];
        if (e.flags & (EF_VOICE2 | EF_GRACE | EF_TUPLET) || e.duration <= 0) break;
        e.elldur = Clamp32(position);
        e.actdur = e.duration;
        lastStart = position;
        position += e.duration;
    }
    if (first == count) return;
    Voice one, two;
    one.position = {position, 1};
    Fraction launcherStart{lastStart, 1};
    bool inTwo = false;
    for (int i = first; i < count; ++i) {
        EXENTRY& e = entries[i];
        bool v2 = e.flags & EF_VOICE2;
        if (v2 && !inTwo) {
            two = Voice{};
            two.position = launcherStart;
        }
        inTwo = v2;
        Voice& voice = v2 ? two : one;
        if (!v2) launcherStart = voice.position;
        int64_t start = voice.position.Floor();
        e.elldur = Clamp32(start);
        if (e.flags & EF_GRACE || e.duration <= 0) {
            e.actdur = 0;
            continue;
        }
        // Outside tuplets, at a whole EDU, the position moves on by the notated duration itself.
        if (!(e.flags & EF_TUPLET) && voice.tuplets.empty() && voice.position.den == 1) {
            voice.position.num += e.duration;
            e.actdur = e.duration;
            continue;
        }
        if (e.flags & EF_TUPLET && tuplets) {
            for (const TupletRatio& t : tuplets(e, i)) {
                if (!t.Valid() || voice.tuplets.size() >= kMaxNesting) continue;
                voice.tuplets.push_back(
                    {Fraction::Of(int64_t(t.refCount) * t.refUnit, int64_t(t.count) * t.unit),
                     Fraction::Of(int64_t(t.count) * t.unit, 1)});
            }
        }
        voice.position = voice.position + Play(voice, e.duration);
        e.actdur = Clamp32(voice.position.Floor() - start);
    }
}

int32_t DerivedDuration(const EXENTRY* entries, int count, const TupletSource& tuplets) {
    if (count <= 0) return 0;
    std::vector<EXENTRY> copy(entries, entries + count);
    DeriveTiming(copy.data(), count, tuplets);
    int64_t end = 0;
    for (const EXENTRY& e : copy)
        if (!(e.flags & EF_VOICE2)) end = std::max<int64_t>(end, int64_t(e.elldur) + e.actdur);
    return Clamp32(end);
}

} // namespace host::frames
