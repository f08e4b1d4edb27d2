#pragma once
// The codec between the data units and the block records of the multi-TRx exchange, chosen
// by the record version the phone reports for the unit's type: the Tx blocks of the reduced
// (0), V9 (100), V9r (101) and dynamic-VCC (104) forms, the TAS Tx carkit records of the
// reduced (1), plain (102), PD-extension (103) and dynamic-VCC (105) forms, the Rx base
// blocks of the reduced (0) and V9 (100) forms and the TAS Rx carkit records of the reduced (1),
// plain (103) and V9r (104) forms, which the TAS Rx units of one calibration index share: the
// first unit starts the record (its header, every entry free), each unit adds its carkits; a
// read-back whose records lack a carkit of the unit leaves the unit as it was and not read. A
// version without a codec here answers false, and the caller refuses the unit. Values pass
// unchanged: the units hold them in the records' fixed-point form.

#include <cstdint>
#include <vector>

#include "fhc/calibration_data_unit.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kCalDataVerWexa1 = 0;
inline constexpr uint32_t kCalDataVerTasTxWexa1 = 1;
inline constexpr uint32_t kCalDataVerV9 = 100;
inline constexpr uint32_t kCalDataVerV9r = 101;
inline constexpr uint32_t kCalDataVerTasTxEn = 102;
inline constexpr uint32_t kCalDataVerTasTxPdExt1 = 103;
inline constexpr uint32_t kCalDataVerDymVcc = 104;
inline constexpr uint32_t kCalDataVerTasTxDymVcc = 105;
// The Rx family's TAS carkit records: reduced (1), plain (103, 544 bytes) and V9r (104).
inline constexpr uint32_t kCalDataVerRxTasWexa1 = 1;
inline constexpr uint32_t kCalDataVerRxTas = 103;
inline constexpr uint32_t kCalDataVerRxTasV9r = 104;

// Tx units: the blocks of a Tx unit from its table set `set`, appended to `out`; false for a
// version without a codec.
bool ComposeTxBlocks(const CTxCalibrationDataUnit& unit, uint32_t version, uint8_t set,
                     std::vector<uint8_t>* out);
// `count` blocks of the version into the unit's initial set.
bool ParseTxBlocks(CTxCalibrationDataUnit& unit, uint32_t version, const uint8_t* data,
                   uint16_t count);

// The start of a TAS Rx record that the units of one calibration index share: the band, the
// first unit's frequencies (at most 16) and every carkit entry free.
void StartTasRxRecord(const CTasRxCalibrationDataUnit& unit, MmtstQuorRxCarkitCalData* record);
void StartTasRxRecord(const CTasRxCalibrationDataUnit& unit, MmtstQuorRxCarkitCalDataV9r* record);

// The TAS Rx record of a version at `record` (MultiTrxBlockBytes(false, version) bytes, no
// alignment needed): with `start` the unit begins it, then it adds its carkits to it; false for
// a version without a TAS Rx record.
bool ComposeTasRxRecordAt(const CTasRxCalibrationDataUnit& unit, uint32_t version, bool start,
                          uint8_t* record);

// A TAS Rx unit gets a record of its own here, started by itself.
bool ComposeRxBlocks(const CRxT1CalibrationDataUnit& unit, uint32_t version,
                     std::vector<uint8_t>* out);
// `read` (optional) tells whether the unit took the data: false when the TAS records lack one
// of its carkits.
bool ParseRxBlocks(CRxT1CalibrationDataUnit& unit, uint32_t version, const uint8_t* data,
                   uint16_t count, bool* read = nullptr);

}  // namespace QUORCalibrationLibrary
