// The RF KPI test of the DPD smart characterisation V9 on the bench: LTE band 1 on CID 3
// (verify index 3), one power step of 10 dBm at 12 RBs of a 10 MHz channel. The PA of the
// route needs V_req = 1.0 V (no bias relief, no LUT or power slope), its ACLR clips by 10 dB
// per dB of headroom below it; the receiver's sensitivity is -100 dBm at the uplink off and
// 2 dB worse at 10 dBm.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "lab/dpd_smart/dpd_smart_v9_fixture.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "quorsim/control.h"
#include "quorsim/dpd_smart.h"
#include "quorsim/etdpd.h"
#include "quorsim/mmrf_power.h"
#include "support/each_call_fails.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {
namespace {

using dpd_smart_testing::RunStatus;

using namespace dpd_smart_testing;
using dpd_smart::DpdRfKpiResult;

constexpr double kVreq = 1.0;
constexpr double kClipDbPerDb = 10.0;
constexpr double kAlpha = 10.0;
constexpr double kAclrFloor = -45.0;
constexpr double kEutraSpec = -42.0;
constexpr double kI0mA = 120.0;
constexpr double kGammaAPerV = 0.05;
constexpr double kDeltaAPerMw = 0.002;
constexpr double kStepDbm = 10.0;  // the CFG's power step
constexpr uint16_t kVerify = 3;
constexpr int kTxPort = 1;
constexpr int kRxPort = 2;

// The measured case (5), with its de-sense search: start -95 dBm, step 1 dB, 10 steps.
std::string KpiCase(const char* bits = "1") {
    std::string s = "[LTE DPD Lab Tool RF KPI Meas NSFT Test Case_4_SetA]\n";
    s += "BAND Indicator = BAND1\nDownlink Bandwidth(MHz) = 10\nUplink Bandwidth(MHz) = 10\n";
    s += "Uplink Frequency(100KHz) = 19500\nDownlink Frequency(100KHz) = 21400\n";
    s += "Downlink Power(dBm) = -70\nUplink Power(dBm) = 10\nRB Length = 12\nRB offset = 0\n";
    s += "MCS Mode = 16\nTx Power Test Bit Map = 1\nCurrent Test Bit Map = 1\n";
    s += std::string("ACLR Test Bit Map = ") + bits + "\nDe-sense Test Bit Map = 1\n";
    s += "De-sense Search DL Power Initial = -95\nDe-sense Search DL Power Step = 1\n";
    s += "De-sense Search Count = 10\n";
    return s;
}

std::string Common(int retries) {
    std::string s = "Retry_Count = " + std::to_string(retries) + "\n";
    s += "EUTRA Spec(dBc) = " + Numbers(7, "-42") + "\n";
    s += "UTRA1 Spec(dBc) = " + Numbers(7, "-42") + "\n";
    s += "UTRA2 Spec(dBc) = " + Numbers(7, "-42") + "\n";
    s += "De-sense Spec(dB) = " + Numbers(7, "3") + "\n";
    s += "De-sense_Test_Delay = 0\nDe-sense_Test_Report_Period = 0\n";
    return s;
}

class DpdSmartCharV9KpiTest : public DpdSmartCharV9Test {
  protected:
    void SetUp() override {
        DpdSmartCharV9Test::SetUp();
        Phone().mmrf.items[87] = mmrf_testing::Capable(1);  // adjusted Tx power query
        SupplyLimitedPa pa;
        pa.vreq = kVreq;
        pa.alphaDbPerV = kAlpha;
        pa.clipDbPerDb = kClipDbPerDb;
        pa.aclrFloorDbc = kAclrFloor;
        pa.i0mA = kI0mA;
        pa.gammaAPerV = kGammaAPerV;
        pa.deltaAPerMw = kDeltaAPerMw;
        UseSupplyLimitedPa(Id(), 1, 3, pa);
        UseReceiverTruth(Id(), -100.0, 2.0, kStepDbm);
        // The phone of these tests names CID 3's path by verify index 3: the transmissions
        // it is asked for reach the PA of route 3.
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        profile.lists[0][1].clear();
        AddVerifyRow(&profile, kVerify, 1, 3, 0, 1920000, 1980000);
        AddVerifyRow(&profile, 14, 3, 5, 0, 1710000, 1785000);
        MMTST_TX_INFO_V9_T maxPower{};
        maxPower.band = 1;
        maxPower.verifyIndex = kVerify;
        maxPower.count = 1;
        maxPower.bandwidthKhz[0] = 20000;
        maxPower.maxPower[0] = kMaxPrfQ5;
        profile.lists[0][9].clear();
        quorsim::dynamic::Append(&profile.lists[0][9], maxPower);
        quorsim::dynamic::SetProfile(Id(), profile);
        quorsim::mmrf_power::PowerProfile power = quorsim::mmrf_power::Profile(Id());
        power.offsetsByVerifyIndex[kVerify] = {0, 0, 0, 0};
        quorsim::mmrf_power::SetProfile(Id(), power);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_TX, kTxPort);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_RX, kRxPort);
        UseKpiCfg(0);
    }

    void UseKpiCfg(int retries, const char* aclrBits = "1") {
        UseCfg(Cfg("PA section number = 2\nPa control prf = 5,20\n", KpiCase(aclrBits),
                   Common(retries)));
        quorsim::journal::Clear();
    }

    // The configuration and database steps, the position of case 4's step on CID 3, the
    // instrument's presetting and the VPA the PA runs at; throws what a step throws.
    void Steps(uint8_t vpa) {
        Prepare();
        item_->QuerySmartCharDb();
        caseIdx_ = -1;
        for (size_t c = 0; c < item_->TestCases().size(); ++c) {
            if (item_->TestCases()[c].testCaseIndex == caseNumber_) {
                caseIdx_ = static_cast<int>(c);
            }
        }
        blank_ = -1;
        for (const auto& band : item_->TestBands()) {
            for (const auto& route : band.routes) {
                for (const auto& bw : route.bws) {
                    for (const auto& slot : bw.slots) {
                        if (slot.testCaseIdx == caseIdx_) {
                            blank_ = slot.blankIdx.at(0);
                        }
                    }
                }
            }
        }
        if (caseIdx_ < 0 || blank_ < 0) {
            throw CQuorErrorStatus(3000, "no step of case 4");
        }
        dpd_smart::DpdTestPosition at;
        at.compRoute = 3;
        at.verifyIdx = kVerify;
        at.lutIdx = item_->DpdScGroupInfo().at(static_cast<size_t>(blank_)).vpaLutIdx;
        at.vpa = vpa;
        at.round = 1;
        item_->SetTestPosition(at);
        item_->LTEPresettingInstrument(kVerify, 1, 10, 0);
        if (!etdpd::HoldVpa(Id(), etdpd::EtRat::kLte, 3, vpa / 10.0)) {
            throw CQuorErrorStatus(3000, "no route 3");
        }
    }
    void Ready(uint8_t vpa) {
        ASSERT_EQ(Code([&] { Steps(vpa); }), 0) << failure_ << LastLines();
    }

    int32_t Test(bool* pass, int stage = 0, bool tx = true, bool rx = false, uint16_t candidate = 1,
                 uint16_t candidates = 3) {
        return Code([&] {
            *pass = item_->RfKpiTest(stage, static_cast<uint16_t>(caseIdx_), 0, candidates,
                                     candidate, static_cast<uint16_t>(blank_), tx, rx, 23.0f);
        });
    }

    // The truth's worst E-UTRA ACLR (right side, 0.5 dB above the left) at a VPA.
    static double TrueWorstEutra(double vpa) {
        const double headroom = kAlpha * (vpa - kVreq);
        return kAclrFloor + 0.5 + kClipDbPerDb * std::fmax(0.0, -headroom);
    }
    static double TrueCurrentMa(double vpa) {
        return kI0mA + 1000.0 * (kGammaAPerV * vpa + kDeltaAPerMw * std::pow(10.0, kStepDbm / 10));
    }

    std::vector<std::string> ReportLines(const char* section) {
        return dpd_smart_testing::ReportSection(handle_, folder_, section);
    }

    void LossyLink(double trueDb, double compensatedDb) {
        smart_char_testing::UseLossyLink(Id(), {1}, kTxPort, kRxPort, trueDb, compensatedDb);
    }

    static std::string LastLines() { return smart_char_testing::LastLogLines(5); }

    // Whether the phone's last LTE PUSCH was stopped again.
    bool LastTransmissionStopped() const { return smart_char_testing::LastPuschStopped(Id()); }

    uint16_t caseNumber_ = 4;
    int caseIdx_ = -1;
    int blank_ = -1;
};

// 1.0 V meets the truth's V_req and passes ACLR; 0.9 V starves the PA and fails it. The
// record keeps the readings, the margins against the CFG's specs and the current the
// truth draws; with the Tx test the result is stored and reported.
TEST_F(DpdSmartCharV9KpiTest, TheAclrPassesFromTheVpaThePaNeeds) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    for (uint8_t vpa : {10, 9}) {
        Ready(vpa);
        bool pass = false;
        ASSERT_EQ(Test(&pass), 0) << failure_;
        ASSERT_EQ(item_->KpiResults().size(), 1u);
        const DpdRfKpiResult& r = item_->KpiResults()[0];
        const bool enough = vpa / 10.0 >= kVreq;
        EXPECT_EQ(pass, enough) << int(vpa);
        EXPECT_EQ(r.aclrPass, enough ? 1 : 0) << int(vpa);
        EXPECT_EQ(r.isPass, enough ? 1 : 0);
        EXPECT_EQ(r.pwrPass, 1);
        EXPECT_EQ(r.currentPass, 1);
        EXPECT_EQ(r.vpa, vpa);
        EXPECT_EQ(r.candidate, 1);
        EXPECT_NEAR(r.pwr, kStepDbm, 0.25);
        EXPECT_NEAR(r.checkPower, kStepDbm, 1e-6);
        EXPECT_NEAR(std::fmax(r.aclr[0], r.aclr[1]), TrueWorstEutra(vpa / 10.0), 0.05);
        EXPECT_NEAR(r.eutraMargin, kEutraSpec - TrueWorstEutra(vpa / 10.0), 0.05);
        EXPECT_NEAR(r.current, TrueCurrentMa(vpa / 10.0), 0.5);
    }
    const std::vector<std::string> rows = ReportLines("[LTE PABias RF KPI]");
    ASSERT_EQ(rows.size(), 2u);
    // The marks: power, ACLR, SEM (off), spur (off), EVM (off), current, de-sense (Rx off).
    EXPECT_NE(rows[0].find(" , ,NA,NA,NA, ,"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find(" ,X,NA,NA,NA, ,"), std::string::npos) << rows[1];
}

// Noise on the readings and a lossy cable the instrument compensates: the verdicts stay the
// truth's, the power reads true.
TEST_F(DpdSmartCharV9KpiTest, NoiseAndALossyCompensatedCable) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.aclrNoiseDb = 0.3;
    knobs.currentNoiseMa = 2.0;
    etdpd::SetKnobs(Id(), knobs);
    LossyLink(6.0, 6.0);
    for (uint8_t vpa : {10, 9}) {
        Ready(vpa);
        bool pass = false;
        ASSERT_EQ(Test(&pass), 0) << failure_;
        const DpdRfKpiResult& r = item_->KpiResults().at(0);
        EXPECT_EQ(pass, vpa == 10) << int(vpa);
        EXPECT_NEAR(r.pwr, kStepDbm, 0.6);
        EXPECT_NEAR(r.eutraMargin, kEutraSpec - TrueWorstEutra(vpa / 10.0), 1.0);
        EXPECT_NEAR(r.current, TrueCurrentMa(vpa / 10.0), 8.0);
    }
}

// The link compensated 1.5 dB short reads the power 1.5 dB low: past the CFG's tolerance of
// 1 dB the power check fails (the ACLR, a ratio, still passes); 0.5 dB short passes.
TEST_F(DpdSmartCharV9KpiTest, APowerErrorPastTheToleranceFails) {
    for (const auto& [compensated, passes] : {std::pair<double, bool>{4.5, false}, {5.5, true}}) {
        LossyLink(6.0, compensated);
        Ready(10);
        bool pass = !passes;
        ASSERT_EQ(Test(&pass), 0) << failure_;
        const DpdRfKpiResult& r = item_->KpiResults().at(0);
        EXPECT_EQ(pass, passes) << compensated;
        EXPECT_EQ(r.pwrPass, passes ? 1 : 0) << compensated;
        EXPECT_EQ(r.aclrPass, 1) << compensated;
        EXPECT_NEAR(r.pwr, kStepDbm - (6.0 - compensated), 0.1);
    }
}

// The de-sense search (Rx only: nothing stored): the sensitivity point of each sweep is the
// last step whose BLER meets 0.03 before the next one misses it. With the truth's -100 dBm
// and 2 dB (1 dB waterfall): -98 dBm at the uplink off, -96 dBm at 10 dBm; de-sense 2 dB is
// below the spec of 3. A lossy compensated Rx cable moves nothing.
TEST_F(DpdSmartCharV9KpiTest, TheDesenseSearchFindsTheReceiversSensitivity) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    LossyLink(5.0, 5.0);
    Ready(10);
    bool pass = false;
    ASSERT_EQ(Code([&] {
                  pass = item_->RfKpiTest(0, static_cast<uint16_t>(caseIdx_), 0, 3, 2,
                                          static_cast<uint16_t>(blank_), false, true, 10.0f);
              }),
              0)
        << failure_ << LastLines();
    EXPECT_TRUE(pass);
    EXPECT_TRUE(item_->KpiResults().empty());
    const std::vector<std::string> lines = ReportLines("[LTE PABias De-sense]");
    ASSERT_EQ(lines.size(), 11u);  // ten steps and the closing empty line
    EXPECT_EQ(lines[10], "");
    // Step 3 is -98 dBm: sweep 0's point; step 1 is -96 dBm: sweep 1's, 2 dB of de-sense.
    EXPECT_NE(lines[3].find("-98.000000"), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find(", V"), std::string::npos) << lines[3];
    EXPECT_NE(lines[1].find("-96.000000"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(", V, 2.000000, "), std::string::npos) << lines[1];
    EXPECT_EQ(quorsim::journal::Count("VANTIX_LTE_NSFT_V3_InitiateBER_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V5_r", Id()), 2u);
}

// The sensitivity points at the ends of the ten steps (-95 to -104 dBm, the points 2 dB above
// the truth at the uplink off, 2 dB more at 10 dBm): -99 dBm puts the 10 dBm point at the
// first step, -105 dBm the uplink-off point at the last step but one. A receiver meeting the
// BLER at every step has no point: the search fails.
TEST_F(DpdSmartCharV9KpiTest, SensitivityPointsAtTheEndsOfTheSteps) {
    const struct {
        double truthDbm;
        int offStep, onStep;  // -1: no point, the test fails
        const char *offDbm, *onDbm;
    } cases[] = {{-99.0, 2, 0, "-97.000000", "-95.000000"},
                 {-105.0, 8, 6, "-103.000000", "-101.000000"},
                 {-130.0, -1, -1, "", ""}};
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.truthDbm);
        // The report keeps the earlier cases' rows: this case's follow them.
        const size_t before = ReportLines("[LTE PABias De-sense]").size();
        UseReceiverTruth(Id(), c.truthDbm, 2.0, kStepDbm);
        Ready(10);
        bool pass = false;
        const int32_t code = Code([&] {
            pass = item_->RfKpiTest(0, static_cast<uint16_t>(caseIdx_), 0, 3, 2,
                                    static_cast<uint16_t>(blank_), false, true, 10.0f);
        });
        if (c.offStep < 0) {
            EXPECT_EQ(code, 3000);
            EXPECT_EQ(mmrf_testing::LinesWith("0dBm optimal REF_SENSE not found"), 1u);
            continue;
        }
        ASSERT_EQ(code, 0) << failure_ << LastLines();
        EXPECT_TRUE(pass);
        const std::vector<std::string> lines = ReportLines("[LTE PABias De-sense]");
        ASSERT_EQ(lines.size(), before + 11u);
        const std::string& off = lines[before + static_cast<size_t>(c.offStep)];
        const std::string& on = lines[before + static_cast<size_t>(c.onStep)];
        EXPECT_NE(off.find(c.offDbm), std::string::npos) << off;
        EXPECT_NE(off.find(", V"), std::string::npos) << off;
        EXPECT_NE(on.find(c.onDbm), std::string::npos) << on;
        EXPECT_NE(on.find(", V, 2.000000, "), std::string::npos) << on;
    }
}

// A receiver that counts no block finds no sensitivity point: the search fails and, without
// a retry, the test is 3000.
TEST_F(DpdSmartCharV9KpiTest, ADesenseSearchWithoutBlocksFails) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.desenseCrcZero = true;
    etdpd::SetKnobs(Id(), knobs);
    Ready(10);
    bool pass = true;
    EXPECT_EQ(Code([&] {
                  pass = item_->RfKpiTest(0, static_cast<uint16_t>(caseIdx_), 0, 3, 2,
                                          static_cast<uint16_t>(blank_), false, true, 10.0f);
              }),
              3000);
    EXPECT_EQ(mmrf_testing::LinesWith("0dBm optimal REF_SENSE not found"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("RfKpiTest error!"), 1u);
}

// In unit-test mode a sweep without a sensitivity point is logged and the other sweep still
// runs; the test goes on without the 3000, the de-sense staying 0 (below its limit of 3).
TEST_F(DpdSmartCharV9KpiTest, InUnitTestModeBothSweepsRunAndNoneEndsTheTest) {
    std::string cfg = Cfg("PA section number = 2\nPa control prf = 5,20\n", KpiCase(), Common(0));
    const std::string pause = "Pause = 1\n";
    ASSERT_NE(cfg.find(pause), std::string::npos);
    cfg.replace(cfg.find(pause), pause.size(), pause + "UnitTest = 1\n");
    UseCfg(cfg);
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.desenseCrcZero = true;
    etdpd::SetKnobs(Id(), knobs);
    Ready(10);
    quorsim::journal::Clear();
    bool pass = false;
    EXPECT_EQ(Code([&] {
                  pass = item_->RfKpiTest(0, static_cast<uint16_t>(caseIdx_), 0, 3, 2,
                                          static_cast<uint16_t>(blank_), false, true, 10.0f);
              }),
              0)
        << failure_;
    EXPECT_TRUE(pass);
    EXPECT_EQ(mmrf_testing::LinesWith("0dBm optimal REF_SENSE not found, please check [De-sense "
                                      "Search DL Power Initial] value and retry"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("Pmax optimal REF_SENSE not found"), 1u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V5_r", Id()), 2u);
    EXPECT_EQ(mmrf_testing::LinesWith("RfKpiTest error!"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("RF KPI retry: "), 0u);
}

// An instrument failure ends the attempt: the retries of "Retry_Count" measure again, each
// with its line; past them the test is 3000. Every attempt leaves the test mode stopped.
TEST_F(DpdSmartCharV9KpiTest, AFailedAttemptIsRetried) {
    struct Case {
        int retries;
        unsigned failing;  // consecutive fetch failures
        int32_t code;
        size_t retryLines;
    };
    for (const Case& c : {Case{1, 1, 0, 1}, Case{0, 1, 3000, 0}, Case{2, 3, 3000, 2}}) {
        UseKpiCfg(c.retries);
        Ready(10);
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_LTE_ET_TUNING_V7_FetchResult_r";
        spec.times = c.failing;
        spec.handle = Id();
        spec.result = -2;
        quorsim::failures::Inject(spec);
        bool pass = false;
        EXPECT_EQ(Test(&pass), c.code) << c.retries;
        quorsim::failures::Clear();
        EXPECT_EQ(mmrf_testing::LinesWith("RF KPI retry: "), c.retryLines) << c.retries;
        EXPECT_EQ(mmrf_testing::LinesWith("RfKpiTest error!"), c.code == 0 ? 0u : 1u);
        EXPECT_EQ(item_->KpiResults().size(), c.code == 0 ? 1u : 0u);
        if (c.code == 0) {
            EXPECT_TRUE(pass);
            EXPECT_EQ(item_->KpiResults()[0].aclrPass, 1);
        }
        EXPECT_TRUE(LastTransmissionStopped()) << c.retries;
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
    }
}

// An operator stop during the de-sense search ends the test with 6002 at once: no retry
// measures again, and the phone's test mode is stopped.
TEST_F(DpdSmartCharV9KpiTest, AnOperatorStopIsNotRetried) {
    UseKpiCfg(2);
    Ready(10);
    int32_t stop = 0x9876;
    handle_->SetStopFlag(&stop);
    bool pass = true;
    EXPECT_EQ(Code([&] {
                  pass = item_->RfKpiTest(0, static_cast<uint16_t>(caseIdx_), 0, 3, 1,
                                          static_cast<uint16_t>(blank_), false, true, 10.0f);
              }),
              6002);
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(mmrf_testing::LinesWith("RF KPI retry: "), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("RfKpiTest error!"), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_StartMixRx_CaMode_V5_r", Id()), 1u);
    EXPECT_TRUE(LastTransmissionStopped());
}

// The NR presetting's record and any failure in it: 5001, the failure's text kept.
TEST_F(DpdSmartCharV9KpiTest, AFailedNrPresettingIs5001) {
    Ready(10);
    EXPECT_EQ(Code([&] { item_->NRPresettingInstrument(kVerify, 1, 10, 10); }), 0) << failure_;
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_NR_ET_Tuning_PreSetting_r";
    spec.handle = Id();
    spec.result = -2;
    spec.errorText = "PRESET REFUSED";
    quorsim::failures::Inject(spec);
    EXPECT_EQ(Code([&] { item_->NRPresettingInstrument(kVerify, 1, 10, 10); }), 5001);
    quorsim::failures::Clear();
    EXPECT_NE(failure_.find("PRESET REFUSED"), std::string::npos) << failure_;
}

// A result that fails only its ACLR on the highest LUT with power and current passing, of
// the last candidate, may pass on condition; the first candidate's may not.
TEST_F(DpdSmartCharV9KpiTest, TheLastCandidatesNearMissIsKeptForTheConditionalPass) {
    Ready(9);
    dpd_smart::DpdTestPosition at = item_->TestPosition();
    at.lutIdx = item_->MaxLutIdx();
    item_->SetTestPosition(at);
    bool pass = true;
    ASSERT_EQ(Test(&pass, 0, true, false, 1), 0) << failure_;
    ASSERT_EQ(Test(&pass, 0, true, false, 3), 0) << failure_;
    EXPECT_FALSE(pass);
    ASSERT_EQ(item_->KpiResults().size(), 2u);
    EXPECT_EQ(item_->KpiResults()[1].index, 1u);
    const uint32_t group = item_->KpiResults()[0].groupIdx;
    const auto& kept = item_->ConditionalPassResults(group);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].candidate, 3);
    EXPECT_EQ(kept[0].aclrPass, 0);
    item_->ResetSearchResult();
    EXPECT_TRUE(item_->ConditionalPassResults(group).empty());
    EXPECT_TRUE(item_->KpiResults().empty());
}

// Each stage follows the conditional-pass switch of its own search section: the same near
// miss on the highest LUT (0.9 V starves the PA: ACLR fails, power and current pass) is kept
// or not as that section's "Max_lut_conditional_pass_enable" says, whatever the other says.
// Stage 0 measures the last of three candidates, stage 1 the second round.
TEST_F(DpdSmartCharV9KpiTest, EachStageTakesTheConditionalPassSwitchOfItsOwnSection) {
    struct Row {
        const char* paBias;  // the PA-bias section's value, "" when absent
        const char* vpa;     // the VPA section's value
        int stage;
        bool kept;
    };
    const Row rows[] = {
        {"0", "", 0, false}, {"0", "", 1, true},  {"", "0", 0, true},  {"", "0", 1, false},
        {"0", "1", 1, true}, {"1", "0", 0, true}, {"5", "0", 0, true}, {"0", "0", 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("PA bias ") + row.paBias + ", VPA " + row.vpa + ", stage " +
                     std::to_string(row.stage));
        std::string cfg =
            Cfg("PA section number = 2\nPa control prf = 5,20\n", KpiCase(), Common(0));
        for (const auto& [header, value] :
             {std::pair<std::string, const char*>{
                  "[LTE DPD Lab Tool General Settings PA Bias Search]\n", row.paBias},
              std::pair<std::string, const char*>{
                  "[LTE DPD Lab Tool General Settings Vpa Search]\n", row.vpa}}) {
            if (*value != '\0') {
                const size_t at = cfg.find(header);
                ASSERT_NE(at, std::string::npos) << header;
                cfg.insert(at + header.size(),
                           std::string("Max_lut_conditional_pass_enable = ") + value + "\n");
            }
        }
        UseCfg(cfg);
        Ready(9);
        dpd_smart::DpdTestPosition at = item_->TestPosition();
        at.lutIdx = item_->MaxLutIdx();
        at.round = row.stage == 0 ? 1 : 2;
        item_->SetTestPosition(at);
        item_->ResetSearchResult();
        bool pass = true;
        const uint16_t candidate = row.stage == 0 ? 3 : 1;
        const uint16_t candidates = row.stage == 0 ? 3 : 1;
        ASSERT_EQ(Test(&pass, row.stage, true, false, candidate, candidates), 0) << failure_;
        EXPECT_FALSE(pass);
        ASSERT_EQ(item_->KpiResults().size(), 1u);
        EXPECT_EQ(item_->KpiResults()[0].pwrPass, 1);
        EXPECT_EQ(item_->KpiResults()[0].currentPass, 1);
        const uint32_t group = item_->KpiResults()[0].groupIdx;
        EXPECT_EQ(item_->ConditionalPassResults(group).size(), row.kept ? 1u : 0u);
    }
}

// A stage above 1 or a LUT past the item's are refused before anything is sent.
TEST_F(DpdSmartCharV9KpiTest, AStageOrLutOutOfRangeIsRefused) {
    Ready(10);
    bool pass = true;
    EXPECT_EQ(Test(&pass, 2), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("Invalid parameter: stage(2), should be 0 ~ 1"), 1u);
    dpd_smart::DpdTestPosition at = item_->TestPosition();
    at.lutIdx = static_cast<uint8_t>(item_->MaxLutIdx() + 1);
    item_->SetTestPosition(at);
    quorsim::journal::Clear();
    EXPECT_EQ(Test(&pass), 3000);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 0u);
}

// Every phone and instrument call of the test, failed on its own without a retry, fails it:
// the presetting, the transmit measurement and the de-sense search alike.
TEST_F(DpdSmartCharV9KpiTest, EachFailedCallFailsTheTest) {
    const auto run = [this]() -> int32_t {
        return Code([&] {
            Steps(10);
            const auto c = static_cast<uint16_t>(caseIdx_);
            const auto b = static_cast<uint16_t>(blank_);
            if (!item_->RfKpiTest(0, c, 0, 3, 1, b, true, false, 10.0f) ||
                !item_->RfKpiTest(0, c, 0, 3, 1, b, false, true, 10.0f)) {
                throw CQuorErrorStatus(3000, "failed a limit");
            }
        });
    };
    ASSERT_EQ(run(), 0) << failure_;
    const auto calls =
        testing_support::JournalCalls(Id(), {"QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
                                             "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    for (const char* wanted :
         {"VANTIX_LTE_ET_TUNING_V7_PreSetting_r", "QUOR_ERf_TxPusch_V5_r",
          "VANTIX_LTE_ET_TUNING_V7_FetchResult_r", "VANTIX_PSU_MeasureCurrent_r",
          "VANTIX_LTE_NSFT_V3_InitiateBER_r", "VANTIX_LTE_NSFT_ChangeCellPower_r",
          "QUOR_ERf_StartMixRx_CaMode_V5_r", "QUOR_ERf_ResetCounter_r",
          "QUOR_ERf_GetMixRxReport_CaMode_V5_r", "QUOR_ERf_StopTestMode_r"}) {
        EXPECT_TRUE(testing_support::CallsInclude(calls, wanted)) << wanted;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(run(), 0) << call.function << " " << call.nth;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The PA-bias stage of case 4's group with three candidates at the CFG's VPAs of LUT 1. The
// candidates' results are kept when they pass (the search keeps a passing round's results);
// the decision then takes the lowest average current (rule 0) or the lowest candidate (rule
// 1). With the truth's I0 of 45 mA, 50 mA per volt and 20 mA for the 10 mW output, 1.3, 1.1 and
// 1.2 V draw 130, 120 and 125 mA.
class DpdSmartCharV9DecisionTest : public DpdSmartCharV9KpiTest {
  protected:
    void SetUp() override {
        DpdSmartCharV9KpiTest::SetUp();
        etdpd::PhoneTruth truth = etdpd::Truth(Id());
        for (etdpd::RouteTruth& route : truth.routes) {
            route.defaultI0mA = 45.0;
            for (etdpd::BiasCandidate& b : route.bias) {
                b.i0mA = 45.0;
            }
            // The PA's registers of LUT l are the CFG candidates' addresses 0x10 + l and
            // 0x11 + l.
            for (int l = 0; l < etdpd::kLuts; ++l) {
                route.paRegisterAddr[l][0] = static_cast<uint16_t>(0x10 + l);
                route.paRegisterAddr[l][1] = static_cast<uint16_t>(0x11 + l);
                for (int k = 2; k < 5; ++k) {
                    route.paRegisterAddr[l][k] = 0;
                }
            }
            route_ = route.rat == etdpd::EtRat::kLte && route.band == 1 ? route : route_;
        }
        etdpd::SetTruth(Id(), truth);
    }

    void UseStageCfg(const char* vpas[3], const char* rule, bool alone = false,
                     const std::string& bounds = "") {
        std::string tuning = "PA section number = 2\nPa control prf = 5,20\n" + bounds;
        for (int c = 1; c <= 3; ++c) {
            tuning +=
                "PA_Bias_Search_Range_Vpa_Lut1_" + std::to_string(c) + " = " + vpas[c - 1] + "\n";
        }
        std::string cfg = Cfg(tuning, KpiCase(), Common(0));
        const std::string first = "CID3_1 = SetA\n";
        cfg.insert(cfg.find(first) + first.size(),
                   std::string("PA_bias_decision_rule_parameter = ") + rule + "\n");
        if (alone) {
            // The measured case is the setting's only one: the other cases' sections go.
            for (const char* n : {"1", "2", "3"}) {
                const std::string header =
                    std::string("[LTE DPD Lab Tool RF KPI Meas NSFT Test Case_") + n + "_SetA]";
                cfg.replace(cfg.find(header), header.size(), std::string("[Unused ") + n + "]");
            }
            const std::string measured = "Test Case_4_SetA]";
            cfg.replace(cfg.find(measured), measured.size(), "Test Case_1_SetA]");
            caseNumber_ = 1;
        }
        UseCfg(cfg);
    }

    // Every candidate measured at its VPA (the phone runs the VPA its tuning start took: the
    // bench holds it), the passing ones kept, then the decision; the opt result of case 4's
    // group.
    dpd_smart::DpdOptResult Decide(const uint8_t vpas[3]) {
        dpd_smart::DpdOptResult opt;
        EXPECT_EQ(Code([&] {
                      Steps(vpas[0]);
                      item_->DpdTuningGrouping(0);
                      item_->GetDpdCwInfo();
                      item_->ResetSearchResult();
                      item_->InitDpdTestResultMap();
                      for (uint16_t c = 1; c <= 3; ++c) {
                          dpd_smart::DpdTestPosition at = item_->TestPosition();
                          at.vpa = vpas[c - 1];
                          item_->SetTestPosition(at);
                          etdpd::HoldVpa(Id(), etdpd::EtRat::kLte, 3, vpas[c - 1] / 10.0);
                          item_->ClearKpiResults();
                          if (item_->RfKpiTest(0, static_cast<uint16_t>(caseIdx_), 0, 3, c,
                                               static_cast<uint16_t>(blank_), true, false, 10.0f)) {
                              const auto& r = item_->KpiResults();
                              item_->KeepGroupResults(r.at(0).groupIdx, r);
                          }
                      }
                      item_->DetermineResult(0);
                  }),
                  0)
            << failure_;
        if (blank_ < 0) {
            return opt;
        }
        const uint32_t group =
            item_->DpdScGroupInfo().at(static_cast<size_t>(blank_)).paBiasGroupIdx;
        for (const auto& [sub, list] : item_->OptResultMap()) {
            for (const dpd_smart::DpdOptResult& o : list) {
                if (o.groupIdx == group) {
                    opt = o;
                }
            }
        }
        return opt;
    }

    // The result lines DetermineResult logged after its stage line and the header, every
    // group's in turn, up to the next stage line; the run and optimum lines ("[O]", "[OPT]")
    // between them are left out.
    static std::vector<std::string> DecisionLines(const std::string& stageLine) {
        std::vector<std::string> out;
        const auto& lines = mmrf_testing::g_lines;
        auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.size() >= stageLine.size() &&
                   l.compare(l.size() - stageLine.size(), stageLine.size(), stageLine) == 0;
        });
        if (at == lines.end() || ++at == lines.end()) {
            return out;
        }
        EXPECT_EQ(at->rfind("Index, SubGroupIdx, GroupIdx, Candidate, VPA, Test Case,", 0), 0u)
            << *at;
        for (++at; at != lines.end() && at->find("DetermineResult() stage:") == std::string::npos;
             ++at) {
            if (at->rfind("[", 0) != 0 && at->find(", 0x") != std::string::npos) {
                out.push_back(*at);
            }
        }
        return out;
    }
    static std::string Hex8(uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", v);
        return text;
    }

    uint16_t SubBandOf(uint32_t khz) const {
        uint16_t best = 0;
        for (uint16_t b = 0; b < etdpd::kSubBands; ++b) {
            if (std::llabs(static_cast<long long>(route_.subBandKhz[b]) - khz) <
                std::llabs(static_cast<long long>(route_.subBandKhz[best]) - khz)) {
                best = b;
            }
        }
        return best;
    }

    etdpd::RouteTruth route_;
};

TEST_F(DpdSmartCharV9DecisionTest, TheLowestCurrentOrTheLowestCandidateIsTheOptimum) {
    const char* vpas[3] = {"1.3V", "1.1V", "1.2V"};
    const uint8_t levels[3] = {13, 11, 12};
    for (const auto& [rule, chosen] :
         {std::pair<const char*, uint32_t>{"0", 2}, std::pair<const char*, uint32_t>{"1", 1}}) {
        UseStageCfg(vpas, rule);
        const dpd_smart::DpdOptResult opt = Decide(levels);
        EXPECT_EQ(opt.candidate, chosen) << rule;
        EXPECT_EQ(opt.vpa, levels[chosen - 1]) << rule;
        EXPECT_EQ(opt.isConditionalPass, 0) << rule;
        // Each candidate's run of one result: positions 0, 1, 2 of the group's list.
        EXPECT_EQ(opt.optResultStartIdx, chosen - 1) << rule;
        EXPECT_EQ(opt.optResultEndIdx, chosen - 1) << rule;
        const auto& kept = item_->TestResultMap().at(opt.groupIdx).results;
        ASSERT_EQ(kept.size(), 3u);
        for (int c = 0; c < 3; ++c) {
            const double truth = 45.0 + 50.0 * levels[c] / 10.0 + 20.0;
            EXPECT_NEAR(kept[c].current, truth, 0.5) << c;
        }
        EXPECT_EQ(mmrf_testing::LinesWith("[OPT][PASS] SubGroupIdx="), 1u) << rule;
        // The stage's results are numbered from 0 in the order they were measured, each
        // with its sub-group and group words, its candidate, VPA and test case (4); the
        // stage is named "PABias".
        const std::string groupWords =
            Hex8(item_->DpdScGroupInfo().at(static_cast<size_t>(blank_)).paBiasSubGroupIdx) + ", " +
            Hex8(opt.groupIdx) + ", ";
        EXPECT_EQ(mmrf_testing::LinesWith("DetermineResult() stage: VPA"), 0u) << rule;
        const std::vector<std::string> decided = DecisionLines(
            "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::DetermineResult() stage: "
            "PABias");
        ASSERT_EQ(decided.size(), 3u) << rule;
        EXPECT_EQ(decided[0].rfind("0, " + groupWords + "1, 1.3, 4, ", 0), 0u) << decided[0];
        EXPECT_EQ(decided[1].rfind("1, " + groupWords + "2, 1.1, 4, ", 0), 0u) << decided[1];
        EXPECT_EQ(decided[2].rfind("2, " + groupWords + "3, 1.2, 4, ", 0), 0u) << decided[2];
        mmrf_testing::g_lines.clear();
    }
}

// Every candidate starves the PA (0.8, 0.7 and 0.6 V below the 1.0 V it needs) and fails; the
// last one fails only its ACLR on the highest LUT with power and current passing: the group has
// no optimum and passes on condition with candidate 3.
TEST_F(DpdSmartCharV9DecisionTest, TheLastCandidatesNearMissPassesOnCondition) {
    const char* vpas[3] = {"0.8V", "0.7V", "0.6V"};
    const uint8_t levels[3] = {8, 7, 6};
    UseStageCfg(vpas, "0");
    const dpd_smart::DpdOptResult opt = Decide(levels);
    EXPECT_EQ(opt.candidate, 3u);
    EXPECT_EQ(opt.isConditionalPass, 1);
    EXPECT_EQ(opt.vpa, 6);
    EXPECT_TRUE(item_->TestResultMap().at(opt.groupIdx).results.empty());
    EXPECT_EQ(mmrf_testing::LinesWith("[OPT][CONDITIONAL PASS] SubGroupIdx="), 1u);
    // The stage's log of what was kept: the last candidate's result of case 4 at 0.6 V,
    // failed, with power and current passing.
    item_->LogConditionalPassResult();
    EXPECT_EQ(mmrf_testing::LinesWith("[Conditional pass] Index, SubGroupIdx, GroupIdx,"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith(", 3, 0.6, 4, X, V, V"), 1u);
}

// The PA-bias result of the stage: the group's optimum (candidate 2, the lowest current) is
// reported with the CFG's words of its LUT, and the final code-word write puts those words into
// the phone's NVRAM (LUT 1 of candidate 2: 0x32 at 0x11, 0x42 at 0x12).
TEST_F(DpdSmartCharV9DecisionTest, TheOptimumWordsReachThePhonesNvram) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    const char* vpas[3] = {"1.3V", "1.1V", "1.2V"};
    const uint8_t levels[3] = {13, 11, 12};
    UseStageCfg(vpas, "0", true);
    const dpd_smart::DpdOptResult opt = Decide(levels);
    ASSERT_EQ(opt.candidate, 2u);
    item_->WriteKpiReportHeaders(0);
    const std::vector<std::string> kpi = ReportLines("[LTE PABias RF KPI]");
    ASSERT_FALSE(kpi.empty());
    EXPECT_EQ(kpi.back().rfind("Candidate, VPA, Addr[0],", 0), 0u);
    const std::vector<std::string> desense = ReportLines("[LTE PABias De-sense]");
    ASSERT_EQ(desense.size(), 1u);
    EXPECT_EQ(desense[0].rfind("Candidate, Test Case, Band, Comp Route,", 0), 0u);
    // The phone holds the segment's tuning data, which the result reads back into the INI.
    UseIniText(handle_, folder_, DpdSection(0, 1));
    ASSERT_EQ(Code([&] { item_->SetInitDpdTuningData("SetA"); }), 0) << failure_;
    bool result = false;
    ASSERT_EQ(Code([&] { result = item_->SetPaBiasTuningResult(); }), 0) << failure_;
    EXPECT_TRUE(result);
    EXPECT_EQ(item_->OptPaBiasCandidate(1), 2u);
    EXPECT_EQ(item_->OptPaBiasCandidate(0), dpd_smart::kNoCandidate);
    const auto nvram = etdpd::NvramPaWords(Id(), etdpd::EtRat::kLte, 3, SubBandOf(1950000), 1);
    ASSERT_TRUE(nvram.has_value());
    EXPECT_EQ((*nvram)[0], 0x32);
    EXPECT_EQ((*nvram)[1], 0x42);
    EXPECT_EQ(mmrf_testing::LinesWith("is_write_nvram: 1"), 1u);
    const std::vector<std::string> lines = ReportLines("[LTE PABias Parameter]");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("P/F, PA SubGroup Idx, PA Group Idx,", 0), 0u);
    EXPECT_EQ(lines[1].rfind("PASS, ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(", 2, 1.1V, 1, 20.00000, "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("0x11, 0x12, 0x0, 0x0, 0x0, 0x32, 0x42, 0x0, 0x0, 0x0"),
              std::string::npos)
        << lines[1];
    // The optimum's KPI line follows the KPI header: candidate 2 at 1.1 V.
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3].rfind("Candidate, VPA,", 0), 0u);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[4].rfind("2,1.1,", 0), 0u) << lines[4];
}

// The optimum's words name registers the phone's PA blank no longer holds (its LUT-1 registers
// moved to 0x31 and 0x32): no word reaches the NVRAM, and the stage fails instead of passing.
TEST_F(DpdSmartCharV9DecisionTest, OptimumWordsThePhoneCannotTakeFailTheStage) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    const char* vpas[3] = {"1.3V", "1.1V", "1.2V"};
    const uint8_t levels[3] = {13, 11, 12};
    UseStageCfg(vpas, "0", true);
    ASSERT_EQ(Decide(levels).candidate, 2u);
    UseIniText(handle_, folder_, DpdSection(0, 1));
    ASSERT_EQ(Code([&] { item_->SetInitDpdTuningData("SetA"); }), 0) << failure_;
    etdpd::PhoneTruth truth = etdpd::Truth(Id());
    for (etdpd::RouteTruth& route : truth.routes) {
        route.paRegisterAddr[1][0] = 0x31;
        route.paRegisterAddr[1][1] = 0x32;
    }
    etdpd::SetTruth(Id(), truth);
    ASSERT_EQ(Code([&] { item_->GetDpdCwInfo(); }), 0) << failure_;
    bool result = true;
    ASSERT_EQ(Code([&] { result = item_->SetPaBiasTuningResult(); }), 0) << failure_;
    EXPECT_FALSE(result);
    EXPECT_EQ(mmrf_testing::LinesWith("CW adress = 17 invalid"), 1u);
    EXPECT_FALSE(
        etdpd::NvramPaWords(Id(), etdpd::EtRat::kLte, 3, SubBandOf(1950000), 1).has_value());
}

// The group index names where the PA-bias data sit: its top byte the PA block, its next byte
// the data index. A phone whose PA-bias groups sit in block 2 shows 2 and the sub-band of
// 1950 MHz in the parameter line of the optimum.
TEST_F(DpdSmartCharV9DecisionTest, TheParameterLineSplitsTheGroupIndexIntoBlockAndData) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.smartCharPaBlock = 2;
    etdpd::SetKnobs(Id(), knobs);
    const char* vpas[3] = {"1.3V", "1.1V", "1.2V"};
    const uint8_t levels[3] = {13, 11, 12};
    UseStageCfg(vpas, "0", true);
    const dpd_smart::DpdOptResult opt = Decide(levels);
    ASSERT_EQ(opt.candidate, 2u);
    EXPECT_EQ(opt.groupIdx >> 24, 2u);
    UseIniText(handle_, folder_, DpdSection(0, 1));
    ASSERT_EQ(Code([&] { item_->SetInitDpdTuningData("SetA"); }), 0) << failure_;
    ASSERT_EQ(Code([&] { item_->SetPaBiasTuningResult(); }), 0) << failure_;
    const std::vector<std::string> lines = ReportLines("[LTE PABias Parameter]");
    ASSERT_GE(lines.size(), 2u);
    const std::string words =
        ", 2, 1.1V, 1, 20.00000, 2, " + std::to_string(SubBandOf(1950000)) + ", 0x11, 0x12, ";
    EXPECT_NE(lines[1].find(words), std::string::npos) << lines[1];
}

// The VPA stage of the only case's group between the CFG's bounds of LUT 1 (0.8 to 1.2 V),
// measured round by round on the PA that needs 1.0 V: 0.8 X, 1.2 V, 1.0 V, 0.9 X, then the
// corrected line 1.0 V; the group keeps the results of round 3 (1.0 V), and the decision takes
// that VPA.
TEST_F(DpdSmartCharV9DecisionTest, TheVpaBisectionEndsOnTheLowestPassingLevel) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    const char* vpas[3] = {"1.3V", "1.1V", "1.2V"};
    UseStageCfg(vpas, "0", true,
                "Vpa_Search_Min = 0.6V,0.8V,1.2V,1.6V,1.9V,2.1V,3.0V\n"
                "Vpa_Search_Max = 1.0V,1.2V,1.6V,1.9V,2.1V,3.0V,4.2V\n");
    const char* const section = "[LTE VPA Search]";
    ASSERT_EQ(Code([&] {
                  Steps(10);
                  item_->DpdTuningGrouping(1);
                  item_->ResetSearchResult();
                  item_->InitDpdTestResultMap();
                  const uint32_t group =
                      item_->DpdScGroupInfo().at(static_cast<size_t>(blank_)).vpaGroupIdx;
                  bool finished = false;
                  // The run flow's rounds: the round's VPA from the tuning input, measured at
                  // the level the phone runs after the tuning start (the bench holds it).
                  for (uint32_t round = 1; !finished && round <= 8; ++round) {
                      dpd_smart::DpdTestPosition at = item_->TestPosition();
                      at.round = round;
                      item_->SetTestPosition(at);
                      item_->SetTuningInput(1, 1);
                      const uint8_t vpa = item_->SearchMap().Groups().at(group).vpa;
                      at.vpa = vpa;
                      item_->SetTestPosition(at);
                      etdpd::HoldVpa(Id(), etdpd::EtRat::kLte, 3, vpa / 10.0);
                      item_->ClearKpiResults();
                      const bool pass =
                          item_->RfKpiTest(1, static_cast<uint16_t>(caseIdx_), 0, 1, 1,
                                           static_cast<uint16_t>(blank_), true, false, 10.0f);
                      item_->EndGroupRound(group, pass);
                      at.round = round + 1;
                      item_->SetTestPosition(at);
                      finished = item_->IsSearchFinished(1, section);
                  }
                  item_->DetermineResult(1);
              }),
              0)
        << failure_;
    const std::vector<std::string> lines = ReportLines(section);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "0.8,X,");
    EXPECT_EQ(lines[1], "1.2,V,");
    EXPECT_EQ(lines[2], "1.0,V,");
    EXPECT_EQ(lines[3], "0.9,X,");
    EXPECT_EQ(lines[4], "1.0,V,");
    const auto& map = item_->TestResultMap();
    ASSERT_EQ(map.size(), 1u);
    const auto& kept = map.begin()->second.results;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].vpa, 10);
    EXPECT_EQ(kept[0].aclrPass, 1);
    const dpd_smart::DpdOptResult& opt = item_->OptResultMap().begin()->second.at(0);
    EXPECT_EQ(opt.candidate, 1u);
    EXPECT_EQ(opt.vpa, 10);
    // The results are numbered over the whole stage: the kept one was the third measured
    // (index 2), candidate 1 at 1.0 V of the only case (1). The stage is named "VPA".
    EXPECT_EQ(mmrf_testing::LinesWith("DetermineResult() stage: PABias"), 0u);
    const std::vector<std::string> decided =
        DecisionLines("QUORCalibrationLibrary::CMmrfDpdSmartCharV9::DetermineResult() stage: VPA");
    ASSERT_EQ(decided.size(), 1u);
    const std::string line = "2, " + Hex8(map.begin()->second.subGroupIdx) + ", " +
                             Hex8(map.begin()->first) + ", 1, 1.0, 1, ";
    EXPECT_EQ(decided[0].rfind(line, 0), 0u) << decided[0];
    // A stage above 1 is refused with 3000 and leaves the decision as it was.
    EXPECT_EQ(Code([&] { item_->DetermineResult(2); }), 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("Invalid parameter: stage(2), should be 0 ~ 1"), 1u);
    ASSERT_EQ(item_->OptResultMap().size(), 1u);
    EXPECT_EQ(item_->OptResultMap().begin()->second.at(0).vpa, 10);
}

// The whole run through StartCalibration: the PA-bias and the VPA search of CID 3's setting
// SetA (its only case, one group, three candidates), each pass into its own report file next to
// the calibration result, the phone holding its factory DPD data of the 20 MHz segment. The
// bench's PA runs the VPA it is held at: 1.0 V gives it the 1.0 V it needs, 0.9 V starves it.
class DpdSmartCharV9RunTest : public DpdSmartCharV9DecisionTest {
  protected:
    void SetUp() override {
        DpdSmartCharV9DecisionTest::SetUp();
        // The phone asks for the LTE characterisation waveform of pattern version 6.
        Phone().mmrf.items[kMmrfItemDpdDownloadPatternVersion] = 6u << 2;
        etdpd::ExpectWaveform(Id(), 9, 6, 16, 1, 1045464);
        UseIniText(handle_, folder_, DpdSection(0, 1));
        cal_ = folder_.WideFile("unit9.cal");
        UseRunCfg("1");
        RunStatus::Clear();
        handle_->RegisterSingleThreadStatusCallback(&dpd_smart_testing::RunStatus::OnStatus);
    }
    void TearDown() override {
        handle_->RegisterSingleThreadStatusCallback(nullptr);
        handle_->SetStopFlag(nullptr);
        DpdSmartCharV9DecisionTest::TearDown();
    }

    void UseRunCfg(const char* rule, const std::string& bounds = "") {
        const char* vpas[3] = {"1.3V", "1.1V", "1.2V"};
        UseStageCfg(vpas, rule, true, bounds);
        std::string cfg = testing_support::ReadFile(folder_.File("run.cfg"));
        // The VPA search runs SetA alone, and the case is transmit only: with the uplink on,
        // the bench's cell has no LTE downlink for a de-sense search.
        for (const std::string other : {"CID3_0 = SetZ\n", "De-sense Test Bit Map = 1\n"}) {
            if (cfg.find(other) != std::string::npos) {
                cfg.erase(cfg.find(other), other.size());
            }
        }
        UseCfg(cfg);
    }

    void UseCalResult(const std::wstring& path) {
        cal_ = path;
        S_START_CONFIG start{};
        start.calResultPath = cal_.c_str();
        handle_->StartConfig().Assign(start);
    }

    // Parses and runs the item with the PA held at `vpa`; the code it fails with, 0 when it
    // ends.
    int32_t Run(double vpa, DpdSearchFlags flags = {true, true}) {
        UseCalResult(cal_);
        HoldFactoryData(Id(), {MmrfDpdV8BwInfo{1, 3, 1, 0, 20000}});
        etdpd::HoldVpa(Id(), etdpd::EtRat::kLte, 3, vpa);
        quorsim::journal::Clear();
        return Code([&] {
            Item(flags).ParseCalibrationConfig();
            item_->StartCalibration();
        });
    }

    std::vector<std::string> FileLines(const std::string& name, const std::string& part) {
        return dpd_smart_testing::FileLinesWith(folder_.File(name), part);
    }

    std::wstring cal_;
};

// Both stages pass when the PA has the supply it needs: the lowest candidate (rule 1) is the
// PA-bias optimum and its CFG words of LUT 1 (0x31 at 0x11, 0x41 at 0x12) reach the phone's
// NVRAM; each pass's file holds its sections and verdict line.
TEST_F(DpdSmartCharV9RunTest, BothStagesPassIntoTheirOwnReportFiles) {
    ASSERT_EQ(Run(1.0), 0) << failure_ << LastLines();
    EXPECT_EQ(item_->PaBiasTuningResult(), 1);
    EXPECT_EQ(item_->VpaTuningResult(), 1);
    const auto nvram = etdpd::NvramPaWords(Id(), etdpd::EtRat::kLte, 3, SubBandOf(1950000), 1);
    ASSERT_TRUE(nvram.has_value());
    EXPECT_EQ((*nvram)[0], 0x31);
    EXPECT_EQ((*nvram)[1], 0x41);
    const std::string paBias = "unit9_LTE_PABias_CID3_SetA.csv";
    for (const char* part : {"[DPD Smart Char Information]", "PA_bias_decision_rule_parameter = 1",
                             "[PABias Search Result]", "candidateIdx = 3", "[LTE PABias RF KPI]",
                             "[LTE PABias Parameter by Priority]", "[LTE Opt Result]",
                             "band_1_route_3 PA bias optimal, PASS"}) {
        EXPECT_EQ(FileLines(paBias, part).size(), 1u) << part;
    }
    const std::string vpa = "unit9_LTE_VPA_CID3_SetA.csv";
    for (const char* part :
         {"[DPD Smart Char Information]", "[VPA Search Result]", "candidateIdx = 1",
          "[LTE VPA RF KPI]", "[LTE Opt Result]", "band_1_route_3 VPA optimal, PASS"}) {
        EXPECT_EQ(FileLines(vpa, part).size(), 1u) << part;
    }
    EXPECT_TRUE(FileLines(vpa, "PA bias optimal").empty());
    // Three candidates of one round each: three tuning starts, three DPD calibrations.
    size_t starts = 0;
    for (const auto& e : etdpd::DpdV9Exchanges(Id())) {
        starts += e.kind == 'C' ? 1 : 0;
    }
    EXPECT_GE(starts, 4u);
    const auto has = [](const std::string& text) {
        return std::count(RunStatus::texts.begin(), RunStatus::texts.end(), text);
    };
    EXPECT_EQ(has("LTE PABias CID3 = SetA"), 1);
    EXPECT_EQ(has("LTE VPA CID3 = SetA"), 1);
    EXPECT_EQ(has("LTE PABias RF KPI Band: 1, Candidate: 2/3, Comp Route: 3, Test Case: 1, "
                  "SubCaseIdx: 0 "),
              1);
}

// A starved PA (0.9 V held, 1.0 V needed) fails the ACLR of every candidate and every VPA
// the bench can give, with power and current passing on the highest LUT: with the conditional
// pass on, the PA-bias stage passes on condition with the last candidate; with it off both
// stages fail. The run itself ends either way.
TEST_F(DpdSmartCharV9RunTest, AStarvedPaFailsOrPassesOnCondition) {
    const std::string bounds =
        "Vpa_Search_Min = 0.6V,0.8V,1.2V,1.6V,1.9V,2.1V,3.0V\n"
        "Vpa_Search_Max = 1.0V,0.9V,1.6V,1.9V,2.1V,3.0V,4.2V\n";
    UseRunCfg("1", bounds);
    ASSERT_EQ(Run(0.9), 0) << failure_ << LastLines();
    EXPECT_EQ(item_->PaBiasTuningResult(), 1);
    const std::string paBias = "unit9_LTE_PABias_CID3_SetA.csv";
    EXPECT_EQ(FileLines(paBias, "band_1_route_3 PA bias optimal, CONDITIONAL PASS").size(), 1u);
    const std::vector<std::string> chosen = FileLines(paBias, "CONDITIONAL PASS, ");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_NE(chosen[0].find(", 3, 1.2V, 1, 20.00000, "), std::string::npos) << chosen[0];

    UseRunCfg("1", bounds);
    std::string cfg = testing_support::ReadFile(folder_.File("run.cfg"));
    for (const char* first : {"CID3_1 = SetA\n"}) {
        for (size_t at = cfg.find(first); at != std::string::npos; at = cfg.find(first, at + 1)) {
            cfg.insert(at, "Max_lut_conditional_pass_enable = 0\n");
            at += std::strlen("Max_lut_conditional_pass_enable = 0\n");
        }
    }
    UseCfg(cfg);
    ASSERT_EQ(Run(0.9), 0) << failure_ << LastLines();
    EXPECT_EQ(item_->PaBiasTuningResult(), 0);
    EXPECT_EQ(item_->VpaTuningResult(), 0);
    EXPECT_EQ(FileLines(paBias, "band_1_route_3 PA bias optimal, FAIL").size(), 1u);
    EXPECT_EQ(FileLines("unit9_LTE_VPA_CID3_SetA.csv", "band_1_route_3 VPA optimal, FAIL").size(),
              1u);
}

// The PA-bias result writes the segment's tuning data back into the calibration-data INI:
// the CFG's two PRFs (5 and 20 dBm, the other five LUTs unset), its section count and the
// version the phone holds (the INI's 9); a save that fails ends the run with 3002.
TEST_F(DpdSmartCharV9RunTest, ThePaBiasResultWritesTheTuningDataBack) {
    ASSERT_EQ(Run(1.0, {true, false}), 0) << failure_;
    TIniFile saved(folder_.File("initial.ini").c_str());
    ASSERT_EQ(saved.EnsureLoaded(), E_INI_FILE_OK);
    const char* s = "LTE BAND1 CID3 BW0 DPD";
    EXPECT_EQ(saved.ReadString(s, "Pa control prf", ""),
              "5.00000,20.00000,0.00000,0.00000,0.00000,0.00000,0.00000");
    EXPECT_EQ(saved.ReadInteger(s, "PA section number", 0), 2);
    EXPECT_EQ(saved.ReadInteger(s, "Version", 0), 9);
    // The PA-bias stage writes no VPA levels: the prf is written, "Write VPA" is not logged.
    EXPECT_EQ(mmrf_testing::LinesWith("Write Pa control prf: [LTE BAND1 CID3 BW0 DPD]"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("Write VPA: ["), 0u);
    // The INI's path now names a folder: the save cannot write it.
    UseIniText(handle_, folder_, DpdSection(0, 1));
    std::remove(folder_.File("initial.ini").c_str());
    ASSERT_EQ(mkdir(folder_.File("initial.ini").c_str(), 0700), 0);
    EXPECT_EQ(Run(1.0, {true, false}), 3002);
    EXPECT_EQ(failure_.rfind("Tool - Export data failed", 0), 0u) << failure_;
    EXPECT_EQ(mmrf_testing::LinesWith("the calibration-data INI was not saved"), 1u);
}

// The report file's name: the calibration result's path without its extension, or the whole
// path when it has none.
TEST_F(DpdSmartCharV9RunTest, TheReportNameFollowsTheCalibrationResultPath) {
    cal_ = folder_.WideFile("unit9");
    ASSERT_EQ(Run(1.0, {true, false}), 0) << failure_;
    EXPECT_EQ(FileLines("unit9_LTE_PABias_CID3_SetA.csv", "PA bias optimal, PASS").size(), 1u);
    cal_ = folder_.WideFile("missing/unit9.cal");
    EXPECT_EQ(Run(1.0, {true, false}), 3000);
}

// Code words the phone cannot place end the PA-bias loop at the first candidate with one
// "Set PA Bias failed!"; the stage is still decided (no candidate: FAIL).
TEST_F(DpdSmartCharV9RunTest, RefusedCodeWordsEndTheCandidateLoop) {
    std::string cfg = testing_support::ReadFile(folder_.File("run.cfg"));
    for (int c = 1; c <= 3; ++c) {
        const std::string key = "PA_Bias_Search_Range_Lut1_" + std::to_string(c) + " = ";
        const size_t at = cfg.find(key);
        ASSERT_NE(at, std::string::npos);
        cfg.replace(at, cfg.find('\n', at) - at, key + "0x13,0x35,0x14,0x22,0,0,0,0,0,0");
    }
    UseCfg(cfg);
    ASSERT_EQ(Run(1.0, {true, false}), 0) << failure_;
    EXPECT_EQ(mmrf_testing::LinesWith("Set PA Bias failed!"), 1u);
    EXPECT_EQ(item_->PaBiasTuningResult(), 0);
    for (const auto& e : etdpd::DpdV9Exchanges(Id())) {
        EXPECT_NE(e.kind, 'C');
    }
}

// An operator stop while a candidate is measured ends the run with 6002.
TEST_F(DpdSmartCharV9RunTest, AStopMidCandidateEndsTheRun) {
    RunStatus::stop = handle_;
    RunStatus::stopAt = "Candidate: 2/3";
    EXPECT_EQ(Run(1.0), 6002);
    EXPECT_EQ(
        std::count_if(RunStatus::texts.begin(), RunStatus::texts.end(),
                      [](const std::string& t) { return t.find("Candidate: 3/3") != t.npos; }),
        0);
}

// Any phone or instrument call of the run that fails fails the run.
TEST_F(DpdSmartCharV9RunTest, EachFailedCallFailsTheRun) {
    const auto run = [this]() -> int32_t { return Run(1.0); };
    ASSERT_EQ(run(), 0) << failure_;
    const auto calls = testing_support::DistinctJournalCalls(
        Id(), {"QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
               "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    EXPECT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        EXPECT_NE(run(), 0) << call.function << " " << call.nth;
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// The VPA stage's result on the bench: the found level of the group (the PA held at its need,
// every level passes, so the CFG's Vpa_Search_Min of LUT 1, 0.7 V) goes to the phone with the
// LUT's Vpa_Result_Offset (0.2 V), the phone answers it at the group's sub-band and its held
// levels elsewhere; the answered levels become LUT 1's key of the DPD section, and no other
// LUT's key is written.
TEST_F(DpdSmartCharV9RunTest, TheVpaResultReachesThePhoneAndTheIni) {
    UseRunCfg("1", "Vpa_Result_Offset = 0.1V,0.2V,0.2V,0.0V,0.0V,0.0V,0.3V\n");
    ASSERT_EQ(Run(1.0), 0) << failure_ << LastLines();
    EXPECT_EQ(item_->VpaTuningResult(), 1);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_GetDpdFullVpaResult_V8_r", Id()), 1u);
    const int sb = static_cast<int>(SubBandOf(1950000));
    EXPECT_EQ(mmrf_testing::LinesWith("VPA=0.7, VPA Result Offset=0.2, VPA Result=0.9"), 1u);
    const auto held = etdpd::DpdV9Store(Id(), etdpd::EtRat::kLte, 1, 3, 20000);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->at(1).front()[44 + 1 + 7 * sb], 9);
    TIniFile saved(folder_.File("initial.ini").c_str());
    ASSERT_EQ(saved.EnsureLoaded(), E_INI_FILE_OK);
    const char* s = "LTE BAND1 CID3 BW0 DPD";
    std::string num1;
    for (int j = 0; j < 8; ++j) {
        const int v = j == sb ? 9 : Dc2dcLevel(1, j);
        num1 += (j ? "," : "") + std::to_string(v / 10) + "." + std::to_string(v % 10) + "V";
    }
    EXPECT_EQ(saved.ReadString(s, "Pa control dc2dc level Num1", ""), num1);
    std::string num0;
    for (int j = 0; j < 8; ++j) {
        const int v = Dc2dcLevel(0, j);
        num0 += (j ? "," : "") + std::to_string(v / 10) + "." + std::to_string(v % 10) + "V";
    }
    EXPECT_EQ(saved.ReadString(s, "Pa control dc2dc level Num0", ""), num0);
    // The write-back's lines under "Write VPA: [...]": LUT 1's key alone.
    std::vector<std::string> written;
    const std::vector<std::string>& lines = mmrf_testing::g_lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("Write VPA: [LTE BAND1 CID3 BW0 DPD]") == std::string::npos) {
            continue;
        }
        for (size_t k = i + 1;
             k < lines.size() && lines[k].find("dc2dc level Num") != lines[k].npos; ++k) {
            written.push_back(lines[k].substr(lines[k].find("Pa control")));
        }
    }
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "Pa control dc2dc level Num1 = " + num1);
    EXPECT_EQ(FileLines("unit9_LTE_VPA_CID3_SetA.csv", ", 0.7V, 0.2V, 0.9V").size(), 1u);
    EXPECT_EQ(FileLines("unit9_LTE_VPA_CID3_SetA.csv", "VPA optimal, PASS").size(), 1u);
}

// The phone's answers that the VPA result refuses: a set status of 0, fewer rows than sent, a
// row naming another route; each fails the run, and the verdict is never a pass.
TEST_F(DpdSmartCharV9RunTest, ARefusedVpaResultFailsTheRun) {
    struct Case {
        const char* what;
        etdpd::DpdSmartKnobs knobs;
        int32_t code;
    };
    etdpd::DpdSmartKnobs status;
    status.resultSetStatus = 0;
    etdpd::DpdSmartKnobs shortRows;
    shortRows.rowsShort = 1;
    etdpd::DpdSmartKnobs route;
    route.routeShift = 2;
    for (const Case& c : {Case{"set status 0", status, 4005}, Case{"no row", shortRows, 3000},
                          Case{"another route", route, 4005}}) {
        etdpd::SetDpdSmartKnobs(Id(), c.knobs);
        EXPECT_EQ(Run(1.0), c.code) << c.what << ": " << failure_;
        EXPECT_NE(item_->VpaTuningResult(), 1) << c.what;
    }
}

// With the phone taking the mode switch, the run switches the characterisation mode on once
// and off once; a stop mid-candidate ends the run with 6002 and the mode still goes off; a
// refused switch-off after a failure leaves the failure's code.
TEST_F(DpdSmartCharV9RunTest, TheModeIsSwitchedOnOnceAndOffOnEveryWayOut) {
    Phone().mmrf.items[kMmrfItemEtdpdScInitDeinit] = mmrf_testing::Capable(1);
    const auto switches = [this](const char* deinit) {
        return dpd_smart_testing::ModeSwitches(Id(), deinit);
    };
    ASSERT_EQ(Run(1.0), 0) << failure_;
    EXPECT_EQ(switches("0"), 1u);
    EXPECT_EQ(switches("1"), 1u);
    EXPECT_FALSE(etdpd::DpdScModeOn(Id(), etdpd::EtRat::kLte));

    RunStatus::stop = handle_;
    RunStatus::stopAt = "Candidate: 2/3";
    EXPECT_EQ(Run(1.0), 6002);
    EXPECT_EQ(switches("0"), 1u);
    EXPECT_EQ(switches("1"), 1u);
    EXPECT_FALSE(etdpd::DpdScModeOn(Id(), etdpd::EtRat::kLte));

    // The stop again, with the switch-off refused: still 6002.
    quorsim::FailureSpec off;
    off.function = "QUOR_MMRf_DpdSCInitDeinit_V8_r";
    off.nthCall = 2;
    off.handle = Id();
    RunStatus::stop = handle_;
    RunStatus::stopAt = "Candidate: 2/3";
    handle_->SetStopFlag(nullptr);
    UseCalResult(cal_);
    HoldFactoryData(Id(), {MmrfDpdV8BwInfo{1, 3, 1, 0, 20000}});
    quorsim::journal::Clear();
    mmrf_testing::g_lines.clear();
    quorsim::failures::Inject(off);
    EXPECT_EQ(Code([&] {
                  Item().ParseCalibrationConfig();
                  item_->StartCalibration();
              }),
              6002);
    // The switch-off on the way out is logged as one and its refusal with the command's code
    // and text, as a warning: the stop stays the run's failure.
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::InitDeinitDpdSc(), Init Type: 1"),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("[Warning] QUOR_MMRf_DpdSCInitDeinit_V8_r(1) "), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("deinit failed"), 0u);
    quorsim::failures::Clear();
    // A refused switch-off at the end of a run that passed fails it.
    RunStatus::stop = nullptr;
    RunStatus::stopAt.clear();
    handle_->SetStopFlag(nullptr);
    UseCalResult(cal_);
    HoldFactoryData(Id(), {MmrfDpdV8BwInfo{1, 3, 1, 0, 20000}});
    quorsim::journal::Clear();
    quorsim::failures::Inject(off);
    EXPECT_EQ(Code([&] {
                  Item().ParseCalibrationConfig();
                  item_->StartCalibration();
              }),
              4001);
    quorsim::failures::Clear();
    // A refused switch-on fails the run before any stage.
    RunStatus::stop = nullptr;
    RunStatus::stopAt.clear();
    handle_->SetStopFlag(nullptr);
    quorsim::FailureSpec on;
    on.function = "QUOR_MMRf_DpdSCInitDeinit_V8_r";
    on.handle = Id();
    UseCalResult(cal_);
    quorsim::journal::Clear();
    quorsim::failures::Inject(on);
    EXPECT_EQ(Code([&] {
                  Item().ParseCalibrationConfig();
                  item_->StartCalibration();
              }),
              4001);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r", Id()), 0u);
    quorsim::failures::Clear();
}

}  // namespace
}  // namespace QUORCalibrationLibrary
