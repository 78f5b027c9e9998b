// One kind of host record (tag, size, key) held in an owned buffer: loads, saves, deletes and steps
// through the records of its tag. The base of the host text objects.
#pragma once
#include <cstdint>
#include <memory>

#include "pdk_types.h"

class CEData {
  public:
    CEData() = default;
    CEData(const CEData&) = delete;
    CEData& operator=(const CEData&) = delete;

    // Steps from the current key to the next record of the tag, loading it into the buffer; the
    // host writes the key reached back. The host's result.
    virtual int Next();
    virtual ~CEData() = default;
    // Creates a record of the kind; the result is the kind's.
    virtual int Create() = 0;
    // Deletes the record {cmper, 0}.
    virtual int Delete(short cmper);
    // Saves the buffer at {cmper, 0} with the object's size; 0 without a buffer.
    virtual int Save(short cmper, unsigned int version);
    // Remembers cmper and loads the record {cmper, 0} into the buffer; 0 without a buffer.
    virtual int Load(short cmper, unsigned int version);

    int32_t loadedCmper = 0;         // the cmper of the last Load
    std::unique_ptr<uint8_t[]> data; // the record's bytes; null when the object has none
    uint32_t tag = 0;
    int32_t size = 0; // bytes
    EDataID key{};    // {cmper, inci} of the current record
};
