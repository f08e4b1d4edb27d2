// The EPSK high-speed APC item on the bench's PA model: one sweep per band must give, at every
// PCL, the DAC whose output is the wanted power plus its correction, in the item's table and
// in the phone; a PA that cannot deliver it, or a failing sweep, must fail the item.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "edge_apc_test_support.h"
#include "items/gsm/edge_apc_ogpc_class.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

// Monotonic initial DACs, 300 to 900, whose outputs span every wanted power of the defaults.
// Further lines of the GSM900 section when given.
std::string RisingInitialDacs(const std::string& gsm900 = "") {
    std::string text;
    for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
        text += std::string("[EPSK ") + band + " level, ramp]\nTX power level=";
        for (int i = 0; i < 16; ++i) {
            text += std::to_string(300 + 40 * i) + ",";
        }
        text += "\n";
        if (std::string(band) == "GSM900") {
            text += gsm900;
        }
    }
    return text;
}

std::string MathModes(int mode) {
    std::string text;
    for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
        text += std::string("FHC_UTS_") + band + "_EPSK_MATH_MODE=" + std::to_string(mode) + "\n";
    }
    return text;
}

class EdgeOgpcTest : public EdgeApcTest {
  protected:
    std::unique_ptr<CEdgeApcOGPCClass> MakeOgpcItem() {
        return std::make_unique<CEdgeApcOGPCClass>(handle_, id_, true);
    }
    int BurstCount() const {
        int count = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            count += entry.function == "QUOR_Rf_MultiSlot_TX_Ex_r" ? 1 : 0;
        }
        return count;
    }
    // From the CFG text: the EPSK power correction of a level, dB.
    double CfgCorrection(uint32_t band, size_t level) {
        return CfgNumber(band, "_EPSK_CORRECTION", level);
    }
};

TEST_F(EdgeOgpcTest, OneSweepPerBandGivesTheWantedPowerPlusCorrectionLinearAndSpline) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE("math mode " + std::to_string(mode));
        UseEdgeCfg("0x1E", MathModes(mode) +
                               "DCS1800_EPSK_CORRECTION=0.5,-0.5,1,0,0,0,0,0,0,0,0,"
                               "0,0,0,0,-1,\n"
                               "GSM850_EPSK_CORRECTION=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                               "GSM900_EPSK_CORRECTION=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                               "PCS1900_EPSK_CORRECTION=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n");
        UseEdgeIni(RisingInitialDacs());
        LoadInitialTablesIntoPhone();
        auto item = MakeOgpcItem();
        ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
        EXPECT_EQ(item->MathMode(3), mode);
        // One burst per PCL of every band: 15 + 15 + 16 + 16.
        EXPECT_EQ(BurstCount(), 62);
        const GsmTxDataRecord phone = quorsim::phone::GsmTxData(Id());
        for (uint32_t band = 1; band <= 4; ++band) {
            const int n = band <= 2 ? 15 : 16;
            for (int i = 0; i < n; ++i) {
                const auto k = static_cast<uint32_t>(i);
                const uint16_t dac = item->RampTable(band).powerLevel[i];
                const double target = CfgEpskWanted(band, k) + CfgCorrection(band, k);
                EXPECT_NEAR(ModelOutputDbm(band, dac, CfgC0(band)), target, 0.2)
                    << "band " << band << " PCL index " << i;
                EXPECT_EQ(phone.blocks[3 + band].levelDac[i], dac) << "band " << band << " " << i;
            }
        }
        EXPECT_DOUBLE_EQ(item->EpskPowerCorrection(3, 0), CfgCorrection(3, 0));
    }
}

TEST_F(EdgeOgpcTest, ADisabledBandKeepsItsInitialDacs) {
    UseEdgeCfg("0x04");
    UseEdgeIni(RisingInitialDacs());
    LoadInitialTablesIntoPhone();
    auto item = MakeOgpcItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    EXPECT_EQ(BurstCount(), 15);
    for (uint32_t band : {1u, 3u, 4u}) {
        for (int i = 0; i < (band == 1 ? 15 : 16); ++i) {
            EXPECT_EQ(item->RampTable(band).powerLevel[i], 300 + 40 * i) << band << " " << i;
        }
    }
    EXPECT_NE(item->RampTable(2).powerLevel[0], 300);
}

// A wanted power past the PA's reach asks for a DAC past 10 bits: it is held at 1023 and the
// run goes on to its check, which alone judges the band.
TEST_F(EdgeOgpcTest, APaThatCannotReachTheWantedPowerHoldsItsDacAtTheEnd) {
    truth_.faults.paSaturationDbm = 23.0;
    quorsim::truth::Set(Id(), truth_);
    UseEdgeCfg("0x04");
    UseEdgeIni(RisingInitialDacs());
    LoadInitialTablesIntoPhone();
    auto item = MakeOgpcItem();
    EXPECT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    // The levels the PA still reaches are calibrated; the top one is held at the DAC's end.
    EXPECT_NEAR(ModelOutputDbm(2, item->RampTable(2).powerLevel[0], CfgC0(2)), CfgEpskWanted(2, 0),
                0.2);
    EXPECT_EQ(item->RampTable(2).powerLevel[14], 1023);
}

TEST_F(EdgeOgpcTest, AFailingMeasurementBurstOrTableLoadFailsTheItem) {
    // Instrument failures carry the instrument's own error record.
    struct Case {
        const char* function;
        unsigned int nth;
        int code;
        bool swept;  // the sweep ran to its end
    } const cases[] = {{"VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r", 1, 5011, false},
                       {"VANTIX_GGE_EDGE_APCDCOffset_Iteration_r", 3, 5011, false},
                       {"QUOR_Rf_MultiSlot_TX_Ex_r", 3, 4001, false},
                       {"QUOR_Rf_EPSK_SetRampApcLevel_r", 3, 4001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        UseEdgeCfg("0x04");
        UseEdgeIni(RisingInitialDacs());
        LoadInitialTablesIntoPhone();
        Fail(c.function, c.nth);
        auto item = MakeOgpcItem();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code) << item->ErrorStatus().GetStatusText();
        EXPECT_EQ(BurstCount() == 15, c.swept) << BurstCount();
        quorsim::failures::Clear();
    }
}

TEST_F(EdgeOgpcTest, TheClosedLoopPhaseRunsOnTheNewDacs) {
    g_gge.capability = 0x1000 | 0x800;  // closed-loop TXPC with temperature compensation
    g_gge.rfChipId = 0x1000000D;
    handle_->ResetTargetInfo();
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);  // the second phase
    UseEdgeCfg("0x04", "", "[C0 for each Bank]\narfcn_C0_GSM=60\n");
    UseEdgeIni(RisingInitialDacs("Subband max arfcn=10,30,50,70,90,124\n"));
    LoadInitialTablesIntoPhone();
    auto item = MakeOgpcItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    EXPECT_EQ(item->TxpcTable().is_calibrated, 2);
    // The phone reads its detector per level at ARFCN 36, transmitting the new DACs.
    for (int level = 0; level < 15; ++level) {
        const uint16_t dac = item->RampTable(2).powerLevel[level];
        EXPECT_NEAR(ModelOutputDbm(2, dac, CfgC0(2)), CfgEpskWanted(2, size_t(level)), 0.2)
            << level;
        EXPECT_EQ(item->TxpcTable().pdValue[2][level], ModelDetector(2, dac, 36)) << level;
    }
}

TEST_F(EdgeOgpcTest, WithoutClosedLoopTheSecondPhaseWeighsTheSubbandsOnTheNewDacs) {
    // 4 dB per 100 MHz: every DCS1800 sub-band but C0's (700) needs a weight.
    truth_.tx[{quorsim::SimRat::kGsm, 3}].tiltDbPer100MHz = 4.0;
    quorsim::truth::Set(Id(), truth_);
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);  // the second phase
    UseEdgeCfg("0x08", "DCS1800_SUBBAND_FLATNESS_CHECK_PCL=8\n");
    std::string ini = RisingInitialDacs();
    ini += "[EPSK DCS1800 level, ramp]\nSubband max arfcn=600,680,720,800,885,-1\n";
    UseEdgeIni(ini);
    LoadInitialTablesIntoPhone();
    auto item = MakeOgpcItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();

    const EpskRampTable& table = item->RampTable(3);
    const uint16_t dac = table.powerLevel[15 - 8];
    EXPECT_NEAR(ModelOutputDbm(3, dac, CfgC0(3)), CfgEpskWanted(3, 15 - 8), 0.2);
    const double reference = ModelOutputDbm(3, dac, CfgC0(3));
    for (uint32_t s = 0; s < 5; ++s) {
        const EpskSubband& sub = table.subband[s];
        if (s == 2) {
            EXPECT_EQ(sub.lowWeight, 16384) << "the sub-band of C0 keeps its weight";
            continue;
        }
        EXPECT_NE(sub.lowWeight, 16384) << s;
        uint16_t arfcn = 0;
        ASSERT_TRUE(item->GetSubbandCenterArfcn(3, s, &arfcn));
        const double weighted = std::trunc(dac * static_cast<uint16_t>(sub.lowWeight) / 16384.0);
        EXPECT_NEAR(ModelOutputDbm(3, weighted, arfcn), reference, 0.3 + 1e-9) << s;
    }
}

// The evaluation alone, on a table the test sets: ascending powers 0.0, 2.2, 4.4, ... dBm
// measured with DACs 100, 150, 200, ... except where a case changes them.
class EdgeOgpcEvaluationTest : public EdgeOgpcTest {
  protected:
    struct Result {
        bool inRange;
        int code;
        std::string text;
        uint16_t dac;
    };
    Result Evaluate(int mode, double wanted, double correction, int at,
                    uint32_t equalPowerIndex = 0) {
        UseEdgeCfg("0x04", MathModes(mode));
        UseEdgeIni();
        auto item = MakeOgpcItem();
        item->ParseCalibrationConfig();
        double powers[16] = {};
        double wantedPowers[16] = {};
        double corrections[16] = {};
        for (int k = 0; k < 16; ++k) {
            powers[k] = 2.2 * k;
            item->MutableRampTable(2).powerLevel[k] = static_cast<uint16_t>(100 + 50 * k);
            wantedPowers[k] = powers[k];
        }
        // Indices 3 and 4: 7.0 and 9.2 dBm with DACs 240 and 290.
        powers[3] = 7.0;
        powers[4] = 9.2;
        item->MutableRampTable(2).powerLevel[3] = 240;
        item->MutableRampTable(2).powerLevel[4] = 290;
        if (equalPowerIndex != 0) {
            powers[equalPowerIndex] = powers[equalPowerIndex - 1];
        }
        wantedPowers[at] = wanted;
        corrections[at] = correction;
        Result result{true, 0, "", 0};
        try {
            result.inRange =
                item->EvaluateCalibrationOGPCResult(2, 65, powers, wantedPowers, corrections);
        } catch (const CQuorErrorStatus& status) {
            result.code = status.GetCode();
            result.text = status.GetStatusText();
        }
        result.dac = item->RampTable(2).powerLevel[at];
        return result;
    }
};

TEST_F(EdgeOgpcEvaluationTest, DacsAreReadOffTheSweepAndHeldWithinTenBits) {
    struct Case {
        int mode;
        double wanted, correction;
        int at;
        bool inRange;
        uint16_t dac;
    } const cases[] = {
        // 240 + 50 x 1.0 / 2.2 = 262.7.
        {0, 8.0, 0.0, 3, true, 263},
        {0, 7.5, 0.5, 3, true, 263},
        // On a node the spline gives the node's DAC.
        {1, 9.2, 0.0, 4, true, 290},
        // Beyond the top the last interval is extended, then held at 1023.
        {0, 60.0, 0.0, 14, false, 1023},
        {1, 60.0, 0.0, 14, false, 1023},
        // Below the lowest DAC the table holds 0, never a wrap to full power.
        {0, -10.0, 0.0, 0, false, 0},
    };
    for (const Case& c : cases) {
        const Result r = Evaluate(c.mode, c.wanted, c.correction, c.at);
        EXPECT_EQ(r.code, 0) << c.wanted << " " << r.text;
        EXPECT_EQ(r.inRange, c.inRange) << c.wanted;
        EXPECT_EQ(r.dac, c.dac) << c.wanted;
    }
}

TEST_F(EdgeOgpcEvaluationTest, EqualMeasuredPowersStopTheEvaluationInEitherMode) {
    // Early (among the first four) and late (saturated top levels) alike.
    for (uint32_t equalAt : {2u, 12u}) {
        for (int mode : {0, 1}) {
            const Result r = Evaluate(mode, 8.0, 0.0, 3, equalAt);
            EXPECT_EQ(r.code, 3000) << equalAt << " " << mode;
            EXPECT_NE(r.text.find("CS_ypp failed"), std::string::npos) << r.text;
            EXPECT_EQ(r.dac, 240) << "the table is untouched before the first interpolation";
        }
    }
}

TEST_F(EdgeOgpcEvaluationTest, AnUnknownBandIsRefused) {
    UseEdgeCfg("0x04");
    UseEdgeIni();
    auto item = MakeOgpcItem();
    double values[16] = {};
    for (int32_t band : {-1, 5}) {
        try {
            item->EvaluateCalibrationOGPCResult(band, 65, values, values, values);
            ADD_FAILURE() << band;
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_NE(std::string(status.GetStatusText()).find("eFreqBand"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
