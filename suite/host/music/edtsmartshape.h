// Smart shapes with their bookkeeping records: the shape itself, the marks that tie it to every
// measure it covers and to its end entries, and the center shapes of the measures strictly inside
// its span. Each class adds the host operations to the bare record it derives from.
#pragma once
#include "pdk_records_smartshapes.h"
#include "pdk_types.h"

// The shape record, presented in the current word order whatever the host's version.
struct EDTSmartShape : EDTSmartShapeNative {
    EDTSmartShape() = default;
    // Zeroed, then loaded.
    explicit EDTSmartShape(unsigned short shape);

    // The shape record alone.
    bool Load(unsigned short shape);
    bool SaveShapeOnly(unsigned short shape);
    // The host picks the number, which is written back.
    bool CreateShapeOnly(unsigned short& shape);
    bool EraseShapeOnly(unsigned short shape);
    // The first shape after `shape`; its number is written back.
    bool Next(unsigned short& shape);

    // The shape record plus its marks and center shapes; the result is the shape record's.
    bool FullSave(unsigned short shape);
    bool FullCreate(unsigned short& shape);
    bool FullErase(unsigned short shape) const;
    void CreateCenterShapesAndMarkers(unsigned short shape) const;
    void EraseCenterShapesAndMarkers(unsigned short shape) const;

    // Copies the measure-attached shapes of src's measures and staves to the same places in dst.
    static void CopyMeasureShapes(EREGION src, EREGION dst, short, short);
};

// A shape's mark in one measure (measure = cmper, index = inci).
struct EDTSmartShapeMeasMark : EDTSmartShapeMeasMarkNative {
    EDTSmartShapeMeasMark() = default;
    EDTSmartShapeMeasMark(unsigned short shape, unsigned short center);

    bool Load(short measure, short index);
    bool Save(short measure, short index) const;
    bool EraseMarkOnly(short measure, short index);
    // index -1 lets the host append; the index used is written back.
    bool Create(unsigned short measure, short& index) const;
    // The mark after `index` in the same measure; its index is written back.
    bool Next(unsigned short measure, short& index);

    // Remove every mark of the shape in the measure (with the center shapes they name); true.
    static bool FindAndEraseWithCenterShapes(short measure, unsigned short shape);
    static bool FindAndEraseMarkOnly(short measure, unsigned short shape);
    // Marks the shape in measures first..last: center 0 at both ends, a new center shape and a mark
    // naming it in between (no mark where the center shape is refused).
    static void CreateOverMeasures(unsigned short shape, int first, int last);
};

// A shape's mark on one of its end entries (entry number, index).
struct EDTSmartShapeEntMark : EDTSmartShapeEntMarkNative {
    EDTSmartShapeEntMark() = default;
    explicit EDTSmartShapeEntMark(unsigned short shape);

    bool Load(int entry, short index);
    bool Save(int entry, short index) const;
    bool Erase(int entry, short index);
    bool Create(int entry, short& index) const;
    // The next entry mark of any entry; entry and index are written back.
    bool Next(int& entry, short& index);

    // Remove every mark of the shape on the entry; true.
    static bool FindAndErase(int entry, unsigned short shape);
    // Whether the entry holds a mark of any shape (the marks of an entry are a list from index 0).
    static bool Any(int entry);
};

// The part of a shape in a measure strictly inside its span (shape, center number).
struct EDTCenterShape : EDTCenterShapeNative {
    bool Load(unsigned short shape, unsigned short center);
    bool Save(unsigned short shape, unsigned short center) const;
    bool EraseShapeOnly(unsigned short shape, unsigned short center);
    // center 0xFFFF lets the host pick; the number used is written back.
    bool CreateShapeOnly(unsigned short shape, unsigned short& center) const;
    // The center shape plus its mark in `measure`; the result is the mark's (false without the center
    // shape).
    bool FullCreate(unsigned short measure, unsigned short shape, unsigned short& center) const;
};
