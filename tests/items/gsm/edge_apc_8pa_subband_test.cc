// The 8-level PA item's open-loop sub-band weighting on a PA whose output tilts across the
// band: each sub-band's weight (4096 + 8 per dB) must cancel the tilt against the sub-band
// holding C0, so that the phone with the new weights transmits the reference power there.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "edge_apc_8pa_test_support.h"
#include "items/base/absurd_readings_test_support.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {
namespace {

constexpr double kTiltDbPer100MHz = 8.0;

// The coding scheme of an 8PSK burst, as the EDGE items send it.
constexpr uint32_t kEpskCodingScheme = 11;

class EightLevelPaSubbandTest : public EightLevelPaTest {
  protected:
    void SetUp() override {
        EightLevelPaTest::SetUp();
        quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, 2}];
        tx.saturationDbm = 45.0;
        tx.tiltDbPer100MHz = kTiltDbPer100MHz;
        quorsim::truth::Set(Id(), truth_);
        handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
    }
    // The phone's true 8PSK output at its antenna for a burst at a GSM900 PCL on an ARFCN,
    // from the ramp table and weights it holds.
    double AntennaEpskDbm(uint16_t arfcn, int pcl) {
        RfMultiSlotTxExReq request{};
        request.arfcn = arfcn;
        request.slotSelection = 1;
        for (size_t slot = 0; slot < 4; ++slot) {
            request.powerLevel[slot] = static_cast<uint16_t>(pcl);
            request.codingScheme[slot] = kEpskCodingScheme;
        }
        request.frames = -99;
        request.afcDac = 4096;
        request.pattern = 4;
        EXPECT_EQ(platform::QUOR_Rf_MultiSlot_TX_Ex_r(Id(), 1000, &request), 0);
        const quorsim::PhoneRfState state = quorsim::phone::Rf(Id());
        EXPECT_FALSE(state.slots.empty());
        const double output = state.slots.empty() ? NAN
                                                  : quorsim::rf::AntennaTxDbm(
                                                        Id(), quorsim::SimRat::kGsm, 2,
                                                        state.slots.front(), state.frequencyMHz);
        EXPECT_EQ(platform::QUOR_Rf_Stop_Ex_r(Id(), 1000), 0);
        return output;
    }

    std::unique_ptr<CEDGEApc8PaClass> Prepared(const std::string& c0 = "") {
        UseEdgeCfg("0x04", "", c0);
        UseEdgeIni("[EPSK GSM900 level, ramp]\nSubband max arfcn=40,80,124\n");
        auto item = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        quorsim::journal::Clear();
        return item;
    }
    // The weight that moves sub-band power at `arfcn` onto the power at the reference ARFCN.
    static int16_t ExpectedWeight(uint32_t arfcn, uint32_t reference) {
        const double difference =
            kTiltDbPer100MHz * (UplinkMHz(2, reference) - UplinkMHz(2, arfcn)) / 100.0;
        return static_cast<int16_t>(std::trunc(4096.0 + 8.0 * difference + 0.5));
    }
};

TEST_F(EightLevelPaSubbandTest, WeightsCancelTheTiltAgainstTheSubbandOfC0) {
    auto item = Prepared();
    item->SubbandCalibration();
    const EpskSubband* sub = item->RampTable(2).subband;
    // C0 65 lies in sub-band 1, measured at its top ARFCN 80; the others at their centres.
    EXPECT_EQ(sub[1].highWeight, 4096);
    EXPECT_EQ(sub[0].highWeight, ExpectedWeight(20, 80));
    EXPECT_EQ(sub[2].highWeight, ExpectedWeight(102, 80));
    EXPECT_NE(sub[0].highWeight, 4096);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(sub[s].lowWeight, sub[s].highWeight) << s;
    }

    // With the weights in force, every sub-band puts the reference power on the antenna.
    item->REQ_RfEPSKSetRampTable(2);
    ASSERT_TRUE(quorsim::phone::Profile(Id()).eightLevelPa);
    const double reference = AntennaEpskDbm(80, 5);
    for (uint16_t arfcn : {20, 102}) {
        EXPECT_NEAR(AntennaEpskDbm(arfcn, 5), reference, 1.0 / 16.0) << arfcn;
    }
}

TEST_F(EightLevelPaSubbandTest, TheTwoPclCapabilityWeighsTheLowPowerHalfWithItsSecondPcl) {
    g_gge.calibrationItems[kGgeItemLowPclSubbandCal] = 0x3 | (9u << 2);
    auto item = Prepared();
    item->SubbandCalibration();
    const EpskSubband* sub = item->RampTable(2).subband;
    // The reference sub-band is not measured but takes the second PCL as its mid level.
    EXPECT_EQ(sub[1].midLevel, 9);
    EXPECT_EQ(sub[1].lowWeight, 4096);
    for (int s : {0, 2}) {
        EXPECT_EQ(sub[s].midLevel, 9) << s;
        const uint32_t arfcn = s == 0 ? 20 : 102;
        EXPECT_EQ(sub[s].highWeight, ExpectedWeight(arfcn, 80)) << s;
        EXPECT_EQ(sub[s].lowWeight, ExpectedWeight(arfcn, 80)) << s;
    }
    EXPECT_EQ(Sent("VANTIX_GGE_EDGE_APCDCOffset_Iteration_r"), 2u + 2u * 2u);
}

TEST_F(EightLevelPaSubbandTest, NothingRunsWithoutTheSecondPhaseOrWithC0OutsideEverySubband) {
    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 0);
    auto item = Prepared();
    item->SubbandCalibration();
    EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 0u);
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);

    handle_->StartConfig().SetFlag(START_FLAG_GGE_APC_OPTION, 1);
    auto outside = Prepared("[C0 for each Bank]\narfcn_C0_GSM=980\n");
    try {
        outside->SubbandCalibration();
        ADD_FAILURE() << "C0 980 lies in no sub-band";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002);
        EXPECT_NE(std::string(status.GetStatusText()).find("arfcn_C0_GSM"), std::string::npos);
    }
    EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 0u);
}

// A link whose loss makes every burst power absurd (no number, infinite, beyond any
// transmitter): the first reading fails the weighting with 5011 naming the measurement, and
// no weight moves.
TEST_F(EightLevelPaSubbandTest, AbsurdBurstPowersFailTheWeightingNamingTheCall) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, {{8000, absurd.value}, {19000, absurd.value}});
        auto item = Prepared();
        try {
            item->SubbandCalibration();
            ADD_FAILURE() << "no burst power was a measurement";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 5011);
            const std::string reading = reading_testing::LossReadingStart(
                "VANTIX_GGE_EDGE_APCDCOffset_Iteration_r", absurd);
            const std::string detail = status.GetDetail();
            EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        }
        EXPECT_GE(Sent("VANTIX_GGE_EDGE_APCDCOffset_Iteration_r"), 1u);
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(item->RampTable(2).subband[s].highWeight, 4096) << s;
            EXPECT_EQ(item->RampTable(2).subband[s].lowWeight, 4096) << s;
        }
    }
}

// The closed-loop phase's settling sweeps: with more than one PD frame and a phone that has
// the command, the detector data of the PCL sweep is reset (TX ADC state 1) before a fast
// sweep of that many frames; one frame, or no command, skips both.
class EightLevelPaClosedLoopTest : public EightLevelPaTest {
  protected:
    std::unique_ptr<CEDGEApc8PaClass> Prepared(const std::string& frames, bool resetSupported) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        if (resetSupported) {
            profile.supportedFunctions.insert("QUOR_Rf_TXPC_CL_ResetPdData_r");
        } else {
            profile.supportedFunctions.erase("QUOR_Rf_TXPC_CL_ResetPdData_r");
        }
        quorsim::phone::SetProfile(Id(), profile);
        UseEdgeCfg("0x04", "TX_PD_FRAMES=" + frames + "\n");
        UseEdgeIni();
        auto item = std::make_unique<CEDGEApc8PaClass>(handle_, id_, true);
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        quorsim::journal::Clear();
        return item;
    }
};

TEST_F(EightLevelPaClosedLoopTest, TheSettlingSweepFollowsTheFrameCountAndTheCommand) {
    struct Case {
        const char* frames;
        bool supported;
        size_t resets;
        size_t sweeps;
    } const cases[] = {{"3", true, 1, 1}, {"1", true, 0, 0}, {"3", false, 0, 0}};
    for (const Case& c : cases) {
        auto item = Prepared(c.frames, c.supported);
        ASSERT_TRUE(item->Internal_TXPCCL_Cal()) << item->ErrorStatus().GetStatusText();
        EXPECT_EQ(Sent("QUOR_Rf_TXPC_CL_ResetPdData_r"), c.resets) << c.frames << c.supported;
        EXPECT_EQ(Sent("QUOR_Rf_StartFdtUL_r"), c.sweeps) << c.frames << c.supported;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_Rf_TXPC_CL_ResetPdData_r") {
                EXPECT_NE(entry.fields.find("fields=2,1,1"), std::string::npos) << entry.fields;
            }
        }
    }
    // A refused reset ends the sweep with the command's detail.
    auto item = Prepared("3", true);
    FailNext("QUOR_Rf_TXPC_CL_ResetPdData_r", 7);
    EXPECT_FALSE(item->Internal_TXPCCL_Cal());
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    EXPECT_NE(
        std::string(item->ErrorStatus().GetStatusText()).find("QUOR_Rf_TXPC_CL_ResetPdData_r"),
        std::string::npos);
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtUL_r"), 0u);
}

}  // namespace
}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
