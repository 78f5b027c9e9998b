// Preferences domains: values, the kit calls, folder-safe names and one file per domain.
#include <gtest/gtest.h>

#include "pdk_calls.h"
#include "macos/prefsdomain.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

// PDK_CALLS_MACOS expands the macro it is handed once for each kit call it lists, so the
// prototypes come from that one list. The semicolon inside DECLARE ends each prototype.
#define DECLARE(name, result, params) extern "C" result name params;
PDK_CALLS_MACOS(DECLARE)
#undef DECLARE

namespace fs = std::filesystem;
using host::prefs::Bytes;

namespace {

// Binary mode compares the file byte for byte. A file that cannot be opened reads as an empty
// string, so a missing file fails a comparison with any real text.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Owns its folder from construction to destruction. Keep a single owner: a copy going out of scope
// would delete the folder under the other.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp writes the chosen name over the six X's, so the template has to be a writable
        // array, not a pointer to a literal.
        char tmpl[] = "/tmp/muvora-prefs-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempFolder() { fs::remove_all(path); }
};

// The parameter picks the backend: true for memory, false for a folder. Every TEST_P below
// therefore states rules that both backends must keep.
class PrefsDomain : public ::testing::TestWithParam<bool> {
  protected:
    TempFolder folder;
    void SetUp() override {
        if (GetParam())
            host::prefs::UseMemory();
        else
            host::prefs::UseFolder(folder.path.string());
    }
    // The chosen backend outlives the test. TearDown runs before the fixture's members are
    // destroyed, so the backend has left the folder by the time TempFolder deletes it.
    void TearDown() override { host::prefs::UseMemory(); }
};

} // namespace

TEST_P(PrefsDomain, ValuesRoundTripAndOtherKeysStay) {
    // Zero and 255 are among the bytes, so a backend that treats values as text or ends them at a
    // zero fails here.
    Bytes record{38, 2, 48, 49, 0, 255, 31, 1, 32};
    ASSERT_TRUE(host::prefs::Set("com.example.plugins.Test", "21001", record));
    ASSERT_TRUE(host::prefs::Set("com.example.plugins.Test", "other", {1}));
    // Storing the same value a second time must succeed as well and leave "other" alone.
    ASSERT_TRUE(host::prefs::Set("com.example.plugins.Test", "21001", record));
    EXPECT_EQ(host::prefs::Copy("com.example.plugins.Test", "21001"), record);
    EXPECT_EQ(host::prefs::Copy("com.example.plugins.Test", "other"), Bytes{1});
    EXPECT_FALSE(host::prefs::Copy("com.example.plugins.Test", "missing"));
    EXPECT_FALSE(host::prefs::Copy("com.example.plugins.None", "21001"));
}

TEST_P(PrefsDomain, KitCallsCopyAtMostTheRoomAndReportTheLength) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(MacPrefs_Set("dom", "k", bytes, 5, 0x19000000u), 1);
    int32_t size = 0;
    // With a null buffer the call only asks for the length: it succeeds and turns size from 0 into
    // 5.
    EXPECT_EQ(MacPrefs_Copy("dom", "k", nullptr, &size, 0x19000000u), 1);
    EXPECT_EQ(size, 5);
    uint8_t small[3] = {9, 9, 9};
    // size goes in as the room and comes back as the full length. With room for 2 of 5 bytes, 1
    // and 2 are copied and size becomes 5, which tells the caller that the value was cut.
    size = 2;
    EXPECT_EQ(MacPrefs_Copy("dom", "k", small, &size, 0x19000000u), 1);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(small[0], 1);
    EXPECT_EQ(small[1], 2);
    EXPECT_EQ(small[2], 9); // never past the room given
    size = 3;
    EXPECT_EQ(MacPrefs_Copy("dom", "nokey", small, &size, 0x19000000u), 0);
    // Null data with a length of 3 is refused, and so is a negative length even with good data.
    EXPECT_EQ(MacPrefs_Set("dom", "k", nullptr, 3, 0x19000000u), 0);
    EXPECT_EQ(MacPrefs_Set("dom", "k", bytes, -1, 0x19000000u), 0);
}

TEST_P(PrefsDomain, NamesThatWouldLeaveTheFolderAreRefused) {
    // Set and Copy must refuse these names themselves, with the memory backend too, so that a name
    // is good or bad whichever backend is in use. "a..b" holds no separator and is refused all the
    // same.
    for (const char* name : {"", "../x", "a/b", "a\\b", "..", ".hidden", "a..b"}) {
        EXPECT_FALSE(host::prefs::ValidDomainName(name)) << name;
        EXPECT_FALSE(host::prefs::Set(name, "k", {1})) << name;
        EXPECT_FALSE(host::prefs::Copy(name, "k")) << name;
    }
    EXPECT_FALSE(host::prefs::Set("dom", "", {1}));
    // The explicit length 3 keeps the zero byte in the key; built from the literal alone, the
    // string would stop at "a".
    EXPECT_FALSE(host::prefs::Set("dom", std::string("a\0b", 3), {1}));
    EXPECT_TRUE(host::prefs::ValidDomainName("com.example.plugins.MuvoraProPrefs"));
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefsDomain, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Memory" : "Folder"; });

TEST(PrefsDomainFiles, OneFilePerDomainWrittenWithoutLeftovers) {
    TempFolder folder;
    // "sub" does not exist yet, so the first Set has to create the folder before it can write.
    host::prefs::UseFolder((folder.path / "sub").string());
    ASSERT_TRUE(host::prefs::Set("dom", "21001", {0x26, 0x00, 0xff}));
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder.path / "sub"))
        names.push_back(e.path().filename().string());
    // The whole listing is compared, so a temporary file left beside dom.json fails the test too.
    EXPECT_EQ(names, std::vector<std::string>{"dom.json"});
    // A second backend on the same folder sees what the first wrote: it is on disk.
    host::prefs::UseFolder((folder.path / "sub").string());
    EXPECT_EQ(host::prefs::Copy("dom", "21001"), (Bytes{0x26, 0x00, 0xff}));
    host::prefs::UseMemory();
}

// What the domains told, in order.
std::vector<std::string> gNotices;
// Notices go to a global list, which each test clears before the part it checks.
void Collect(const std::string& notice) {
    gNotices.push_back(notice);
}

// A damaged file is no domain, told once; a write sets it aside under the first name no file has,
// an earlier damage's file kept, and tells so.
TEST(PrefsDomainFiles, ADamagedFileIsToldOfAndSetAsideUnderAFreeName) {
    TempFolder folder;
    host::prefs::UseFolder(folder.path.string());
    host::prefs::SetNoticeSink(Collect);
    const std::string file = (folder.path / "dom.json").string();
    // Takes the first set-aside name, which forces the later write on to ".corrupt-2". The stream
    // is a temporary, so the text is flushed and the file closed when the statement ends.
    std::ofstream(folder.path / "dom.json.corrupt") << "an earlier damage";
    // One text is no JSON at all; the others are JSON of a kind not accepted: an array at the top,
    // a number as a value, and two strings that are not valid values.
    for (const char* text : {"not json", "[1,2]", "{\"k\": 5}", "{\"k\": \"abc\"}", "{\"k\": \"zz\"}"}) {
        gNotices.clear();
        // Each round chooses the folder anew and starts with an empty list, so the one notice
        // expected belongs to this round's text.
        host::prefs::UseFolder(folder.path.string());
        std::ofstream(file) << text;
        EXPECT_FALSE(host::prefs::Domain("dom")) << text;
        // This second read of the damaged file must stay silent: the list checked next holds one
        // notice for both calls.
        EXPECT_FALSE(host::prefs::Copy("dom", "k")) << text;
        EXPECT_EQ(gNotices, std::vector<std::string>{"the preferences file " + file +
                                                     " is damaged; the defaults are used"})
            << text;
    }
    gNotices.clear();
    // The file still holds the loop's last text, {"k": "zz"}, which is why that is what
    // ".corrupt-2" must contain afterwards.
    ASSERT_TRUE(host::prefs::Set("dom", "k", {7}));
    EXPECT_EQ(host::prefs::Copy("dom", "k"), Bytes{7});
    EXPECT_EQ(gNotices, std::vector<std::string>{"the damaged preferences file " + file +
                                                 " was set aside as " + file + ".corrupt-2"});
    EXPECT_EQ(ReadAll(folder.path / "dom.json.corrupt"), "an earlier damage");
    EXPECT_EQ(ReadAll(folder.path / "dom.json.corrupt-2"), "{\"k\": \"zz\"}");
    host::prefs::SetNoticeSink(nullptr);
    host::prefs::UseMemory();
}

// A file that cannot be read may hold sound values: it is not written over, and the write that
// failed is told; a write that fails is told with its reason; a value stored as it is already is
// not written again.
TEST(PrefsDomainFiles, WritesThatFailAreToldAndAFileUnreadIsNotWrittenOver) {
    TempFolder folder;
    host::prefs::UseFolder(folder.path.string());
    host::prefs::SetNoticeSink(Collect);
    gNotices.clear();
    // A directory standing where the file belongs cannot be read as a file, whatever rights the
    // user running the test has.
    fs::create_directory(folder.path / "dir.json");
    EXPECT_FALSE(host::prefs::Copy("dir", "k"));
    EXPECT_FALSE(host::prefs::Set("dir", "k", {1}));
    const std::string unread = "cannot read " + (folder.path / "dir.json").string() + ": it is a directory";
    EXPECT_EQ(gNotices, (std::vector<std::string>{unread + "; the defaults are used",
                                                  "the options were not saved: " + unread}));
    EXPECT_TRUE(fs::is_directory(folder.path / "dir.json"));

    ASSERT_TRUE(host::prefs::Set("dom", "k", {1}));
    struct stat was {};
    ASSERT_EQ(stat((folder.path / "dom.json").c_str(), &was), 0);
    ASSERT_TRUE(host::prefs::Set("dom", "k", {1}));
    struct stat now {};
    ASSERT_EQ(stat((folder.path / "dom.json").c_str(), &now), 0);
    // A save that puts a new file in the old one's place changes the inode number, so equal
    // numbers show that the file was not replaced.
    EXPECT_EQ(now.st_ino, was.st_ino) << "a value saved as it was is written again";

    gNotices.clear();
    // The path leads through dom.json, a regular file, so the folder cannot be created and the
    // save must fail.
    host::prefs::UseFolder((folder.path / "dom.json" / "sub").string());
    EXPECT_FALSE(host::prefs::Set("dom", "k", {2}));
    ASSERT_EQ(gNotices.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the beginning of the message
    // and leaves the rest after "its folder " open.
    EXPECT_EQ(gNotices[0].rfind("the options were not saved: cannot save " +
                                    (folder.path / "dom.json" / "sub" / "dom.json").string() +
                                    ": its folder ",
                                0),
              0u)
        << gNotices[0];
    host::prefs::SetNoticeSink(nullptr);
    host::prefs::UseMemory();
}

TEST(PrefsDomainFiles, KeptWritesAreReadBackButNeverReachTheDisk) {
    TempFolder folder;
    host::prefs::UseFolder(folder.path.string());
    ASSERT_TRUE(host::prefs::Set("dom", "k", {1}));
    std::ofstream(folder.path / "bad.json") << "not json";
    const std::vector<std::string> files = {"bad.json", "dom.json"};
    // A directory iterator gives no fixed order, so the names are sorted to compare with the
    // alphabetical list in files.
    auto names = [&] {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(folder.path))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    const fs::file_time_type written = fs::last_write_time(folder.path / "dom.json");
    host::prefs::KeepWritesInMemory();
    EXPECT_EQ(host::prefs::Copy("dom", "k"), Bytes{1}); // reads still come from the folder
    ASSERT_TRUE(host::prefs::Set("dom", "k", {2}));
    ASSERT_TRUE(host::prefs::Set("dom", "other", {3}));
    ASSERT_TRUE(host::prefs::Set("new", "k", {4}));
    // The damaged domain takes a write as well, but in memory: bad.json is neither replaced nor
    // set aside.
    ASSERT_TRUE(host::prefs::Set("bad", "k", {5}));
    EXPECT_EQ(host::prefs::Copy("dom", "k"), Bytes{2});
    EXPECT_EQ(host::prefs::Copy("dom", "other"), Bytes{3});
    EXPECT_EQ(host::prefs::Copy("new", "k"), Bytes{4});
    EXPECT_EQ(names(), files); // no new domain, the unreadable one not moved aside
    EXPECT_EQ(fs::last_write_time(folder.path / "dom.json"), written);
    // The folder chosen again: only what was on disk.
    host::prefs::UseFolder(folder.path.string());
    // Choosing the folder again drops the kept writes: k was read as 2 a moment ago and is 1
    // again, as on disk.
    EXPECT_EQ(host::prefs::Copy("dom", "k"), Bytes{1});
    EXPECT_FALSE(host::prefs::Copy("new", "k"));
    host::prefs::UseMemory();
}

// Processes writing one folder at once: each Set goes into what is there at the time, so every
// process's key stays, and a read, change and write made under a hold is one step, so no increment
// of a shared counter is lost.
TEST(PrefsDomainFiles, ProcessesAtOnceLoseNoneOfEachOthersWrites) {
    TempFolder folder;
    // 4 processes times 25 rounds make 100 increments, which fits the single byte the counter is
    // stored in.
    constexpr int kProcesses = 4, kRounds = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            host::prefs::UseFolder(folder.path.string());
            // A failed gtest check in a child would not reach the parent, so each child gathers
            // its results here and reports them through its exit status.
            bool ok = true;
            for (int round = 0; round < kRounds; ++round) {
                ok = ok && host::prefs::Set("dom", "own" + std::to_string(p), {uint8_t(round)});
                ok = ok && host::prefs::Hold("dom");
                // The first process to get here finds no counter and starts from 0.
                const Bytes count = host::prefs::Copy("dom", "count").value_or(Bytes{0});
                usleep(200); // room for another process to come in between, were it not held
                // The Set runs inside this process's own hold, which must keep other processes out
                // without blocking its owner.
                ok = ok && host::prefs::Set("dom", "count", {uint8_t(count.at(0) + 1)});
                host::prefs::Release();
            }
            // Leaves the child at once. Returning instead would run TempFolder's destructor,
            // deleting the folder the others still write to, and go on to the remaining tests.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    host::prefs::UseFolder(folder.path.string());
    // Were two processes to read the same count, both would write the same successor and the total
    // would end below 100.
    EXPECT_EQ(host::prefs::Copy("dom", "count"), Bytes{uint8_t(kProcesses * kRounds)});
    for (int p = 0; p < kProcesses; ++p)
        EXPECT_EQ(host::prefs::Copy("dom", "own" + std::to_string(p)), Bytes{uint8_t(kRounds - 1)}) << p;
    // A name refused holds nothing.
    EXPECT_FALSE(host::prefs::Hold("../dom"));
    EXPECT_EQ(MacPrefs_Hold("../dom", 0x19000000u), 0);
    host::prefs::UseMemory();
}

TEST(PrefsDomainFiles, DefaultFolderFollowsTheEnvironment) {
    // Copies the value, since the pointer from getenv may not survive a later setenv, and keeps
    // unset apart from empty so that restore can unset again.
    auto keep = [](const char* n) {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto dir = keep("MUVORA_PREFS_DIR"), xdg = keep("XDG_CONFIG_HOME"), home = keep("HOME");
    setenv("MUVORA_PREFS_DIR", "/p", 1);
    setenv("XDG_CONFIG_HOME", "/x", 1);
    setenv("HOME", "/h", 1);
    // All three variables are set at this point, so the result shows which one wins; removing them
    // one by one shows the order of the rest. Only the first is used as it is, the others get a
    // subfolder added.
    EXPECT_EQ(host::prefs::DefaultFolder(), "/p");
    unsetenv("MUVORA_PREFS_DIR");
    EXPECT_EQ(host::prefs::DefaultFolder(), "/x/muvora");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(host::prefs::DefaultFolder(), "/h/.config/muvora");
    auto restore = [](const char* n, const std::optional<std::string>& v) {
        if (v)
            setenv(n, v->c_str(), 1);
        else
            unsetenv(n);
    };
    restore("MUVORA_PREFS_DIR", dir);
    restore("XDG_CONFIG_HOME", xdg);
    restore("HOME", home);
}
