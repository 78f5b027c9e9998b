// Reader of a Standard MIDI File held in memory: its meta events (texts, markers, cue points,
// tempi, SMPTE offsets, time signatures) as a queue of records placed at measures and positions.
// Note and controller data are skipped.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ansistring.h"
#include "pdk_records_specs.h"
#include "tdata.h"

class TMiscKernel;

struct LEventRec {
    int64_t tick = 0;          // from the start of the track
    int32_t measure = 0;       // 1-based
    int32_t beat = 0;          // 1-based when the event falls on a beat, else 0
    int32_t tempo = 0;         // microseconds per quarter note
    int32_t tickInMeasure = 0; // from the measure's start
    int32_t edu = 0;           // 1024 per time-signature beat
    double bpm = 0;
    uint8_t endOfTrack = 0;
    int32_t numerator = 0; // 0: no time signature in this record
    int32_t ticksPerBeat = 0;
    int32_t ticksPerMeasure = 0;
    int32_t denominator = 0;
    AnsiString text;
    AnsiString marker;
    AnsiString cue;
    uint8_t smpte[5] = {}; // hours, minutes, seconds, frames, hundredths of a frame
};

// What the reader needs of the open document. The default reads measure specifications and alerts
// through the host; tests give their own.
class TMidiDocument {
  public:
    virtual ~TMidiDocument() = default;
    virtual void Alert(const AnsiString& english, const AnsiString& german);
    // Beats and beat duration (EDU) of a document measure; false when it does not exist.
    virtual bool MeasureLength(int measure, int& beats, int& beatDuration);
};

class TMidiRead {
  public:
    // The data must outlive the reader. Without a document, the host's is used.
    TMidiRead(const char* data, int length, TMidiDocument* document = nullptr);
    ~TMidiRead() = default;
    TMidiRead(const TMidiRead&) = delete;
    TMidiRead& operator=(const TMidiRead&) = delete;

    bool ReadHeader();
    // Reads the next track chunk (chunks of other kinds are skipped). A track the file does not
    // hold is read as empty, with one warning per file.
    bool LoadTrack(int track, bool useDocumentTimeSignatures);
    void Enqueue(const LEventRec& record);
    static void ClearEvent(LEventRec& record, int ticksPerBeat, int64_t tick, int measure,
                           int64_t tickInMeasure);
    int GetTPMFromHostTimeSigs(int measure, int ticksPerBeat, int fallback, int division);
    // The length the queued records give the measure, else fallback; `next` (when given) becomes
    // the first later measure they give one (INT_MAX when none), up to which the length holds.
    int GetTPMFromPreviousTrack(int measure, int ticksPerBeat, int fallback, int* next = nullptr);
    static AnsiString MyFloatToStr(long double value, int, int);

    // The MIDI marker import over the loaded file: pass 1 checks (or, with "Import Time Signatures",
    // sets) the document's meters by the file's, pass 2 attaches the markers to the staff and enlarges
    // the notehead nearest to each. False when the file holds nothing to convert.
    bool DoConversion(TData options[kOptionValues], int staff, TMiscKernel& kernel, int pass);
    // The last measure the queued records reach into: a file ending at a bar line does not cover
    // the measure after it.
    int LastMeasureCovered() const;
    // Compares one measure's meter with the file's; a mismatch is set right or reported once.
    void CheckTimeSignature(EDTMeasureSpec2014& spec, bool& reported, int numerator, int ticksPerBeat,
                            TData options[kOptionValues], int measure);

    // Low-level reads; a byte past the end reads as 0 (reported once per file).
    void Read(unsigned char* out, int count);
    unsigned char ReadByte();
    unsigned Read2Bytes();
    unsigned Read3Bytes();
    unsigned ReadWord();
    uint32_t ReadLongInt();
    // A variable-length number of at most four bytes; false for a longer one.
    bool ReadNumber(uint32_t& value);
    void StartChunk();
    void TerminateChunk();

    static constexpr int kMetaRoom = 1024;
    static constexpr int kLastMeasure = 32767;

    const char* data;
    int length;
    int64_t position = 0;
    int64_t bytesInTrack = 0;
    int64_t bytesTotal = 0;
    std::vector<LEventRec> queue; // ordered by tick
    LEventRec initialSmpte, initialTimeSig, initialTempo;
    int division = 1024;
    int format = 0;
    int tracks = 0;
    char chunkId[5] = {};
    uint32_t chunkLength = 0;
    int64_t chunkEnd = 0;
    int runningStatus = 0;
    int status = 0;
    int data1 = 0;
    int lastByte = 0;
    uint32_t lastNumber = 0;
    int firstMeasure = 1;
    int lastMeasure = 99999;
    bool earlierTrackHadTimeSig = false;
    // The file's meters: the time signatures of the tracks loaded, by tick (equal ticks in the order
    // they were read). A later track without a meter of its own counts its beats by them.
    struct Meter {
        int64_t tick;
        int numerator, denominator, ticksPerBeat;
    };
    std::vector<Meter> meterMap;
    bool regionStartMade = false;
    bool regionEndMade = false;

  private:
    bool ReadTrack(int track, bool useDocumentTimeSignatures);
    void MergeTrack();
    void Warn(const char* english);
    void SkipInChunk(uint32_t count);
    // The ticks of the measure; `holdsUntil` the first later measure whose length may differ (past
    // the last measure when none: the file's own meter, or a measure past the document's end).
    int MeasureTPM(int measure, int track, bool useDocument, bool trackHasTimeSig, int ticksPerBeat,
                   int current, int& holdsUntil);

    int64_t trackStart = -1; // the first record of the track loading, -1 between tracks
    struct {
        int measure = 0; // the measure last asked of the document (0: none yet)
        bool found = false;
        int ticks = 0; // its ticks when found
    } documentMeasure;
    TMidiDocument ownDocument;
    TMidiDocument* document;
    std::set<std::string, std::less<>> shownMessages; // looked up without a copy of the text
    unsigned char meta[kMetaRoom + 1] = {};
    // Per measure, the length the queue's records before the loading track give, and how many
    // records that was gathered from.
    std::map<int, int> settledTPM;
    size_t settledTPMRecords = size_t(-1);
    std::map<int, int> loadingTPM; // the loading track's lengths, from its records looked at so far
    size_t loadingTPMRecords = 0;
};
