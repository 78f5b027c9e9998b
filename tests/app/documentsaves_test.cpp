// How run, keys and new put their result back: in place only when the document may be replaced
// there (refused before the command runs otherwise), its owner, ACL and attributes kept, one command
// after another on one file, nothing written over a file another program changed or made meanwhile
// nor onto an input, a document read from a descriptor going to standard output, no temporary file
// left by a signal or a file-size limit, and no signal after the save taken for a lost one.
#include "childrun.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kUp = " \"Modify/Transpose...\" --select all --set 'Plus Octaves=1'";
// The first staff's first measure an octave up, as the words of a command line.
const std::vector<std::string> kUpWords = {"Modify/Transpose...", "--select", "1:1", "--set",
                                           "Plus Octaves=1"};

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
    // A large document in `file`, of `staves` staves and `measures` measures, with music in the first
    // staff's first measure (its score text beside it).
    void MakeLarge(const std::string& file, int staves, int measures) {
        const std::string score = file + ".txt";
        {
            std::ofstream text(score);
            for (int staff = 1; staff <= staves; ++staff)
                text << "staff " << staff << "\n";
            text << "measure 1-" << measures << "\nmusic 1 1\n  C5:4 D5:4 E5:4 F5:4\n";
        }
        ASSERT_EQ(Muvora("new " + file + " --from " + score), 0);
    }
    // Runs the shell command line `line`, which reads `fifo`: once the command opens it (so has got
    // past all it does before it reads), calls `meanwhile`, then writes `text` into it. The command's
    // exit status and stderr; -2 when it ended before it opened the FIFO.
    int FedThroughFifo(const std::string& line, const std::string& fifo, const std::string& text,
                       const std::function<void()>& meanwhile, std::string& err) {
        int status = -1;
        std::atomic<bool> ended = false;
        std::thread run([&] {
            status = Shell(line, nullptr, &err);
            ended = true;
        });
        int writer = -1;
        while (writer < 0 && !ended) {
            writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer < 0) usleep(1000);
        }
        if (writer < 0) {
            run.join();
            return -2;
        }
        fcntl(writer, F_SETFL, 0);
        meanwhile();
        EXPECT_EQ(write(writer, text.data(), text.size()), ssize_t(text.size()));
        close(writer);
        run.join();
        return status;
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
    // The names of the test's folder that are temporary files of a save of `name`.
    std::vector<std::string> TempsOf(const std::string& name) const {
        std::vector<std::string> temps;
        for (const std::string& n : Names())
            if (n.rfind("." + name + ".muvora-tmp-", 0) == 0) temps.push_back(n);
        return temps;
    }
    // The size of the largest temporary file of a save of `name`; -1 when there is none.
    off_t TempSize(const std::string& name) const {
        off_t size = -1;
        for (const std::string& temp : TempsOf(name)) {
            struct stat st;
            if (stat((dir / temp).c_str(), &st) == 0) size = std::max(size, st.st_size);
        }
        return size;
    }
    // Starts muvora with `args` (stdout to /dev/null, stderr to the test's file, every signal at its
    // default) and, once its save of the file named `name` has written `at` bytes of its temporary
    // file, stops it, calls `meddle` with the child's id while its temporary file is still under
    // `before` bytes (so still being written, however late a busy machine let the test look), and
    // lets it go on; then waits for it. Its wait status and stderr; `reached` false when the save
    // got past that moment before the child was stopped (the caller tries again).
    int SpawnMeddling(const std::vector<std::string>& args, const std::string& name, off_t at,
                      const std::function<void(pid_t)>& meddle, bool& reached, std::string* stdErr = nullptr,
                      off_t before = std::numeric_limits<off_t>::max()) {
        return SpawnStopped(
            args, [&] { return TempSize(name) >= at; },
            [&] {
                const off_t size = TempSize(name);
                return size >= at && size < before;
            },
            meddle, reached, stdErr);
    }
    // The same at the moment `ready` first holds, `meddle` called where `inTime` holds once the
    // child is stopped.
    int SpawnStopped(const std::vector<std::string>& args, const std::function<bool()>& ready,
                     const std::function<bool()>& inTime, const std::function<void(pid_t)>& meddle,
                     bool& reached, std::string* stdErr = nullptr) {
        std::vector<std::string> words = {MUVORA_BIN}, env = {"MUVORA_PREFS_DIR=" + (dir / "prefs").string()};
        words.insert(words.end(), args.begin(), args.end());
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        std::vector<char*> argv, envp;
        for (std::string& w : words)
            argv.push_back(w.data());
        for (std::string& e : env)
            envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const std::string errPath = (dir / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t every;
        sigfillset(&every);
        posix_spawnattr_setsigdefault(&attr, &every);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, &attr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        reached = false;
        if (spawned != 0) return -1;
        int status = 0;
        bool ended = false;
        while (!ended) {
            if (ready()) {
                kill(child, SIGSTOP);
                ended = waitpid(child, &status, WUNTRACED) == child && !WIFSTOPPED(status);
                if (ended) break;
                reached = inTime();
                if (reached) meddle(child);
                kill(child, SIGCONT);
                break;
            }
            ended = waitpid(child, &status, WNOHANG) == child;
        }
        if (!ended) waitpid(child, &status, 0);
        if (stdErr) *stdErr = ReadWholeFile(errPath);
        return status;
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
// it) writes the document back as a run in place does, so it takes its turn too, and so do an -o
// naming another existing document and new --force over one: while the test holds the file as a run
// would, the command says on stderr that it waits (a control character of the name shown as \xNN),
// and once let go it writes its work over what it then reads.
TEST_F(DocumentSaves, AnOutputNamingTheDocumentByAnotherPathTakesItsTurn) {
    const std::string link = (dir / "link.json").string(), spelled = (dir / "." / "trio.json").string(),
                      named = (dir / "e\x1b]0;x\x07.json").string(), other = (dir / "other.json").string(),
                      fresh = (dir / "fresh.json").string();
    fs::create_symlink("trio.json", link);
    fs::create_symlink("trio.json", named);
    fs::copy_file(trio, other);
    ASSERT_EQ(Muvora("new " + fresh + " --staves 2 --measures 3"), 0);
    const std::string pristine = ReadWholeFile(trio), oneUp = TrioUp(1);
    const struct {
        std::string line, waiting, result;
    } cases[] = {{"run " + trio + kUp + " -o " + spelled, trio, oneUp},
                 {"run " + trio + kUp + " -o " + link, trio, oneUp},
                 {"run " + link + kUp + " -o " + trio, link, oneUp},
                 {"run '" + named + "'" + kUp, (dir / "e\\x1B]0;x\\x07.json").string(), oneUp},
                 {"run " + other + kUp + " -o " + trio, trio, oneUp},
                 {"new " + trio + " --force --staves 2 --measures 3", trio, ReadWholeFile(fresh)}};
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
            status = Muvora(c.line, &printed, &err);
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
        EXPECT_TRUE(waited) << c.line << " did not wait its turn\n" << err;
        EXPECT_EQ(status, 0) << err;
        EXPECT_NE(err.find("muvora: " + c.waiting +
                           " is held by another muvora command; waiting for it to finish\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find_first_of("\x1b\x07"), std::string::npos) << err;
        EXPECT_TRUE(printed.empty()) << printed;
        EXPECT_TRUE(ReadWholeFile(trio) == c.result) << c.line;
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
    std::string err;
    Stand changed;
    const int status = FedThroughFifo(
        "$M run " + target + transfer + " --from " + fifo, fifo, ReadWholeFile(source),
        [&] {
            const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
            EXPECT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
            changed = StandOf(target);
        },
        err);
    ASSERT_NE(status, -2) << "the run ended before it read its source: " << err;
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("muvora: " + target + " changed while the command ran; nothing was written"),
              std::string::npos)
        << err;
    EXPECT_TRUE(StandOf(target) == changed);
    // Without the change the same run writes its work.
    EXPECT_EQ(Muvora("run " + target + transfer + " --from " + source, nullptr, &err), 0) << err;
    EXPECT_NE(StandOf(target).bytes, changed.bytes);
}

// A program that does not take turns and replaces the file a save goes over, or rewrites it in place
// with its time set back, while the new text is being written keeps its work: a run in place, a run
// whose -o names the file and new --force all look at the file again once their text is written,
// just before it goes into place, and write nothing over it. The file of a large document is
// replaced at several moments of its save: as the temporary file appears, and when a third and two
// thirds of the text are written.
TEST_F(DocumentSaves, AFileReplacedWhileItIsSavedIsNotWrittenOver) {
    const std::string big = (dir / "big.json").string(), b = (dir / "b.json").string(), score = big + ".txt";
    MakeLarge(big, 100, 10000);
    const std::string bigText = ReadWholeFile(big), small = ReadWholeFile(trio);
    std::vector<std::string> inPlace = {"run", b}, output = {"run", big};
    inPlace.insert(inPlace.end(), kUpWords.begin(), kUpWords.end());
    output.insert(output.end(), kUpWords.begin(), kUpWords.end());
    output.insert(output.end(), {"-o", b});
    const struct {
        const char* name;
        std::vector<std::string> args;
    } writers[] = {{"run in place", inPlace},
                   {"run -o", output},
                   {"new --force", {"new", b, "--force", "--from", score}}};
    std::string rewritten = bigText;
    rewritten.replace(0, 1, " ");
    const struct {
        const char* name;
        std::function<void()> meddle;
        const std::string& left;
    } meddlers[] = {
        {"replaced",
         [&] {
             std::ofstream(dir / "o.tmp") << small;
             fs::rename(dir / "o.tmp", b);
         },
         small},
        {"rewritten with its time set back",
         [&] {
             struct stat was;
             stat(b.c_str(), &was);
             const int fd = open(b.c_str(), O_WRONLY);
             EXPECT_EQ(pwrite(fd, " ", 1, 0), 1);
             close(fd);
             const timespec times[2] = {was.st_atim, was.st_mtim};
             utimensat(AT_FDCWD, b.c_str(), times, 0);
         },
         rewritten},
    };
    const std::string changed = "muvora: " + b + " changed while the command ran; nothing was written\n";
    for (const auto& w : writers)
        for (const auto& m : meddlers)
            for (const off_t at : {off_t(0), off_t(bigText.size() / 3), off_t(bigText.size() * 2 / 3)}) {
                const std::string what =
                    std::string(w.name) + ", " + m.name + " at byte " + std::to_string(at);
                bool reached = false;
                std::string err;
                int status = 0;
                // Meddled with while the text is still being written: past nine tenths of it the
                // save may be at its last look, and a busy machine may let it get there unseen.
                for (int attempt = 0; attempt < 20 && !reached; ++attempt) {
                    fs::copy_file(big, b, fs::copy_options::overwrite_existing);
                    status = SpawnMeddling(
                        w.args, "b.json", at, [&](pid_t) { m.meddle(); }, reached, &err,
                        off_t(bigText.size() * 9 / 10));
                }
                ASSERT_TRUE(reached) << what << ": the save always ended before that moment\n" << err;
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << what << " " << status << "\n"
                                                                           << err;
                EXPECT_NE(err.find(changed), std::string::npos) << what << "\n" << err;
                EXPECT_TRUE(ReadWholeFile(b) == m.left)
                    << what << ": the other program's work was written over";
                EXPECT_TRUE(TempsOf("b.json").empty()) << what;
            }
}

// new FILE without --force makes FILE only where no file is, up to the moment it goes into place: of
// four at once one makes it and the others say it exists, where each would replace the one before.
TEST_F(DocumentSaves, OfNewCommandsAtOnceWithoutForceOneMakesTheFile) {
    std::vector<std::string> made;
    for (int i = 1; i <= 4; ++i) {
        made.push_back((dir / ("made" + std::to_string(i) + ".json")).string());
        ASSERT_EQ(Muvora("new " + made.back() + " --staves 50 --measures " + std::to_string(1000 + i)), 0);
    }
    for (int round = 1; round <= 3; ++round) {
        const std::string name = "new" + std::to_string(round) + ".json", file = (dir / name).string();
        std::string line;
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i);
            line += "( $M new " + file + " --staves 50 --measures " + std::to_string(1000 + i) + " 2>" +
                    (dir / ("err" + n)).string() + "; echo $? >" + (dir / ("status" + n)).string() + " ) & ";
        }
        ASSERT_EQ(Shell(line + "wait"), 0);
        int makers = 0;
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i), status = ReadWholeFile(dir / ("status" + n)),
                              err = ReadWholeFile(dir / ("err" + n));
            if (status == "0\n") {
                ++makers;
                EXPECT_TRUE(ReadWholeFile(file) == ReadWholeFile(made[i - 1])) << "not the maker's document";
                continue;
            }
            EXPECT_EQ(status, "1\n") << err;
            EXPECT_EQ(err, "muvora: " + file +
                               " exists; muvora new does not replace it (give --force to replace it)\n");
        }
        EXPECT_EQ(makers, 1) << "round " << round;
        EXPECT_TRUE(TempsOf(name).empty());
    }
}

// A document named by a descriptor is read as "-" is, from that descriptor, and its result goes to
// standard output (or -o); the file behind the descriptor is never rewritten.
TEST_F(DocumentSaves, ADocumentReadFromADescriptorGoesToStandardOutput) {
    const std::string made = (dir / "made.json").string();
    ASSERT_EQ(Muvora("run " + trio + kUp + " -o " + made), 0);
    ASSERT_EQ(Muvora("keys " + trio + " option+down --select 1:1 -o " + out.string()), 0);
    const Stand before = StandOf(trio);
    // A descriptor is known by what its path resolves to, however it is spelled.
    const std::string fds = (dir / "fds").string();
    fs::create_directory_symlink("/dev/fd", fds);
    struct Case {
        std::string line, expected; // the file whose text stdout holds
    } const cases[] = {
        {"$M run /dev/stdin" + kUp + " <" + trio, made},
        {"$M run /dev/fd/3" + kUp + " 3<" + trio, made},
        {"$M run /proc/self/fd/0" + kUp + " <" + trio, made},
        {"$M run /dev/fd//0" + kUp + " <" + trio, made},
        {"$M run //dev/fd/0" + kUp + " <" + trio, made},
        {"$M run /proc/self//fd/0" + kUp + " <" + trio, made},
        {"$M run /dev/fd/../fd/0" + kUp + " <" + trio, made},
        {"$M run " + fds + "/3" + kUp + " 3<" + trio, made},
        {"$M run /dev//stdin" + kUp + " -o /dev//fd/1 <" + trio, made},
        {"$M keys /dev/./fd/0 option+down --select 1:1 <" + trio, out.string()},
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
        {"$M run " + trio + kUp + " -o //dev/fd/3 3>" + (dir / "fd3").string(),
         "//dev/fd/3 names an open descriptor, not a file a save can replace; the command was not run"},
        {"$M run " + trio + kUp + " -o /proc/self/../self/fd/3 3>" + (dir / "fd3").string(),
         "/proc/self/../self/fd/3 names an open descriptor"},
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

    // Standard error by another spelling: the file it goes to keeps its text, the refusal added to it.
    const std::string log = (dir / "err.log").string();
    std::ofstream(log) << "kept\n";
    const ino_t logFile = StandOf(log).ino;
    EXPECT_EQ(Shell("$M run " + trio + kUp + " -o /dev//fd/2 2>>" + log), 1);
    EXPECT_EQ(ReadWholeFile(log), "kept\nmuvora: /dev//fd/2 names an open descriptor, not a file a save can "
                                  "replace; the command was not run\n");
    EXPECT_EQ(StandOf(log).ino, logFile);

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

// A save keeps the document's owner and group: the superuser's run on another user's 0600 document
// leaves it that user's, who can still open it. Where this user could not give the new file the old
// one's owner or group (another user's file in a folder all may write, or a file of a group this user
// is not in), the document is refused before the command runs, as a hard-linked one is.
TEST_F(DocumentSaves, ASaveKeepsTheDocumentsOwnerOrIsRefused) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs the superuser and setpriv";
    const auto owner = [](uid_t uid, gid_t gid) {
        const passwd* user = getpwuid(uid);
        const group* team = getgrgid(gid);
        return (user ? std::string(user->pw_name) : std::to_string(uid)) + ":" +
               (team ? std::string(team->gr_name) : std::to_string(gid));
    };
    const auto ownerOf = [&](const std::string& file) {
        struct stat st {};
        stat(file.c_str(), &st);
        return owner(st.st_uid, st.st_gid);
    };
    const std::string nobody = owner(65534, 65534),
                      asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const std::string theirs = (shared / "theirs.json").string(), kept = (shared / "kept.json").string();
    // The superuser's saves, in place, by -o, by keys and by new --force, keep another user's file theirs.
    fs::copy_file(trio, theirs);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(theirs.c_str(), 0600), 0);
    std::string err;
    for (const std::string& line : {"run " + theirs + kUp, "run " + trio + kUp + " -o " + theirs,
                                    "keys " + theirs + " option+down --select 1:1",
                                    "new " + theirs + " --force --from " + (dir / "score.txt").string()}) {
        EXPECT_EQ(Muvora(line, nullptr, &err), 0) << line << "\n" << err;
        EXPECT_EQ(ownerOf(theirs), nobody) << line;
        EXPECT_EQ(StandOf(theirs).mode, 0600u) << line;
        EXPECT_EQ(Shell(asNobody + "$M dump " + theirs + " --score", nullptr, &err), 0)
            << line << ": its owner can no longer open it\n"
            << err;
    }
    // Another user's saves: of a file of their own it keeps; of another's, or of one in a group not
    // theirs, it refuses before the run, the file left as it was.
    fs::copy_file(trio, kept);
    ASSERT_EQ(chown(kept.c_str(), 65534, 65534), 0);
    EXPECT_EQ(Shell(asNobody + "$M run " + kept + kUp, nullptr, &err), 0) << err;
    EXPECT_EQ(ownerOf(kept), nobody);
    const std::string root = (shared / "root.json").string(), group = (shared / "group.json").string();
    fs::copy_file(trio, root);
    fs::copy_file(trio, group);
    ASSERT_EQ(chmod(root.c_str(), 0666), 0);
    ASSERT_EQ(chown(group.c_str(), 65534, 0), 0);
    const std::string would = "; a save puts a new file in its place, which would belong to " + nobody +
                              "; the command was not run";
    const struct {
        std::string line, message;
    } refused[] = {
        {"run " + root + kUp, root + " belongs to " + owner(0, 0) + would + " (-o OUT"},
        {"keys " + root + " option+down --select 1:1", root + " belongs to " + owner(0, 0) + would},
        {"run " + kept + kUp + " -o " + root, root + " belongs to " + owner(0, 0) + would + "\n"},
        {"run " + group + kUp, group + " belongs to " + owner(65534, 0) + would},
    };
    const Stand rootWas = StandOf(root), groupWas = StandOf(group);
    for (const auto& r : refused) {
        EXPECT_EQ(Shell(asNobody + "$M " + r.line, nullptr, &err), 1) << r.line << "\n" << err;
        EXPECT_NE(err.find("muvora: " + r.message), std::string::npos) << r.line << "\n" << err;
        EXPECT_EQ(err.find("undo edit"), std::string::npos) << r.line << " ran the command\n" << err;
    }
    EXPECT_EQ(Shell(asNobody + "$M new " + root + " --force", nullptr, &err), 1);
    EXPECT_NE(err.find("muvora: cannot save " + root + ": it belongs to " + owner(0, 0)), std::string::npos)
        << err;
    EXPECT_TRUE(StandOf(root) == rootWas && StandOf(group) == groupWas);
    EXPECT_EQ(ownerOf(root), owner(0, 0));
}

// A file this user may write but not read: a result may go over it (-o, new --force), held as any
// other, its mode kept; as a document it cannot be read, which the refusal says.
TEST_F(DocumentSaves, AFileItsUserMayWriteButNotReadTakesAResultButIsNotRead) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs the superuser and setpriv";
    const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const std::string unread = (shared / "unread.json").string();
    fs::copy_file(trio, unread);
    ASSERT_EQ(chown(unread.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(unread.c_str(), 0200), 0);
    std::string err;
    EXPECT_EQ(Shell(asNobody + "$M run " + unread + kUp, nullptr, &err), 1);
    EXPECT_EQ(err, "muvora: cannot open " + unread + ": Permission denied\n");
    EXPECT_EQ(Shell(asNobody + "$M run " + trio + kUp + " -o " + unread, nullptr, &err), 0) << err;
    EXPECT_TRUE(ReadWholeFile(unread) == TrioUp(1));
    EXPECT_EQ(StandOf(unread).mode, 0200u);
}

// A file-size limit (ulimit -f) fails a save as a full disk does: "cannot save FILE: File too large",
// status 1, the old file whole and no temporary file left, where the limit's signal ended the program.
// So does a document or a listing written to standard output redirected to a file.
TEST_F(DocumentSaves, AFileSizeLimitFailsASaveAsAFullDiskDoes) {
    const std::string u = (dir / "u.json").string(), v = (dir / "v.json").string(),
                      printed = (dir / "printed").string();
    std::ofstream(dir / "u.txt") << "staff 1\nstaff 2\nmeasure 1-1000\nmusic 1 1\n  C5:4 D5:4 E5:4 F5:4\n";
    ASSERT_EQ(Muvora("new " + u + " --from " + (dir / "u.txt").string()), 0);
    ASSERT_GT(fs::file_size(u), 100u * 1024);
    const Stand before = StandOf(u);
    const std::string tooLarge = ": File too large\n", toOutput = "muvora: cannot write to standard output";
    const struct {
        std::string line, message;
    } cases[] = {
        {"$M run " + u + kUp, "muvora: cannot save " + u + tooLarge},
        {"$M new " + u + " --force --staves 2 --measures 1000", "muvora: cannot save " + u + tooLarge},
        {"$M new " + v + " --staves 2 --measures 1000", "muvora: cannot save " + v + tooLarge},
        {"$M new - --staves 2 --measures 1000 >" + printed, toOutput + tooLarge},
        {"$M run " + u + kUp + " -o - >" + printed, toOutput + tooLarge},
        {"$M dump " + u + " >" + printed, toOutput + tooLarge}};
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Shell("ulimit -f 50; " + c.line, nullptr, &err), 1) << c.line << "\n" << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.line << "\n" << err;
        EXPECT_TRUE(StandOf(u) == before) << c.line;
        EXPECT_FALSE(fs::exists(v)) << c.line;
        EXPECT_TRUE(TempsOf("u.json").empty() && TempsOf("v.json").empty()) << c.line;
    }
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
    const rlimit noCore{0, 0}; // the quit key's core dump is not wanted here
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
    for (int signal : {SIGHUP, SIGQUIT}) {
        bool seen = false;
        int status = 0;
        for (int attempt = 0; attempt < 20 && !seen;
             ++attempt) // a save that ended unseen wrote the same text
            status = SpawnMeddling(
                {"new", big, "--force", "--staves", "100", "--measures", "10000"}, "big.json", 0,
                [&](pid_t child) { kill(child, signal); }, seen);
        ASSERT_TRUE(seen) << "the save always ended before its temporary file was seen";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << " " << status;
        EXPECT_TRUE(TempsOf("big.json").empty()) << strsignal(signal);
        EXPECT_TRUE(ReadWholeFile(big) == whole) << strsignal(signal);
    }
}

// A file's access ACL as getfacl prints it, and its extended attributes with their values (the ACL
// among them), one a line.
std::string AclOf(ChildRun& run, const std::string& file) {
    std::string acl;
    run.System("getfacl -cp " + file, &acl);
    return acl;
}
std::string AttributesOf(const std::string& file) {
    std::string names(4096, '\0'), listed;
    names.resize(size_t(std::max<ssize_t>(0, listxattr(file.c_str(), names.data(), names.size()))));
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        std::string value(4096, '\0');
        value.resize(
            size_t(std::max<ssize_t>(0, getxattr(file.c_str(), name.c_str(), value.data(), value.size()))));
        listed += name + "=" + value + "\n";
    }
    return listed;
}

// A save keeps the file's access ACL and its extended attributes, whichever command saves it: the
// ACL's own group entry stays under its mask, so a group the ACL lets only read (group::r-- under
// mask::rw-, mode 664) does not come to write; a file without an ACL in a folder whose default ACL
// would give a new file one stays without.
TEST_F(DocumentSaves, ASaveKeepsTheFilesAclAndExtendedAttributes) {
    if (System("{ command -v setfacl && command -v getfacl; }") != 0)
        GTEST_SKIP() << "skipped: needs setfacl and getfacl (Debian's acl package)";
    const std::string k = (dir / "k.json").string();
    fs::copy_file(trio, k);
    ASSERT_EQ(chmod(k.c_str(), 0664), 0);
    if (System("setfacl -m u:www-data:rw-,g::r--,m::rw- " + k) != 0 ||
        setxattr(k.c_str(), "user.comment", "kept", 4, 0) != 0)
        GTEST_SKIP() << "skipped: the file system of " << dir << " keeps no ACLs or user attributes";
    const std::string acl = AclOf(*this, k), attributes = AttributesOf(k);
    ASSERT_NE(acl.find("user:www-data:rw-\ngroup::r--\nmask::rw-\n"), std::string::npos) << acl;
    ASSERT_NE(attributes.find("user.comment=kept\n"), std::string::npos) << attributes;
    const fs::path plain = dir / "default" / "plain.json";
    fs::create_directory(plain.parent_path());
    ASSERT_EQ(System("setfacl -d -m u:www-data:rwx " + plain.parent_path().string()), 0);
    fs::copy_file(trio, plain);
    ASSERT_EQ(System("setfacl -b " + plain.string()), 0);
    const std::string plainAcl = AclOf(*this, plain.string());
    for (const std::string& line :
         {"run " + k + kUp, "run " + trio + kUp + " -o " + k, "keys " + k + " option+down --select 1:1",
          "new " + k + " --force --from " + (dir / "score.txt").string(), "run " + plain.string() + kUp}) {
        const Stand before = StandOf(k);
        std::string err;
        EXPECT_EQ(Muvora(line, nullptr, &err), 0) << line << "\n" << err;
        EXPECT_EQ(AclOf(*this, k), acl) << line;
        EXPECT_EQ(AttributesOf(k), attributes) << line;
        EXPECT_EQ(StandOf(k).mode, 0664u) << line;
        EXPECT_EQ(AclOf(*this, plain.string()), plainAcl) << line;
        if (line.rfind("run " + plain.string(), 0) != 0) {
            EXPECT_NE(StandOf(k).ino, before.ino) << line << " saved nothing";
        }
    }
}

// An attribute the save cannot give the new file (the superuser without the power to set a file's
// capabilities) fails the save, naming it; the file stays as it was and no temporary file is left.
TEST_F(DocumentSaves, AnAttributeTheSaveCannotGiveFailsItAndLeavesTheFile) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "skipped: needs the superuser and setpriv";
    const std::string c = (dir / "c.json").string();
    fs::copy_file(trio, c);
    // The capability to bind low ports, as a program file would hold it (revision 2).
    const uint32_t capability[5] = {0x02000000, 1u << 10, 0, 0, 0};
    if (setxattr(c.c_str(), "security.capability", capability, sizeof capability, 0) != 0)
        GTEST_SKIP() << "skipped: the file system of " << dir << " keeps no capabilities";
    const std::string without = "setpriv --bounding-set=-setfcap --inh-caps=-setfcap $M ";
    const Stand before = StandOf(c);
    for (const std::string& line : {"run " + c + kUp, "run " + trio + kUp + " -o " + c,
                                    "keys " + c + " option+down --select 1:1", "new " + c + " --force"}) {
        std::string err;
        EXPECT_EQ(Shell(without + line, nullptr, &err), 1) << line << "\n" << err;
        EXPECT_NE(err.find("muvora: cannot save " + c +
                           ": the extended attribute security.capability could not be given to the new file: "
                           "Operation not permitted\n"),
                  std::string::npos)
            << line << "\n"
            << err;
        EXPECT_TRUE(StandOf(c) == before) << line;
        EXPECT_TRUE(TempsOf("c.json").empty()) << line;
    }
}

// Once the document's new file is in place the run ends as the saved run it is, exit 0 and its last
// lines as without the signal, whatever signal comes then: a user who saw it fail would run it again
// and get its work twice. The child is stopped as soon as the rename is seen, sent the signal, and
// let go.
TEST_F(DocumentSaves, ASignalAfterTheSaveEndsTheRunAsSaved) {
    const std::string big = (dir / "big.json").string(), copy = (dir / "copy.json").string();
    MakeLarge(big, 20, 2000);
    const std::string pristine = ReadWholeFile(big);
    std::vector<std::string> inPlace = {"run", big}, made = {"new", big, "--force", "--staves", "3"};
    inPlace.insert(inPlace.end(), kUpWords.begin(), kUpWords.end());
    const rlimit noCore{0, 0}; // the quit key's core dump is not wanted here
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
    for (const std::vector<std::string>* args : {&inPlace, &made}) {
        // What the run writes and says undisturbed.
        fs::copy_file(big, copy, fs::copy_options::overwrite_existing);
        std::string line = "", said;
        for (const std::string& word : *args)
            line += " '" + (word == big ? copy : word) + "'";
        ASSERT_EQ(Muvora(line, nullptr, &said), 0) << said;
        const std::string saved = ReadWholeFile(copy);
        ASSERT_NE(saved, pristine);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE, SIGALRM}) {
            const std::string what = (*args)[0] + " with " + strsignal(signal);
            bool seen = false;
            int status = 0;
            std::string err;
            for (int attempt = 0; attempt < 20 && !seen; ++attempt) {
                std::ofstream(big) << pristine; // the same file: the save's rename gives it another
                struct stat was {};
                stat(big.c_str(), &was);
                status = SpawnStopped(
                    *args,
                    [&] {
                        struct stat now;
                        return stat(big.c_str(), &now) == 0 && now.st_ino != was.st_ino;
                    },
                    [] { return true; }, [&](pid_t child) { kill(child, signal); }, seen, &err);
            }
            ASSERT_TRUE(seen) << what << ": the run always ended before its rename was seen";
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": status " << status;
            EXPECT_EQ(err, said) << what;
            EXPECT_TRUE(ReadWholeFile(big) == saved) << what;
        }
    }
}

// An -o naming no file when the command starts gets its file only where none is: what another
// program made there while the command ran stays, a file or a link (which would lead the new file
// where the user never named, into a file made for it or over one), and the command fails as new
// does (where -o names no file it makes it as ever); new the same, with --force too, which replaces
// only a file there when it starts. The command is held up on its
// input, a FIFO, after it looked at its file.
TEST_F(DocumentSaves, AnOutputMadeWhileTheCommandRanIsNotReplaced) {
    const std::string fifo = (dir / "fifo").string(), n = (dir / "n.json").string(),
                      elsewhere = (dir / "elsewhere.json").string(), victim = (dir / "victim.json").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string text = ReadWholeFile(trio), up = TrioUp(1), score = (dir / "trio.txt").string();
    ASSERT_EQ(Muvora("keys " + trio + " option+down --select 1:1 -o " + out.string()), 0);
    const std::string down = ReadWholeFile(out);
    ASSERT_EQ(Shell("$M dump " + trio + " --score >" + score), 0);
    ASSERT_EQ(Muvora("new " + out.string() + " --force --from " + score), 0);
    const std::string made = ReadWholeFile(out), scoreText = ReadWholeFile(score);
    const std::string appeared = "muvora: " + n + " appeared while the command ran; nothing was written\n";
    const struct {
        std::string line, input, result, refusal;
    } commands[] = {
        {"$M run " + fifo + kUp + " -o " + n, text, up, appeared},
        {"$M keys " + fifo + " option+down --select 1:1 -o " + n, text, down, appeared},
        {"$M new " + n + " --from " + fifo, scoreText, made,
         "muvora: " + n + " exists; muvora new does not replace it (give --force to replace it)\n"},
        {"$M new " + n + " --force --from " + fifo, scoreText, made, appeared},
    };
    // What another program makes at n.json, and whether what it made is there as it made it.
    const struct {
        std::string name;
        std::function<void()> make;
        std::function<bool()> stays;
    } meddles[] = {
        {"a file", [&] { std::ofstream(n) << "another program's\n"; },
         [&] { return ReadWholeFile(n) == "another program's\n"; }},
        {"a link to a free name", [&] { fs::create_symlink("elsewhere.json", n); },
         [&] { return fs::is_symlink(n) && !fs::exists(fs::symlink_status(elsewhere)); }},
        {"a link to a file",
         [&] {
             std::ofstream(victim) << "victim's\n";
             fs::create_symlink("victim.json", n);
         },
         [&] { return fs::is_symlink(n) && ReadWholeFile(victim) == "victim's\n"; }},
    };
    for (const auto& c : commands) {
        for (const auto& m : meddles) {
            for (const std::string& file : {n, elsewhere, victim})
                fs::remove(file);
            std::string err;
            const int status = FedThroughFifo(c.line, fifo, c.input, m.make, err);
            ASSERT_NE(status, -2) << c.line << ": the command ended before it read its input: " << err;
            EXPECT_EQ(status, 1) << c.line << " with " << m.name << "\n" << err;
            EXPECT_NE(err.find(c.refusal), std::string::npos) << c.line << " with " << m.name << "\n" << err;
            EXPECT_TRUE(m.stays()) << c.line << " with " << m.name;
            EXPECT_TRUE(TempsOf("n.json").empty() && TempsOf("elsewhere.json").empty()) << c.line;
        }
        fs::remove(n);
        std::string err;
        EXPECT_EQ(FedThroughFifo(
                      c.line, fifo, c.input, [] {}, err),
                  0)
            << c.line << "\n"
            << err;
        EXPECT_TRUE(ReadWholeFile(n) == c.result) << c.line;
    }
    // A link that leads to a free name when the command starts is the user's: its file is made.
    fs::remove(n);
    fs::create_symlink("elsewhere.json", n);
    EXPECT_EQ(Muvora("run " + trio + kUp + " -o " + n), 0);
    EXPECT_TRUE(fs::is_symlink(n) && ReadWholeFile(elsewhere) == up);
}

// A document for standard output when standard output is an input's file (appended to, or written
// over from its start) is refused before the command runs, that file left as it was; to any other
// file the document goes as ever.
TEST_F(DocumentSaves, StandardOutputOntoAnInputIsRefused) {
    const std::string s = (dir / "s.json").string(), link = (dir / "link.json").string(),
                      other = (dir / "other.json").string();
    fs::copy_file(trio, s);
    fs::create_symlink("s.json", link);
    const struct {
        std::string line, input;
    } cases[] = {
        {"$M run " + s + kUp + " -o - >>" + s, s},
        {"$M run " + s + kUp + " -o /dev/stdout >>" + s, s},
        {"$M run " + link + kUp + " -o - >>" + s, link},
        {"$M run - " + kUp + " <" + s + " >>" + s, "standard input"},
        {"$M run /dev/stdin " + kUp + " <" + s + " 1<>" + s, "/dev/stdin"},
        {"$M keys " + s + " option+down --select 1:1 -o - >>" + s, s},
        {"$M run " + trio + " Transfer... --from " + s + " --dialog front -o - >>" + s, "--from " + s},
    };
    const Stand before = StandOf(s);
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Shell(c.line, nullptr, &err), 1) << c.line << "\n" << err;
        EXPECT_EQ(err, "muvora: standard output is the input document (" + c.input +
                           "); the command was not run\n")
            << c.line;
        EXPECT_TRUE(StandOf(s) == before) << c.line;
    }
    EXPECT_EQ(Shell("$M run " + s + kUp + " -o - >>" + other), 0);
    EXPECT_TRUE(ReadWholeFile(other) == TrioUp(1));

    // What the other commands print onto their input is refused as well.
    const std::string text = (dir / "s.txt").string();
    ASSERT_EQ(Shell("$M dump " + s + " --score >" + text), 0);
    const std::string score = ReadWholeFile(text);
    const struct {
        std::string line, says;
        const std::string& file;
    } printed[] = {
        {"$M dump " + s + " >>" + s, "input document (" + s + ")", s},
        {"$M dump " + s + " --score >>" + s, "input document (" + s + ")", s},
        {"$M dump - --layout <" + s + " >>" + s, "input document (standard input)", s},
        {"$M new - --from " + text + " >>" + text, "input score text (--from " + text + ")", text},
        {"$M new - --from - <" + text + " >>" + text, "input score text (--from standard input)", text},
    };
    for (const auto& c : printed) {
        std::string err;
        EXPECT_EQ(Shell(c.line, nullptr, &err), 1) << c.line << "\n" << err;
        EXPECT_EQ(err, "muvora: standard output is the " + c.says + "; the command was not run\n") << c.line;
    }
    EXPECT_TRUE(StandOf(s) == before);
    EXPECT_EQ(ReadWholeFile(text), score);
}

} // namespace
