// Documents on disk: one JSON file holds every record of the store, by tag and key, with named
// fields where the host knows the layout and hex bytes otherwise; reading what was written gives
// the same store byte for byte. The format:
//   {"muvora": "document", "format": 1, "records": [
//     {"tag": "SOMS", "key": {"cmper": 1, "inci": 0}, "fields": {"width": 240, "beats": 4, ...}},
//     {"tag": "E\\x03TP", "key": {"entry": 5, "inci": 0}, "bytes": "0a00ff00"}, ...]}
// Keys by form: {"cmper","inci"}, {"cmper1","cmper2","inci"}, {"entry","inci"}, {"id"}. Fields left
// out are zero; generated word/byte fields are written only when nonzero.
//
// Limits, checked before anything is allocated for what passes them: a document file of at most
// kMaxDocumentBytes, and no single value in it (a record's hex bytes, a string, a number) longer
// than a record of kMaxRecordBytes written as hex. Member names are unique in every object, and
// only the format's own: an unknown member is refused by name.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "disk/atomicsave.h"
#include "store/store.h"

namespace host {

using disk::TextSink;

constexpr int kDocumentFormat = 1;
constexpr size_t kMaxDocumentBytes = size_t(1) << 30;
constexpr size_t kMaxRecordBytes = size_t(16) << 20;
// The reader looks at up to this many bytes past a text's end, never using them.
constexpr size_t kDocumentPadding = 64;

std::string DocumentText(const Store& store);
// The same text, handed to `sink` a piece at a time as it is formatted; false as soon as the sink
// refuses a piece (answers false). With `fault`, the text is held to what the reader takes, so that
// nothing the reader would refuse is written: each record (its size, its key) before it is put out,
// the measure specifications' numbers first, and the text's size (`limit`: less than a document may
// be only for a test) before each piece; false at the first that breaks one, `fault` naming the
// record and the limit, the piece holding it never handed on.
bool WriteDocumentText(const Store& store, const TextSink& sink, std::string* fault = nullptr,
                       size_t limit = kMaxDocumentBytes);
// The whole text held to the reader's limits that way: false with `fault` set when it breaks one.
bool ReadableDocumentText(const Store& store, std::string& text, std::string& fault);
// Parses a document into `out`, replacing what it held; on failure `out` is untouched and `error`
// says where: "line 3, column 17: ..." for malformed JSON, a second member of one name or a value
// over the limit, "/records/2/key/cmper: ..." otherwise. It indexes the text, then reads and checks
// the records in one pass over it, and lets the text and its index go before it puts them into a
// store (documentreader.cpp). The text is copied once, to give it the room the reader needs after it;
bool ReadDocumentText(std::string_view text, Store& out, std::string& error);
// a text followed by kDocumentPadding zero bytes (a string resized to hold them) is read in place,
// and let go once read.
bool ReadPaddedDocumentText(std::string padded, Store& out, std::string& error);

// Writes the open document to `path` atomically (disk::SaveFileAtomically): only a regular file is
// written, a link's target in its place, and only over what `expected` allows; a failed save leaves
// any existing file whole. A document the reader would refuse is not saved: "cannot save PATH: the
// record TAG {KEY} holds ...". `placed` says what becomes of signals once the file is in place.
bool SaveDocument(const std::string& path, std::string& error, const disk::Expected& expected = {},
                  disk::Placed placed = disk::Placed::SignalsAsBefore);
// Opens a document: on success it replaces the open one (open edits are rolled back first); on
// any failure the open document is left as it was. The file is read whole as disk::ReadWholeFile
// reads it (a directory refused by name; a pipe or FIFO read a piece at a time), held to
// kMaxDocumentBytes.
bool OpenDocument(const std::string& path, std::string& error);
// The same from a descriptor already open (standard input), named `name` in messages.
bool OpenDocumentStream(int fd, const std::string& name, std::string& error);
// What opening a document refuses in records that are sound JSON: measure specifications not
// numbered 1, 2, ... and entry records no run could work on; the first fault, or nothing. Also for a
// store built otherwise (a score text's record lines write records as they stand).
std::optional<std::string> OpenedDocumentFault(const Store& store);

} // namespace host
