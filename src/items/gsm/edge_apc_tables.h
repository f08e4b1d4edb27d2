#pragma once
// The fixed names and the value encodings of the EPSK Tx power tables: the per-band INI
// sections and keys the EDGE Tx power item reads and writes, how a decimal weight, detector
// compensation, battery compensation or 8-level PA power of the INI text becomes the 16-bit
// field of the phone's table, and which phone capabilities choose the encoding. Every
// conversion truncates toward zero after its stated rounding term.

#include <cstddef>
#include <cstdint>
#include <string>

#include "handle_view/target_information.h"
#include "platform/quor_core_epsk_records.h"

namespace QUORCalibrationLibrary {

// Per band number 0 (GSM450, never used) to 4.
extern const char* const kEpskBandNames[5];
extern const char* const kEpskLevelRampSections[5];
extern const char* const kEpskTxpcKeys[5];
extern const char* const kEpskTxpcTemperatureKeys[5];

inline constexpr const char kEpskClosedLoopTxpcSection[] = "EPSK Closed-Loop TXPC";
inline constexpr const char kEpskOpenLoopTxpcSection[] = "EPSK Open-Loop TXPC";
inline constexpr const char kPaVbiasSection[] = "PA Vbias";

// The phone's records of the tables: one ramp-table record per band number 1 to 4 (band 0
// has none), the PA Vbias record, and the inter-slot ramp sections of the INI files.
extern const char* const kEpskRampTableRecordIds[5];
inline constexpr const char kPaVbiasRecordId[] = "NVRAM_EF_L1_RFSPECIALCOEF_LID";
extern const char* const kEpskInterSlotSections[5];

// A Q14 weight in the phone's 16-bit field, truncated and held within 0 to 65535 so that it
// never wraps.
int16_t ClampedQ14Field(double weight);

// The RF chip whose weights are stored as weight + 4.
inline constexpr uint32_t kRfChipWeightPlusFour = 0x10000007;

// 8-level PA weights, 8-level PA powers and dBm battery compensation are 1/8 dB steps around
// 4096 (powers: plain 1/8 dB).
uint16_t EncodeEightLevelPaWeight(double dB);        // trunc(dB x 8 + 4096 + 0.5)
uint16_t EncodeEightLevelPaPower(double dB);         // trunc(dB x 8)
uint16_t EncodeBatteryCompensationDbm(double dB);    // trunc(dB x 8 + 4096 + 0.5)
uint16_t EncodeBatteryCompensationFactor(double f);  // trunc(f x 16384)
// Closed-loop detector compensation: 32 steps per dB around 4096.
uint16_t EncodeDetectorCompensation(double dB);  // trunc(dB x 32 + 4096)
// Q14 weights. The INI form keeps five decimals: (trunc(w x 100000 + 0.1) x 16384) / 100000
// in 64-bit integers, so weights above 1.31 do not overflow; the calibration-data form is
// trunc(w x 16384 + 0.5).
uint16_t EncodeQ14WeightFromIni(double w);
uint16_t EncodeQ14WeightFromCalData(double w);
// The weight + 4 form: trunc(w + 4) of the INI text, trunc(v + 4 + 0.5) of the 16-bit value
// of the calibration-data file.
uint16_t EncodeWeightPlusFourFromIni(double w);
uint16_t EncodeWeightPlusFourFromCalData(int16_t v);

// The ramp-table header word in compose form: the first PCL in bits 0-7, the APC DC offset's
// low 10 bits in 8-17 and the interslot lowest DAC in 18-25.
uint32_t ComposeEpskHeaderWord(uint32_t firstPcl, uint16_t apcDcOffset, uint8_t interslotLowestDac);

// The RF chips whose PA Vbias record the item writes with its ramp tables.
bool IsPaVbiasRecordChip(uint32_t rfChipId);

// Capability conditions of the tables, read from the phone's GSM/EDGE capability record.
bool HasEightLevelPa(const S_GGE_UE_CAPABILITY& capability);
bool HasDbmBatteryCompensation(const S_GGE_UE_CAPABILITY& capability);
bool HasWideTemperatureTxData(const S_GGE_UE_CAPABILITY& capability);
bool HasEpskClosedLoopTxpc(const S_GGE_UE_CAPABILITY& capability);
bool HasPaVbias(const S_GGE_UE_CAPABILITY& capability);
// A 5 x 5 battery-compensation table the phone holds as all zeros means 0 dB (4096) rather
// than the unit factor (16384).
bool HasFiveByFiveBatteryInDb(const S_GGE_UE_CAPABILITY& capability);

}  // namespace QUORCalibrationLibrary
