#pragma once
// The configuration rows of the multi-mode AFC item: its NR keys ("NR AFC table", "NR Crystal
// AFC control") and the LTE keys whose defaults are its own; the LTE keys it shares with the
// LTE crystal items (DAC and CAP ID limits, the cload limits, the files' "MMRF AFC control")
// are their rows.
//
// Frequencies are in 100 kHz in the file; NR ones are kept in kHz in a 32-bit field, so they
// reach up to 4.29 THz, and none is 0 (the evaluation scales by the frequency).

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace mm_afc_rows {

using K = ConfigKind;

inline constexpr char kNrAfcSection[] = "NR AFC table";
inline constexpr char kNrCrystalControlSection[] = "NR Crystal AFC control";
inline constexpr char kLteAfcSection[] = "LTE AFC table";

inline constexpr double kMaxU16 = 65535;
// The largest whose kHz still fit the 32-bit field.
inline constexpr double kMaxNrFrequency = 42949672;
// 4096 / slope must fit the 16-bit slope field.
inline constexpr double kMinSlope = 0.0626;
inline constexpr double kMaxSlope = 4096;

// clang-format off

// ---- NR ----
// The single tone's power goes to the phone x 256 in 16 bits, the CW tone's x 32: wider powers
// would wrap. The CAP ID limits go to the phone unsigned: a negative one would wrap.
inline constexpr ConfigRow kNrUplinkPower{
    kNrAfcSection, "NR_AFC_P_UL", K::kReal, "dBm", -128, 127.99609375, "20.0",
    "the single tone's power"};
inline constexpr ConfigRow kNrDownlinkFrequency{
    kNrAfcSection, "NR_AFC_DL_FREQUENCY", K::kInteger, "x 100 kHz", 1, kMaxNrFrequency, "21400",
    "the CW tone's frequency"};
// Its default is the value read for NR_AFC_DL_FREQUENCY.
inline constexpr ConfigRow kNrUplinkFrequency{
    kNrAfcSection, "NR_AFC_UL_FREQUENCY", K::kInteger, "x 100 kHz", 1, kMaxNrFrequency, "21400",
    "the single tone's frequency"};
inline constexpr ConfigRow kNrMaxInitAfcDac{
    kNrAfcSection, "NR_MAX_INIT_AFC_DAC", K::kInteger, "", 0, kMaxU16, "7000",
    "the highest initial AFC DAC"};
inline constexpr ConfigRow kNrMinInitAfcDac{
    kNrAfcSection, "NR_MIN_INIT_AFC_DAC", K::kInteger, "", 0, kMaxU16, "2000",
    "the lowest initial AFC DAC"};
inline constexpr ConfigRow kNrDownlinkPower{
    kNrAfcSection, "NR_DL_POWER", K::kReal, "dBm", -1023, 1023, "-70.0", "the CW tone's power"};
// The phone's AAC limits are 8-bit fields.
inline constexpr ConfigRow kNrMaxAac{
    kNrAfcSection, "NR_MAX_AAC", K::kInteger, "", 0, 255, "31", "the highest AAC"};
inline constexpr ConfigRow kNrMinAac{
    kNrAfcSection, "NR_MIN_AAC", K::kInteger, "", 0, 255, "0", "the lowest AAC"};
// Only 1 chooses the Rx trigger; any other number keeps the Tx trigger.
inline constexpr ConfigRow kNrRxTriggerMode{
    kNrAfcSection, "Afc_Rx_Trigger_Mode", K::kInteger, "", -2147483648.0, 2147483647.0, "0",
    "the Rx trigger switch"};
inline constexpr ConfigRow kNrBand{
    kNrAfcSection, "NR_AFC_BAND", K::kText, "", 0, 0, "n1", "the AFC band"};
// Kept in 16 bits and counted by a 16-bit loop.
inline constexpr ConfigRow kNrMeasureCount{
    kNrAfcSection, "NR_AFC_MEASURE_COUNT", K::kInteger, "", 0, 65535, "1",
    "the measurements per AFC DAC"};
inline constexpr ConfigRow kNrDac1{
    kNrAfcSection, "NR_AFC_DAC1", K::kInteger, "", 0, kMaxU16, "3800", "the first AFC DAC"};
inline constexpr ConfigRow kNrDac2{
    kNrAfcSection, "NR_AFC_DAC2", K::kInteger, "", 0, kMaxU16, "4500", "the second AFC DAC"};
inline constexpr ConfigRow kNrMaxAfcSlope{
    kNrAfcSection, "NR_MAX_AFC_SLOPE", K::kReal, "Hz per step", kMinSlope, kMaxSlope, "8.0",
    "the highest AFC slope"};
inline constexpr ConfigRow kNrMinAfcSlope{
    kNrAfcSection, "NR_MIN_AFC_SLOPE", K::kReal, "Hz per step", kMinSlope, kMaxSlope, "1.0",
    "the lowest AFC slope"};
inline constexpr ConfigRow kNrMaxCalCapId{
    kNrCrystalControlSection, "MAX_CAL_CAP_ID", K::kInteger, "", 0, 2147483647.0, "255",
    "the highest calibrated CAP ID"};
inline constexpr ConfigRow kNrMinCalCapId{
    kNrCrystalControlSection, "MIN_CAL_CAP_ID", K::kInteger, "", 0, 2147483647.0, "0",
    "the lowest calibrated CAP ID"};

// ---- LTE keys with this item's own defaults ----
inline constexpr ConfigRow kLteBand{
    kLteAfcSection, "LTE_AFC_BAND", K::kText, "", 0, 0, "BAND5", "the AFC band"};
inline constexpr ConfigRow kLteDownlinkFrequency{
    kLteAfcSection, "LTE_AFC_DL_FREQUENCY", K::kInteger, "x 100 kHz", 1, kMaxU16, "8810",
    "the CW tone's frequency"};
// Its default is LTE_AFC_DL_FREQUENCY read with the default 8365.
inline constexpr ConfigRow kLteUplinkFrequency{
    kLteAfcSection, "LTE_AFC_UL_FREQUENCY", K::kInteger, "x 100 kHz", 1, kMaxU16, "8365",
    "the single tone's frequency"};
inline constexpr ConfigRow kLteDownlinkPower{
    kLteAfcSection, "LTE_DL_POWER", K::kReal, "dBm", -1023, 1023, "-70.0", "the CW tone's power"};
inline constexpr ConfigRow kLteMaxAac{
    kLteAfcSection, "LTE_MAX_AAC", K::kInteger, "", 0, 255, "31", "the highest AAC"};
inline constexpr ConfigRow kLteMinAac{
    kLteAfcSection, "LTE_MIN_AAC", K::kInteger, "", 0, 255, "0", "the lowest AAC"};
inline constexpr ConfigRow kLteRxTriggerMode{
    kLteAfcSection, "Afc_Rx_Trigger_Mode", K::kInteger, "", -2147483648.0, 2147483647.0, "0",
    "the Rx trigger switch"};

// clang-format on

}  // namespace mm_afc_rows
}  // namespace QUORCalibrationLibrary
