/*
 * Chooses the LTE or NR names of the configuration, clears block values that belong to a segment's
 * first block, and formats the gain-dispersion rows. The clearing edits the caller's records in
 * place and finds the fields by key text in the table that EtV9BlockType returns. No state is kept
 * between calls.
 */
#include "lab/et_lab/mmrf_et_lab_char_v9_rules.h"

#include <cstdio>
#include <cstring>

namespace QUORCalibrationLibrary {

const char* EtLabCharGeneralSection(bool lte) {
    return lte ? "LTE ET Lab Tool General Settings" : "NR ET Lab Tool General Settings";
}

ConfigRow EtLabCharBandsRow(bool lte) {
    return InSection(WithKey(kEtLabCharBandsRow, lte ? "LTE_BAND" : "NR_BAND"),
                     EtLabCharGeneralSection(lte));
}

namespace {

size_t CellBytes(DpdV9Cell cell) {
    switch (cell) {
        case DpdV9Cell::kU8:
        case DpdV9Cell::kI8:
            return 1;
        case DpdV9Cell::kU16:
        case DpdV9Cell::kI16:
            return 2;
        case DpdV9Cell::kU32:
            return 4;
    }
    return 0;
}

}  // namespace

void KeepFirstBlockOnlyKeys(unsigned kind, std::vector<std::vector<uint8_t>>* records,
                            size_t firstOfSegment, size_t blocks) {
    static const char* const kFirstBlockKeys[] = {"Initial Pa control pa gain", "ET mode threshold",
                                                  "Pa control prf", "Prf Number", "Version"};
    const DpdV9PartRow* row = EtV9BlockType(kind);
    // Other kinds, and kinds without a table row, stay as they are.
    if ((kind != 11 && kind != 14) || row == nullptr) {
        return;
    }
    for (size_t f = 0; f < row->fieldCount; ++f) {
        const DpdV9Field& field = row->fields[f];
        bool first = false;
        for (const char* key : kFirstBlockKeys) {
            first = first || std::strcmp(field.key, key) == 0;
        }
        if (!first) {
            continue;
        }
        // With firstOfSegment 4 and three blocks, records 5 and 6 are cleared and 4 is kept; a
        // single block clears nothing.
        for (size_t b = firstOfSegment + 1; b < firstOfSegment + blocks && b < records->size();
             ++b) {
            for (size_t v = 0; v < field.values; ++v) {
                // A field may repeat at a stride. Zeroing just the cell's own bytes spares what
                // lies between the values.
                const size_t at = field.offset + v * field.valueStride;
                std::memset((*records)[b].data() + at, 0, CellBytes(field.cell));
            }
        }
    }
}

std::vector<std::string> EtLabGainDispersionRows(bool lte, const EtV9BwInfo& info,
                                                 const MmrfEtV9DispersionRecord* record) {
    // The record counts in steps of 1/32 dB: 48 prints as 1.500000.
    constexpr double kQ5 = 0.03125;
    std::vector<std::string> rows;
    const char* rat = lte ? "LTE" : "NR";
    for (size_t s = 0; s < kEtV9DispersionSubBands; ++s) {
        char line[160];
        // A record that is present but marked invalid is treated like a missing one.
        if (record != nullptr && record->valid != 0) {
            std::snprintf(line, sizeof line, "%s, %d, %d, %d, %d, %f, %f, %f", rat, info.band,
                          info.cid, static_cast<int>(info.bwIdxInCid), static_cast<int>(s),
                          record->dispersion1[s] * kQ5, record->dispersion2[s] * kQ5,
                          record->peaking[s] * kQ5);
        } else {
            std::snprintf(line, sizeof line, "%s, %d, %d, %d, %d, %d, %d, %d", rat, info.band,
                          info.cid, static_cast<int>(info.bwIdxInCid), static_cast<int>(s), 999,
                          999, 999);
        }
        rows.push_back(line);
    }
    return rows;
}

}  // namespace QUORCalibrationLibrary
