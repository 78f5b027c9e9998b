// Helpers shared by the subcommands.
#include "command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "disk/atomicsave.h"
#include "disk/filehold.h"
#include "disk/readfile.h"
#include "doc/document.h"
#include "scoretext/scoretext.h"
#include "texts/quotedtext.h"

namespace app {

std::optional<std::string> Args::Option(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Args::All(const std::string& name) const {
    auto it = lists.find(name);
    return it == lists.end() ? std::vector<std::string>{} : it->second;
}

std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return value;
}

std::string ShellWord(const std::string& text) {
    const auto plain = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || (c != 0 && std::strchr("-_./:@+=,%", c));
    };
    if (!text.empty() && std::all_of(text.begin(), text.end(), plain)) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c != 0 && std::strchr("\"\\$`", c)) out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Joined(const std::vector<std::string>& words, const char* last) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    return text;
}

size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string Given(const std::string& text) {
    return "'" + host::QuotedText(text) + "'";
}

namespace {

// A message may echo a file or command name as given: no byte of it reaches the terminal raw.
void Say(const std::string& message) {
    PrintLine(stderr, "muvora: " + message);
}

} // namespace

void PrintLine(std::FILE* to, std::string_view line) {
    std::fprintf(to, "%s\n", host::QuotedText(line, std::string::npos, host::Shown::Text).c_str());
}

int Fail(int status, const std::string& message) {
    Say(message);
    return status;
}

void Note(const std::string& message) {
    Say(message);
}

std::optional<int> IntOption(const Args& args, const std::string& name, int fallback, int lo, int hi) {
    std::optional<std::string> text = args.Option(name);
    if (!text) return fallback;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end || errno || v < lo || v > hi) {
        Fail(kUsage, name + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                         ", not " + Given(*text));
        return std::nullopt;
    }
    return int(v);
}

namespace {
int gOutError = 0; // the first failure writing to stdout
} // namespace

bool WriteOut(std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && !gOutError)
        gOutError = errno ? errno : EIO;
    return !gOutError && !std::ferror(stdout);
}

int FinishOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 && !gOutError) gOutError = errno ? errno : EIO;
    if (!gOutError && std::ferror(stdout)) gOutError = EIO;
    if (!gOutError) return kOk;
    return Fail(kFailed, std::string("cannot write to standard output: ") + std::strerror(gOutError));
}

int PrintOut(std::string_view text) {
    WriteOut(text);
    return FinishOutput();
}

std::string InputName(const std::string& file) {
    return file == "-" ? "standard input" : file;
}

bool ReadsLikeStandardInput(const std::string& file) {
    return file == "-" || host::disk::IsDescriptorPath(file);
}

namespace {

// The descriptor a file named as "-" is read from: standard input for "-", the one a descriptor path
// names; -1 for a file read by its name. Another process's descriptor is read as a file by its path.
int InputDescriptor(const std::string& file) {
    if (file == "-") return STDIN_FILENO;
    return host::disk::OwnDescriptor(file).value_or(-1);
}

// The hold of the ResultTarget alive, and the document it holds: reads and the save of that
// document go through it.
host::disk::FileHold gHold;

void SayWaiting(const std::string& path) {
    Say(path + " is held by another muvora command; waiting for it to finish");
}

} // namespace

// Standard input is read from its descriptor, never reopened by name: a pipe, a socket or a
// redirected file all read the same way, from where they stand.
bool ReadInputText(const std::string& file, std::string& text, std::string& error) {
    const host::disk::ReadLimit limit{host::scoretext::kMaxScoreTextBytes, "a score text"};
    const int fd = InputDescriptor(file);
    return fd >= 0 ? host::disk::ReadWholeStream(fd, InputName(file), text, error, limit)
                   : host::disk::ReadWholeFile(file, text, error, limit);
}

bool OpenInputDocument(const std::string& file, std::string& error) {
    // The document held is read through the hold: the very file locked, from its start. One held for
    // writing only is opened by its name, which says why it cannot be read.
    const bool held = gHold.Readable() && file == gHold.Path();
    const int fd = held ? gHold.Descriptor() : InputDescriptor(file);
    if (held && lseek(fd, 0, SEEK_SET) != 0) {
        error = "cannot read " + file + ": " + std::strerror(errno);
        return false;
    }
    if (fd >= 0 ? host::OpenDocumentStream(fd, InputName(file), error) : host::OpenDocument(file, error))
        return true;
    // A score text given where a document goes is most likely meant to be built first.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".txt") == 0)
        error += "; a score text becomes a document with muvora new doc.json --from " + ShellWord(file);
    return false;
}

int SaveOutputDocument(const std::string& file, const NewTarget& target) {
    std::string error;
    if (IsStandardOutput(file)) {
        std::string text;
        if (!host::ReadableDocumentText(host::TheStore(), text, error))
            return Fail(kFailed, "cannot write the document: " + error);
        return PrintOut(text);
    }
    using Kind = host::disk::Expected::Kind;
    host::disk::Expected expected;
    if (gHold.Descriptor() >= 0 && file == gHold.Path()) {
        // A program that does not take turns changed the file under the hold: its work stays, also
        // when it comes while the new text is being written.
        const std::string changed = file + " changed while the command ran; nothing was written";
        if (!gHold.Unchanged()) return Fail(kFailed, changed);
        expected = {Kind::Stand, gHold.Stand(), changed, {}};
    } else if (!target.ifExists.empty()) {
        expected = {Kind::NoFile, {}, target.ifExists, target.leadsTo};
    }
    return host::SaveDocument(file, error, expected, host::disk::Placed::SignalsHeld) ? kOk
                                                                                      : Fail(kFailed, error);
}

std::optional<NewTarget> FreeTarget(const std::string& file) {
    struct stat st;
    if (stat(file.c_str(), &st) == 0 || errno != ENOENT) return std::nullopt;
    return NewTarget{file + " appeared while the command ran; nothing was written",
                     host::disk::LinkEnd(file).value_or(file)};
}

bool IsStandardOutput(const std::string& file) {
    return file == "-" || host::disk::OwnDescriptor(file) == STDOUT_FILENO;
}

SaveHold::~SaveHold() {
    gHold.Release();
}

bool SaveHold::Hold(const std::string& file) {
    struct stat st;
    if (host::disk::IsDescriptorPath(file) || stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    std::string error;
    if (gHold.Hold(file, error, SayWaiting)) return true;
    Fail(kFailed, error);
    return false;
}

ResultTarget::ResultTarget(const Args& args, const std::string& document)
    : document_(document), source_(args.Option("--from")),
      inPlace_(!args.Option("--output") && !ReadsLikeStandardInput(document)) {
    out_ = args.Option("--output").value_or(inPlace_ ? document : "-");
}

ResultTarget::~ResultTarget() = default;

bool ResultTarget::ToStandardOutput() const {
    return IsStandardOutput(out_);
}

int ResultTarget::Save(bool changed, const std::string& what) const {
    if (!changed) {
        Say(what + "; the document is unchanged" + (inPlace_ ? " and was not written again" : ""));
        if (inPlace_) return kOk;
    }
    return SaveOutputDocument(out_, outNew_);
}

bool StandardOutputIsNoInput(std::initializer_list<NamedInput> inputs, const char* what) {
    // Standard output redirected to an input's file (>> doc.json) would get the output after the
    // input's own text, or over it: refused, as cat refuses its input as its output.
    struct stat output;
    if (fstat(STDOUT_FILENO, &output) != 0 || !S_ISREG(output.st_mode)) return true;
    for (const NamedInput& input : inputs) {
        if (!input.file) continue;
        const int fd = InputDescriptor(*input.file);
        struct stat st;
        if ((fd >= 0 ? fstat(fd, &st) : stat(input.file->c_str(), &st)) == 0 && st.st_dev == output.st_dev &&
            st.st_ino == output.st_ino) {
            Fail(kFailed, std::string("standard output is the input ") + what + " (" + input.named +
                              InputName(*input.file) + "); the command was not run");
            return false;
        }
    }
    return true;
}

bool ResultTarget::Prepare() {
    if (ToStandardOutput()) return StandardOutputIsNoInput({{document_, ""}, {source_, "--from "}});
    // The document's file as it stands, for one read by its name.
    struct stat st {};
    const bool found = !ReadsLikeStandardInput(document_) && stat(document_.c_str(), &st) == 0;
    // A directory as the document is refused as it is opened, as every command refuses it.
    if (inPlace_ && found && S_ISDIR(st.st_mode)) return true;
    if (std::optional<std::string> why = host::disk::SaveRefusal(out_, out_)) {
        Fail(kFailed,
             *why + "; the command was not run" +
                 (inPlace_ ? " (-o OUT writes its result to another file, -o - to standard output)" : ""));
        return false;
    }
    // A document written back to its own file by an -o naming it by any path (./doc.json, a link
    // to it) is held, and saved, by the name it is read by, as in place.
    struct stat output;
    if (found && out_ != document_ && stat(out_.c_str(), &output) == 0 && output.st_dev == st.st_dev &&
        output.st_ino == st.st_ino)
        out_ = document_;
    // The file the result goes over is held from before the document is read. A document that is not
    // there is refused as it is opened, by the message every command gives.
    if (out_ != document_) outNew_ = FreeTarget(out_).value_or(NewTarget{});
    return hold_.Hold(out_);
}

} // namespace app
