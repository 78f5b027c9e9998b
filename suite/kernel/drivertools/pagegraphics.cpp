// Page graphics with their file records and chained paths.
#include "pagegraphics.h"

#include <algorithm>
#include <cstring>

#include "fxgeneric.h"

namespace {

constexpr unsigned int kPageGraphicTag = MAKETAG('O', '\x03', 'p', 'g');
constexpr unsigned int kFileTag = MAKETAG('o', 't', 'F', 'd');
constexpr unsigned int kPathTag = MAKETAG('o', 't', 'F', 'p');
constexpr int kPiece = 12;
constexpr int kNewNumber = 65535;
constexpr size_t kFileIdAt = 10; // in the page-graphic record
constexpr size_t kPathIdAt = 4;  // in the file record

int16_t GetI16(const uint8_t* bytes, size_t at) {
    int16_t v;
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
}

void SetI16(uint8_t* bytes, size_t at, int v) {
    const int16_t w = int16_t(v);
    std::memcpy(bytes + at, &w, sizeof w);
}

// The path as stored: 12-byte pieces at incis 0, 1, ...; a piece may fill all 12 bytes unterminated.
AnsiString LoadPath(int id) {
    std::string path;
    char piece[kPiece];
    for (int inci = 0; fx_loadother(kPathTag, id, inci, piece, kPiece); ++inci)
        path.append(piece, std::find(piece, piece + kPiece, '\0'));
    return AnsiString(path);
}

// Creates the chain and returns its number: 65535 for an empty path, -1 when a piece fails.
int CreatePath(const std::string& path) {
    int id = kNewNumber;
    for (size_t at = 0, inci = 0; at < path.size(); at += kPiece, ++inci) {
        char piece[kPiece] = {};
        path.copy(piece, kPiece, at);
        int cmper = id, k = int(inci);
        if (!fx_createother(kPathTag, cmper, k, piece, kPiece)) return -1;
        id = cmper;
    }
    return id;
}

} // namespace

bool fx_loadpagegraphics(short page, TPageGraphics& g, int inci) {
    if (!fx_loadother(kPageGraphicTag, page, inci, g.record, sizeof g.record)) return false;
    std::memset(g.file, 0, sizeof g.file);
    g.path = "";
    if (fx_loadother(kFileTag, GetI16(g.record, kFileIdAt), 0, g.file, sizeof g.file))
        g.path += LoadPath(GetI16(g.file, kPathIdAt));
    g.page = page;
    return true;
}

bool fx_savepagegraphics(TPageGraphics g) {
    const int pathId = CreatePath(g.path.std_str());
    if (pathId < 0) return false;
    SetI16(g.file, kPathIdAt, pathId);
    int fileId = kNewNumber, fileInci = 0;
    if (!fx_createother(kFileTag, fileId, fileInci, g.file, sizeof g.file)) return false;
    SetI16(g.record, kFileIdAt, fileId);
    int page = g.page, inci = -1;
    return fx_createother(kPageGraphicTag, page, inci, g.record, sizeof g.record);
}
