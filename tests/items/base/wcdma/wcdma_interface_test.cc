#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "items/base/legacy_rat_test_support.h"
#include "items/base/wcdma/wcdma_interface.h"
#include "quorsim/wcdma_test_mode.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::LinesWith;
using wcdma_testing::PhoneWithBands;
using wcdma_testing::WcdmaHandleTest;

constexpr const char kV5Query[] = "QUOR_3Grf_GetCalInfoV5_r";
constexpr const char kV3Query[] = "QUOR_3Grf_GetCalInfoV3_r";

class WcdmaInterface : public WcdmaHandleTest {
  protected:
    // An interface whose CFG band mask is `mask`.
    std::unique_ptr<IWcdmaInterface> Build(const char* mask) {
        UseCfg(std::string("[WCDMA Common]\r\nWCDMA_BAND = ") + mask + "\r\n");
        auto wcdma = std::make_unique<IWcdmaInterface>(handle_, id_, &m_status, false);
        wcdma->ParseWcdmaCalibrationConfig(id_, handle_->GetCfg());
        return wcdma;
    }
    CQuorErrorStatus m_status;
};

TEST_F(WcdmaInterface, CapabilityQuestionsReadTheCopyTakenAtConstruction) {
    S_WCDMA_UE_CAPABILITY phone = PhoneWithBands(0);
    phone.capability = kWcdmaCapabilityRxdBit;
    phone.bandSupport = 0x0B;     // bands 1, 2, 4
    phone.rxdBandSupport = 0x02;  // band 2
    phone.calibrationItems[kWcdmaCalItemElnaAddition] = quorsim::capability::Capable(0x01);
    phone.calibrationItems[kWcdmaCalItemElnaAdditionDiversityPath] =
        quorsim::capability::Capable(0x03);
    phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = 0x5A1;  // Tx 10, Rx 5
    UsePhone(phone);
    auto wcdma = Build("0x0E");
    wcdma_testing::g_wcdma = PhoneWithBands(0);  // a later record does not reach the copy

    EXPECT_FALSE(wcdma->IsBandSupported(id_, 0, wcdma->GetConfiguredBandMask()));
    EXPECT_TRUE(wcdma->IsBandSupported(id_, 1, wcdma->GetConfiguredBandMask()));
    EXPECT_FALSE(wcdma->IsBandSupported(id_, 2, wcdma->GetConfiguredBandMask()));
    EXPECT_TRUE(wcdma->IsBandSupported_RxD(id_, 1, 0x0E));
    EXPECT_FALSE(wcdma->IsBandSupported_RxD(id_, 3, 0x0E));
    EXPECT_EQ(wcdma->GetFirstSupportedBand(id_, 0x0E), 1u);
    // No band both supported and selected: band 1's index, as the callers expect.
    EXPECT_EQ(wcdma->GetFirstSupportedBand(id_, 0x04), 0u);
    EXPECT_EQ(wcdma->GetElnaPathType(id_, 0), 3u);
    EXPECT_EQ(wcdma->GetElnaPathType(id_, 1), 1u) << "diversity only";
    EXPECT_EQ(wcdma->GetElnaPathType(id_, 2), 0u);
    EXPECT_EQ(wcdma->GetCapabilityLevel(), 10u);
    EXPECT_EQ(wcdma->GetRxCapabilityLevel(), 5u);
}

TEST_F(WcdmaInterface, RxdNeedsTheCapabilityBitAndLpmOffsetTypeNeedsAKnownScheme) {
    struct Case {
        uint32_t word;
        uint32_t type;
    };
    const Case cases[] = {
        {(3u << 2) | (1u << 7) | 1u, 1},
        {(6u << 2) | (3u << 7) | 1u, 2},
        {(6u << 2) | (1u << 7) | 1u, 0},
        {(6u << 2) | (3u << 7), 0},  // not valid
    };
    for (const Case& c : cases) {
        S_WCDMA_UE_CAPABILITY phone = PhoneWithBands(2);
        phone.rxdBandSupport = 0x03;
        phone.calibrationItems[kWcdmaCalItemRxGainLpmOffset] = c.word;
        UsePhone(phone);
        IWcdmaInterface wcdma(handle_, id_, &m_status, false);
        EXPECT_EQ(wcdma.GetRxGainLpmOffsetType(), c.type) << std::hex << c.word;
        EXPECT_FALSE(wcdma.IsBandSupported_RxD(id_, 0, 0x03)) << "capability bit 6 clear";
    }
}

TEST_F(WcdmaInterface, BandByUarfcnNeedsAChannelOfABandThePhoneSupports) {
    S_WCDMA_UE_CAPABILITY phone = PhoneWithBands(0);
    phone.bandSupport = (1u << 10) | (1u << 11);  // bands 11 and 12
    UsePhone(phone);
    auto wcdma = Build("0x01");
    uint32_t band = 99;
    EXPECT_TRUE(wcdma->GetBandByUarfcn(id_, 3650, false, &band));
    EXPECT_EQ(band, 11u);
    EXPECT_TRUE(wcdma->GetBandByUarfcn(id_, 3500, false, &band));
    EXPECT_EQ(band, 10u);
    EXPECT_TRUE(LinesWith("is not supported in target side").empty());

    // Downlink 412 is an additional channel of band 2 only, which the phone lacks.
    band = 99;
    EXPECT_FALSE(wcdma->GetBandByUarfcn(id_, 412, true, &band));
    EXPECT_EQ(band, 1u);
    EXPECT_EQ(LinesWith("Get the Band by uarfcn(412) ==> But this Band2 is not supported in "
                        "target side.")
                  .size(),
              1u);
    // Uplink 0 lies in the empty ranges of bands 15 to 18: four warnings, the last band kept.
    EXPECT_FALSE(wcdma->GetBandByUarfcn(id_, 0, false, &band));
    EXPECT_EQ(band, 17u);
    EXPECT_EQ(LinesWith("Get the Band by uarfcn(0)").size(), 4u);
}

TEST_F(WcdmaInterface, ConfiguredBandsComeFromTheCfgAsHexadecimal) {
    EXPECT_EQ(Build("0x06")->GetConfiguredBandMask(), 0x06u);
    UseCfg("[WCDMA Common]\r\n");
    IWcdmaInterface wcdma(handle_, id_, &m_status, false);
    EXPECT_EQ(wcdma.GetConfiguredBandMask(), 0u) << "nothing before the parse";
    wcdma.ParseWcdmaCalibrationConfig(id_, handle_->GetCfg());
    EXPECT_EQ(wcdma.GetConfiguredBandMask(), 0x01u) << "default band 1";
}

TEST_F(WcdmaInterface, AfcDacComesFromAndGoesBackToTheHandle) {
    SeedNvramDac(1500);
    auto wcdma = Build("0x01");
    EXPECT_EQ(wcdma->GetStoredAfcDac(), 0u);
    EXPECT_EQ(wcdma->GetAfcDac(id_), 1500);
    EXPECT_EQ(wcdma->GetStoredAfcDac(), 1500u);
    ASSERT_TRUE(handle_->SetAfcDac(4321));
    EXPECT_EQ(wcdma->GetAfcDac(id_), 4321) << "each call asks the handle again";
    ASSERT_TRUE(handle_->SetAfcDac(1));
    EXPECT_EQ(wcdma->SetAfcDac(id_), 1);
    EXPECT_EQ(handle_->GetAfcDac(), 4321);
}

TEST_F(WcdmaInterface, RxPortBroadcastNeedsTheInstrumentAndNoDisablingCfg) {
    EXPECT_TRUE(Build("0x01")->IsRxPortBroadcastSupported(id_));
    UseCfg("[WCDMA Common]\r\nDisable RX Port Broadcast = 1\r\n");
    IWcdmaInterface disabled(handle_, id_, &m_status, false);
    EXPECT_FALSE(disabled.IsRxPortBroadcastSupported(id_));

    UseCfg("[WCDMA Common]\r\nDisable RX Port Broadcast = 0\r\n");
    IWcdmaInterface silent(handle_, id_, &m_status, false);
    quorsim::failures::Inject({"VANTIX_WCDMA_GET_SpecificSettings_r", 1, 1, Id(), 7, "none"});
    EXPECT_FALSE(silent.IsRxPortBroadcastSupported(id_));
    EXPECT_EQ(LinesWith("Not implemented, return defalut no supported").size(), 1u);
}

TEST_F(WcdmaInterface, NineSelectedBandsFailV5AndV7ButV3AsksInGroupsOfFiveAndThree) {
    auto wcdma = Build("0x1FF");
    WcdmaCalInfoRecord record;
    std::memset(&record, 0xEE, sizeof record);
    EXPECT_FALSE(wcdma->GetWcdmaCalInfo(id_, &record));
    EXPECT_EQ(LinesWith("IWcdmaInterface::GetWcdmaCalInfoV5(): Supported band number >= "
                        "UL1TST_WCDMA_BAND_SUPPORT_V5(8)")
                  .size(),
              1u);
    WcdmaCalInfoV7Record v7{};
    EXPECT_FALSE(wcdma->GetWcdmaCalInfo(id_, &v7));
    EXPECT_EQ(LinesWith("UL1TST_WCDMA_BAND_SUPPORT_V7(8)").size(), 1u);
    EXPECT_EQ(Sent(kV5Query) + Sent("QUOR_3Grf_GetCalInfoV7_r"), 0u);

    ASSERT_TRUE(wcdma->GroupCalInfoBands(id_, &record));
    EXPECT_EQ(FieldsOf(kV3Query), (std::vector<std::string>{"bands=1,2,3,4,5", "bands=6,7,8"}));
    ASSERT_EQ(record.count, 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(record.band[i], i + 1);
        EXPECT_EQ(record.entries[i * kWcdmaCalInfoV3EntrySize], i + 1) << "entry " << i;
    }
}

TEST_F(WcdmaInterface, V5InformationCopiesEachBandEntry) {
    auto wcdma = Build("0x06");
    WcdmaCalInfoRecord record{};
    ASSERT_TRUE(wcdma->GetWcdmaCalInfo(id_, &record));
    EXPECT_EQ(FieldsOf(kV5Query), (std::vector<std::string>{"bands=2,3"}));
    EXPECT_EQ(record.count, 2u);
    EXPECT_EQ(record.band[0], 2u);
    EXPECT_EQ(record.band[1], 3u);
    EXPECT_EQ(record.entries[kWcdmaCalInfoV5EntrySize], 3u);
    EXPECT_EQ(record.entries[kWcdmaCalInfoV5EntrySize + 1], 1u) << "the second entry";
}

TEST_F(WcdmaInterface, AV5CountAboveEightKeepsTheRecordToItsEightEntries) {
    auto wcdma = Build("0xFF");
    quorsim::wcdma_test_mode::SetReportedCalInfoCount(Id(), 9);
    WcdmaCalInfoRecord record{};
    ASSERT_TRUE(wcdma->GetWcdmaCalInfo(id_, &record));
    EXPECT_EQ(record.count, 8u);
    EXPECT_EQ(record.band[7], 8u);
}

TEST_F(WcdmaInterface, NoUsableBandAndFailedQueriesAnswerFalse) {
    UsePhone(PhoneWithBands(1));
    auto wcdma = Build("0x02");
    WcdmaCalInfoRecord record{};
    EXPECT_FALSE(wcdma->GetWcdmaCalInfo(id_, &record));
    EXPECT_EQ(LinesWith("IWcdmaInterface::GetWcdmaCalInfoV5() query_info_v5_req.cal_band_number(0) "
                        "band number is invalid.")
                  .size(),
              1u);
    WcdmaCalInfoV7Record v7{};
    EXPECT_FALSE(wcdma->GetWcdmaCalInfo(id_, &v7));
    EXPECT_EQ(LinesWith("query_info_v7_req.cal_band_number(0) band number is invalid.").size(), 1u);
    EXPECT_FALSE(wcdma->GroupCalInfoBands(id_, &record));
    EXPECT_EQ(
        LinesWith("IWcdmaInterface::QueryWcdmaCalInfoV3() query_info_v3_req.cal_band_number(0) "
                  "band number is invalid.")
            .size(),
        1u);
    EXPECT_EQ(Sent(kV3Query) + Sent(kV5Query), 0u);

    // A failing second group keeps the first group's entries.
    UsePhone(PhoneWithBands(9));
    auto eight = Build("0xFF");
    quorsim::failures::Inject({kV3Query, 2, 1, Id(), 7, "busy"});
    EXPECT_FALSE(eight->GroupCalInfoBands(id_, &record));
    EXPECT_EQ(record.count, 5u);
    EXPECT_EQ(record.entries[4 * kWcdmaCalInfoV3EntrySize], 5u);
    EXPECT_EQ(
        LinesWith("IWcdmaInterface::GetWcdmaCalInfo(): QUOR_3Grf_GetCalInfoV3_r(busy)").size(), 1u);
}

TEST_F(WcdmaInterface, GainQueriesLogTheirRequestAndThrowOnFailure) {
    WcdmaGainSelectRequest request{};
    request.rx_dl_power = -85 * 32;
    WcdmaGainSelectConfirm confirm{};
    IWcdmaInterface::QueryGainFromTarget(id_, request, &confirm);
    EXPECT_EQ(
        LinesWith("IWcdmaInterface::QueryGainFromTarget() rx_dl_power:(-2720)[-85.00(dB)]").size(),
        1u);
    EXPECT_EQ(LinesWith("rx_rf_gain:(" + std::to_string(confirm.rx_rf_gain) + ")").size(), 1u);
    EXPECT_NE(confirm.rx_rf_gain, 0u);

    struct Case {
        const char* command;
        bool ratSet;
    };
    const Case cases[] = {{"QUOR_3Grf_GainSelectFromPowerV3_r", true},
                          {"QUOR_3Grf_GainSelectFromPowerV5_r", true},
                          {"QUOR_3Grf_GainSelectFromPowerV7_r", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        quorsim::failures::Inject({c.command, 1, 1, Id(), 5, "no gain"});
        try {
            if (std::strstr(c.command, "V7") != nullptr) {
                IWcdmaInterface::QueryGainFromTargetV7(id_, WcdmaGainSelectRequestV7{}, &confirm);
            } else if (std::strstr(c.command, "V5") != nullptr) {
                IWcdmaInterface::QueryGainFromTargetV5(id_, request, &confirm);
            } else {
                IWcdmaInterface::QueryGainFromTarget(id_, request, &confirm);
            }
            ADD_FAILURE() << "no exception";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_STREQ(status.GetDetail(), c.command);
            EXPECT_EQ(status.GetRat() == RAT_INDEX_WCDMA, c.ratSet);
        }
        EXPECT_EQ(LinesWith(std::string(c.command) + " (5) no gain").size(), 1u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
