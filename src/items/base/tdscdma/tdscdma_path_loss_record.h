#pragma once
// TdscdmaPathLossRecord: an NV band's Rx path losses as the Rx gain items hold them: two flags
// that choose the layout (4 LNA modes when extended, else 8 when 8-level, else 3) and the
// record content the phone's path-loss NVRAM record is composed from. Points (sub-bands) are
// named by their highest UARFCN; a maximum of 0 ends the list. A point of 15 or more, a
// temperature index of 8 or more or a mode beyond the layout reads as 0 and is not written.
// Temperature losses are kept in the phone's 16-bit pattern but read as signed values.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_tdscdma_rx_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct TdscdmaPathLossRecord {
    uint8_t extended = 0;
    uint8_t eightLevel = 0;
    TdscdmaPathLossData data{};

    uint32_t ModeCount() const;
    uint16_t SubbandMax(uint32_t point) const;
    void SetSubbandMax(uint32_t point, uint16_t uarfcn);
    int16_t PathLoss(uint32_t mode, uint32_t point) const;
    void SetPathLoss(uint32_t mode, uint32_t point, int16_t loss);
    int16_t TemperatureLoss(uint32_t mode, uint32_t index) const;
    void SetTemperatureLoss(uint32_t mode, uint32_t index, int16_t loss);
    // Zeroes the path losses of the active layout; the sub-bands and temperature losses stay.
    void ClearPathLoss();
};
#pragma pack(pop)
static_assert(sizeof(TdscdmaPathLossRecord) == 782, "path-loss record of an NV band");

// The write command's request of `Modes` LNA modes for an NV band: the record's sub-bands and
// the losses of its first `Modes` modes (0 for modes its layout lacks).
template <std::size_t Modes>
TdscdmaPathLossWriteRequestOf<Modes> PathLossWriteRequest(const TdscdmaPathLossRecord& record,
                                                          uint16_t band, uint16_t version) {
    TdscdmaPathLossWriteRequestOf<Modes> request{};
    request.band = band;
    request.nvramVersion = version;
    for (uint32_t point = 0; point < kTdscdmaSubbands; ++point) {
        request.subbandMaxUarfcn[point] = record.SubbandMax(point);
        for (uint32_t mode = 0; mode < Modes; ++mode) {
            request.loss[mode][point] = record.PathLoss(mode, point);
        }
    }
    return request;
}

}  // namespace QUORCalibrationLibrary
