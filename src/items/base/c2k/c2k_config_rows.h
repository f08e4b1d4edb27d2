#pragma once
// The configuration rows of the C2K crystal items: the CFG keys of "C2K AFC table" and
// "C2K Common" and the initial values of "C2K AFC control" and [MMRF AFC control], each with
// its kind, the values the field it fills can take and its default. The legacy and the
// multi-mode items read the same rows; where their defaults differ the item reads with its own.
//
// Why each range exists: an uplink power from -60 to +40 dBm is what the analyser is set to
// expect; 16-bit DACs, channels and CAP IDs end at 65535. The AFC tone is the uplink carrier
// plus the frequency offset in a signed 32-bit Hz argument: every band class's uplink lies
// below 2 GHz, so an offset within the 147 MHz left above it cannot wrap the sum. The least
// frequency difference is only compared, up to the 32 bits an integer is read into. Back-offs
// and temperature compensations are kept as doubles in their records: any finite value.

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace c2k_rows {

using K = ConfigKind;

inline constexpr const char kAfcTableSection[] = "C2K AFC table";
inline constexpr const char kCommonSection[] = "C2K Common";
inline constexpr const char kAfcControlSection[] = "C2K AFC control";
inline constexpr const char kMmrfAfcControlSection[] = "MMRF AFC control";

inline constexpr double kMaxU16 = 65535;
// The room a signed 32-bit tone argument leaves above a 2 GHz carrier.
inline constexpr double kMaxOffsetHz = 2147483647.0 - 2000000000.0;
inline constexpr double kMaxInt32 = 2147483647.0;
// A slope whose inverse 4096 / slope fits the records' signed 16 bits: 0.125 to 4096 Hz per
// DAC step.
inline constexpr double kMinSlopeWithInverse = 4096.0 / 32767.0;
inline constexpr double kMaxSlopeWithInverse = 4096.0;

// clang-format off
inline constexpr ConfigRow kAfcBand{
    kAfcTableSection, "C2K_AFC_BAND", K::kText, "", 0, 0, "BC0", "the AFC band class",
    "BC0|BC1|BC2|BC3|BC4|BC5|BC6|BC7|BC8|BC9|BC10|BC11|BC12|BC13|BC14|BC15"};
inline constexpr ConfigRow kAfcUplinkPower{
    kAfcTableSection, "C2K_AFC_P_UL", K::kReal, "dBm", -60, 40, "0.0",
    "the uplink power of the AFC carrier"};
// The legacy default; the multi-mode items read it with 384.
inline constexpr ConfigRow kAfcChannel{
    kAfcTableSection, "C2K_AFC_UARFCN", K::kInteger, "", 0, kMaxU16, "283",
    "the AFC channel"};
inline constexpr ConfigRow kAfcMeasureCount{
    kAfcTableSection, "C2K_AFC_MEASURE_COUNT", K::kInteger, "", 0, kMaxU16, "10",
    "the AFC measure count"};
inline constexpr ConfigRow kAfcCalibrationType{
    kAfcTableSection, "C2K_AFC_CALIBRATION_TYPE", K::kInteger, "", 0, 255, "0",
    "the AFC calibration type (0 two points, else with the refinement)"};
inline constexpr ConfigRow kAfcMinFreqDiff{
    kAfcTableSection, "C2K_AFC_MIN_FREQ_DIFF", K::kInteger, "Hz", 0, kMaxInt32, "1000",
    "the least frequency difference of the two DAC points"};
inline constexpr ConfigRow kAfcDac1{
    kAfcTableSection, "C2K_AFC_DAC1", K::kInteger, "", 0, kMaxU16, "3000",
    "the first AFC DAC point"};
inline constexpr ConfigRow kAfcDac2{
    kAfcTableSection, "C2K_AFC_DAC2", K::kInteger, "", 0, kMaxU16, "5000",
    "the second AFC DAC point"};
inline constexpr ConfigRow kMaxInitAfcDac{
    kAfcTableSection, "C2K_MAX_INIT_AFC_DAC", K::kInteger, "", 0, kMaxU16, "5000",
    "the highest initial AFC DAC"};
inline constexpr ConfigRow kMinInitAfcDac{
    kAfcTableSection, "C2K_MIN_INIT_AFC_DAC", K::kInteger, "", 0, kMaxU16, "3000",
    "the lowest initial AFC DAC"};
inline constexpr ConfigRow kMaxAfcSlope{
    kAfcTableSection, "C2K_MAX_AFC_SLOPE", K::kReal, "Hz/DAC", 0, kMaxSlopeWithInverse, "5.0",
    "the highest AFC slope"};
inline constexpr ConfigRow kMinAfcSlope{
    kAfcTableSection, "C2K_MIN_AFC_SLOPE", K::kReal, "Hz/DAC", 0, kMaxSlopeWithInverse, "0.0",
    "the lowest AFC slope"};
inline constexpr ConfigRow kAfcFrequencyOffset{
    kAfcTableSection, "C2K_AFC_FREQUENCY_OFFSET_HZ", K::kInteger, "Hz", -kMaxOffsetHz,
    kMaxOffsetHz, "0", "the frequency offset of the AFC carrier"};
inline constexpr ConfigRow kTxCdma{
    kAfcTableSection, "C2K_TX_CDMA", K::kInteger, "", 0, 255, "0",
    "the CDMA transmission switch (0 the tone alone)"};
// A step of 0 measures the start twice and a negative one turns the search around: at least 1.
inline constexpr ConfigRow kCapIdInitStep{
    kAfcTableSection, "C2K_CAP_ID_INIT_STEP_SIZE", K::kInteger, "", 1, 32767, "10",
    "the first step of the CAP ID pre-search"};
inline constexpr ConfigRow kMaxCalCapId{
    kAfcTableSection, "MAX_CAL_CAP_ID", K::kInteger, "", 0, kMaxU16, "255",
    "the highest CAP ID"};
inline constexpr ConfigRow kMinCalCapId{
    kAfcTableSection, "MIN_CAL_CAP_ID", K::kInteger, "", 0, kMaxU16, "0", "the lowest CAP ID"};
inline constexpr ConfigRow kCrystalAfcCalDac{
    kAfcTableSection, "CRYSTAL_AFC_CAL_DAC", K::kInteger, "", 0, kMaxU16, "4500",
    "the AFC DAC of the CAP ID search"};
inline constexpr ConfigRow kCsvLog{
    kCommonSection, "ENABLE_CSV_LOG", K::kFlag, "", 0, 1, "0", "the CSV report switch"};

// ---- Initial values, "C2K AFC control" ----
inline constexpr ConfigRow kInitDacValue{
    kAfcControlSection, "InitDacValue", K::kInteger, "", 0, kMaxU16, "0",
    "the initial AFC DAC"};
inline constexpr ConfigRow kAfcSlopeInv{
    kAfcControlSection, "AfcSlopeInv", K::kInteger, "", -32768, 32767, "0",
    "the AFC slope inverse"};
// The AFC item's default; the DCXO item reads it with 150.
inline constexpr ConfigRow kCapId{
    kAfcControlSection, "CapId", K::kInteger, "", 0, kMaxU16, "0", "the CAP ID"};
inline constexpr ConfigRow kCoefficient[4] = {
    {kAfcControlSection, "C0", K::kReal, "", -1e9, 1e9, "0.0", "the crystal coefficient C0"},
    {kAfcControlSection, "C1", K::kReal, "", -1e9, 1e9, "0.0", "the crystal coefficient C1"},
    {kAfcControlSection, "C2", K::kReal, "", -1e9, 1e9, "0.0", "the crystal coefficient C2"},
    {kAfcControlSection, "C3", K::kReal, "", -1e9, 1e9, "0.0", "the crystal coefficient C3"},
};

// ---- Initial values, [MMRF AFC control] ----
inline constexpr ConfigRow kMmrfInitialValue{
    kMmrfAfcControlSection, "Initial value", K::kInteger, "", 0, kMaxU16, "4096",
    "the initial AFC DAC"};
inline constexpr ConfigRow kMmrfSlope{
    kMmrfAfcControlSection, "Slope", K::kReal, "Hz/DAC", kMinSlopeWithInverse,
    kMaxSlopeWithInverse, "3.1415926", "the AFC slope (its inverse a signed 16-bit value)"};
inline constexpr ConfigRow kMmrfCapId{
    kMmrfAfcControlSection, "cap_id", K::kInteger, "", 0, kMaxU16, "128", "the CAP ID"};

// ---- The common item: CFG, and the default records of the INI file ----
inline constexpr const char kTemperatureSensorSection[] = "C2K Temperature Sensor";
inline constexpr ConfigRow kPowerOnCalibration{
    kCommonSection, "POWER_ON_CALIBRATION", K::kInteger, "", 0, 255, "1",
    "the power-on calibration (0 from the INI file, 1 by the phone, else none)"};
inline constexpr ConfigRow kTempCelsius{
    kTemperatureSensorSection, "TempCelsius", K::kIntegerList, "degC", -128, 127,
    "0,0,0,0,0,0,0,0", "the temperatures of the temperature table"};
inline constexpr ConfigRow kTempAdcValue{
    kTemperatureSensorSection, "TempAdcValue", K::kIntegerList, "", 0, kMaxU16,
    "0,0,0,0,0,0,0,0", "the ADC values of the temperature table"};
// The per band class sections ("C2K BC%d TX MAX POWER BACKOFF", "C2K BC%d AGPS",
// "C2K BC%d RX", "C2K BC%d Div RX", "C2K BC%d TX") are given with InSection.
inline constexpr ConfigRow kBackoffTempCelsius{
    "", "TempCelsius", K::kIntegerList, "degC", -32768, 32767, "0,0",
    "the temperatures of the Tx power back-off"};
inline constexpr ConfigRow kPowerBackoff{
    "", "PowerBackoff", K::kRealList, "dB", -kAnyFinite, kAnyFinite, "0,0", "the Tx power back-off"};
inline constexpr ConfigRow kAgpsGroupDelay{
    "", "Group delay", K::kInteger, "", 0, kMaxU16, "0", "the AGPS group delay"};
inline constexpr ConfigRow kTempCompensationSlope{
    "", "Temperature compensation slope", K::kIntegerList, "", -128, 127, "0,0,0,0,0,0,0,0",
    "the temperature compensation slopes"};
inline constexpr ConfigRow kRxTempCompensationOffset{
    "", "Temperature compensation offset dB", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
    "0,0,0,0,0,0,0,0", "the temperature compensation offsets"};
inline constexpr ConfigRow kTxTempCompensationOffset[3] = {
    {"", "Temperature compensation offset dB, PA high mode", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
     "0,0,0,0,0,0,0,0", "the temperature compensation offsets of PA high mode"},
    {"", "Temperature compensation offset dB, PA middle mode", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
     "0,0,0,0,0,0,0,0", "the temperature compensation offsets of PA middle mode"},
    {"", "Temperature compensation offset dB, PA low mode", K::kRealList, "dB", -kAnyFinite, kAnyFinite,
     "0,0,0,0,0,0,0,0", "the temperature compensation offsets of PA low mode"},
};
inline constexpr ConfigRow kPocData{
    "", "POC DATA", K::kText, "", 0, 0, "", "the power-on calibration data (hex bytes)"};
// clang-format on

}  // namespace c2k_rows
}  // namespace QUORCalibrationLibrary
