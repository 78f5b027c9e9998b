// Test helpers for smart shapes: shape records and their bookkeeping records written straight into
// the host's store and read back from it, without the suite's classes.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <tuple>
#include <vector>

#include "freshstore.h"
#include "pdk_records_smartshapes.h"
#include "store/tagregistry.h"

namespace shapes {

// One end of a shape: staff, measure and position (EDU or entry number).
struct End {
    int staff, measure;
    uint32_t position;
};

inline EDTSmartShapeNative Shape(int type, End start, End end, bool entryBased = false) {
    EDTSmartShapeNative s;
    s.shapeType = uint16_t(type);
    s.flags = entryBased ? SSF_ENTRYBASED : 0;
    s.termSeg1.endPt.inst = int16_t(start.staff);
    s.termSeg1.endPt.meas = int16_t(start.measure);
    s.termSeg1.endPt.position = start.position;
    s.termSeg2.endPt.inst = int16_t(end.staff);
    s.termSeg2.endPt.meas = int16_t(end.measure);
    s.termSeg2.endPt.position = end.position;
    return s;
}

template <typename T> host::Bytes Image(const T& rec) {
    host::Bytes b(sizeof rec);
    std::memcpy(b.data(), &rec, sizeof rec);
    return b;
}

inline void PutShape(int number, const EDTSmartShapeNative& s) {
    host::TheStore().Put(ot_smartshape, {uint32_t(number), 0, 0}, Image(s));
}

// The shape record as stored; a zero record when missing.
inline EDTSmartShapeNative StoredShape(int number) {
    EDTSmartShapeNative s;
    if (const host::Bytes* b = host::TheStore().Find(ot_smartshape, {uint32_t(number), 0, 0}))
        std::memcpy(&s, b->data(), std::min(sizeof s, b->size()));
    return s;
}

inline bool HasShape(int number) {
    return host::TheStore().Find(ot_smartshape, {uint32_t(number), 0, 0}) != nullptr;
}

// Appends a measure mark (the next inci of the measure).
inline void PutMark(int measure, int shape, int center = 0) {
    EDTSmartShapeMeasMarkNative mark;
    mark.shapeNum = uint16_t(shape);
    mark.centerShapeNum = uint16_t(center);
    int32_t inci = host::TheStore().NextInci(ot_smartshapemeasmark, uint32_t(measure), 0);
    host::TheStore().Put(ot_smartshapemeasmark, {uint32_t(measure), 0, inci}, Image(mark));
}

// Marks of every shape in every measure.
inline void PutMarksOver(int shape, int first, int last) {
    for (int m = first; m <= last; ++m)
        PutMark(m, shape);
}

struct Mark {
    int measure, index, shape, center;
    friend bool operator==(const Mark&, const Mark&) = default;
};
inline std::ostream& operator<<(std::ostream& os, const Mark& m) {
    return os << "{m" << m.measure << " #" << m.index << " shape " << m.shape << " center " << m.center
              << "}";
}

inline std::vector<Mark> Marks() {
    std::vector<Mark> out;
    for (const auto& [key, bytes] : host::TheStore().Records(ot_smartshapemeasmark)) {
        EDTSmartShapeMeasMarkNative mark;
        std::memcpy(&mark, bytes.data(), std::min(sizeof mark, bytes.size()));
        out.push_back({int(key.major), int(key.inci), mark.shapeNum, mark.centerShapeNum});
    }
    return out;
}

// Center shapes as {shape, center number}.
inline std::vector<std::pair<int, int>> CenterShapes() {
    std::vector<std::pair<int, int>> out;
    for (const auto& [key, bytes] : host::TheStore().Records(dt_centershape))
        out.push_back({int(key.major), int(key.minor)});
    return out;
}

// Entry marks as {entry, shape}.
inline std::vector<std::pair<int, int>> EntryMarks() {
    std::vector<std::pair<int, int>> out;
    for (const auto& [key, bytes] : host::TheStore().Records(ed_smartshapeentmark)) {
        EDTSmartShapeEntMarkNative mark;
        std::memcpy(&mark, bytes.data(), std::min(sizeof mark, bytes.size()));
        out.push_back({int(key.major), mark.shapeNum});
    }
    return out;
}

inline void PutEntryMark(int entry, int shape) {
    EDTSmartShapeEntMarkNative mark;
    mark.shapeNum = uint16_t(shape);
    int32_t inci = host::TheStore().NextInci(ed_smartshapeentmark, uint32_t(entry), 0);
    host::TheStore().Put(ed_smartshapeentmark, {uint32_t(entry), 0, inci}, Image(mark));
}

// A staff list of the host: the staves of slots 1, 2, ...
inline void PutStaffList(uint16_t list, const std::vector<int>& staves) {
    for (size_t i = 0; i < staves.size(); ++i) {
        host::Bytes slot(24, 0);
        int16_t staff = int16_t(staves[i]);
        std::memcpy(slot.data(), &staff, sizeof staff);
        host::TheStore().Put(host::TAG_STAFF_LIST_SLOT, {list, 0, int32_t(i)}, slot);
    }
}

} // namespace shapes
