#pragma once
// RxPathLossTable: a whole-table form of the phone's Rx path-loss table (six- or eight-byte
// entries) read and written by band, entry and LNA mode. An index beyond the table reads as
// the end of the band and a mode without a field reads 0; writing either does nothing.

#include <cstdint>
#include <type_traits>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The offset field of an LNA mode in an entry; null for a mode the entry has no field for.
int8_t* PathLossField(GsmRxPathLossEntry& entry, uint32_t mode);
int8_t* PathLossField(GsmRxPathLossEntryV3& entry, uint32_t mode);

template <typename Table>
class RxPathLossTable {
  public:
    uint16_t MaxArfcn(uint32_t band, uint32_t entry) const {
        return Inside(band, entry) ? table.entry[band][entry].maxArfcn : 0xFFFF;
    }
    void SetMaxArfcn(uint32_t band, uint32_t entry, uint16_t value) {
        if (Inside(band, entry)) {
            table.entry[band][entry].maxArfcn = value;
        }
    }
    int8_t Loss(uint32_t band, uint32_t mode, uint32_t entry) {
        const int8_t* field = Field(band, mode, entry);
        return field != nullptr ? *field : 0;
    }
    void SetLoss(uint32_t band, uint32_t mode, uint32_t entry, int8_t value) {
        if (int8_t* field = Field(band, mode, entry)) {
            *field = value;
        }
    }
    static bool HasField(uint32_t mode) {
        Entry probe{};
        return PathLossField(probe, mode) != nullptr;
    }

    Table table{};

  private:
    using Entry = std::remove_reference_t<decltype(Table{}.entry[0][0])>;
    static bool Inside(uint32_t band, uint32_t entry) {
        return band < kGsmRxPathLossBands && entry < kGsmRxPathLossEntries;
    }
    int8_t* Field(uint32_t band, uint32_t mode, uint32_t entry) {
        return Inside(band, entry) ? PathLossField(table.entry[band][entry], mode) : nullptr;
    }
};

}  // namespace QUORCalibrationLibrary
