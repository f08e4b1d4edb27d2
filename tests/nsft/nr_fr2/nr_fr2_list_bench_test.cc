// The NR FR2 list plan, the phone's request and the instrument's list of one command run on
// the chamber: the cases come from hand-made records as the loader fills them, the phone
// radiates and listens through its module's truth and the instrument reads it through the
// chamber's true loss against the loss it compensates. Expected figures come from that truth
// (quorsim/fr2.h) and the cases' powers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <list>
#include <map>
#include <vector>

#include "handle/handle_test_support.h"
#include "nsft/framework/list_mode_timing.h"
#include "nsft/nr_fr2/nr_fr2_list_inst.h"
#include "nsft/nr_fr2/nr_fr2_list_plan.h"
#include "nsft/nr_fr2/nr_fr2_list_reports.h"
#include "nsft/nr_fr2/nr_fr2_list_request.h"
#include "quorsim/control.h"
#include "quorsim/fr2.h"
#include "sim/nsft/fr2_chamber_support.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint16_t kBand = 257;
constexpr uint32_t kRfKhz = 28000000;
constexpr uint16_t kHead = 1;
constexpr double kLossUp = 37.5;  // the chamber's true losses of head 1 V
constexpr double kLossDown = 36.5;
constexpr std::array<uint8_t, 16> kBestAwvV = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
const quorsim::Fr2PolarTruth kTruthV = [] {
    quorsim::Fr2PolarTruth t;
    t.bestBeam = 4;
    t.eirpErrorDb = 0.6;
    t.bestAwv = kBestAwvV;
    t.rxSensitivityDbm = -94.0;
    return t;
}();

template <class Case>
void Head(Case& c, uint16_t no, uint16_t index) {
    c.rat = 2;
    c.testCaseNo = no;
    c.testCaseIndex = index;
    c.bandNo = kBand;
    c.frequency = kRfKhz;
    c.bandwidthList = {100};
    c.scs = 120;
    c.duplexMode = 0;
}

TxTestStepCfg TxStep(float target, float backoffV, float backoffH = 0) {
    TxTestStepCfg s;
    s.targetPower = target;
    s.backoffPowerPolarV = backoffV;
    s.backoffPowerPolarH = backoffH;
    s.rbLength = 66;
    s.txPowerCheck = true;
    return s;
}

RxTestStepCfg RxStep(float cellDbm, bool rssi, bool sen) {
    RxTestStepCfg s;
    s.dlPower = cellDbm;
    s.mcsMode = 1;
    s.rssiCheck = rssi;
    s.snrCheck = sen;
    return s;
}

// What the instrument and phone gave for one command.
struct Ran {
    int phone = -1;
    int fetch = -1;
    std::vector<ListModeStepInfo> reporting;
    std::vector<Fr2SfftListConfirm> confirms;
    std::vector<ListModeStepInfo> txSteps;
    std::vector<NrFr2ListTxResult> results;
};

class NrFr2ListBench : public testing_support::OccupiedHandleTest {
  protected:
    NrFr2ListBench() : OccupiedHandleTest(0) {}
    void SetUp() override {
        OccupiedHandleTest::SetUp();
        quorsim::ResetBench();
        quorsim::fr2::SetPolarTruth(0, kHead, 0, kTruthV);
        Compensate(0.0, 0.0);
        // Two TX power steps of one configuration (12 dBm less 1 dB of V backoff, then 6 dBm
        // less 3 dB) and an RX step at -75 dBm with RSSI and sensitivity, all on head 1 V.
        m_tx.resize(1);
        Head(m_tx[0], 1, 0);
        m_tx[0].txAimCfg = {kHead, 0, 1, 0, 4, 0};
        m_tx[0].slotConfig = 15;
        m_tx[0].txTestStepCfg = {TxStep(12, 1.0f), TxStep(6, 3.0f)};
        m_rx.resize(1);
        Head(m_rx[0], 1, 0);
        m_rx[0].rxAimCfg = {kHead, 0, 1, 0, 0, 0};
        m_rx[0].rxTestStepCfg = {RxStep(-75, true, true)};
        Fr2AwvSetting awv;
        awv.awvIdx = 0;
        awv.antMask = 0xFFFF;
        std::copy(kBestAwvV.begin(), kBestAwvV.end(), awv.awvPhaseShift);
        m_awvs.push_back(awv);

        // The sync cases of head 1 V, filed by the ports the instrument gives.
        Fr2ListTxCase txSync;
        Head(txSync, 1, kFr2SyncCaseIndex);
        txSync.txAimCfg = m_tx[0].txAimCfg;
        txSync.txTestStepCfg = {TxStep(12, 0)};
        Fr2ListRxCase rxSync;
        Head(rxSync, 1, kFr2SyncCaseIndex);
        rxSync.rxAimCfg = m_rx[0].rxAimCfg;
        rxSync.rxTestStepCfg = {RxStep(-60, false, false)};
        ASSERT_TRUE(AddFr2SyncCase(m_txSync, txSync, txSync.txAimCfg, "FR2 NSFT TX Sync Case_1",
                                   Ports(), m_status, nullptr));
        ASSERT_TRUE(AddFr2SyncCase(m_rxSync, rxSync, rxSync.rxAimCfg, "FR2 NSFT RX Sync Case_1",
                                   Ports(), m_status, nullptr));
        CDefaultListModeTimingInfoAgent agent;
        agent.SetNrFr2Defaults();
        agent.GetTimingInfo(m_timing);
    }
    void TearDown() override {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        quorsim::ResetBench();
        OccupiedHandleTest::TearDown();
    }
    // The instrument compensates the true losses less these misses.
    static void Compensate(double upMissDb, double downMissDb) {
        quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, 0, quorsim::fr2::kUplink, kLossUp);
        quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, 0, quorsim::fr2::kDownlink, kLossDown);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, quorsim::fr2::kUplink,
                                           kLossUp - upMissDb);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 0, quorsim::fr2::kDownlink,
                                           kLossDown - downMissDb);
    }
    static Fr2PortLookup Ports() {
        return [](uint16_t head, uint32_t polar, uint16_t* inst, uint16_t* sw) {
            return platform::VANTIX_NRFR2_GetInstSwitchPort_r(0, head, polar, inst, sw) == 0;
        };
    }

    // Plans the cases and runs the one command on the chamber.
    Ran Run() {
        const std::vector<Ran> all = RunAll();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? Ran{} : all.front();
    }
    // Plans the cases and runs each command on the chamber in the order of its actions: the
    // switch port, the instrument port, the OTA losses, the list start, the phone's list, the
    // fetch.
    std::vector<Ran> RunAll() {
        std::vector<Ran> all;
        Fr2ListPlanFacts facts;
        facts.txBandwidths = {100};
        facts.rxBandwidths = {100};
        facts.fr2SfftSupport = 2;
        EXPECT_TRUE(GenerateFr2ListSteps(facts, m_tx, m_rx, Ports(), m_status, m_steps));
        OrderFr2ListSteps(m_steps);
        EXPECT_EQ(GenerateFr2ListActions(m_steps, m_rxSync, facts, m_status, m_commands, m_actions,
                                         nullptr),
                  0);
        const NrFr2ListPreSetting preset{1, 3};
        EXPECT_EQ(platform::VANTIX_NRFR2_NSFT_ListMode_PreSetting(0, &preset), 0);
        const Fr2SfftListTiming timing = MakeFr2ListTiming(m_timing);
        EXPECT_EQ(platform::QUOR_NRf_FR2_SFFT_List_Mode_Set_timing_r(0, 3000, &timing), 0);
        for (const TestAction& action : m_actions) {
            if (action.actionTarget == ACTION_TARGET_DUT &&
                action.actionType == DUT_ACTION_TYPE_LIST_MODE_CMD) {
                all.push_back(RunCommand(m_commands.at(action.listModeStepInfoIndex), action));
            }
        }
        EXPECT_EQ(all.size(), m_commands.size());
        return all;
    }
    Ran RunCommand(const ListModeCommand& command, const TestAction& action) {
        Ran ran;
        EXPECT_TRUE(quorsim_test::Fr2SelectSwitchPort(0, action.switchPortNo));
        EXPECT_EQ(platform::VANTIX_NRFR2_SetRfPortSetting(0, action.instPortNo, 1, 1), 0);
        Fr2InstListInputs inst;
        inst.timing = &m_timing;
        inst.downlinkSyncPowerDbm = -60.0;
        inst.txSyncCases = &m_txSync;
        inst.rxSyncCases = &m_rxSync;
        std::vector<NrFr2OtaPortSetting> losses;
        EXPECT_EQ(BuildFr2OtaLosses(command, action, inst, m_status, losses, nullptr), 0);
        EXPECT_EQ(platform::VANTIX_NRFR2_NSFT_ListMode_ConfigMultipleOTALoss(
                      0, static_cast<unsigned>(losses.size()), losses.data()),
                  0);
        Fr2InstList list;
        EXPECT_EQ(list.Build(command, action, inst, m_status, nullptr), 0);
        const NrFr2InstList started = list.List();
        EXPECT_EQ(platform::VANTIX_NRFR2_NSFT_ListMode_Init(0, &started), 0);

        Fr2ListRequestInputs request;
        request.txSyncCases = &m_txSync;
        request.rxSyncCases = &m_rxSync;
        request.awvs = &m_awvs;
        request.rxMeasurementCount = 10;
        Fr2ListRequest built;
        EXPECT_EQ(BuildFr2ListRequest(command, action, request, m_status, built, nullptr), 0);
        ran.reporting = built.reporting;
        ran.confirms.assign(built.reporting.size(), Fr2SfftListConfirm{});
        ran.phone = platform::QUOR_NRf_FR2_SFFT_List_mode_r(
            0, 3000, &built.header, built.entries.data(),
            static_cast<unsigned>(built.reporting.size()), ran.confirms.data());

        ran.txSteps = list.TxMeasurements();
        ran.results.assign(ran.txSteps.size(), NrFr2ListTxResult{});
        NrFr2ListResults out{static_cast<uint32_t>(ran.results.size()), ran.results.data()};
        ran.fetch = platform::VANTIX_NRFR2_NSFT_ListMode_Fetch(0, &started, &out);
        return ran;
    }
    // The truth's EIRP of a V step on the best beam (backoff in whole 1/256 dB).
    static double Eirp(double target, double backoff) {
        return target - std::trunc(256 * backoff) / 256 + kTruthV.eirpErrorDb;
    }
    static double MeanDbm(const int16_t* samples, int count) {
        return quorsim_test::Fr2MeanDbm(samples, count);
    }

    CQuorErrorStatus m_status;
    std::vector<Fr2ListTxCase> m_tx;
    std::vector<Fr2ListRxCase> m_rx;
    std::list<Fr2AwvSetting> m_awvs;
    std::map<Fr2PortPair, Fr2ListTxCase> m_txSync;
    std::map<Fr2PortPair, Fr2ListRxCase> m_rxSync;
    ListModeTimingInfo m_timing;
    std::vector<TestStep> m_steps;
    std::vector<ListModeCommand> m_commands;
    std::vector<TestAction> m_actions;
};

// Quiet and under noise, on the lossy chamber the instrument compensates: the fetch gives
// each TX power step the truth's EIRP and the confirms give the RX step the cell power heard
// through the best AWV and the truth's sensitivity.
TEST_F(NrFr2ListBench, TheCommandMeasuresTheTruthThroughTheCompensatedLosses) {
    struct NoiseCase {
        const char* name;
        quorsim::NoiseSigma noise;
        double tolerance;
    };
    for (const NoiseCase& n :
         {NoiseCase{"quiet", {}, 1.0 / 128}, NoiseCase{"noisy", {0.2, 0.0, 0.2, 0.0}, 1.0}}) {
        SCOPED_TRACE(n.name);
        quorsim::rf::SetNoise(n.noise);
        m_steps.clear();
        m_commands.clear();
        m_actions.clear();
        const Ran ran = Run();
        ASSERT_EQ(ran.phone, 0);
        ASSERT_EQ(ran.fetch, 0);
        // SYNC_TX, SYNC_RX, PUSCH, RSSI and SEN confirm; every entry ran as asked.
        ASSERT_EQ(ran.confirms.size(), 5u);
        for (size_t k = 0; k < ran.confirms.size(); ++k) {
            EXPECT_EQ(ran.confirms[k].status, 1u) << "confirm " << k;
        }
        ASSERT_EQ(ran.results.size(), 2u);
        EXPECT_EQ(ran.txSteps[0].powerStepIndex, 0);
        EXPECT_EQ(ran.txSteps[1].actionType, DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE);
        EXPECT_NEAR(ran.results[0].txPowerDbm, Eirp(12, 1.0), n.tolerance);
        EXPECT_NEAR(ran.results[1].txPowerDbm, Eirp(6, 3.0), n.tolerance);
        const Fr2SfftListConfirm& rssi = ran.confirms[3];
        EXPECT_EQ(ran.reporting[3].actionType, DUT_LIST_MODE_ACTION_TYPE_RSSI_RX);
        EXPECT_EQ(rssi.sampleCount, 10);
        EXPECT_NEAR(MeanDbm(rssi.rssi[0], rssi.sampleCount), -75.0, n.tolerance);
        const Fr2SfftListConfirm& sens = ran.confirms[4];
        EXPECT_NEAR(sens.sensitivity32[0] / 32.0, kTruthV.rxSensitivityDbm, n.tolerance);

        // The confirms give the RX case's report, the fetch the TX case's two.
        Fr2ListReports reports;
        ASSERT_EQ(
            CheckDutListModeStartConfirm(ran.reporting, ran.confirms, reports, m_status, nullptr),
            0);
        ASSERT_EQ(FileFr2TxResults(ran.txSteps, ran.results, reports, m_status), 0);
        ASSERT_EQ(reports.Rx(&m_rx[0]).size(), 1u);
        const Fr2RxStepReport& rx = reports.Rx(&m_rx[0])[0];
        EXPECT_NEAR(rx.rssiV, -75.0, n.tolerance);
        EXPECT_NEAR(rx.sensitivityV, kTruthV.rxSensitivityDbm, n.tolerance);
        ASSERT_EQ(reports.Tx(&m_tx[0]).size(), 2u);
        EXPECT_NEAR(reports.Tx(&m_tx[0])[1].txPower, Eirp(6, 3.0), n.tolerance);
        // Within +-0.5 dB of the truth (the CFG's bounds here) the rows pass.
        m_tx[0].txTestStepCfg[1].powerHighDelta = static_cast<float>(Eirp(6, 3.0) - 6 + 0.5);
        m_tx[0].txTestStepCfg[1].powerLowDelta = static_cast<float>(Eirp(6, 3.0) - 6 - 0.5);
        std::vector<std::string> lines;
        EXPECT_TRUE(CheckFr2ListTxReport("Case1_", m_tx[0], reports.Tx(&m_tx[0])[1],
                                         Fr2TxCheckCriteria{}, lines));
        // The RX case's bounds: RSSI -75 +-1.5 dBm, sensitivity -95 to -93 dBm.
        m_rx[0].rxTestStepCfg[0].rssiHighDelta = 1.5f;
        m_rx[0].rxTestStepCfg[0].rssiLowDelta = -1.5f;
        m_rx[0].SenUpperBound = -93;
        m_rx[0].SenLowerBound = -95;
        EXPECT_TRUE(CheckFr2ListRxReport("Rx1_", m_rx[0], rx, lines, nullptr));
        m_rx[0].SenUpperBound = -95;  // a phone 1 dB deafer than allowed fails its row
        m_rx[0].SenLowerBound = -97;
        std::vector<uint32_t> failed;
        EXPECT_FALSE(CheckFr2ListRxReport("Rx1_", m_rx[0], rx, lines, &failed));
        EXPECT_EQ(failed, std::vector<uint32_t>{TEST_TYPE_SENS_RX});
    }
}

// The chamber's losses compensated 1.2 dB short each way: the instrument reads the EIRP that
// much low, and the phone hears the cell that much weaker.
TEST_F(NrFr2ListBench, AnUnderCompensatedChamberReadsTheMissOnBothDirections) {
    Compensate(1.2, 1.2);
    m_tx[0].txTestStepCfg[0].powerHighDelta = -0.1f;  // 12 dBm, bounds 11.9 and 10.6 dBm
    m_tx[0].txTestStepCfg[0].powerLowDelta = -1.4f;
    const Ran ran = Run();
    ASSERT_EQ(ran.phone, 0);
    ASSERT_EQ(ran.fetch, 0);
    ASSERT_EQ(ran.results.size(), 2u);
    EXPECT_NEAR(ran.results[0].txPowerDbm, Eirp(12, 1.0) - 1.2, 1e-6);
    EXPECT_NEAR(ran.results[1].txPowerDbm, Eirp(6, 3.0) - 1.2, 1e-6);
    ASSERT_EQ(ran.confirms.size(), 5u);
    EXPECT_NEAR(MeanDbm(ran.confirms[3].rssi[0], 10), -75.0 - 1.2, 1.0 / 128);

    // Judged against the configured bounds, the power 1.2 dB short of the truth's 11.6 dBm
    // fails.
    Fr2ListReports reports;
    ASSERT_EQ(FileFr2TxResults(ran.txSteps, ran.results, reports, m_status), 0);
    std::vector<std::string> lines;
    EXPECT_FALSE(CheckFr2ListTxReport("Case1_", m_tx[0], reports.Tx(&m_tx[0])[0],
                                      Fr2TxCheckCriteria{}, lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Case1_TxPower ", 0), 0u);
    EXPECT_NEAR(std::strtod(lines[0].c_str() + 146, nullptr), Eirp(12, 1.0) - 1.2, 0.0005);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 4), "FAIL");
}

// Two TX cases of two power steps, one on each polarisation of head 1, and the RX case on V,
// with sync cases on both pairs: one command per port pair, each measuring its own truth.
TEST_F(NrFr2ListBench, EachPortPairRunsItsOwnCommandOnTheChamber) {
    quorsim::Fr2PolarTruth h;
    h.bestBeam = 2;
    h.eirpErrorDb = -0.3;
    h.bestAwv = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0};
    quorsim::fr2::SetPolarTruth(0, kHead, 1, h);
    for (int d : {quorsim::fr2::kUplink, quorsim::fr2::kDownlink}) {
        const double loss = d == quorsim::fr2::kUplink ? 38.0 : 37.0;
        quorsim::fr2::SetOtaLossTruth(0, kBand, kHead, 1, d, loss);
        quorsim::fr2::SetInstrumentOtaLoss(0, kBand, kHead, 1, d, loss);
    }
    Fr2ListTxCase second;
    Head(second, 2, 1);
    second.txAimCfg = {kHead, 0, 0, 1, 0, 2};
    second.slotConfig = 15;
    second.txTestStepCfg = {TxStep(10, 0, 0.5f), TxStep(4, 0, 2.0f)};
    m_tx.push_back(second);
    // The sync cases serve the H pair too: H beam 2 and an AWV of the H truth.
    Fr2AwvSetting awvH;
    awvH.awvIdx = 1;
    awvH.antMask = 0xFFFF;
    std::copy(h.bestAwv.begin(), h.bestAwv.end(), awvH.awvPhaseShift);
    m_awvs.push_back(awvH);
    Fr2ListTxCase txSync = m_txSync.begin()->second;
    txSync.txAimCfg = {kHead, 0, 1, 1, 4, 2};
    Fr2ListRxCase rxSync = m_rxSync.begin()->second;
    rxSync.rxAimCfg = {kHead, 0, 1, 1, 0, 1};
    m_txSync.clear();
    m_rxSync.clear();
    ASSERT_TRUE(AddFr2SyncCase(m_txSync, txSync, txSync.txAimCfg, "FR2 NSFT TX Sync Case_1",
                               Ports(), m_status, nullptr));
    ASSERT_TRUE(AddFr2SyncCase(m_rxSync, rxSync, rxSync.rxAimCfg, "FR2 NSFT RX Sync Case_1",
                               Ports(), m_status, nullptr));
    ASSERT_EQ(m_rxSync.size(), 2u);

    const std::vector<Ran> all = RunAll();
    ASSERT_EQ(all.size(), 2u);
    Fr2ListReports reports;
    for (const Ran& ran : all) {
        ASSERT_EQ(ran.phone, 0);
        ASSERT_EQ(ran.fetch, 0);
        ASSERT_EQ(
            CheckDutListModeStartConfirm(ran.reporting, ran.confirms, reports, m_status, nullptr),
            0);
        ASSERT_EQ(FileFr2TxResults(ran.txSteps, ran.results, reports, m_status), 0);
    }
    const std::vector<Fr2TxStepReport>& v = reports.Tx(&m_tx[0]);
    const std::vector<Fr2TxStepReport>& hr = reports.Tx(&m_tx[1]);
    ASSERT_EQ(v.size(), 2u);
    ASSERT_EQ(hr.size(), 2u);
    EXPECT_NEAR(v[0].txPower, Eirp(12, 1.0), 1.0 / 128);
    EXPECT_NEAR(v[1].txPower, Eirp(6, 3.0), 1.0 / 128);
    EXPECT_EQ(hr[0].polar, 1);
    EXPECT_NEAR(hr[0].txPower, 10 - 0.5 + h.eirpErrorDb, 1.0 / 128);
    EXPECT_NEAR(hr[1].txPower, 4 - 2.0 + h.eirpErrorDb, 1.0 / 128);
    ASSERT_EQ(reports.Rx(&m_rx[0]).size(), 1u);
    EXPECT_NEAR(reports.Rx(&m_rx[0])[0].rssiV, -75.0, 1.0 / 128);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
