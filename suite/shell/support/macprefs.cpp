// The preferences store and its record in the host's preferences domain.
#include "macprefs.h"

#include "fxcalls.h"
#include "mvmsgs.h"
#include "suiteglobals.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

const char* const kSettingsName = "MuvoraProPrefs";
const char* const kPluginPrefsPrefix = "com.muvora.host.plugins.";

TMacConfig MacConfig;

namespace {
constexpr int kMaxSlotText = 255;
constexpr unsigned char kTrailer[] = {31, 1, 32};

// A short is a 16-bit key, as the original passes it; "%d" of the id.
std::string KeyOf(short id) {
    return std::to_string(id);
}
} // namespace

void TMacConfig::Parse(const unsigned char* bytes, int n) {
    int pos = 0;
    int lowest = 0;
    while (pos + 2 < n && bytes[pos] != 0) {
        const int b = bytes[pos];
        int number;
        if (b < 32) {
            ++pos;
            number = (b - 10) * 200 + bytes[pos] - 32;
        } else {
            number = b - 32;
        }
        if (pos + 1 >= n) break; // no room for the length byte
        const int length = bytes[pos + 1];
        if (length < 1 || length > 255 || number < 0) break;
        if (pos + 2 + length > n) break; // the record ends inside this entry
        if (number >= lowest && number < kMacConfigSlots) {
            const char* text = reinterpret_cast<const char*>(bytes + pos + 2);
            slot[number] = AnsiString(std::string(text, strnlen(text, size_t(length))));
            lowest = number + 1;
        }
        pos += length + 2;
    }
}

void TMacConfig::ReadStored() {
    static unsigned char buffer[kSettingsRoom];
    std::memset(buffer, 0, sizeof buffer);
    const int n =
        GetSettings(kSettingsId, reinterpret_cast<char*>(buffer), kSettingsRoom, kSettingsName, nullptr);
    if (n > 0) Parse(buffer, n);
}

void TMacConfig::Load() {
    ReadStored();
    std::copy(std::begin(slot), std::end(slot), std::begin(stored_));
    ShowMessages = slot[kSlotShowMessages];
    LastAnswers = slot[kSlotLastAnswers];
}

std::string TMacConfig::Record() {
    std::string record;
    const int room = kSettingsRoom - int(sizeof kTrailer);
    for (int number = 0; number < kMacConfigSlots; ++number) {
        AnsiString& text = slot[number];
        if (text.IsEmpty()) continue;
        if (text.Length() > kMaxSlotText) {
            int cut = kMaxSlotText;
            if (text[1] == ':') {
                // Cut before the last token that does not fit whole.
                const std::string& s = text.std_str();
                cut = int(s.rfind(':', size_t(kMaxSlotText)));
            }
            text.SetLength(unsigned(cut));
            if (text.IsEmpty()) continue;
        }
        std::string entry;
        if (number + 32 < 256) {
            entry += char(number + 32);
        } else {
            entry += char(number / 200 + 10);
            entry += char(number % 200 + 32);
        }
        entry += char(text.Length());
        entry += text.std_str();
        if (int(record.size() + entry.size()) > room) continue; // full: this slot is not kept
        record += entry;
    }
    record.append(reinterpret_cast<const char*>(kTrailer), sizeof kTrailer);
    return record;
}

void TMacConfig::Save() {
    slot[kSlotShowMessages] = ShowMessages;
    slot[kSlotLastAnswers] = LastAnswers;
    slot[kSlotVersion] = MVVersion.Trim();
    // Another run of the host may have saved since this one loaded: what it saved is read again and
    // kept, but where this run changed a slot. Held from the read to the write, so no run saves between.
    const std::string domain = PreferencesDomain(kSettingsName, nullptr);
    const bool held = MacPrefs_Hold(domain.c_str(), FX_VERSION) == 1;
    auto now = std::make_unique<TMacConfig>();
    now->ReadStored();
    for (int number = 0; number < kMacConfigSlots; ++number)
        if (slot[number] == stored_[number]) slot[number] = now->slot[number];
    const std::string record = Record();
    PutSettings(kSettingsId, record.data(), int(record.size()), kSettingsName, nullptr);
    if (held) MacPrefs_Release(domain.c_str(), FX_VERSION);
    std::copy(std::begin(slot), std::end(slot), std::begin(stored_));
}

std::string PreferencesDomain(const char* name, const char* domain) {
    if (domain) return domain;
    return std::string(kPluginPrefsPrefix) + (name ? name : "");
}

int GetSettings(short id, char* buffer, int size, const char* name, const char* domain) {
    if (!buffer || size <= 0) return 0;
    const std::string dom = PreferencesDomain(name, domain);
    int32_t got = size;
    if (!MacPrefs_Copy(dom.c_str(), KeyOf(id).c_str(), buffer, &got, FX_VERSION)) return 0;
    if (got < 0) return 0;
    if (size > got) {
        std::memset(buffer + got, 0, size_t(size - got));
        return got;
    }
    return size;
}

void PutSettings(short id, char const* bytes, int length, const char* name, const char* domain) {
    const std::string dom = PreferencesDomain(name, domain);
    MacPrefs_Set(dom.c_str(), KeyOf(id).c_str(), bytes, length, FX_VERSION);
}
