// The TD-SCDMA Rx gain variants on the bench: eight LNA modes from the phone's calibration
// information or the CFG, and the external LNA's and its bypass's tables on the NV bands whose
// flags name them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "items/tdscdma/tdscdma_agc_elna_class.h"
#include "items/tdscdma/tdscdma_agc_elna_v3_class.h"
#include "items/tdscdma/tdscdma_agc_v3_class.h"
#include "tdscdma_agc_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using agc_testing::kMaxima;
using agc_testing::kSections;
using agc_testing::TdscdmaAgcTest;
using tdscdma_testing::Link;

constexpr uint16_t kAgcExtLevel = 1u << 8;
constexpr uint16_t kAgcExt8Level = 1u << 9;
constexpr uint16_t kCalGetInfo = 1u << 11;
constexpr double kEightPowers[8] = {-85.0, -75.0, -65.0, -55.0, -45.0, -40.0, -35.0, -32.0};
// elna_info: NV band 0 has the external LNA (bit 2) and its bypass (bit 4), NV band 1 only the
// bypass (bit 5).
constexpr uint32_t kElnaInfo = (1u << 2) | (1u << 4) | (1u << 5);

class TdscdmaAgcVariantsTest : public TdscdmaAgcTest {
  protected:
    void UseEightModePhone(uint16_t extra = 0, uint8_t modes = 8) {
        phone_.capability = static_cast<uint16_t>(0x13 | kAgcExt8Level | extra);
        phone_.basebandChipId = 4;  // a newer chip: the gain index is sent, no tracking
        DescribePhone();
        TdscdmaCalInfoRecord info{};
        info.lnaModeCount = modes;
        info.elnaModeCount = 2;
        info.elnaBypassModeCount = 1;
        for (int mode = 0; mode < 8; ++mode) {
            info.downlinkPower[mode] = static_cast<int32_t>(kEightPowers[mode]);
            info.gainIndex[mode] = 0x100u + 10u * mode;  // only the low byte counts
            info.elnaDownlinkPower[mode] = -70 + mode;
            info.elnaBypassDownlinkPower[mode] = -60 + mode;
        }
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.records["ZEB_RFCAL_GetCalInfo_r"].assign(
            reinterpret_cast<const uint8_t*>(&info), reinterpret_cast<const uint8_t*>(&info + 1));
        quorsim::capability::SetProfile(Id(), profile);
    }
};

// From the phone's calibration information: eight modes at its powers and gain indices, the
// records' 8-mode layout through the eight-mode command with version 2; the phone's reports in
// the top mode then follow the antenna level.
TEST_F(TdscdmaAgcVariantsTest, EightModesFromTheCalibrationInformation) {
    UseEightModePhone(kCalGetInfo);
    phone_.calibrationItems[7] = 1u | (5u << 2);
    DescribePhone();
    auto item = Run<CTdscdmaAgcV3Class>(
        "1850-1930MHz_MAX_RX_LOSS=9,9,9\n2010-2025MHz_MAX_RX_LOSS=9,9,9\n"
        "1850-1930MHz_MIN_RX_LOSS=-9,-9,-9\n2010-2025MHz_MIN_RX_LOSS=-9,-9,-9\n");
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(item->GetCalibratedModeCount(), 8u);
    for (int band = 0; band < 2; ++band) {
        for (int mode = 0; mode < 8; ++mode) {
            EXPECT_EQ(item->Record(band).PathLoss(mode, 1),
                      ExpectedLoss(band, mode, 1, Link{}, true, kEightPowers[mode]))
                << "band " << band << " mode " << mode;
        }
    }
    size_t middleMode = 0;
    for (const std::string& fields : FieldsOf("ZEB_CAL_agc_ex_r")) {
        middleMode += fields.find("mode=1 gain=10 tracking=0") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(middleMode, 6u) << "the gain index's low byte, at every point of both bands";
    ASSERT_EQ(Sent("ZEB_Quor_NVRAM_Pathloss_8level_Write_r"), 4u);
    EXPECT_NE(FieldsOf("ZEB_Quor_NVRAM_Pathloss_8level_Write_r").back().find("version=2"),
              std::string::npos);
    EXPECT_EQ(Sent("ZEB_Quor_NVRAM_Pathloss_Write_r"), 0u);
    EXPECT_FALSE(
        CalibrationData().ReadString(kSections[1], "Subband RX loss ext3 mode", "").empty());

    EXPECT_NEAR(ReportNowEighths(1, -40.0, 10110, 7) / 8.0, -40.0, 0.125 + 1e-9);
}

// Without the calibration information the CFG gives modes 4 to 7, each defaulting to mode 0's;
// the records go through their NVRAM record in the 8-mode layout.
TEST_F(TdscdmaAgcVariantsTest, EightModesFromTheCfgDefaultToTheHighMode) {
    UseEightModePhone();
    cfg_ = "[TDSCDMA Common]\nTDSCDMA_BAND_CONFIG=0x01\n[TDSCDMA RSSI table]\n";
    auto item = Run<CTdscdmaAgcV3Class>(
        "TDSCDMA_RSSI_CAL_MODE_NUM=8\nTDSCDMA_RSSI_P_DL_EXT1_MODE=-60\n"
        "1850-1930MHz_MAX_RX_LOSS=9,9,9\n2010-2025MHz_MAX_RX_LOSS=9,9,9\n"
        "1850-1930MHz_MIN_RX_LOSS=-9,-9,-9\n"
        "2010-2025MHz_MIN_RX_LOSS=-9,-9,-9\n");
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(item->Record(1).PathLoss(4, 0), ExpectedLoss(1, 4, 0, Link{}, true, -80.0));
    EXPECT_EQ(item->Record(1).PathLoss(5, 0), ExpectedLoss(1, 5, 0, Link{}, true, -60.0));
    // The 8-mode layout starts at byte 382 of the record: maxima, then the losses.
    EXPECT_EQ(RecordField(agc_testing::kLids[1], 382 + 30 + 2 * (15 * 5 + 0), 2, true),
              item->Record(1).PathLoss(5, 0));
    EXPECT_EQ(RecordField(agc_testing::kLids[1], 382, 2), kMaxima[1][0]);
}

// A phone that is not an eight-mode receiver, or one whose information names more than eight
// modes, is refused before anything is measured.
TEST_F(TdscdmaAgcVariantsTest, PhonesTheEightModeItemCannotServeAreRefused) {
    struct Case {
        uint16_t capability;
        uint8_t modes;
        const char* detail;
    };
    const Case cases[] = {
        {kAgcExt8Level | kAgcExtLevel, 8, "MS_CAPABILITY_RX_EXTENTION_LEVEL_CHECK = 1"},
        {0, 8, "MS_CAPABILITY_RX_EXTENTION_LEVEL_EIGHT_CHECK = 0"},
        {kAgcExt8Level | kCalGetInfo, 9,
         "ZEB_RFCAL_GetCalInfo_r LNA mode count = 9 (more than 8 LNA modes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        UseEightModePhone(0, c.modes);
        phone_.capability = static_cast<uint16_t>(0x13 | c.capability);
        DescribePhone();
        quorsim::journal::Clear();
        auto item = Run<CTdscdmaAgcV3Class>();
        EXPECT_EQ(result_, 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4004);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), c.detail);
        EXPECT_EQ(Sent("ZEB_CAL_agc_ex_r"), 0u);
    }
    quorsim::failures::Clear();
    UseEightModePhone(kCalGetInfo);
    Fail("ZEB_RFCAL_GetCalInfo_r");
    auto item = Run<CTdscdmaAgcV3Class>();
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
}

// On the eight-mode external-LNA item NV band 0 (both flags) takes the external LNA's tables,
// NV band 1 (bypass only) the bypass tables, each with its own mode count.
TEST_F(TdscdmaAgcVariantsTest, ExternalLnaAndBypassTablesByBand) {
    UseEightModePhone();
    phone_.calibrationItems[8] = kElnaInfo;
    DescribePhone();
    auto item = Run<CTdscdmaAgcElnaV3Class>(
        "TDSCDMA_RSSI_CAL_MODE_NUM_ELNA=2\nTDSCDMA_RSSI_P_DL_MID_MODE_ELNA=-62\n"
        "TDSCDMA_RSSI_CAL_MODE_NUM_ELNA_BYPASS=1\nTDSCDMA_RSSI_P_DL_HIGH_MODE_ELNA_BYPASS=-58\n"
        "1850-1930MHz_MAX_RX_LOSS=9,9,9\n2010-2025MHz_MAX_RX_LOSS=9,9,9\n"
        "1850-1930MHz_MIN_RX_LOSS=-9,-9,-9\n2010-2025MHz_MIN_RX_LOSS=-9,-9,-9\n");
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    for (int point = 0; point < 3; ++point) {
        EXPECT_EQ(item->Record(0).PathLoss(0, point),
                  ExpectedLoss(0, 0, point, Link{}, true, -75.0));
        EXPECT_EQ(item->Record(0).PathLoss(1, point),
                  ExpectedLoss(0, 1, point, Link{}, true, -62.0));
        EXPECT_EQ(item->Record(0).PathLoss(2, point), 0) << "two modes on the external LNA";
        EXPECT_EQ(item->Record(1).PathLoss(0, point),
                  ExpectedLoss(1, 0, point, Link{}, true, -58.0));
        EXPECT_EQ(item->Record(1).PathLoss(1, point), 0) << "one mode on the bypass";
    }
}

// The four-mode external-LNA item: the band with the external LNA at its high, middle and low
// powers, the other band at the plain ones.
TEST_F(TdscdmaAgcVariantsTest, ExternalLnaBandUsesItsOwnPowers) {
    phone_.calibrationItems[8] = 1u << 3;  // NV band 1
    DescribePhone();
    auto item = Run<CTdscdmaAgcElnaClass>(
        "TDSCDMA_RSSI_P_DL_HIGH_MODE_ELNA=-70\n"
        "1850-1930MHz_MAX_RX_LOSS=9,9,9\n"
        "2010-2025MHz_MAX_RX_LOSS=9,9,9\n"
        "1850-1930MHz_MIN_RX_LOSS=-9,-9,-9\n"
        "2010-2025MHz_MIN_RX_LOSS=-9,-9,-9\n");
    ASSERT_EQ(result_, 0u) << item->ErrorStatus().GetDetail();
    EXPECT_EQ(item->Record(1).PathLoss(0, 2), ExpectedLoss(1, 0, 2, Link{}, true, -70.0));
    EXPECT_EQ(item->Record(1).PathLoss(1, 2), ExpectedLoss(1, 1, 2, Link{}, true, -50.0));
    EXPECT_EQ(item->Record(0).PathLoss(0, 2), ExpectedLoss(0, 0, 2, Link{}, true, -80.0));
    EXPECT_EQ(item->GetTdaRssiDlPower(1, 3), 0.0) << "no fourth mode on this phone";
    EXPECT_FALSE(driver_testing::LinesWith(
                     "CTdscdmaAgcElnaClass::GetTdaRssiDlPower() lna_mode(3) > E_TD_A_LNA_MODE_NUM")
                     .empty());
    EXPECT_EQ(item->GetTdaRfGain(1, 3), 0);
    EXPECT_FALSE(driver_testing::LinesWith(
                     "CTdscdmaAgcElnaClass::GetTdaRfGain() lna_mode(3) > E_TD_A_LNA_MODE_NUM")
                     .empty());
    // A mode beyond every table is named as the base item's.
    EXPECT_EQ(item->GetTdaRfGain(1, 9), 0);
    EXPECT_FALSE(
        driver_testing::LinesWith("CTdscdmaAgcClass::GetTdaRfGain() lna_mode(9) not existed")
            .empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
