// The WCDMA RxTx calibration-data exchange of the bench, with no item in between: a Tx record
// written in any generation's request is what the phone then transmits by, the Rx blocks are
// kept per band and path and the V7 read answers what the phone holds, a request that does
// not fit its places or names a band without a chain changes nothing, and the V3 fix-gain
// command takes the phone's DPCH into a PGA path.

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "quorsim/wcdma_caldata.h"
#include "quorsim/wcdma_tx.h"
#include "sim/wcdma_test_support.h"

namespace quorsim_test {
namespace {

using WcdmaCalDataBenchTest = BenchTest;

constexpr int kLowMode = 2;
constexpr int kPrf = 2;  // TPC index 22

// A Tx record of band 1 whose one level is the low mode at a gain code.
WcdmaTxCalibrationRecord TxRecord(int paGain) {
    WcdmaTxCalibrationRecord record{};
    record.band = kBand1;
    record.levels = OneLevel(kLowMode, kPrf, paGain);
    return record;
}

template <typename Data>
std::unique_ptr<Data> WriteWith(int paGain) {
    auto data = std::make_unique<Data>();
    data->head.flag = 1;
    data->head.txCount = 1;
    data->tx[0] = TxRecord(paGain);
    return data;
}

TEST_F(WcdmaCalDataBenchTest, ATxRecordOfAnyGenerationIsWhatThePhoneTransmitsBy) {
    WireWcdmaDut(0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const struct {
        int gain;
        std::function<int(int)> write;
    } writes[] = {
        {700,
         [](int gain) {
             return platform::QUOR_3Grf_SetRxTxCalibrationDataV3_r(
                 0, 5000, WriteWith<WcdmaRxTxCalibrationDataV3>(gain).get());
         }},
        {820,
         [](int gain) {
             return platform::QUOR_3Grf_SetRxTxCalibrationDataV5_r(
                 0, 5000, WriteWith<WcdmaRxTxCalibrationDataV5>(gain).get());
         }},
        {940,
         [](int gain) {
             return platform::QUOR_3Grf_SetRxTxCalibrationDataV7_r(
                 0, 5000, WriteWith<WcdmaRxTxCalibrationDataV7>(gain).get());
         }},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.gain);
        ASSERT_EQ(write.write(write.gain), 0);
        ASSERT_EQ(TransmitDpch(0, kLowMode, 24 - kPrf), 1);
        EXPECT_NEAR(FetchTxDbm(0), ExpectedWcdmaTxDbm(truth, kLowMode, write.gain, kUplinkMidMHz),
                    1e-6);
        EXPECT_EQ(quorsim::wcdma_tx::HeldPaLevels(0, kBand1).levels[0].paGain, write.gain);
    }
}

TEST_F(WcdmaCalDataBenchTest, TheV7ReadAnswersTheBlocksAndRecordsThePhoneHolds) {
    auto write = WriteWith<WcdmaRxTxCalibrationDataV7>(820);
    write->head.rxmCount = 1;
    write->head.rxdCount = 1;
    write->rxm[0].band = kBand1;
    write->rxm[0].path = 1;
    write->rxm[0].segments[0] = {10700, {-40, -41, -42, -43, -44, -45, -46, -47}, {}, {}};
    write->rxd[0].band = kBand1;
    write->rxd[0].path = 2;
    write->rxd[0].segments[0].maxUarfcn = 10700;
    write->rxd[0].segments[0].tkm[7] = 99;
    ASSERT_EQ(platform::QUOR_3Grf_SetRxTxCalibrationDataV7_r(0, 5000, write.get()), 0);

    const auto held = quorsim::wcdma_caldata::HeldRxBlock(0, kBand1, 1);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->size(), sizeof(WcdmaRxPathLossBlockV7));
    EXPECT_EQ(std::memcmp(held->data(), &write->rxm[0], held->size()), 0);

    WcdmaRxTxReadRequestV7 request{};
    request.rxmCount = 1;
    request.rxmBands[0] = kBand1;
    request.rxdCount = 1;
    request.rxdBands[0] = kBand1;
    request.txCount = 2;
    request.txBands[0] = 2;  // nothing held for band 2: not answered
    request.txBands[1] = kBand1;
    auto confirm = std::make_unique<WcdmaRxTxReadConfirmV7>();
    ASSERT_EQ(platform::QUOR_3Grf_GetRxTxCalibrationDataV7_r(0, 10000, &request, confirm.get()), 0);
    EXPECT_EQ(confirm->head.rxmCount, 1);
    EXPECT_EQ(confirm->head.rxdCount, 1);
    EXPECT_EQ(confirm->head.txCount, 1);
    EXPECT_EQ(std::memcmp(&confirm->rxm[0], &write->rxm[0], sizeof confirm->rxm[0]), 0);
    EXPECT_EQ(confirm->rxd[0].segments[0].tkm[7], 99);
    EXPECT_EQ(std::memcmp(&confirm->tx[0], &write->tx[0], sizeof confirm->tx[0]), 0);

    // A V3 block is no V7 block: the V7 read does not answer it.
    auto v3 = std::make_unique<WcdmaRxTxCalibrationDataV3>();
    v3->head.rxmCount = 1;
    v3->rxm[0].band = 2;
    v3->rxm[0].path = 1;
    ASSERT_EQ(platform::QUOR_3Grf_SetRxTxCalibrationDataV3_r(0, 5000, v3.get()), 0);
    EXPECT_EQ(quorsim::wcdma_caldata::HeldRxBlock(0, 2, 1)->size(), sizeof(WcdmaRxPathLossBlockV3));
    request.rxmBands[0] = 2;
    ASSERT_EQ(platform::QUOR_3Grf_GetRxTxCalibrationDataV7_r(0, 10000, &request, confirm.get()), 0);
    EXPECT_EQ(confirm->head.rxmCount, 0);
}

TEST_F(WcdmaCalDataBenchTest, ARequestThatDoesNotFitOrNamesNoChainChangesNothing) {
    ASSERT_EQ(platform::QUOR_3Grf_SetRxTxCalibrationDataV5_r(
                  0, 5000, WriteWith<WcdmaRxTxCalibrationDataV5>(700).get()),
              0);
    std::vector<std::unique_ptr<WcdmaRxTxCalibrationDataV5>> refused;
    refused.push_back(WriteWith<WcdmaRxTxCalibrationDataV5>(900));
    refused.back()->head.txCount = 9;  // beyond the eight places
    refused.push_back(WriteWith<WcdmaRxTxCalibrationDataV5>(900));
    refused.back()->head.txCount = 2;
    refused.back()->tx[1].band = 3;  // no band 3 chain
    refused.push_back(WriteWith<WcdmaRxTxCalibrationDataV5>(900));
    refused.back()->head.rxmCount = 1;
    refused.back()->rxm[0].band = kBand1;
    refused.back()->rxm[0].path = 2;  // a diversity block among the main ones
    for (const auto& request : refused) {
        EXPECT_NE(platform::QUOR_3Grf_SetRxTxCalibrationDataV5_r(0, 5000, request.get()), 0);
    }
    EXPECT_EQ(quorsim::wcdma_tx::HeldTxRecord(0, kBand1)->levels.levels[0].paGain, 700);
    EXPECT_FALSE(quorsim::wcdma_caldata::HeldRxBlock(0, kBand1, 1).has_value());

    WcdmaRxTxReadRequestV7 request{};
    request.txCount = 9;
    auto confirm = std::make_unique<WcdmaRxTxReadConfirmV7>();
    EXPECT_NE(platform::QUOR_3Grf_GetRxTxCalibrationDataV7_r(0, 10000, &request, confirm.get()), 0);
}

TEST_F(WcdmaCalDataBenchTest, TheV3FixGainCommandTakesLevelZeroThroughAPgaPath) {
    WireWcdmaDut(0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    ASSERT_EQ(platform::QUOR_3Grf_SetRxTxCalibrationDataV3_r(
                  0, 5000, WriteWith<WcdmaRxTxCalibrationDataV3>(800).get()),
              0);
    const double plain = ExpectedWcdmaTxDbm(truth, kLowMode, 800, kUplinkMidMHz);
    const double path = truth.wcdma.bands.at(kBand1).fixGainPathDb[2];
    ASSERT_NE(path, 0.0);
    const WcdmaLowPowerCalV3Request enter{2, 1};
    ASSERT_EQ(platform::QUOR_3Grf_LowPowerCalV3_r(0, 5000, &enter), 0);
    ASSERT_EQ(TransmitDpch(0, kLowMode, 24 - kPrf), 1);
    EXPECT_NEAR(FetchTxDbm(0), plain + path, 0.05);
    const WcdmaLowPowerCalV3Request leave{3, 0};
    ASSERT_EQ(platform::QUOR_3Grf_LowPowerCalV3_r(0, 5000, &leave), 0);
    ASSERT_EQ(TransmitDpch(0, kLowMode, 24 - kPrf), 1);
    EXPECT_NEAR(FetchTxDbm(0), plain, 1e-6);
    // Entering without the enable, or leaving with it, is no request the phone takes.
    const WcdmaLowPowerCalV3Request wrong[] = {{2, 0}, {3, 1}, {4, 1}};
    for (const WcdmaLowPowerCalV3Request& request : wrong) {
        EXPECT_NE(platform::QUOR_3Grf_LowPowerCalV3_r(0, 5000, &request), 0);
    }
}

}  // namespace
}  // namespace quorsim_test
