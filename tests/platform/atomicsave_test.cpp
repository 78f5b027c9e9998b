// The atomic save: only regular files are written, links are followed, nothing is left behind by
// a failure, a signal, a file-size limit or an earlier cut-off save, and nothing is written over a
// file another program put in place while the save was being made.
#include <gtest/gtest.h>

#include "disk/atomicsave.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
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

#include "disk/filehold.h"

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
    // The owner and group are kept too, where this process may give them (the superuser may).
    if (geteuid() == 0) {
        ASSERT_EQ(chown(At("doc.json").c_str(), 65534, 65534), 0);
        ASSERT_TRUE(SaveFileAtomically(At("doc.json"), "third", error)) << error;
        ASSERT_EQ(stat(At("doc.json").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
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

// What the save must find at its target is looked at again once the new text is written, just before
// the rename: a file another program put in place, or rewrote in place with its time set back, while
// the text was being made is not written over, and a file made only where none is is not made where
// one has come meanwhile. The test is that other program, between the pieces of the text.
TEST_F(AtomicSave, WhatIsAtTheTargetAtTheLastMomentDecides) {
    using Kind = host::disk::Expected::Kind;
    using host::disk::TextSink;
    const std::string doc = At("doc.json");
    const auto replace = [&] {
        std::ofstream(At("other")) << "the other program's";
        fs::rename(At("other"), doc);
    };
    const auto rewrite = [&] { // the same size, its time set back as it was
        usleep(20000);         // past the grain of a file system's clock, which may be a few milliseconds
        struct stat was;
        stat(doc.c_str(), &was);
        std::fstream(doc, std::ios::in | std::ios::out) << "OLD";
        const timespec times[2] = {was.st_atim, was.st_mtim};
        utimensat(AT_FDCWD, doc.c_str(), times, 0);
    };
    const auto create = [&] { std::ofstream(doc) << "the other program's"; };
    struct Case {
        const char* name;
        Kind kind;
        bool existing;                // a file there when the save begins
        std::function<void()> meddle; // done between two pieces of the text
        const char* left;             // what the target holds afterwards
    } const cases[] = {
        {"replaced", Kind::Stand, true, replace, "the other program's"},
        {"rewritten", Kind::Stand, true, rewrite, "OLD"},
        {"made meanwhile", Kind::NoFile, false, create, "the other program's"},
        {"left alone", Kind::Stand, true, [] {}, "new text"},
        {"none meanwhile", Kind::NoFile, false, [] {}, "new text"},
        {"anything", Kind::Anything, true, replace, "new text"},
    };
    for (const Case& c : cases) {
        fs::remove(doc);
        if (c.existing) std::ofstream(doc) << "old";
        host::disk::Expected expected{c.kind, {}, std::string("refused: ") + c.name, {}};
        struct stat st;
        if (stat(doc.c_str(), &st) == 0) expected.stand = host::disk::StandOf(st);
        std::string error;
        const bool saved = SaveFileAtomically(
            doc, [&](const TextSink& sink) { return sink("new ") && (c.meddle(), true) && sink("text"); },
            error, host::disk::Replacing::UsersFile, expected);
        EXPECT_EQ(saved, std::string(c.left) == "new text") << c.name;
        EXPECT_EQ(error, saved ? "" : expected.otherwise) << c.name;
        EXPECT_EQ(Read(doc), c.left) << c.name;
        EXPECT_EQ(Names(dir), std::vector<std::string>{"doc.json"}) << c.name;
        error.clear();
    }
    // A file held looks the same: its stand is what the save expects.
    std::ofstream(doc) << "held";
    host::disk::FileHold hold;
    std::string error;
    ASSERT_TRUE(hold.Hold(doc, error)) << error;
    rewrite();
    EXPECT_FALSE(hold.Unchanged()) << "a rewrite with its time set back went unseen";
}

// A file-size limit (ulimit -f) fails the save as a full disk does, the old file whole and no
// temporary file left, where by default its signal would end the program in the middle of the save.
TEST_F(AtomicSave, AFileSizeLimitFailsTheSaveAsAFullDiskDoes) {
    std::ofstream(At("doc.json")) << "old";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = SaveFileAtomically(At("doc.json"), std::string(100000, 'x'), error);
        _exit(saved ? 1 : error == "cannot save " + At("doc.json") + ": File too large" ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Names(dir), std::vector<std::string>{"doc.json"});
    EXPECT_EQ(Read(At("doc.json")), "old");
}

// A path names a descriptor by what it resolves to, however it is spelled; a file is not one because
// its name is a number or it lies in a folder of that name.
TEST_F(AtomicSave, DescriptorPathsAreKnownByWhatTheyResolveTo) {
    using host::disk::OwnDescriptor;
    fs::create_directory_symlink("/dev/fd", dir / "fds");
    fs::create_symlink("/proc/self/fd/2", dir / "to-stderr");
    fs::create_directories(dir / "dev" / "fd");
    std::ofstream(dir / "dev" / "fd" / "0") << "a file";
    std::ofstream(dir / "1") << "a file";
    const struct {
        std::string path;
        std::optional<int> fd;
    } cases[] = {
        {"/dev/stdin", 0},
        {"/dev/fd/0", 0},
        {"/dev/fd//0", 0},
        {"//dev/fd/0", 0},
        {"/proc/self//fd/0", 0},
        {"/dev/fd/../fd/0", 0},
        {"/dev//stdout", 1},
        {"/proc/thread-self/fd/2", 2},
        {"/proc/" + std::to_string(getpid()) + "/task/" + std::to_string(getpid()) + "/fd/1", 1},
        {At("fds") + "/2", 2},
        {At("fds") + "/../fd/2", 2},
        {At("to-stderr"), 2},
        {"/dev/fd/999", 999}, // not open: still no file
        {At("dev/fd/0"), std::nullopt},
        {At("1"), std::nullopt},
        {"/proc/self/fdinfo/0", std::nullopt},
        {"/dev/null", std::nullopt},
        {"/proc/1/fd/0", std::nullopt}, // another process's: a descriptor, but not ours
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OwnDescriptor(c.path), c.fd) << c.path;
        EXPECT_EQ(host::disk::IsDescriptorPath(c.path), c.fd.has_value() || c.path == "/proc/1/fd/0")
            << c.path;
    }
    // A save refuses each spelling, and a link on the way to one, and leaves what is behind it alone.
    std::ofstream(At("behind")) << "kept";
    const int fd = open(At("behind").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::string n = std::to_string(fd);
    for (const std::string& path :
         {"/dev/fd//" + n, "//dev/fd/" + n, "/proc/self//fd/" + n, At("fds") + "/" + n}) {
        std::string error;
        EXPECT_FALSE(SaveFileAtomically(path, "text", error)) << path;
        EXPECT_EQ(error,
                  "cannot save " + path + ": it names an open descriptor, not a file a save can replace");
    }
    close(fd);
    EXPECT_EQ(Read(At("behind")), "kept");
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

// Signals that come once the file is in place: as before they take their course; held, they wait
// until the program ends, which ends as it would have without them.
TEST_F(AtomicSave, SignalsOnceTheFileIsInPlaceWaitWhereTheSaveHoldsThem) {
    for (const auto placed : {host::disk::Placed::SignalsAsBefore, host::disk::Placed::SignalsHeld})
        for (int signal : {SIGINT, SIGTERM, SIGUSR1}) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                std::string error;
                const bool saved = SaveFileAtomically(At("doc.json"), "new", error,
                                                      host::disk::Replacing::UsersFile, {}, placed);
                raise(signal);
                _exit(saved ? 0 : 3);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (placed == host::disk::Placed::SignalsHeld)
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    << strsignal(signal) << " " << status;
            else
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
                    << strsignal(signal) << " " << status;
            EXPECT_EQ(Read(At("doc.json")), "new");
        }
}

} // namespace
