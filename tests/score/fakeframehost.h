// A stand-in for the host's entry frames: one cell's four layers held by the test, handed out as
// heap copies through the suite's binding; counts loads, frees and saves so tests can check that
// every frame loaded is freed once.
#pragma once
#include "fxbinding.h"
#include "pdk_records_frames.h"

#include <cstring>
#include <optional>
#include <vector>

struct FakeFrameHost {
    std::optional<std::vector<EXENTRY>> layers[4]; // nullopt: the layer does not load
    int loads = 0, frees = 0, saves = 0;

    static FakeFrameHost*& Current() {
        static FakeFrameHost* host = nullptr;
        return host;
    }

    FakeFrameHost() {
        Current() = this;
        pdk::SetBindingResolver(&Resolve);
    }
    ~FakeFrameHost() {
        pdk::SetBindingResolver(nullptr);
        Current() = nullptr;
    }
    FakeFrameHost(const FakeFrameHost&) = delete;
    FakeFrameHost& operator=(const FakeFrameHost&) = delete;

    // A frame as the host would hand it out, for tests that work on loaded frames.
    EXTGF2005a* Load(int layer) { return LoadTGF(0, 1, 1, int16_t(layer), 1, FX_VERSION); }

    static EXTGF2005a* LoadTGF(uint16_t, int16_t, int16_t, int16_t layer, int16_t, uint32_t) {
        FakeFrameHost* h = Current();
        if (layer < 0 || layer > 3 || !h->layers[layer]) return nullptr;
        ++h->loads;
        const auto& src = *h->layers[layer];
        auto* f = new EXTGF2005a;
        f->hostLayer = layer;
        f->count = int16_t(src.size());
        // Room for one entry more than the count, holding a low eighth note: a loop that runs past
        // the count reads it and changes what the test sees.
        f->entries = new EXENTRY[src.size() + 1];
        for (size_t i = 0; i < src.size(); ++i)
            f->entries[i] = src[i];
        EXENTRY& beyond = f->entries[src.size()];
        beyond.entryNumber = 0xDEAD;
        beyond.flags = EF_NOTE;
        beyond.duration = 512;
        beyond.actdur = 512;
        beyond.elldur = src.empty() ? 0 : src.back().elldur;
        beyond.numNotes = 1;
        beyond.notes[0].harmLev = -40;
        return f;
    }
    static EXTGF2005a* FreeTGF(EXTGF2005a* f, uint32_t) {
        ++Current()->frees;
        delete[] f->entries;
        delete f;
        return nullptr;
    }
    static int16_t SaveTGF(EXTGF2005a* f, uint32_t) {
        FakeFrameHost* h = Current();
        ++h->saves;
        h->layers[f->hostLayer] = std::vector<EXENTRY>(f->entries, f->entries + f->count);
        return 1;
    }
    static int16_t MaxLayers(uint32_t) { return 4; }
    static int16_t InstToSlot(int16_t staff, uint16_t, uint32_t) { return staff; }

    static void* Resolve(const char* name) {
        if (!std::strcmp(name, "FX_LoadTGF")) return reinterpret_cast<void*>(&LoadTGF);
        if (!std::strcmp(name, "FX_FreeTGF")) return reinterpret_cast<void*>(&FreeTGF);
        if (!std::strcmp(name, "FX_SaveTGF")) return reinterpret_cast<void*>(&SaveTGF);
        if (!std::strcmp(name, "FX_GetMaxLayers")) return reinterpret_cast<void*>(&MaxLayers);
        if (!std::strcmp(name, "FX_InstToSlot")) return reinterpret_cast<void*>(&InstToSlot);
        return nullptr; // everything else: the host lacks it
    }
};
