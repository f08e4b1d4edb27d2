// The first-generation LTE DPD PA-profile items (normal, HRM and filter-mode forms) on the
// simulated phone: every band's profile taken from the INI file as the phone holds it, loaded
// on the form's path before any band starts, each band started at its APT reference channel
// after the path switch, and the calibrated profile, Tx path compensation and Cal done read
// back into the band's section, compared with the phone's PA model; and the failures of the
// configuration, of the phone and of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "items/lte/lte_dpd_pa_class.h"
#include "items/lte/lte_dpd_pa_filter_mode_class.h"
#include "items/lte/lte_dpd_pa_hrm_class.h"
#include "lte_dpd_fac_test_support.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::LteDpdFacTest;
using mmrf_testing::LinesWith;

// A profile section; each band's PA gains and PRFs of its own. "Temperature Index" is left
// out when `temperature` is empty.
std::string Profile(const std::string& section, int band, const std::string& temperature) {
    std::string text = "[" + section + "]\nPa control level = 4\n";
    if (!temperature.empty()) {
        text += "Temperature Index = " + temperature + "\n";
    }
    text +=
        "Hysteresis start = -0.04,1.5\nHysteresis end = 2,-3.25\n"
        "Pa control pa mode = H,M,L,X,H,H,H,H\n"
        "Pa control prf = 25.5,20,-5.55,0,0,0,0,0\n"
        "Pa control pa gain = " +
        std::to_string(18 + band % 5) +
        ".5,12.25,-1.5\n"
        "Pa control dc2dc level = 3.4V,3.35V,1.2V,9V\n"
        "Pa control vbias dac = 100,200,300\nPa control vm0 = 1,2\nPa control vm1 = 7\n"
        "Tx compensation pa gain pa middle temperature 3 = 0.5,-0.25,1\n"
        "Tx compensation pa gain frequency(100KHz) = 19200,19500,19800\n"
        "Tx compensation power detector pa low temperature 8 = -1,0,0.75\n"
        "Tx compensation power detector coupler loss high = 18.5\n"
        "Tx compensation power detector coupler loss low = -0.5\n"
        "Tr Val Path 1 Subband 4 = 1,2,3,4,5,60000\n";
    return text;
}

class LteDpdPaTest : public LteDpdFacTest {
  protected:
    uint32_t Run(Form form, int32_t* code = nullptr) {
        return RunForm<CLteDpdPaClass, CLteDpdPaHrmClass, CLteDpdPaFilterModeClass>(form, code);
    }
};

TEST_F(LteDpdPaTest, EachFormLoadsEveryProfileThenStartsEachAtItsAptChannelOnItsPath) {
    struct Case {
        const char* what;
        Form form;
        const char* cfg;
        std::vector<uint16_t> bands;
        std::vector<uint32_t> apt;  // the channel each band starts at
        const char* section;        // format
        const char* flag;           // the path switch, "" for none
        const char* setLine;
        bool noise;
        double cableDb;  // a lossy Tx cable the library compensates
    };
    const Case cases[] = {
        // Band 1's channel from the CFG file; band 3's is its uplink centre, 1747.5 MHz cut.
        {"normal",
         Form::kNormal,
         "[LTE DPD]\nLTE_DPD_BAND = 1,3\nBAND1_DPD_APT_REF_CHANNEL = 19700\n",
         {1, 3},
         {19700, 17475},
         "LTE BAND%d DPD PA",
         "",
         "CLteDpdPaClass::WriteNvramDataByBand() Band3 Path:NORMAL",
         true,
         0.0},
        // Band 1 without a CFG key starts at its uplink centre 1950 MHz.
        {"normal at the centre",
         Form::kNormal,
         "[LTE DPD]\nLTE_DPD_BAND = 1\n",
         {1},
         {19500},
         "LTE BAND%d DPD PA",
         "",
         "CLteDpdPaClass::WriteNvramDataByBand() Band1 Path:NORMAL",
         false,
         9.0},
        {"HRM",
         Form::kHrm,
         "",
         {17},
         {7100},
         "LTE BAND%d DPD PA HRM",
         "QUOR_ERf_SetHrmFlag_r",
         "CLteDpdPaHrmClass::WriteNvramDataByBand() Band17 Path:HRM",
         false,
         0.0},
        {"filter mode",
         Form::kFilter,
         "[LTE DPD]\nBAND40_DPD_APT_REF_CHANNEL = 23800\n",
         {40},
         {23800},
         "LTE BAND%d DPD PA FILTER MODE",
         "QUOR_ERf_SetPathFlag_r",
         "CLteDpdPaFilterModeClass::WriteNvramDataByBand() Band40 Path:FILTER",
         false,
         0.0},
    };
    ASSERT_NE(Sat(1, 19500), Sat(1, 19400)) << "band 1's halves have PAs of their own";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const int path = static_cast<int>(c.form);
        UseCfg(c.cfg);
        std::string ini;
        for (uint16_t band : {1, 3, 17, 40}) {
            char section[64];
            std::snprintf(section, sizeof section, c.section, band);
            // Index 0 is the first, as 1 is; band 3's is the third.
            ini += Profile(section, band, band == 3 ? "3" : "0");
        }
        UseIni(ini);
        if (c.noise) {
            quorsim::NoiseSigma noise;
            noise.powerDb = 0.8;
            quorsim::rf::SetNoise(noise);
        }
        if (c.cableDb > 0.0) {
            UseCompensatedTxCable(0, c.cableDb);
        }
        quorsim::journal::Clear();
        ASSERT_EQ(Run(c.form), 0u) << code_ << " " << detail_;

        std::vector<std::string> expected(c.bands.size(), "QUOR_MMRf_SetDpdPaProfileFacCalParam_r");
        for (size_t b = 0; b < c.bands.size(); ++b) {
            if (*c.flag != '\0') {
                expected.push_back(c.flag);
            }
            expected.push_back("QUOR_MMRf_StartDpdPaProfileFacCal_r");
        }
        expected.insert(expected.end(), 2 * c.bands.size(),
                        "QUOR_MMRf_GetDpdPaProfileFacCalParam_r");
        std::vector<std::string> sent;
        for (const std::string& f : Functions()) {
            if (f.find("Dpd") != std::string::npos || f == "QUOR_ERf_SetHrmFlag_r" ||
                f == "QUOR_ERf_SetPathFlag_r") {
                sent.push_back(f);
            }
        }
        EXPECT_EQ(sent, expected);
        const std::vector<std::string> sets = Fields("QUOR_MMRf_SetDpdPaProfileFacCalParam_r");
        const std::vector<std::string> starts = Fields("QUOR_MMRf_StartDpdPaProfileFacCal_r");
        const std::vector<std::string> gets = Fields("QUOR_MMRf_GetDpdPaProfileFacCalParam_r");
        ASSERT_EQ(starts.size(), c.bands.size());
        for (size_t b = 0; b < c.bands.size(); ++b) {
            EXPECT_EQ(Field(sets[b], "band"), c.bands[b]);
            EXPECT_EQ(Field(sets[b], "path"), path);
            EXPECT_EQ(Field(starts[b], "band"), c.bands[b]);
            EXPECT_EQ(Field(starts[b], "rat"), 48);
            EXPECT_EQ(Field(starts[b], "apt"), static_cast<int>(c.apt[b]));
            EXPECT_EQ(Field(starts[b], "path"), path) << "the phone was on the form's path";
            EXPECT_EQ(Field(gets[2 * b], "part"), 0);
            EXPECT_EQ(Field(gets[2 * b + 1], "part"), 1);
            EXPECT_EQ(Field(gets[2 * b + 1], "path"), path);
        }
        EXPECT_EQ(LinesWith(c.setLine), 1u) << c.setLine;

        for (size_t b = 0; b < c.bands.size(); ++b) {
            const uint16_t band = c.bands[b];
            char name[64];
            std::snprintf(name, sizeof name, c.section, band);
            const std::string s = name;
            SCOPED_TRACE(s);
            // What the phone holds is the INI text converted.
            const auto held = quorsim::lte_dpd_fac::HeldPaProfile(Id(), band, path);
            ASSERT_TRUE(held.has_value());
            EXPECT_EQ(held->paControlLevel, 4);
            EXPECT_EQ(held->temperatureIndex, band == 3 ? 2 : 0);
            EXPECT_EQ(held->hysteresis[0][0], -1) << "-1.28 cut toward zero";
            EXPECT_EQ(held->hysteresis[1][0], 48);
            EXPECT_EQ(held->hysteresis[1][1], -104);
            const uint8_t modes[8] = {0, 1, 2, 1, 0, 0, 0, 0};
            EXPECT_EQ(std::vector<uint8_t>(held->paMode, held->paMode + 8),
                      std::vector<uint8_t>(modes, modes + 8));
            EXPECT_EQ(held->prf[0], 255);
            EXPECT_EQ(held->prf[2], -55);
            EXPECT_EQ(held->paGain[2], -48);
            // 3.35 V lies between the levels: the next one up; 9 V beyond them: 5.2 V.
            EXPECT_EQ(held->dc2dcLevel[1], 34);
            EXPECT_EQ(held->dc2dcLevel[3], 52);
            EXPECT_EQ(held->vbiasDac[2], 300);
            EXPECT_EQ(held->vm1[0], 7);
            EXPECT_EQ(held->paGainCompensation[1][2][1], -8);
            EXPECT_EQ(held->compensationFrequency[2], 19800);
            EXPECT_EQ(held->detectorCompensation[2][7][2], 24);
            EXPECT_EQ(held->couplerLoss[0], 592);
            EXPECT_EQ(held->couplerLoss[1], 0);
            EXPECT_EQ(held->couplerLoss[2], -16);
            EXPECT_EQ(held->trVal[1][4][5], 60000);

            // The written profile is the phone's: its PA gains less the PA's compression at
            // each PRF at the APT channel.
            const std::vector<double> gains = Numbers(Key(s, "Pa control pa gain"));
            ASSERT_EQ(gains.size(), 8u);
            for (int level = 0; level < 3; ++level) {
                const double prf = held->prf[level] / 10.0;
                const double code =
                    held->paGain[level] - std::lround(32.0 * C(band, c.apt[b], prf));
                EXPECT_NEAR(gains[level], code / 32.0, 1e-9) << level;
            }
            EXPECT_EQ(Key(s, "Pa control level"), "4");
            EXPECT_EQ(Key(s, "Temperature Index"), band == 3 ? "3" : "1");
            EXPECT_EQ(Key(s, "Hysteresis start"), "-0.03125,1.50000");
            EXPECT_EQ(Key(s, "Hysteresis end"), "2.00000,-3.25000");
            EXPECT_EQ(Key(s, "Pa control pa mode"), "H,M,L,M,H,H,H,H");
            EXPECT_EQ(Numbers(Key(s, "Pa control prf"))[2], -5.5) << "negative stays negative";
            EXPECT_EQ(Key(s, "Pa control dc2dc level"), "3.4V,3.4V,1.2V,5.2V,0.0V,0.0V,0.0V,0.0V");
            EXPECT_EQ(Key(s, "Pa control vm0"), "1,2,0,0,0,0,0,0");
            EXPECT_EQ(Numbers(Key(s, "Tx compensation pa gain pa middle temperature 3")),
                      (std::vector<double>{0.5, -0.25, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
            EXPECT_EQ(Numbers(Key(s, "Tx compensation power detector pa low temperature 8"))[2],
                      0.75);
            EXPECT_EQ(Key(s, "Tx compensation power detector coupler loss high"), "18.50000");
            EXPECT_EQ(Key(s, "Tx compensation power detector coupler loss middle"), "0.00000");
            EXPECT_EQ(Key(s, "Tr Val Path 1 Subband 4"), "1,2,3,4,5,60000");
            EXPECT_EQ(Key(s, "Tr Val Path 0 Subband 0"), "0,0,0,0,0,0");
            EXPECT_EQ(Key(s, "Tx compensation pa gain frequency(100KHz)"),
                      "19200,19500,19800,0,0,0,0,0,0,0,0,0,0,0,0");
            ExpectTxPath(s, band, c.apt[b]);
        }
    }
}

TEST_F(LteDpdPaTest, TheConfigurationAndThePhoneRefuseWhatCannotBeCalibrated) {
    struct Case {
        const char* what;
        const char* cfg;
        std::string ini;
        int32_t code;
        const char* detail;  // its start
        bool started;
    };
    const std::string good = Profile("LTE BAND1 DPD PA", 1, "2");
    std::string hot = good;
    hot.replace(hot.find("Temperature Index = 2"), 21, "Temperature Index = 9");
    std::string strong = good;
    strong.replace(strong.find("25.5,20"), 7, "25.5,3300");
    const Case cases[] = {
        {"an APT channel beyond 16 bits", "BAND1_DPD_APT_REF_CHANNEL = 70000", good, 1002,
         "Section:[LTE DPD], Keyword:BAND1_DPD_APT_REF_CHANNEL, value:70000", false},
        {"no profile section", "", "[LTE BAND3 DPD PA]\n", 2000, "Section:[LTE BAND1 DPD PA]",
         false},
        {"a temperature index beyond eight", "", hot, 2002,
         "Section:[LTE BAND1 DPD PA], Keyword:Temperature Index, value:9", false},
        {"no temperature index", "", Profile("LTE BAND1 DPD PA", 1, ""), 1002,
         "Section:[LTE BAND1 DPD PA], Keyword:Temperature Index", false},
        {"a PRF beyond the field", "", strong, 2002,
         "Section:[LTE BAND1 DPD PA], Keyword:Pa control prf, value:", false},
        // The phone refuses to calibrate at channel 0.
        {"APT channel 0", "BAND1_DPD_APT_REF_CHANNEL = 0", good, 4001,
         "Command:QUOR_MMRf_StartDpdPaProfileFacCal_r, ReturnCode:3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfg(std::string("[LTE DPD]\nLTE_DPD_BAND = 1\n") + c.cfg + "\n");
        UseIni(c.ini);
        quorsim::journal::Clear();
        EXPECT_EQ(Run(Form::kNormal), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(detail_.rfind(c.detail, 0), 0u) << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaProfileFacCal_r"), c.started ? 1u : 0u);
        EXPECT_EQ(Sent("QUOR_MMRf_GetDpdPaProfileFacCalParam_r"), 0u);
        EXPECT_EQ(Key("LTE BAND1 DPD PA", "Cal Done"), "<none>");
    }
}

TEST_F(LteDpdPaTest, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    ExpectEachFailedCallFailsTheRun(
        [this] {
            UseCfg("[LTE DPD]\nLTE_DPD_FILTER_MODE_BAND = 40\n");
            UseIni(Profile("LTE BAND40 DPD PA FILTER MODE", 40, "1"));
        },
        [this](int32_t* code) { return Run(Form::kFilter, code); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
