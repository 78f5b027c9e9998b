// Copying the tuplet definitions of one layer's entries to the entries at the same places of another.
#pragma once

// For every entry index both frames hold (layers 0..3 of the slots of the staff list in the measure)
// whose source entry starts a tuplet, copies its tuplet records (incis 0, 1, ... while they load) to
// the same incis of the target entry. Nothing is copied when either frame does not load or the
// source frame is empty.
void CopyTuplets(int measure, int staffList, int fromSlot, int fromLayer, int toSlot, int toLayer);
