#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/smart/mmrf_smart_char_util.h"
#include "smart_char_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using smart_char_testing::kBandInfoCount;
using smart_char_testing::kV9Count;
using smart_char_testing::kV9Data;
using smart_char_testing::SmartCharPhoneTest;

class SmartCharUtilTest : public SmartCharPhoneTest {
  protected:
    int32_t CodeOfConstruction() {
        try {
            CMmrfSmartCharUtil util(*Handle(), Id(), 0, kSmartCharOpApt);
        } catch (const CQuorErrorStatus& e) {
            detail_ = e.GetDetail();
            return e.GetCode();
        }
        return 0;
    }
    std::string detail_;
};

// The ranges are the phone's rows merged per band, the duplex modes its band information; a
// second utility on the same handle is served without a command to the phone.
TEST_F(SmartCharUtilTest, RangesAndDuplexComeFromThePhoneOncePerHandle) {
    CMmrfSmartCharUtil util(*Handle(), Id(), 0, kSmartCharOpApt);
    double start = 0, end = 0;
    ASSERT_TRUE(util.GetUpLinkFrequencyInfo(1, &start, &end));
    EXPECT_DOUBLE_EQ(start, 1920.0);
    EXPECT_DOUBLE_EQ(end, 1980.0);
    ASSERT_TRUE(util.GetDownLinkFrequencyInfo(1, &start, &end));
    EXPECT_DOUBLE_EQ(start, 2110.0);
    EXPECT_DOUBLE_EQ(end, 2170.0);
    EXPECT_FALSE(util.GetUpLinkFrequencyInfo(3, &start, &end));
    EXPECT_DOUBLE_EQ(start, 2110.0);  // left as it was
    EXPECT_FALSE(util.IsDuplexTddMode(1));
    EXPECT_TRUE(util.IsDuplexTddMode(41));
    EXPECT_EQ(util.CalculateDownLinkFrequency(1, 19500), 21400);

    const size_t counts = Sent(kV9Count), data = Sent(kV9Data), bands = Sent(kBandInfoCount);
    EXPECT_GE(counts, 1u);
    EXPECT_EQ(bands, 1u);
    CMmrfSmartCharUtil second(*Handle(), Id(), 16, kSmartCharOpDpd);
    EXPECT_TRUE(second.IsLte());
    EXPECT_EQ(Sent(kV9Count), counts);
    EXPECT_EQ(Sent(kV9Data), data);
    EXPECT_EQ(Sent(kBandInfoCount), bands);
    EXPECT_EQ(mmrf_testing::LinesWith("LTE, band:   1, TX startFreq: 1920000, TX endFreq: 1980000"),
              2u);
}

// Without band information the duplex mode follows the band number.
TEST_F(SmartCharUtilTest, WithoutBandInformationTheBandNumberDecides) {
    Phone().mmrf.items[kMmrfItemSupportExtraBandInfo] = mmrf_testing::Capable(0);
    CMmrfSmartCharUtil util(*Handle(), Id(), 0, kSmartCharOpApt);
    EXPECT_EQ(Sent(kBandInfoCount), 0u);
    EXPECT_TRUE(util.IsDuplexTddMode(41));
    EXPECT_TRUE(util.IsDuplexTddMode(33));
    EXPECT_FALSE(util.IsDuplexTddMode(32));
    EXPECT_TRUE(util.IsDuplexTddMode(52));
    // Band 13 is not described: its downlink is the fallback offset, with a warning.
    EXPECT_EQ(util.CalculateDownLinkFrequency(13, 7820), 7510);
    EXPECT_EQ(util.CalculateDownLinkFrequency(22, 34500), 35500);
    EXPECT_EQ(mmrf_testing::LinesWith("for Band13, UL frequency to DL frequency failed"), 1u);
    try {
        util.CalculateDownLinkFrequency(99, 100);
        ADD_FAILURE() << "band 99 has no downlink";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 1002);
    }
}

// A generation other than the V9 queries' still asks the band information, then fails 4005;
// an unanswered verify query fails 4004 with its own text.
TEST_F(SmartCharUtilTest, ConstructionFailures) {
    SetGeneration(6);
    EXPECT_EQ(CodeOfConstruction(), 4005);
    EXPECT_EQ(detail_, "unexpected generation");
    EXPECT_EQ(Sent(kBandInfoCount), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("Not initialize Cal index to verify index mapping table"),
              1u);

    struct Case {
        const char* function;
        const char* text;
    };
    for (const Case& c : {Case{kV9Count, "DQ(E_EN_QUERY_V9_TX_VERIFY_IDX_INFO) fail"},
                          Case{kV9Data, "DQ(E_EN_QUERY_V9_TX_VERIFY_IDX_INFO) fail"}}) {
        SCOPED_TRACE(c.function);
        handle_->ResetTargetInfo();
        SetGeneration(7);
        quorsim::failures::Inject({c.function, 1, 0, Id(), 9, "refused"});
        EXPECT_EQ(CodeOfConstruction(), 4004);
        EXPECT_NE(detail_.find(c.text), std::string::npos) << detail_;
        quorsim::failures::Clear();
    }
}

TEST_F(SmartCharUtilTest, NrSelectorsAndGeneration) {
    // APT passes the selector, the others the multi-mode RAT code; NR asks its own generation.
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = mmrf_testing::Capable(2);
    for (const auto& [code, mode] : {std::pair<uint8_t, uint8_t>{1, kSmartCharOpApt},
                                     std::pair<uint8_t, uint8_t>{32, kSmartCharOpEt}}) {
        try {
            CMmrfSmartCharUtil util(*Handle(), Id(), code, mode);
            ADD_FAILURE() << "NR generation 2 is not the V9 queries'";
        } catch (const CQuorErrorStatus& e) {
            EXPECT_EQ(e.GetCode(), 4005);
            EXPECT_STREQ(
                e.GetItemText(),
                CQuorErrorStatus(4005, ITEM_INDEX_TUNING,
                                 mode == 0 ? MODE_INDEX_APT : MODE_INDEX_ET, RAT_INDEX_NR, nullptr)
                    .GetItemText());
        }
    }
}

TEST_F(SmartCharUtilTest, ConfigurationChecks) {
    UseCfg(
        "[LTE Common]\nLTE_BAND=1,3,41\n[Lab Tool Common Settings]\n"
        "Read_Initial_Tuning_Data_from_Device=0\n");
    CMmrfSmartCharUtil util(*Handle(), Id(), 0, kSmartCharOpApt);
    EXPECT_TRUE(util.IsCalTheBand({}));
    EXPECT_TRUE(util.IsCalTheBand({1, 41}));
    EXPECT_FALSE(util.IsCalTheBand({1, 7}));
    EXPECT_EQ(mmrf_testing::LinesWith("No LTE band(7) specified for test in cfg [LTE Common] "
                                      "LTE_BAND ="),
              1u);
    EXPECT_NO_THROW(util.CheckValueInList(3, {1, 3}, "route"));
    try {
        util.CheckValueInList(5, {1, 3}, "route not listed.");
        ADD_FAILURE() << "5 is not listed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4004);
        EXPECT_STREQ(e.GetDetail(), "route not listed. Current value: 5");
    }
    // A later failure without a detail carries none, not the last one's.
    try {
        util.CalculateDownLinkFrequency(99, 100);
        ADD_FAILURE() << "band 99 has no downlink";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 1002);
        EXPECT_STREQ(e.GetDetail(), "");
    }
    // Only the ET mode reads the initial data from the phone, and the CFG may turn it off.
    EXPECT_FALSE(util.IsInitDataFromTarget());
    CMmrfSmartCharUtil et(*Handle(), Id(), 16, kSmartCharOpEt);
    EXPECT_FALSE(et.IsInitDataFromTarget());
    UseCfg("[LTE Common]\nLTE_BAND=\n");
    EXPECT_TRUE(et.IsInitDataFromTarget());
    EXPECT_FALSE(util.IsCalTheBand({1}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
