// The C2K DPD path-delay search on the bench's multi-mode C2K phone (band classes 0 and 1):
// both modes are given the INI values of the supported band classes, searched and read, and
// the phone's true TR values land in the calibration-data file, which the driver saves.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/c2k/mmc2k_item_test_support.h"
#include "lab/lte_lab/c2k_dpd_delay_search_v3_class.h"
#include "quorsim/dpd_delay.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

namespace dd = quorsim::dpd_delay;
// The log lines holding `part`, in order.
std::vector<std::string> LinesHaving(const std::string& part) {
    // Plain substring match, so a part that is the beginning of a longer name finds that name's
    // lines too.
    std::vector<std::string> found;
    for (const std::string& line : driver_testing::g_lines) {
        if (line.find(part) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// The index is the mode number m used throughout, and the text completes the section names "C2K
// BC0 DPD 1xRTT" and so on, so order and spelling both matter.
const char* const kModes[] = {"1xRTT", "EVDO"};

// The INI's starting values: channel 100·bc + 10·mode + s, TR 150 + s (outside the window).
std::string IniOf(const std::vector<int>& bandClasses) {
    // Writes one section per band class and mode, each with two comma-separated lists of 16
    // values. Band class 1, EVDO, last sub-band gives channel 100 + 10 + 15 = 125.
    std::string ini;
    for (int bc : bandClasses) {
        for (int m = 0; m < 2; ++m) {
            ini +=
                "[C2K BC" + std::to_string(bc) + " DPD " + kModes[m] + "]\nSubband max uarfcn = ";
            for (int s = 0; s < 16; ++s) {
                ini += (s ? "," : "") + std::to_string(100 * bc + 10 * m + s);
            }
            ini += "\nTr Val = ";
            for (int s = 0; s < 16; ++s) {
                // 150 to 165 all lie above 127, the highest TR the check accepts, so a starting
                // value left in place cannot pass for a search result.
                ini += (s ? "," : "") + std::to_string(150 + s);
            }
            ini += "\n";
        }
    }
    return ini;
}

// Gives each run a handle with starting values for both band classes, then compares what the
// driver saved on disk with the simulated phone's own TR values.
class C2kDelaySearchTest : public mmc2k_testing::MmC2kItemTest {
  protected:
    void SetUp() override {
        MmC2kItemTest::SetUp();
        handle_->SetIni(
            std::make_unique<TIniFile>(WriteFile("initial.ini", IniOf({0, 1})).c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
        // The section is left empty so that the item runs on its defaults; a test wanting other
        // settings calls UseCfg again before Run.
        UseCfg("[C2K DPD Common]\n");
    }
    uint32_t Run() {
        // The C2K part asks the phone what it supports when the item is built; a refusal there
        // ends the run before the driver, as a failure the runner reports.
        std::unique_ptr<CC2kDpdDelaySearchV3Class> built;
        try {
            built = std::make_unique<CC2kDpdDelaySearchV3Class>(handle_, id_);
        } catch (const CQuorErrorStatus& status) {
            code_ = status.GetCode();
            detail_ = status.GetDetail();
            return 1;
        }
        CC2kDpdDelaySearchV3Class& item = *built;
        const uint32_t result = item.RunCalibration(true);
        // Code and detail are copied out because the item is destroyed when Run returns.
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    std::string Saved(int bc, int m) {
        TIniFile file(folder_.File("result.cal").c_str());
        EXPECT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
        return file.ReadString(("C2K BC" + std::to_string(bc) + " DPD " + kModes[m]).c_str(),
                               "Tr Val", "<none>");
    }
    // Builds the list in the form of the saved "Tr Val" entry, commas without spaces, so the two
    // can be compared as whole strings.
    std::string Truth(int bc, int m) {
        std::string text;
        for (int s = 0; s < 16; ++s) {
            text +=
                (s ? "," : "") + std::to_string(dd::TrueTr(Id(), kDpdDelayRatC2k, bc, 0, m, s, 0));
        }
        return text;
    }
    int32_t code_ = 0;
    std::string detail_;
};

TEST_F(C2kDelaySearchTest, BothModesOfTheSupportedBandClassesLandInTheSavedCalibrationData) {
    for (const mmc2k_testing::Link& link : mmc2k_testing::kLinks) {
        SCOPED_TRACE(link.name);
        // The framework calls SetUp once per test, so the fixture is rebuilt by hand for each
        // link, and the link is chosen only afterwards, on the new handle.
        TearDown();
        SetUp();
        UseLink(link);
        // The default list names 0 to 15; the phone's mask has bits 0 and 1 only.
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        // Two equal entries, one per mode, each carrying a record for both band classes.
        EXPECT_EQ(JournalledFields("QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r"),
                  (std::vector<std::string>{"timeout=100000 rat=4 count=2",
                                            "timeout=100000 rat=4 count=2"}));
        EXPECT_EQ(JournalledFields("QUOR_MMRf_StartDpdPathDelaySearchV3_r"),
                  (std::vector<std::string>{"timeout=2200000 rat=4 testTime=1 bands=0,1",
                                            "timeout=2200000 rat=4 testTime=1 bands=0,1"}));
        EXPECT_EQ(JournalledFields("QUOR_MMRf_GetDpdPathDelaySearchResultV3_r"),
                  (std::vector<std::string>{"timeout=100000 rat=4 count=2",
                                            "timeout=100000 rat=4 count=2"}));
        for (int m = 0; m < 2; ++m) {
            const auto held = dd::HeldSettings(Id(), kDpdDelayRatC2k, m);
            // Must stop the test on a mismatch, since the loop below indexes held by band class.
            ASSERT_EQ(held.size(), 2u);
            for (int bc = 0; bc < 2; ++bc) {
                C2kDpdDelayBandRecord record{};
                std::memcpy(&record, held[bc].data(), sizeof record);
                EXPECT_EQ(record.bandClass, bc);
                EXPECT_EQ(record.maxChannel[15], 100 * bc + 10 * m + 15);
                // 150 + 3: the phone was handed the INI's starting value, not a search result.
                EXPECT_EQ(record.trValue[3], 153);
            }
            for (int bc = 0; bc < 2; ++bc) {
                EXPECT_EQ(Saved(bc, m), Truth(bc, m)) << bc << " " << kModes[m];
            }
        }
    }
}

TEST_F(C2kDelaySearchTest, TheTestTimeTravelsInAByteAndBandClassesBeyondTheMaskAreLeftOut) {
    // 300 does not fit in a byte and goes out as 300 - 256 = 44; 33 is listed first to show that
    // the valid 1 after it is still taken.
    UseCfg("[C2K DPD Common]\nC2K_DPD_BAND = 33,1\nC2K_DPD_Test_Time = 300\n");
    ASSERT_EQ(Run(), 0u) << detail_;
    // Band class 33 would alias band class 1 in the 32-bit mask.
    EXPECT_EQ(JournalledFields("QUOR_MMRf_StartDpdPathDelaySearchV3_r").front(),
              "timeout=2200000 rat=4 testTime=44 bands=1");
    // One line for two modes: the band list is parsed once per run, not once per mode.
    EXPECT_EQ(LinesHaving("Band class 33 is not supported").size(), 1u);
    // The configuration's steps log their names first, the band list's before its bands.
    const auto steps = LinesHaving("CC2kDpdDelaySearchV3Class::ParseDpdDelaySearchCfg");
    // The searched text is also the start of ParseDpdDelaySearchCfgBandSupported, so this counts
    // the lines of both steps.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NE(steps[0].find("::ParseDpdDelaySearchCfg()"), std::string::npos) << steps[0];
    EXPECT_NE(steps[1].find("::ParseDpdDelaySearchCfgBandSupported()"), std::string::npos)
        << steps[1];
    EXPECT_NE(steps[2].find("::ParseDpdDelaySearchCfgBandSupported() Band class 33"),
              std::string::npos)
        << steps[2];
    EXPECT_EQ(Saved(1, 1), Truth(1, 1));
    // Band class 0 has starting values in the INI, yet the saved file holds no entry for it: only
    // searched band classes are written.
    EXPECT_EQ(Saved(0, 0), "<none>");
}

TEST_F(C2kDelaySearchTest, AFailing1xRttValueStopsTheCheckBeforeEvdoAndNothingIsWritten) {
    // The arguments that vary are band class, mode, sub-band and value: here band class 1, 1xRTT,
    // sub-band 5, one above the limit.
    dd::SetTrueTr(Id(), kDpdDelayRatC2k, 1, 0, 0, 5, 0, 128);
    dd::SetTrueTr(Id(), kDpdDelayRatC2k, 0, 0, 0, 2, 0, 127);
    // An EVDO value far outside the window, which would add a third log line if the check went on
    // to that mode.
    dd::SetTrueTr(Id(), kDpdDelayRatC2k, 0, 0, 1, 0, 0, 200);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    const auto lines = LinesHaving("CC2kDpdDelaySearchV3Class::CheckDpdDelaySearchResult() Check");
    // The lines come in band class order, not the order planted above; 127 is logged and the check
    // continues, 128 ends it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Check Band(0) TR[2]:(127) failed"), std::string::npos);
    EXPECT_NE(lines[0].find("[Warning]"), std::string::npos) << lines[0];  // 127 passes
    EXPECT_NE(lines[1].find("Check Band(1) TR[5]:(128) failed"), std::string::npos);
    EXPECT_EQ(lines[1].find("[Warning]"), std::string::npos) << lines[1];
    // Band class 0 passed, but the check comes before the write, so one bad value keeps back the
    // whole result.
    EXPECT_EQ(Saved(0, 0), "<none>");
}

TEST_F(C2kDelaySearchTest, WithTheWriteSwitchOffNothingIsWrittenAndTheCommandsFailWithTheirCodes) {
    UseCfg("[C2K DPD Common]\nC2K_DPD_Write_Results_To_INI = 0\n");
    // Skipping the write counts as success, not as a failure.
    ASSERT_EQ(Run(), 0u) << detail_;
    EXPECT_EQ(Saved(0, 0), "<none>");
    EXPECT_EQ(LinesHaving("User does not want to update ini file.").size(), 1u);

    // Command, which of its calls fails, expected code. Failing the second call lets one mode get
    // through first, which shows that a half-finished run saves nothing.
    const std::tuple<const char*, unsigned, int32_t> cases[] = {
        {"QUOR_MMRf_SetDpdPathDelaySearchSettingV3_r", 2, 4001},
        {"QUOR_MMRf_StartDpdPathDelaySearchV3_r", 1, 4005},
        {"QUOR_MMRf_GetDpdPathDelaySearchResultV3_r", 2, 4001}};
    for (const auto& [command, nth, code] : cases) {
        SCOPED_TRACE(command);
        TearDown();
        SetUp();
        quorsim::failures::Inject({command, nth, 1, Id(), 3, "late"});
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, code);
        EXPECT_EQ(Saved(0, 0), "<none>");
    }
    TearDown();
    SetUp();
    dd::SetResultFault(Id(), dd::ResultFault::kMissingRecords);
    EXPECT_EQ(Run(), 1u);
    // Missing records give 4005, unlike the 4001 of a result call that fails outright.
    EXPECT_EQ(code_, 4005);
}

TEST_F(C2kDelaySearchTest, EveryFailedCallFailsTheRun) {
    // Drops the calls made by SetUp, so the sweep covers only those of the run itself.
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u);
    // The sync mark and the unlock are the driver's; their refusal is no failure of the item.
    const auto calls = testing_support::JournalCalls(
        Id(), {"VANTIX_Common_MarkSyncPhase_r", "VANTIX_Instrument_UNLOCK_r"});
    // Set, start and result for each of two modes make at least six; a shorter list would let the
    // sweep pass while testing little.
    ASSERT_GE(calls.size(), 6u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        SCOPED_TRACE(call.function);
        // Run also returns 1 when building the item throws, so calls refused that early are held
        // to the same rule.
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(code_, 0);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
