// The binding: lookup by name once, forwarding, and zero from a call the host lacks.
#include "fxcalls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <map>
#include <string>

namespace {

std::map<std::string, int> gLookups;
EXTAG gSeenTag = 0;

constexpr EXTAG kThere = MAKETAG('X', 'T', 'h', 'e'), kGone = MAKETAG('X', 'G', 'o', 'n');

// Refuses to delete the records of two tags, of which the host holds one.
fxresult FakeDelete(EXTAG tag, const EDataID*, uint32_t) {
    gSeenTag = tag;
    return tag == kThere || tag == kGone ? 0 : -2;
}
fxresult FakeLoad(EXTAG tag, const EDataID*, void*, int32_t* size, uint32_t) {
    if (tag != kThere) return 0;
    *size = 4;
    return 1;
}

// A host that refuses every save and every delete of entries.
fxresult RefuseSave(EXTAG, const EDataID*, const void*, int32_t, uint32_t) {
    return 0;
}
fxresult RefuseEntryDelete(EXTGF2005a*, int16_t, int16_t, uint32_t) {
    return 0;
}

void* FakeResolver(const char* name) {
    ++gLookups[name];
    if (std::strcmp(name, "FX_DeleteEData") == 0) return reinterpret_cast<void*>(&FakeDelete);
    if (std::strcmp(name, "FX_SaveEData") == 0 && gLookups.count("refusing"))
        return reinterpret_cast<void*>(&RefuseSave);
    if (std::strcmp(name, "FX_DeleteEXENTRY") == 0) return reinterpret_cast<void*>(&RefuseEntryDelete);
    if (std::strcmp(name, "FX_LoadEData") == 0 && gLookups.count("refusing"))
        return reinterpret_cast<void*>(&FakeLoad);
    return nullptr;
}

struct Binding : testing::Test {
    void SetUp() override {
        gLookups.clear();
        pdk::SetBindingResolver(FakeResolver);
    }
    void TearDown() override { pdk::SetBindingResolver(nullptr); }
};

TEST_F(Binding, UnknownNamesGiveZeroAndNull) {
    int32_t size = 4;
    EXPECT_EQ(FX_LoadEData(MAKETAG('S', 'O', 'M', 'S'), nullptr, nullptr, &size, FX_VERSION), 0);
    EXPECT_EQ(pdk::FX_StartHostEdit("x", FX_VERSION), 0);
    EXPECT_EQ(FX_StartMassEdit(nullptr, 1, FX_VERSION), nullptr);
    EXPECT_EQ(size, 4);
}

TEST_F(Binding, ForwardsArgumentsAndSignExtendsTheResult) {
    EDataID key{};
    int result = FX_DeleteEData(MAKETAG('o', 't', 'D', 'I'), &key, FX_VERSION);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(gSeenTag, 0x6F744449u);
}

TEST_F(Binding, KeepsAFoundPointerAndRetriesAMissingName) {
    EDataID key{};
    for (int i = 0; i < 3; ++i) {
        FX_DeleteEData(0, &key, FX_VERSION);
        FX_SaveEData(0, &key, nullptr, 0, FX_VERSION);
    }
    EXPECT_EQ(gLookups["FX_DeleteEData"], 1);
    EXPECT_EQ(gLookups["FX_SaveEData"], 3);
}

// A store the host refuses is counted: a save, or a delete of entries the frame holds or of a record
// the host holds. A delete of what is not there is the host's ordinary answer and counts for nothing.
TEST_F(Binding, CountsTheStoresTheHostRefused) {
    gLookups["refusing"] = 1;
    EDataID key{};
    EXENTRY entries[2] = {};
    EXTGF2005a frame{};
    frame.entries = entries;
    frame.count = 2;
    const long before = pdk::RefusedStores();
    EXPECT_EQ(FX_DeleteEData(0, &key, FX_VERSION), -2);
    EXPECT_EQ(FX_DeleteEData(kGone, &key, FX_VERSION), 0) << "not there";
    EXPECT_EQ(pdk::FX_DeleteEXENTRY(&frame, 2, 1, FX_VERSION), 0) << "past the entries";
    EXPECT_EQ(pdk::FX_DeleteEXENTRY(&frame, 0, 0, FX_VERSION), 0) << "none";
    EXPECT_EQ(pdk::RefusedStores(), before);
    EXPECT_EQ(FX_SaveEData(0, &key, nullptr, 0, FX_VERSION), 0);
    EXPECT_EQ(pdk::FX_DeleteEXENTRY(&frame, 1, 1, FX_VERSION), 0);
    EXPECT_EQ(FX_DeleteEData(kThere, &key, FX_VERSION), 0);
    EXPECT_EQ(pdk::RefusedStores(), before + 3);
}

TEST_F(Binding, EveryCallHasItsOwnName) {
    EXPECT_STREQ(pdk::kCallNames[static_cast<int>(pdk::CallId::FX_LoadEData)], "FX_LoadEData");
    EXPECT_STREQ(pdk::kCallNames[static_cast<int>(pdk::CallId::FX_EndMassEdit)], "FX_EndMassEdit");
}

} // namespace

// The bundle main's binding: the host library that exports the kit, or nothing when there is none.
void* NoKit(const char*) {
    return nullptr;
}

struct BundleBinding : testing::Test {
    void TearDown() override {
        pdk::SetBundleProbe(nullptr);
        pdk::SetBindingResolver(nullptr);
    }
};

TEST_F(BundleBinding, TheLibraryExportingTheKitBecomesTheHostBundle) {
    ASSERT_EQ(pdk::BindHostBundle(), 1);
    void* host = pdk::HostBundle();
    ASSERT_NE(host, nullptr);
    Dl_info info{};
    ASSERT_NE(dladdr(dlsym(host, "FX_GetMaxLayers"), &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("muvora_platform"), std::string::npos) << info.dli_fname;
    EXPECT_EQ(FX_GetMaxLayers(FX_VERSION), 4) << "calls resolve in the bundle";
}

TEST_F(BundleBinding, WithoutAHostBundleNothingIsBound) {
    pdk::SetBundleProbe(NoKit);
    EXPECT_EQ(pdk::BindHostBundle(), 0);
    EXPECT_EQ(pdk::HostBundle(), nullptr);
    EXPECT_EQ(FX_GetMaxLayers(FX_VERSION), 0);
    int32_t size = 0;
    EXPECT_EQ(FX_LoadEData(MAKETAG('S', 'O', 'M', 'S'), nullptr, nullptr, &size, FX_VERSION), 0);
}

TEST_F(BundleBinding, ThePlugInsBundleMainBindsOrReportsNoHost) {
    using Main = int (*)(int, int);
    void* plugin = dlopen(MUVORA_TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(plugin, nullptr);
    auto bundleMain = reinterpret_cast<Main>(dlsym(plugin, "FXBundle_Main"));
    ASSERT_NE(bundleMain, nullptr);
    EXPECT_EQ(bundleMain(1, 1), 1);
    pdk::SetBundleProbe(NoKit);
    EXPECT_EQ(bundleMain(1, 1), 0);
    dlclose(plugin);
}
