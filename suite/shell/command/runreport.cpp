// The run's report: files used and the reason a run changed nothing.
#include "runreport.h"

#include <filesystem>
#include <system_error>

namespace {

// A function-local static is built on first use, so a note made during static initialization also
// finds it ready.
TRunReport& Report() {
    static TRunReport report;
    return report;
}

} // namespace

const TRunReport& RunReport() {
    return Report();
}

void ClearRunReport() {
    // References from RunReport stay valid but now show an empty report.
    Report() = {};
}

void NoteFileUse(TFileUse::Kind kind, const std::string& path) {
    if (path.empty()) return;
    std::error_code error;
    // With the error code, a failure does not throw and the path is noted as given. From /a/b,
    // ../c.txt becomes /a/c.txt.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    Report().files.push_back({kind, error ? path : absolute.lexically_normal().string()});
}

void NoteWhyUnchanged(std::string reason) {
    // A later reason replaces an earlier one, whereas files and runs accumulate.
    Report().whyUnchanged = std::move(reason);
}

void NoteDoneUnchanged(std::string what) {
    Report().doneUnchanged = std::move(what);
}

void NoteKeptAtCancel(std::string what) {
    Report().keptAtCancel = std::move(what);
}

void NoteRunOptions(TRunOptions run) {
    Report().runs.push_back(std::move(run));
}

std::string FileUseText(const TFileUse& use) {
    // The order must match TFileUse::Kind, which is the index: CouldNotWrite is 2.
    static const char* const kWords[] = {"wrote ", "read ", "could not write ", "could not read "};
    return kWords[use.kind] + use.path;
}
