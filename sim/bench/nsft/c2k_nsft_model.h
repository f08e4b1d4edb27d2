#pragma once
// The legacy C2K non-signalling model on the bench (formulas in quorsim/c2k_nsft.h): the
// instrument's forward link and test case, the phone's test mode, power-up and frame counts,
// its traffic channel at a target, what the instrument measures of it, and the RSSI report.

#include <cstdint>
#include <map>
#include <optional>

#include "bench/model/per_handle_store.h"
#include "bench/nsft/c2k_list_state.h"
#include "bench/nsft/nsft_kpi.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/c2k_nsft.h"

namespace quorsim {

class Bench;

struct C2kNsftPhone {
    bool testMode = false;
    bool poweredUp = false;
    std::uint32_t badFrames = 0;
    std::uint32_t totalFrames = 0;
    C2kNsftFaults faults;
    C2kListPhone list;
    // What the phone truly sent of each test-mode burst the instrument measured, dBm, by the
    // power it was told to send (in thousandths of a dBm).
    std::map<int, double> trueOutputDbm;
};

struct C2kNsftInstrument {
    std::optional<QUORCalibrationLibrary::C2kNsftTestCase> testCase;
    double cellDbm = -200.0;
    std::optional<QUORCalibrationLibrary::C2kNsftPowerSetting> power;
    C2kListTester list;
};

PerHandleStore<C2kNsftPhone>& C2kNsftPhones();
PerHandleStore<C2kNsftInstrument>& C2kNsftInstruments();

struct C2kNsftQuality {
    double evmPct = 0.0;
    double rho = 0.0;
    double adjacentDbc = 0.0;
    double alternateDbc = 0.0;
    bool spurPassed = false;
};
// The quality of an output against its chain's saturation, by the C2K row.
C2kNsftQuality C2kNsftQualityOf(const NsftKpiRow& row, double outputDbm, double saturationDbm);
// The PA mode the phone takes for a target.
int C2kNsftPaModeFor(double targetDbm);

// The instrument's test case and cell power put the forward link on its generator.
void SetC2kNsftCase(Bench& bench, int handle,
                    const QUORCalibrationLibrary::C2kNsftTestCase& testCase);
void SetC2kNsftCellPower(Bench& bench, int handle, double cellDbm);

// The phone brings up the traffic channel and counts the frames on the path it listens on:
// kQuorOk, kQuorNoDownlink, kQuorInvalidArgument.
int PowerUpC2kNsft(Bench& bench, int handle, unsigned int bandClass, unsigned int channel,
                   unsigned int frames);
// The phone's traffic channel at a target (false outside a powered-up test mode).
bool TransmitC2kNsft(Bench& bench, int handle, double targetDbm);
void ExitC2kNsft(Bench& bench, int handle);

struct C2kNsftMeasurement {
    double powerDbm = 0.0;
    double frequencyErrorHz = 0.0;
    double timeErrorUs = 0.0;
    double iqOriginOffsetDb = 0.0;
    C2kNsftQuality quality;
};
// What the instrument measures of the traffic channel on its case's uplink; nothing there
// when nothing is on air.
std::optional<C2kNsftMeasurement> MeasureC2kNsft(Bench& bench, int handle);

// The phone's RSSI report of the case's forward link, through its receivers and held tables.
QUORCalibrationLibrary::C2kNsftRssiReport C2kNsftRssi(Bench& bench, int handle,
                                                      unsigned int bandClass, unsigned int channel);

}  // namespace quorsim
