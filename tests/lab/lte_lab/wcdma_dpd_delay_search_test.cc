// The WCDMA DPD path-delay searches on the bench: one record per band. The settings carry the
// INI text, the found values (the phone's truth) replace "Tr Val" in the saved INI file, the
// fifth generation goes in passes of five bands, and each generation's commands fail with
// their own codes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "items/lte/lte_linearisation_test_support.h"
#include "lab/lte_lab/dpd_delay_test_support.h"
#include "lab/lte_lab/wcdma_dpd_delay_search.h"
#include "quorsim/dpd_delay.h"

namespace QUORCalibrationLibrary {
namespace {

namespace dd = quorsim::dpd_delay;
using dpd_delay_testing::FieldsOn;
using dpd_delay_testing::LinesWith;

// The INI's starting values of band b: UARFCN 1000·b + s, TR 200 + s (outside the window).
std::string IniOf(const std::vector<int>& bands) {
    std::string ini;
    for (int b : bands) {
        ini += "[WCDMA BAND" + std::to_string(b) + " TPC]\nSubband max uarfcn, PA high mode = ";
        for (int s = 0; s < 15; ++s) {
            ini += (s ? "," : "") + std::to_string(1000 * b + s);
        }
        ini += "\n[WCDMA BAND" + std::to_string(b) + " DPD]\nTr Val = ";
        // Fewer than fifteen numbers: the others stay 0.
        for (int s = 0; s < 12; ++s) {
            ini += (s ? "," : "") + std::to_string(200 + s);
        }
        ini += "\n";
    }
    return ini;
}

std::string BandList(int count) {
    std::string text;
    for (int b = 1; b <= count; ++b) {
        text += (b > 1 ? "," : "") + std::to_string(b);
    }
    return text;
}

class WcdmaDelaySearchTest : public lte_testing::LteLinearisationTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        dpd_delay_testing::ConnectInstrument(Id());
    }
    void Use(int bands, const std::string& extra) {
        std::vector<int> list;
        for (int b = 1; b <= bands; ++b) {
            list.push_back(b);
        }
        UseIni(IniOf(list));
        UseCfg("[WCDMA DPD Delay Search]\nWCDMA_DPD_BAND = " + BandList(bands) +
               "\nWCDMA_DPD_Delay_BAND = " + BandList(bands) + "\n" + extra);
    }
    template <typename Item>
    uint32_t RunDelay() {
        Item item(Handle(), id_);
        const uint32_t result = item.RunCalibration(true);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    std::string IniPath() { return folder_.File("initial.ini"); }
    std::string Saved(int band) {
        TIniFile file(IniPath().c_str());
        EXPECT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
        return file.ReadString(("WCDMA BAND" + std::to_string(band) + " DPD").c_str(), "Tr Val",
                               "<none>");
    }
    std::string Truth(int band) {
        std::string text;
        for (int s = 0; s < 15; ++s) {
            text += (s ? "," : "") +
                    std::to_string(dd::TrueTr(Id(), kDpdDelayRatWcdma, band, 0, 0, s, 0));
        }
        return text;
    }
    void ExpectHeldFromIni(int bands) {
        const auto held = dd::HeldSettings(Id(), kDpdDelayRatWcdma);
        ASSERT_EQ(held.size(), static_cast<size_t>(bands));
        for (int b = 1; b <= bands; ++b) {
            WcdmaDpdDelayBandSetting record{};
            ASSERT_EQ(held[b - 1].size(), sizeof record);
            std::memcpy(&record, held[b - 1].data(), sizeof record);
            EXPECT_EQ(record.band, b);
            for (int s = 0; s < 15; ++s) {
                EXPECT_EQ(record.maxUarfcn[s], 1000 * b + s) << b << " " << s;
                EXPECT_EQ(record.trValue[s], s < 12 ? 200 + s : 0) << b << " " << s;
            }
        }
    }
};

TEST_F(WcdmaDelaySearchTest, TheFifthGenerationSearchesElevenBandsInThreePasses) {
    Use(11, "WCDMA_DPD_Delay_Test_Time = 2\nWCDMA_DPD_Delay_Write_Results_To_INI = 0\n");
    ASSERT_EQ(RunDelay<CWcdmaDpdDelaySearchV5Class>(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(
        FieldsOn(Id(), "QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r"),
        (std::vector<std::string>{"timeout=100000 rat=8 count=5", "timeout=100000 rat=8 count=5",
                                  "timeout=100000 rat=8 count=1"}));
    EXPECT_EQ(FieldsOn(Id(), "QUOR_MMRf_StartDpdPathDelaySearchV3_r"),
              (std::vector<std::string>{"timeout=40000 rat=8 testTime=2 bands=1,2,3,4,5",
                                        "timeout=40000 rat=8 testTime=2 bands=6,7,8,9,10",
                                        "timeout=40000 rat=8 testTime=2 bands=11"}));
    EXPECT_EQ(
        FieldsOn(Id(), "QUOR_MMRf_GetDpdPathDelaySearchResultV3_r"),
        (std::vector<std::string>{"timeout=100000 rat=8 count=5", "timeout=100000 rat=8 count=5",
                                  "timeout=100000 rat=8 count=1"}));
    ExpectHeldFromIni(11);
    // The write switch is not this generation's: all eleven are written.
    for (int b = 1; b <= 11; ++b) {
        EXPECT_EQ(Saved(b), Truth(b)) << b;
    }
}

TEST_F(WcdmaDelaySearchTest, TheSecondAndThirdGenerationsSearchUpToFiveBandsInOneCommand) {
    struct Case {
        const char* name;
        std::function<uint32_t()> run;
        const char* settings;
        const char* start;
        const char* result;
    };
    const Case cases[] = {
        {"V2", [&] { return RunDelay<CWcdmaDpdDelaySearchV2Class>(); },
         "QUOR_MMRf_SetDpdPathDelaySearchSettingV2_r",
         "timeout=500000 rat=8 testTime=1 bands=1,2,3,4,5",
         "QUOR_MMRf_GetDpdPathDelaySearchResultV2_r"},
        {"V3", [&] { return RunDelay<CWcdmaDpdDelaySearchV3Class>(); },
         "QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r",
         "timeout=20000 rat=8 testTime=1 bands=1,2,3,4,5",
         "QUOR_MMRf_GetDpdPathDelaySearchResultV3_r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use(5, "");
        ASSERT_EQ(c.run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(FieldsOn(Id(), c.settings),
                  std::vector<std::string>{"timeout=100000 rat=8 count=5"});
        const std::string start = std::string(c.name) == "V2"
                                      ? "QUOR_MMRf_StartDpdPathDelaySearchV2_r"
                                      : "QUOR_MMRf_StartDpdPathDelaySearchV3_r";
        EXPECT_EQ(FieldsOn(Id(), start.c_str()), std::vector<std::string>{c.start});
        EXPECT_EQ(FieldsOn(Id(), c.result),
                  std::vector<std::string>{"timeout=100000 rat=8 count=5"});
        ExpectHeldFromIni(5);
        for (int b = 1; b <= 5; ++b) {
            EXPECT_EQ(Saved(b), Truth(b)) << b;
        }

        // Six bands would be counted but only five searched: refused before any command.
        TearDown();
        SetUp();
        Use(6, "");
        EXPECT_EQ(c.run(), 1u);
        EXPECT_EQ(code_, 1002);
        EXPECT_EQ(Sent(c.settings), 0u);
    }
}

// The third and fifth generations' start time-out is the test time's multiple: a test time of
// 0 would wait 0 ms for the search, so it is refused before any command (the second
// generation's own time-out does not depend on it).
TEST_F(WcdmaDelaySearchTest, AZeroTestTimeIsRefusedWhereItScalesTheTimeOut) {
    const struct {
        const char* name;
        std::function<uint32_t()> run;
    } cases[] = {{"V3", [&] { return RunDelay<CWcdmaDpdDelaySearchV3Class>(); }},
                 {"V5", [&] { return RunDelay<CWcdmaDpdDelaySearchV5Class>(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use(2, "WCDMA_DPD_Delay_Test_Time = 0\n");
        EXPECT_EQ(c.run(), 1u);
        EXPECT_EQ(code_, 1002);
        EXPECT_NE(detail_.find("Keyword:WCDMA_DPD_Delay_Test_Time, value:0"), std::string::npos)
            << detail_;
        EXPECT_EQ(Sent("QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r"), 0u);
    }
    TearDown();
    SetUp();
    Use(2, "WCDMA_DPD_Test_Time = 0\n");
    EXPECT_EQ(RunDelay<CWcdmaDpdDelaySearchV2Class>(), 0u) << code_ << " " << detail_;
}

// Each generation's configuration steps log their class's qualified names first, the band
// list's before the configured bands: the second generation its own, the third and fifth the
// third's.
TEST_F(WcdmaDelaySearchTest, TheConfigurationStepsLogTheirGenerationsNames) {
    struct Case {
        const char* name;
        std::function<uint32_t()> run;
        const char* logged;
    };
    const Case cases[] = {
        {"V2", [&] { return RunDelay<CWcdmaDpdDelaySearchV2Class>(); },
         "CWcdmaDpdDelaySearchV2Class::"},
        {"V3", [&] { return RunDelay<CWcdmaDpdDelaySearchV3Class>(); },
         "CWcdmaDpdDelaySearchV3Class::"},
        {"V5", [&] { return RunDelay<CWcdmaDpdDelaySearchV5Class>(); },
         "CWcdmaDpdDelaySearchV3Class::"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use(2, "");
        mmrf_testing::g_lines.clear();
        ASSERT_EQ(c.run(), 0u) << code_ << " " << detail_;
        const std::string cfg = std::string(c.logged) + "ParseDpdDelaySearchCfg()";
        const std::string bands = std::string(c.logged) + "ParseDpdDelaySearchCfgBandSupported()";
        size_t at[3] = {0, 0, 0};
        size_t i = 0;
        for (const std::string& line : mmrf_testing::g_lines) {
            ++i;
            if (at[0] == 0 && line.size() >= cfg.size() &&
                line.compare(line.size() - cfg.size(), cfg.size(), cfg) == 0) {
                at[0] = i;
            } else if (at[1] == 0 && line.size() >= bands.size() &&
                       line.compare(line.size() - bands.size(), bands.size(), bands) == 0) {
                at[1] = i;
            } else if (at[2] == 0 && line.find("User configure DPD Band: ") != std::string::npos) {
                at[2] = i;
            }
        }
        EXPECT_NE(at[0], 0u);
        EXPECT_GT(at[1], at[0]);
        EXPECT_GT(at[2], at[1]);
    }
}

TEST_F(WcdmaDelaySearchTest, ValuesOutsideTheWindowOrForAnotherBandFailAndTheIniStays) {
    Use(3, "");
    dd::SetTrueTr(Id(), kDpdDelayRatWcdma, 2, 0, 0, 4, 0, -1);
    dd::SetTrueTr(Id(), kDpdDelayRatWcdma, 3, 0, 0, 0, 0, 79);
    const std::string before = testing_support::ReadFile(IniPath());
    EXPECT_EQ(RunDelay<CWcdmaDpdDelaySearchV2Class>(), 1u);
    EXPECT_EQ(code_, 3000);
    // -1 is printed as the 16-bit field read unsigned; 79 is only warned.
    const auto lines = LinesWith("CheckDpdDelaySearchResult() Check Band(");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Check Band(2) TR[4]:(4294967295) failed"), std::string::npos);
    EXPECT_NE(lines[1].find("Check Band(3) TR[0]:(79) failed"), std::string::npos);
    EXPECT_NE(lines[1].find("[Warning]"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFile(IniPath()), before);

    TearDown();
    SetUp();
    Use(3, "");
    dd::SetResultFault(Id(), dd::ResultFault::kWrongRoute);
    EXPECT_EQ(RunDelay<CWcdmaDpdDelaySearchV3Class>(), 1u);
    EXPECT_EQ(code_, 4005);
    EXPECT_EQ(testing_support::ReadFile(IniPath()), before);
}

TEST_F(WcdmaDelaySearchTest, EachGenerationsCommandsFailWithItsOwnCodes) {
    struct Case {
        const char* name;
        std::function<uint32_t()> run;
        const char* command;
        int32_t code;
        bool logged;
    };
    const Case cases[] = {
        {"V2 settings", [&] { return RunDelay<CWcdmaDpdDelaySearchV2Class>(); },
         "QUOR_MMRf_SetDpdPathDelaySearchSettingV2_r", 4001, true},
        {"V2 start", [&] { return RunDelay<CWcdmaDpdDelaySearchV2Class>(); },
         "QUOR_MMRf_StartDpdPathDelaySearchV2_r", 4005, false},
        {"V3 settings", [&] { return RunDelay<CWcdmaDpdDelaySearchV3Class>(); },
         "QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r", 4001, true},
        {"V3 start", [&] { return RunDelay<CWcdmaDpdDelaySearchV3Class>(); },
         "QUOR_MMRf_StartDpdPathDelaySearchV3_r", 4005, false},
        {"V3 result", [&] { return RunDelay<CWcdmaDpdDelaySearchV3Class>(); },
         "QUOR_MMRf_GetDpdPathDelaySearchResultV3_r", 4001, true},
        {"V5 settings", [&] { return RunDelay<CWcdmaDpdDelaySearchV5Class>(); },
         "QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r", 2002, true},
        {"V5 start", [&] { return RunDelay<CWcdmaDpdDelaySearchV5Class>(); },
         "QUOR_MMRf_StartDpdPathDelaySearchV3_r", 3000, false},
        {"V5 result", [&] { return RunDelay<CWcdmaDpdDelaySearchV5Class>(); },
         "QUOR_MMRf_GetDpdPathDelaySearchResultV3_r", 3000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use(5, "");
        const std::string before = testing_support::ReadFile(IniPath());
        quorsim::failures::Inject({c.command, 1, 1, Id(), 6, "busy"});
        EXPECT_EQ(c.run(), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(LinesWith(std::string(c.command) + " (6) busy").size(), c.logged ? 1u : 0u);
        EXPECT_EQ(testing_support::ReadFile(IniPath()), before);
    }
    // And every call of a fifth-generation run of eleven bands, failed on its own.
    Use(11, "");
    ExpectEachCallFailsTheRun([&] { return RunDelay<CWcdmaDpdDelaySearchV5Class>(); },
                              [&] { return code_; }, 9, [&] { Use(11, ""); },
                              {"VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r"});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
