#pragma once
// Where a Tx power level lands with the gain a single sweep stored for it, told from the
// sweep's own measurements. A sweep measures each level once (or at a few approach points) and
// moves its gain by the miss, as if the PA followed every change of drive; a PA that gives out
// below the top level does not, so the stored gain is judged again: with less drive than the
// level's own measurement the output follows the drive, up to the strongest drive the sweep
// asked of the PA mode it runs between the measured points, and beyond that it grows only as
// steeply as the strongest point rose over the span below it (0 for a saturated PA; a slope
// the noise may have flattened counts as following). Never more than the drive added to the
// level's own measurement: points of levels with gains of their own can run steeper.

#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

// One measurement of a PA mode: the drive the step asked for, in dB up to a constant of the
// mode (higher asks for more output), and the power read for it.
struct TxSweepPoint {
    double driveDb = 0.0;
    double powerDbm = 0.0;
};

// A level to judge: its own measurement (the point its gain was moved from), the drive its
// stored gain asks for, its target and the tolerance around it.
struct TxLevelToJudge {
    int level = 0;
    TxSweepPoint own;
    double storedDriveDb = 0.0;
    double targetDbm = 0.0;
    double toleranceDb = 0.0;
};

struct TxLevelVerdict {
    int level = 0;
    double targetDbm = 0.0;
    double landingDbm = 0.0;
    double lowerDbm = 0.0;
    double upperDbm = 0.0;
    bool passed = false;
};

// The power the level lands at among the PA mode's measurements (its own included); a sweep
// without a finite reading gives not-a-number, which fails every limit.
double TxLandingDbm(const std::vector<TxSweepPoint>& mode, const TxLevelToJudge& level);
TxLevelVerdict JudgeTxLevel(const std::vector<TxSweepPoint>& mode, const TxLevelToJudge& level);

// "<prefix> band <band> level <level>: aiming at ... lands at ..., outside ... to ..." for a
// failed verdict's error line.
std::string TxLevelFailureLine(const char* prefix, const char* band, const TxLevelVerdict& v);

// The bands whose stored levels failed in a sweep over several bands. A failing band keeps its
// table (nothing is written before the sweep's end) and the sweep goes on judging the others,
// so that the failure names every band that failed, not only the first.
class TxLevelFailedBands {
  public:
    void Add(const std::string& band);
    void Clear() { m_bands.clear(); }
    bool Empty() const { return m_bands.empty(); }
    bool Has(const std::string& band) const;
    // "<prefix> Tx levels failed in band 1, band 5".
    std::string Line(const char* prefix) const;
    // At a sweep's end: false when no band failed; else the line logged as an error on the
    // handle, the bands forgotten, and true (the caller then fails the item).
    bool TakeFailure(uint32_t handleId, const char* prefix);

  private:
    std::vector<std::string> m_bands;
};

}  // namespace QUORCalibrationLibrary
