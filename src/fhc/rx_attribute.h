#pragma once
// The Rx gain attributes of a route table: per eLNA configuration of the phone, which LNA gain
// steps are calibrated, at which downlink power (1/32 dB) each is measured, and how the gain
// states are named; plus the arithmetic on them that needs no phone: gain names, split-band
// records and the downlink-power offsets a CFG key gives.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kRxPowerModeCount = 2;  // 0 HPM, 1 LPM
const char* RxPowerModeName(uint32_t rxPowerMode);

// Generation 6: eLNA, iLNA, 0, 0. Generation 7: mLNA, iLNA, aeLNA, NV index.
struct ScGainStep {
    uint8_t b0 = 0;
    uint8_t b1 = 0;
    uint8_t b2 = 0;
    uint8_t nvIdx = 0;
    bool operator==(const ScGainStep& o) const {
        return b0 == o.b0 && b1 == o.b1 && b2 == o.b2 && nvIdx == o.nvIdx;
    }
};
struct GbgGainStep {
    uint8_t eLna = 0;
    uint8_t i0Lna = 0;
    uint8_t i1Lna = 0;
    bool operator==(const GbgGainStep& o) const {
        return eLna == o.eLna && i0Lna == o.i0Lna && i1Lna == o.i1Lna;
    }
};
struct RxGainNameInfo {
    uint8_t used = 0;
    uint8_t name[4] = {};
};
struct ElnaTypePair {
    uint8_t rxm = 0;
    uint8_t rxd = 0;
    bool operator==(const ElnaTypePair& o) const { return rxm == o.rxm && rxd == o.rxd; }
};
struct TasRxStep {
    uint8_t rxPowerMode = 0;
    uint8_t step = 0;
    bool operator==(const TasRxStep& o) const {
        return rxPowerMode == o.rxPowerMode && step == o.step;
    }
};
struct RxDlPowerBound {
    int16_t upper = 0;
    int16_t lower = 0;
};

// Calibration index to its subbands, each {frequency_0, frequency_1}.
using SplitBandMap = std::map<uint16_t, std::vector<std::vector<uint32_t>>>;
template <typename T>
using PerPowerMode = std::vector<std::vector<T>>;

struct RxAttribute {
    uint8_t m_elnaGainNameCount = 0;
    uint8_t m_ilnaGainNameCount = 0;
    PerPowerMode<ScGainStep> m_baseGain;
    PerPowerMode<ScGainStep> m_baseGainRxd;
    PerPowerMode<ScGainStep> m_anchorGain;
    PerPowerMode<ScGainStep> m_anchorGainRxd;
    std::vector<ScGainStep> m_lpmDerivedGain;
    PerPowerMode<RxGainNameInfo> m_gainNameInfo;
    PerPowerMode<RxGainNameInfo> m_gainNameInfoRxd;
    PerPowerMode<int16_t> m_baseDlPower;
    PerPowerMode<int16_t> m_anchorDlPower;
    std::map<uint16_t, PerPowerMode<int16_t>> m_baseDlPowerByCid;
    std::map<uint16_t, PerPowerMode<int16_t>> m_anchorDlPowerByCid;
    PerPowerMode<uint16_t> m_baseUsedStep;
    PerPowerMode<uint16_t> m_anchorUsedStep;
    SplitBandMap m_splitBand;
    std::vector<TasRxStep> m_tasRxStep;
};

struct GbgAttribute {
    uint8_t m_elnaGainNameCount = 0;
    uint8_t m_ilnaGainNameCount = 0;
    PerPowerMode<GbgGainStep> m_baseGain;
    PerPowerMode<GbgGainStep> m_anchorGain;
    std::vector<GbgGainStep> m_lpmDerivedGain;
    PerPowerMode<RxGainNameInfo> m_gainNameInfo;
    PerPowerMode<int16_t> m_baseDlPower;
    PerPowerMode<int16_t> m_anchorDlPower;
    PerPowerMode<uint16_t> m_baseUsedStep;
    PerPowerMode<uint16_t> m_anchorUsedStep;
    SplitBandMap m_splitBand;
};

// Gain names. The generation-6 forms answer false for an index outside their tables.
bool ScGainNameV8(uint8_t elnaIdx, uint8_t ilnaIdx, std::string* eName, std::string* iName);
bool GbgGainNameV8(uint8_t elnaIdx, uint8_t ilnaP0Idx, uint8_t ilnaP1Idx, std::string* eName,
                   std::string* i0Name, std::string* i1Name);
void GainNameV9(uint8_t mLna, uint8_t iLna, uint8_t aeLna, std::string* mName, std::string* iName,
                std::string* aeName);
// "<aeLNA>+<mLNA>+<iLNA>", without the first part when the aeLNA has no name.
std::string GearName(const ScGainStep& step);

// The split-band rows of the phone (88 bytes each) in a decoded form.
inline constexpr size_t kSplitBandRecordSize = 88;
inline constexpr int16_t kSplitBandRoom = 10;
struct SplitBandRecord {
    uint16_t band = 0;
    uint16_t calIndex = 0;
    int16_t count = 0;
    std::array<std::array<uint32_t, 2>, 10> subbands{};
};
// Decodes the records of a query answer; false (nothing decoded) when a record's count lies
// outside 0..10 or the rows are not whole records.
bool DecodeSplitBandRecords(const std::vector<uint8_t>& rows, std::vector<SplitBandRecord>* out);
// Each record's subbands under its calibration index; a later record replaces an earlier one.
void AddSplitBands(const std::vector<SplitBandRecord>& records, SplitBandMap* map);

// Ascending CIDs joined by ", ", 30 to a line.
std::vector<std::string> CidLines(const std::vector<uint16_t>& ascendingCids);

// A downlink-power offset in 1/32 dB from a CFG value in dB, truncated toward zero.
int32_t DlPowerOffset(double db);
// The shifted power; false when it leaves the step's window or the 16-bit range.
bool ShiftDlPower(int16_t power, int32_t offset, const RxDlPowerBound& bound, int16_t* shifted);

}  // namespace QUORCalibrationLibrary
