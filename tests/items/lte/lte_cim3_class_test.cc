// The LTE CIM3 item on the simulated phone: the bands of "LTE_CIM3_BAND" that the phone's CIM3
// masks support, every band loaded before any starts, and the read-back tables compared with
// the phone's CIM3 model; a listed band without its section, and the failure of every call.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "items/lte/lte_cim3_class.h"
#include "lte_linearisation_test_support.h"
#include "quorsim/lte_cim3.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

std::string Cim3Section(int band, const char* frequencies, const char* offsets) {
    return "[LTE BAND" + std::to_string(band) + " CIM3]\nSubband Frequency = " + frequencies +
           "\nMeasurement Offset = " + offsets + "\n";
}

class LteCim3Test : public lte_testing::LteLinearisationTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        UseCfg("");
        // Bands 1 and 3 of the default list carry CIM3.
        SetBandMap(kLteBandMapCim3, {0, 2});
        UseIni(Cim3Section(1, "19220,19500,19780", "3,1,4,1,5,9") +
               Cim3Section(3, "17100,17475", "2,7,1,8"));
    }
    uint32_t Run() { return RunItem<CLteCim3Class>(); }
    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function.find("Cim3") != std::string::npos) {
                calls.push_back(entry.function.substr(10) + " " + entry.fields);
            }
        }
        return calls;
    }
    // The band's 900 gain keys hold the phone's table.
    void ExpectGainTableOf(int band) {
        const std::string section = "LTE BAND" + std::to_string(band) + " CIM3";
        int wrong = 0;
        for (int s = 0; s < kLteCim3Subbands; ++s) {
            for (int n = 0; n < kLteCim3GainEntries; ++n) {
                std::string expected;
                for (int v = 0; v < kLteCim3GainValues; ++v) {
                    expected += (v == 0 ? "" : ",") +
                                std::to_string(quorsim::lte_cim3::Gain(Id(), band, s, n, v));
                }
                const std::string key =
                    "Subband" + std::to_string(s) + " Gain Num" + std::to_string(n);
                if (Key(section, key) != expected && wrong++ < 3) {
                    ADD_FAILURE() << section << " " << key << ": " << Key(section, key)
                                  << " != " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // What the generations' suite reads.
    static constexpr size_t kFewestCalls = 8;
};

TEST_F(LteCim3Test, TheSupportedBandsAreLoadedStartedAndReadBack) {
    OnANoisyAndALossyBench({0}, [&] {
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        // Every band's parameters reach the phone before any band starts.
        EXPECT_EQ(Calls(), (std::vector<std::string>{
                               "SetCim3FacCalParam_r timeout=5000 rat=0x30 band=1 part=0",
                               "SetCim3FacCalParam_r timeout=5000 rat=0x30 band=3 part=0",
                               "StartCim3FacCal_r timeout=5000 rat=0x30 band=1",
                               "StartCim3FacCal_r timeout=5000 rat=0x30 band=3",
                               "GetCim3FacCalParam_r timeout=5000 rat=0x30 band=1 part=0",
                               "GetCim3FacCalParam_r timeout=5000 rat=0x30 band=1 part=1",
                               "GetCim3FacCalParam_r timeout=5000 rat=0x30 band=3 part=0",
                               "GetCim3FacCalParam_r timeout=5000 rat=0x30 band=3 part=1"}));
        const auto held = quorsim::lte_cim3::HeldParameters(Id(), 3);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->subbandFrequency[1], 17475);
        EXPECT_EQ(held->subbandFrequency[2], 0);
        EXPECT_EQ(held->measurementOffset[3], 8);
        EXPECT_EQ(Key("LTE BAND1 CIM3", "Subband Frequency"),
                  "19220,19500,19780,0,0,0,0,0,0,0,0,0,0,0,0");
        EXPECT_EQ(Key("LTE BAND3 CIM3", "Measurement Offset"), "2,7,1,8,0,0");
        ExpectGainTableOf(1);
        ExpectGainTableOf(3);
        EXPECT_EQ(Key("LTE BAND2 CIM3", "Subband0 Gain Num0"), "<none>");
    });
}

TEST_F(LteCim3Test, TheBandListIsSortedKeepsDuplicatesAndSkipsBandsWithoutAMaskBit) {
    struct Case {
        std::string bands;
        std::vector<int> starts;  // band numbers started, in order
    };
    std::string unsupported43;
    for (int k = 0; k < 43; ++k) {
        unsupported43 += "2,";
    }
    const Case cases[] = {
        {"3,1,3", {1, 3, 3}},
        {"0,65,200,1", {1}},
        {"2,4,5", {}},
        // Only the first 44 configured bands count: band 1 as the 44th is taken, as the
        // 45th it is not.
        {unsupported43 + "1", {1}},
        {unsupported43 + "2,1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bands.substr(c.bands.size() > 12 ? c.bands.size() - 12 : 0));
        TearDown();
        SetUp();
        UseCfg(std::string("[LTE CIM3]\nLTE_CIM3_BAND = ") + c.bands + "\n");
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        std::vector<int> starts;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find("band=");
            if (entry.function == "QUOR_MMRf_StartCim3FacCal_r" && at != std::string::npos) {
                starts.push_back(std::stoi(entry.fields.substr(at + 5)));
            }
        }
        EXPECT_EQ(starts, c.starts);
        if (c.starts.empty()) {
            EXPECT_TRUE(Calls().empty()) << "no supported band: no command";
        }
    }
}

TEST_F(LteCim3Test, AListedBandWithoutItsSectionFailsBeforeAnyStart) {
    UseIni(Cim3Section(1, "19500", "1"));
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2000);
    EXPECT_EQ(detail_, "Section:[LTE BAND3 CIM3]");
    EXPECT_EQ(Sent("QUOR_MMRf_SetCim3FacCalParam_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartCim3FacCal_r"), 0u);
}

// The second band's parameters refused: 4001 naming the command with its code and text, after
// the first band's parameters went out, and no band is started.
TEST_F(LteCim3Test, ARefusedSecondParameterLoadStartsNoBand) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_SetCim3FacCalParam_r";
    spec.nthCall = 2;
    spec.handle = Id();
    spec.errorText = "refused by the test";
    quorsim::failures::Inject(spec);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_.rfind("Command:QUOR_MMRf_SetCim3FacCalParam_r, ReturnCode:", 0), 0u)
        << detail_;
    EXPECT_NE(detail_.find(", Error String: refused by the test"), std::string::npos) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetCim3FacCalParam_r"), 2u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartCim3FacCal_r"), 0u);
}

TEST_F(LteCim3Test, AValueBeyondItsFieldIsRefused) {
    UseIni(Cim3Section(1, "19500,70000", "1") + Cim3Section(3, "17475", "1"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2002);
    EXPECT_NE(detail_.find("Subband Frequency"), std::string::npos) << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetCim3FacCalParam_r"), 0u);
}

}  // namespace

namespace lte_testing {
INSTANTIATE_TYPED_TEST_SUITE_P(LteCim3, LteLinearisationGenerations, LteCim3Test);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
