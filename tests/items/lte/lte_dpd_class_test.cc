// The first-generation LTE DPD items (normal, HRM and filter-mode forms) on the simulated
// phone: every band's sub-band frequencies loaded on the form's path before any band starts,
// the phone switched to the path before each band's start, and the look-up tables, Tx path
// compensation and Cal done read back into the band's section, compared with the phone's PA
// model at the loaded frequencies; and the failures of the configuration and of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "items/lte/lte_dpd_class.h"
#include "items/lte/lte_dpd_filter_mode_class.h"
#include "items/lte/lte_dpd_hrm_class.h"
#include "lte_dpd_fac_test_support.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::LteDpdFacTest;
using mmrf_testing::LinesWith;

// Fifteen sub-band frequencies from `first` in steps of `step` (100 kHz).
std::vector<uint32_t> Frequencies(uint32_t first, uint32_t step) {
    std::vector<uint32_t> values;
    for (uint32_t s = 0; s < 15; ++s) {
        values.push_back(first + s * step);
    }
    return values;
}
std::string Text(const std::vector<uint32_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i ? "," : "") + std::to_string(values[i]);
    }
    return text;
}

class LteDpdTest : public LteDpdFacTest {
  protected:
    uint32_t Run(Form form, int32_t* code = nullptr) {
        return RunForm<CLteDpdClass, CLteDpdHrmClass, CLteDpdFilterModeClass>(form, code);
    }
    // The band's section holds the phone's tables for its loaded frequencies.
    void ExpectBandSection(const std::string& section, uint16_t band,
                           const std::vector<uint32_t>& frequencies) {
        SCOPED_TRACE(section);
        EXPECT_EQ(Key(section, "Subband Frequency"), Text(frequencies));
        for (int s : {0, 7, 14}) {
            for (int n : {0, 5}) {
                const std::string suffix = " Gain Num" + std::to_string(n);
                const std::vector<double> am =
                    Numbers(Key(section, "Subband" + std::to_string(s) + " AM" + suffix));
                const std::vector<double> pm =
                    Numbers(Key(section, "Subband" + std::to_string(s) + " PM" + suffix));
                ASSERT_EQ(am.size(), 32u);
                ASSERT_EQ(pm.size(), 32u);
                const uint32_t f = frequencies[s];
                for (int k = 0; k < 32; ++k) {
                    const double c = C(band, f, Sat(band, f) - 16.0 + k + 0.5 * n);
                    EXPECT_EQ(am[k], std::lround(1024.0 * std::pow(10.0, -c / 20.0))) << s << k;
                    EXPECT_EQ(pm[k], -std::lround(64.0 * c)) << s << k;
                }
            }
        }
        ExpectTxPath(section, band, frequencies[0]);
    }
};

TEST_F(LteDpdTest, EachFormLoadsEveryBandThenStartsEachOnItsPathAndFilesThePhonesTables) {
    struct Case {
        const char* what;
        Form form;
        const char* cfg;
        std::vector<uint16_t> bands;
        const char* section;  // format
        const char* flag;     // the path switch, "" for none
        const char* setLine;
        bool noise;
        double cableDb;  // a lossy Tx cable the library compensates
    };
    const Case cases[] = {
        {"normal",
         Form::kNormal,
         "[LTE DPD]\nLTE_DPD_BAND = 3,1,17,12\n",
         {1, 3, 17},
         "LTE BAND%d DPD",
         "",
         "CLteDpdClass::WriteNvramDataByBand() Band3 Path:NORMAL",
         true,
         0.0},
        {"HRM, default bands 12 and 17",
         Form::kHrm,
         "",
         {17},
         "LTE BAND%d HRM DPD",
         "QUOR_ERf_SetHrmFlag_r",
         "CLteDpdHrmClass::WriteNvramDataByBand() Band17 Path:HRM",
         false,
         12.0},
        {"filter mode, default bands 38, 40 and 41",
         Form::kFilter,
         "",
         {40},
         "LTE BAND%d DPD FILTER MODE",
         "QUOR_ERf_SetPathFlag_r",
         "CLteDpdHrmClass::WriteNvramDataByBand() Band40 Path:FILTER",
         false,
         0.0},
    };
    // Band 1's sub-bands cross from one PA to the other.
    const std::map<uint16_t, std::vector<uint32_t>> frequencies = {{1, Frequencies(19220, 40)},
                                                                   {3, Frequencies(17110, 50)},
                                                                   {17, Frequencies(7040, 8)},
                                                                   {40, Frequencies(23050, 60)}};
    ASSERT_NE(Sat(1, 19220), Sat(1, 19780)) << "band 1's halves have PAs of their own";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const int path = static_cast<int>(c.form);
        UseCfg(c.cfg);
        std::string ini;
        for (const auto& [band, values] : frequencies) {
            char section[64];
            std::snprintf(section, sizeof section, c.section, band);
            ini += std::string("[") + section + "]\nSubband Frequency = " + Text(values) + "\n";
        }
        UseIni(ini);
        if (c.noise) {
            quorsim::NoiseSigma noise;
            noise.powerDb = 0.8;
            quorsim::rf::SetNoise(noise);
        }
        if (c.cableDb > 0.0) {
            UseCompensatedTxCable(16, c.cableDb);
        }
        quorsim::journal::Clear();
        ASSERT_EQ(Run(c.form), 0u) << code_ << " " << detail_;

        const std::vector<std::string> sets = Fields("QUOR_MMRf_SetDpdFacCalParam_r");
        const std::vector<std::string> starts = Fields("QUOR_MMRf_StartDpdFacCal_r");
        const std::vector<std::string> gets = Fields("QUOR_MMRf_GetDpdFacCalParam_r");
        ASSERT_EQ(sets.size(), c.bands.size());
        ASSERT_EQ(starts.size(), c.bands.size());
        ASSERT_EQ(gets.size(), 4 * c.bands.size());
        for (size_t b = 0; b < c.bands.size(); ++b) {
            EXPECT_EQ(Field(sets[b], "band"), c.bands[b]);
            EXPECT_EQ(Field(sets[b], "rat"), 48);
            EXPECT_EQ(Field(sets[b], "path"), path);
            EXPECT_EQ(Field(starts[b], "band"), c.bands[b]);
            // The phone was on the form's path when the start came.
            EXPECT_EQ(Field(starts[b], "path"), path);
            for (int part = 0; part < 4; ++part) {
                EXPECT_EQ(Field(gets[4 * b + part], "band"), c.bands[b]);
                EXPECT_EQ(Field(gets[4 * b + part], "part"), part);
                EXPECT_EQ(Field(gets[4 * b + part], "path"), path);
            }
        }
        // Every band is loaded before any starts, and started before any is read; each start
        // follows its own path switch.
        std::vector<std::string> expected(c.bands.size(), "QUOR_MMRf_SetDpdFacCalParam_r");
        for (size_t b = 0; b < c.bands.size(); ++b) {
            if (*c.flag != '\0') {
                expected.push_back(c.flag);
            }
            expected.push_back("QUOR_MMRf_StartDpdFacCal_r");
        }
        expected.insert(expected.end(), 4 * c.bands.size(), "QUOR_MMRf_GetDpdFacCalParam_r");
        std::vector<std::string> sent;
        for (const std::string& f : Functions()) {
            if (f.find("Dpd") != std::string::npos || f == "QUOR_ERf_SetHrmFlag_r" ||
                f == "QUOR_ERf_SetPathFlag_r") {
                sent.push_back(f);
            }
        }
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(Sent("QUOR_ERf_SetHrmFlag_r") + Sent("QUOR_ERf_SetPathFlag_r"),
                  *c.flag != '\0' ? c.bands.size() : 0u);
        EXPECT_EQ(LinesWith(c.setLine), 1u) << c.setLine;

        for (uint16_t band : c.bands) {
            char section[64];
            std::snprintf(section, sizeof section, c.section, band);
            ExpectBandSection(section, band, frequencies.at(band));
        }
        char band12[64];
        std::snprintf(band12, sizeof band12, c.section, 12);
        EXPECT_EQ(Key(band12, "Cal Done"), "<none>") << "band 12 has no DPD";
    }
}

TEST_F(LteDpdTest, AnEmptyBandListSendsNothingAndWritesNothing) {
    UseCfg("[LTE DPD]\nLTE_DPD_BAND = 2,4\n");
    quorsim::journal::Clear();
    EXPECT_EQ(Run(Form::kNormal), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_SetDpdFacCalParam_r") + Sent("QUOR_MMRf_StartDpdFacCal_r") +
                  Sent("QUOR_MMRf_GetDpdFacCalParam_r"),
              0u);
    EXPECT_EQ(Key("LTE BAND2 DPD", "Cal Done"), "<none>");
}

TEST_F(LteDpdTest, ABandWithoutItsSectionOrWithAFrequencyBeyondTheFieldStartsNothing) {
    struct Case {
        const char* ini;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"[LTE BAND1 DPD]\nSubband Frequency = 19500\n", 2000, "Section:[LTE BAND3 DPD]"},
        {"[LTE BAND1 DPD]\nSubband Frequency = 19500,70000\n", 2002,
         "Section:[LTE BAND1 DPD], Keyword:Subband Frequency, value:"},
        {"[LTE BAND1 DPD]\nSubband Frequency = 19500,-1\n", 2002,
         "Section:[LTE BAND1 DPD], Keyword:Subband Frequency, value:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        TearDown();
        SetUp();
        UseCfg("[LTE DPD]\nLTE_DPD_BAND = 1,3\n");
        UseIni(c.ini);
        quorsim::journal::Clear();
        EXPECT_EQ(Run(Form::kNormal), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(detail_.rfind(c.detail, 0), 0u) << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_StartDpdFacCal_r"), 0u);
        EXPECT_EQ(Key("LTE BAND1 DPD", "Cal Done"), "<none>");
    }
}

TEST_F(LteDpdTest, AFailedCommandFailsTheRunWithTheCommandsNameAndItsText) {
    UseCfg("[LTE DPD]\nLTE_DPD_BAND = 1,3\n");
    UseIni(
        "[LTE BAND1 DPD]\nSubband Frequency = 19500\n[LTE BAND3 DPD]\nSubband Frequency = 17475\n");
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_StartDpdFacCal_r";
    spec.handle = Id();
    spec.result = 77;
    spec.errorText = "DPD loop did not settle";
    quorsim::failures::Inject(spec);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(Form::kNormal), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_,
              "Command:QUOR_MMRf_StartDpdFacCal_r, ReturnCode:77, Error String: DPD loop did "
              "not settle");
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdFacCal_r"), 1u) << "the remaining band is skipped";
    EXPECT_EQ(Sent("QUOR_MMRf_GetDpdFacCalParam_r"), 0u);
}

// The results go to the file part by part: a refused fetch of the PM tables leaves the
// frequencies and the AM tables written, and nothing after them.
TEST_F(LteDpdTest, AFailedFetchLeavesThePartsBeforeItWritten) {
    UseCfg("[LTE DPD]\nLTE_DPD_BAND = 1\n");
    UseIni("[LTE BAND1 DPD]\nSubband Frequency = 19500\n");
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_GetDpdFacCalParam_r";
    spec.handle = Id();
    spec.nthCall = 3;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(Run(Form::kNormal), 1u);
    EXPECT_EQ(code_, 4001);
    const std::string section = "LTE BAND1 DPD";
    EXPECT_NE(Key(section, "Subband Frequency"), "<none>");
    EXPECT_NE(Key(section, "Subband14 AM Gain Num7"), "<none>");
    EXPECT_EQ(Key(section, "Subband0 PM Gain Num0"), "<none>");
    EXPECT_EQ(Key(section, "Tx path compensation"), "<none>");
}

TEST_F(LteDpdTest, AFailureOfAnyOneCallEndsTheRunWithAFailure) {
    ExpectEachFailedCallFailsTheRun(
        [this] {
            UseCfg("[LTE DPD]\nLTE_DPD_HRM_BAND = 17\n");
            UseIni("[LTE BAND17 HRM DPD]\nSubband Frequency = 7100\n");
        },
        [this](int32_t* code) { return Run(Form::kHrm, code); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
