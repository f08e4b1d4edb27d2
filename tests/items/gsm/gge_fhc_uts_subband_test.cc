// The second phase of the uplink fast-hopping item: the sub-band weightings from the sub-band
// DAC sweep on a PA model with a frequency tilt, and the evaluation's rules and refusals on a
// plan whose samples the test chooses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gge_fhc_uts_test_support.h"

namespace QUORCalibrationLibrary {
namespace uts_testing {
namespace {

constexpr uint32_t kDcs = 3;
constexpr uint16_t kC0 = 700;
constexpr int kTopLevel = 15;  // PCL 0, the sub-band calibration PCL of both companions

// The centre ARFCN of a DCS1800 sub-band of the given maximum ARFCNs.
uint16_t DcsCentre(const int16_t* maxArfcn, size_t s) {
    return static_cast<uint16_t>(s == 0 ? (maxArfcn[0] + 512) / 2
                                        : (maxArfcn[s - 1] + maxArfcn[s]) / 2);
}

TEST_F(UtsTest, SubbandWeightsFollowATiltedPaWithinTheGmskLimits) {
    truth_.tx[{quorsim::SimRat::kGsm, int(kDcs)}].tiltDbPer100MHz = 1.0;
    quorsim::truth::Set(Id(), truth_);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);  // the second phase
    UseUtsCfg("0x08");
    UseEdgeIni("[EPSK DCS1800 level, ramp]\nSubband max arfcn=600,720,800,885,-1\n" +
               GmskSubbandIni());
    CGgeFhcUtsClass* item = MakeUts(true, true);
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    const int16_t maxArfcn[] = {600, 720, 800, 885};
    const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
    const GsmTxBandBlock& gmsk = gmsk_->RampTable(kDcs);
    const EpskRampTable& epsk = edge_->RampTable(kDcs);
    const double gmskWanted = CfgGmskWanted(kDcs, kTopLevel);
    int moved = 0;
    for (size_t s = 0; s < 4; ++s) {
        const GsmSubbandEntry& g = gmsk.subbands[s];
        const EpskSubband& e = epsk.subband[s];
        if (s == 1) {  // C0's sub-band keeps the middle channel's weights
            EXPECT_EQ(g.weightA, 16384);
            EXPECT_EQ(e.lowWeight, 16384);
            continue;
        }
        const uint16_t arfcn = DcsCentre(maxArfcn, s);
        // Without the low-weighting calibration the low weight always takes the result, the
        // high one only when the calibration PCL lies below the sub-band's mid level.
        EXPECT_EQ(g.weightA, g.weightB) << s;
        const int16_t epskWeight = 0 < e.midLevel ? e.highWeight : e.lowWeight;
        EXPECT_EQ(e.lowWeight, epskWeight) << s;
        const double gmskDac = DacForPower(kDcs, gmskWanted, arfcn, false);
        EXPECT_NEAR(g.weightA / 16384.0 * gmsk.levelDac[kTopLevel], gmskDac, 1.5) << s;
        EXPECT_GE(g.weightA, 13107) << s;
        EXPECT_LE(g.weightA, 19660) << s;
        // The EPSK power compensation and the tester's 8PSK under-read apply to the sub-band
        // sweep as to the middle one.
        const double epskDac = DacForPower(kDcs, TrueEpskTarget(kDcs, kTopLevel), arfcn, true);
        EXPECT_NEAR(epskWeight / 16384.0 * epsk.powerLevel[kTopLevel], epskDac, 1.5) << s;
        moved += g.weightA != 16384 ? 1 : 0;
        // The final write carries the weights to the phone.
        EXPECT_EQ(phone.blocks[kDcs - 1].subbands[s].weightA, g.weightA) << s;
    }
    EXPECT_EQ(moved, 3) << "the tilt moves every sub-band but C0's";
}

// The evaluation on a DCS1800 plan of four samples whose straight line gives DAC 600 at the
// GMSK wanted power of PCL 0 (29.2 dBm); the middle channel's DAC of PCL 0 is the test's.
class UtsSubbandEvaluationTest : public UtsTest {
  protected:
    CGgeFhcUtsClass* Prepared(const std::string& table = "", uint16_t middleDac = 500,
                              int16_t firstMaxArfcn = 720) {
        UseUtsCfg("0x08", table);
        UseEdgeIni();
        CGgeFhcUtsClass* item = MakeUts(true, true);
        item->ParseCalibrationConfig();
        GsmTxBandBlock block{};
        block.levelDac[kTopLevel] = middleDac;
        for (GsmSubbandEntry& sub : block.subbands) {
            sub = {-1, 0, 16384, 16384};
        }
        // C0 (700) in the first sub-band: the second one is calibrated.
        block.subbands[0] = {firstMaxArfcn, 8, 16384, 16384};
        block.subbands[1] = {800, 8, 16384, 16384};
        gmsk_->SetBandTxBlock(kDcs, &block);
        return item;
    }
    // One entry of the samples (DAC, power) on the line 29.2 dBm + 0.05 dB per DAC above 600.
    void UsePlan(CGgeFhcUtsClass* item, const std::vector<uint16_t>& dacs, uint8_t steps,
                 double flatFrom = 99.0) {
        GgeUtsPlan& plan = item->MutablePlan();
        plan.entries.clear();
        plan.band = kDcs;
        plan.entries.emplace_back();
        GgeUtsPlanEntry& entry = plan.entries.back();
        entry.request.stepCount = steps;
        for (size_t i = 0; i < dacs.size(); ++i) {
            entry.dac[i] = dacs[i];
            entry.power[i] = std::min(29.2 + (dacs[i] - 600.0) * 0.05, flatFrom);
        }
    }
    int32_t FailureCode(CGgeFhcUtsClass* item, std::string* detail = nullptr) {
        try {
            item->EvaluateSubbandCalibrationResult(kDcs, kUtsGmsk);
        } catch (const CQuorErrorStatus& status) {
            if (detail != nullptr) {
                *detail = status.GetDetail();
            }
            return status.GetCode();
        }
        return 0;
    }
};

TEST_F(UtsSubbandEvaluationTest, AWeightingOf1Point2IsStoredAs19660InEitherMathMode) {
    struct Case {
        const char* table;
        std::vector<uint16_t> dacs;
    } const cases[] = {
        {"", {612, 604, 596, 588}},  // linear: falling sweep, highest power first
        {"FHC_UTS_DCS1800_GMSK_MATH_MODE=1\n", {588, 596, 604, 612}},  // spline: rising sweep
    };
    for (const Case& c : cases) {
        CGgeFhcUtsClass* item = Prepared(c.table);
        UsePlan(item, c.dacs, 4);
        item->EvaluateSubbandCalibrationResult(kDcs, kUtsGmsk);
        const GsmTxBandBlock& block = gmsk_->RampTable(kDcs);
        EXPECT_EQ(block.subbands[0].weightA, 16384) << "C0's sub-band is skipped";
        EXPECT_EQ(block.subbands[1].weightA, 19660) << c.table;  // trunc(1.2 x 16384)
        EXPECT_EQ(block.subbands[1].weightB, 19660) << c.table;
    }
}

// The calibration PCL 0 against the sub-band's mid level: below it the weighting is the high
// one and, with separate low weightings off, the low one too; at the mid level the low one only.
TEST_F(UtsSubbandEvaluationTest, APclBelowTheMidLevelWritesBothWeightingsAndAtItTheLowOnly) {
    struct Case {
        uint16_t midLevel;
        uint16_t high;
        uint16_t low;
    } const cases[] = {
        {8, 19660, 19660},
        {1, 19660, 19660},
        {0, 16384, 19660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.midLevel);
        CGgeFhcUtsClass* item = Prepared();
        GsmTxBandBlock block = gmsk_->RampTable(kDcs);
        block.subbands[1].midLevel = c.midLevel;
        gmsk_->SetBandTxBlock(kDcs, &block);
        UsePlan(item, {612, 604, 596, 588}, 4);
        item->EvaluateSubbandCalibrationResult(kDcs, kUtsGmsk);
        EXPECT_EQ(gmsk_->RampTable(kDcs).subbands[1].weightA, c.high);
        EXPECT_EQ(gmsk_->RampTable(kDcs).subbands[1].weightB, c.low);
    }
}

TEST_F(UtsSubbandEvaluationTest, OutOfRangeResultsFailAndLeaveTheWeightsAsTheyWere) {
    struct Case {
        const char* table;
        uint16_t middleDac;
        int32_t code;
        const char* detail;
    } const cases[] = {
        {"", 480, 4000, "weighting"},  // 1.25 > 1.2
        {"MIN_GMSK_DCS1800_APC_WEIGHTING_LIMIT=1.3\n", 500, 4000, "weighting"},
        {"MAX_GMSK_DCS1800_APC_DAC_LIMIT=590\n", 500, 4000, "DAC"},  // DAC 600
        {"", 0, 4000, "weighting"},  // no middle-channel DAC to weigh against
    };
    for (const Case& c : cases) {
        CGgeFhcUtsClass* item = Prepared(c.table, c.middleDac);
        UsePlan(item, {612, 604, 596, 588}, 4);
        std::string detail;
        EXPECT_EQ(FailureCode(item, &detail), c.code) << c.table << c.middleDac;
        EXPECT_EQ(detail, c.detail) << c.table << c.middleDac;
        EXPECT_EQ(gmsk_->RampTable(kDcs).subbands[1].weightA, 16384) << c.table << c.middleDac;
    }
}

// The weighting limits are only compared with the weighting: any number is a limit, and only
// what is no number is refused (1002, naming the key).
TEST_F(UtsSubbandEvaluationTest, AWeightingLimitIsAnyNumber) {
    struct Case {
        const char* table;
        int32_t code;
        const char* detail;
        uint16_t middleDac = 500;
    } const cases[] = {
        // 600 / 500 = 1.2 against limits beyond 0..10 either way.
        {"MIN_GMSK_DCS1800_APC_WEIGHTING_LIMIT=-1\nMAX_GMSK_DCS1800_APC_WEIGHTING_LIMIT=11\n", 0,
         ""},
        {"MAX_GMSK_DCS1800_APC_WEIGHTING_LIMIT=-0.5\n", 4000, "weighting"},
        {"MIN_GMSK_DCS1800_APC_WEIGHTING_LIMIT=12\nMAX_GMSK_DCS1800_APC_WEIGHTING_LIMIT=20\n", 4000,
         "weighting"},
        // 600 / 250 = 2.4 lies within the limits but not in the signed Q14 field (below 2.0).
        {"MAX_GMSK_DCS1800_APC_WEIGHTING_LIMIT=11\n", 4000, "weighting", 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        CGgeFhcUtsClass* item = Prepared(c.table, c.middleDac);
        UsePlan(item, {612, 604, 596, 588}, 4);
        std::string detail;
        EXPECT_EQ(FailureCode(item, &detail), c.code);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(gmsk_->RampTable(kDcs).subbands[1].weightA, c.code == 0 ? 19660 : 16384);
    }
    UseUtsCfg("0x08", "MAX_GMSK_DCS1800_APC_WEIGHTING_LIMIT=nan\n");
    UseEdgeIni();
    CGgeFhcUtsClass* item = MakeUts(true, true);
    try {
        item->ParseCalibrationConfig();
        ADD_FAILURE() << "a limit that is no number was taken";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002);
        EXPECT_EQ(std::string(status.GetDetail()),
                  "Section:[TX PCL table], Keyword:MAX_GMSK_DCS1800_APC_WEIGHTING_LIMIT, "
                  "value:nan");
    }
}

// The DAC limits are signed 16-bit numbers compared with the DAC: a negative lower limit or
// an upper one past the DAC's 10 bits is a limit like another, and limits that cross fail
// the DAC's check; only a value past 16 bits is refused (1002, naming the key).
TEST_F(UtsSubbandEvaluationTest, ADacLimitIsAnySixteenBitNumber) {
    struct Case {
        const char* table;
        int32_t code;
        const char* detail;
    } const cases[] = {
        // The sub-band's DAC is 600.
        {"MIN_GMSK_DCS1800_APC_DAC_LIMIT=-32768\nMAX_GMSK_DCS1800_APC_DAC_LIMIT=32767\n", 0, ""},
        {"MIN_GMSK_DCS1800_APC_DAC_LIMIT=-1\nMAX_GMSK_DCS1800_APC_DAC_LIMIT=600\n", 0, ""},
        {"MAX_GMSK_DCS1800_APC_DAC_LIMIT=-1\n", 4000, "DAC"},
        {"MIN_GMSK_DCS1800_APC_DAC_LIMIT=700\nMAX_GMSK_DCS1800_APC_DAC_LIMIT=650\n", 4000, "DAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        CGgeFhcUtsClass* item = Prepared(c.table);
        UsePlan(item, {612, 604, 596, 588}, 4);
        std::string detail;
        EXPECT_EQ(FailureCode(item, &detail), c.code);
        EXPECT_EQ(detail, c.detail);
    }
    for (const char* value : {"32768", "-32769"}) {
        SCOPED_TRACE(value);
        UseUtsCfg("0x08", std::string("MIN_GMSK_DCS1800_APC_DAC_LIMIT=") + value + "\n");
        UseEdgeIni();
        CGgeFhcUtsClass* item = MakeUts(true, true);
        try {
            item->ParseCalibrationConfig();
            ADD_FAILURE() << "a limit past 16 bits was taken";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 1002);
            const std::string expected =
                std::string(
                    "Section:[TX PCL table], Keyword:MIN_GMSK_DCS1800_APC_DAC_LIMIT, value:") +
                value;
            EXPECT_EQ(std::string(status.GetDetail()).rfind(expected, 0), 0u) << status.GetDetail();
        }
    }
}

TEST_F(UtsSubbandEvaluationTest, MissingOrUnusableSamplesFail3000) {
    struct Case {
        std::vector<uint16_t> dacs;
        uint8_t steps;
        double flatFrom;  // the PA saturates from this power on
        const char* detail;
    } const cases[] = {
        {{612, 604, 596}, 3, 99.0, "Index out of range:d_all_burst_power"},
        {{612, 604, 596, 588}, 4, 29.0, "Divide by zero"},  // two equal saturated powers
    };
    for (const Case& c : cases) {
        CGgeFhcUtsClass* item = Prepared();
        UsePlan(item, c.dacs, c.steps, c.flatFrom);
        std::string detail;
        EXPECT_EQ(FailureCode(item, &detail), 3000) << c.detail;
        EXPECT_EQ(detail, c.detail);
    }
    CGgeFhcUtsClass* item = Prepared();
    item->MutablePlan().entries.clear();
    EXPECT_EQ(FailureCode(item), 3000) << "an empty plan";
}

TEST_F(UtsSubbandEvaluationTest, APclWithoutALevelOfTheBandIsSkipped) {
    CGgeFhcUtsClass* item = Prepared("DCS1800_SUBBAND_FLATNESS_CHECK_PCL=16\n");
    UsePlan(item, {612, 604, 596, 588}, 4);
    item->EvaluateSubbandCalibrationResult(kDcs, kUtsGmsk);
    EXPECT_EQ(gmsk_->RampTable(kDcs).subbands[1].weightA, 16384);
}

TEST_F(UtsSubbandEvaluationTest, AnEpskWeightingTheSignedFieldCannotHoldFails) {
    CGgeFhcUtsClass* item = Prepared();
    EpskRampTable& table = edge_->MutableRampTable(kDcs);
    table.powerLevel[kTopLevel] = 250;  // the sweep's 600 would be 2.4
    for (EpskSubband& sub : table.subband) {
        sub = {-1, 0, 16384, 16384};
    }
    table.subband[0] = {720, 8, 16384, 16384};
    table.subband[1] = {800, 8, 16384, 16384};
    UsePlan(item, {612, 604, 596, 588}, 4);
    // The EPSK wanted power of PCL 0 is 25.5 dBm: move the line there.
    for (double& power : item->MutablePlan().entries.front().power) {
        power -= 29.2 - 25.5;
    }
    try {
        item->EvaluateSubbandCalibrationResult(kDcs, kUtsEpsk);
        ADD_FAILURE() << "a weighting of 2.4 wraps the field";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
    }
    EXPECT_EQ(edge_->RampTable(kDcs).subband[1].highWeight, 16384);
}

}  // namespace
}  // namespace uts_testing
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace uts_testing {
namespace {

constexpr uint32_t kGsm900 = 2;
constexpr int16_t kGsm900Subbands[] = {10, 30, 50, 70, 90, 124};

// The GSM900 band with C0 at 60 inside sub-band 3 of six, the second phase on.
class UtsSecondPhaseTest : public UtsTest {
  protected:
    CGgeFhcUtsClass* PrepareEpsk(
        uint32_t capability, uint32_t rfChipId,
        const std::string& subbands = "Subband max arfcn=10,30,50,70,90,124\n") {
        g_gge.capability = capability;
        g_gge.rfChipId = rfChipId;
        handle_->ResetTargetInfo();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.supportedFunctions.insert("QUOR_Rf_TXPC_CL_ResetPdData_r");
        quorsim::phone::SetProfile(Id(), profile);
        UseEdgeCfg("0x04", "", "[C0 for each Bank]\narfcn_C0_GSM=60\n");
        UseEdgeIni("[EPSK GSM900 level, ramp]\n" + subbands);
        return MakeUts(false, true);
    }
};

TEST_F(UtsSecondPhaseTest, ClosedLoopReadsTheDetectorOnTheNewDacsAndResetsItAfter) {
    CGgeFhcUtsClass* item = PrepareEpsk(0x1000 | 0x800, 0);
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    EXPECT_EQ(edge_->TxpcTable().is_calibrated, 2);
    for (int level = 0; level < 15; ++level) {
        const uint16_t dac = edge_->RampTable(kGsm900).powerLevel[level];
        EXPECT_EQ(edge_->TxpcTable().pdValue[kGsm900][level], ModelDetector(kGsm900, dac, 36))
            << level;
    }
    EXPECT_EQ(quorsim::journal::Count("QUOR_Rf_TXPC_CL_ResetPdData_r", Id()), 1u);
}

TEST_F(UtsSecondPhaseTest, AFailingClosedLoopSweepStillResetsTheDetector) {
    CGgeFhcUtsClass* item = PrepareEpsk(0x1000 | 0x800, 0);
    // The middle channel and the check's measurement pass; the closed loop's channel sweep
    // does not.
    gsm_testing::InjectAlone(Id(), {"VANTIX_GGE_FHC_UTS_StartIteration_r", 5201, 2});
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 5201);
    EXPECT_EQ(quorsim::journal::Count("QUOR_Rf_TXPC_CL_ResetPdData_r", Id()), 1u);
    quorsim::failures::Clear();
}

// The EDGE companion's closed-loop steps fail on what the configuration asks: the detector
// table at a reference temperature below its curve, the sub-band compensation at a minimum of
// 1 dB that the sub-bands around C0 do not reach. The run fails with the companion's error and
// the detector is still reset.
TEST_F(UtsSecondPhaseTest, AFailingClosedLoopStepFailsTheRunWithTheCompanionsError) {
    struct Case {
        const char* table;
        int32_t code;
        const char* detail;
        const char* line;
    } const cases[] = {
        {"[GGE temperature ADC table]\nGGE_TADC_CURRENT_TEMPERATURE=-10\n", 1002,
         "Section:[TX PCL table], Keyword:TXPC_CAL_TEMP", "EPSK TXPCCL_Cal failed"},
        {"TXPC_MIN_SUBBAND_COMP=1\n", 4000, "Compensation (dB)",
         "EPSK TXPCCL_InternalSubbandCal failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CGgeFhcUtsClass* item = PrepareEpsk(0x1000 | 0x800, 0);
        UseEdgeCfg("0x04", c.table, "[C0 for each Bank]\narfcn_C0_GSM=60\n");
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find(c.detail),
                  std::string::npos)
            << item->ErrorStatus().GetStatusText();
        EXPECT_EQ(driver_testing::LinesWith(c.line).size(), 1u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_Rf_TXPC_CL_ResetPdData_r", Id()), 1u);
    }
}

TEST_F(UtsSecondPhaseTest, GmskClosedLoopWritesTheDetectorTableAndCompensatesEverySubband) {
    // GMSK tilts across GSM900 and the detector reads 40 codes per dB, not the 32 a fixed-slope
    // chip assumes: the detector then leaves part of the tilt to each sub-band's compensation.
    quorsim::TxChainTruth& chain = truth_.tx[{quorsim::SimRat::kGsm, int(kGsm900)}];
    chain.tiltDbPer100MHz = 10.0;
    chain.pdPerDb = 40.0;
    quorsim::truth::Set(Id(), truth_);
    const char kTxpcLid[] = "NVRAM_EF_L1_GMSK_TXPC_LID";
    gsm_testing::PrepareGsmTxBench(Id());  // the ramp records of phones without TX data commands
    quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
    profile.nvramRecords[kTxpcLid] = {300, 1};
    quorsim::phone::SetProfile(Id(), profile);
    struct Case {
        const char* name;
        uint8_t txDataCommands;  // on: the TXPC part travels in a TX data record of its own
        uint32_t rfChipId;
        bool ratioSlope;  // the slope comes from the two highest levels' detector readings
    } const cases[] = {
        {"TX data record, fixed slope", 1, 0x1000000D, false},
        {"TX data record, measured slope", 1, 0x10000009, true},
        {"NVRAM record, measured slope", 0, 0x1000000F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_gge.capability = 0x200 | 0x800;
        g_gge.rfChipId = c.rfChipId;
        g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = c.txDataCommands;
        handle_->ResetTargetInfo();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
        ASSERT_TRUE(
            quorsim::phone::SetNvramRecord(Id(), kTxpcLid, 1, std::vector<uint8_t>(300, 0xAB)));
        UseEdgeCfg("0x04", "", "[C0 for each Bank]\narfcn_C0_GSM=60\n");
        UseEdgeIni("[GSM900 level, ramp]\nSubband max arfcn=10,30,50,70,90,124,-1\n");
        CGgeFhcUtsClass* item = MakeUts(true, false);
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

        const GsmTxpcRecord& txpc = gmsk_->TxpcRecord();
        const GsmTxBandBlock& table = gmsk_->RampTable(kGsm900);
        EXPECT_EQ(txpc.is_calibrated, 2);
        // The record keeps the phone's packed layout: its fields are read through a copy.
        uint16_t pd[kGsmLevelCount] = {};
        std::memcpy(pd, txpc.pdValue[kGsm900], sizeof pd);
        // The detector of every level on the band's middle channel (36), at the new DACs.
        auto detector = [this](double dac, uint32_t arfcn) {
            const quorsim::TxChainTruth& tx = truth_.tx.at({quorsim::SimRat::kGsm, int(kGsm900)});
            return std::round(tx.pdAtZeroDbm + tx.pdPerDb * GmskOutputDbm(kGsm900, dac, arfcn));
        };
        for (int level = 0; level < 15; ++level) {
            EXPECT_EQ(pd[level], detector(table.levelDac[level], 36)) << level;
        }
        // The phone transmits what the item calibrated: the TXPC write keeps its GMSK levels.
        const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
        for (int level = 0; level < 15; ++level) {
            EXPECT_EQ(phone.blocks[kGsm900 - 1].levelDac[level], table.levelDac[level]) << level;
        }
        const auto record = quorsim::phone::NvramRecord(Id(), kTxpcLid, 1);
        ASSERT_TRUE(record);
        if (c.txDataCommands != 0) {
            EXPECT_EQ(phone.txpcCalibrated, 2u);
            EXPECT_EQ((*record)[0], 0xAB) << "the TX data record carries the TXPC part";
        } else {
            EXPECT_EQ(std::memcmp(record->data(), &txpc, sizeof txpc), 0);
            EXPECT_EQ((*record)[sizeof txpc], 0xAB);
        }

        // Each sub-band's compensation: its detector at the wanted power against C0's.
        const double wanted = CfgGmskWanted(kGsm900, 14);
        const double slope =
            c.ratioSlope ? (pd[14] - pd[13]) / (wanted - CfgGmskWanted(kGsm900, 13)) : 32.0;
        const uint32_t centres[6] = {5, 20, 40, 60, 80, 107};
        const int code = table.levelDac[14];  // PCL 5
        const double reference = detector(code, centres[3]);
        for (size_t s = 0; s < 6; ++s) {
            const double power = GmskOutputDbm(kGsm900, code, centres[s]);
            const double ideal = detector(code, centres[s]) + slope * (wanted - power);
            const double expected = s == 3 ? 4096.0 : 4096.0 + std::trunc(ideal - reference);
            EXPECT_NEAR(table.subbands[s].weightA, expected, 1.0) << "sub-band " << s;
        }
        if (!c.ratioSlope) {
            EXPECT_GT(std::abs(table.subbands[0].weightA - 4096), 5) << "the tilt shows";
        }
        EXPECT_EQ(quorsim::journal::Count("QUOR_Rf_GetTXPCSubbandCompensationGMSK_r", Id()), 1u);
        quorsim::journal::Clear();
    }
}

// C0 (60) in the first of the band's sub-bands: the closed loop and the open loop refer the
// others to it and pass; their channel sweep is one burst per sub-band at the band's lowest PCL
// number (5), once each.
TEST_F(UtsSecondPhaseTest, AC0InTheFirstSubbandIsTheMiddleChannel) {
    for (const auto& [capability, chip] : {std::pair<uint32_t, uint32_t>{0x1000 | 0x800, 0},
                                           std::pair<uint32_t, uint32_t>{0, 0x1000000D}}) {
        SCOPED_TRACE(chip);
        CGgeFhcUtsClass* item = PrepareEpsk(capability, chip, "Subband max arfcn=70,90,124,-1\n");
        driver_testing::g_lines.clear();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
        EXPECT_TRUE(driver_testing::LinesWith(" Getting index of middle channel failed").empty());
        ASSERT_EQ(item->Plan().entries.size(), 1u);
        const GgeUtsPlanEntry& sweep = item->Plan().entries.front();
        ASSERT_EQ(sweep.request.stepCount, 3);
        EXPECT_EQ(sweep.instrument.channelSweep, 1);
        EXPECT_EQ(sweep.instrument.repeat_cnt, 1u);
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(sweep.request.uss[s].apc_dac_pcl_value[0], 5) << s;
            EXPECT_EQ(sweep.request.uss[s].repeat_cnt, 1u) << s;
            EXPECT_EQ(sweep.instrument.step[s].repeat, 1u) << s;
            for (int slot = 0; slot < 4; ++slot) {
                EXPECT_EQ(sweep.request.uss[s].modulationCode[slot], 11u) << s << " " << slot;
            }
        }
    }
}

// C0 (60) beyond the last of the band's sub-bands: the closed loop and the open loop cannot
// refer the sub-bands to the middle channel and fail 3000 naming their operation, with the
// one line saying why.
TEST_F(UtsSecondPhaseTest, AC0OutsideEverySubbandFailsTheSecondPhaseWith3000) {
    struct Case {
        const char* name;
        uint32_t capability;
        uint32_t rfChipId;
        const char* detail;
        const char* begin;
    } const cases[] = {
        {"closed loop", 0x1000 | 0x800, 0,
         "QUORCalibrationLibrary::CGgeFhcUtsClass::StartTXPCCL_Subband_Calibration",
         "======== Closed Loop TXPC calibration begin ========"},
        {"open loop", 0, 0x1000000D,
         "QUORCalibrationLibrary::CGgeFhcUtsClass::StartSubChannelCalibration",
         " ******* FHC UTS SULMEK EPSK Open loop begin *******"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGgeFhcUtsClass* item =
            PrepareEpsk(c.capability, c.rfChipId, "Subband max arfcn=10,30,50,-1\n");
        driver_testing::g_lines.clear();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 3000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(driver_testing::LinesWith(c.begin).size(), 1u);
        EXPECT_EQ(driver_testing::LinesWith(" Getting index of middle channel failed").size(), 1u);
        // The name is the detail; no line of its own.
        size_t alone = 0;
        for (const std::string& line : driver_testing::g_lines) {
            const size_t at = line.find(c.detail);
            alone += at != std::string::npos && line.size() == at + std::strlen(c.detail) ? 1 : 0;
        }
        EXPECT_EQ(alone, 0u);
    }
}

TEST_F(UtsSecondPhaseTest, OpenLoopChipsWeighEachSubbandByItsDistanceFromC0) {
    truth_.tx[{quorsim::SimRat::kGsm, int(kGsm900)}].tiltDbPer100MHz = 4.0;
    quorsim::truth::Set(Id(), truth_);
    CGgeFhcUtsClass* item = PrepareEpsk(0, 0x1000000D);
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    const EpskRampTable& table = edge_->RampTable(kGsm900);
    // One burst per sub-band at PCL 5, the band's highest power (level 14).
    const uint16_t dac = table.powerLevel[14];
    // The centre of C0's sub-band (50 to 70).
    const double middle = ModelOutputDbm(kGsm900, dac, 60);
    for (size_t s = 0; s < 6; ++s) {
        if (s == 3) {
            EXPECT_EQ(table.subband[s].lowWeight, 16384) << "C0's sub-band";
            continue;
        }
        const uint16_t arfcn = static_cast<uint16_t>(
            s == 0 ? kGsm900Subbands[0] / 2 : (kGsm900Subbands[s - 1] + kGsm900Subbands[s]) / 2);
        const double delta = middle - ModelOutputDbm(kGsm900, dac, arfcn);
        // The sub-band's weight scales the step; the sub-band index picks the table's level.
        const double weight = table.subband[s].highWeight / 16384.0;
        const double expected =
            1.0 + weight * 32.0 * delta / static_cast<int16_t>(table.powerLevel[s]);
        // PCL 5 lies at or above the default mid level: the low weight takes it.
        EXPECT_NEAR(table.subband[s].lowWeight / 16384.0, expected, 0.002) << s;
    }
}

}  // namespace
}  // namespace uts_testing
}  // namespace QUORCalibrationLibrary
