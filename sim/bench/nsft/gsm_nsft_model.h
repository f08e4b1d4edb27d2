#pragma once
// The GSM/EDGE non-signalling model on the bench (formulas in quorsim/gsm_nsft.h): the test
// case the instrument sets up, whether the phone synchronises to it, the burst the phone
// sends from the ramp tables it holds, what the instrument measures of that burst, and what
// the phone reports of the traffic channel.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "bench/model/per_handle_store.h"
#include "bench/nsft/gsm_nsft_kpi.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/gsm_list.h"
#include "quorsim/gsm_nsft.h"

namespace quorsim {

class Bench;

// What the phone was told by its last test-mode request.
struct GsmNsftRequestFields {
    int band = 0;
    std::uint16_t bchArfcn = 0;
    std::uint16_t tchArfcn = 0;
    int pcl = 0;
    bool epsk = false;
    std::uint32_t rxPath = QUORCalibrationLibrary::kGsmNsftRxPathBoth;
    double tchCellDbm = -85.0;  // as the request names it: it picks the LNA state
};

struct GsmNsftPhone {
    std::optional<GsmNsftRequestFields> session;
    bool rxLevelStarted = false;
    std::optional<std::uint32_t> sberTargetFrames;
    std::uint32_t sberFrames = 0;
    std::uint32_t sberErrors = 0;
    GsmNsftFaults faults;
    // What the phone truly sent of each test-mode burst the instrument measured, dBm, by
    // (8PSK, band, PCL): the figure a test's measured power is judged against.
    std::map<std::tuple<bool, int, int>, double> trueOutputDbm;
};

// The instrument's list: armed after its pre-setting, and what it measured of the phone's run.
struct GgeListTester {
    bool preset = false;
    std::shared_ptr<const QUORCalibrationLibrary::GgeListTesterPlan> plan;
    std::shared_ptr<const QUORCalibrationLibrary::GgeListTesterResult> result;
    GgeListInstrumentFaults faults;
};

struct GsmNsftInstrument {
    std::optional<QUORCalibrationLibrary::GgeNsftTestConfig> testCase;
    bool edge = false;
    int expectedModulation = 0;
    int expectedPcl = 0;
    GgeListTester list;
};

class GsmNsftState {
  public:
    static GsmNsftState& Instance();
    void Reset();
    PerHandleStore<GsmNsftPhone>& Phones() { return m_phones; }
    PerHandleStore<GsmNsftInstrument>& Instruments() { return m_instruments; }

  private:
    PerHandleStore<GsmNsftPhone> m_phones;
    PerHandleStore<GsmNsftInstrument> m_instruments;
};

// The instrument sets up its test case: the generator sends the BCH level on the downlink of
// the case's TCH.
void SetGgeNsftCase(Bench& bench, int handle,
                    const QUORCalibrationLibrary::GgeNsftTestConfig& config, bool edge);

// The phone enters (or changes) the test mode: kQuorOk and the burst on air, kQuorNoDownlink
// when it cannot synchronise, kQuorInvalidArgument for a request outside its bands.
int StartGsmNsft(Bench& bench, int handle, const GsmNsftRequestFields& request);

struct GsmNsftMeasurement {
    double powerDbm = 0.0;
    double frequencyErrorHz = 0.0;
    double originOffsetDb = 0.0;
    GsmNsftTxQuality quality;
};
// What the instrument measures of the burst on air at its case's TCH; nothing when the phone
// sends nothing there.
std::optional<GsmNsftMeasurement> MeasureGsmNsftStep(Bench& bench, int handle);

// The instrument's GMSK and EDGE step records of a measurement: every figure NaN (EDGE PVT -1)
// when there is none.
QUORCalibrationLibrary::GgeNsftTxResult GgeTxResultOf(
    const std::optional<GsmNsftMeasurement>& measured);
QUORCalibrationLibrary::EdgeNsftStepResult EdgeStepResultOf(
    const std::optional<GsmNsftMeasurement>& measured);

// The true outputs of the test-mode bursts the instrument measured (GsmNsftPhone).
std::map<std::tuple<bool, int, int>, double> GsmNsftTrueOutputs(int handle);

// The phone's receive levels of the traffic channel (RXLEV of each path it listens on).
QUORCalibrationLibrary::GsmNsftRxLevel GsmNsftRxLevels(Bench& bench, int handle);
// The bit error ratio of the phone's receiver on the traffic channel, in percent, its noise
// averaged over `samples`; nothing outside the test mode.
std::optional<double> GsmNsftBerPct(Bench& bench, int handle, std::uint32_t samples);

}  // namespace quorsim
