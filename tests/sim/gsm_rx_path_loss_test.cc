// The phone's Rx path-loss table: every form of it and both path-loss records load the one
// table the phone applies to its reports, in the LNA state the measurement puts it in; the
// record images keep the phone's bytes beyond the library's tables.

#include <gtest/gtest.h>

#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

using GsmRxPathLossBenchTest = BenchTest;
using QUORCalibrationLibrary::GsmAgcPathLossTable;
using QUORCalibrationLibrary::GsmLnaPathLossTable;
using QUORCalibrationLibrary::GsmRxPathLossTableV3;
using QUORCalibrationLibrary::RfPmExCnf;
using QUORCalibrationLibrary::RfPmExReq;
using QUORCalibrationLibrary::RfSetRxPathLossReq;
using QUORCalibrationLibrary::RfSetRxPathLossV3Req;

constexpr const char kAgcLid[] = "NVRAM_EF_L1_AGCPATHLOSS_LID";
constexpr const char kLnaLid[] = "NVRAM_EF_L1_LNAPATHLOSS_LID";

// The RSSI (1/8 dBm) at an expected gain, by the plain or the sawless measurement.
int Rssi(int handle, double gainDb, bool sawless = false) {
    // The gain goes out in 1/8 dB: 80 dB is sent as 640 and -15 dB as -120.
    const RfPmExReq request{static_cast<std::uint16_t>(kC0), 4, 0,
                            static_cast<std::int16_t>(gainDb * 8), 5};
    RfPmExCnf confirm{};
    const int result = sawless ? platform::QUOR_Rf_Sawless_Pm_r(handle, 3000, &request, &confirm)
                               : platform::QUOR_Rf_PmEx_r(handle, 3000, &request, &confirm);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(confirm.ok, 1);
    return confirm.rssi;
}

// One measurement that puts the phone in a known LNA state, with the change in RSSI expected once
// the table is loaded.
struct StateProbe {
    const char* state;
    double gainDb;
    bool sawless;
    int offset;  // 1/8 dB in the table below
};
// The offsets differ from one another, so a state that used another's column would show. Middle
// and middle sawless share a gain of 25 dB and are told apart only by the measurement call.
const StateProbe kProbes[] = {{"eLNA high sensitivity", 80, false, 5},
                              {"high", 50, false, 1},
                              {"middle", 25, false, -2},
                              {"low", 5, false, 4},
                              {"eLNA bypass", -15, false, -6},
                              {"middle sawless", 25, true, 3}};

TEST_F(GsmRxPathLossBenchTest, EachLnaStateAppliesItsColumnOfTheTableInForce) {
    WireGsmDut(0, 1.8, 1.8);
    ASSERT_EQ(platform::VANTIX_GGE_AGC_PreSettings_r(0, -60.0), 0);
    ASSERT_EQ(platform::VANTIX_GGE_AGC_ChangeCellBand_r(0, kGsm900), 0);
    ASSERT_EQ(platform::VANTIX_GGE_AGC_ChangeChannel_r(0, kC0), 0);
    // Readings taken before the table is loaded, in the order of kProbes. Subtracting them leaves
    // the table's effect: a bare -480 with the +5 column should read -475.
    std::vector<int> bare;
    for (const StateProbe& probe : kProbes) {
        bare.push_back(Rssi(0, probe.gainDb, probe.sawless));
    }
    RfSetRxPathLossV3Req request{};
    // The first value is the highest ARFCN the row covers; the rest are the columns in 1/8 dB, and
    // they must agree with the offsets in kProbes.
    request.table.entry[kGsm900][0] = {124, 1, -2, 3, 4, 5, -6};
    ASSERT_EQ(platform::QUOR_Rf_SetRxPathLossV3_r(0, 1000, &request), 0);
    for (size_t i = 0; i < std::size(kProbes); ++i) {
        EXPECT_EQ(Rssi(0, kProbes[i].gainDb, kProbes[i].sawless) - bare[i], kProbes[i].offset)
            << kProbes[i].state;
    }

    // The six-byte form replaces four columns and leaves the external-LNA ones.
    RfSetRxPathLossReq ex{};
    ex.table.entry[kGsm900][0] = {124, 7, 7, 7, 7};
    ASSERT_EQ(platform::QUOR_Rf_SetRxPathLoss_r(0, 1000, &ex), 0);
    GsmRxPathLossTableV3 table{};
    // Reading back in the wider form shows the columns the shorter one cannot carry. The 5 and -6
    // expected below are left from the first load.
    ASSERT_EQ(platform::QUOR_Rf_GetRxPathLossV3_r(0, 1000, &table), 0);
    EXPECT_EQ(table.entry[kGsm900][0].high, 7);
    EXPECT_EQ(table.entry[kGsm900][0].elnaHighSensitivity, 5);
    EXPECT_EQ(table.entry[kGsm900][0].elnaBypassLowMaxpin, -6);
}

TEST_F(GsmRxPathLossBenchTest, PathLossRecordsLoadTheTableAndKeepThePhonesBytes) {
    WireGsmDut(0, 1.8, 1.8);
    quorsim::PhoneProfile profile = quorsim::phone::Profile(0);
    // Declares a record of 300 bytes for the AGC table alone; the LNA record is left out so that
    // the two existence checks can disagree.
    profile.nvramRecords[kAgcLid] = {300, 1};
    quorsim::phone::SetProfile(0, profile);
    EXPECT_EQ(platform::QUOR_NVRAM_CheckLidExist_r(0, kAgcLid), 0);
    EXPECT_NE(platform::QUOR_NVRAM_CheckLidExist_r(0, kLnaLid), 0) << "not in this phone";
    EXPECT_EQ(platform::QUOR_CheckLidExist(kLnaLid), 0) << "known to the command library";
    EXPECT_NE(platform::QUOR_CheckLidExist("NVRAM_EF_NOT_A_LID"), 0);

    // The non-zero filler makes an overwritten tail visible. The byte at sizeof agc is the first
    // one past the table.
    std::vector<unsigned char> image(300, 0xEE);
    GsmAgcPathLossTable agc{};
    agc.entry[kGsm900][0] = {124, 9, 0};
    ASSERT_EQ(platform::QUOR_NVRAM_Compose_agcPathLoss_r(0, &agc, image.data(), 300), 0);
    EXPECT_EQ(image[sizeof agc], 0xEE) << "the phone's bytes after the table";
    EXPECT_NE(platform::QUOR_NVRAM_Compose_agcPathLoss_r(0, &agc, image.data(), 100), 0)
        << "an image shorter than the table";
    // The composed image is only a local buffer until it is stored here. The path-loss query then
    // finds 124 and 9, so the record and the RF command reach the same table.
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(0, kAgcLid, 1, image));
    GsmRxPathLossTableV3 table{};
    ASSERT_EQ(platform::QUOR_Rf_GetRxPathLossV3_r(0, 1000, &table), 0);
    EXPECT_EQ(table.entry[kGsm900][0].maxArfcn, 124);
    EXPECT_EQ(table.entry[kGsm900][0].high, 9);

    // A round trip through the image alone, with nothing stored in the phone, so it works although
    // the phone lacks this record. The negative value checks that the sign survives the bytes.
    GsmLnaPathLossTable lna{};
    lna.entry[kGsm900][0] = {-3, 2};
    std::vector<unsigned char> lnaImage(160, 0);
    ASSERT_EQ(platform::QUOR_NVRAM_Compose_lnaPathLoss_r(0, &lna, lnaImage.data(), 160), 0);
    GsmLnaPathLossTable back{};
    ASSERT_EQ(platform::QUOR_NVRAM_Decompose_lnaPathLoss_r(0, &back, lnaImage.data(), 160), 0);
    EXPECT_EQ(back.entry[kGsm900][0].middle, -3);
    EXPECT_EQ(back.entry[kGsm900][0].low, 2);
}

}  // namespace
}  // namespace quorsim_test
