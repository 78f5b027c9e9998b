// Add Cue Notes: the music of one source staff copied, measure by measure, into a chosen layer of
// other staves as small notes with a label naming the source, with their details, expressions,
// chords and note-attached smart shapes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tdata.h"

class TMiscKernel;

constexpr int kCueDestinations = 200;

struct CueNotesData {
    int slots[kCueDestinations] = {}; // 0-based slots in the document region's staff list
    int16_t size = 75;
    int16_t targetLayer = 3; // 0-based
    int16_t sourceLayer = 0; // 0-based
    int16_t one = 1;
    int count = 0;
    bool clefs = true, articulations = true, expressions = true, noteShapes = true, measureShapes = true,
         lyrics = true, resetAccidentals = true;
    bool chords = true;
    // Refilled for each destination staff: measure, source entry and copy of every copied entry,
    // whether the copy is a hidden rest outside the selection; the smart shapes to copy.
    std::vector<int> measures;
    std::vector<unsigned int> sources, copies;
    std::vector<bool> outside;
    std::vector<int> shapes;
    char label[56] = {};
    TData (*options)[kOptionValues] = nullptr;

    // Appends a destination slot; false (nothing kept) once the record is full.
    bool AddDestination(int slot);
};

// The run; false when a target layer is not empty (nothing is changed then).
bool CreateCueNotes(CueNotesData* record);
// The source entry number replaced by the number of its copy; false when it was not copied or its
// copy is a hidden rest outside the selection (a shape ending there would end on nothing shown).
bool ReplaceEntry(CueNotesData* record, unsigned int& entry);

// The cue label from the staff's names: its full or abbreviated name with the instrument key
// (" in Bb", a trailing or leading "Bb") removed when `removeKey`.
std::string CueLabel(const std::string& fullName, const std::string& name, bool removeKey);

// The Add Cue Notes tool over the kernel's options, its selection and its ticked staves.
bool AddCueNotes(TMiscKernel& kernel);
