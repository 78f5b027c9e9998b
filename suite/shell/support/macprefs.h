// The preferences store: 402 numbered 8-bit text slots (`MacConfig`), kept as one record of raw
// bytes under the key "21001" in the host's plug-in preferences domain for "MuvoraProPrefs".
// Record: per non-empty slot in ascending order the slot number (one byte, number + 32, for
// slots 0 to 223; else number / 200 + 10 and number % 200 + 32), a length byte (1 to 255) and the
// text; then the trailer 31, 1, 32.
#pragma once
#include "ansistring.h"

#include <string>

constexpr int kMacConfigSlots = 402;
constexpr int kSettingsId = 21001;           // the record's key, as "%d"
constexpr int kSettingsRoom = 10000;         // what a record may hold, read or written
extern const char* const kSettingsName;      // "MuvoraProPrefs"
extern const char* const kPluginPrefsPrefix; // the host's domain for plug-ins, before the name

// Slots with fixed meaning.
constexpr int kSlotHarmonics = 3;
constexpr int kSlotMenuFlags = 5;
constexpr int kSlotShowMessages = 6;
constexpr int kSlotLastAnswers = 7;
constexpr int kSlotStaffListManager = 8;
constexpr int kSlotVersion = 10;
constexpr int kSlotFirstOptions = 30; // option strings: 30 + 2 * tool + options variant - 1
constexpr int kSlotInfoWindow = 401;

class TMacConfig {
  public:
    TMacConfig() = default;
    ~TMacConfig() = default;

    AnsiString slot[kMacConfigSlots];

    // Reads the stored record into the slots it names, then the message memory from slots 6 and 7.
    void Load();
    // Message memory and version into slots 6, 7 and 10, then the whole store as one record. Another
    // run may have saved since this one loaded: the record is read again, held so that no run saves
    // in between, and of this run's slots only those it changed since it loaded go over it; the
    // slots then hold the store as merged.
    void Save();

    // The record's entries into the slots: what is sound is taken, reading stops at the first entry
    // that is malformed or runs past the n bytes; never reads beyond them.
    void Parse(const unsigned char* bytes, int n);
    // The record of the current slots. A slot longer than 255 bytes is cut first (the slot keeps the
    // cut text): at its last ":" within 255 bytes when it is a ":"-token text, so that an option
    // string loses whole tokens only. Entries that would take the record past its room are left out.
    std::string Record();

  private:
    // The slots as they were last loaded or saved: what this run changed is what differs from them.
    AnsiString stored_[kMacConfigSlots];
    // The stored record's entries into the slots.
    void ReadStored();
};

extern TMacConfig MacConfig;

// The domain for `name`: `domain` itself when given, else the host's plug-in domain for the name.
std::string PreferencesDomain(const char* name, const char* domain);
// Copies the value stored under "%d" of id into the buffer (the rest of the buffer zeroed); the
// number of bytes copied, 0 when the domain or the key does not exist.
int GetSettings(short id, char* buffer, int size, const char* name, const char* domain);
// Stores the bytes under that key, keeping the domain's other keys.
void PutSettings(short id, char const* bytes, int length, const char* name, const char* domain);
