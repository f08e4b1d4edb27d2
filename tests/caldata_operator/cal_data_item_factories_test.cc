// Which object serves a calibration-data item on a phone of given capabilities: the item's
// class, no object, or 4004 where the phone's capability rules the item out.

#include "caldata_operator/cal_data_item_factories.h"

#include "caldata_operator/cal_data_operator.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "items/base/driver_test_support.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

// The multi-mode RF capability words the creation reads, by item number.
constexpr size_t kSelfCal = 2;
constexpr size_t kSelfCalV2 = 3;
constexpr size_t kCim3 = 5;
constexpr size_t kQueryTempInfo = 10;
constexpr size_t kAfcNvram = 14;
constexpr size_t kFetchTpcInfo = 67;
constexpr size_t kMultiCoupler = 74;
constexpr size_t kPurifyTuningData = 102;

constexpr uint32_t Valid(uint32_t value) {
    return value << 2 | 1u;
}

class CalDataItemFactories : public driver_testing::DriverTest {
  protected:
    // The class of the object the id gets, "none", or the status code thrown.
    std::string Created(uint32_t id) {
        const CalDataFactory make = CalDataFactoryOf(id);
        if (make == nullptr) {
            return "none";
        }
        try {
            const auto object = make(CalDataCreation(handle_, id_));
            return object != nullptr ? object->GetClassName() : "none";
        } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
            return std::to_string(code);
        }
    }
};

TEST_F(CalDataItemFactories, EachIdGetsItsClassOrNoneOrIsRefusedByTheCapability) {
    struct Case {
        const char* name;
        std::vector<std::pair<size_t, uint32_t>> words;
        uint32_t id;
        std::string expected;
    };
    const Case cases[] = {
        {"IMEI", {}, 0, "CImeiClass"},
        {"MEID has no object", {}, 1, "none"},
        {"GSM gain RF has no object", {}, 14, "none"},
        {"GSM Rx path loss", {}, 10, "CGsmAgcV5Class"},
        {"WCDMA Rx path loss", {}, 27, "CWcdmaAgcV7Class"},
        {"WCDMA diversity Rx path loss", {}, 28, "CWcdmaAgcV7Class"},
        {"C2K Rx path loss", {}, 60, "CMMC2kAgcClass"},
        {"C2K diversity Rx path loss", {}, 61, "CMMC2kAgcClass"},
        {"C2K MEID", {}, 66, "CC2kMeidClass"},
        // The multi-mode AFC NVRAM serves the crystal items of every RAT.
        {"multi-mode AFC with its NVRAM", {{kAfcNvram, Valid(1)}}, 3, "CLteMmAfcClass"},
        {"multi-mode AFC without", {{kAfcNvram, 0}}, 3, "none"},
        {"LTE AFC without the NVRAM", {{kAfcNvram, 0}}, 36, "CLteAfcClass"},
        {"LTE AFC with it", {{kAfcNvram, Valid(1)}}, 36, "none"},
        {"GSM AFC without it", {{kAfcNvram, 0}}, 8, "4004"},
        {"GSM AFC with it", {{kAfcNvram, Valid(1)}}, 8, "none"},
        {"WCDMA AFC without it", {{kAfcNvram, 0}}, 26, "4004"},
        // The multi-RAT TADC serves the RATs' temperature items.
        {"GSM TADC without temperature info", {{kQueryTempInfo, 0}}, 18, "4004"},
        {"WCDMA TADC without", {{kQueryTempInfo, 0}}, 32, "4004"},
        {"LTE TADC without", {{kQueryTempInfo, 0}}, 48, "4004"},
        {"LTE TADC with", {{kQueryTempInfo, Valid(1)}}, 48, "none"},
        // Self-calibration: bit 0 GSM, bit 3 WCDMA, in either ratmap.
        {"GSM self-cal in the ratmap", {{kSelfCal, Valid(0x1)}}, 19, "4004"},
        {"GSM self-cal, WCDMA only", {{kSelfCal, Valid(0x8)}}, 19, "none"},
        {"WCDMA self-cal in the second ratmap", {{kSelfCalV2, Valid(0x8)}}, 33, "4004"},
        {"WCDMA self-cal, not valid", {{kSelfCalV2, 0x8 << 2}}, 33, "none"},
        {"TD-SCDMA self-cal with any ratmap", {{kSelfCalV2, Valid(0)}}, 49, "4004"},
        {"TD-SCDMA self-cal without", {{kSelfCal, 0}, {kSelfCalV2, 0}}, 49, "none"},
        {"LTE CIM3 with its RATs", {{kCim3, Valid(0x10)}}, 47, "4004"},
        {"LTE CIM3 for other RATs", {{kCim3, Valid(0x1)}}, 47, "none"},
        {"LTE multi-coupler fully capable", {{kMultiCoupler, 0x7}}, 54, "4004"},
        {"LTE multi-coupler in part", {{kMultiCoupler, 0x3}}, 54, "none"},
        // The maximum PA input items need bit 0 and bit 24 of support_fetch_tpc_info.
        {"LTE max PA input", {{kFetchTpcInfo, 1u | 1u << 24}}, 51, "CMultiRatMaxPaInput"},
        {"NR max PA input", {{kFetchTpcInfo, 1u | 1u << 24}}, 79, "CMultiRatMaxPaInput"},
        {"max PA input without bit 0", {{kFetchTpcInfo, 1u << 24}}, 51, "none"},
        {"max PA input without bit 24", {{kFetchTpcInfo, 1u}}, 79, "none"},
        // The plain fast-hopping items only without purified tuning data, the split ones only
        // with it.
        {"LTE path loss, purified", {{kPurifyTuningData, Valid(0)}}, 37, "none"},
        {"LTE path loss calibration, not purified", {{kPurifyTuningData, 0}}, 56, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const quorsim::capability::CapabilityProfile phone = quorsim::capability::Profile(Id());
        for (const auto& [item, word] : c.words) {
            quorsim::capability::SetMmrfItem(Id(), item, word);
        }
        handle_->ResetTargetInfo();
        EXPECT_EQ(Created(c.id), c.expected);
        quorsim::capability::SetProfile(Id(), phone);
    }
}

TEST_F(CalDataItemFactories, TheFr2ItemsHaveTheirObjectsWhenTheNrCapabilitySaysSo) {
    const quorsim::capability::CapabilityProfile phone = quorsim::capability::Profile(Id());
    EXPECT_EQ(Created(7), "none");
    EXPECT_EQ(Created(73), "none");
    // fr2_rf_self_cal at NR record byte 64 (item 13), fr2_dpd_support_info at 72 (item 15).
    for (const auto& [item, id, expected] :
         {std::tuple<size_t, uint32_t, const char*>{13, 7, "CRfFR2SelfCalClass"},
          {15, 73, "CNrFr2DpdClass"}}) {
        SCOPED_TRACE(expected);
        quorsim::capability::NrPhone nr;
        nr.calibrationItems[item] = 1;
        quorsim::capability::Describe(Id(), nr);
        handle_->ResetTargetInfo();
        EXPECT_EQ(Created(id), expected);
        EXPECT_EQ(Created(id == 7 ? 73 : 7), "none");
        quorsim::capability::SetProfile(Id(), phone);
        handle_->ResetTargetInfo();
    }
}

// Two items read other RATs' records: the GSM DCXO low-power item byte 46 of the GSM/EDGE
// record (bit 1) with the multi-mode AFC NVRAM version, the WCDMA DPD item the WCDMA record's
// DPD generation word at byte 112 (capable with generation 1, or generation 2 or 3 whatever
// its bit 0). The barcode item asks the phone for its function, waiting 3000 ms.
TEST_F(CalDataItemFactories, TheDcxoWcdmaDpdAndBarcodeItemsAskTheirOwnRecords) {
    struct Dcxo {
        const char* name;
        uint16_t byte46;
        uint32_t afcNvram;
        const char* expected;
    };
    const Dcxo dcxo[] = {
        {"no low-power mode", 0x0, 0, "none"},
        {"low-power mode, AFC NVRAM version 3", 0x2, Valid(3), "none"},
        {"low-power mode, AFC NVRAM version 2", 0x2, Valid(2), "4004"},
        {"low-power mode without AFC NVRAM", 0x2, 0, "4004"},
        {"another bit of the byte", 0x1, 0, "none"},
    };
    for (const Dcxo& c : dcxo) {
        SCOPED_TRACE(c.name);
        const quorsim::capability::CapabilityProfile phone = quorsim::capability::Profile(Id());
        quorsim::capability::GsmPhone gsm;
        gsm.calibrationItems[12] = c.byte46;  // the words from byte 22: byte 46 is word 12's low
        quorsim::capability::Describe(Id(), gsm);
        quorsim::capability::SetMmrfItem(Id(), kAfcNvram, c.afcNvram);
        handle_->ResetTargetInfo();
        EXPECT_EQ(Created(9), c.expected);
        quorsim::capability::SetProfile(Id(), phone);
        handle_->ResetTargetInfo();
    }
    struct WcdmaDpd {
        uint32_t word;
        const char* expected;
    };
    const WcdmaDpd wcdma[] = {
        {Valid(1), "4004"}, {1u << 2, "none"},  {2u << 2, "4004"},
        {Valid(3), "4004"}, {Valid(4), "none"}, {Valid(0), "none"},
    };
    for (const WcdmaDpd& c : wcdma) {
        SCOPED_TRACE(c.word);
        const quorsim::capability::CapabilityProfile phone = quorsim::capability::Profile(Id());
        quorsim::capability::WcdmaPhone record;
        record.calibrationItems[18] = c.word;  // the words from byte 40: byte 112 is word 18
        quorsim::capability::Describe(Id(), record);
        handle_->ResetTargetInfo();
        EXPECT_EQ(Created(34), c.expected);
        quorsim::capability::SetProfile(Id(), phone);
        handle_->ResetTargetInfo();
    }
    quorsim::journal::Clear();
    Created(2);
    std::vector<std::string> queries;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_QueryIfFunctionSupportedByTarget_r" &&
            entry.fields.find("QUOR_MISC_GetBarCodeValue_r") != std::string::npos) {
            queries.push_back(entry.fields);
        }
    }
    EXPECT_EQ(queries, std::vector<std::string>{"timeout=3000 name=QUOR_MISC_GetBarCodeValue_r"});
}

// The V9 ET and DPD items: the LTE words et_module_support (LTE record byte 92, item 6) and
// lte_dpd_support (byte 124, item 14), the NR words dpd_support_info (NR record byte 32, item 5)
// and et_support_info (byte 36, item 6); the plain items without purified tuning data, the
// tuning and calibration items with it, each at its own generations.
TEST_F(CalDataItemFactories, TheV9EtAndDpdItemsHaveTheirObjectsByGenerationAndPurifiedData) {
    struct Case {
        const char* name;
        bool nr;
        size_t item;
        uint32_t word;
        bool purified;
        std::vector<std::pair<uint32_t, const char*>> expected;
    };
    const char* et = "CMmrfEtCalibrationV9";
    const char* dpd = "CMmrfDpdV9Class";
    const Case cases[] = {
        {"LTE ET 6", false, 6, Valid(6), false, {{40, et}, {41, "none"}, {42, "none"}}},
        {"LTE ET 7", false, 6, Valid(7), false, {{40, et}, {41, "none"}}},
        {"LTE ET 7 purified", false, 6, Valid(7), true, {{40, "none"}, {41, et}, {42, et}}},
        {"LTE ET 6 purified", false, 6, Valid(6), true, {{41, "none"}, {42, "none"}}},
        {"LTE ET 5", false, 6, Valid(5), false, {{40, "none"}}},
        {"LTE ET 8", false, 6, Valid(8), false, {{40, "none"}}},
        {"LTE ET not capable", false, 6, 7u << 2, false, {{40, "none"}}},
        {"LTE DPD 6", false, 14, Valid(6), false, {{43, dpd}, {44, "none"}, {40, "none"}}},
        {"LTE DPD 7 purified", false, 14, Valid(7), true, {{43, "none"}, {44, dpd}, {45, dpd}}},
        {"LTE DPD 6 purified", false, 14, Valid(6), true, {{44, "none"}}},
        {"NR DPD 3", true, 5, Valid(3), false, {{70, dpd}, {75, "none"}, {74, "none"}}},
        {"NR DPD 4", true, 5, Valid(4), false, {{70, dpd}, {75, "none"}, {76, "none"}}},
        {"NR DPD 4 purified", true, 5, Valid(4), true, {{70, "none"}, {75, dpd}, {76, dpd}}},
        {"NR DPD 3 purified", true, 5, Valid(3), true, {{75, "none"}}},
        {"NR DPD 2", true, 5, Valid(2), false, {{70, "none"}}},
        {"NR ET 4", true, 6, Valid(4), false, {{74, et}, {71, "none"}}},
        {"NR ET 4 purified", true, 6, Valid(4), true, {{74, "none"}, {71, et}, {72, et}}},
        {"NR ET 3 purified", true, 6, Valid(3), true, {{71, "none"}}},
        {"NR ET 5", true, 6, Valid(5), false, {{74, "none"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const quorsim::capability::CapabilityProfile phone = quorsim::capability::Profile(Id());
        if (c.nr) {
            quorsim::capability::NrPhone nr;
            nr.calibrationItems[c.item] = c.word;
            quorsim::capability::Describe(Id(), nr);
        } else {
            quorsim::capability::LtePhone lte;
            lte.calibrationItems[c.item] = c.word;
            quorsim::capability::Describe(Id(), lte);
        }
        quorsim::capability::SetMmrfItem(Id(), kPurifyTuningData, c.purified ? Valid(0) : 0);
        handle_->ResetTargetInfo();
        for (const auto& [id, expected] : c.expected) {
            EXPECT_EQ(Created(id), expected) << "item " << id;
        }
        quorsim::capability::SetProfile(Id(), phone);
        handle_->ResetTargetInfo();
    }
}

// The operator creates the items of the RATs the phone has (ratmap_support_WM, multi-mode RF
// item 8): every id of a RAT's range gets one creation status under its status text, the
// General ids always; a RAT the phone lacks gets none. The first and last id of each range,
// by the item table's status texts.
TEST_F(CalDataItemFactories, TheOperatorCreatesTheRangesOfThePhonesRats) {
    constexpr size_t kRatmap = 8;
    struct Range {
        uint32_t ratBits;  // 0: the General ids
        const char* first;
        const char* last;
    };
    const Range ranges[] = {
        {0, "General IMEI", "General FR2 Self-Calibration"},
        {0x01, "GSM AFC", "GSM TX Rollback"},
        {0x02, "TDSCDMA AFC", "TDSCDMA Self Cal"},
        {0x08, "WCDMA AFC", "WCDMA Mipi TPA Profile"},
        {0x30, "LTE AFC", "LTE RX Path Loss Tuning"},
        {0x04, "C2K AFC", "C2K MIPI"},
        {0x40, "NR RX Path Loss", "NR RX Path Loss Tuning"},
    };
    const auto statusesOf = [](const std::string& item) {
        size_t count = 0;
        for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses) {
            count += status.item == item ? 1 : 0;
        }
        return count;
    };
    for (const uint32_t ratmap : {0x7Fu, 0x01u | 0x08u | 0x40u, 0x02u | 0x30u | 0x04u}) {
        SCOPED_TRACE(ratmap);
        quorsim::capability::SetMmrfItem(Id(), kRatmap, Valid(ratmap));
        handle_->ResetTargetInfo();
        driver_testing::g_statuses.clear();
        CCalDataOperator creator(handle_, id_);
        creator.CreateAllObjects(nullptr);
        for (const Range& range : ranges) {
            const size_t expected = range.ratBits == 0 || (ratmap & range.ratBits) != 0 ? 1 : 0;
            EXPECT_EQ(statusesOf(range.first), expected) << range.first;
            EXPECT_EQ(statusesOf(range.last), expected) << range.last;
        }
    }
}

// A range reaching past id 83 at either end is refused with its line and creates nothing.
TEST_F(CalDataItemFactories, ARangePastTheLastIdIsRefused) {
    struct Case {
        uint32_t first, last;
        const char* line;
    };
    const Case cases[] = {
        {84, 0, "illegal startTtem:84, endItem:0!"},
        {5, 84, "illegal startTtem:5, endItem:84!"},
        {0, 200, "illegal startTtem:0, endItem:200!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        driver_testing::g_statuses.clear();
        driver_testing::g_lines.clear();
        CCalDataOperator creator(handle_, id_);
        creator.CreateGroupObjects(c.first, c.last);
        EXPECT_EQ(
            driver_testing::LinesWith(
                std::string("QUORCalibrationLibrary::CCalDataOperator::CreateGroupObjects(): ") +
                c.line)
                .size(),
            1u);
        EXPECT_TRUE(driver_testing::g_statuses.empty());
        for (uint32_t id = 0; id < 84; ++id) {
            EXPECT_FALSE(creator.HasObject(id)) << id;
        }
    }
}

// Each fast-hopping item's object serves its own RAT and kinds: asked whether a file holds its
// data, it prepares the route table of its RAT (0 LTE, 1 NR) for the kinds its mask selects,
// on the bench's generation-7 phone with LTE routes (the NR table then finds no route).
TEST_F(CalDataItemFactories, EachFastHoppingItemPreparesTheRoutesOfItsRatAndKinds) {
    struct Case {
        uint32_t id;
        uint32_t mask;
        const char* line;
    };
    const Case cases[] = {
        {37, 0x2, "LTE, isTxCalSelected = 0, isRxCalSelected = 1, isTasTxCalSelected = 0"},
        {39, 0x1, "LTE, isTxCalSelected = 1, isRxCalSelected = 0, isTasTxCalSelected = 0"},
        {52, 0x40, "LTE, isTxCalSelected = 0, isRxCalSelected = 0, isTasTxCalSelected = 1"},
        {53, 0x80,
         "LTE, isTxCalSelected = 0, isRxCalSelected = 0, isTasTxCalSelected = 0, "
         "isTasRxCalSelected = 1"},
        {68, 0x2, "NR, isTxCalSelected = 0, isRxCalSelected = 1, isTasTxCalSelected = 0"},
        {69, 0x1, "NR, isTxCalSelected = 1, isRxCalSelected = 0, isTasTxCalSelected = 0"},
        {77, 0x40, "NR, isTxCalSelected = 0, isRxCalSelected = 0, isTasTxCalSelected = 1"},
        {78, 0x80,
         "NR, isTxCalSelected = 0, isRxCalSelected = 0, isTasTxCalSelected = 0, "
         "isTasRxCalSelected = 1"},
    };
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "GsmEdgeGen7Lte"));
    handle_->ResetTargetInfo();
    TIniFile file;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const CalDataFactory make = CalDataFactoryOf(c.id);
        ASSERT_NE(make, nullptr);
        const auto object = make(CalDataCreation(handle_, id_));
        ASSERT_NE(object, nullptr);
        driver_testing::g_lines.clear();
        object->IsSectionExist(&file,
                               reinterpret_cast<const char*>(static_cast<uintptr_t>(c.mask)));
        EXPECT_EQ(
            driver_testing::LinesWith(
                std::string("QUORCalibrationLibrary::CCalibrationUnit::InitRouteTable() ") + c.line)
                .size(),
            1u);
    }
}

// A capability word is read wherever all four of its bytes lie in the record, its last word
// included; a word reaching past the end reads 0, whatever the bytes after it hold.
TEST(CapabilityWords, AWordIsReadUpToTheRecordsLastByteAndNoFurther) {
    struct Record {
        uint8_t bytes[10];
    };
    struct Padded {
        Record record;
        uint8_t after[8];
    } padded{};
    for (uint8_t k = 0; k < 10; ++k) {
        padded.record.bytes[k] = static_cast<uint8_t>(k + 1);
    }
    for (uint8_t& b : padded.after) {
        b = 0xEE;
    }
    const Record& record = padded.record;
    EXPECT_EQ(CapabilityWordAt(record, 0), 0x04030201u);
    EXPECT_EQ(CapabilityWordAt(record, 6), 0x0A090807u);
    EXPECT_EQ(CapabilityWordAt(record, 7), 0u);
    EXPECT_EQ(CapabilityWordAt(record, 10), 0u);
    EXPECT_EQ(CapabilityWordAt(record, 1000), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
