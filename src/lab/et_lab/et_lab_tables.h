#pragma once
// The fixed tables and rules of the ET lab searches, with no phone or instrument in them: the
// 72 group-delay cases (RB allocation class, channel bandwidth, left and right allocations per
// RAT), the front-end bandwidth classes, the LTE two-carrier layout and power split, the LTE
// duplex offsets, the power encoding of the PUSCH requests and the delay search range.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "lab/smart/smart_char_rules.h"
#include "platform/instrument_et_tuning_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {
namespace et_lab {

inline constexpr int kGroupDelayCases = 72;
inline constexpr int kFrontEndBws = 3;
inline constexpr int kBandwidths = 15;
inline constexpr int kSubBands = 32;
inline constexpr int kLuts = 2;
inline constexpr int kMostRoutes = 100;
inline constexpr uint32_t kFrontEndBwKhz[kFrontEndBws] = {20000, 60000, 100000};
// The first group-delay index of each front-end bandwidth, and how many it holds.
inline constexpr uint32_t kFirstGroupDelay[kFrontEndBws] = {0, 17, 51};
inline constexpr uint32_t kGroupDelaysOf[kFrontEndBws] = {17, 34, 21};

struct RbEtm {
    uint8_t rbIdx;   // the allocation-size class: selects the delay range
    uint8_t etmIdx;  // the channel bandwidth index
};

struct RbAllocation {
    uint16_t pccLength, pccStart, sccLength, sccStart;
};

struct RbRow {
    RbAllocation left, right;
    uint8_t isFullRb;
    uint8_t twoCarriers;
};

enum class LabRat : uint8_t { kLte = 0, kNr = 1 };

const RbEtm& RbEtmOf(uint32_t grpIdx);
const RbRow& RbRowOf(LabRat rat, uint32_t grpIdx);
// A row that holds no allocation at all (no case the search can send).
bool HasAllocation(LabRat rat, uint32_t grpIdx);

double BandwidthMhz(uint32_t etmIdx);
uint8_t FrontEndBwOfEtm(uint32_t etmIdx);
// The index inside the front-end bandwidth (the RB case index of the settings).
uint32_t RealGrpIdxByFeBw(uint8_t febw, uint32_t grpIdx);
// The bandwidth index of an exact bandwidth (single precision); none for another value.
std::optional<uint32_t> BandwidthIndexOfMhz(float mhz);

// LTE bands 33 to 54 run TDD in the PUSCH and the measurement.
bool IsLteTddBand(uint16_t band);
// The NR measurement's duplex: bands 34 to 51, 77 to 79 and 90 are TDD.
bool IsNrTddBand(uint16_t band);
// Downlink minus uplink in 100 kHz; none for a band without an offset.
std::optional<int32_t> LteDuplexOffset100Khz(uint16_t band);

struct CarrierFrequencies {
    uint16_t pcc100Khz;
    uint16_t scc100Khz;
};
// The two carriers of an LTE aggregated bandwidth (25 to 40 MHz) centred on `centre100Khz`;
// none for another bandwidth.
std::optional<CarrierFrequencies> CaComponentFreqs(uint32_t centre100Khz, uint32_t grpIdx);
// Each carrier's power lowered by its share of the summed bandwidth (indices 2 to 5 are 5,
// 10, 15, 20 MHz); other pairs leave both powers.
void SplitCaTxPower(int pccBwIdx, int sccBwIdx, double* pccDbm, double* sccDbm);

// The readings of the lab items' instrument results. A spectrum-emission block of 136 bytes
// holds doubles (the lower margins 0 to 3 from byte 72, the upper ones from byte 104).
double SemBlockValue(const uint8_t (&block)[136], size_t offset);
double SemMargin(const uint8_t (&block)[136], int k);
// The larger (worse) of two readings; a reading that is no number makes the result none, so
// it never passes.
double WorseReading(double a, double b);
// "Y" for a set pass flag, "" otherwise (the summaries' columns).
const char* PassMark(uint8_t pass);

// A power in dBm as the PUSCH requests carry it: x 256 cut toward zero, held in 16 bits with
// its sign (a negative power is a negative word, never a wrapped one); beyond the 16-bit range
// the nearest end. The smart characterisations' encoding, one for every lab request.
using smart_char::PowerX256;

// A point of the lab's NR delay searches: one carrier at `ulFreqKhz`, `rbLength` RBs from
// `rbStart`, 30 kHz spacing when `wideScs`, the phone's PUSCH pattern 1 or 2.
struct NrDelayPoint {
    uint16_t band = 0;
    uint16_t bwMhz = 0;
    uint32_t ulFreqKhz = 0;
    uint16_t rbLength = 0;
    uint16_t rbStart = 0;
    bool wideScs = false;
    uint8_t pattern = 2;
};
// The instrument's measurement of the point (power and ACLR) with the downlink at `dlKhz`.
void FillNrDelaySetup(const NrDelayPoint& p, uint32_t dlKhz, float expectedPower,
                      S_NR_ET_TUNING_SETUP* setup);
// The point's PUSCH on `compRoute` at `powerDbm`; `manualPower`: the target power is the lab's.
void FillNrDelayPusch(const NrDelayPoint& p, uint16_t compRoute, double powerDbm, bool manualPower,
                      EtLabNrPuschReq* request);
// The error lines of a refused LTE PUSCH after the command's own: the phone's sync status, or
// the hint that a status of 0 asks for newer phone software.
void LogLtePuschStatus(uint32_t handleId, unsigned char status);

// The delay range of one search: start, end and step, in the 16 bits the delay command holds.
struct DelayRange {
    int32_t start;
    int32_t end;
    int32_t step;
};
struct DelaySearchSettings {
    int32_t rangeStart;  // of the case's RB class
    int32_t rangeEnd;
    bool fastSearch;
    int32_t coarseStep;
    int32_t lowerBound;
    int32_t upperBound;
};
// The coarse pre-search scans the configured range with the coarse step; the fine search of a
// fast search scans the bounds around the midpoint of the coarse optimum and sub-optimum (the
// quotient cut toward zero) with step 1; without fast search the configured range with step 1.
// A step below 1 is 1; every end is clamped into the 16-bit delay. None when the range is
// inverted (start above end): no delay could be measured.
std::optional<DelayRange> DelaySearchRange(const DelaySearchSettings& settings, bool isPreSearch,
                                           int32_t optimalDelay, int32_t subOptimalDelay);

}  // namespace et_lab
}  // namespace QUORCalibrationLibrary
