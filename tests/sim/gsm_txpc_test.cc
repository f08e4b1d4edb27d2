// The EPSK side of the GSM Tx chain: the back-off of 8PSK bursts against GMSK ones at the
// same code, and the closed-loop detector commands, against the truth record.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

using GsmTxpcTest = BenchTest;

constexpr int kPcl = 5;
constexpr int kDac = 700;

TEST_F(GsmTxpcTest, EpskBurstsLoseTheBackoffThatGmskBurstsDoNot) {
    WireGsmDut(0, 1.2, 1.2);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const double plain = PowerAtDac(0, kPcl, kDac);
    EXPECT_NEAR(plain, ExpectedTxDbm(truth, kGsm900, kDac, UplinkMHz(kC0)), 1e-9);
    truth.tx[{SimRat::kGsm, kGsm900}].epskBackoffDb = 3.0;
    quorsim::truth::Set(0, truth);
    // Far below saturation the back-off comes through whole.
    EXPECT_NEAR(plain - PowerAtDac(0, kPcl, kDac), 3.0, 0.01);

    quorsim::PhoneProfile profile = quorsim::phone::Profile(0);
    profile.nvramRecords["NVRAM_EF_L1_RAMPTABLE_GSM900_LID"] = {kRampRecordLength, 1};
    quorsim::phone::SetProfile(0, profile);
    std::vector<std::uint8_t> record(kRampRecordLength, 0);
    record[4 + 2 * 14] = kDac & 0xFF;  // level 14: PCL 5
    record[5 + 2 * 14] = kDac >> 8;
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(0, "NVRAM_EF_L1_RAMPTABLE_GSM900_LID", 1, record));
    RfNbTxExReq burst{};
    burst.arfcn = kC0;
    burst.pcl = kPcl;
    burst.frames = -99;
    burst.afcDac = 4096;
    ASSERT_EQ(platform::QUOR_Rf_NB_TX_Ex_r(0, 3000, &burst), 0);
    double gmsk = 0.0;
    ASSERT_EQ(platform::VANTIX_GGE_APCDCOffset_Iteration_r(0, kC0, 20.0, kPcl, &gmsk), 0);
    EXPECT_NEAR(gmsk, ExpectedTxDbm(truth, kGsm900, kDac, UplinkMHz(kC0)), 1e-9);
}

TEST_F(GsmTxpcTest, DetectorReportsFollowTheOutputPerLevelAndPerSubband) {
    WireGsmDut(0, 0.0, 0.0);
    ASSERT_EQ(SetRampDac(0, kPcl, kDac), 0);
    ASSERT_EQ(SetRampDac(0, 19, 300), 0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const quorsim::TxChainTruth chain = truth.tx.at({SimRat::kGsm, kGsm900});
    auto detector = [&](int code, unsigned int arfcn) {
        return std::lround(chain.pdAtZeroDbm +
                           chain.pdPerDb * ExpectedTxDbm(truth, kGsm900, code, UplinkMHz(arfcn)));
    };

    RfTxpcDetectorValueEpskCnf levels{};
    ASSERT_EQ(platform::QUOR_Rf_GetTXPCDetectorValueEPSK_r(0, 1000, &levels), 0);
    EXPECT_EQ(levels.pdValue[kGsm900][14], detector(kDac, 36));
    EXPECT_EQ(levels.pdValue[kGsm900][0], detector(300, 36));
    EXPECT_EQ(levels.pdValue[kGsm900][15], 0);  // GSM900 has no sixteenth level

    // Sub-bands up to 40, 80 and 124: the phone reads PCL 5 at their centres 20, 60 and 102.
    EpskRampTable table{};
    for (EpskSubband& entry : table.subband) {
        entry.maxArfcn = -1;
    }
    const int16_t maxima[3] = {40, 80, 124};
    for (int s = 0; s < 3; ++s) {
        table.subband[s].maxArfcn = maxima[s];
    }
    ASSERT_EQ(platform::QUOR_Rf_GetTXPCSubbandCompensationEPSK_r(0, 1000, kGsm900, &table), 0);
    EXPECT_EQ(table.subband[0].highWeight, detector(kDac, 20));
    EXPECT_EQ(table.subband[1].highWeight, detector(kDac, 60));
    EXPECT_EQ(table.subband[2].highWeight, detector(kDac, 102));
    EXPECT_EQ(table.subband[3].highWeight, 0);

    // The compose puts the table in front and keeps the rest of the image.
    std::vector<std::uint8_t> image(300, 0xCD);
    ClosedLoopTxpcTable txpc{};
    txpc.is_calibrated = 2;
    txpc.pdValue[2][3] = 1234;
    ASSERT_EQ(platform::QUOR_NVRAM_Compose_ClosedLoopTXPC_r(0, &txpc, image.data(), 300), 0);
    EXPECT_EQ(std::memcmp(image.data(), &txpc, sizeof txpc), 0);
    EXPECT_EQ(image[sizeof txpc], 0xCD);
    EXPECT_NE(platform::QUOR_NVRAM_Compose_ClosedLoopTXPC_r(0, &txpc, image.data(), 100), 0);
}

}  // namespace
}  // namespace quorsim_test
