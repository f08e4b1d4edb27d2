#pragma once
// The non-signalling state of the bench: per phone its sensitivity truth where a test set it,
// its faults, the mixed Rx session it runs (request, block counters) and the traditional Tx
// step it transmits; per DUT the instrument's NSFT downlink and Tx measurement set-up.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/mmrf/lte_tx_state.h"
#include "bench/model/per_handle_store.h"
#include "bench/nsft/nr_nsft_state.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_power.h"

namespace quorsim {

struct NsftMixRxSession {
    QUORCalibrationLibrary::LteMixRxRequest request{};
    std::uint32_t goodCount = 0;
    std::uint32_t errorCount = 0;
    std::uint16_t rxRoute = 0;  // the Rx route the phone listens on
};

// A Tx step the phone's sequencer put on air, as the instrument's list sees it go by.
struct NsftOnAir {
    QUORCalibrationLibrary::LteTraditionalTxNsftRequest step{};
    LteTone tone;
    // What the TAS state held while the step was on air added on its Tx path, when a state
    // switch inside the run may have moved it since.
    std::optional<double> tasPathDb = std::nullopt;
};

// A Tx step by (band, UL frequency in 100 kHz, requested power in 1/256 dBm).
using LteNsftTxKey = std::tuple<int, int, int>;
// An Rx step by (Rx route, downlink power in thousandths of a dBm).
using LteNsftRxKey = std::pair<int, long>;
struct LteNsftRxTruth {
    // Per path (main, diversity): the level at the antenna (nothing for a path that heard
    // nothing) and the sensitivity there at the step's bandwidth (nothing for a path the step
    // did not measure).
    std::optional<double> levelDbm[2];
    std::optional<double> sensitivityDbm[2];
};

// The Tx and Rx route counts of one step of an LTE Tx and Rx run by plan.
struct NsftListRouteCounts {
    std::uint16_t tx = 0;
    std::uint16_t rx = 0;
};

struct NsftListStep {
    std::uint32_t type = 0;
    std::uint16_t widthMs = 0;
    std::optional<QUORCalibrationLibrary::SfftListTxStepInfo> tx;
    std::optional<QUORCalibrationLibrary::SfftListRxStepInfo> rx;
};

struct NsftInstrumentList {
    std::vector<NsftListStep> steps;
    std::uint8_t triggerMode = 0;  // 0 by the phone's Tx, 1 by the downlink
    bool started = false;
    // The step a Tx-triggered list is at: the instrument follows the phone's steps.
    std::size_t current = 0;
};

// The LTE PUSCH of the transceiver power test in force: the power asked and the output at
// the antenna (dBm) on the route.
struct LteTpcPusch {
    std::uint16_t route = 0;
    LteNsftTxKey step{};  // its band, UL frequency (100 kHz) and power asked (1/256 dBm)
    double requestedDbm = 0.0;
    double outputDbm = 0.0;
};

// The WCDMA DPCH at a target power in force: its band, the power asked and the output at the
// antenna (dBm).
struct WcdmaTpcDpch {
    int band = 0;
    double requestedDbm = 0.0;
    double outputDbm = 0.0;
};

// The two-uplink CA transmission in force: the primary carrier is the tone on air (the
// instrument reads its quality there); the secondary carrier's uplink and true output sit
// beside it, silent when it has no resource blocks.
struct LteTwoCarrierOnAir {
    int band = 0;
    std::uint16_t pccUlFrequency = 0;
    std::uint16_t sccUlFrequency = 0;
    double pccOutputDbm = 0.0;
    std::optional<double> sccOutputDbm;
};

struct NsftPhone {
    std::map<std::tuple<SimRat, int, int>, double> sensitivityDbm;       // (RAT, band, path)
    std::map<std::pair<std::uint16_t, int>, double> lteRxRouteOffsetDb;  // (route, bandwidth)
    std::map<SimRat, double> sensitivityWorseDb;
    NsftFaults faults;
    std::optional<NsftMixRxSession> mixRx;
    std::optional<QUORCalibrationLibrary::LteTraditionalTxNsftRequest> txStep;
    // The Tx steps of the sequencer's last run, in the order they went on air.
    std::vector<NsftOnAir> listOnAir;
    // The route counts of each step of the last LTE Tx and Rx run by plan, by band slot, as far
    // as the phone got.
    std::vector<std::vector<NsftListRouteCounts>> listRouteCounts;
    nsft::TxPowerTruth txPower;
    NrNsftPhone nr;
    std::optional<LteTpcPusch> lteTpcPusch;
    std::optional<WcdmaTpcDpch> wcdmaTpcDpch;
    // After the path flag, until the LTE test mode stops: test steps on the SAW path.
    bool sawPath = false;
    // The LTE Rx paths the phone measures by default: bit 0 main, bit 1 diversity.
    std::uint8_t lteRxAntennaMask = 3;
    // The phone reads a list plan's Tx sweep with its own step count and two RB allocations
    // after the start and step (the multi-port V7 form); otherwise it sweeps for as long as the
    // instrument's list triggers, on every RB.
    bool lteSweepStepCount = false;
    // What the LTE test's figures are judged against: the true output of each Tx step the
    // instrument measured and what each path heard of each Rx step.
    std::map<LteNsftTxKey, double> lteTrueTxDbm;
    // The transceiver power test's true output at the antenna and at the transceiver of each
    // step the phone reported, by the same key.
    std::map<LteNsftTxKey, double> lteTpcTrueAntennaDbm;
    std::map<LteNsftTxKey, double> lteTpcTrueTransceiverDbm;
    std::map<LteNsftRxKey, LteNsftRxTruth> lteRxTruth;
    // The car kit of each LTE route (Tx, Rx main, Rx diversity: path 0, 1, 2) and the true
    // loss of each car kit's own cable by (direction, car kit).
    std::map<std::pair<std::uint16_t, int>, int> lteRouteCarkits;
    // The band number of each route path the car-kit map names.
    std::map<std::pair<std::uint16_t, int>, int> lteRouteBands;
    // The Rx route each Tx route synchronises on (the phone's Tx-to-Rx table).
    std::map<std::uint16_t, std::uint16_t> lteTxSyncRoutes;
    // The route the phone listens on reaches the cell through its diversity car kit alone.
    bool lteRouteDiversityAlone = false;
    std::map<std::pair<int, int>, double> carkitCableLossDb;
    // The list-mode route switch times (ms: FDD, TDD) the phone was given, if any.
    std::optional<std::array<std::uint8_t, 2>> lteRouteSwitchTimesMs;
    std::optional<LteTwoCarrierOnAir> lteTwoCarriers;
    // The last two-uplink PUSCH request of generations 4 on, as the phone received it.
    std::optional<std::array<std::uint8_t, 84>> lteTwoCarrierV5Request;
};

struct NsftDownlink {
    int band = 0;  // band number
    std::uint16_t dlFrequency = 0;
    double powerDbm = -200.0;
};

struct NsftInstrument {
    std::optional<NsftDownlink> downlink;
    std::optional<QUORCalibrationLibrary::LteNsftTxMeasureConfig> txMeasure;
    NsftInstrumentLimits limits;
    std::optional<NsftInstrumentList> list;
    NrNsftInstrument nr;
    // The Tx plan run by arrangement, as configured; its sync downlink's bandwidth index.
    std::shared_ptr<const QUORCalibrationLibrary::LteNsftTxPlan> legacyTxPlan;
    std::optional<std::uint8_t> syncBandwidth;
    // The Tx and Rx list plan, as initiated; a Tx plan configured after it replaces it.
    std::shared_ptr<const QUORCalibrationLibrary::LteNsftPlanInstRecord> legacyTrxPlan;
    // A multi-port instrument puts a list plan's downlink on one Rx port alone: 1 main, 2
    // diversity. Unset, the downlink reaches both paths.
    std::optional<int> drivenRxDirection;
    // Traditional Tx fetches still to be answered blank, and the value they carry.
    std::uint32_t blankTxFetches = 0;
    double blankTxFetchValue = 0.0;
    // The two-uplink CA test case and measurement set up.
    std::optional<QUORCalibrationLibrary::Lte2UlCcaPreSetting> twoUlPreSetting;
    std::optional<QUORCalibrationLibrary::Lte2UlCcaMeasureCmd> twoUlMeasure;
    // The multi-port LTE Rx ports opened by list and not closed again, in opening order.
    std::vector<int> lteOpenRxPorts;
};

// One blank Tx fetch of the DUT's instrument taken: its value, or nothing once the instrument
// measures again.
std::optional<double> TakeBlankTxFetch(int handle);

class NsftState {
  public:
    static NsftState& Instance();
    void Reset();

    PerHandleStore<NsftPhone>& Phones() { return m_phones; }
    PerHandleStore<NsftInstrument>& Instruments() { return m_instruments; }

  private:
    PerHandleStore<NsftPhone> m_phones;
    PerHandleStore<NsftInstrument> m_instruments;
};

}  // namespace quorsim
