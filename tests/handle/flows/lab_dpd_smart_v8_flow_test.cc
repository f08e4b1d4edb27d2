// The DPD smart characterisation of an eighth-generation phone (LTE DPD parameter 5) run
// through the exported lab-tuning start by its two search flags, on the bench: band 1 of CID 3
// with its one 10 dBm step, whose PA needs 1.0 V and draws its own quiescent current per bias
// candidate (the lowest at candidate 1). Both stages pass into the band's report file next to the
// calibration result, the PA-bias optimum reaches the phone and the VPA stage's level the INI;
// with noise on the readings over a lossy compensated cable the verdicts stay the truth's; a
// phone that refuses the PA-bias result fails the run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "foundation/ini/ini_file.h"
#include "handle/exports/lab_start_test_support.h"
#include "handle/exports/production_run_test_support.h"
#include "lab/dpd_smart/dpd_smart_v8_texts.h"
#include "lab/dpd_smart/dpd_smart_v9_fixture.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dpd_smart.h"
#include "quorsim/dpd_v8.h"
#include "quorsim/dynamic.h"
#include "quorsim/etdpd.h"
#include "quorsim/mmrf_power.h"
#include "target/mmrf_etdpd_capability_items.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

namespace etdpd = quorsim::etdpd;

constexpr uint32_t kId = 11;
constexpr uint16_t kVerify = 3;
constexpr double kVreq = 1.0;
constexpr double kCandidateI0mA[etdpd::kBiasCandidates] = {140, 120, 130, 150, 135, 145};
constexpr uint16_t kLowestCurrentCandidate = 1;

class LabDpdSmartV8Flow : public ::testing::Test {
  protected:
    void SetUp() override {
        const int id = static_cast<int>(kId);
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(id, "GsmEdgeGen7Lte"));
        quorsim::capability::SetMmrfItem(id, 65, quorsim::capability::Capable(1));
        quorsim::capability::SetMmrfItem(id, kMmrfItemEtdpdScInitDeinit,
                                         quorsim::capability::Capable(1));
        quorsim::capability::SetLteCalibrationItem(id, 14, quorsim::capability::Capable(5));
        etdpd::DpdV8Truth dpd = etdpd::DrawDpdV8Truth(7);
        dpd.wantsPattern = false;
        // The smart characterisation's set record (type 4), its type-3 block never built.
        dpd.scSetInfo = 0x24;
        dpd.scSetBitmap = 0x0F;
        etdpd::UseDpdV8Phone(id, dpd);
        etdpd::ExpectWaveform(id, 8, 0, 16, 1, 576240);
        // The candidate register and the characterisation waveform (after the phone's own
        // special functions).
        quorsim::capability::SetLteCalibrationItem(id, 63, 0x14);
        dpd_smart_testing::SupplyLimitedPa pa;
        pa.vreq = kVreq;
        dpd_smart_testing::UseSupplyLimitedPa(id, 1, 3, pa);
        etdpd::PhoneTruth truth = etdpd::Truth(id);
        for (etdpd::RouteTruth& route : truth.routes) {
            if (route.rat == etdpd::EtRat::kLte && route.compRoute == 3) {
                for (int c = 0; c < etdpd::kBiasCandidates; ++c) {
                    route.bias[c].i0mA = kCandidateI0mA[c];
                }
                route_ = route;
            }
        }
        etdpd::SetTruth(id, truth);
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(id);
        profile.lists[0][1].clear();
        MMTST_VERIFY_IDX_SX_INFO_V8_T row{};
        row.verifyIndex = kVerify;
        row.band = 1;
        row.cid = 3;
        quorsim::dynamic::Append(&profile.lists[0][1], row);
        quorsim::dynamic::SetProfile(id, profile);
        quorsim::mmrf_power::PowerProfile power = quorsim::mmrf_power::Profile(id);
        power.offsetsByVerifyIndex[kVerify] = {0, 0, 0, 0};
        quorsim::mmrf_power::SetProfile(id, power);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_TX, kTxPort);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_RX, kRxPort);
        etdpd::HoldVpa(id, etdpd::EtRat::kLte, 3, kVreq);
    }
    void TearDown() override {
        if (QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId)) {
            QUORCalibrationLibrary_DeInit(kId);
        }
        quorsim::failures::Clear();
        quorsim::ResetBench();
    }
    // Both search flags, the CFG of the one transmit-only case and the INI's DPD section.
    int32_t Start(LabDut& dut) {
        std::string cfg = dpd_smart_testing::V8KpiCfg(0);
        const std::string desense = "De-sense Test Bit Map = 1\n";
        cfg.erase(cfg.find(desense), desense.size());
        dut.files.Write("run.cfg", cfg);
        dut.files.Write("run.ini", dpd_smart_testing::V8DpdSection());
        dut.Set(LAB_FLAG_LTE_DPD_PA_BIAS_SEARCH);
        dut.Set(LAB_FLAG_LTE_DPD_VPA_SEARCH);
        EXPECT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        QUORCalibrationLibrary_StatusCallBackRegister(kId, 5, &OnError);
        return dut.Start(&OnStatus);
    }
    static void LossyLink(double trueDb, double compensatedDb) {
        for (int direction : {0, 1}) {
            quorsim::rf::SetTrueLoss(static_cast<int>(kId), direction == 0 ? kTxPort : kRxPort,
                                     direction, {{17000, trueDb}, {23000, trueDb}});
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, 1, direction,
                                        quorsim::ports::kEveryCarkit,
                                        {{17000, compensatedDb}, {23000, compensatedDb}});
        }
    }
    static size_t LinesWith(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (const std::string& line : testing_support::SplitLines(text)) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // The INI text's levels of LUT 1 ("1.(1 + j)V" up to 1.9 V) with `level` at the sub-band of
    // the route's truth nearest the case's 1950 MHz.
    std::string Lut1Levels(const char* level) const {
        int sb = 0;
        for (int s = 0; s < etdpd::kSubBands; ++s) {
            if (route_.subBandKhz[s] != 0 &&
                std::llabs(static_cast<long long>(route_.subBandKhz[s]) - 1950000) <
                    std::llabs(static_cast<long long>(route_.subBandKhz[sb]) - 1950000)) {
                sb = s;
            }
        }
        std::string text;
        for (int j = 0; j < 8; ++j) {
            text += j ? "," : "";
            text +=
                j == sb ? std::string(level) : "1." + std::to_string(1 + j < 10 ? 1 + j : 9) + "V";
        }
        return text;
    }
    static std::string LastError() {
        const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
        return errors.empty()
                   ? ""
                   : std::to_string(errors.back().code) + " " + errors.back().extraMessage;
    }

    static constexpr int kTxPort = 1;
    static constexpr int kRxPort = 2;
    etdpd::RouteTruth route_;
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};
};

TEST_F(LabDpdSmartV8Flow, BothSearchFlagsRunTheBandIntoItsReportFile) {
    for (const bool noisy : {false, true}) {
        SCOPED_TRACE(noisy);
        TearDown();
        SetUp();
        if (noisy) {
            etdpd::Knobs knobs = etdpd::KnobsOf(static_cast<int>(kId));
            knobs.aclrNoiseDb = 0.3;
            knobs.currentNoiseMa = 2.0;
            etdpd::SetKnobs(static_cast<int>(kId), knobs);
            LossyLink(6.0, 6.0);
        }
        LabDut dut(kId);
        ASSERT_EQ(Start(dut), 0) << LastError();
        const std::string band = dut.Text("run_LTE_band_1.csv");
        EXPECT_EQ(LinesWith(band, "band_1 PA bias optimal, PASS"), 1u);
        EXPECT_EQ(LinesWith(band, "band_1 VPA optimal, PASS"), 1u);
        EXPECT_EQ(LinesWith(band, "[LTE PA Bias Parameter]"), 1u);
        EXPECT_EQ(LinesWith(band, "[LTE VPA Parameter]"), 1u);
        EXPECT_FALSE(dut.Text("DPD_PA_candidate_LTE_band_1.csv").empty());
        const std::vector<etdpd::DpdSmartPaChoice> held =
            etdpd::HeldDpdPaChoices(static_cast<int>(kId));
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].candidate, kLowestCurrentCandidate);
        TIniFile ini(dut.files.File("run.ini").c_str());
        ASSERT_EQ(ini.EnsureLoaded(), E_INI_FILE_OK);
        EXPECT_EQ(ini.ReadString("LTE BAND1 CID3 BW0 DPD", "Pa control dc2dc level Num1", ""),
                  Lut1Levels("0.8V"));
        EXPECT_FALSE(etdpd::DpdScModeOn(static_cast<int>(kId), etdpd::EtRat::kLte));
    }
}

TEST_F(LabDpdSmartV8Flow, APhoneRefusingThePaBiasResultFailsTheRun) {
    etdpd::DpdSmartKnobs refused;
    refused.resultSetStatus = 0;
    etdpd::SetDpdSmartKnobs(static_cast<int>(kId), refused);
    LabDut dut(kId);
    EXPECT_EQ(Start(dut), 1);
    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, 4005u) << LastError();
    EXPECT_EQ(LinesWith(dut.Text("run_LTE_band_1.csv"), "optimal, PASS"), 0u);
    EXPECT_FALSE(etdpd::DpdScModeOn(static_cast<int>(kId), etdpd::EtRat::kLte));
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
