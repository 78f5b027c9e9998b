// What the Transfer tool copies from one document into the kernel before it writes it into
// another: beat charts, measure groups, page graphics and texts, and global preference records.
#pragma once
#include <cstdint>
#include <vector>

#include "ansistring.h"
#include "eu16string.h"
#include "pdk_records_layout.h"
#include "pdk_records_pagetexts.h"
#include "pdk_records_spacing.h"
#include "pdk_records_text.h"

// One copied beat-chart record; a measure's header and its elements follow each other in order.
struct TBeatChartElement {
    int32_t measureOffset = 0; // from the selection's start measure
    EDTBeatChartElement record;
};

// One copied measure-group lock ('otFM'); its measure is kept relative to the selection's start.
struct TFitMeasures {
    int32_t measureOffset = 0;
    EDTMeasureGroupLock record;
};

// A page graphic ('O\x03pg', 36 bytes) with its file record ('otFd', 12 bytes) and file path.
struct TPageGraphics {
    uint8_t record[36] = {}; // +10 i16: id of the file record
    uint8_t file[12] = {};   // +4 i16: id of the chained path text 'otFp'
    AnsiString path;
    int32_t page = 0;
};

// A page text ('O\x02pT') with its text block and UTF-16 text.
struct TPageTextU {
    EDTPageText record;
    EDTTextBlock2004 block;
    eu16string text;
    int32_t page = 0;
};

// One smart-shape placement preference record ('pfSl', 'pfTs', 'pfGs', 'pfGb'; 12 bytes).
struct EDTSmartShapePlacementPrefs {
    uint8_t bytes[12] = {};
};

// The copied global preference records, each as the host stores it.
struct TTransferPrefs {
    uint8_t pfSC[24] = {};
    std::vector<EDTSmartShapePlacementPrefs> placements;
    uint8_t pfTp[48] = {};
    uint8_t pfTI[48] = {};
    uint8_t pfTC[60] = {};
    uint8_t pfEX[50] = {};
    char pfEXFontName[256] = {}; // name of the font whose number is at pfEX bytes 34..35
    uint8_t pfMS[104] = {};
    uint8_t pfPF1[48] = {};
    uint8_t pfPF0[48] = {};
    uint8_t pfMM[24] = {};
};
