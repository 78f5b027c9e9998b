// Tiny Standard MIDI Files built byte by byte for the reader's tests and fuzz seeds.
#pragma once
#include <cstdint>
#include <string>

namespace smf {

inline std::string Vlq(uint32_t v) {
    std::string out(1, char(v & 0x7F));
    while (v >>= 7)
        out.insert(out.begin(), char(0x80 | (v & 0x7F)));
    return out;
}

inline std::string Be(uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char((v >> (8 * i)) & 0xFF);
    return out;
}

inline std::string Header(int format, int tracks, int division, uint32_t length = 6) {
    std::string h = "MThd" + Be(length, 4) + Be(uint32_t(format), 2) + Be(uint32_t(tracks), 2) +
                    Be(uint32_t(division), 2);
    if (length > 6) h += std::string(length - 6, '\0');
    return h;
}

inline std::string Meta(uint32_t delta, int type, const std::string& bytes) {
    return Vlq(delta) + char(0xFF) + char(type) + Vlq(uint32_t(bytes.size())) + bytes;
}

inline std::string Marker(uint32_t delta, const std::string& text) {
    return Meta(delta, 0x06, text);
}

inline std::string TimeSig(uint32_t delta, int numerator, int exponent) {
    return Meta(delta, 0x58, std::string{char(numerator), char(exponent), 24, 8});
}

inline std::string Tempo(uint32_t delta, uint32_t microseconds) {
    return Meta(delta, 0x51, Be(microseconds, 3));
}

inline std::string EndOfTrack(uint32_t delta = 0) {
    return Meta(delta, 0x2F, "");
}

// A track chunk; the end-of-track event is added unless the events are to run out without one.
inline std::string Track(const std::string& events, bool withEnd = true) {
    const std::string body = withEnd ? events + EndOfTrack() : events;
    return "MTrk" + Be(uint32_t(body.size()), 4) + body;
}

} // namespace smf
