// Test fixture: an empty document store, no open edits, no progress script, every kit call offered.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "edits/edits.h"
#include "recordkeys.h"
#include "store/kitcalls.h"
#include "store/store.h"

struct FreshStore : testing::Test {
    static void Reset() {
        host::ResetEdits();
        host::TheStore().Clear();
        host::RestoreAllCalls();
        host::ResetCallCounts();
        host::SetProgressSink(nullptr);
    }
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
};

inline bool SaveBytes(EXTAG tag, EDataID key, std::vector<uint8_t> bytes, uint32_t version = FX_VERSION) {
    return FX_SaveEData(tag, &key, bytes.data(), int32_t(bytes.size()), version) != 0;
}

// The record's bytes in the layout of `size` (its true size when it differs), empty when missing.
inline std::vector<uint8_t> LoadBytes(EXTAG tag, EDataID key, int32_t size = 1000,
                                      uint32_t version = FX_VERSION) {
    std::vector<uint8_t> buffer(size_t(size), 0);
    if (!FX_LoadEData(tag, &key, buffer.data(), &size, version)) return {};
    buffer.resize(size_t(size));
    return buffer;
}
