// What a run tells whoever drives it beyond its messages: the files its tools wrote and read, and why
// it changed nothing where it ends without a message of its own. The host's user sees neither; the
// command line prints both with the run's transcript.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TFileUse {
    enum Kind { Wrote, Read, CouldNotWrite, CouldNotRead } kind;
    std::string path; // absolute, as the tool's path names it from the current folder
};

// The options one tool run had: the tool, the page it ran from and its thirty values (the number of
// each, and the text of each for the items that hold one).
struct TRunOptions {
    int tool = 0, page = 1;
    std::vector<int32_t> values;
    std::vector<std::string> texts;
};

struct TRunReport {
    std::vector<TFileUse> files;
    std::string whyUnchanged; // empty unless a tool said why it did nothing
    // What a run did that leaves nothing to keep (the host played the music): such a run ends as
    // asked although it commits nothing. Empty for every other run.
    std::string doneUnchanged;
    // What a tool that stops at a cancel and keeps its work had done when it stopped; empty when
    // it did not stop or does not say.
    std::string keptAtCancel;
    // Every tool run of the command, in order, with the options it ran on.
    std::vector<TRunOptions> runs;
};

// The report since the last clearing (the command line clears it before each run).
const TRunReport& RunReport();
void ClearRunReport();
// A file a tool wrote or read, or failed to; an empty path is not noted.
void NoteFileUse(TFileUse::Kind kind, const std::string& path);
// Why the run ends having changed nothing, for a tool that shows no message when it does nothing.
void NoteWhyUnchanged(std::string reason);
// A run that did what it was asked without anything to commit, saying what it did.
void NoteDoneUnchanged(std::string what);
// What a tool stopped by a cancel keeps, for a tool that goes on to finish with it.
void NoteKeptAtCancel(std::string what);
// A tool run starts with these options.
void NoteRunOptions(TRunOptions run);
// "wrote /path/export.txt", "could not read /path/cues.txt".
std::string FileUseText(const TFileUse& use);
