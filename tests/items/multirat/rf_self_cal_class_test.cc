#include "items/multirat/rf_self_cal_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/multirat/tdscdma_self_cal_class.h"
#include "items/multirat/wcdma_self_cal_class.h"
#include "self_cal_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::self_cal::Generation;
using self_cal_testing::Hex;
using self_cal_testing::kMultiModeBit;

class RfSelfCalRunTest : public self_cal_testing::SelfCalTest {
  protected:
    uint32_t Run(uint32_t ratIndex = 6, uint16_t stage = 0) {
        item_ = std::make_unique<CRfSelfCalClass>(Handle(), id_, ratIndex, stage);
        return item_->RunCalibration(false);
    }
    std::vector<std::string> Fields(const char* function) {
        std::vector<std::string> fields;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
    std::unique_ptr<CRfSelfCalClass> item_;
};

// The V7 phone calibrates once for all RATs; every item it announces lands under its key in
// "RF SELF CALIBRATION" as the bytes the phone holds after its run.
TEST_F(RfSelfCalRunTest, V7ItemsLandAsThePhonesBytes) {
    UseV7();
    UseCfg("[Self Calibration]\nTimeout = 30000\n");
    ASSERT_EQ(Run(6, 0), 0u) << item_->ErrorStatus().GetDetail();
    EXPECT_EQ(Fields("QUOR_MMRf_StartSelfCal_V7_r"),
              (std::vector<std::string>{"timeout=30000 stage=0"}));
    const auto profile = quorsim::self_cal::Profile(Id());
    ASSERT_EQ(profile.v7.size(), 3u);
    const std::vector<std::pair<uint16_t, uint16_t>> expected = {{3, 10}, {7, 40000}, {9, 2}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const std::vector<uint8_t> bytes = StoredV7(expected[i].first);
        ASSERT_EQ(bytes.size(), expected[i].second);
        EXPECT_EQ(ResultValue(kRfSelfCalSection, profile.v7[i].key), Hex(bytes));
    }
    // The file on disk holds them too: the driver saved it.
    TIniFile saved(resultPath_.c_str());
    EXPECT_EQ(saved.ReadString(kRfSelfCalSection, profile.v7[2].key.c_str(), ""), Hex(StoredV7(9)));
}

// V2 reads items of 40,000, 30,000 and 10 bytes in the groups {0} and {1, 2}, and writes each
// item under its key into the RAT's own section.
TEST_F(RfSelfCalRunTest, V2ReadsInGroupsIntoTheRatSection) {
    UseV2(1u << 6);
    ASSERT_EQ(Run(6, 1), 0u) << item_->ErrorStatus().GetDetail();
    EXPECT_EQ(
        Fields("QUOR_MMRf_GetSelfCalData_V2_r"),
        (std::vector<std::string>{"timeout=5000 count=1 first=0", "timeout=5000 count=2 first=1"}));
    const auto profile = quorsim::self_cal::Profile(Id());
    for (uint16_t i = 0; i < profile.v2.size(); ++i) {
        SCOPED_TRACE(i);
        const auto bytes = quorsim::self_cal::Stored(Id(), Generation::kV2, kMultiModeBit, 1, i);
        ASSERT_EQ(bytes.size(), profile.v2[i].size);
        EXPECT_EQ(ResultValue("Multi-Mode RF SELF CAIBRATION", profile.v2[i].key), Hex(bytes));
    }
    EXPECT_FALSE(Result().SectionExists(kRfSelfCalSection));

    // A stage the phone does not run reads and writes nothing.
    auto profile2 = profile;
    profile2.v2StageSupported = false;
    quorsim::self_cal::SetProfile(Id(), profile2);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(6, 0), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetSelfCalData_V2_r"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("Pre-self-k stage is not support"), 1u);
}

// V1 (which wins over V2 and V7 for the same RAT) writes every result back to the phone and
// into the file; the phone then holds what it calibrated.
TEST_F(RfSelfCalRunTest, V1WritesResultsBackAndToTheFile) {
    UseV1(1u << 1);
    UseV2(1u << 1);
    UseV7();
    item_ = std::make_unique<CTdscdmaSelfCalClass>(Handle(), id_, 0);
    ASSERT_EQ(item_->RunCalibration(false), 0u) << item_->ErrorStatus().GetDetail();
    EXPECT_EQ(Sent("QUOR_MMRf_StartSelfCal_V2_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartSelfCal_V7_r"), 0u);
    const uint16_t bit = 1u << 1;
    EXPECT_EQ(quorsim::self_cal::V1Writes(Id()),
              (std::vector<std::pair<uint16_t, uint16_t>>{{bit, 0}, {bit, 1}}));
    const auto profile = quorsim::self_cal::Profile(Id());
    for (uint16_t i = 0; i < profile.v1.size(); ++i) {
        const auto bytes = quorsim::self_cal::Stored(Id(), Generation::kV1, bit, 0, i);
        ASSERT_EQ(bytes.size(), profile.v1[i].size);
        EXPECT_EQ(ResultValue("TDSCDMA RF SELF CAIBRATION", profile.v1[i].key), Hex(bytes));
    }
}

// The WCDMA item is the base bound to WCDMA: its bit (8) in the phone's V1 ratmap, its own
// section; a phone whose V1 ratmap names only another RAT gives it no generation to run.
TEST_F(RfSelfCalRunTest, TheWcdmaItemRunsUnderWcdmasBitAndSection) {
    const uint16_t bit = 1u << 3;
    UseV1(bit);
    item_ = std::make_unique<CWcdmaSelfCalClass>(Handle(), id_, 0);
    ASSERT_EQ(item_->RunCalibration(false), 0u) << item_->ErrorStatus().GetDetail();
    EXPECT_STREQ(item_->GetClassName(), "CWcdmaSelfCalClass");
    EXPECT_EQ(quorsim::self_cal::V1Writes(Id()),
              (std::vector<std::pair<uint16_t, uint16_t>>{{bit, 0}, {bit, 1}}));
    const auto profile = quorsim::self_cal::Profile(Id());
    ASSERT_FALSE(profile.v1.empty());
    for (uint16_t i = 0; i < profile.v1.size(); ++i) {
        const auto bytes = quorsim::self_cal::Stored(Id(), Generation::kV1, bit, 0, i);
        EXPECT_EQ(ResultValue("WCDMA RF SELF CAIBRATION", profile.v1[i].key), Hex(bytes));
    }
    EXPECT_FALSE(Result().SectionExists("TDSCDMA RF SELF CAIBRATION"));

    const size_t writes = quorsim::self_cal::V1Writes(Id()).size();
    UseV1(1u << 1);
    item_ = std::make_unique<CWcdmaSelfCalClass>(Handle(), id_, 0);
    EXPECT_EQ(item_->RunCalibration(false), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 4004);
    EXPECT_EQ(quorsim::self_cal::V1Writes(Id()).size(), writes);
}

// A post-stage item on a V1 phone, a bypassed RAT and a RAT outside every generation: the
// first two do nothing and pass, the last fails with 4004.
TEST_F(RfSelfCalRunTest, GatesAndMissingGeneration) {
    UseV1(1u << 0);
    UseV7();
    EXPECT_EQ(Run(4, 1), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartSelfCal_V7_r"), 0u);

    Phone().mmrf.items[self_cal_testing::kItemV1] = 0;
    UseCfg("[Self Calibration]\nBypass Self Calibration Bitmap = 64\n");
    EXPECT_EQ(Run(6, 0), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartSelfCal_V7_r"), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith(
                  "CRfSelfCalClass::StartCalibration() : Bypass Self calibration flow"),
              1u);

    Phone().mmrf.items[self_cal_testing::kItemV7] = 0;
    UseCfg("[Self Calibration]\n");
    EXPECT_EQ(Run(3, 0), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 4004);
}

// A V7 start answered with status 0 fails with 4001 unless the check is skipped; skipped, it
// reads and writes nothing. A status of 2 with the skip is read and written.
TEST_F(RfSelfCalRunTest, V7StatusAndSkip) {
    UseV7();
    auto profile = quorsim::self_cal::Profile(Id());
    profile.v7Status = 0;
    quorsim::self_cal::SetProfile(Id(), profile);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 4001);
    EXPECT_EQ(Sent("QUOR_MMRf_GetSelfCalDataString_V7_r"), 0u);

    UseCfg("[Self Calibration]\nSkip_SelfCal_Fail_Check = 1\n");
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetSelfCalDataString_V7_r"), 0u);
    EXPECT_FALSE(Result().SectionExists(kRfSelfCalSection));
    EXPECT_EQ(mmrf_testing::LinesWith(", but skipped failure!"), 1u);

    profile.v7Status = 2;
    quorsim::self_cal::SetProfile(Id(), profile);
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(ResultValue(kRfSelfCalSection, profile.v7[0].key), Hex(StoredV7(3)));
}

// The phone's debug messages are logged between the banners; a failed query only warns.
TEST_F(RfSelfCalRunTest, DebugMessagesAreLoggedAndTheirFailureOnlyWarns) {
    UseV7();
    auto profile = quorsim::self_cal::Profile(Id());
    profile.debugMessages = 3;
    quorsim::self_cal::SetProfile(Id(), profile);
    ASSERT_EQ(Run(), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("There are 3 debug messages reported by target"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("message 2 - self-k step 2 settled"), 1u);

    quorsim::failures::Inject({"QUOR_MMRf_GetSelfCalDebugInfo_V7_r", 1, 1, Id(), 9, "busy"});
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_GetSelfCalDebugInfo_V7_r (9) busy"), 1u);
}

// A failing command of the run ends it with its error, never with a pass; a phone that names
// fewer keys than results fails with 3000.
TEST_F(RfSelfCalRunTest, FailuresEndTheRun) {
    struct Case {
        const char* function;
        unsigned int nth;
        int generation;  // 1, 2 or 7
        int code;
    };
    const Case cases[] = {
        {"QUOR_MMRf_StartSelfCal_V7_r", 1, 7, 4001},
        {"QUOR_MMRf_GetSelfCalDataString_V7_r", 1, 7, 4001},
        {"QUOR_MMRf_GetSelfCalData_V7_r", 2, 7, 4001},
        {"QUOR_MMRf_StartSelfCal_V2_r", 1, 2, 4001},
        {"QUOR_MMRf_GetSelfCalData_V2_r", 2, 2, 4001},
        {"QUOR_MMRf_GetSelfCalDataString_V2_r", 1, 2, 4001},
        {"QUOR_MMRf_StartSelfCal_r", 1, 1, 4001},
        {"QUOR_MMRf_GetSelfCalData_r", 2, 1, 4001},
        {"QUOR_MMRf_GetSelfCalDataString_r", 1, 1, 4001},
        {"QUOR_MMRf_SetSelfCalData_r", 1, 1, 4001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        Phone().mmrf.items[self_cal_testing::kItemV1] = c.generation == 1 ? 0x101u : 0u;
        Phone().mmrf.items[self_cal_testing::kItemV2] = c.generation == 2 ? 0x101u : 0u;
        Phone().mmrf.items[self_cal_testing::kItemV7] = c.generation == 7 ? 1u : 0u;
        quorsim::failures::Inject({c.function, c.nth, 1, Id(), 5, "refused"});
        EXPECT_EQ(Run(6, 0), 1u);
        EXPECT_EQ(item_->ErrorStatus().GetCode(), c.code);
        EXPECT_NE(std::string(item_->ErrorStatus().GetDetail()).find(c.function),
                  std::string::npos);
        quorsim::failures::Clear();
    }

    UseV1(1u << 6);
    Phone().mmrf.items[self_cal_testing::kItemV7] = 0;
    auto profile = quorsim::self_cal::Profile(Id());
    profile.v1KeyCount = 1;
    quorsim::self_cal::SetProfile(Id(), profile);
    EXPECT_EQ(Run(6, 0), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 3000);
    EXPECT_STREQ(item_->ErrorStatus().GetDetail(),
                 "QUORCalibrationLibrary::CRfSelfCalClass::GetSelfCalibrationResult");
    EXPECT_EQ(quorsim::self_cal::V1Writes(Id()).size(), 0u);
}

// More V1 results than the key record can name fail with 3000 before any is read.
TEST_F(RfSelfCalRunTest, MoreResultsThanKeysFail) {
    UseV1(1u << 6);
    auto profile = quorsim::self_cal::Profile(Id());
    profile.v1.assign(65, {0, 4, "RFSELF_MANY"});
    quorsim::self_cal::SetProfile(Id(), profile);
    EXPECT_EQ(Run(6, 0), 1u);
    EXPECT_EQ(item_->ErrorStatus().GetCode(), 3000);
    EXPECT_EQ(Sent("QUOR_MMRf_GetSelfCalData_r"), 0u);
}

// Out-of-range settings are refused with the CFG's 1002 before anything is sent; the skip
// switch is a boolean, so 2 reads as off rather than being refused.
TEST_F(RfSelfCalRunTest, SettingsOutsideTheirRowsAreRefused) {
    UseV7();
    for (const char* cfg : {"Timeout = -1\n", "Skip_SelfCal_Fail_Check = Y\n",
                            "Bypass Self Calibration Bitmap = x\n"}) {
        SCOPED_TRACE(cfg);
        UseCfg(std::string("[Self Calibration]\n") + cfg);
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(item_->ErrorStatus().GetCode(), 1002);
        EXPECT_EQ(Sent("QUOR_MMRf_StartSelfCal_V7_r"), 0u);
    }
    UseCfg("[Self Calibration]\nSkip_SelfCal_Fail_Check = 2\n");
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(mmrf_testing::LinesWith("Skip self calibraiton failure check"), 0u);
    // Any time-out the command's unsigned field holds reaches the phone as written.
    for (const char* timeout : {"0", "7200000"}) {
        SCOPED_TRACE(timeout);
        UseCfg(std::string("[Self Calibration]\nTimeout = ") + timeout + "\n");
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 0u);
        EXPECT_EQ(Fields("QUOR_MMRf_StartSelfCal_V7_r"),
                  (std::vector<std::string>{std::string("timeout=") + timeout + " stage=0"}));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
