#pragma once
// The WCDMA non-signalling model on the bench (formulas in quorsim/wcdma_nsft.h): the
// instrument's test case and cell power, the phone's test mode, its maximum and minimum
// power through the PA control levels it holds and what the instrument measures of them, and
// the bit errors of its receiver.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "bench/model/per_handle_store.h"
#include "platform/instrument_records.h"
#include "quorsim/wcdma_nsft.h"

namespace quorsim {

class Bench;

struct WcdmaNsftPhone {
    std::optional<int> band;  // in the test mode
    std::uint16_t uplinkUarfcn = 0;
    std::uint16_t downlinkUarfcn = 0;
    int ilpcStepCode = 0;
    std::uint32_t bits = 0;
    std::uint32_t errors = 0;
    WcdmaNsftFaults faults;
    // What the phone truly sent at its maximum in the test mode, dBm, by band.
    std::map<int, double> trueMaxPowerDbm;
};

struct WcdmaNsftInstrument {
    std::optional<QUORCalibrationLibrary::WcdmaNsftPreSetting> preSetting;
    std::optional<QUORCalibrationLibrary::WcdmaNsftTestCase> testCase;
    std::optional<QUORCalibrationLibrary::WcdmaNsftMeasureSetting> measureSetting;
    bool berStarted = false;
    char ilpcSegment = 0;  // the segment started, 0 for none
};

PerHandleStore<WcdmaNsftPhone>& WcdmaNsftPhones();
PerHandleStore<WcdmaNsftInstrument>& WcdmaNsftInstruments();

inline constexpr double kWcdmaNsftMinTargetDbm = -50.0;
inline constexpr int kWcdmaNsftIlpcSteps = 10;

// The test case's downlink at the cell search level; false on a UARFCN outside every band.
bool SetWcdmaNsftCase(Bench& bench, int handle,
                      const QUORCalibrationLibrary::WcdmaNsftTestCase& testCase);
// The cell power of a BER or RSSI step; false without a test case.
bool SetWcdmaNsftCellPower(Bench& bench, int handle, double cellDbm);

// The phone enters the test mode on a channel pair: kQuorOk, kQuorNoDownlink or
// kQuorInvalidArgument.
int StartWcdmaNsft(Bench& bench, int handle, std::uint16_t downlinkUarfcn,
                   std::uint16_t uplinkUarfcn);
void StopWcdmaNsft(Bench& bench, int handle);

// The instrument's measurement of the phone driven to its maximum (the block; backed off
// digitally by `backOffDb`, as an HSPA sub-test asks) or its minimum; nothing when the phone
// sends nothing on the case's uplink.
bool MeasureWcdmaNsftMaxPower(Bench& bench, int handle,
                              QUORCalibrationLibrary::WcdmaNsftMaxPowerResult* result,
                              double backOffDb = 0.0);
std::optional<double> MeasureWcdmaNsftMinPowerDbm(Bench& bench, int handle);
// The powers the instrument measures after each TPC step of an inner-loop power-control
// segment (letter A to H); nothing when the phone sends nothing on the case's uplink.
std::optional<std::vector<double>> MeasureWcdmaNsftIlpc(Bench& bench, int handle, char segment);
// The BER of the phone's receiver (%, noise averaged over `samples`); nothing outside the
// test mode.
std::optional<double> WcdmaNsftBerPct(Bench& bench, int handle, std::uint32_t samples);

// What the phone reports of the generator on a path (0 main, 1 diversity) in an LNA mode: the
// level through its Rx chain with the Rx level noise, plus the path loss it holds for the
// sub-band, mode and temperature, in `unitsPerDb` (4 or 32); nothing when it lacks the path.
std::optional<std::int32_t> WcdmaHeldRssiReport(Bench& bench, int handle, int band, int path,
                                                int lnaMode, std::uint32_t uarfcn,
                                                double downlinkMHz, int unitsPerDb);

// The signed step bounds (lower, upper) of an ILPC segment in the limits: algorithm 1 at 1 dB
// for D to F, at 2 dB for G and H, algorithm 2 for A to C; a segment passes while every step
// between two measured powers lies within them.
std::pair<double, double> WcdmaIlpcStepBounds(
    const QUORCalibrationLibrary::WcdmaNsftIlpcLimits& limits, char segment);
bool WcdmaIlpcPasses(const QUORCalibrationLibrary::WcdmaNsftIlpcLimits& limits, char segment,
                     const std::vector<double>& powers);

}  // namespace quorsim
