// The calibration-data exports on a simulated phone of modem generation 7 (the bench's
// GsmEdgeGen7 phone: GSM/EDGE and LTE): the items the phone has with and without purified
// tuning data, read, export, import and write of the GSM Tx power, TXPC and W-coefficient
// items with a status per item, the abort flag, a write of items never read, the factory-event
// notice, the refusals of a free slot and of another generation, the log redirection, and
// every phone call of a passing transfer failing it. Expected records are the phone's own
// (what the bench holds before), never what the library reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle/exports/cal_data_exports_test_support.h"
#include "handle/start_test_support.h"
#include "platform/quor_core_gsm_tx_records.h"
#include "quorsim/capability.h"
#include "quorsim/self_cal.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

constexpr uint32_t kId = CalDataExportsTest::kHandle;
constexpr const char kEpskTxpcLid[] = "NVRAM_EF_L1_EPSK_TXPC_LID";
constexpr const char kGmskTxpcLid[] = "NVRAM_EF_L1_GMSK_TXPC_LID";
const char* const kRampLids[] = {
    "NVRAM_EF_L1_RAMPTABLE_GSM850_LID", "NVRAM_EF_L1_RAMPTABLE_GSM900_LID",
    "NVRAM_EF_L1_RAMPTABLE_DCS1800_LID", "NVRAM_EF_L1_RAMPTABLE_PCS1900_LID"};
// Multi-mode RF capability items (words after the three header words).
constexpr size_t kMmrfAfcNvram = 14;
constexpr size_t kMmrfQueryTempInfo = 10;
constexpr size_t kMmrfPurifyTuningData = 102;
constexpr size_t kMmrfFetchTpcInfo = 67;
// The items the phone has without purified tuning data.
constexpr int32_t kItemsOfThePhone = 16;
// Item ids of the calibration-data table.
constexpr uint8_t kWCoefficient = 11;
constexpr uint8_t kGmskRamp = 12;
constexpr uint8_t kGmskTxpc = 16;
constexpr uint8_t kEpskTxpc = 17;

std::vector<uint8_t> Patterned(size_t size, unsigned int seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<uint8_t>(k * seed + 5);
    }
    return bytes;
}

// A band's ramp record as a calibrated phone holds it: the packed word with both APC DC
// offsets, levels rising by 20 codes (level 15 repeats level 14 on GSM850 and GSM900), eight
// sub-bands of the band, an unused twelfth sub-band and the battery and AFC tail.
std::vector<uint8_t> CalibratedRampRecord(uint32_t band) {
    GsmRampTable table{};
    table.packed = ((100u + band) << 10 | (200u + band)) << 8 | 12u;
    for (uint32_t k = 0; k < 16; ++k) {
        table.levelDac[k] = static_cast<uint16_t>(200 + 20 * k + band);
    }
    if (band <= 2) {
        table.levelDac[15] = table.levelDac[14];
    }
    for (size_t k = 0; k < sizeof table.ramp; ++k) {
        table.ramp[k] = static_cast<uint8_t>(k * 7 + band);
    }
    const int first = band == 1 ? 130 : band == 2 ? 10 : 520;
    for (size_t j = 0; j < kGsmSubbandCount; ++j) {
        GsmSubbandEntry& entry = table.subbands[j];
        entry.maxArfcn = j < 8 ? static_cast<int16_t>(first + 10 * j) : kGsmSubbandUnused;
        entry.midLevel = static_cast<uint16_t>(band <= 2 ? 43 - 2 * (5 + j) : 30 - 2 * j);
        entry.weightA = static_cast<uint16_t>(16000 + 37 * j);
        entry.weightB = static_cast<uint16_t>(15000 + 41 * j);
    }
    const GsmSubbandEntry twelfth{kGsmSubbandUnused, 3, 0x1234, 0x2345};
    std::memcpy(table.subbandTail, &twelfth, sizeof twelfth);
    for (uint32_t k = 0; k < 9; ++k) {
        const uint16_t battery = static_cast<uint16_t>(16384 - 100 * k);
        std::memcpy(table.tail + 2 * k, &battery, 2);
    }
    const int16_t afc = -7;
    std::memcpy(table.tail + 18, &afc, 2);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&table);
    return std::vector<uint8_t>(bytes, bytes + sizeof table);
}

// A TXPC record: calibrated 2, reference temperature 30, the rest a pattern of the seed.
std::vector<uint8_t> TxpcRecord(unsigned int seed) {
    std::vector<uint8_t> bytes = Patterned(300, seed);
    bytes[0] = 2;
    bytes[162] = 30;
    bytes[163] = 0;
    return bytes;
}

using Request = CalDataRequest;

class CalDataExports : public CalDataExportsTest {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(kId, "GsmEdgeGen7"));
        // The capabilities the item table reads, set here so that the expected items follow
        // from them: no multi-mode AFC NVRAM (the LTE AFC item, GSM AFC refused), temperature
        // information (no refusal of the TADC rows), no maximum-PA-input report.
        quorsim::capability::SetMmrfItem(kId, kMmrfAfcNvram, 0);
        quorsim::capability::SetMmrfItem(kId, kMmrfQueryTempInfo, 1);
        quorsim::capability::SetMmrfItem(kId, kMmrfFetchTpcInfo, 0);
        quorsim::PhoneProfile phone = quorsim::phone::Profile(kId);
        phone.twoApcDcOffsets = true;
        quorsim::phone::SetProfile(kId, phone);
        for (uint32_t band = 1; band <= 4; ++band) {
            ASSERT_TRUE(quorsim::phone::SetNvramRecord(kId, kRampLids[band - 1], 1,
                                                       CalibratedRampRecord(band)));
        }
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(kId, kEpskTxpcLid, 1, TxpcRecord(7)));
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(kId, kGmskTxpcLid, 1, TxpcRecord(13)));
        Init();
    }
    static std::vector<uint8_t> Stored(const char* lid) {
        return quorsim::phone::NvramRecord(kId, lid, 1).value_or(std::vector<uint8_t>{});
    }
    std::vector<S_CAL_DATA_ITEM_T> Listed() {
        std::vector<S_CAL_DATA_ITEM_T> items(QUORCAL_CAL_DATA_ITEM_COUNT);
        int32_t capacity = static_cast<int32_t>(items.size());
        EXPECT_EQ(QUORCalibrationLibrary_GetTargetCalDataItemArray(kId, &capacity, items.data()),
                  0);
        return items;
    }
    static std::set<int> IdsOf(const std::vector<S_CAL_DATA_ITEM_T>& items, int count) {
        std::set<int> ids;
        for (int k = 0; k < count; ++k) {
            ids.insert(items[k].itemId);
        }
        return ids;
    }
};

TEST_F(CalDataExports, RefusesAFreeSlotAndAPhoneOfAnotherGeneration) {
    constexpr uint32_t kOther = 1;  // a slot keeps the generation it found: another phone
    EXPECT_EQ(QUORCalibrationLibrary_GetTargetCalDataItemCount(kOther), -2);
    EXPECT_EQ(QUORCalibrationLibrary_GetFileCalDataItemCount(40, L"x.ini"), -2);
    Request request({kGmskRamp});
    EXPECT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kOther, &request.record, 0, nullptr), 1);

    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(kOther, "GsmEdge"));  // not generation 7
    ASSERT_EQ(QUORCalibrationLibrary_Init(kOther), 0);
    QUORCalibrationLibrary_RegisterCallBack(kOther, &OnLine);
    EXPECT_EQ(QUORCalibrationLibrary_GetTargetCalDataItemCount(kOther), -1);
    EXPECT_TRUE(HasLine(g_received.lines,
                        "QUORCalibrationLibrary_GetTargetCalDataItemCount(): modem generation:"));
    EXPECT_TRUE(HasLine(g_received.lines, "not support!"));
    EXPECT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kOther, &request.record, 0, nullptr), 1);
    EXPECT_EQ(quorsim::journal::Count("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", kOther), 0u);
    QUORCalibrationLibrary_RegisterCallBack(kOther, nullptr);
    QUORCalibrationLibrary_DeInit(kOther);
}

TEST_F(CalDataExports, ListsTheItemsOfThePhoneWithAndWithoutPurifiedTuningData) {
    // The items this phone has, by the item table: IMEI, GPS co-clock, multi-RAT TADC, FR1
    // self-calibration; GSM Rx path loss, W coefficient, GMSK and EPSK ramps, the interslot
    // ramps (EDGE interslot bits), GMSK and EPSK open-loop TXPC; the LTE AFC (no multi-mode
    // AFC NVRAM), the LTE TAS Tx and Rx (no TAS calibration capability); then either the
    // plain LTE path-loss and TPC items or, with purified tuning data, their calibration and
    // tuning halves.
    const std::set<int> common = {0, 4, 5, 6, 10, 11, 12, 13, 15, 16, 17, 36, 52, 53};
    struct Case {
        uint32_t purified;
        std::set<int> lte;
        std::map<int, std::string> names;  // of the LTE items
    };
    const Case cases[] = {
        {0, {37, 39}, {{37, "RX Path Loss"}, {39, "TPC"}, {52, "TAS Tx"}, {53, "TAS Rx"}}},
        {1,
         {55, 56, 57, 58},
         {{55, "TPC Calibration"},
          {56, "RX Path Loss Calibration"},
          {57, "TPC Tuning"},
          {58, "RX Path Loss Tuning"},
          {52, "TAS Tx"}}},
    };
    for (const Case& c : cases) {
        const uint32_t purified = c.purified;
        std::set<int> expected = common;
        expected.insert(c.lte.begin(), c.lte.end());
        SCOPED_TRACE(purified ? "purified" : "not purified");
        QUORCalibrationLibrary_DeInit(kId);
        quorsim::capability::SetMmrfItem(kId, kMmrfPurifyTuningData, purified);
        g_received = Received{};
        Init();
        std::vector<S_CAL_DATA_ITEM_T> before = Listed();
        EXPECT_EQ(before[0].itemId, 0) << "nothing listed before a count";
        EXPECT_EQ(before[0].name[0], '\0');

        const int32_t count = QUORCalibrationLibrary_GetTargetCalDataItemCount(kId);
        ASSERT_EQ(count, static_cast<int32_t>(expected.size()));
        const std::vector<S_CAL_DATA_ITEM_T> items = Listed();
        EXPECT_EQ(IdsOf(items, count), expected);
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(items[k].fr2, 0) << static_cast<int>(items[k].itemId);
        }
        EXPECT_STREQ(items[5].category, "GSM");  // the W coefficient, sixth in id order
        for (int k = 0; k < count; ++k) {
            const auto name = c.names.find(items[k].itemId);
            if (name != c.names.end()) {
                EXPECT_EQ(items[k].name, name->second);
                EXPECT_STREQ(items[k].category, "LTE");
            }
        }

        // A status per created item, none for the NR ids; GSM AFC refused as not supported.
        EXPECT_EQ(StatusesOf("GSM W Coefficient"),
                  std::vector<std::string>{"2:Object Initialization Success."});
        EXPECT_EQ(StatusesOf("LTE TPC"),
                  std::vector<std::string>{purified ? "2:Object Initialization Skip."
                                                    : "2:Object Initialization Success."});
        EXPECT_EQ(StatusesOf("LTE TPC Calibration"),
                  std::vector<std::string>{purified ? "2:Object Initialization Success."
                                                    : "2:Object Initialization Skip."});
        EXPECT_EQ(StatusesOf("GSM AFC"), std::vector<std::string>{"4004"});
        EXPECT_TRUE(StatusesOf("NR TPC Calibration").empty());

        // A second count creates nothing again and reports nothing.
        const size_t reported = g_received.errors.size();
        EXPECT_EQ(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), count);
        EXPECT_EQ(g_received.errors.size(), reported);

        // A capacity of 3 fills the three lowest ids and nothing beyond.
        std::vector<S_CAL_DATA_ITEM_T> three(4);
        three[3].itemId = 0xEE;
        int32_t capacity = 3;
        ASSERT_EQ(QUORCalibrationLibrary_GetTargetCalDataItemArray(kId, &capacity, three.data()),
                  0);
        EXPECT_EQ(IdsOf(three, 3), (std::set<int>{0, 4, 5}));
        EXPECT_EQ(three[3].itemId, 0xEE);
        EXPECT_EQ(QUORCalibrationLibrary_GetTargetCalDataItemArray(kId, nullptr, three.data()), 1);
    }
}

TEST_F(CalDataExports, ReadExportImportAndWriteCarryThePhonesRecordsThroughAFile) {
    std::map<std::string, std::vector<uint8_t>> before;
    for (const char* lid : kRampLids) {
        before[lid] = Stored(lid);
    }
    before[kGmskTxpcLid] = Stored(kGmskTxpcLid);
    const std::wstring file = folder_.WideFile("caldata.ini");

    Request items({kWCoefficient, kGmskRamp, kGmskTxpc, kEpskTxpc});
    ASSERT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &items.record, 0, nullptr), 0);
    for (const char* text : {"GSM W Coefficient", "GSM GMSK Level, Ramp",
                             "GSM GMSK, Open loop TXPC", "GSM EPSK, Open loop TXPC"}) {
        const std::vector<std::string> statuses = StatusesOf(text);
        ASSERT_GE(statuses.size(), 3u) << text;
        EXPECT_EQ(statuses[statuses.size() - 2], "1:Item read from target start.") << text;
        EXPECT_EQ(statuses.back(), "2:Item read from target success.") << text;
    }
    ASSERT_EQ(
        QUORCalibrationLibrary_ExportCalDataToFile(kId, file.c_str(), &items.record, 0, nullptr),
        0);
    const std::string text = ReadFile(folder_.Path() + "/caldata.ini");
    EXPECT_NE(text.find("[EPSK Open-Loop TXPC]"), std::string::npos);

    // The file names the items it holds.
    EXPECT_EQ(QUORCalibrationLibrary_GetFileCalDataItemCount(kId, file.c_str()), 4);
    EXPECT_EQ(QUORCalibrationLibrary_GetFileCalDataItemCount(kId, nullptr), -3);

    // The import and write bring the file's data back to the phone: the ramp and GMSK TXPC
    // records as they were, the EPSK record's two fields over another phone's record.
    std::vector<uint8_t> otherEpsk = Patterned(300, 31);
    otherEpsk[0] = 0;
    otherEpsk[162] = 0;
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(kId, kEpskTxpcLid, 1, otherEpsk));
    quorsim::journal::Clear();
    Request writes({kGmskRamp, kGmskTxpc, kEpskTxpc});
    ASSERT_EQ(
        QUORCalibrationLibrary_ImportCalDataFromFile(kId, file.c_str(), &writes.record, 0, nullptr),
        0);
    ASSERT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &writes.record, 0, nullptr), 0);
    EXPECT_EQ(StatusesOf("GSM GMSK Level, Ramp").back(), "2:Item write to target success.");
    EXPECT_GE(quorsim::journal::Count("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", kId), 6u);
    for (const auto& [lid, bytes] : before) {
        EXPECT_EQ(Stored(lid.c_str()), bytes) << lid;
    }
    // The EPSK record takes the two fields the file holds over what the phone keeps.
    std::vector<uint8_t> epsk = otherEpsk;
    epsk[0] = 2;
    epsk[162] = 30;
    epsk[163] = 0;
    EXPECT_EQ(Stored(kEpskTxpcLid), epsk);
    // One notice after all items, waiting its 5000 ms.
    EXPECT_EQ(quorsim::self_cal::FactoryEvents(kId),
              (std::vector<std::pair<uint32_t, uint32_t>>{{1, 4}}));
    std::vector<std::string> notices;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(kId)) {
        if (entry.function == "QUOR_MMRf_NotifyFactoryEvent_r") {
            notices.push_back(entry.fields);
        }
    }
    EXPECT_EQ(notices, std::vector<std::string>{"timeout=5000 kind=1 event=4"});
    // A file that cannot be saved exports nothing.
    const std::wstring unwritable = folder_.WideFile("missing-folder/caldata.ini");
    EXPECT_EQ(QUORCalibrationLibrary_ExportCalDataToFile(kId, unwritable.c_str(), &writes.record, 0,
                                                         nullptr),
              1);
    const S_ERROR_STATUS_RECORD& last = g_received.errors.back();
    EXPECT_EQ(last.code, 3002u);
    EXPECT_STREQ(last.extraMessage, "Calibration data file save failed.");
    Request none({});
    EXPECT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &none.record, 0, nullptr), 0);
    EXPECT_EQ(quorsim::self_cal::FactoryEvents(kId).size(), 1u);
}

TEST_F(CalDataExports, AFileListsTheItemsItHoldsAndADuplicatedKeyIsWarnedAboutButImported) {
    const std::string path = folder_.Path() + "/holds_epsk.ini";
    {
        std::ofstream file(path);
        file << "[EPSK Open-Loop TXPC]\nReference Temperature = 40\ncalibrated = 2\n"
                "calibrated = 0\n";
    }
    const std::wstring wide = folder_.WideFile("holds_epsk.ini");
    EXPECT_EQ(QUORCalibrationLibrary_GetFileCalDataItemCount(kId, wide.c_str()), 1);
    std::vector<S_CAL_DATA_ITEM_T> items(3);
    int32_t capacity = 3;
    ASSERT_EQ(
        QUORCalibrationLibrary_GetFileCalDataItemArray(kId, wide.c_str(), &capacity, items.data()),
        0);
    EXPECT_EQ(items[0].itemId, kEpskTxpc);
    EXPECT_EQ(items[1].itemId, 0) << "only the item the file holds";
    EXPECT_EQ(QUORCalibrationLibrary_GetFileCalDataItemArray(kId, nullptr, &capacity, items.data()),
              1);

    g_received.lines.clear();
    Request request({kEpskTxpc});
    ASSERT_EQ(QUORCalibrationLibrary_ImportCalDataFromFile(kId, wide.c_str(), &request.record, 0,
                                                           nullptr),
              0);
    EXPECT_TRUE(HasLine(g_received.lines, "Incorrect data due to the duplicated definitions"));
    EXPECT_TRUE(HasLine(g_received.lines, "Please check the input INI file: " + path));
    ASSERT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 0);
    std::vector<uint8_t> expected = TxpcRecord(7);
    expected[0] = 2;  // the first definition counts
    expected[162] = 40;
    EXPECT_EQ(Stored(kEpskTxpcLid), expected);
}

TEST_F(CalDataExports, WriteAndExportRefuseItemsNeverReadAndTheAbortFlagEndsEveryItem) {
    ASSERT_GT(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), 0);
    quorsim::journal::Clear();
    Request request({kGmskRamp, kEpskTxpc});
    EXPECT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 1);
    EXPECT_EQ(StatusesOf("GSM GMSK Level, Ramp"),
              (std::vector<std::string>{"2:Object Initialization Success.",
                                        "1:Item write to target start.",
                                        "3003:Item doesn't read/ import yet."}));
    EXPECT_EQ(quorsim::journal::Count("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", kId), 0u);
    const std::wstring file = folder_.WideFile("never.ini");
    EXPECT_EQ(
        QUORCalibrationLibrary_ExportCalDataToFile(kId, file.c_str(), &request.record, 0, nullptr),
        1);

    g_received.errors.clear();
    const int32_t abort = 1;
    EXPECT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &request.record, 0, &abort), 1);
    EXPECT_EQ(StatusesOf("GSM EPSK, Open loop TXPC"),
              (std::vector<std::string>{"1:Item read from target start.", "6002"}));
    EXPECT_EQ(quorsim::journal::Count("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", kId), 0u);
    // The items are still unread.
    EXPECT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 1);

    // A request without its ids is refused.
    S_CAL_DATA_OPERATION_T broken{nullptr, 2, nullptr};
    EXPECT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &broken, 0, nullptr), 1);
    EXPECT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, nullptr, 0, nullptr), 1);
}

// An id of 84 or more names no item: each operation passes it by, reporting nothing and asking
// the phone nothing, and still handles the real item beside it.
TEST_F(CalDataExports, IdsPastTheLastItemNameNothing) {
    ASSERT_GT(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), 0);
    quorsim::journal::Clear();
    g_received.errors.clear();
    Request past({84, 255});
    EXPECT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &past.record, 0, nullptr), 0);
    EXPECT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &past.record, 0, nullptr), 0);
    EXPECT_TRUE(g_received.errors.empty());
    EXPECT_EQ(quorsim::journal::Count("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", kId), 0u);
    Request mixed({84, kGmskRamp, 255});
    EXPECT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &mixed.record, 0, nullptr), 0);
    const std::vector<std::string> ramp = StatusesOf("GSM GMSK Level, Ramp");
    EXPECT_EQ(std::count(ramp.begin(), ramp.end(), "1:Item read from target start."), 1);
    EXPECT_GT(quorsim::journal::Count("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", kId), 0u);
}

TEST_F(CalDataExports, ALogPathTakesTheOperationsLinesAndTheHandlesLogComesBack) {
    const std::wstring log = folder_.WideFile("transfer.log");
    Request request({kEpskTxpc}, log.c_str());
    ASSERT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &request.record, 0, nullptr), 0);
    const std::string text = ReadFile(folder_.Path() + "/transfer.log");
    EXPECT_NE(text.find("QUORCalibrationLibrary::CCalDataOperator::ReadFromTarget():"),
              std::string::npos);
    EXPECT_EQ(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), kItemsOfThePhone);
    EXPECT_EQ(ReadFile(folder_.Path() + "/transfer.log"), text) << "a later line went there";
}

TEST_F(CalDataExports, EveryPhoneCallOfAPassingTransferFailsIt) {
    Request request({kWCoefficient, kGmskRamp, kGmskTxpc, kEpskTxpc});
    ASSERT_EQ(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), kItemsOfThePhone);
    quorsim::journal::Clear();
    ASSERT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &request.record, 0, nullptr), 0);
    ASSERT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 0);
    // Yes/no questions whose refusal is their answer: whether the phone keeps two APC DC
    // offsets, and the active modem server (C2K or not).
    const std::vector<testing_support::JournalCall> calls = testing_support::DistinctJournalCalls(
        kId,
        {"QUOR_Rf_QueryIfTwoApcDCOffsetSupport_r", "QuorConn_GetMdActiveIdx", "QuorConn_GetMdSrv"});
    ASSERT_FALSE(calls.empty());
    ExpectEachCallFailsATransfer(kId, calls, request.record, [this] {
        QUORCalibrationLibrary_DeInit(kId);
        quorsim::ResetBench();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(kId, "GsmEdgeGen7"));
        quorsim::capability::SetMmrfItem(kId, kMmrfAfcNvram, 0);
        quorsim::capability::SetMmrfItem(kId, kMmrfQueryTempInfo, 1);
        quorsim::capability::SetMmrfItem(kId, kMmrfFetchTpcInfo, 0);
        Init();
        ASSERT_EQ(QUORCalibrationLibrary_GetTargetCalDataItemCount(kId), kItemsOfThePhone);
    });
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
