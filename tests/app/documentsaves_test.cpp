// How run and keys put their result back: in place only when the document may be replaced there
// (refused before the command runs otherwise), one run after another on one document, a document
// read from a descriptor going to standard output, and no temporary file left by a signal.
#include "childrun.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kUp = " \"Modify/Transpose...\" --select all --set 'Plus Octaves=1'";

struct DocumentSaves : ChildRun {
    std::string trio;
    void SetUp() override {
        Start("saves", "staff 1\nmeasure 1\nmusic 1 1\n  C5:4 D5:4 E5:4 F5:4\n");
        trio = (dir / "trio.json").string();
        fs::copy_file(std::string(MUVORA_TEST_SOURCE_DIR) + "/examples/trio.json", trio);
    }
    // A shell command line with muvora in it as $M: its exit status, stdout and stderr kept.
    int Shell(const std::string& line, std::string* stdOut = nullptr, std::string* stdErr = nullptr) {
        const std::string setup = "M=" + std::string(MUVORA_BIN) +
                                  " MUVORA_PREFS_DIR=" + (dir / "prefs").string() +
                                  "; export MUVORA_PREFS_DIR; ";
        return System(setup + "{ " + line + "; }", stdOut, stdErr);
    }
    // The file as it stands: its identity, time and bytes, for "left as it was".
    struct Stand {
        ino_t ino;
        long long ns;
        mode_t mode;
        nlink_t links;
        std::string bytes;
        bool operator==(const Stand&) const = default;
    };
    static Stand StandOf(const std::string& file) {
        struct stat st {};
        stat(file.c_str(), &st);
        return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, st.st_mode & 07777,
                st.st_nlink, ReadWholeFile(file)};
    }
    // The trio transposed `times` octaves up, one run after another, in a copy.
    std::string TrioUp(int times) {
        const std::string copy = (dir / "expected.json").string();
        fs::copy_file(trio, copy, fs::copy_options::overwrite_existing);
        for (int i = 0; i < times; ++i)
            EXPECT_EQ(Muvora("run " + copy + kUp), 0);
        return ReadWholeFile(copy);
    }
};

// Four runs on one document at once take turns: each reads what the one before wrote, and the
// trio ends four octaves up, every run exiting 0.
TEST_F(DocumentSaves, RunsOnOneDocumentAtOnceTakeTurns) {
    const std::string fourUp = TrioUp(4);
    ASSERT_NE(fourUp, TrioUp(1));
    std::string line;
    for (int i = 1; i <= 4; ++i)
        line += "( $M run " + trio + kUp + " 2>" + (dir / ("err" + std::to_string(i))).string() +
                "; echo $? >" + (dir / ("status" + std::to_string(i))).string() + " ) & ";
    ASSERT_EQ(Shell(line + "wait"), 0);
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(ReadWholeFile(dir / ("status" + n)), "0\n") << ReadWholeFile(dir / ("err" + n));
        EXPECT_NE(ReadWholeFile(dir / ("err" + n)).find("undo edit: MV Transpose"), std::string::npos);
    }
    EXPECT_TRUE(ReadWholeFile(trio) == fourUp) << "not four octaves up: a run wrote over another's work";
}

// An -o that names the document's own file by another path (another spelling of its name, a link to
// it) writes the document back as a run in place does, so it takes its turn too: while the test
// holds the document as a run would, the run says on stderr that it waits (a control character of
// the name shown as \xNN), and once let go it writes its work over what it then reads.
TEST_F(DocumentSaves, AnOutputNamingTheDocumentByAnotherPathTakesItsTurn) {
    const std::string link = (dir / "link.json").string(), spelled = (dir / "." / "trio.json").string(),
                      named = (dir / "e\x1b]0;x\x07.json").string();
    fs::create_symlink("trio.json", link);
    fs::create_symlink("trio.json", named);
    const std::string pristine = ReadWholeFile(trio), oneUp = TrioUp(1);
    const struct {
        std::string document, output, waiting; // no output: in place
    } cases[] = {{trio, spelled, trio},
                 {trio, link, trio},
                 {link, trio, link},
                 {"'" + named + "'", "", (dir / "e\\x1B]0;x\\x07.json").string()}};
    for (const auto& c : cases) {
        std::ofstream(trio) << pristine;
        fs::remove(dir / "stderr"); // what the run before said is not this run's
        const int held = open(trio.c_str(), O_RDONLY);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        int status = -1;
        std::string printed, err;
        std::atomic<bool> ended = false;
        std::thread run([&] {
            status = Muvora("run " + c.document + kUp + (c.output.empty() ? "" : " -o " + c.output), &printed,
                            &err);
            ended = true;
        });
        bool waited = false;
        for (int i = 0; i < 10000 && !waited && !ended; ++i) {
            waited =
                ReadWholeFile(dir / "stderr").find("is held by another muvora command") != std::string::npos;
            if (!waited) usleep(1000);
        }
        flock(held, LOCK_UN);
        close(held);
        run.join();
        EXPECT_TRUE(waited) << c.document << " -o " << c.output << " did not wait its turn\n" << err;
        EXPECT_EQ(status, 0) << err;
        EXPECT_NE(err.find("muvora: " + c.waiting +
                           " is held by another muvora command; waiting for it to finish\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find_first_of("\x1b\x07"), std::string::npos) << err;
        EXPECT_TRUE(printed.empty()) << printed;
        EXPECT_TRUE(ReadWholeFile(trio) == oneUp) << c.document << " -o " << c.output;
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

// A program that does not take turns and changes the document while a run holds it keeps its
// change: the run writes nothing. The run is held up on its source, a FIFO, after it took the
// document; the document's time is changed then, before the source comes.
TEST_F(DocumentSaves, ADocumentChangedUnderARunIsNotWrittenOver) {
    const std::string target = (dir / "target.json").string(), source = (dir / "source.json").string(),
                      fifo = (dir / "fifo").string();
    std::ofstream(dir / "source.txt") << "staff 1\nmeasure 1-12\nmeasure 2 width 500 spacing 2\n"
                                         "chart 2 width 500 0@20 1024@150 2048@300\n";
    std::ofstream(dir / "target.txt") << "staff 1\nmeasure 1-12\n";
    ASSERT_EQ(Muvora("new " + source + " --from " + (dir / "source.txt").string()), 0);
    ASSERT_EQ(Muvora("new " + target + " --from " + (dir / "target.txt").string()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string transfer = " Transfer... --dialog \"tab 'Layout'; check 27=on; region 1-2; press Copy; "
                                 "front; region 10-12; press Paste; close\"";
    int status = -1;
    std::string err;
    std::atomic<bool> ended = false;
    std::thread run([&] {
        status = Shell("$M run " + target + transfer + " --from " + fifo, nullptr, &err);
        ended = true;
    });
    // The FIFO opens for writing once the run, holding its document, opens it as its source; a run
    // that ended before does not leave the test waiting.
    int writer = -1;
    while (writer < 0 && !ended) {
        writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer < 0) usleep(1000);
    }
    if (writer < 0) run.join();
    ASSERT_GE(writer, 0) << "the run ended before it read its source: " << err;
    fcntl(writer, F_SETFL, 0);
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
    const Stand changed = StandOf(target);
    const std::string text = ReadWholeFile(source);
    EXPECT_EQ(write(writer, text.data(), text.size()), ssize_t(text.size()));
    close(writer);
    run.join();
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("muvora: " + target + " changed while the command ran; nothing was written"),
              std::string::npos)
        << err;
    EXPECT_TRUE(StandOf(target) == changed);
    // Without the change the same run writes its work.
    EXPECT_EQ(Muvora("run " + target + transfer + " --from " + source, nullptr, &err), 0) << err;
    EXPECT_NE(StandOf(target).bytes, changed.bytes);
}

// A document named by a descriptor is read as "-" is, from that descriptor, and its result goes to
// standard output (or -o); the file behind the descriptor is never rewritten.
TEST_F(DocumentSaves, ADocumentReadFromADescriptorGoesToStandardOutput) {
    const std::string made = (dir / "made.json").string();
    ASSERT_EQ(Muvora("run " + trio + kUp + " -o " + made), 0);
    ASSERT_EQ(Muvora("keys " + trio + " option+down --select 1:1 -o " + out.string()), 0);
    const Stand before = StandOf(trio);
    struct Case {
        std::string line, expected; // the file whose text stdout holds
    } const cases[] = {
        {"$M run /dev/stdin" + kUp + " <" + trio, made},
        {"$M run /dev/fd/3" + kUp + " 3<" + trio, made},
        {"$M run /proc/self/fd/0" + kUp + " <" + trio, made},
        {"cat " + trio + " | $M run /dev/fd/0" + kUp, made}, // a pipe, which has no file to save
        {"cat " + trio + " | $M run /dev/stdin" + kUp + " -o /dev/stdout", made},
        {"$M keys /dev/stdin option+down --select 1:1 <" + trio, out.string()},
    };
    for (const Case& c : cases) {
        std::string printed, err;
        EXPECT_EQ(Shell(c.line, &printed, &err), 0) << c.line << "\n" << err;
        EXPECT_TRUE(printed == ReadWholeFile(c.expected)) << c.line << "\n" << err;
        EXPECT_TRUE(StandOf(trio) == before) << c.line << " rewrote the file behind the descriptor";
    }
    const std::string piped = (dir / "piped.json").string();
    EXPECT_EQ(Shell("cat " + trio + " | $M run /dev/stdin" + kUp + " -o " + piped), 0);
    EXPECT_TRUE(ReadWholeFile(piped) == ReadWholeFile(made));
}

// A document that no save could replace is refused before the command runs, unread (a FIFO nobody
// writes does not hang the run), unless -o names where the result goes.
TEST_F(DocumentSaves, ADocumentThatCannotBeSavedIsRefusedBeforeTheRun) {
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string line, err;
    } const cases[] = {
        {"timeout 10 $M run " + fifo + kUp, fifo + " is a FIFO; the command was not run (-o OUT writes"},
        {"timeout 10 $M keys " + fifo + " option+down --select 1:1",
         fifo + " is a FIFO; the command was not run"},
        {"$M run /dev/null" + kUp, "/dev/null is a device; the command was not run"},
        {"$M run " + trio + kUp + " -o " + fifo, fifo + " is a FIFO; the command was not run\n"},
        {"$M run " + trio + kUp + " -o /dev/fd/3 3>" + (dir / "fd3").string(),
         "/dev/fd/3 names an open descriptor, not a file a save can replace; the command was not run"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(Shell(c.line, nullptr, &err), 1) << c.line << "\n" << err;
        EXPECT_NE(err.find("muvora: " + c.err), std::string::npos) << c.line << "\n" << err;
        EXPECT_EQ(err.find("undo edit"), std::string::npos) << c.line << " ran the command\n" << err;
    }
    // A folder the save cannot write in: none there, or one the user may not write (as another user
    // than the superuser, who may write any).
    const std::string missing = (dir / "no" / "such").string(), ro = (dir / "ro").string();
    fs::create_directory(ro);
    fs::copy_file(trio, ro + "/doc.json");
    std::vector<Case> folders = {
        {"$M run " + trio + kUp + " -o " + missing + "/out.json",
         missing + "/out.json's folder " + missing + ": No such file or directory; the command was not run"}};
    const std::string other = geteuid() != 0 ? "" : "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (other.empty() || fs::exists("/usr/bin/setpriv")) {
        folders.push_back(
            {other + "$M run " + ro + "/doc.json" + kUp,
             ro + "/doc.json's folder " + ro + " is read-only; the command was not run (-o OUT"});
        folders.push_back({other + "$M keys " + ro + "/doc.json option+down --select 1:1",
                           ro + "/doc.json's folder " + ro + " is read-only; the command was not run"});
        folders.push_back({other + "$M run " + trio + kUp + " -o " + ro + "/new.json",
                           ro + "/new.json's folder " + ro + " is read-only; the command was not run\n"});
    }
    ASSERT_EQ(chown((ro + "/doc.json").c_str(), geteuid() != 0 ? geteuid() : 65534, getegid()), 0);
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    const Stand kept = StandOf(ro + "/doc.json");
    for (const Case& c : folders) {
        std::string err;
        EXPECT_EQ(Shell(c.line, nullptr, &err), 1) << c.line << "\n" << err;
        EXPECT_NE(err.find("muvora: " + c.err), std::string::npos) << c.line << "\n" << err;
        EXPECT_EQ(err.find("undo edit"), std::string::npos) << c.line << " ran the command\n" << err;
    }
    EXPECT_TRUE(StandOf(ro + "/doc.json") == kept);
    EXPECT_EQ(fs::directory_iterator(ro)->path().filename(), "doc.json");
    ASSERT_EQ(chmod(ro.c_str(), 0755), 0);
    EXPECT_FALSE(fs::exists(dir / "no"));

    EXPECT_EQ(Shell("cat " + trio + " >" + fifo + " & $M run " + fifo + kUp + " -o " + out.string()), 0);
    EXPECT_TRUE(ReadWholeFile(out) == TrioUp(1));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// keys writes the document in place only when a key changed it, as run does: an unchanged document
// keeps its bytes, its file and its time.
TEST_F(DocumentSaves, KeysLeaveAnUnchangedDocumentAlone) {
    const Stand before = StandOf(trio);
    std::string err;
    EXPECT_EQ(Muvora("keys " + trio + " option+up --select 1:1", nullptr, &err), 0) << err;
    EXPECT_NE(err.find("the document is unchanged and was not written again"), std::string::npos) << err;
    EXPECT_TRUE(StandOf(trio) == before) << "an unchanged document was written again";
    // To an output named it goes all the same; a key that changes the document writes it in place.
    EXPECT_EQ(Muvora("keys " + trio + " option+up --select 1:1 -o " + out.string()), 0);
    EXPECT_TRUE(ReadWholeFile(out) == before.bytes);
    EXPECT_EQ(Muvora("keys " + trio + " option+down --select 1:1", nullptr, &err), 0) << err;
    EXPECT_NE(StandOf(trio).bytes, before.bytes);
    EXPECT_EQ(err.find("unchanged"), std::string::npos) << err;
}

// A read-only document, or one of several names, is refused before the command runs and left as it
// was (for the superuser too: the mode says read-only); a document that may be replaced keeps its
// mode.
TEST_F(DocumentSaves, AReadOnlyOrHardLinkedDocumentIsRefusedAndAModeIsKept) {
    const std::string k = (dir / "k.json").string(), other = (dir / "other.json").string();
    fs::copy_file(trio, k);
    ASSERT_EQ(chmod(k.c_str(), 0444), 0);
    const Stand readOnly = StandOf(k);
    std::string err;
    EXPECT_EQ(Muvora("run " + k + kUp, nullptr, &err), 1);
    EXPECT_NE(err.find("muvora: " + k + " is read-only; the command was not run"), std::string::npos) << err;
    EXPECT_EQ(Muvora("keys " + k + " option+down --select 1:1", nullptr, &err), 1);
    EXPECT_NE(err.find(k + " is read-only"), std::string::npos) << err;
    EXPECT_EQ(Muvora("new " + k + " --force", nullptr, &err), 1);
    EXPECT_NE(err.find("cannot save " + k + ": it is read-only"), std::string::npos) << err;
    EXPECT_TRUE(StandOf(k) == readOnly);
    EXPECT_EQ(Muvora("run " + k + kUp + " -o " + out.string()), 0); // the result elsewhere

    ASSERT_EQ(chmod(k.c_str(), 0640), 0);
    ASSERT_EQ(link(k.c_str(), other.c_str()), 0);
    const Stand linked = StandOf(k);
    EXPECT_EQ(Muvora("run " + k + kUp, nullptr, &err), 1);
    EXPECT_NE(err.find("muvora: " + k + " has 2 names (hard links)"), std::string::npos) << err;
    EXPECT_TRUE(StandOf(k) == linked && StandOf(other) == linked) << "the names were parted";

    ASSERT_EQ(unlink(other.c_str()), 0);
    EXPECT_EQ(Muvora("run " + k + kUp), 0);
    EXPECT_EQ(StandOf(k).mode, 0640u);
    EXPECT_TRUE(StandOf(k).bytes == ReadWholeFile(out));
}

// The host's preference files are saved by the same code as documents, but they are the host's
// own: an option saved reaches its file whatever the file's mode or names, as it always has.
TEST_F(DocumentSaves, OptionsAreSavedWhateverTheirFilesModeOrNames) {
    const fs::path prefs = dir / "prefs" / "com.muvora.host.plugins.MuvoraProPrefs.json";
    const auto save = [&](int octaves) {
        std::string err;
        EXPECT_EQ(Muvora("run " + trio +
                             " \"Modify/Transpose...\" --select all --dialog \"set 'Plus Octaves'=" +
                             std::to_string(octaves) + "; press Go\" -o " + out.string(),
                         nullptr, &err),
                  0)
            << err;
        const std::string saved = "\tPlus Octaves\tnumber\t-12..12\t" + std::to_string(octaves) + "\t";
        EXPECT_NE(Output("options \"Modify/Transpose...\"").find(saved), std::string::npos)
            << "Plus Octaves=" << octaves << " was not saved";
    };
    save(2);
    ASSERT_TRUE(fs::exists(prefs));
    fs::create_hard_link(prefs, dir / "prefs-kept.json");
    save(3);
    ASSERT_EQ(chmod(prefs.c_str(), 0444), 0);
    save(4);
    EXPECT_EQ(StandOf(prefs.string()).mode, 0444u);
}

// A save cut off by the signal of a closed terminal or of the quit key removes its temporary file,
// and the program dies of the signal, the old file whole. The signal is sent as soon as the save's
// temporary file is there; a document this size takes its save long enough for that.
TEST_F(DocumentSaves, ASaveCutOffByHangupOrQuitLeavesNoTemporaryFile) {
    const std::string big = (dir / "big.json").string();
    ASSERT_EQ(Muvora("new " + big + " --staves 100 --measures 10000"), 0);
    const std::string whole = ReadWholeFile(big);
    const std::string stem = ".big.json.muvora-tmp-";
    const rlimit noCore{0, 0}; // the quit key's core dump is not wanted here
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
    for (int signal : {SIGHUP, SIGQUIT}) {
        const std::string bin = MUVORA_BIN;
        std::vector<char*> argv = {
            const_cast<char*>(bin.c_str()),  const_cast<char*>("new"),      const_cast<char*>(big.c_str()),
            const_cast<char*>("--force"),    const_cast<char*>("--staves"), const_cast<char*>("100"),
            const_cast<char*>("--measures"), const_cast<char*>("10000"),    nullptr};
        // Whatever the test's own signals, the child starts with the defaults.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, bin.c_str(), nullptr, &attr, argv.data(), environ), 0);
        posix_spawnattr_destroy(&attr);
        bool seen = false;
        int status = 0;
        for (;;) {
            if (DIR* d = opendir(dir.c_str())) {
                while (const dirent* e = readdir(d))
                    seen = seen || std::string(e->d_name).rfind(stem, 0) == 0;
                closedir(d);
            }
            if (seen) {
                kill(child, signal);
                break;
            }
            if (waitpid(child, &status, WNOHANG) == child) break;
        }
        if (seen) {
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        ASSERT_TRUE(seen) << "the save ended before its temporary file was seen";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << " " << status;
        for (const std::string& name : Names())
            EXPECT_NE(name.rfind(stem, 0), 0u) << name << " left by " << strsignal(signal);
        EXPECT_TRUE(ReadWholeFile(big) == whole) << strsignal(signal);
    }
}

} // namespace
