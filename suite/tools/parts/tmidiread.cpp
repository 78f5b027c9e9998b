// The Standard MIDI File reader: meta events queued as records at measures and positions.
#include "tmidiread.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "fxrecords.h"
#include "mvmsgs.h"

namespace {

int32_t Clamp32(int64_t v) {
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

void TMidiDocument::Alert(const AnsiString& english, const AnsiString& german) {
    _AlertMessage(0, english, german, 0, 0);
}

bool TMidiDocument::MeasureLength(int measure, int& beats, int& beatDuration) {
    if (measure < 1 || measure > 32767) return false;
    EDTMeasureSpec2014 spec;
    if (!fx_loadmeasurespec(short(measure), spec)) return false;
    beats = spec.beats;
    beatDuration = spec.beatDuration;
    return true;
}

TMidiRead::TMidiRead(const char* bytes, int size, TMidiDocument* doc)
    : data(bytes), length(bytes && size > 0 ? size : 0), document(doc ? doc : &ownDocument) {
    ClearEvent(initialSmpte, 0, 1, 1, 0);
    ClearEvent(initialTimeSig, 0, 1, 1, 0);
    ClearEvent(initialTempo, 0, 1, 1, 0);
    initialTimeSig.numerator = 4;
    initialTimeSig.denominator = 4;
    initialTempo.tempo = 1000000;
    initialTempo.bpm = 60.0;
}

void TMidiRead::Warn(const char* english) {
    // A hostile file could repeat a fault thousands of times; each message is shown once a file.
    // Looked up first: a fault met at every byte must not cost a copy of its text each time.
    const std::string_view text(english);
    if (shownMessages.find(text) != shownMessages.end()) return;
    shownMessages.emplace(text);
    document->Alert(english, english);
}

void TMidiRead::Read(unsigned char* out, int count) {
    for (int i = 0; i < count; ++i) {
        unsigned char b = 0;
        if (position >= 0 && position < length) {
            b = static_cast<unsigned char>(data[position]);
        } else {
            Warn("Parsing error - trying to read beyond EOF.");
        }
        ++position;
        ++bytesInTrack;
        ++bytesTotal;
        lastByte = b;
        if (out) out[i] = b;
    }
}

unsigned char TMidiRead::ReadByte() {
    unsigned char b;
    Read(&b, 1);
    return b;
}

unsigned TMidiRead::Read2Bytes() {
    unsigned char b[2];
    Read(b, 2);
    return unsigned(b[0]) << 8 | b[1];
}

unsigned TMidiRead::Read3Bytes() {
    unsigned char b[3];
    Read(b, 3);
    return unsigned(b[0]) << 16 | unsigned(b[1]) << 8 | b[2];
}

unsigned TMidiRead::ReadWord() {
    return Read2Bytes();
}

uint32_t TMidiRead::ReadLongInt() {
    unsigned char b[4];
    Read(b, 4);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

bool TMidiRead::ReadNumber(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned char b = ReadByte();
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80)) {
            lastNumber = value;
            return true;
        }
    }
    lastNumber = value;
    return false;
}

void TMidiRead::StartChunk() {
    unsigned char id[4];
    Read(id, 4);
    std::memcpy(chunkId, id, 4);
    chunkId[4] = 0;
    chunkLength = ReadLongInt();
    // A length reaching past the data ends the chunk with the data.
    chunkEnd = std::min<int64_t>(position + int64_t(chunkLength), length);
}

void TMidiRead::TerminateChunk() {
    position = chunkEnd;
}

void TMidiRead::SkipInChunk(uint32_t count) {
    const int64_t end = std::min<int64_t>(position + int64_t(count), chunkEnd);
    if (position + int64_t(count) > length) Warn("Parsing error - trying to read beyond EOF.");
    if (end > position) {
        bytesInTrack += end - position;
        bytesTotal += end - position;
        position = end;
    }
}

void TMidiRead::ClearEvent(LEventRec& record, int ticksPerBeat, int64_t tick, int measure,
                           int64_t tickInMeasure) {
    record = LEventRec();
    record.tick = tick;
    record.measure = measure;
    record.tickInMeasure = Clamp32(tickInMeasure);
    if (ticksPerBeat > 0) {
        record.edu = Clamp32(1024 * tickInMeasure / ticksPerBeat);
        record.beat = tickInMeasure % ticksPerBeat == 0 ? Clamp32(tickInMeasure / ticksPerBeat + 1) : 0;
    }
}

void TMidiRead::Enqueue(const LEventRec& record) {
    // While a track loads its records are put in order once it ends (MergeTrack).
    if (trackStart >= 0 || queue.empty() || record.tick >= queue.back().tick) {
        queue.push_back(record);
        return;
    }
    auto at = std::upper_bound(queue.begin(), queue.end(), record.tick,
                               [](int64_t tick, const LEventRec& r) { return tick < r.tick; });
    queue.insert(at, record);
}

int TMidiRead::GetTPMFromHostTimeSigs(int measure, int ticksPerBeat, int fallback, int div) {
    int beats = 0, beatDuration = 0;
    if (!document->MeasureLength(measure, beats, beatDuration)) return fallback;
    return Clamp32(int64_t(beats) * beatDuration * div / 1024);
}

namespace {

// The lengths records [from, to) give their measures added to `lengths`, the first for a measure kept.
void GatherTPM(const std::vector<LEventRec>& queue, size_t from, size_t to, std::map<int, int>& lengths) {
    for (size_t i = from; i < to; ++i) {
        const LEventRec& r = queue[i];
        // A record without ticks gives no length: it must not hide a later one of the measure.
        if (r.numerator >= 1 && r.denominator >= 1 && r.tickInMeasure == 0 && r.ticksPerMeasure >= 1)
            lengths.emplace(r.measure, r.ticksPerMeasure);
    }
}

// The first measure after `measure` that `lengths` gives a length, INT_MAX when none.
int NextTPMChange(const std::map<int, int>& lengths, int measure) {
    const auto later = lengths.upper_bound(measure);
    return later == lengths.end() ? std::numeric_limits<int>::max() : later->first;
}

} // namespace

int TMidiRead::GetTPMFromPreviousTrack(int measure, int ticksPerBeat, int fallback, int* next) {
    // The records before the loading track stay as they are while it loads: their lengths are
    // gathered once. The loading track's own records only grow at the end while it loads: each is
    // looked at once, when it is new.
    const size_t settled = trackStart >= 0 ? size_t(trackStart) : queue.size();
    if (settled != settledTPMRecords) {
        settledTPM.clear();
        GatherTPM(queue, 0, settled, settledTPM);
        settledTPMRecords = settled;
        loadingTPM.clear();
        loadingTPMRecords = settled;
    }
    if (loadingTPMRecords > queue.size() || loadingTPMRecords < settled) {
        loadingTPM.clear();
        loadingTPMRecords = settled;
    }
    GatherTPM(queue, loadingTPMRecords, queue.size(), loadingTPM);
    loadingTPMRecords = queue.size();
    int tpm = fallback;
    if (auto it = settledTPM.find(measure); it != settledTPM.end())
        tpm = it->second;
    else if (auto own = loadingTPM.find(measure); own != loadingTPM.end())
        tpm = own->second;
    if (next) *next = std::min(NextTPMChange(settledTPM, measure), NextTPMChange(loadingTPM, measure));
    return tpm;
}

AnsiString TMidiRead::MyFloatToStr(long double value, int, int) {
    char text[64];
    std::snprintf(text, sizeof text, "%4.2Lf", value);
    for (char* c = text; *c; ++c)
        if (*c == ',') *c = '.';
    return AnsiString(text);
}

bool TMidiRead::ReadHeader() {
    position = 0;
    StartChunk();
    if (std::strcmp(chunkId, "MThd") != 0) {
        Warn("Invalid header chunk ID");
        return false;
    }
    if (chunkLength < 6) {
        Warn("Invalid header chunk length");
        return false;
    }
    if (chunkLength > 6)
        Warn("Header longer than version defined in Midi Specs 1.0 - additinal bytes ignored.");
    format = int(ReadWord());
    if (format >= 3) {
        Warn("Invalid format ID");
        return false;
    }
    tracks = int(ReadWord());
    if (tracks < 1) {
        Warn("No tracks in file");
        return false;
    }
    if (format == 2 && tracks >= 2) {
        Warn("In this version of the Tallivox, only track 1 will be read from a format 2 file.");
        tracks = 1;
    }
    if (format == 0 && tracks >= 2) {
        Warn("Number of tracks should be 1 for format 0 files");
        return false;
    }
    const unsigned word = ReadWord();
    if (word & 0x8000) {
        Warn("TPQ>0x7fff should still be tested.");
        int fps = -int(int8_t(uint8_t(word >> 8)));
        if (fps == 29) fps = 30;
        if (fps != 24 && fps != 25 && fps != 30) Warn("Unusual number of frames per second");
        division = int(word & 0xFF) * fps;
    } else {
        division = int(word);
    }
    // Without ticks no event could be placed in a measure.
    if (division < 1) {
        Warn("Invalid time division in header");
        return false;
    }
    TerminateChunk();
    initialTimeSig.ticksPerBeat = division;
    initialTimeSig.ticksPerMeasure = 4 * division;
    return true;
}

int TMidiRead::MeasureTPM(int measure, int track, bool useDocument, bool trackHasTimeSig, int ticksPerBeat,
                          int current, int& holdsUntil) {
    holdsUntil = measure + 1;
    int tpm = current;
    if (useDocument) {
        // Asked at every event: the document's answer for a measure is kept until another is asked.
        if (measure != documentMeasure.measure) {
            int beats = 0, beatDuration = 0;
            const bool found = document->MeasureLength(measure, beats, beatDuration);
            documentMeasure = {measure, found,
                               found ? GetTPMFromHostTimeSigs(measure, ticksPerBeat, 0, division) : 0};
        }
        if (documentMeasure.found) tpm = documentMeasure.ticks;
        // The document's measures are 1 to its last: past it none has a meter.
        if (measure >= 1 && !documentMeasure.found) holdsUntil = kLastMeasure + 1;
    } else if (track >= 2 && earlierTrackHadTimeSig && !trackHasTimeSig) {
        // The length holds up to the next measure an earlier record gives one.
        tpm = GetTPMFromPreviousTrack(measure, ticksPerBeat, current, &holdsUntil);
    } else {
        holdsUntil = kLastMeasure + 1;
    }
    // A measure without ticks would never end.
    return tpm >= 1 ? tpm : current;
}

// The records of the track that ended, from `trackStart` on, in their place: by tick, each after
// the records of its tick that came before it, as one Enqueue after another would put them, without
// moving the queue once for every record of a later track.
void TMidiRead::MergeTrack() {
    if (trackStart < 0) return;
    const auto byTick = [](const LEventRec& a, const LEventRec& b) { return a.tick < b.tick; };
    const auto start = queue.begin() + trackStart;
    // A track's records mostly come in tick order, and a track mostly starts where the earlier
    // ones end: then nothing moves, and the sort and merge would only copy every record through
    // a buffer of their own.
    if (!std::is_sorted(start, queue.end(), byTick)) std::stable_sort(start, queue.end(), byTick);
    if (start != queue.begin() && start != queue.end() && byTick(*start, *(start - 1)))
        std::inplace_merge(queue.begin(), start, queue.end(), byTick);
    trackStart = -1;
}

bool TMidiRead::LoadTrack(int track, bool useDocumentTimeSignatures) {
    const bool ok = ReadTrack(track, useDocumentTimeSignatures);
    // The track's meters join the map, after those of earlier tracks at the same tick.
    std::vector<Meter> meters;
    for (size_t i = trackStart >= 0 ? size_t(trackStart) : queue.size(); i < queue.size(); ++i)
        if (queue[i].numerator > 0 && queue[i].ticksPerBeat > 0)
            meters.push_back(
                {queue[i].tick, queue[i].numerator, queue[i].denominator, queue[i].ticksPerBeat});
    const auto byTick = [](const Meter& a, const Meter& b) { return a.tick < b.tick; };
    if (!meters.empty()) {
        std::stable_sort(meters.begin(), meters.end(), byTick);
        const size_t before = meterMap.size();
        meterMap.insert(meterMap.end(), meters.begin(), meters.end());
        std::inplace_merge(meterMap.begin(), meterMap.begin() + ptrdiff_t(before), meterMap.end(), byTick);
    }
    MergeTrack();
    return ok;
}

bool TMidiRead::ReadTrack(int track, bool useDocumentTimeSignatures) {
    for (;;) {
        if (position + 8 > length) {
            // A header whose count is too high is a known fault of some writers, and the tracks
            // the file holds are whole: they are read, with a warning, as unknown chunks are passed
            // over, rather than the file refused. A header naming 65535 ends the walk here.
            Warn("The file holds fewer tracks than its header names.");
            tracks = std::min(tracks, track - 1);
            return true;
        }
        StartChunk();
        if (std::strcmp(chunkId, "MTrk") == 0) break;
        // A chunk of another kind (a sequencer's own) is skipped, as the file format asks of a
        // reader: refusing the track for it would refuse files that other programs read.
        TerminateChunk();
    }
    bytesInTrack = 0;

    int numerator = 4, denominator = 4;
    int ticksPerBeat = division;
    int ticksPerMeasure = 4 * division;
    int measure = 1;
    int64_t tickInMeasure = 0, tick = 0;
    runningStatus = 0;
    bool pending = false;
    bool hasTimeSig = false;
    LEventRec rec;
    regionStartMade = track > 1;
    regionEndMade = track > 1 || lastMeasure == 99999;

    trackStart = int64_t(queue.size());
    // Without a meter of its own a later track counts its beats by the file's (as a track holding it
    // does: an event at the very tick of a change is counted in the beat before it), so that an
    // event is placed alike whatever track holds it.
    const bool followsMap = track >= 2 && earlierTrackHadTimeSig;
    size_t nextMeter = 0;
    auto followMap = [&] {
        for (; followsMap && !hasTimeSig && nextMeter < meterMap.size() && meterMap[nextMeter].tick < tick;
             ++nextMeter) {
            const Meter& m = meterMap[nextMeter];
            numerator = m.numerator;
            denominator = m.denominator;
            ticksPerBeat = m.ticksPerBeat;
        }
    };

    auto finish = [&](bool sawEnd) {
        if (sawEnd) {
            TerminateChunk();
            if (track == 1) {
                rec.endOfTrack = 1;
                pending = true;
            }
            if (pending) Enqueue(rec);
        } else {
            if (pending) Enqueue(rec);
            ClearEvent(rec, ticksPerBeat, tick, measure, tickInMeasure);
            rec.endOfTrack = 1;
            Enqueue(rec);
            TerminateChunk();
        }
        if (hasTimeSig) earlierTrackHadTimeSig = true;
        return true;
    };
    auto regionEvent = [&](int target) {
        if (pending) Enqueue(rec);
        ClearEvent(rec, ticksPerBeat, tick - tickInMeasure + int64_t(target - measure) * ticksPerMeasure,
                   target, 0);
        rec.numerator = numerator;
        rec.denominator = denominator;
        rec.ticksPerBeat = ticksPerBeat;
        rec.ticksPerMeasure = ticksPerMeasure;
        pending = true;
    };

    const int64_t end = std::min<int64_t>(chunkEnd, length);
    while (position < end) {
        uint32_t delta = 0;
        if (!ReadNumber(delta)) {
            Warn("Invalid variable-length number: the rest of the track is not read.");
            return finish(false);
        }
        const int64_t reach = measure + int64_t(delta) / ticksPerMeasure;
        if (!regionStartMade && firstMeasure > 1 && delta > 0 && reach >= firstMeasure) {
            regionEvent(firstMeasure);
            regionStartMade = true;
        }
        if (!regionEndMade && delta > 0 && reach >= int64_t(lastMeasure) + 1) {
            regionEvent(lastMeasure + 1);
            regionEndMade = true;
        }
        tick += delta;
        tickInMeasure += delta;
        followMap();
        int holdsUntil = 0;
        ticksPerMeasure = MeasureTPM(measure, track, useDocumentTimeSignatures, hasTimeSig, ticksPerBeat,
                                     ticksPerMeasure, holdsUntil);
        while (tickInMeasure >= ticksPerMeasure) {
            // The measures up to the next change of length are passed at once: a long pause costs
            // the changes it crosses, not its measures.
            const int64_t passed = std::min<int64_t>(tickInMeasure / ticksPerMeasure,
                                                     std::max<int64_t>(int64_t(holdsUntil) - measure, 1));
            tickInMeasure -= passed * ticksPerMeasure;
            measure = int(std::min<int64_t>(measure + passed, int64_t(kLastMeasure) + 1));
            if (measure > kLastMeasure) {
                Warn("The file is longer than 32767 measures: the rest of the track is not read.");
                measure = kLastMeasure;
                return finish(false);
            }
            ticksPerMeasure = MeasureTPM(measure, track, useDocumentTimeSignatures, hasTimeSig, ticksPerBeat,
                                         ticksPerMeasure, holdsUntil);
        }

        const int b = ReadByte();
        if (b >= 0x80) {
            status = b;
            if (status < 0xF0) runningStatus = status;
            if (status != 0xF0 && status != 0xF7) data1 = ReadByte();
        } else {
            if (!runningStatus) {
                Warn("Running status is used but undefined");
                return false;
            }
            status = runningStatus;
            data1 = b;
        }

        if (status == 0xF0 || status == 0xF7) {
            uint32_t size = 0;
            if (!ReadNumber(size)) {
                Warn("Invalid variable-length number: the rest of the track is not read.");
                return finish(false);
            }
            SkipInChunk(size);
            continue;
        }
        if (status != 0xFF) {
            if ((status & 0xF0) != 0xC0 && (status & 0xF0) != 0xD0) ReadByte();
            continue;
        }

        const int type = data1;
        uint32_t size = 0;
        if (!ReadNumber(size)) {
            Warn("Invalid variable-length number: the rest of the track is not read.");
            return finish(false);
        }
        const int64_t start = position;
        const int64_t available = std::max<int64_t>(0, std::min<int64_t>(int64_t(size), chunkEnd - start));
        const int kept = int(std::min<int64_t>(available, kMetaRoom));
        std::memcpy(meta, data + start, size_t(kept));
        meta[kept] = 0;
        SkipInChunk(size);

        if (!(pending && rec.tick == tick)) {
            if (pending) Enqueue(rec);
            pending = false;
            ClearEvent(rec, ticksPerBeat, tick, measure, tickInMeasure);
        }
        bool handled = true;
        switch (type) {
        case 0x01:
        case 0x06:
        case 0x07: {
            AnsiString& field = type == 0x01 ? rec.text : type == 0x06 ? rec.marker : rec.cue;
            if (!field.IsEmpty()) {
                Enqueue(rec);
                ClearEvent(rec, ticksPerBeat, tick, measure, tickInMeasure);
            }
            field = AnsiString(reinterpret_cast<const char*>(meta));
            break;
        }
        case 0x2F:
            return finish(true);
        case 0x51: {
            const int tempo = available >= 3 ? meta[0] << 16 | meta[1] << 8 | meta[2] : 0;
            if (tempo == 0) {
                Warn("Invalid tempo event ignored.");
                handled = false;
                break;
            }
            rec.tempo = tempo;
            rec.bpm = 60000000.0 / tempo;
            if (track == 1 && tick == 0) initialTempo = rec;
            break;
        }
        case 0x54:
            if (available < 5) {
                Warn("Invalid SMPTE offset event ignored.");
                handled = false;
                break;
            }
            std::memcpy(rec.smpte, meta, 5);
            if (track == 1 && tick == 0) initialSmpte = rec;
            break;
        case 0x58: {
            const int newNumerator = meta[0];
            const int exponent = meta[1];
            const int newDenominator = exponent < 31 ? 1 << exponent : 0;
            const int newTPB = newDenominator ? int(4 * int64_t(division) / newDenominator) : 0;
            const int64_t newTPM = int64_t(newNumerator) * newTPB;
            if (available < 2 || newTPB < 1 || newTPM < 1 || newTPM > std::numeric_limits<int32_t>::max()) {
                Warn("Invalid time signature ignored.");
                handled = false;
                break;
            }
            hasTimeSig = true;
            if (tickInMeasure % ticksPerBeat != 0) {
                Warn("Invalid offbeat time signature specification found and shifted backwards onto the full "
                     "beat "
                     "1.");
                tick -= tickInMeasure;
                tickInMeasure = 0;
                rec.tick = tick;
                rec.tickInMeasure = 0;
                rec.edu = 0;
                rec.beat = 1;
            }
            numerator = newNumerator;
            denominator = newDenominator;
            ticksPerBeat = newTPB;
            ticksPerMeasure = int(newTPM);
            rec.numerator = numerator;
            rec.denominator = denominator;
            rec.ticksPerBeat = ticksPerBeat;
            rec.ticksPerMeasure = ticksPerMeasure;
            if (track == 1 && tick == 0) initialTimeSig = rec;
            break;
        }
        default:
            handled = false;
            break;
        }
        if (handled) pending = true;
    }
    Warn("End of track meta event missing");
    return finish(false);
}
