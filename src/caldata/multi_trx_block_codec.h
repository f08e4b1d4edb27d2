#pragma once
// The codec between the data units and the block records of the multi-TRx exchange, chosen
// by the record version the phone reports for the unit's type: the V9 Tx blocks (100), the
// dynamic-VCC Tx blocks (104), the TAS Tx carkit record (102) and the V9 Rx base blocks
// (100). A version without a codec here answers false, and the caller refuses the unit.
// Values pass unchanged: the units hold them in the records' fixed-point form.

#include <cstdint>
#include <vector>

#include "fhc/calibration_data_unit.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kCalDataVerV9 = 100;
inline constexpr uint32_t kCalDataVerTasTxEn = 102;
inline constexpr uint32_t kCalDataVerDymVcc = 104;

// Tx units: the blocks of a Tx unit from its table set `set`, appended to `out`; false for a
// version without a codec.
bool ComposeTxBlocks(const CTxCalibrationDataUnit& unit, uint32_t version, uint8_t set,
                     std::vector<uint8_t>* out);
// `count` blocks of the version into the unit's initial set.
bool ParseTxBlocks(CTxCalibrationDataUnit& unit, uint32_t version, const uint8_t* data,
                   uint16_t count);

bool ComposeRxBlocks(const CRxT1CalibrationDataUnit& unit, uint32_t version,
                     std::vector<uint8_t>* out);
bool ParseRxBlocks(CRxT1CalibrationDataUnit& unit, uint32_t version, const uint8_t* data,
                   uint16_t count);

}  // namespace QUORCalibrationLibrary
