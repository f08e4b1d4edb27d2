// What the multi-mode RF fast-hopping drivers read before a run, on the bench: the instrument's
// step limits, switch times and support flags, the Tx-to-Rx switch time at least the phone's own
// (the larger of the FDD and TDD fields of its RAT's fhc_sw_time item), the CFG switches from
// their own sections, and when the diversity path is measured apart.

#include <gtest/gtest.h>

#include <string>

#include "../../target/mmrf_test_phone.h"
#include "items/base/common_interface.h"
#include "items/mmrf/mmrf_fhc_instrument_settings.h"
#include "quorsim/control.h"
#include "quorsim/lte_fhc.h"
#include "quorsim/mmrf_fhc_v7.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::LinesWith;

// fhc_sw_time: the 19th calibration item of the LTE record, the 2nd of the NR record.
constexpr size_t kLteFhcSwTime = 18;
constexpr size_t kNrFhcSwTime = 1;

// The FDD Tx-to-Rx switch time at bits 5 to 7, the TDD one at bits 8 to 10; the bits below and
// above are other fields of the item, set here so that a field read one bit off shows.
constexpr uint32_t SwitchWord(uint32_t fdd, uint32_t tdd) {
    return (fdd << 5) | (tdd << 8) | 0x1Fu | (0x7u << 11);
}

class Probe final : public ICommonInterface {
  public:
    Probe(IItemHandle* owner, uint32_t id) : ICommonInterface(owner, id) {}
    void StartCheck() override {}
    const char* GetClassName() const override { return "Probe"; }
};

class MmrfFhcInstrumentSettingsTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
    }
    Probe Item() { return Probe(Handle(), static_cast<uint32_t>(Id())); }
};

TEST_F(MmrfFhcInstrumentSettingsTest, TheTxToRxSwitchTimeIsAtLeastThePhonesOwnOfItsRat) {
    struct Case {
        const char* name;
        uint32_t rat;
        uint32_t lteWord;
        uint32_t nrWord;
        uint8_t instrument;
        uint8_t expected;
    };
    for (const Case& c : {
             Case{"LTE, the FDD field the larger", 0, SwitchWord(5, 3), SwitchWord(1, 7), 2, 5},
             Case{"LTE, the TDD field the larger", 0, SwitchWord(2, 6), SwitchWord(7, 1), 4, 6},
             Case{"LTE, the instrument's the larger", 0, SwitchWord(1, 0), SwitchWord(7, 7), 4, 4},
             Case{"NR, the TDD field the larger", 1, SwitchWord(6, 6), SwitchWord(1, 7), 2, 7},
             Case{"NR, the FDD field the larger", 1, SwitchWord(0, 0), SwitchWord(3, 2), 1, 3},
         }) {
        SCOPED_TRACE(c.name);
        Phone().lte.capability.calibrationItems[kLteFhcSwTime] = c.lteWord;
        Phone().nr.capability.calibrationItems[kNrFhcSwTime] = c.nrWord;
        quorsim::mmrf_fhc_v7::InstrumentSettings knobs;
        knobs.txToRxSwitchTime = c.instrument;
        quorsim::mmrf_fhc_v7::SetInstrumentSettings(Id(), knobs);
        Probe item = Item();
        EXPECT_EQ(ReadMmrfFhcInstrumentSettings(item, c.rat).txToRxSwitchTime, c.expected);
    }
}

TEST_F(MmrfFhcInstrumentSettingsTest, TheInstrumentsFieldsAndTheCfgSwitchesOfEachRat) {
    UseCfg(
        "[EN FHC]\nDisable RX Port Broadcast = 1\n[LTE Common]\nTX_Trigger_Carkit = 3\n"
        "[NR Common]\nTX_Trigger_Carkit = 5\n");
    struct Case {
        uint8_t flag;  // signal broadcast and switch port in sequence
        uint32_t rat;
        int32_t trigger;
    };
    for (const Case& c : {Case{1, 0, 3}, Case{0, 1, 5}}) {
        SCOPED_TRACE(c.rat);
        quorsim::mmrf_fhc_v7::InstrumentSettings knobs;
        knobs.maxTxSteps = 700;
        knobs.maxRxSteps = 1200;
        knobs.switchTime = 3;
        knobs.txStepWidth = 2;
        knobs.rxMeasurementOffset = 450;
        knobs.signalBroadcast = c.flag;
        knobs.switchPortInSequence = c.flag;
        quorsim::mmrf_fhc_v7::SetInstrumentSettings(Id(), knobs);
        Probe item = Item();
        CQuorErrorStatus status;
        const MmrfFhcInstrumentSettings s = ReadMmrfFhcInstrumentSettings(item, c.rat, status);
        EXPECT_EQ(s.maxTxStep, 700u);
        EXPECT_EQ(s.maxRxStep, 1200u);
        EXPECT_EQ(s.switchTime, 3);
        EXPECT_EQ(s.txStepWidth, 2);
        EXPECT_EQ(s.rxMeasurementOffset, 450);
        EXPECT_EQ(s.signalBroadcast, c.flag == 1);
        EXPECT_EQ(s.switchPortInSequence, c.flag == 1);
        EXPECT_TRUE(s.disableRxPortBroadcast);
        EXPECT_EQ(s.txTriggerCarkit, c.trigger);
    }
}

// Outside multi-port mode never; in it when the Rx port broadcast is disabled or a Tx trigger
// carkit is fixed (any but -1, carkit 0 too) without asking, otherwise as the RAT's instrument
// settings say: LTE measures apart when its byte 25 is 0, NR when its byte 1 is 0. Each RAT's
// instrument is set to answer the other way from the other RAT's, so a question put to the
// wrong one shows.
TEST_F(MmrfFhcInstrumentSettingsTest, TheDiversityPathIsMeasuredApartByTheSwitchesOrTheInstrument) {
    struct Case {
        const char* name;
        uint32_t rat;
        bool multiPort;
        bool disable;
        int32_t trigger;
        uint8_t lteByte25;
        uint8_t nrByte1;
        bool separate;
        const char* asked;  // the settings query put to the instrument, or none
    };
    const char* lte = "VANTIX_LTE_GET_SpecificSettings_r";
    const char* nr = "VANTIX_EN_GET_SpecificSettings_r";
    for (const Case& c : {
             Case{"single port, switches set", 0, false, true, 3, 0, 0, false, nullptr},
             Case{"broadcast disabled", 0, true, true, -1, 1, 1, true, nullptr},
             Case{"trigger carkit 0", 1, true, false, 0, 1, 1, true, nullptr},
             Case{"trigger carkit 13", 0, true, false, 13, 1, 1, true, nullptr},
             Case{"LTE instrument broadcasts", 0, true, false, -1, 1, 0, false, lte},
             Case{"LTE instrument apart", 0, true, false, -1, 0, 1, true, lte},
             Case{"NR instrument broadcasts", 1, true, false, -1, 0, 1, false, nr},
             Case{"NR instrument apart", 1, true, false, -1, 1, 0, true, nr},
         }) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        mmrf_testing::g_lines.clear();
        quorsim::lte_fhc::SpecificSettings lteKnobs;
        lteKnobs.separateRxd = c.lteByte25;
        quorsim::lte_fhc::SetSpecificSettings(Id(), lteKnobs);
        quorsim::mmrf_fhc_v7::InstrumentSettings nrKnobs;
        nrKnobs.rxPortBroadcast = c.nrByte1;
        quorsim::mmrf_fhc_v7::SetInstrumentSettings(Id(), nrKnobs);
        Probe item = Item();
        EXPECT_EQ(IsMmrfFhcSeparateRxd(item, c.rat, c.multiPort, c.disable, c.trigger), c.separate);
        EXPECT_EQ(Sent(lte), c.asked == lte ? 1u : 0u);
        EXPECT_EQ(Sent(nr), c.asked == nr ? 1u : 0u);
        if (c.multiPort) {
            EXPECT_EQ(LinesWith(c.separate ? "SeparateRXD = 1" : "SeparateRXD = 0"), 1u);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
