// The NR FR1 list mode on the bench: the phone's sequencer runs the NR records on the NR model
// (PUSCH by the held tables once it hears the instrument's sync, RSSI and sensitivity against
// the link and the truth, through the held Rx tables and "not calibrated" without them), the
// instrument's NR list measures each Tx step from what went on air
// (as a single traditional step does), and the run started by the downlink serves NR. Expected
// values come from the truth set here and the formulas of quorsim/nsft_nr.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"
#include "quorsim/nsft_list.h"
#include "quorsim/nsft_nr.h"
#include "sim/nsft/list_request.h"
#include "sim/nsft/nr_list_support.h"
#include "sim/nsft/nr_rx_hold_support.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

namespace Q = QUORCalibrationLibrary;
using quorsim::SimRat;

// An FDD band: the phone syncs 190 MHz above its uplink.
constexpr int kBand = 1;
constexpr std::uint16_t kTxRoute = 12;
constexpr std::uint16_t kRxRoute = 13;
constexpr std::uint16_t kRxCalIndex = 4;
constexpr std::uint32_t kUlKhz = 1950000;
constexpr std::uint32_t kDlKhz = 2140000;
constexpr std::uint32_t kBandwidthKhz = 10000;
constexpr std::uint32_t kRbs = 52;  // 10 MHz at 15 kHz: the sensitivity's reference
constexpr double kTxCableDb = 4.0;
constexpr double kMainCableDb = 3.0;
constexpr double kDiversityCableDb = 2.0;  // wired, never compensated
constexpr int kPorts[3] = {11, 12, 13};    // Tx, main, diversity
constexpr double kSyncDbm = -60.0;

class NrListBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        tx_.band = kBand;
        tx_.calIndex = 3;
        tx_.lowKhz = 1920000;
        tx_.highKhz = 1980000;
        tx_.bandwidthsKhz = {kBandwidthKhz};
        for (int e = 0; e < 10; ++e) {
            tx_.paGainDb[e] = 21.5 - 0.7 * e;
        }
        tx_.saturationDbm = 26.5;
        truth.mmrf.tx[{1, kTxRoute}] = tx_;
        rx_.band = kBand;
        rx_.calIndex = kRxCalIndex;
        rx_.lowKhz = 2110000;
        rx_.highKhz = 2170000;
        rx_.lossDb[0] = 0.9;
        rx_.lossDb[1] = 1.6;
        rx_.saturationDbm = 0.0;
        truth.mmrf.rx[{1, kRxRoute}] = rx_;
        truth.iq.iDc = 20.48;  // -34 dBc of carrier leakage
        truth.iq.qDc = 0.0;
        quorsim::truth::Set(0, truth);
        for (int type = 0; type < 3; ++type) {
            quorsim::ports::SetBandCarkit(SimRat::kNr, kBand, type, 1);
            quorsim::ports::SetPort(SimRat::kNr, kBand, 1, type, kPorts[type]);
            ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, type, kPorts[type]), 0);
        }
        Cable(0, kTxCableDb, kTxCableDb);
        Cable(1, kMainCableDb, kMainCableDb);
        quorsim::rf::SetTrueLoss(0, kPorts[2], 2,
                                 {{19000, kDiversityCableDb}, {22000, kDiversityCableDb}});
    }
    // A cable of a direction, its true loss and what the library compensates.
    static void Cable(int direction, double trueDb, double compensatedDb) {
        quorsim::rf::SetTrueLoss(0, kPorts[direction], direction,
                                 {{19000, trueDb}, {22000, trueDb}});
        quorsim::ports::SetBandLoss(SimRat::kNr, kBand, direction, quorsim::ports::kEveryCarkit,
                                    {{19000, compensatedDb}, {22000, compensatedDb}});
        ASSERT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(0, kBand, direction, 0, 1), 0);
    }
    // What the calibrated phone (entry e at 23 - 2e dBm, nominal gains) sends for a power on
    // an entry: the entry's true gain over the nominal one, through the compression.
    double Calibrated(double powerDbm, double shiftDb = 0.0) const {
        const int entry = static_cast<int>(std::lround((23.0 - powerDbm) / 2.0));
        return quorsim::mmrf_truth::CompressedTxDbm(
            tx_, powerDbm + shiftDb +
                     quorsim::mmrf_truth::TxGainDb(tx_, entry, kBandwidthKhz, kUlKhz) -
                     tx_.nominalPaGainDb);
    }

    static Q::NrSfftPuschParam Pusch(double powerDbm, std::uint8_t opMode = 2, int syncBand = kBand,
                                     std::uint32_t syncKhz = kDlKhz) {
        Q::NrSfftPuschParam p{};
        p.opMode = opMode;
        p.band = kBand;
        p.tddSlotConfig = 1;
        p.ulFrequencyKhz = kUlKhz;
        p.ulBandwidthRbs = kRbs;
        p.vrbStart = 10;
        p.vrbLength = 10;  // DFT-s QPSK on inner RBs: no MPR
        p.mcsMode = 2;
        p.txPower = static_cast<std::int16_t>(powerDbm * 256);
        p.txRoute = kTxRoute;
        p.syncRoute = kRxRoute;
        p.syncBand = static_cast<std::uint16_t>(syncBand);
        p.syncFrequencyKhz = syncKhz;
        p.syncRxMask = 3;
        return p;
    }
    static Q::NrSfftTrxUpdateParam Update(double powerDbm) {
        Q::NrSfftTrxUpdateParam p{};
        p.changeBitmap = 30;
        p.tddSlotConfig = 1;
        p.vrbStart = 10;
        p.vrbLength = 10;
        p.txPower = static_cast<std::int16_t>(powerDbm * 256);
        p.txRoute = kTxRoute;
        p.mcsMode = 2;
        return p;
    }
    static Q::NrSfftRxRssiParam Rssi() {
        Q::NrSfftRxRssiParam p{};
        p.opMode = 3;
        p.measurementCount = 10;
        p.dlFrequencyKhz = kDlKhz;
        p.band = kBand;
        p.dlBandwidthRbs = kRbs;
        p.rxRoute = kRxRoute;
        return p;
    }
    static Q::NrSfftRxSensitivityParam Sensitivity(double dlPowerDbm) {
        Q::NrSfftRxSensitivityParam p{};
        p.band = kBand;
        p.dlFrequencyKhz = kDlKhz;
        p.rxRoute = kRxRoute;
        p.rxAntMask = 3;
        p.bandwidthRbs = kRbs;
        p.dlPower = static_cast<std::int16_t>(dlPowerDbm * 32);
        return p;
    }

    // The phone holds its Rx route's true losses (raised by an offset) for a band and
    // calibration index, around the downlink.
    void HoldRx(double offsetDb = 0.0, int band = kBand, std::uint16_t calIndex = kRxCalIndex) {
        HoldNrRxLosses(0, rx_, kRxRoute, {2110000, kDlKhz, 2170000}, offsetDb, band, calIndex);
    }

    int Start(const ListRequest& list, std::uint16_t opMode = 0) {
        const Q::SfftListHeader header{opMode, list.Count()};
        const std::vector<std::uint8_t> request = list.Bytes();
        confirm_.Bytes().assign(Q::kSfftListBufferBytes, 0xEE);
        unsigned short reserved = 7;
        return platform::QUOR_NRf_Sfft_List_Mode_Start_V8_r(
            0, 30000, &header, request.data(), static_cast<unsigned>(request.size()), &reserved,
            confirm_.Bytes().data(), Q::kSfftListBufferBytes);
    }

    quorsim::MmrfTxRouteTruth tx_;
    quorsim::MmrfRxRouteTruth rx_;
    ListConfirm confirm_;
};

// The instrument's NR list: Tx steps at the test powers (the sync tone 600 kHz above the
// downlink, as the library fills it) or Rx steps at a cell power.
class NrInstrumentList {
  public:
    NrInstrumentList& Tx(double powerDbm, double syncDbm = kSyncDbm, std::uint16_t widthMs = 20,
                         std::uint32_t type = Q::kInstListSfftTx, std::uint8_t checks = 1) {
        Q::NrSfftListTxStepInfo info{};
        std::fill(std::begin(info.checks), std::end(info.checks), checks);
        info.carrierLeakageCheck = checks;
        info.band = kBand;
        info.duplexMode = 1;
        info.ulFrequencyKhz = kUlKhz;
        info.dlFrequencyKhz = kDlKhz + 600;
        info.bandwidthMHz = 10;
        info.txPowerDbm = static_cast<float>(powerDbm);
        info.rbOffset = 10;
        info.rbLength = 10;
        info.tddSlotConfig = 1;
        info.dlSyncPowerDbm = static_cast<float>(syncDbm);
        return Add(type, widthMs, &info, sizeof info);
    }
    // A Tx start: a synchronised PUSCH at the sync power, or an unsynchronised one (-100 dBm).
    NrInstrumentList& TxStart(double powerDbm, double syncDbm = kSyncDbm, std::uint8_t checks = 1) {
        return Tx(powerDbm, syncDbm, 20, Q::kInstListTxStart, checks);
    }
    NrInstrumentList& Rx(std::uint32_t type, double powerDbm, std::uint16_t widthMs,
                         bool tone = false) {
        Q::SfftListRxStepInfo info{};
        info.isRxSnr = tone ? 1 : 0;
        info.band = kBand;
        info.duplexMode = 1;
        info.dlFrequencyKhz = kDlKhz + (tone ? 600u : 0u);
        info.bandwidth = 10;
        info.rxPowerDbm = static_cast<float>(powerDbm);
        info.handleCount = 1;
        return Add(type, widthMs, &info, sizeof info);
    }
    NrInstrumentList& Stop(std::uint16_t widthMs = 5, std::uint32_t type = Q::kInstListStop) {
        return Add(type, widthMs, nullptr, 0);
    }
    const Q::SfftListCmd& Command(std::uint8_t triggerMode) {
        for (std::size_t i = 0; i < m_steps.size(); ++i) {
            m_steps[i].stepInfo = m_infos[i].empty() ? nullptr : m_infos[i].data();
        }
        m_command = Q::SfftListCmd{};
        m_command.triggerMode = triggerMode;
        m_command.stepCount = static_cast<std::uint32_t>(m_steps.size());
        m_command.stepCmd = m_steps.data();
        return m_command;
    }
    // The instrument measures every Tx start and every Tx step.
    std::size_t TxCount() const {
        return static_cast<std::size_t>(
            std::count_if(m_steps.begin(), m_steps.end(), [](const Q::SfftListStepCmd& s) {
                return s.stepType == Q::kInstListSfftTx || s.stepType == Q::kInstListTxStart;
            }));
    }
    // Presets, configures and starts the list.
    void Start(std::uint8_t triggerMode = 0) {
        const Q::NrSfftListPreSetting preset{0, triggerMode};
        ASSERT_EQ(platform::VANTIX_NR_NSFT_ListMode_PreSetting_r(0, &preset), 0);
        ASSERT_EQ(platform::VANTIX_NRFR1_SFFT_List_Config_r(0, &Command(triggerMode)), 0);
        ASSERT_EQ(platform::VANTIX_NRFR1_SFFT_List_Start_r(0, triggerMode, 0), 0);
    }
    std::vector<Q::NrSfftListTxResult> Fetch(int expected = 0) {
        std::vector<Q::NrSfftListTxResult> results(TxCount());
        Q::NrSfftListResult result{static_cast<std::uint32_t>(results.size()), results.data()};
        EXPECT_EQ(platform::VANTIX_NRFR1_SFFT_List_FetchResult_r(0, &m_command, &result) == 0,
                  expected == 0);
        return results;
    }

  private:
    NrInstrumentList& Add(std::uint32_t type, std::uint16_t widthMs, const void* info,
                          std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        if (size != 0) {
            std::memcpy(bytes.data(), info, size);
        }
        m_infos.push_back(bytes);
        m_steps.push_back({type, widthMs, {}, nullptr});
        return *this;
    }
    std::vector<std::vector<std::uint8_t>> m_infos;
    std::vector<Q::SfftListStepCmd> m_steps;
    Q::SfftListCmd m_command{};
};

// The same step by the traditional calls, on the same allocation, every figure asked.
Q::NrNsftTxStepReport TraditionalStep(double powerDbm) {
    const NrStep step{kBand, kUlKhz, kDlKhz, 10, 0, kRbs, 10, 10, 2, kTxRoute};
    const auto report = NrTraditionalStep(NrStepSetup(step, powerDbm, kSyncDbm, 0x1FF),
                                          NrStepPusch(step, powerDbm));
    EXPECT_TRUE(report.has_value());
    return report.value_or(Q::NrNsftTxStepReport{});
}

TEST_F(NrListBenchTest, TheListMeasuresEachPuschAsTheTraditionalStepDoes) {
    quorsim::mmrf_caldata::UseApt2Phone(0, 1);
    const double powers[] = {23.0, 15.0, 5.0};
    std::vector<Q::NrNsftTxStepReport> traditional;
    for (double power : powers) {
        traditional.push_back(TraditionalStep(power));
    }
    NrInstrumentList instrument;
    instrument.Tx(powers[0]).Tx(powers[1]).Tx(powers[2]).Stop();
    instrument.Start();
    ASSERT_EQ(Start(ListRequest()
                        .Add(Q::kNrSfftListTx, Pusch(powers[0]))
                        .Add(Q::kNrSfftListTrxUpdate, Update(powers[1]))
                        .Add(Q::kNrSfftListTrxUpdate, Update(powers[2]))
                        .Add(Q::kNrSfftListStop)),
              0);
    EXPECT_EQ(confirm_.Unit(0).value, Q::kSfftListResultMeasured);
    EXPECT_EQ(confirm_.RecordOf<Q::NrSfftGeneralResult>(0).l1Status, 0)
        << "synced to the list's tone";
    EXPECT_EQ(confirm_.Unit(1).value, Q::kSfftListResultControl);
    const std::vector<Q::NrSfftListTxResult> results = instrument.Fetch();
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(powers[k]);
        const Q::NrSfftListTxResult& r = results[k];
        const Q::NrNsftTxStepReport& t = traditional[k];
        // The held entry's true gain through a compensated 4 dB cable, taken to 1/32 dB.
        EXPECT_NEAR(r.powerDbm, Calibrated(powers[k]), 1.0 / 64 + 1e-9);
        EXPECT_DOUBLE_EQ(r.powerDbm, t.txPowerDbm);
        EXPECT_DOUBLE_EQ(r.evmPct, t.modulation[0]);
        EXPECT_DOUBLE_EQ(r.frequencyErrorPpm, t.modulation[1]);
        EXPECT_DOUBLE_EQ(r.aclrDb[0], t.aclr[1]);
        EXPECT_DOUBLE_EQ(r.aclrDb[5], t.aclr[6]);
        EXPECT_DOUBLE_EQ(r.semPeakDbm[4], t.sem[5]);
        EXPECT_DOUBLE_EQ(r.semDeltaDb[3], t.sem[12]);
        EXPECT_NEAR(r.carrierLeakageDb, -20.0 * std::log10(1024.0 / 20.48), 1e-6);
        EXPECT_NEAR(r.obwMHz, 9.0, 1e-9) << "0.9 of 10 MHz";
    }
    // Near compression the EVM rises by the knee 6 dB below saturation: 2.5 % + 0.5 x(6).
    const double x6 = std::max(0.0, results[0].powerDbm - (tx_.saturationDbm - 6.0));
    EXPECT_NEAR(results[0].evmPct, 2.5 + 0.5 * x6, 1e-9);
    EXPECT_NEAR(results[2].evmPct, 2.5, 1e-9);
    EXPECT_EQ(platform::VANTIX_NR_NSFT_ListMode_Stop_r(0, 1), 0);
    instrument.Fetch(1);
}

TEST_F(NrListBenchTest, NoiseACableAndAShiftedTableShowInTheListsReadings) {
    quorsim::mmrf_caldata::UseApt2Phone(0, 1);
    quorsim::rf::SetNoise({0.2, 0.0, 0.0, 0.0});
    // A cable losing 1.5 dB more than the library compensates.
    Cable(0, kTxCableDb + 1.5, kTxCableDb);
    constexpr int kSteps = 12;
    NrInstrumentList instrument;
    ListRequest list;
    list.Add(Q::kNrSfftListTx, Pusch(15.0));
    instrument.Tx(15.0);
    for (int k = 1; k < kSteps; ++k) {
        list.Add(Q::kNrSfftListTrxUpdate, Update(15.0));
        instrument.Tx(15.0);
    }
    instrument.Start();
    ASSERT_EQ(Start(list), 0);
    const std::vector<Q::NrSfftListTxResult> results = instrument.Fetch();
    double mean = 0.0;
    double spread = 0.0;
    for (const Q::NrSfftListTxResult& r : results) {
        mean += r.powerDbm / kSteps;
        spread = std::max(spread, std::fabs(r.powerDbm - results[0].powerDbm));
    }
    EXPECT_NEAR(mean, Calibrated(15.0) - 1.5, 1.0 / 64 + 4 * 0.2 / std::sqrt(kSteps));
    EXPECT_GT(spread, 0.0) << "each step carries its own noise";
}

// A Tx-trigger list as the library lays it out: a synchronised start, two updates, a dummy
// start (no checks, the phone syncs again), an unsynchronised start and the Tx stop. Each has
// its own result, in list order, measured from the PUSCH the phone sent for it.
TEST_F(NrListBenchTest, EveryTxStartAndUpdateHasItsOwnResultInListOrder) {
    struct Case {
        const char* name;
        double noiseDb;
        double extraTxLossDb;  // true loss above the compensated 4 dB
    };
    const Case cases[] = {{"quiet, compensated", 0.0, 0.0}, {"noisy, lossy", 0.2, 1.5}};
    // The dummy's slot (index 3) is the library's to skip.
    const double powers[] = {23.0, 15.0, 5.0, 20.0, 11.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::mmrf_caldata::UseApt2Phone(0, 1);
        quorsim::rf::SetNoise({c.noiseDb, 0.0, 0.0, 0.0});
        Cable(0, kTxCableDb + c.extraTxLossDb, kTxCableDb);
        NrInstrumentList instrument;
        instrument.TxStart(powers[0])
            .Tx(powers[1])
            .Tx(powers[2])
            .TxStart(powers[3], kSyncDbm, 0)
            .TxStart(powers[4], -100.0)
            .Stop(5, Q::kInstListTxStop);
        instrument.Start();
        ASSERT_EQ(Start(ListRequest()
                            .Add(Q::kNrSfftListTx, Pusch(powers[0]))
                            .Add(Q::kNrSfftListTrxUpdate, Update(powers[1]))
                            .Add(Q::kNrSfftListTrxUpdate, Update(powers[2]))
                            .Add(Q::kNrSfftListTx, Pusch(powers[3]))
                            .Add(Q::kNrSfftListTx, Pusch(powers[4], Q::kNrSfftPuschForced))
                            .Add(Q::kNrSfftListStop)),
                  0);
        const std::vector<Q::NrSfftListTxResult> results = instrument.Fetch();
        ASSERT_EQ(results.size(), 5u);
        for (std::size_t k : {0u, 1u, 2u, 4u}) {
            SCOPED_TRACE(powers[k]);
            EXPECT_NEAR(results[k].powerDbm, Calibrated(powers[k]) - c.extraTxLossDb,
                        1.0 / 64 + 4 * c.noiseDb + 1e-9);
        }
        EXPECT_EQ(platform::VANTIX_NR_NSFT_ListMode_Stop_r(0, 1), 0);
    }
}

// A main cable the phone hears nothing through: the synchronised start and the updates after
// it send nothing and read NaN, the fetch fails, and the unsynchronised start still reads its
// own PUSCH in its own slot.
TEST_F(NrListBenchTest, AStartThatNeverSyncedLeavesItsSlotsEmptyAndTheLaterStartItsReading) {
    quorsim::mmrf_caldata::UseApt2Phone(0, 1);
    Cable(1, 90.0, kMainCableDb);
    NrInstrumentList instrument;
    instrument.TxStart(23.0).Tx(15.0).TxStart(11.0, -100.0).Stop(5, Q::kInstListTxStop);
    instrument.Start();
    ASSERT_EQ(Start(ListRequest()
                        .Add(Q::kNrSfftListTx, Pusch(23.0))
                        .Add(Q::kNrSfftListTrxUpdate, Update(15.0))
                        .Add(Q::kNrSfftListTx, Pusch(11.0, Q::kNrSfftPuschForced))
                        .Add(Q::kNrSfftListStop)),
              0);
    EXPECT_NE(confirm_.RecordOf<Q::NrSfftGeneralResult>(0).l1Status, 0) << "no sync";
    const std::vector<Q::NrSfftListTxResult> results = instrument.Fetch(1);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(std::isnan(results[0].powerDbm));
    EXPECT_TRUE(std::isnan(results[1].powerDbm));
    EXPECT_NEAR(results[2].powerDbm, Calibrated(11.0), 1.0 / 64 + 1e-9);
}

TEST_F(NrListBenchTest, SubActionsAnswerTheirRecordsAndAnUncalibratedRouteSaysSo) {
    NrInstrumentList instrument;
    instrument.Tx(11.0).Stop();
    instrument.Start();
    // No tables held: the PUSCH and the phone's own reading answer "not calibrated".
    ASSERT_EQ(Start(ListRequest()
                        .Add(Q::kNrSfftListTx, Pusch(11.0))
                        .Add(Q::kNrSfftListTxFetch, std::uint32_t{1 | 2 | 8})
                        .Add(Q::kNrSfftListDummy, std::uint32_t{1})
                        .Add(Q::kNrSfftListStop),
                    3),
              0);
    EXPECT_EQ(confirm_.Unit(0).value, Q::kSfftListResultNotCalibrated);
    EXPECT_EQ(confirm_.Unit(1).value, Q::kSfftListResultNotCalibrated);
    EXPECT_EQ(confirm_.Unit(2).value, Q::kSfftListResultControl);
    EXPECT_EQ(confirm_.Unit(3).pduOffset, 4 * 8 + 16 + 20) << "records follow the units";
    instrument.Fetch(1);

    // Calibrated: a sync on another band finds no cell; a tone too weak is heard, not enough.
    quorsim::mmrf_caldata::UseApt2Phone(0, 1);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kBand, 0, -95.0);
    struct Case {
        const char* what;
        int syncBand;
        double syncDbm;
        std::int32_t status;
    };
    const Case cases[] = {{"in sync", kBand, kSyncDbm, 0},
                          {"another band", 3, kSyncDbm, 1},
                          {"5 dB below the sensitivity", kBand, -100.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NrInstrumentList list;
        list.Tx(11.0, c.syncDbm);
        list.Start();
        ASSERT_EQ(Start(ListRequest()
                            .Add(Q::kNrSfftListTx, Pusch(11.0, 2, c.syncBand))
                            .Add(Q::kNrSfftListTxFetch, std::uint32_t{1 | 2 | 8}),
                        3),
                  0);
        EXPECT_EQ(confirm_.RecordOf<Q::NrSfftGeneralResult>(0).l1Status, c.status);
        const auto bift = confirm_.RecordOf<Q::SfftTxFetchConfirm>(1);
        if (c.status == 0) {
            EXPECT_EQ(bift.validBitmap, 11u);
            EXPECT_NEAR(bift.txPower / 32.0, Calibrated(11.0), 1.0 / 32);
            EXPECT_EQ(bift.evm, 250) << "2.5 % far below compression";
        } else {
            EXPECT_EQ(bift.validBitmap, 0u) << "nothing on air to read";
        }
    }
}

TEST_F(NrListBenchTest, RssiAndSensitivityFollowTheLinkAndTheTruth) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kBand, 0, -95.0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kBand, 1, -93.0);
    NrInstrumentList instrument;
    instrument.Rx(Q::kInstListSfftRxRssi, -70.0, 30);
    instrument.Start();
    const ListRequest list = ListRequest()
                                 .Add(Q::kNrSfftListRxRssi, Rssi())
                                 .Add(Q::kNrSfftListRxSensitivity, Sensitivity(-70.0));
    // Without Rx tables for the route's band and calibration index the phone cannot report:
    // both sub-actions answer "not calibrated" with empty records.
    struct Uncalibrated {
        const char* what;
        int band;
        std::uint16_t calIndex;
    };
    for (const Uncalibrated& c :
         {Uncalibrated{"nothing held", 0, 0}, Uncalibrated{"another band's table", 3, kRxCalIndex},
          Uncalibrated{"another calibration index", kBand, 5}}) {
        SCOPED_TRACE(c.what);
        if (c.band != 0) {
            HoldRx(0.0, c.band, c.calIndex);
        }
        ASSERT_EQ(Start(list), 0);
        EXPECT_EQ(confirm_.Unit(0).value, Q::kSfftListResultNotCalibrated);
        EXPECT_EQ(confirm_.Unit(1).value, Q::kSfftListResultNotCalibrated);
        const auto empty = confirm_.RecordOf<Q::NrSfftRxRssiReport>(0);
        EXPECT_EQ(empty.count, 0);
        EXPECT_EQ(empty.rssi[0][0], 0);
        EXPECT_EQ(empty.crcOk + empty.crcNg, 0u);
        EXPECT_EQ(confirm_.RecordOf<Q::NrSfftRxSensitivityConfirm>(1).snr[0], 0);
    }

    // The phone holds its route's true losses: the compensated main cable leaves the cell, the
    // diversity path hears 2 dB of cable no one compensates.
    HoldRx();
    ASSERT_EQ(Start(list), 0);
    EXPECT_EQ(confirm_.Unit(0).value, Q::kSfftListResultMeasured);
    EXPECT_EQ(confirm_.Unit(1).value, Q::kSfftListResultMeasured);
    const auto report = confirm_.RecordOf<Q::NrSfftRxRssiReport>(0);
    EXPECT_EQ(report.l1Status, 0);
    EXPECT_EQ(report.count, 10);
    const double main = -70.0;
    const double diversity = -70.0 - kDiversityCableDb;
    // A sample is whole 1/32 dB of the level plus a held whole 1/32 dB.
    constexpr double kRoundingDb = 1.0 / 32 + 1.0 / 256;
    EXPECT_NEAR(report.rssi[0][0] / 128.0, main, kRoundingDb);
    EXPECT_NEAR(report.rssi[1][9] / 128.0, diversity, kRoundingDb);
    EXPECT_NEAR(report.rsrp[0][0] / 128.0, main - 10.0 * std::log10(12.0 * kRbs), 1.0 / 16);
    EXPECT_EQ(report.crcOk + report.crcNg, 50u);
    const auto sens = confirm_.RecordOf<Q::NrSfftRxSensitivityConfirm>(1);
    EXPECT_EQ(sens.status, 0u);
    EXPECT_NEAR(sens.sensitivity[0] / 32.0, -95.0, 1.0 / 32);
    EXPECT_NEAR(sens.sensitivity[1] / 32.0, -93.0 + kDiversityCableDb, 1.0 / 32);
    EXPECT_NEAR(sens.snr[0] / 32.0, -70.0 + 95.0, 1.0 / 32);

    // A stored loss 2 dB high reads 2 dB high.
    HoldRx(2.0);
    ASSERT_EQ(Start(list), 0);
    EXPECT_NEAR(confirm_.RecordOf<Q::NrSfftRxRssiReport>(0).rssi[0][0] / 128.0, main + 2.0,
                kRoundingDb);
    HoldRx();

    // The truth moved 3 dB moves the sensitivity 3 dB; at it, the blocks start failing.
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kBand, 0, -92.0);
    ASSERT_EQ(Start(list), 0);
    EXPECT_NEAR(confirm_.RecordOf<Q::NrSfftRxSensitivityConfirm>(1).sensitivity[0] / 32.0, -92.0,
                1.0 / 32);
    ASSERT_EQ(platform::VANTIX_NR_NSFT_ListMode_Stop_r(0, 1), 0);
    NrInstrumentList weak;
    weak.Rx(Q::kInstListSfftRxRssi, -92.0, 30);
    weak.Start();
    ListRequest alone;
    alone.Add(Q::kNrSfftListRxRssi, Rssi());
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kBand, 1, -80.0);  // diversity deaf there
    ASSERT_EQ(Start(alone), 0);
    const auto atSensitivity = confirm_.RecordOf<Q::NrSfftRxRssiReport>(0);
    EXPECT_GT(atSensitivity.crcNg, 10u);
    EXPECT_LT(atSensitivity.crcNg, 40u);

    // Another frequency: no cell, nothing heard.
    NrInstrumentList off;
    off.Rx(Q::kInstListSfftRxRssi, -70.0, 30, true);
    off.Start();
    ASSERT_EQ(Start(ListRequest().Add(Q::kNrSfftListRxRssi, Rssi())), 0);
    EXPECT_EQ(confirm_.RecordOf<Q::NrSfftRxRssiReport>(0).l1Status, 1);
}

TEST_F(NrListBenchTest, TheInstrumentKeepsAListOnlyAfterItsPresettingAndWithinItsLimits) {
    NrInstrumentList list;
    list.Tx(11.0).Tx(5.0);
    EXPECT_NE(platform::VANTIX_NRFR1_SFFT_List_Config_r(0, &list.Command(0)), 0) << "no presetting";
    S_INSTRUMENT_ERROR_STATUS_RECORD record{};
    ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
    EXPECT_NE(std::string(record.extraMessage).find("no NR list presetting"), std::string::npos);
    const Q::NrSfftListPreSetting byTx{0, 0};
    ASSERT_EQ(platform::VANTIX_NR_NSFT_ListMode_PreSetting_r(0, &byTx), 0);
    EXPECT_NE(platform::VANTIX_NRFR1_SFFT_List_Config_r(0, &list.Command(1)), 0)
        << "a list by the downlink after a presetting by Tx";
    quorsim::NsftInstrumentLimits limits;
    limits.maxTxSteps = 1;
    quorsim::nsft::SetInstrumentLimits(0, limits);
    EXPECT_NE(platform::VANTIX_NRFR1_SFFT_List_Config_r(0, &list.Command(0)), 0) << "two Tx steps";
    limits.maxTxSteps = 2;
    quorsim::nsft::SetInstrumentLimits(0, limits);
    EXPECT_EQ(platform::VANTIX_NRFR1_SFFT_List_Config_r(0, &list.Command(0)), 0);

    // The phone's sequencer refuses a record of the LTE list.
    ListRequest lte;
    lte.Add(Q::kSfftListNoSyncTx, Q::SfftNoSyncTxParam{});
    EXPECT_NE(Start(lte), 0);

    // An injected failure of each call leaves no figure behind.
    quorsim::mmrf_caldata::UseApt2Phone(0, 1);
    ASSERT_EQ(platform::VANTIX_NRFR1_SFFT_List_Start_r(0, 0, 0), 0);
    FailNextCall("QUOR_NRf_Sfft_List_Mode_Start_V8_r", 5);
    EXPECT_EQ(Start(ListRequest().Add(Q::kNrSfftListTx, Pusch(11.0))), 5);
    EXPECT_TRUE(std::all_of(confirm_.Bytes().begin(), confirm_.Bytes().end(), [](std::uint8_t b) {
        return b == 0;
    })) << "the confirm answers nothing";
    ASSERT_EQ(Start(ListRequest()
                        .Add(Q::kNrSfftListTx, Pusch(11.0))
                        .Add(Q::kNrSfftListTrxUpdate, Update(5.0))),
              0);
    FailNextCall("VANTIX_NRFR1_SFFT_List_FetchResult_r", 5);
    const std::vector<Q::NrSfftListTxResult> failed = list.Fetch(1);
    EXPECT_TRUE(std::isnan(failed[0].powerDbm)) << "the caller's results read unmeasured";
    const std::vector<Q::NrSfftListTxResult> fetched = list.Fetch();
    EXPECT_NEAR(fetched[1].powerDbm, Calibrated(5.0), 1.0 / 64 + 1e-9);
}

TEST_F(NrListBenchTest, TheRunStartedByTheDownlinkServesNr) {
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kNr, kBand, 0, -95.0);
    Q::SfftRxTriggerParam trigger{};
    trigger.rat = 1;
    trigger.dlPower = static_cast<std::int16_t>(kSyncDbm * 32);
    trigger.triggerPowerOffset = 10 * 32;
    trigger.triggerAntMask = 1;
    trigger.band = kBand;
    trigger.verifyIndex = kRxRoute;
    trigger.dlFrequencyKhz = kDlKhz;
    trigger.bandwidthKhz = kBandwidthKhz;
    trigger.timeoutMs = 3000;
    trigger.stage = 1;
    ListRequest list;
    list.Add(Q::kSfftListTriggerByRx, trigger, 9500)
        .Add(Q::kNrSfftListDummy, std::uint32_t{256}, 40)
        .Add(Q::kNrSfftListRxRssi, Rssi(), 20)
        .AddBare(Q::kNrSfftListStop, 5)
        .Add(Q::kNrSfftListDummy, std::uint32_t{4}, 10)
        .Add(Q::kNrSfftListRxSensitivity, Sensitivity(-75.0), 30);
    Q::NrSfftRxTriggerHeader header{};
    header.header.trigger = trigger;
    header.header.trigger.stage = 0;
    header.header.opMode = Q::kSfftListOpModeRxTrigger;
    header.header.count = list.Count();
    const std::vector<std::uint8_t> request = list.Bytes();
    Q::SfftRxTriggerStartConfirm started{};
    const auto arm = [&](const Q::NrSfftRxTriggerHeader& h) {
        return platform::QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r(
            0, 3000, &h, request.data(), static_cast<unsigned>(request.size()), &started);
    };
    Q::NrSfftRxTriggerHeader lteTrigger = header;
    lteTrigger.header.trigger.rat = 0;
    EXPECT_NE(arm(lteTrigger), 0) << "an LTE trigger";
    // Without a stored loss for the trigger's band on its route the phone cannot judge the
    // trigger's level: refused with return code 10, as with another band's table only.
    for (const int held : {0, 3}) {
        SCOPED_TRACE(held);
        if (held != 0) {
            HoldRx(0.0, held);
        }
        started = Q::SfftRxTriggerStartConfirm{};
        EXPECT_NE(arm(header), 0);
        EXPECT_EQ(started.status, 1u);
        EXPECT_EQ(started.returnCode, Q::kSfftRxTriggerBandNotCalibrated);
    }
    HoldRx();
    ASSERT_EQ(arm(header), 0);
    EXPECT_EQ(started.returnCode, 0u);

    NrInstrumentList instrument;
    instrument.Rx(Q::kInstListTriggerByRx, kSyncDbm, 40)
        .Rx(Q::kInstListSfftRxRssi, -70.0, 20)
        .Stop()
        .Rx(Q::kInstListSfftRxSens, -75.0, 10, true)
        .Rx(Q::kInstListSfftRxSens, -75.0, 30, true);
    instrument.Start(1);

    // The stop is confirmed as a dummy.
    const std::vector<std::uint16_t> types = {Q::kSfftListTriggerByRx, Q::kNrSfftListDummy,
                                              Q::kNrSfftListRxRssi,    Q::kNrSfftListDummy,
                                              Q::kNrSfftListDummy,     Q::kNrSfftListRxSensitivity};
    confirm_.Bytes().assign(Q::kSfftListBufferBytes, 0);
    unsigned short reserved = 0;
    ASSERT_EQ(platform::QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r(
                  0, 3000, types.data(), static_cast<unsigned>(types.size()), &reserved,
                  confirm_.Bytes().data(), Q::kSfftListBufferBytes),
              0);
    const auto triggered = confirm_.RecordOf<Q::SfftRxTriggerConfirm>(0);
    EXPECT_EQ(triggered.result, 3u);
    const auto report = confirm_.RecordOf<Q::NrSfftRxRssiReport>(2);
    EXPECT_NEAR(report.rssi[0][0] / 128.0, -70.0, 1.0 / 32 + 1.0 / 256)
        << "through the held true losses";
    const auto sens = confirm_.RecordOf<Q::NrSfftRxSensitivityConfirm>(5);
    EXPECT_EQ(sens.status, 0u) << "the phone hears the SNR tone 600 kHz above its channel";
    EXPECT_NEAR(sens.sensitivity[0] / 32.0, -95.0, 1.0 / 32);
}

}  // namespace
}  // namespace quorsim_test
