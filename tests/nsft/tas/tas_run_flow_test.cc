// The LTE and NR TAS steps of the run chain on the bench phone: what the start record's flags
// and the phone's generation and capability choose, from the flags and texts the start record,
// the capability record and the CFG give.

#include <gtest/gtest.h>

#include <string>

#include "handle/flows/lte_nr_tas_flows.h"
#include "nsft/tas/tas_bench_phone.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {
namespace {

class TasRunFlowTest : public TasBenchTest {
  protected:
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
    void UseLteGeneration(uint32_t generation) {
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] =
            mmrf_testing::Capable(generation);
    }
    // The step's thrown status ({0, ""} when it returned).
    std::pair<int32_t, std::string> Outcome(int32_t (*step)(QUORCalibrationLibrary_HANDLE&),
                                            int32_t* result = nullptr) {
        try {
            const int32_t r = step(*handle_);
            if (result != nullptr) {
                *result = r;
            }
            return {0, ""};
        } catch (const CQuorErrorStatus& thrown) {
            return {thrown.GetCode(), thrown.GetDetail()};
        }
    }
};

TEST_F(TasRunFlowTest, NoTasFlagRunsNothing) {
    UseCfg(LteCfg());
    int32_t result = -1;
    EXPECT_EQ(Outcome(&RunLteTasTest, &result).first, 0);
    EXPECT_EQ(Outcome(&RunNrTasTest).first, 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
}

TEST_F(TasRunFlowTest, TraditionalFlagRunsTheFrameworkFromGenerationSeven) {
    UseCfg(LteCfg("Disable RX Port Broadcast=0\n"));
    Set(START_FLAG_LTE_TAS_TEST_TX);
    Set(START_FLAG_TAS_TEST_OPTION);
    UseLteGeneration(7);
    int32_t result = -1;
    EXPECT_EQ(Outcome(&RunLteTasTest, &result).first, 0);
    EXPECT_EQ(result, 0);
    // Tx only: the four Tx steps of the verify list and the cases, no Rx step.
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 4u);
    EXPECT_EQ(Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), 0u);

    // An older generation runs the class its TAS generation names (the capability word at
    // byte 0x90 with bit 4, the generation in the word at byte 0x9c from bit 2): each starts
    // its own test.
    UseLteGeneration(6);
    const struct {
        uint32_t generationWord;
        const char* cls;
        const char* banner;
    } older[] = {{3u << 2, "CLteTasV3Class", "-------------- LTE TAS V3 Test start"},
                 {4u << 2, "CLteTasV5Class", "-------------- LTE TAS V5 Test start"},
                 {5u << 2, "CLteTasV7Class", "-------------- LTE TAS V7 Test start"}};
    Phone().lte.capability.calibrationItems[(0x90 - 68) / 4] = 0x10;
    for (const auto& o : older) {
        SCOPED_TRACE(o.cls);
        Phone().lte.capability.calibrationItems[(0x9c - 68) / 4] = o.generationWord;
        mmrf_testing::g_lines.clear();
        const auto outcome = Outcome(&RunLteTasTest);
        EXPECT_NE(outcome.first, 4004) << outcome.second;
        EXPECT_EQ(mmrf_testing::LinesWith(o.banner), 1u);
    }
    // An NR phone below the framework's generation runs the NR V7 test.
    Set(START_FLAG_NR_TAS_TEST_TX);
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = mmrf_testing::Capable(2);
    handle_->ResetTargetInfo();
    mmrf_testing::g_lines.clear();
    const auto nr = Outcome(&RunNrTasTest);
    EXPECT_NE(nr.first, 4004) << nr.second;
    EXPECT_EQ(mmrf_testing::LinesWith("-------------- NR TAS V7 Test start"), 1u);
}

// TAS generations 0-2 run the traditional LTE TAS test over its own case sections.
TEST_F(TasRunFlowTest, OlderTasGenerationsRunTheTraditionalLteTasTest) {
    UseCfg(
        "[LTE TAS Common Settings]\n[LTE TAS Test Case_1]\nBAND Indicator=BAND1\n"
        "Uplink Frequency(100Khz)=19500\nDownlink Frequency(100Khz)=21400\n"
        "Uplink Power (dBm)=20\n");
    Phone().mmrf.items[kMmrfItemRatmapSupportTas] = 1u | (0x30u << 2);
    quorsim::ports::SetBandCarkit(SimRat::kLte, 0, 0, 0);  // band 1: Tx car kit 0, Rx 2
    quorsim::ports::SetBandCarkit(SimRat::kLte, 0, 1, 2);
    Set(START_FLAG_LTE_TAS_TEST_TX);
    Set(START_FLAG_TAS_TEST_OPTION);
    int32_t result = -1;
    // A phone of no modem generation; it tells no TAS 2.0 states: the TAS 1.0 states 0 and 1, each
    // forced and measured once, within the default 18..28 dBm.
    EXPECT_EQ(Outcome(&RunLteTasTest, &result).first, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Sent("QUOR_MMRf_ForceTasSwitch_r"), 2u);
    EXPECT_EQ(Sent("QUOR_ERf_StartTraditionalTxNSFT_r"), 2u);
    EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r"), 0u);
}

TEST_F(TasRunFlowTest, ListModeNeedsTheCapabilityAndGenerationAndRunsOnTheSequencer) {
    UseCfg(LteCfg());
    Set(START_FLAG_LTE_TAS_TEST_RX);
    UseLteGeneration(8);
    const auto incapable = Outcome(&RunLteTasTest);
    EXPECT_EQ(incapable.first, 4004);
    EXPECT_NE(incapable.second.find(
                  "LTE TAS List Mode, lte_cmdline_list_mode_support, is_capable: 0, parameter: 0"),
              std::string::npos)
        << incapable.second;

    // Capable (bits 0 and 4), but generation 8 is none of the list mode's.
    Phone().lte.capability.calibrationItems[66] = 0x11;
    const auto generation = Outcome(&RunLteTasTest);
    EXPECT_EQ(generation.first, 4004);
    EXPECT_NE(generation.second.find("LTE TAS List Mode, generation_version, parameter: 8"),
              std::string::npos)
        << generation.second;

    // Generations 6 and 7 run the list on the phone's sequencer, never step by step.
    Set(START_FLAG_LTE_TAS_TEST_TX);
    UseCfg(LteCfg("Disable RX Port Broadcast=0\n"));
    for (const uint32_t g : {6u, 7u}) {
        quorsim::journal::Clear();
        UseLteGeneration(g);
        int32_t result = -1;
        const auto outcome = Outcome(&RunLteTasTest, &result);
        EXPECT_EQ(outcome.first, 0) << g << " " << outcome.second;
        EXPECT_EQ(result, 0) << g;
        EXPECT_GT(Sent("QUOR_ERf_SfftListModeStart_V8_r"), 0u) << g;
        EXPECT_EQ(Sent("QUOR_ERf_TxPusch_V5_r") + Sent("QUOR_ERf_StartMixRx_CaMode_V5_r"), 0u) << g;
    }

    // The NR list stages run on the framework: no refusal (this CFG holds no NR case, so no
    // list is sent; the NR bench test runs one).
    quorsim::journal::Clear();
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TAS_TEST_RX, 0);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TAS_TEST_TX, 0);
    Set(START_FLAG_NR_TAS_TEST_RX);
    Phone().nr.capability.calibrationItems[22] = 0x11;
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = mmrf_testing::Capable(3);
    const auto nr = Outcome(&RunNrTasTest);
    EXPECT_EQ(nr.first, 0) << nr.second;
}

TEST_F(TasRunFlowTest, FailedRunThrowsTheFrameworksStatus) {
    UseCfg(LteCfg("Disable RX Port Broadcast=0\n"));
    Set(START_FLAG_LTE_TAS_TEST_TX);
    Set(START_FLAG_TAS_TEST_OPTION);
    UseLteGeneration(7);
    SetTxError(1, 0, 0, -5.0);  // car kit 0 in state 0 five dB low
    EXPECT_EQ(Outcome(&RunLteTasTest).first, 4000);
}

}  // namespace
}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
