// The calibration-data exports over the fast-hopping driver's items on the generation-7 bench
// phone with LTE routes (GsmEdgeGen7Lte), calibrated once: it holds the Rx path losses of its
// truth at 16 channels of its band 1 route and the PA gains and coupler losses of its Tx route.
// The LTE Rx path-loss item (or, with purified tuning data, its calibration half) and the LTE
// TPC item read them, export them, import them back and write them; the abort flag raised after the
// first item stops the rest; every phone call of the passing transfer failed on its own fails it.
// Expected values are the bench's record and truth, never what the library reported.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle/exports/cal_data_exports_test_support.h"
#include "handle/start_test_support.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_truth.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

constexpr uint32_t kId = CalDataExportsTest::kHandle;
constexpr uint16_t kRxVerify = 20;  // band 1
constexpr uint16_t kTxVerify = 10;
constexpr uint32_t kRxBaseVersion = 100;
// Item ids of the calibration-data table.
constexpr uint8_t kLteRxPathLoss = 37;
constexpr uint8_t kLteRxPathLossCalibration = 56;
constexpr uint8_t kLteTpc = 39;
constexpr uint8_t kGsmEpskTxpc = 17;
// Multi-mode RF capability items (words after the three header words).
constexpr size_t kMmrfAfcNvram = 14;
constexpr size_t kMmrfQueryTempInfo = 10;
constexpr size_t kMmrfFetchTpcInfo = 67;
constexpr size_t kMmrfPurifyTuningData = 102;
constexpr size_t kMmrfPdGearExtension = 85;

using Request = CalDataRequest;

// The values of a key of a section in an INI text, in the order written.
std::vector<double> ValuesOf(const std::string& text, const std::string& section,
                             const std::string& key) {
    const size_t at = text.find("[" + section + "]");
    if (at == std::string::npos) {
        return {};
    }
    const size_t line = text.find("\n" + key + " = ", at);
    const size_t next = text.find("\n[", at + 1);
    if (line == std::string::npos || (next != std::string::npos && line > next)) {
        return {};
    }
    const size_t start = line + key.size() + 4;
    std::stringstream values(text.substr(start, text.find('\n', start) - start));
    std::vector<double> out;
    for (std::string value; std::getline(values, value, ',');) {
        out.push_back(std::stod(value));
    }
    return out;
}

class CalDataExportsFhc : public CalDataExportsTest {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_NO_FATAL_FAILURE(MakePhone());
        Init();
    }

    // The generation-7 GSM/EDGE phone with LTE routes, its band 1 Rx record kept from a
    // calibration: the record is the route's truth at the channels the bench chose.
    void MakePhone() {
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(kId, "GsmEdgeGen7Lte"));
        quorsim::capability::SetMmrfItem(kId, kMmrfAfcNvram, 0);
        quorsim::capability::SetMmrfItem(kId, kMmrfQueryTempInfo, 1);
        quorsim::capability::SetMmrfItem(kId, kMmrfFetchTpcInfo, 0);
        rx_ = quorsim::truth::Of(kId).mmrf.rx.at({0, kRxVerify});
        seeded_ = Held();
        ASSERT_EQ(seeded_.size(), sizeof block_);
        std::memcpy(&block_, seeded_.data(), sizeof block_);
        ASSERT_EQ(block_.band, rx_.band);
        for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
            ASSERT_GE(block_.frequencyKhz[f], rx_.lowKhz);
            ASSERT_LE(block_.frequencyKhz[f], rx_.highKhz);
            for (int path = 0; path < 2; ++path) {
                for (int nv = 0; nv < static_cast<int>(kRxBlockNvIndexes); ++nv) {
                    ASSERT_EQ(block_.slot[f].pair[path][nv].hpm,
                              Stored(path, 0, nv, block_.frequencyKhz[f]));
                    ASSERT_EQ(block_.slot[f].pair[path][nv].lpm,
                              Stored(path, 1, nv, block_.frequencyKhz[f]));
                }
            }
        }
    }
    // The path loss the calibrated phone keeps, in 1/32 dB.
    int16_t Stored(int path, int mode, int nv, uint32_t khz) const {
        return static_cast<int16_t>(
            std::lround(32 * quorsim::mmrf_truth::RxLossDb(rx_, path, mode, nv, khz)));
    }
    std::vector<uint8_t> Held() const {
        return quorsim::mmrf_caldata::StoredRxRecord(kId, 0, kRxBaseVersion, rx_.calIndex)
            .value_or(std::vector<uint8_t>{});
    }

    quorsim::MmrfRxRouteTruth rx_;
    MmtstRxPlBsV9Block block_{};
    std::vector<uint8_t> seeded_;
};

// The plain item, and on a phone with purified tuning data its calibration half.
class CalDataExportsFhcRx : public CalDataExportsFhc, public ::testing::WithParamInterface<bool> {};

TEST_P(CalDataExportsFhcRx, TheRxPathLossItemCarriesThePhonesRecordThroughAFile) {
    const bool purified = GetParam();
    const uint8_t item = purified ? kLteRxPathLossCalibration : kLteRxPathLoss;
    const std::string itemText = purified ? "LTE RX Path Loss Calibration" : "LTE RX Path Loss";
    if (purified) {
        QUORCalibrationLibrary_DeInit(kId);
        // Purified tuning data go with the V9 handler, not with the PD gear extension.
        quorsim::capability::SetMmrfItem(kId, kMmrfPurifyTuningData, 1);
        quorsim::capability::SetMmrfItem(kId, kMmrfPdGearExtension, 0);
        Init();
    }
    ASSERT_GT(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), 0);
    Request request({item});
    ASSERT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &request.record, 0, nullptr), 0);
    EXPECT_EQ(StatusesOf(itemText).back(), "2:Item read from target success.");
    const std::wstring file = folder_.WideFile("lte.ini");
    ASSERT_EQ(
        QUORCalibrationLibrary_ExportCalDataToFile(kId, file.c_str(), &request.record, 0, nullptr),
        0);

    // The file holds the route's channels and, per path, power mode and gain step (gain step s
    // on NV index s: mLNA s % 3, iLNA s / 3), the losses the phone kept.
    const std::string text = ReadFile(folder_.Path() + "/lte.ini");
    const std::string section = "LTE BAND1 CID" + std::to_string(rx_.calIndex) + " RX";
    const std::vector<double> channels = ValuesOf(text, section + " loss", "DL Frequency(1KHz)");
    ASSERT_GE(channels.size(), kTxBlockFrequencies);
    for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
        EXPECT_EQ(channels[f], block_.frequencyKhz[f]) << f;
    }
    for (int path = 0; path < 2; ++path) {
        for (int mode = 0; mode < 2; ++mode) {
            for (int nv = 0; nv < static_cast<int>(kRxBlockNvIndexes); ++nv) {
                const std::string key = std::string("RX Loss ") + (mode == 0 ? "HPM" : "LPM") +
                                        " BP(-6)+G" + std::to_string(nv % 3) + "+g" +
                                        std::to_string(nv / 3);
                const std::vector<double> losses =
                    ValuesOf(text, section + (path == 0 ? " loss" : "D loss"), key);
                ASSERT_GE(losses.size(), kTxBlockFrequencies) << key;
                for (size_t f = 0; f < kTxBlockFrequencies; ++f) {
                    EXPECT_DOUBLE_EQ(losses[f],
                                     Stored(path, mode, nv, block_.frequencyKhz[f]) / 32.0)
                        << key << " path " << path << " channel " << f;
                }
            }
        }
    }

    // Another phone's record in its place: the import and write bring the file's back.
    quorsim::mmrf_caldata::SetStoredRxRecord(kId, 0, kRxBaseVersion, rx_.calIndex,
                                             std::vector<uint8_t>(seeded_.size()), seeded_.size());
    ASSERT_EQ(QUORCalibrationLibrary_ImportCalDataFromFile(kId, file.c_str(), &request.record, 0,
                                                           nullptr),
              0);
    ASSERT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 0);
    EXPECT_EQ(StatusesOf(itemText).back(), "2:Item write to target success.");
    std::vector<uint8_t> expected = seeded_;
    if (purified) {
        // With purified tuning data the RF route is tuning data, which this item does not
        // carry: the phone's tuning records (none on this phone) give it.
        MmtstRxPlBsV9Block block = block_;
        block.rfRoute = 0;
        std::memcpy(expected.data(), &block, sizeof block);
    }
    EXPECT_EQ(Held(), expected);
}

INSTANTIATE_TEST_SUITE_P(PlainAndPurified, CalDataExportsFhcRx, ::testing::Bool());

// The Tx item: the PA control tables and coupler losses the phone kept for each bandwidth of
// its band 1 route come back to it through the file.
TEST_F(CalDataExportsFhc, TheTpcItemCarriesThePhonesTablesThroughAFile) {
    const quorsim::MmrfTxRouteTruth tx = quorsim::truth::Of(kId).mmrf.tx.at({0, kTxVerify});
    ASSERT_FALSE(tx.bandwidthsKhz.empty());
    std::vector<std::vector<uint8_t>> held;
    for (const uint32_t bandwidth : tx.bandwidthsKhz) {
        held.push_back(quorsim::mmrf_caldata::StoredTxV9rRecord(kId, 0, tx.calIndex, bandwidth)
                           .value_or(std::vector<uint8_t>{}));
        ASSERT_EQ(held.back().size(), sizeof(MmtstTxTpcV9rBlock));
        MmtstTxTpcV9rBlock block{};
        std::memcpy(&block, held.back().data(), sizeof block);
        const uint32_t middle = quorsim::mmrf_truth::CentreKhz(tx.lowKhz, tx.highKhz);
        for (int e = 0; e < 10; ++e) {
            EXPECT_EQ(block.paLevel[e].paGain,
                      std::lround(32 * quorsim::mmrf_truth::TxGainDb(tx, e, bandwidth, middle)));
        }
    }
    ASSERT_GT(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), 0);
    Request request({kLteTpc});
    ASSERT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &request.record, 0, nullptr), 0);
    const std::wstring file = folder_.WideFile("tpc.ini");
    ASSERT_EQ(
        QUORCalibrationLibrary_ExportCalDataToFile(kId, file.c_str(), &request.record, 0, nullptr),
        0);
    for (const uint32_t bandwidth : tx.bandwidthsKhz) {
        quorsim::mmrf_caldata::SetStoredTxV9rRecord(
            kId, 0, tx.calIndex, bandwidth, std::vector<uint8_t>(sizeof(MmtstTxTpcV9rBlock)));
    }
    ASSERT_EQ(QUORCalibrationLibrary_ImportCalDataFromFile(kId, file.c_str(), &request.record, 0,
                                                           nullptr),
              0);
    ASSERT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 0);
    EXPECT_EQ(StatusesOf("LTE TPC").back(), "2:Item write to target success.");
    for (size_t b = 0; b < tx.bandwidthsKhz.size(); ++b) {
        EXPECT_EQ(
            quorsim::mmrf_caldata::StoredTxV9rRecord(kId, 0, tx.calIndex, tx.bandwidthsKhz[b]),
            held[b])
            << tx.bandwidthsKhz[b];
    }
}

TEST_F(CalDataExportsFhc, TheAbortFlagRaisedAfterTheFirstItemEndsTheOthers) {
    ASSERT_GT(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), 0);
    static int32_t abort = 0;
    abort = 0;
    // The caller raises the flag when the first item reports its success.
    QUORCalibrationLibrary_StatusCallBackRegister(kId, 0, [](S_ERROR_STATUS_RECORD* status) {
        OnError(status);
        if (std::strcmp(status->extraMessage, "Item read from target success.") == 0) {
            abort = 1;
        }
    });
    quorsim::journal::Clear();
    Request request({kGsmEpskTxpc, kLteRxPathLoss, kLteTpc});
    EXPECT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &request.record, 0, &abort), 1);
    EXPECT_EQ(StatusesOf("GSM EPSK, Open loop TXPC").back(), "2:Item read from target success.");
    EXPECT_EQ(StatusesOf("LTE RX Path Loss").back(), "6002");
    EXPECT_EQ(StatusesOf("LTE TPC").back(), "6002");
    // Nothing of the LTE items reached the phone.
    for (const std::string& call : CallsOf(kId)) {
        EXPECT_EQ(call.find("QUOR_MMRf_"), std::string::npos) << call;
    }
}

TEST_F(CalDataExportsFhc, EveryPhoneCallOfAPassingTransferFailsIt) {
    Request request({kLteRxPathLoss, kLteTpc});
    ASSERT_GT(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), 0);
    quorsim::journal::Clear();
    ASSERT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &request.record, 0, nullptr), 0);
    ASSERT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 0);
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(kId);
    ASSERT_FALSE(calls.empty());
    ExpectEachCallFailsATransfer(kId, calls, request.record, [this] {
        QUORCalibrationLibrary_DeInit(kId);
        quorsim::ResetBench();
        ASSERT_NO_FATAL_FAILURE(MakePhone());
        Init();
        ASSERT_GT(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), 0);
    });
}

// A file without the items' data: the handler's refusal of a unit whose section is missing
// reaches the operator, which reports the import failure with the handler's detail, logs it
// and answers 1; the items stay unloaded, so a write refuses them and the phone keeps its
// record.
TEST_F(CalDataExportsFhc, AnImportOfAFileWithoutTheItemsDataFailsThemAndWritesNothing) {
    {
        std::ofstream out(folder_.File("other.ini"));
        out << "[GSM BAND900 RX]\nkey = 1\n";
    }
    Request request({kLteRxPathLoss, kLteTpc});
    EXPECT_EQ(QUORCalibrationLibrary_ImportCalDataFromFile(
                  kId, folder_.WideFile("other.ini").c_str(), &request.record, 0, nullptr),
              1);
    for (const char* item : {"LTE RX Path Loss", "LTE TPC"}) {
        EXPECT_EQ(StatusesOf(item), (std::vector<std::string>{"2:Object Initialization Success.",
                                                              "1:Item import from file start.",
                                                              "3001:Read INI data failed."}))
            << item;
        EXPECT_TRUE(HasLine(g_received.lines,
                            std::string("QUORCalibrationLibrary::CCalDataOperator::ImportFromFile("
                                        "):Item:") +
                                item + " import from file fail!"))
            << item;
    }
    EXPECT_TRUE(HasLine(g_received.lines, "Fail to read initial data from file."));

    quorsim::journal::Clear();
    EXPECT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 1);
    EXPECT_EQ(StatusesOf("LTE RX Path Loss").back(), "3003:Item doesn't read/ import yet.");
    EXPECT_EQ(StatusesOf("LTE TPC").back(), "3003:Item doesn't read/ import yet.");
    // No calibration data went to the phone (its completion notice may).
    for (const std::string& call : CallsOf(kId)) {
        EXPECT_TRUE(call.find("QUOR_MMRf_") == std::string::npos ||
                    call.find("NotifyFactoryEvent") != std::string::npos)
            << call;
    }
    EXPECT_EQ(Held(), seeded_);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
