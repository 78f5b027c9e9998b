// The atomic save: only regular files are written, links are followed, nothing is left behind by
// a failure, a signal or an earlier cut-off save.
#include <gtest/gtest.h>

#include "disk/atomicsave.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using host::disk::SaveFileAtomically;

struct AtomicSave : testing::Test {
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/muvora-save-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string At(const std::string& name) const { return (dir / name).string(); }
    // Every name in the folder, sorted.
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A process id that has ended: a child that exited at once and was reaped.
pid_t EndedProcess() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(AtomicSave, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
    std::string error;
    ASSERT_TRUE(SaveFileAtomically(At("doc.json"), "first", error)) << error;
    EXPECT_EQ(Read(At("doc.json")), "first");
    chmod(At("doc.json").c_str(), 0600);
    ASSERT_TRUE(SaveFileAtomically(At("doc.json"), "second", error)) << error;
    EXPECT_EQ(Read(At("doc.json")), "second");
    struct stat st;
    ASSERT_EQ(stat(At("doc.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"doc.json"});
}

TEST_F(AtomicSave, RefusesWhatItMayNotReplaceAndLeavesItAsItWas) {
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0644), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", At("socket").c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case {
        std::string name, message;
    };
    std::vector<Case> cases = {
        {"folder", "it is a directory"}, {"fifo", "it is a FIFO"}, {"socket", "it is a socket"}};
    // A device of our own (the null device's numbers), where the system lets us make one.
    if (mknod(At("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        cases.push_back({"device", "it is a device"});
    fs::create_symlink("fifo", dir / "link-to-fifo");
    cases.push_back({"link-to-fifo", "its target " + At("fifo") + " is a FIFO"});
    // A regular file the user would not have replaced: marked read-only (for the superuser too), or
    // one of several names of one file, which a new file would part from the others.
    std::ofstream(At("read-only")) << "kept";
    chmod(At("read-only").c_str(), 0444);
    cases.push_back({"read-only", "it is read-only"});
    std::ofstream(At("linked")) << "kept";
    fs::create_hard_link(dir / "linked", dir / "other-name");
    cases.push_back({"linked",
                     "it has 2 names (hard links); a save puts a new file in its place, which would "
                     "part it from the others"});
    const std::vector<std::string> before = Names(dir);
    for (const Case& c : cases) {
        struct stat was;
        ASSERT_EQ(lstat(At(c.name).c_str(), &was), 0) << c.name;
        std::string error;
        EXPECT_FALSE(SaveFileAtomically(At(c.name), "text", error)) << c.name;
        EXPECT_EQ(error, "cannot save " + At(c.name) + ": " + c.message);
        struct stat now;
        ASSERT_EQ(lstat(At(c.name).c_str(), &now), 0) << c.name;
        EXPECT_EQ(now.st_mode, was.st_mode) << c.name;
        EXPECT_EQ(now.st_ino, was.st_ino) << c.name;
    }
    EXPECT_EQ(Names(dir), before); // no temporary file left anywhere
    close(sock);
}

TEST_F(AtomicSave, ALinkIsFollowedAndItsTargetWrittenBesideItself) {
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "links");
    std::ofstream(dir / "real" / "old.json") << "old";
    struct Case {
        std::string link, pointsTo, target; // pointsTo is the link's own text
    } cases[] = {
        {"links/relative.json", "../real/old.json", "real/old.json"},
        {"links/absolute.json", At("real/abs.json"), "real/abs.json"},
        {"links/dangling.json", "../real/new.json", "real/new.json"},
        {"links/chain.json", "relative.json", "real/old.json"},
    };
    for (const Case& c : cases) {
        fs::create_symlink(c.pointsTo, dir / c.link);
        std::string error;
        ASSERT_TRUE(SaveFileAtomically(At(c.link), "via " + c.link, error)) << error;
        EXPECT_EQ(Read(At(c.target)), "via " + c.link);
        EXPECT_TRUE(fs::is_symlink(dir / c.link)) << c.link;
        EXPECT_EQ(fs::read_symlink(dir / c.link).string(), c.pointsTo);
    }
    EXPECT_EQ(Names(dir / "real"), (std::vector<std::string>{"abs.json", "new.json", "old.json"}));
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    std::string error;
    EXPECT_FALSE(SaveFileAtomically(At("loop-a"), "x", error));
    EXPECT_NE(error.find("cannot save " + At("loop-a") + ": "), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(dir / "loop-a"));
}

// In a sticky folder only the file's owner, the folder's owner or one acting for any owner renames
// over the file; a folder without the bit lets every writer.
TEST(StickyFolder, KeepsOutAllButTheOwnersAndOneActingForAnyOwner) {
    constexpr uid_t kFolder = 100, kFile = 200, kOther = 300;
    const struct {
        mode_t folderMode;
        uid_t uid;
        bool actsForAnyOwner, keptOut;
    } cases[] = {
        {S_IFDIR | 01777, kOther, false, true},   {S_IFDIR | 01777, kFile, false, false},
        {S_IFDIR | 01777, kFolder, false, false}, {S_IFDIR | 01777, kOther, true, false},
        {S_IFDIR | 01770, kOther, false, true},   {S_IFDIR | 0777, kOther, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::disk::StickyFolderKeepsOut(c.folderMode, kFolder, kFile, c.uid, c.actsForAnyOwner),
                  c.keptOut)
            << std::oct << c.folderMode << std::dec << " uid " << c.uid << " " << c.actsForAnyOwner;
}

// A failure of the system's that refuses a save names the file it is about.
TEST_F(AtomicSave, ARefusalOfTheSystemNamesTheFile) {
    fs::create_symlink("loop", dir / "loop");
    std::ofstream(At("file")) << "kept";
    EXPECT_EQ(host::disk::SaveRefusal(At("loop"), At("loop")), At("loop") + ": " + std::strerror(ELOOP));
    EXPECT_EQ(host::disk::SaveRefusal(At("file/x"), "file/x"),
              "file/x: " + std::string(std::strerror(ENOTDIR)));
    std::string error;
    EXPECT_FALSE(SaveFileAtomically(At("file/x"), "text", error));
    EXPECT_EQ(error, "cannot save " + At("file/x") + ": " + std::strerror(ENOTDIR));
}

TEST_F(AtomicSave, StaleTemporaryFilesOfTheSameFileAreCleared) {
    using host::disk::TempName;
    const pid_t ended = EndedProcess();
    const std::string stale = TempName("doc.json", ended, 3), running = TempName("doc.json", getppid(), 1),
                      other = TempName("other.json", ended, 1), lookalike = ".doc.json.muvora-tmp-x-1";
    EXPECT_EQ(stale, ".doc.json.muvora-tmp-" + std::to_string(ended) + "-3");
    for (const std::string& name : {stale, running, other, lookalike})
        std::ofstream(dir / name) << "part of a save";
    std::string error;
    ASSERT_TRUE(SaveFileAtomically(At("doc.json"), "whole", error)) << error;
    std::vector<std::string> left = {lookalike, TempName("doc.json", getppid(), 1), other, "doc.json"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names(dir), left);
}

TEST_F(AtomicSave, FailuresLeaveTheOldFileWhole) {
    std::ofstream(At("doc.json")) << "old";
    std::string error;
    EXPECT_FALSE(SaveFileAtomically(At("no/such/folder/doc.json"), "x", error));
    EXPECT_EQ(error.rfind("cannot save " + At("no/such/folder/doc.json") + ": ", 0), 0u) << error;
    EXPECT_FALSE(SaveFileAtomically("", "x", error));
    EXPECT_EQ(Read(At("doc.json")), "old");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"doc.json"});
}

// Contents written piece by piece as they are made: the pieces in order; a maker that stops or
// throws part way leaves the old file whole and no temporary file.
TEST_F(AtomicSave, ContentsMadeAPieceAtATimeAreWrittenOrLeaveNothing) {
    using host::disk::TextSink;
    std::string error;
    ASSERT_TRUE(SaveFileAtomically(
        At("doc.json"), [](const TextSink& sink) { return sink("one ") && sink("") && sink("two"); }, error))
        << error;
    EXPECT_EQ(Read(At("doc.json")), "one two");

    EXPECT_FALSE(SaveFileAtomically(
        At("doc.json"), [](const TextSink& sink) { return sink("half") && false; }, error));
    EXPECT_EQ(error.rfind("cannot save " + At("doc.json") + ": ", 0), 0u) << error;
    EXPECT_THROW(SaveFileAtomically(
                     At("doc.json"),
                     [](const TextSink& sink) -> bool {
                         sink("half");
                         throw std::bad_alloc();
                     },
                     error),
                 std::bad_alloc);
    EXPECT_EQ(Read(At("doc.json")), "one two");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"doc.json"});
}

// A save cut off by SIGINT, SIGTERM, SIGHUP or SIGQUIT removes its temporary file, then dies of the signal.
// The signal is sent from inside the save's own write: a file-size limit makes the write raise SIGXFSZ, whose
// handler sends the signal under test.
int gSignalToSend = 0;
extern "C" void SendSignal(int) {
    raise(gSignalToSend);
}

TEST_F(AtomicSave, AnInterruptedSaveRemovesItsTemporaryFile) {
    std::ofstream(At("doc.json")) << "old";
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            gSignalToSend = signal;
            struct sigaction action {};
            action.sa_handler = SendSignal;
            sigaction(SIGXFSZ, &action, nullptr);
            rlimit limit{4096, 4096}, noCore{0, 0};
            setrlimit(RLIMIT_FSIZE, &limit);
            setrlimit(RLIMIT_CORE, &noCore); // the quit signal's core dump is not wanted
            std::string error;
            SaveFileAtomically(At("doc.json"), std::string(100000, 'x'), error);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(Names(dir), std::vector<std::string>{"doc.json"}) << strsignal(signal);
        EXPECT_EQ(Read(At("doc.json")), "old");
    }
    // Outside a save the signals are as they were.
    struct sigaction now;
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

} // namespace
