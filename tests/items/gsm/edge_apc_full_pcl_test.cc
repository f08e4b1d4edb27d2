// The full-PCL calibration and the PCL power check of the EDGE Tx power item on the bench's
// PA model: what the item leaves in its ramp table and in the phone must give the wanted
// power at every PCL.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edge_apc_test_support.h"
#include "items/gsm/edge_apc_tables.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

using driver_testing::LinesWith;

// The DACs the item sent with the EPSK ramp-level command, in order; those of one PCL when
// it is given.
std::vector<int> SentDacs(int handle, int pcl = -1) {
    std::vector<int> dacs;
    const std::string ofPcl = " pcl=" + std::to_string(pcl) + " ";
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (entry.function == "QUOR_Rf_EPSK_SetRampApcLevel_r" &&
            (pcl < 0 || entry.fields.find(ofPcl) != std::string::npos)) {
            const size_t at = entry.fields.find("dac=");
            dacs.push_back(std::stoi(entry.fields.substr(at + 4)));
        }
    }
    return dacs;
}

TEST_F(EdgeApcTest, EveryPclOfEveryBandReachesItsWantedPowerOnThePaModel) {
    UseEdgeCfg("0x1E");
    UseEdgeIni();
    LoadInitialTablesIntoPhone();
    auto item = MakeEdgeItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
    for (uint32_t band = 1; band <= 4; ++band) {
        const int n = band <= 2 ? 15 : 16;
        for (int i = 0; i < n; ++i) {
            const uint16_t dac = item->RampTable(band).powerLevel[i];
            const double wanted = CfgEpskWanted(band, static_cast<size_t>(i));
            const double output = ModelOutputDbm(band, dac, CfgC0(band));
            // Saturated top levels converge where the PA still delivers the wanted power.
            EXPECT_NEAR(output, wanted, 0.1) << "band " << band << " PCL index " << i;
            EXPECT_LE(dac, 1023);
            EXPECT_EQ(phone.blocks[3 + band].levelDac[i], dac) << "band " << band << " " << i;
        }
    }
    // One calibration row per PCL, after the header.
    EXPECT_EQ(ReportLinesWith("    GSM900,         65,").size(), 15u);
    EXPECT_EQ(ReportLinesWith("   PCS1900,        660,").size(), 16u);
}

// The PA moves 0.04 dB per code, so 25 codes per dB is the true ratio. A configured ratio far
// off it must be corrected from what the last change did to the power, and every PCL then
// converges within the allowed adjustments.
TEST_F(EdgeApcTest, AWrongDacPerDbRatioIsLearntFromThePowerTheLastChangeMoved) {
    for (const char* ratio : {"3", "80"}) {
        UseEdgeCfg("0x04", std::string("GSM900_EPSK_C=") + ratio + "\nRecursive Times=8\n");
        UseEdgeIni();
        LoadInitialTablesIntoPhone();
        auto item = MakeEdgeItem();
        ASSERT_EQ(item->RunCalibration(), 0u)
            << ratio << " " << item->ErrorStatus().GetStatusText();
        for (int i = 0; i < 15; ++i) {
            const uint16_t dac = item->RampTable(2).powerLevel[i];
            EXPECT_NEAR(ModelOutputDbm(2, dac, CfgC0(2)), CfgEpskWanted(2, i), 0.1)
                << "ratio " << ratio << " PCL index " << i;
        }
    }
}

TEST_F(EdgeApcTest, AWeakPaFailsThePclThatCannotReachItsLimits) {
    truth_.faults.paSaturationDbm = 23.0;
    quorsim::truth::Set(Id(), truth_);
    UseEdgeCfg("0x04");
    UseEdgeIni();
    LoadInitialTablesIntoPhone();
    auto item = MakeEdgeItem();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_NE(std::string(item->ErrorStatus().GetStatusText()).find("measure power"),
              std::string::npos);
    // The first PCL beyond the PA's reach ran out of adjustments at the DAC's top.
    bool foundTop = false;
    for (int i = 0; i < 15; ++i) {
        const uint16_t dac = item->RampTable(2).powerLevel[i];
        EXPECT_LE(dac, 1023);
        foundTop = foundTop || dac == 1023;
    }
    EXPECT_TRUE(foundTop);
    EXPECT_TRUE(ReportLinesWith("Please increase the recurseive").empty());
}

// The DACs sent for PCL 19 of GSM900 (wanted 20 dBm, one adjustment) when its first burst,
// at the initial DAC 500, measures 20 dBm + offset.
class EdgeFirstPclTest : public EdgeApcTest {
  protected:
    std::vector<int> SentForPcl19(double offset, const std::string& table) {
        quorsim::journal::Clear();
        UseEdgeCfg("0x04", "GSM900_EPSK_WANTED_P=20\nRecursive Times=1\n" + table);
        quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, 2}];
        tx.p0Dbm = 0.0;
        quorsim::truth::Set(Id(), truth_);
        tx.p0Dbm = CfgEpskWanted(2, 0) + offset - ModelOutputDbm(2, 500, CfgC0(2));
        quorsim::truth::Set(Id(), truth_);
        UseEdgeIni("[EPSK GSM900 level, ramp]\nTX power level=500\n");
        LoadInitialTablesIntoPhone();
        auto item = PreparedEdgeItem();
        try {
            item->EDGEFULLCalibration();
        } catch (const CQuorErrorStatus&) {
            // The later PCLs start at DAC 0 and run out of their one adjustment.
        }
        return SentDacs(Id(), 19);
    }
};

// With the correction 1 the DAC moves by the step rounded away from zero, at least one step.
TEST_F(EdgeFirstPclTest, AdjustmentsMoveTheDacByAtLeastOneStep) {
    struct Case {
        double belowWanted;  // W - P of the first burst, dB
        int change;          // of the DAC sent first
    } const cases[] = {{0.2, 1}, {0.15, 1}, {1.2, 2}, {2.5, 3}, {-0.2, -1}, {-1.2, -2}, {-2.5, -3}};
    for (const Case& c : cases) {
        const std::vector<int> dacs = SentForPcl19(
            -c.belowWanted, "GSM900_EPSK_C=1\nGSM900_EPSK_MIN_P=-60\nGSM900_EPSK_MAX_P=40\n");
        ASSERT_FALSE(dacs.empty()) << c.belowWanted;
        EXPECT_EQ(dacs.front(), 500 + c.change) << c.belowWanted;
    }
}

TEST_F(EdgeFirstPclTest, APowerWithinDeltaIsNotAdjustedAndTheEdgeOfDeltaIs) {
    struct Case {
        double offset;  // P - W of every burst
        bool adjusted;
    } const cases[] = {{0.05, false}, {-0.099, false}, {0.10001, true}, {-0.10001, true}};
    for (const Case& c : cases) {
        const std::vector<int> dacs =
            SentForPcl19(c.offset, "GSM900_EPSK_MIN_P=19\nGSM900_EPSK_MAX_P=21\nAPC Delta=0.1\n");
        EXPECT_EQ(!dacs.empty(), c.adjusted) << c.offset;
    }
}

TEST_F(EdgeApcTest, WithoutAdjustmentsEveryPclIsJudgedByItsLimits) {
    UseEdgeCfg("0x08", "Recursive Times=0\n");
    UseEdgeIni("[EPSK DCS1800 level, ramp]\nTX power level=100\n");
    LoadInitialTablesIntoPhone();
    auto item = PreparedEdgeItem();
    try {
        item->EDGEFULLCalibration();
        ADD_FAILURE() << "the initial DACs are far from the wanted powers";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
    }
    EXPECT_TRUE(SentDacs(Id()).empty());
    EXPECT_EQ(Sent("VANTIX_GGE_EDGE_APCDCOffset_Iteration_r"), 1u);
    // No DAC was sent, so the hint names the PCL.
    EXPECT_EQ(ReportLinesWith("initial APC DAC of PCL[15]").size(), 1u);
}

// A PA stuck at one output answers every adjustment with the same power: the ratio is not
// adapted from equal powers, and the DAC stops at the bottom of its range instead of wrapping
// round to full power.
TEST_F(EdgeApcTest, AStuckPaRunsTheDacToItsBottomAndFails) {
    truth_.faults.stuckTxDbm = 30.0;
    quorsim::truth::Set(Id(), truth_);
    UseEdgeCfg("0x04", "Recursive Times=12\n");
    UseEdgeIni();
    LoadInitialTablesIntoPhone();
    auto item = MakeEdgeItem();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    const std::vector<int> dacs = SentDacs(Id(), 19);
    ASSERT_EQ(dacs.size(), 12u);
    for (int dac : dacs) {
        EXPECT_GE(dac, 0);
        EXPECT_LE(dac, 1023);
    }
    EXPECT_EQ(dacs.back(), 0);
    EXPECT_EQ(item->RampTable(2).powerLevel[0], 0);
    EXPECT_TRUE(LinesWith("new C").empty());
}

TEST_F(EdgeApcTest, ACommandFailureEndsTheCalibrationWithItsDetail) {
    UseEdgeCfg("0x04");
    UseEdgeIni();
    Fail("QUOR_Rf_EPSK_SetRampApcLevel_r", 3);
    auto item = MakeEdgeItem();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_NE(
        std::string(item->ErrorStatus().GetStatusText()).find("QUOR_Rf_EPSK_SetRampApcLevel_r"),
        std::string::npos);
}

TEST_F(EdgeApcTest, ThePowerCheckMeasuresEveryBandBeforeItFails) {
    UseEdgeCfg("0x1E");
    UseEdgeIni();
    LoadInitialTablesIntoPhone();
    auto item = PreparedEdgeItem();
    item->EDGEFULLCalibration();
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 1);  // the EPSK power check
    // GSM850 loses 3 dB after its calibration.
    truth_.tx[{quorsim::SimRat::kGsm, 1}].p0Dbm -= 3.0;
    quorsim::truth::Set(Id(), truth_);
    quorsim::journal::Clear();
    try {
        item->StartCheck();
        ADD_FAILURE() << "GSM850 is below its limits";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
        EXPECT_NE(std::string(status.GetStatusText()).find("Edge Power"), std::string::npos);
    }
    EXPECT_EQ(Sent("VANTIX_GGE_EDGE_APCDCOffset_Iteration_r"), 15u + 15u + 16u + 16u);
    std::vector<std::string> failed;
    for (const std::string& line : ReportLinesWith("    GSM850,")) {
        if (line.find("FAIL") != std::string::npos) {
            failed.push_back(line);
        }
    }
    EXPECT_EQ(failed.size(), 15u);
    size_t passed = 0;
    for (const std::string& line : ReportLinesWith("   PCS1900,")) {
        passed += line.find("PASS") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(passed, 16u);
    EXPECT_FALSE(LinesWith("FAIL CHECK").empty());

    // Without the switch the check only names itself.
    handle_->StartConfig().SetFlag(START_FLAG_GGE_OPTION_2, 0);
    quorsim::journal::Clear();
    item->StartCheck();
    EXPECT_EQ(Sent("VANTIX_GGE_EDGE_APCDCOffset_Iteration_r"), 0u);
}

TEST_F(EdgeApcTest, PclSweepPairsThePowersFromTheHighestLevelDown) {
    UseEdgeCfg("0x02");
    UseEdgeIni();
    LoadInitialTablesIntoPhone();
    auto item = PreparedEdgeItem();
    double powers[16] = {};
    ASSERT_TRUE(item->PCLSweep(true, -99, 1, powers));
    // Each PCL's burst carries the DAC the phone holds for it.
    const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
    for (int i = 0; i < 15; ++i) {
        const double model = ModelOutputDbm(1, phone.blocks[3 + 1].levelDac[i], CfgC0(1));
        EXPECT_NEAR(powers[14 - i], model, 1e-6) << i;
    }
    // Without measuring it only transmits.
    quorsim::journal::Clear();
    ASSERT_TRUE(item->PCLSweep(false, -99, 1, powers));
    EXPECT_EQ(Sent("VANTIX_GGE_EDGE_APCDCOffset_Iteration_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_GGE_APCDCOffset_ChangeCellBand_r"), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 15u);
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
