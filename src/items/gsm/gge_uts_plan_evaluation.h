#pragma once
// Turns the samples of one executed uplink fast-hopping plan entry into the DACs of a range of
// power levels: the measured (power, DAC) pairs as they are (math mode 0, straight lines) or
// fitted first (math mode 1, spline), then every level's DAC for its wanted power.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/report/report_manager.h"
#include "foundation/status/quor_status.h"
#include "items/gsm/gge_uts_plan.h"
#include "platform/quor_core_gsm_tx_records.h"

namespace QUORCalibrationLibrary {

struct UtsEntrySamples {
    const GgeUtsPlanEntry* entry = nullptr;
    int32_t count = 0;  // the samples taken, from the entry's first result on
    uint8_t mathMode = 0;
    // The fit keeps the rising samples between these two powers.
    double fitUpperPower = 0.0;
    double fitLowerPower = 0.0;
};

// A level the measured sweep cannot serve: its index, the power the phone lands at for it
// (not a number when a burst had none), and the level's limits.
using UtsUnreachableLevel =
    std::function<void(int16_t level, double landing, double lower, double upper)>;

struct UtsLevelRange {
    const double* wantedPower = nullptr;  // by level index
    const double* correction = nullptr;   // by level index, dB added to the wanted power
    const double* lowerLimit = nullptr;   // by level index, dBm
    const double* upperLimit = nullptr;   // by level index, dBm
    int16_t judgedLevels = 16;            // levels from index 0 up that the phone keeps
    UtsUnreachableLevel reportUnreachable;
    uint32_t modulation = 0;
    int16_t top = 0;  // level indexes, top >= bottom
    int16_t bottom = 0;
};

// The powers an executed sweep showed the phone to reach: from the lowest to the highest
// measured burst, each carried on to the end of the DAC range along its end segment where
// that rises (the DACs are calculated by the same straight lines). `finite` is false when a
// burst had no power at all.
struct UtsReachablePower {
    double lowest = 0.0;
    double highest = 0.0;
    bool finite = true;
};
UtsReachablePower ReachablePowerOf(const double* powers, const uint16_t* dacs, int32_t count);

// A level the sweep cannot serve: aiming at its target (wanted power plus correction) the
// phone lands at the target where the sweep reaches it and at the nearest reached power
// elsewhere (not a number when a burst had none), outside the level's limits.
struct UtsLevelVerdict {
    int16_t level = 0;
    double target = 0.0;
    double landing = 0.0;
    double lower = 0.0;
    double upper = 0.0;
};
// The levels of the range, top down, that the sweep cannot serve; none when the range has no
// limits. Levels outside 0 to 15 or at and above judgedLevels are not judged.
std::vector<UtsLevelVerdict> UnreachableUtsLevels(const UtsReachablePower& reach,
                                                  const UtsLevelRange& levels);

// The report row of a level the sweep cannot serve, through a companion's report manager:
// RAT and modulation texts, the band's C0, and the item "<band>-Tx-FHC-PCL<pcl>" with the
// landing power against the level's limits. `pcls` is the band's PCL by level index.
UtsUnreachableLevel UnreachableLevelRows(ReportManager& reports, const char* rat,
                                         const char* modulation, uint32_t c0, const char* bandName,
                                         const int32_t* pcls);

// The levels entry `entry` of `entries` serves, top down: one entry serves every level from
// `levelTop` to 0; of two, the first serves the top down to `split` (the level index of the
// lowest PCL above the band's minimum power, where the APC DC offset changes) and the second
// the levels below it.
struct UtsEntryLevels {
    int16_t top = 0;
    int16_t bottom = 0;
};
UtsEntryLevels UtsEntryLevelsOf(int16_t levelTop, int16_t split, size_t entry, size_t entries);

// The level index of a PCL the band has (0 for any other PCL).
int16_t UtsLevelOfPcl(uint32_t band, int32_t pcl);

// What evaluating an entry needs besides its samples and levels: the Tx power item's DAC
// curve and level DACs (its own calculation, which writes its own report lines), the status
// a failure fills and the log the judgement's lines go to.
class IUtsEntryDacs {
  public:
    // The rising samples between the two powers fitted to a spline: the curve's powers, DACs
    // and second derivatives, allocated with new[] and freed by the caller, and their count.
    // False, with the status filled (3000), when they give no curve.
    virtual bool FitDacCurve(const double* powers, const uint16_t* dacs, int16_t count,
                             double upperPower, double lowerPower, double** secondDerivatives,
                             double** fittedPowers, uint16_t** fittedDacs, int32_t* fitted) = 0;
    // The DAC of every level of the range into the block's level DACs along the curve of
    // `count` points (straight lines in math mode 0, the spline in mode 1).
    virtual void CalculateLevelDacs(uint32_t band, GsmTxBandBlock* block, const double* powers,
                                    const int16_t* dacs, int16_t count, const UtsLevelRange& levels,
                                    const double* secondDerivatives, uint8_t mathMode) = 0;
    virtual CQuorErrorStatus& Status() = 0;
    virtual void LogErrorLine(const std::string& line) = 0;

  protected:
    ~IUtsEntryDacs() = default;
};

// The DACs of the levels top down to bottom into the block's level DACs. False, with the
// status set (3000), for fewer than 2 or more samples than the entry holds and for a failed
// fit; an unsupported math mode throws 1002. Then every level of the range is judged: aiming
// at its target (wanted power plus correction), the phone lands at the target where the
// sweep reaches it and at the nearest reached power elsewhere; a landing outside the level's
// limits (a stuck, weak or saturating PA, a power that does not move with the code, a wanted
// power no phone gives) is logged and reported, and once every level was judged the status
// (4000, "measure power") is thrown with the block as it was.
bool EvaluateUtsEntry(IUtsEntryDacs& dacs, uint32_t band, GsmTxBandBlock* block,
                      const UtsEntrySamples& samples, const UtsLevelRange& levels);

}  // namespace QUORCalibrationLibrary
