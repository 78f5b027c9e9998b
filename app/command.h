// What a subcommand of muvora is: its name, its usage line, and its routine over parsed arguments.
// Exit statuses: 0 success, 1 failure, 2 a usage error.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;            // "--staves" -> "3"
    std::map<std::string, std::vector<std::string>> lists; // options that may be given again, in order
    std::optional<std::string> Option(const std::string& name) const;
    std::vector<std::string> All(const std::string& name) const;
};

// One line of a command's help: an argument or option as the usage line writes it, and what it does.
struct HelpLine {
    const char* term;
    const char* text;
};

struct Command {
    const char* name;
    const char* usage;                  // the arguments, for the usage line
    const char* summary;                // one line for --help
    std::vector<std::string> options;   // the options it takes, each with a value
    std::vector<std::string> arguments; // the positional arguments it needs, by name ("DOC")
    int (*run)(const Args& args);
    std::vector<std::string> flags = {};      // options that take no value (their value reads "")
    std::vector<std::string> repeatable = {}; // options that may be given more than once
    std::vector<HelpLine> help = {};          // each argument and option, in the usage line's order
    const char* example = "";                 // one command line that runs as written in the tree
};

// Reports an error on stderr as "muvora: ..." and returns the status given. The message is shown as
// host::QuotedText shows a text (a control character as \xNN, a direction control as \uNNNN), so
// that a name the user gave, a file's or a command's, puts no control character on the terminal.
int Fail(int status, const std::string& message);
// Prints one line of a listing or of the transcript on `to`, a line break added, shown as
// host::QuotedText shows a text (line breaks kept): a control character that a name, a path, a
// script's step or a saved value brought into it reaches the terminal as \xNN. Every line the
// program prints goes through it, Fail's too.
void PrintLine(std::FILE* to, std::string_view line);
// Says something on stderr as Fail does, of a command that goes on or succeeds.
void Note(const std::string& message);
// A word the user gave, as a message quotes it: in single quotes, shown as host::QuotedText shows
// a word (a line break in it as \x0A), a long one cut short with "...".
std::string Given(const std::string& text);
// The text as one word of a shell's command line: as it is when it holds only letters, digits and
// -_./:@+=,%, else in double quotes ("Music/Respell Notes").
std::string ShellWord(const std::string& text);
// "A, B and C" (or with `last` " or "): the words joined as a list.
std::string Joined(const std::vector<std::string>& words, const char* last = " and ");
// The edits (letters put in, taken out or changed) that turn `a` into `b`: how near a misspelt name is.
size_t EditDistance(const std::string& a, const std::string& b);
// The text as a whole number (decimal, nothing else around it); nothing when it is not one.
std::optional<int> WholeNumber(const std::string& text);
// An option's value as a whole number in [lo, hi]; nothing (after reporting) when it is not one.
std::optional<int> IntOption(const Args& args, const std::string& name, int fallback, int lo, int hi);

// Standard output, checked: a write that does not get through (a full disk, a closed pipe) makes
// the command fail with a message instead of ending as if all was printed.
// Writes `text`; false once anything written to stdout has failed.
bool WriteOut(std::string_view text);
// Flushes stdout: kOk when everything printed (by WriteOut or printf) got out, else kFailed with
// a message.
int FinishOutput();
// WriteOut, then FinishOutput.
int PrintOut(std::string_view text);

// Input and output files as the user names them: "-" is standard input for a file read, standard
// output for a document written. A path that names one of this program's descriptors (/dev/stdin,
// /dev/fd/3, /proc/self/fd/0; /dev/stdout for a document written) is read or written as "-" is,
// from that descriptor. Every input may be a regular file, a pipe or a FIFO; a directory is refused
// by name, and an input over its limit as soon as it passes it.
// How messages name an input: "standard input" for "-".
std::string InputName(const std::string& file);
// Whether `file` is read from a descriptor as "-" is: "-" or a descriptor path.
bool ReadsLikeStandardInput(const std::string& file);
// Reads a score text whole (at most scoretext::kMaxScoreTextBytes); false with the reason in `error`.
bool ReadInputText(const std::string& file, std::string& text, std::string& error);
// Opens a document (every command that reads one opens it here); false with the reason in `error`,
// the open document then unchanged.
bool OpenInputDocument(const std::string& file, std::string& error);
// Whether a document written to `file` goes to standard output: "-" or a path naming it.
bool IsStandardOutput(const std::string& file);
// Saves the open document to `file`, or prints it for "-" (or /dev/stdout); the exit status. A file
// held (SaveHold) is not written when another program replaced or changed it while it was held, up
// to the moment the new text is renamed into place. With `ifExists` (the message that says why a
// file there is not replaced) a file not held gets the document only where none is, in one step:
// of saves at once one makes it and the others fail with that message. Every save here ends its
// command: once the file is in place no signal ends the program before it has ended as the saved run
// it is (disk::Placed::SignalsHeld).
//
// A file not held: with `ifExists` empty it is replaced; else the document goes only where none is
// still, nor a link another program made there meanwhile, `ifExists` saying why not; `leadsTo` is
// where the file led when the command looked at it (disk::LinkEnd).
struct NewTarget {
    std::string ifExists, leadsTo;
};
int SaveOutputDocument(const std::string& file, const NewTarget& target = {});
// `file` as a command finds it before it writes: where no file is, the target its save takes (what
// another program makes there meanwhile is found there: "FILE appeared while the command ran;
// nothing was written"); nothing where one is.
std::optional<NewTarget> FreeTarget(const std::string& file);

// An input file as a command names it in a message: "--from " for --from's, "" for the positional.
struct NamedInput {
    std::optional<std::string> file;
    const char* named = "";
};
// False after saying why when standard output is the file of one of the inputs, which what is
// printed would be appended to or written over ("standard output is the input document (d.json)").
bool StandardOutputIsNoInput(std::initializer_list<NamedInput> inputs, const char* what = "document");

// Holds the file a command's result is saved over (disk::FileHold) while it lives, so that commands
// writing one file take turns, each reading or replacing what the one before wrote, and so that
// SaveOutputDocument writes nothing over a file another program changed meanwhile ("FILE changed
// while the command ran; nothing was written"). One lives at a time.
class SaveHold {
  public:
    SaveHold() = default;
    ~SaveHold();
    SaveHold(const SaveHold&) = delete;
    SaveHold& operator=(const SaveHold&) = delete;
    // Holds the regular file `file` names (a link's target), waiting while another command holds
    // it; true with nothing held where there is no such file (or `file` names a descriptor); false
    // after saying why.
    bool Hold(const std::string& file);
};

// Where run and keys put the document they ran on: -o OUT, else standard output for a document read
// as "-" is, else the document's own file ("in place"). One lives for the whole of a command.
class ResultTarget {
  public:
    ResultTarget(const Args& args, const std::string& document);
    ~ResultTarget();
    ResultTarget(const ResultTarget&) = delete;
    ResultTarget& operator=(const ResultTarget&) = delete;
    // Before the document is read: refuses a result no save could write (a FIFO, a device, a
    // descriptor, a read-only file, a file of several names or of an owner the save could not keep,
    // a file in a folder the user may not write), and a result for standard output when that is the
    // file of an input (the document, --from's source), which it would be appended to or written
    // over; and holds the file the result goes over (SaveHold) until the command ends: the document
    // written back to its own file, in place or by an -o naming it by any path (Out() is then the
    // document's name), or the existing file another -o names. An -o naming no file gets its file
    // only where none is, as `new` does: one another program made meanwhile stays. False after
    // saying why.
    bool Prepare();
    const std::string& Out() const { return out_; }
    bool ToStandardOutput() const;
    // Writes the result: a document the command left as it was (`changed` false; `what` says what
    // it did, "ran and changed nothing in the document") is said to be unchanged and is not
    // written again in place, its file keeping its bytes and its time; an output named, or
    // standard output, gets it all the same, as the copy or a pipe's next command expects.
    int Save(bool changed, const std::string& what) const;

  private:
    std::string document_, out_;
    std::optional<std::string> source_; // --from's
    bool inPlace_;
    NewTarget outNew_; // for an -o naming no file when the command started: where it led then
    SaveHold hold_;
};

int NewCommand(const Args& args);
// Saves the document `new` made to its FILE, as FILE stood when the command began (newcommand.cpp):
// a file there then is replaced only with --force, held from before the document was made; where
// none was, the document goes only where none is still.
int SaveNewDocument(const Args& args, const NewTarget& target);
int DumpCommand(const Args& args);
// Score texts (scorecommands.cpp): `new --from SCORE.txt` and `dump --score`.
int NewFromScore(const Args& args, const NewTarget& target);
int DumpScore(const Args& args);
// The score's structure (layoutcommand.cpp): `dump --layout`.
int DumpLayout(const Args& args);

} // namespace app
