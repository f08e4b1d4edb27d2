// The NR FR2 list mode on the chamber: the instrument's list of timed steps and the phone's
// entries run in step on the chamber model, so a list measures what the traditional test
// measures of the same phone. Expected values come from the module and loss truth set here and
// the formulas of quorsim/fr2.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "quorsim/fr2.h"
#include "quorsim/lte_nr_modes.h"
#include "quorsim/nsft.h"
#include "sim/nsft/fr2_chamber_support.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

// Plays the instrument's list of timed steps against the phone's list of entries on the simulated
// bench and compares what each side reports with the truth set for the module and the horn. One
// builder class lays out each side, and the fixture sets truth, losses, switch, port and timing
// before a test runs. The order within a run matters: Start arms the instrument, Run plays the
// phone's entries, and Fetch then reads the uplink powers. Downlink figures come back in the
// phone's confirms, in the order of its reporting entries. The tests then disturb one condition at
// a time, such as losses, step times, tuning, limits or the switch.
constexpr int kBand = 257;
constexpr std::uint32_t kRfKhz = 28000000;
constexpr int kHead = 1;
constexpr unsigned kSwitchV = 3;  // head 1, V
constexpr double kLossUp = 37.5;  // the chamber's true loss of head 1 V, each direction
constexpr double kLossDown = 36.5;
constexpr float kTxStepMs = 10.0f;
constexpr float kFreqStepMs = 20.0f;
// RSRP is the power of one resource element and RSSI that of the whole carrier. With 12
// subcarriers in each of 66 resource blocks, 792 elements share the power, so a flat -75 dBm
// carrier has an RSRP near -103.99 dBm.
constexpr double kRsrpBelowRssiDb = 28.98732;  // 10 log10(12 x 66): 100 MHz at 120 kHz
constexpr std::array<std::uint8_t, 16> kBestAwvV = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

quorsim::Fr2PolarTruth Truth(int beam, double errorDb, double sensitivityDbm,
                             std::array<std::uint8_t, 16> awv) {
    quorsim::Fr2PolarTruth truth;
    truth.bestBeam = beam;
    truth.eirpErrorDb = errorDb;
    truth.bestAwv = awv;
    truth.rxSensitivityDbm = sensitivityDbm;
    return truth;
}

// One frequency serves both the uplink and the downlink sync. It is the frequency the instrument
// tunes to, so the AIF test passes an IF here while the phone's entries keep the RF.
NrFr2TradTxStepConfig TxConfig(float target, std::uint32_t khz = kRfKhz) {
    NrFr2TradTxStepConfig config{};
    config.band = kBand;
    config.ulFrequencyKhz = config.dlSyncFrequencyKhz = khz;
    config.targetPowerDbm = target;
    config.dlSyncPowerDbm = -60.0f;
    config.scs = 3;
    config.bandwidthMhz = 100;
    config.rbLength = 66;
    return config;
}

// The tone flag sets the sync mode and its offset together. The 9600 kHz offset equals the one
// Listen puts in the phone's sync and sensitivity entries; keep the two the same.
NrFr2ListRxConfig RxConfig(float cellDbm, bool tone, std::uint32_t khz = kRfKhz) {
    NrFr2ListRxConfig config{};
    config.band = kBand;
    config.scs = 3;
    config.bandwidthMhz = 100;
    config.dlFrequencyKhz = khz;
    config.dlSyncPowerDbm = cellDbm;
    config.syncMode = tone ? 1 : 0;
    config.toneOffsetKhz = tone ? 9600 : 0;
    return config;
}

// The instrument's list: steps with set-ups kept where their pointers stay valid.
class InstrumentList {
  public:
    // Stores the bare pointer, not the set-up behind it, so whatever info points to must live as
    // long as the list. Null stands for a step with no set-up.
    InstrumentList& Step(std::uint32_t type, float widthMs, const void* info = nullptr) {
        m_steps.push_back({type, widthMs, info});
        return *this;
    }
    // The step points at the element just placed in the deque. Adding to the end of a deque leaves
    // references to earlier elements valid; a vector could reallocate and strand the pointers of
    // earlier steps.
    InstrumentList& Tx(std::uint32_t type, float widthMs, const NrFr2TradTxStepConfig& config) {
        return Step(type, widthMs, &m_tx.emplace_back(config));
    }
    InstrumentList& Rx(std::uint32_t type, float widthMs, const NrFr2ListRxConfig& config) {
        return Step(type, widthMs, &m_rx.emplace_back(config));
    }
    InstrumentList& Frequency(std::uint32_t khz) {
        return Step(kFr2ListFreqChange, kFreqStepMs,
                    &m_frequencies.emplace_back(NrFr2ListFrequency{khz}));
    }
    // A view into this object's steps, not a copy: it holds until a step is added or the list is
    // destroyed. Callers therefore take it just before the platform call.
    NrFr2InstList List() const {
        return {static_cast<std::uint32_t>(m_steps.size()), m_steps.data()};
    }
    // Counts measured Tx steps alone, leaving out the uplink sync and the Tx start although they
    // carry the same kind of set-up. Instrument() gives 2, which is the number of result records
    // Fetch provides.
    std::size_t TxSteps() const {
        std::size_t count = 0;
        for (const NrFr2ListStep& step : m_steps) {
            count += step.stepType == kFr2ListSfftTx ? 1 : 0;
        }
        return count;
    }

  private:
    // The steps point into the deques below. Moving the list keeps those addresses, but a copy's
    // steps would still point into the source, so the list is to be moved or passed by reference.
    std::vector<NrFr2ListStep> m_steps;
    std::deque<NrFr2TradTxStepConfig> m_tx;
    std::deque<NrFr2ListRxConfig> m_rx;
    std::deque<NrFr2ListFrequency> m_frequencies;
};

// The phone's entries and how many of them report.
class PhoneList {
  public:
    // Copies the record's bytes to the start of the entry and leaves the rest zero. Record must be
    // trivially copyable and no larger than info.
    template <typename Record>
    PhoneList& Add(std::uint32_t type, const Record& record) {
        Fr2SfftListEntry entry{};
        entry.type = type;
        std::memcpy(entry.info, &record, sizeof record);
        m_entries.push_back(entry);
        // The conditional takes in the whole comparison: the count grows by one for a PUSCH or a
        // mixed Rx entry and by zero for other types. Run passes this count as the number of
        // confirms.
        m_reporting += type == kFr2SfftPuschTx || type == kFr2SfftMixRx ? 1 : 0;
        return *this;
    }
    // An entry whose info stays all zero, used for types that need no record. It does not add to
    // the reporting count.
    PhoneList& Bare(std::uint32_t type) {
        Fr2SfftListEntry entry{};
        entry.type = type;
        m_entries.push_back(entry);
        return *this;
    }
    PhoneList& Pusch(std::uint32_t signal, int beam = 4, double backoffV = 1.0) {
        QUOR_NR_FR2_PUSCH_TX_REQ request{};
        request.mode = signal;
        request.headIdx = kHead;
        request.txBeamIdx = static_cast<std::uint8_t>(beam);
        request.bandNo = kBand;
        // Backoff travels in 1/256 dB, truncated toward zero: 1.0 dB becomes 256. The H backoff is
        // left at zero.
        request.backoffV256 = static_cast<std::int16_t>(std::trunc(256 * backoffV));
        request.scs = 3;
        request.ulFrequencyKhz = kRfKhz;
        request.bandwidth = 100000;
        return Add(kFr2SfftPuschTx, request);
    }
    // Changes the transmission already running instead of starting a new one, so it fills a Tx
    // step of the instrument but yields no confirm. A backoff of 3.0 dB is sent as 768.
    PhoneList& Update(double backoffV, int mcs = 0) {
        Fr2SfftTxCfgUpdate update{};
        update.backoff256[0] = static_cast<std::int16_t>(std::trunc(256 * backoffV));
        update.mcsMode = mcs;
        return Add(kFr2SfftTxCfgUpdate, update);
    }
    PhoneList& Listen(std::uint8_t mode, float cellDbm = 0.0f) {
        QUOR_NR_FR2_MIX_RX_REQ request{};
        request.one0 = mode;
        request.headIdx = kHead;
        // All 16 bits of the V mask are set, while the H mask stays zero, so the H samples read
        // the floor.
        request.awvMaskV = 0xFFFF;
        std::copy(kBestAwvV.begin(), kBestAwvV.end(), request.awvV);
        request.bandNo = kBand;
        request.scs = 3;
        request.dlFrequencyKhz = kRfKhz;
        request.bandwidth = 100000;
        // Ten samples a report, the count that Fr2MeanDbm averages by default.
        request.measurementCount = 10;
        // The cell level goes out in 1/32 dB, so -90 dBm becomes -2880. The phone's sensitivity
        // figure is this level less the measured SNR, so it must match the level of the
        // instrument's step.
        request.dlPower32 = static_cast<std::int16_t>(std::trunc(32 * cellDbm));
        request.toneOffsetKhz = mode == kFr2SfftRxSyncOrSensitivity ? 9600 : 0;
        return Add(kFr2SfftMixRx, request);
    }
    // A nonzero delta misstates the number of confirms on purpose. The buffer grows with a
    // positive delta, so a count one too high still has a record behind it; a negative delta
    // leaves the buffer at its true size.
    int Run(std::vector<Fr2SfftListConfirm>* confirms, int reportingDelta = 0) const {
        confirms->assign(m_reporting + std::max(0, reportingDelta), Fr2SfftListConfirm{});
        const Fr2SfftListHeader header{static_cast<std::int32_t>(m_entries.size())};
        return platform::QUOR_NRf_FR2_SFFT_List_mode_r(
            0, 3000, &header, m_entries.data(),
            static_cast<unsigned>(static_cast<int>(m_reporting) + reportingDelta),
            confirms->data());
    }
    std::size_t Size() const { return m_entries.size(); }

  private:
    std::vector<Fr2SfftListEntry> m_entries;
    std::uint32_t m_reporting = 0;
};

class Fr2ListBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::fr2::SetPolarTruth(0, kHead, 0, Truth(4, 0.6, -94.0, kBestAwvV));
        quorsim::fr2::SetPolarTruth(0, kHead, 1, Truth(2, -0.3, -93.0, {}));
        for (int pol = 0; pol < 2; ++pol) {
            quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, pol, quorsim::fr2::kUplink, kLossUp);
            quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, pol, quorsim::fr2::kDownlink, kLossDown);
            // This fills the instrument's table but does not put it in force. Until
            // ConfigureLosses runs, readings still carry the horn's loss.
            quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, pol, quorsim::fr2::kUplink,
                                               kLossUp);
            quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, pol, quorsim::fr2::kDownlink,
                                               kLossDown);
        }
        ASSERT_TRUE(Fr2SelectSwitchPort(0, kSwitchV));
        // List mode uses port 1 for both directions: it sends the downlink and measures the uplink
        // in one run. The step-by-step test changes the last argument to 0 and must put it back.
        ASSERT_EQ(platform::VANTIX_NRFR2_SetRfPortSetting(0, 1, 1, 1), 0);
        const NrFr2ListPreSetting preset{1, 3};
        ASSERT_EQ(platform::VANTIX_NRFR2_NSFT_ListMode_PreSetting(0, &preset), 0);
        // The phone's retune and Tx times are taken from the instrument's own step widths,
        // frequency first and Tx second, which keeps the two lists aligned.
        const Fr2SfftListTiming timing{static_cast<std::uint32_t>(kFreqStepMs),
                                       static_cast<std::uint32_t>(kTxStepMs)};
        ASSERT_EQ(platform::QUOR_NRf_FR2_SFFT_List_Mode_Set_timing_r(0, 3000, &timing), 0);
    }
    static void ConfigureLosses() {
        // Both settings are for the V polarisation of head 1 and differ in the last field, the
        // direction: 0 is uplink, 1 downlink. A failed ASSERT here leaves this helper, not the
        // calling test.
        const NrFr2OtaPortSetting settings[] = {{kBand, kHead, 0, {}, 0}, {kBand, kHead, 0, {}, 1}};
        ASSERT_EQ(platform::VANTIX_NRFR2_NSFT_ListMode_ConfigMultipleOTALoss(0, 2, settings), 0);
    }
    // A command of one port pair as the library lays it out: the syncs, two Tx power steps
    // (12 dBm, then 6 dBm with 3 dB of V backoff), an RSSI step at -75 dBm and a sensitivity
    // step at -90 dBm.
    static InstrumentList Instrument(float txWidthMs = kTxStepMs, std::uint32_t khz = kRfKhz) {
        // Built in a named local and returned by name, so the list is moved or built in place.
        // Returning the result of the chain, a reference, would copy it and leave the steps
        // pointing into a destroyed object.
        InstrumentList list;
        list.Tx(kFr2ListUplinkSync, 20, TxConfig(12, khz))
            .Rx(kFr2ListDownlinkSync, 20, RxConfig(-60, true, khz))
            .Tx(kFr2ListTxStart, 5, TxConfig(12, khz))
            .Tx(kFr2ListSfftTx, txWidthMs, TxConfig(12, khz))
            .Tx(kFr2ListSfftTx, txWidthMs, TxConfig(6, khz))
            .Step(kFr2ListTxStop, 2)
            .Frequency(kRfKhz)
            .Rx(kFr2ListSfftRxRssi, 20, RxConfig(-75, false, khz))
            .Rx(kFr2ListSfftRxSens, 20, RxConfig(-90, true, khz))
            .Step(kFr2ListWait, 0);
        return list;
    }
    static PhoneList Phone() {
        // Eight entries, five of which report. Their confirms are: 0 the sync PUSCH, 1 the
        // downlink sync, 2 the measured PUSCH, 3 the RSSI step, 4 the sensitivity step. The tests
        // index by these positions, so a reporting entry added in between shifts them.
        PhoneList list;
        list.Pusch(kFr2SfftSignalSync)
            .Listen(kFr2SfftRxSyncOrSensitivity)
            .Pusch(kFr2SfftSignalMeasured)
            .Update(3.0)
            .Bare(kFr2SfftFreqChange)
            .Listen(kFr2SfftRxRssi)
            .Listen(kFr2SfftRxSyncOrSensitivity, -90.0f)
            .Bare(kFr2SfftEnd);
        return list;
    }
    static int Fetch(const InstrumentList& list, std::vector<NrFr2ListTxResult>* results) {
        // One blank record for each measured Tx step, sized before the call because the platform
        // writes through the pointer in out.
        results->assign(list.TxSteps(), NrFr2ListTxResult{});
        NrFr2ListResults out{static_cast<std::uint32_t>(results->size()), results->data()};
        const NrFr2InstList command = list.List();
        return platform::VANTIX_NRFR2_NSFT_ListMode_Fetch(0, &command, &out);
    }
    static int Start(const InstrumentList& list) {
        const NrFr2InstList command = list.List();
        return platform::VANTIX_NRFR2_NSFT_ListMode_Init(0, &command);
    }
    // The EIRP of the V polarisation on beam 4, its best (quorsim/fr2.h).
    static double EirpV(double target, double backoff) { return target - backoff + 0.6; }
};

TEST_F(Fr2ListBenchTest, TheListMeasuresEachStepOfThePhonesRunThroughTheLossesInForce) {
    ConfigureLosses();
    const InstrumentList instrument = Instrument();
    ASSERT_EQ(Start(instrument), 0);
    std::vector<Fr2SfftListConfirm> confirms;
    ASSERT_EQ(Phone().Run(&confirms), 0);
    ASSERT_EQ(confirms.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(confirms[k].status, 1u) << "entry " << k;
    }
    std::vector<NrFr2ListTxResult> results;
    ASSERT_EQ(Fetch(instrument, &results), 0);
    // 12 dBm less 1 dB of backoff plus the module's 0.6 dB error gives 11.6 dBm; the second step
    // gives 6 - 3 + 0.6 = 3.6 dBm.
    EXPECT_NEAR(results[0].txPowerDbm, EirpV(12, 1.0), 1e-9);
    EXPECT_NEAR(results[1].txPowerDbm, EirpV(6, 3.0), 1e-9) << "after the update";
    EXPECT_TRUE(std::isnan(results[0].flatnessDb[0]));
    // The RSSI step: V hears the -75 dBm horn through its best AWV.
    const Fr2SfftListConfirm& rssi = confirms[3];
    EXPECT_EQ(rssi.sampleCount, 10);
    // The tolerance is one count of the 1/128 dB samples. -75 dBm is exactly -9600 counts, but the
    // RSRP below falls between two counts.
    EXPECT_NEAR(Fr2MeanDbm(rssi.rssi[0]), -75.0, 1.0 / 128);
    EXPECT_NEAR(Fr2MeanDbm(rssi.rsrp[0]), -75.0 - kRsrpBelowRssiDb, 1.0 / 128);
    EXPECT_NEAR(Fr2MeanDbm(rssi.rssi[1]), -128.0, 1.0 / 128) << "H does not listen (mask 0)";
    EXPECT_EQ(rssi.passedBlocks + rssi.failedBlocks, 50u);
    EXPECT_EQ(rssi.failedBlocks, 0u) << "19 dB above sensitivity";
    // Sensitivity: SNR = -90 - (-94) = 4 dB; the level named less it is the truth, -94 dBm.
    const Fr2SfftListConfirm& sens = confirms[4];
    // Both figures are in 1/32 dB, so 4 dB reads 128 and -94 dBm reads -3008.
    EXPECT_EQ(sens.snr32[0], 4 * 32);
    EXPECT_EQ(sens.sensitivity32[0], -94 * 32);
}

TEST_F(Fr2ListBenchTest, StepModeAndListModeGiveTheSameFiguresForTheSamePhone) {
    constexpr double kNoise = 0.2;
    quorsim::NoiseSigma noise;
    noise.powerDb = kNoise;
    quorsim::rf::SetNoise(noise);
    // Both through a horn 37.5 dB lossy, compensated by the instrument's table.
    ConfigureLosses();
    double listSum = 0.0;
    double stepSum = 0.0;
    constexpr int kRuns = 16;
    for (int run = 0; run < kRuns; ++run) {
        const InstrumentList instrument = Instrument();
        ASSERT_EQ(Start(instrument), 0);
        std::vector<Fr2SfftListConfirm> confirms;
        ASSERT_EQ(Phone().Run(&confirms), 0);
        std::vector<NrFr2ListTxResult> results;
        ASSERT_EQ(Fetch(instrument, &results), 0);
        listSum += results[0].txPowerDbm;

        // Step mode measures through the same port set to analyse only. The loss for each
        // direction is then configured through the step-mode calls, downlink first and uplink
        // second.
        ASSERT_EQ(platform::VANTIX_NRFR2_SetRfPortSetting(0, 1, 1, 0), 0);
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_ConfigOTALoss_r(0, kBand, kHead, 0, 0), 0);
        const NrFr2TradTxStepConfig config = TxConfig(12);
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxInit_r(0, &config), 0);
        QUOR_NR_FR2_PUSCH_TX_REQ pusch{};
        pusch.one0 = 1;
        pusch.mode = 1;
        pusch.headIdx = kHead;
        pusch.txBeamIdx = 4;
        pusch.bandNo = kBand;
        // 256 is 1 dB, the same backoff as the list's first measured PUSCH, and beam and head
        // match too. Without that the two averages would not be comparable.
        pusch.backoffV256 = 256;
        pusch.ulFrequencyKhz = kRfKhz;
        QUOR_NR_FR2_PUSCH_TX_CNF sync{};
        ASSERT_EQ(platform::QUOR_NRf_FR2_TxPusch_V8_r(0, 10000, &pusch, &sync), 0);
        NrFr2TradTxResult step{};
        ASSERT_EQ(platform::VANTIX_NRFR2_TRAD_NSFT_TxFetch_r(0, &config, &step), 0);
        stepSum += step.txPowerDbm;
        // Stops the PUSCH the step test left running and then returns the port to its list-mode
        // setting, so the next pass of the loop starts as the first did.
        ASSERT_EQ(platform::QUOR_NRf_TestStop_V7_r(0, 10000), 0);
        ASSERT_EQ(platform::VANTIX_NRFR2_SetRfPortSetting(0, 1, 1, 1), 0);
    }
    // Four standard deviations of a mean of 16 readings: 4 x 0.2 / 4 = 0.2 dB. Fewer runs widen
    // the band.
    const double tolerance = 4 * kNoise / std::sqrt(kRuns);
    EXPECT_NEAR(listSum / kRuns, EirpV(12, 1.0), tolerance);
    EXPECT_NEAR(stepSum / kRuns, EirpV(12, 1.0), tolerance);
}

TEST_F(Fr2ListBenchTest, WithoutTheListsLossesTheHornsTrueLossShows) {
    const InstrumentList instrument = Instrument();
    ASSERT_EQ(Start(instrument), 0);
    std::vector<Fr2SfftListConfirm> confirms;
    ASSERT_EQ(Phone().Run(&confirms), 0);
    // -60 dBm less 36.5 dB still syncs (-96.5 dBm above -102 dBm).
    EXPECT_EQ(confirms[0].status, 1u);
    std::vector<NrFr2ListTxResult> results;
    ASSERT_EQ(Fetch(instrument, &results), 0);
    // With no compensation the reading is 11.6 - 37.5 = -25.9 dBm, and the phone hears the RSSI
    // step at -75 - 36.5 = -111.5 dBm.
    EXPECT_NEAR(results[0].txPowerDbm, EirpV(12, 1.0) - kLossUp, 1e-9);
    EXPECT_NEAR(Fr2MeanDbm(confirms[3].rssi[0]), -75.0 - kLossDown, 1.0 / 128);
}

TEST_F(Fr2ListBenchTest, StepTimesOutOfStepWithTheInstrumentMeasureNothing) {
    ConfigureLosses();
    // txMeasured decides both whether the fetch succeeds and whether the second Tx power is a
    // number; rssiRuns decides the status of the entry after the retune. The mismatches are
    // independent, so each spoils its own half and leaves the other intact.
    struct Case {
        const char* what;
        Fr2SfftListTiming timing;
        bool txMeasured;
        bool rssiRuns;
    };
    const Case cases[] = {
        {"in step", {20, 10}, true, true},
        {"Tx entries 2 ms short of the instrument's window", {20, 8}, false, true},
        {"a retune 5 ms slower than the instrument's frequency step", {25, 10}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the timing given in SetUp, so every case states both times, frequency step
        // first.
        ASSERT_EQ(platform::QUOR_NRf_FR2_SFFT_List_Mode_Set_timing_r(0, 3000, &c.timing), 0);
        const InstrumentList instrument = Instrument();
        ASSERT_EQ(Start(instrument), 0);
        std::vector<Fr2SfftListConfirm> confirms;
        ASSERT_EQ(Phone().Run(&confirms), 0);
        EXPECT_EQ(confirms[2].status, 1u) << "the phone sent its PUSCH either way";
        EXPECT_EQ(confirms[3].status, c.rssiRuns ? 1u : 2u);
        std::vector<NrFr2ListTxResult> results;
        EXPECT_EQ(Fetch(instrument, &results) == 0, c.txMeasured);
        EXPECT_EQ(std::isnan(results[1].txPowerDbm), !c.txMeasured);
    }
}

TEST_F(Fr2ListBenchTest, InAifOnlyModeTheInstrumentsStepsAreAtTheIfAndThePhonesEntriesAtTheRf) {
    constexpr std::uint32_t kLoKhz = 19700000;  // both directions: IF 8.3 GHz
    quorsim::lte_nr_modes::ModeProfile profile = quorsim::lte_nr_modes::Profile(0);
    // Both directions get the same oscillator, since the instrument list uses one frequency for
    // uplink and downlink. 28,000,000 - 19,700,000 kHz leaves 8,300,000 kHz.
    profile.nrLocalOscillators = {{kBand, 0, kLoKhz}, {kBand, 1, kLoKhz}};
    quorsim::lte_nr_modes::SetProfile(0, profile);
    const QUOR_MMRF_ENVIRONMENT_REQ aif{1};
    ASSERT_EQ(platform::QUOR_MMRf_Set_Environment_r(0, 10000, &aif), 0);
    ConfigureLosses();
    struct Case {
        std::uint32_t instrumentKhz;
        std::uint32_t status;
    };
    // The phone's entries name the RF in both cases; the instrument's tuning is what changes. At
    // the IF every confirm is 1, at the RF every confirm is 2 and the fetch fails.
    for (const Case& c : {Case{kRfKhz - kLoKhz, 1}, Case{kRfKhz, 2}}) {
        SCOPED_TRACE(c.instrumentKhz);
        const InstrumentList instrument = Instrument(kTxStepMs, c.instrumentKhz);
        ASSERT_EQ(Start(instrument), 0);
        std::vector<Fr2SfftListConfirm> confirms;
        // The call returns 0 even when the phone hears nothing: the failure shows in each
        // confirm's status, so both must be checked.
        ASSERT_EQ(Phone().Run(&confirms), 0);
        for (const Fr2SfftListConfirm& confirm : confirms) {
            EXPECT_EQ(confirm.status, c.status);
        }
        std::vector<NrFr2ListTxResult> results;
        EXPECT_EQ(Fetch(instrument, &results) == 0, c.status == 1);
        if (c.status == 1) {
            EXPECT_NEAR(results[1].txPowerDbm, EirpV(6, 3.0), 1e-9);
            EXPECT_NEAR(Fr2MeanDbm(confirms[3].rssi[0]), -75.0, 1.0 / 128);
            EXPECT_EQ(confirms[4].sensitivity32[0], -94 * 32);
        }
    }
}

TEST_F(Fr2ListBenchTest, ListsAndRequestsOutsideTheirLimitsAreRefused) {
    // The instrument: one Tx step at most, or 50 ms of steps.
    quorsim::NsftInstrumentLimits limits;
    limits.maxTxSteps = 1;
    quorsim::nsft::SetInstrumentLimits(0, limits);
    EXPECT_NE(Start(Instrument()), 0);
    // Starts from fresh limits, so the refusal that follows comes from the time limit and not from
    // the step limit set above. The list's steps add up to 127 ms against 50.
    limits = quorsim::NsftInstrumentLimits{};
    limits.maxTotalTimeMs = 50;
    quorsim::nsft::SetInstrumentLimits(0, limits);
    EXPECT_NE(Start(Instrument()), 0);
    quorsim::nsft::SetInstrumentLimits(0, quorsim::NsftInstrumentLimits{});
    // Also leaves the instrument armed with a list, which the fetch below needs to show the case
    // of a phone that has not run.
    EXPECT_EQ(Start(Instrument()), 0);
    // A fetch before the phone ran: nothing measured, NaN, the last-error record.
    std::vector<NrFr2ListTxResult> results;
    EXPECT_NE(Fetch(Instrument(), &results), 0);
    EXPECT_TRUE(std::isnan(results[0].txPowerDbm));
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
    EXPECT_NE(record.code, 0u);

    // The phone: 111 entries of 568 bytes fit in 63,488 bytes, 112 do not; the reporting count
    // is the PUSCH and mixed Rx entries'.
    std::vector<Fr2SfftListConfirm> confirms;
    // The list has five reporting entries, so these calls claim six and then four. A count wrong
    // in either direction is refused.
    EXPECT_NE(Phone().Run(&confirms, 1), 0);
    EXPECT_NE(Phone().Run(&confirms, -1), 0);
    // 111 x 568 = 63,048 bytes fits and 112 x 568 = 63,616 does not. Bare entries keep the
    // reporting count at zero, so size alone decides the outcome.
    PhoneList full;
    for (int k = 0; k < 111; ++k) {
        full.Bare(kFr2SfftFreqChange);
    }
    EXPECT_EQ(full.Run(&confirms), 0);
    full.Bare(kFr2SfftFreqChange);
    EXPECT_NE(full.Run(&confirms), 0);
}

TEST_F(Fr2ListBenchTest, ASwitchThatNeverSelectsLeavesThePhoneUnsyncedAndTheFetchEmpty) {
    quorsim::Fr2ChamberFaults faults;
    faults.sp6tCommandsToSelect = 0;
    // SetUp has already selected the V port, so the bench is reset before the fault is set. The
    // list pre-setting is then given again for the Start below.
    quorsim::ResetBench();
    quorsim::fr2::SetChamberFaults(0, faults);
    // The helper sends three set commands and checks the status four times before it gives up.
    EXPECT_FALSE(Fr2SelectSwitchPort(0, kSwitchV));
    const NrFr2ListPreSetting preset{1, 3};
    ASSERT_EQ(platform::VANTIX_NRFR2_NSFT_ListMode_PreSetting(0, &preset), 0);
    const InstrumentList instrument = Instrument();
    ASSERT_EQ(Start(instrument), 0);
    std::vector<Fr2SfftListConfirm> confirms;
    // The run itself succeeds and still fills all five confirms; the lost downlink appears as
    // status 2 in each of them.
    ASSERT_EQ(Phone().Run(&confirms), 0);
    for (const Fr2SfftListConfirm& confirm : confirms) {
        EXPECT_EQ(confirm.status, 2u);
    }
    EXPECT_EQ(confirms[3].sampleCount, 0) << "no samples of a cell never heard";
    std::vector<NrFr2ListTxResult> results;
    EXPECT_NE(Fetch(instrument, &results), 0);
    EXPECT_TRUE(std::isnan(results[0].txPowerDbm));
}

}  // namespace
}  // namespace quorsim_test
