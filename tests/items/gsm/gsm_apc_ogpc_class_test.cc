// The GMSK optimised-gain Tx power item on a handle of the bench: one sweep per band read off
// a linear PA gives every level's exact DAC, a PA that saturates below the top levels fails,
// the sweep lists of the configuration, the interpolation rules and what a failing command
// or a bad list makes of the item.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "items/gsm/gsm_apc_ogpc_class.h"
#include "items/gsm/gsm_apc_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

using driver_testing::LinesWith;

// Codes per dB and the output at DAC 0 of each band's PA; the wanted powers land on whole
// codes or quarters of one, never near a rounding edge.
constexpr double kCodesPerDb[5] = {0.0, 11.0, 12.0, 10.0, 13.0};
constexpr double kP0Dbm[5] = {0.0, -7.0, -8.0, -6.0, -9.0};
constexpr uint16_t kDcOffset = 150;

class GsmOgpcTest : public GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        PrepareGsmTxBench(Id());
        truth_ = quorsim::truth::Of(Id());
        for (uint32_t band = 1; band <= 4; ++band) {
            quorsim::TxChainTruth& chain = truth_.tx[{quorsim::SimRat::kGsm, int(band)}];
            chain.dbPerCode = 1.0 / kCodesPerDb[band];
            chain.p0Dbm = kP0Dbm[band];
            chain.saturationDbm = 70.0;  // linear over the whole DAC range
            chain.kneeDb = 1.0;
            chain.rippleDb = 0.0;
            chain.tiltDbPer100MHz = 0.0;
            chain.tempCoeffDbPerC = 0.0;
        }
        quorsim::truth::Set(Id(), truth_);
        // One DC offset for every level, so the curve of total drive is the PA's line, and
        // initial tables that rise from 100 in steps of 40: what the phone transmits in the
        // sweep until the item has read the curve.
        std::string levels;
        for (int level = 0; level < 16; ++level) {
            levels += std::to_string(100 + 40 * level) + (level < 15 ? "," : "");
        }
        std::string ini;
        for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
            ini += std::string("[") + band +
                   " level, ramp]\nAPC dc offset=" + std::to_string(kDcOffset) +
                   "\nLow APC dc offset=" + std::to_string(kDcOffset) +
                   "\nTX power level=" + levels + "\n";
        }
        UseIni(ini);
    }

    // The CFG with every band's wanted powers in its text, for the tests to take them from.
    void UseOgpcCfg(const std::string& bank, const std::string& table = "") {
        UseCfg("[Frequency Bank]\nbank=" + bank +
               "\n[TX PCL table]\n"
               "GSM850_WANTED_P=5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2\n"
               "GSM900_WANTED_P=5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2\n"
               "DCS1800_WANTED_P=1,2.3,4.1,6,8,10,12,14,16,18,20,22,24,26,27.5,29.2\n"
               "PCS1900_WANTED_P=1,2.3,4.1,6,8,10,12,14,16,18,20,22,24,26,27.5,29.2\n" +
               table);
    }
    // What a level must give by the CFG text: its wanted power plus the band's correction
    // of the level, none when the text gives the band no correction list.
    double CfgTarget(uint32_t band, size_t level) {
        static const char* const kKeys[] = {"", "GSM850_CORRECTION", "GSM900_CORRECTION",
                                            "DCS1800_CORRECTION", "PCS1900_CORRECTION"};
        const std::vector<double> corrections = testing_support::NumberList(
            handle_->GetCfg()->ReadString("TX PCL table", kKeys[band], ""));
        return CfgGmskWanted(*handle_->GetCfg(), band, level) +
               (level < corrections.size() ? corrections[level] : 0.0);
    }

    std::unique_ptr<CGSMApcOGPCClass> Make() {
        return std::make_unique<CGSMApcOGPCClass>(handle_, id_, true);
    }

    // The DAC at which the band's PA gives the power, from the truth, rounded.
    int TrueDac(uint32_t band, double dbm) const {
        const quorsim::TxChainTruth& chain = truth_.tx.at({quorsim::SimRat::kGsm, int(band)});
        return static_cast<int>(std::lround((dbm - chain.p0Dbm) / chain.dbPerCode));
    }

    // The PCLs of the bursts sent since the journal was cleared, in order.
    std::vector<int> BurstPcls() const {
        std::vector<int> pcls;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Rf_NB_TX_Ex_r") {
                const size_t at = entry.fields.find("pcl=");
                pcls.push_back(std::stoi(entry.fields.substr(at + 4)));
            }
        }
        return pcls;
    }

    quorsim::PhoneTruth truth_;
};

TEST_F(GsmOgpcTest, ALinearPaGivesEveryLevelItsExactDacInBothMathModes) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE("math mode " + std::to_string(mode));
        const std::string m = std::to_string(mode);
        UseOgpcCfg("0x1E", "FHC_UTS_GSM850_GMSK_MATH_MODE=" + m +
                               "\nFHC_UTS_GSM900_GMSK_MATH_MODE=" + m +
                               "\nFHC_UTS_DCS1800_GMSK_MATH_MODE=" + m +
                               "\nFHC_UTS_PCS1900_GMSK_MATH_MODE=" + m +
                               "\nDCS1800_CORRECTION=0.5,-0.25,1,0,0,0,0,0,0,0,0,0,0,0,0,-1,\n");
        auto item = Make();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
        for (uint32_t band = 1; band <= 4; ++band) {
            EXPECT_EQ(item->MathMode(band), mode);
            const int levels = band <= 2 ? 15 : 16;
            for (int level = 0; level < levels; ++level) {
                const auto j = static_cast<uint32_t>(level);
                const double target = CfgTarget(band, j);
                EXPECT_EQ(item->RampTable(band).levelDac[level], TrueDac(band, target))
                    << "band " << band << " level " << level;
            }
        }
        // The tables reach the phone's ramp records with the other results.
        EXPECT_EQ(ReadRampRecord(Id(), 3).levelDac[0], TrueDac(3, 1.0 + 0.5));
    }
}

TEST_F(GsmOgpcTest, AShortListIsSweptLastEntryFirstAndStillGivesEveryLevel) {
    UseOgpcCfg("0x04", "GSM900_HighSpeed_PCL=19,17,15\nGSM900_OGPC_PCL=18,14,10,6,\n");
    auto item = Make();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    quorsim::journal::Clear();
    item->StartCalibration();
    EXPECT_EQ(BurstPcls(), (std::vector<int>{6, 10, 14, 18}));
    // Levels outside the swept range come from the extended end segments: exact on a line.
    for (uint32_t level = 0; level < 15; ++level) {
        EXPECT_EQ(item->RampTable(2).levelDac[level], TrueDac(2, CfgTarget(2, level)))
            << level;
    }
}

TEST_F(GsmOgpcTest, TheSweepListComesFromTheOgpcKeyTheHighSpeedKeyOrTheDefault) {
    struct Case {
        const char* table;
        uint32_t band;
        std::vector<int16_t> list;
    } const cases[] = {
        {"", 1, {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5}},
        {"", 4, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"DCS1800_HighSpeed_PCL=15,10,5,0\n", 3, {15, 10, 5, 0}},
        {"GSM850_HighSpeed_PCL=19,5\nGSM850_OGPC_PCL=17,12,7\n", 1, {17, 12, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        UseOgpcCfg("0x1E", c.table);
        auto item = Make();
        item->ParseCalibrationConfig();
        ASSERT_EQ(item->SweepCount(c.band), static_cast<int16_t>(c.list.size()));
        for (uint32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(item->SweepPcl(c.band, i), i < c.list.size() ? c.list[i] : -1) << i;
        }
    }
}

// A PA that saturates below the top levels asks for DACs past 10 bits: they are held at the
// range's end and the calibration goes on; only the power check, its switch on, fails them.
TEST_F(GsmOgpcTest, APaThatSaturatesBelowTheTopLevelsIsJudgedByTheCheckAlone) {
    truth_.faults.paSaturationDbm = 27.0;
    quorsim::truth::Set(Id(), truth_);
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_1, checked ? 1 : 0);
        UseOgpcCfg("0x04");
        auto item = Make();
        EXPECT_EQ(item->RunCalibration(), checked ? 1u : 0u)
            << item->ErrorStatus().GetStatusText();
        if (checked) {
            EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
        }
        // The lowest level is still read off the linear part; the top one is held at the end.
        EXPECT_EQ(item->RampTable(2).levelDac[0], TrueDac(2, 5.0));
        EXPECT_EQ(item->RampTable(2).levelDac[14], 1023 - kDcOffset);
    }
}

TEST_F(GsmOgpcTest, TheSubbandTxpcFlagAddsTheSubbandOrTheClosedLoopPhase) {
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.nvramRecords["NVRAM_EF_L1_GMSK_TXPC_LID"] = {300, 1};
    quorsim::phone::SetProfile(Id(), profile);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
    for (const bool closedLoop : {false, true}) {
        SCOPED_TRACE(closedLoop ? "closed loop" : "sub-band weighting");
        g_gge.capability = closedLoop ? 0x200u : 0u;
        g_gge.rfChipId = 0x1000000D;
        handle_->ResetTargetInfo();
        UseOgpcCfg("0x04");
        auto item = Make();
        quorsim::journal::Clear();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
        // One weighting run (the first pass), then one closed loop, which reads the
        // detector's sub-band compensations instead.
        EXPECT_EQ(LinesWith("CGSMApcClass::GSMSubBandCalibration()").size(), 1u);
        EXPECT_EQ(LinesWith("======== Closed Loop TXPC calibration begin ========").size(),
                  closedLoop ? 1u : 0u);
        EXPECT_EQ(Sent("QUOR_Rf_GetTXPCSubbandCompensationGMSK_r"), closedLoop ? 1u : 0u);
        EXPECT_EQ(static_cast<int>(item->TxpcRecord().is_calibrated), closedLoop ? 2 : 0);
        // The levels keep the DACs read off the sweep.
        EXPECT_EQ(item->RampTable(2).levelDac[0], TrueDac(2, 5.0));
    }
}

// The evaluation alone, on points the test chooses: the sweep list of the CFG, the table's
// DACs and the DC offset give the curve.
class GsmOgpcEvaluationTest : public GsmOgpcTest {
  protected:
    std::unique_ptr<CGSMApcOGPCClass> Prepared(const std::string& list, int mode) {
        UseOgpcCfg("0x04", "GSM900_OGPC_PCL=" + list +
                               "\nFHC_UTS_GSM900_GMSK_MATH_MODE=" + std::to_string(mode) + "\n");
        auto item = Make();
        item->ParseCalibrationConfig();
        item->SetApcDcOffsets(2, 100, 100);
        return item;
    }
    struct Outcome {
        bool inRange = false;
        int code = 0;
        std::string text;
    };
    Outcome Evaluate(CGSMApcOGPCClass& item, const std::vector<double>& measured,
                     const std::vector<double>& wanted) {
        double m[16] = {};
        double w[16] = {};
        const double correction[16] = {};
        std::copy(measured.begin(), measured.end(), m);
        std::copy(wanted.begin(), wanted.end(), w);
        Outcome outcome;
        try {
            outcome.inRange = item.EvaluateCalibrationOGPCResult(2, 62, m, w, correction);
        } catch (const CQuorErrorStatus& status) {
            outcome.code = status.GetCode();
            outcome.text = status.GetStatusText();
        }
        return outcome;
    }
};

TEST_F(GsmOgpcEvaluationTest, TwoPointsGiveTheLineAndItsExtensionHeldToTenBits) {
    // PCL 19 (level 0) at DAC 200 measured 10 dBm, PCL 18 (level 1) at DAC 400 measured 20
    // dBm: total drive 300 and 500.
    for (int mode : {0, 1}) {
        auto item = Prepared("19,18", mode);
        item->RampTable(2).levelDac[0] = 200;
        item->RampTable(2).levelDac[1] = 400;
        // Wanted 15, 25, 10, 60 dBm and -10 dBm: drive 400, 600, 300, beyond 1023, below 0.
        const Outcome outcome = Evaluate(*item, {10.0, 20.0}, {15.0, 25.0, 10.0, 60.0, -10.0});
        ASSERT_EQ(outcome.code, 0) << outcome.text;
        EXPECT_FALSE(outcome.inRange);
        const uint16_t* dac = item->RampTable(2).levelDac;
        EXPECT_EQ(dac[0], 300);
        EXPECT_EQ(dac[1], 500);
        EXPECT_EQ(dac[2], 200);
        EXPECT_EQ(dac[3], 1023 - 100);  // the drive held at 1023 before the offset comes off
        EXPECT_EQ(dac[4], 0);           // a negative DAC is the lowest, not a wrap to the top
    }
}

TEST_F(GsmOgpcEvaluationTest, CurvesThatCannotBeReadFailWith3000OrABadPclWith1002) {
    struct Case {
        const char* list;
        int mode;
        std::vector<double> measured;
        int code;
        const char* text;
    } const cases[] = {
        {"19,18,17,16,15", 0, {5.0, 7.0, 7.0, 11.0, 13.0}, 3000, "CS_ypp failed"},
        {"19,18,17,16,15", 1, {5.0, 7.0, 7.0, 11.0, 13.0}, 3000, "CS_ypp failed"},
        // Powers that fall along the list: a folding PA or a list out of order.
        {"19,18,17,16,15", 0, {5.0, 7.0, 9.0, 11.0, 10.0}, 3000, "Linear_int failed"},
        {"19,18,17,16,15", 1, {5.0, 7.0, 9.0, 11.0, 10.0}, 3000, "CS_int failed"},
        {"19,18,3", 0, {5.0, 7.0, 9.0}, 1002, "GSM900_OGPC_PCL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " mode " + std::to_string(c.mode));
        auto item = Prepared(c.list, c.mode);
        for (uint32_t level = 0; level < 16; ++level) {
            item->RampTable(2).levelDac[level] = static_cast<uint16_t>(100 + 40 * level);
        }
        const Outcome outcome = Evaluate(*item, c.measured, {5.0, 7.0});
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_NE(outcome.text.find(c.text), std::string::npos) << outcome.text;
    }
}

TEST_F(GsmOgpcEvaluationTest, AnUnknownBandIsRefused) {
    auto item = Prepared("19,18", 0);
    const double values[16] = {};
    for (int32_t band : {-1, 0, 5}) {
        try {
            item->EvaluateCalibrationOGPCResult(band, 0, values, values, values);
            ADD_FAILURE() << "band " << band << " was evaluated";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_NE(std::string(status.GetStatusText()).find("Undefined FrequencyBand"),
                      std::string::npos);
        }
    }
}

TEST_F(GsmOgpcTest, AFailingCommandOrMeasurementFailsTheItem) {
    struct Case {
        const char* function;
        unsigned int nth;
        int code;
    } const cases[] = {{"VANTIX_GGE_APCDCOffset_PreSettings_r", 1, 5011},
                       {"VANTIX_GGE_APCDCOffset_ChangeCellBand_r", 1, 5011},
                       {"QUOR_Rf_NB_TX_Ex_r", 3, 4001},
                       {"VANTIX_GGE_APCDCOffset_Iteration_r", 2, 5002}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        UseOgpcCfg("0x04");
        auto item = Make();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        InjectAlone(Id(), {c.function, c.code, c.nth});
        EXPECT_THROW(item->StartCalibration(), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code) << item->ErrorStatus().GetStatusText();
        quorsim::failures::Clear();
    }
    EXPECT_FALSE(LinesWith("PCL Sweep failed").empty());
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
