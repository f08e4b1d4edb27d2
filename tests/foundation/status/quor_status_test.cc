#include "foundation/status/quor_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

TEST(QuorErrorStatus, DefaultIsUndefinedErrorWithoutFullStop) {
    const CQuorErrorStatus status;
    EXPECT_EQ(status.GetCode(), 999);
    EXPECT_EQ(status.GetKind(), 2u);
    EXPECT_EQ(status.GetRat(), RAT_INDEX_NONE);
    EXPECT_STREQ(status.GetItemText(), "Undefined Item");
    EXPECT_STREQ(status.GetMessage(), "Undefined error");
    EXPECT_STREQ(status.GetDetail(), "");
    EXPECT_STREQ(status.GetStatusText(), "Undefined error");
}

TEST(QuorErrorStatus, CodeAndMessageFromTheTable) {
    struct Case {
        int32_t code;
        int32_t storedCode;
        const char* message;
    };
    const Case cases[] = {
        {999, 999, "Undefined error"},
        {7777, 7777, "Undefined error."},
        {1000, 1000, "CFG - Missing section"},
        {3000, 3000, "Tool - Tool flow exception, please contact tool owner"},
        {4008, 4008, "DUT - Sync failed before uplink measurement "},
        {5015, 5015, "Instrument - Postsetting failed"},
        {6002, 6002, "User Operation - Abort by user"},
        // Info codes are raised to 999, but the message is the one of the code given.
        {5, 999, "Undefined error."},
        {-1, 999, "Undefined error."},
        {998, 999, "Undefined error."},
    };
    for (const Case& c : cases) {
        const CQuorErrorStatus status(c.code, nullptr);
        EXPECT_EQ(status.GetCode(), c.storedCode) << c.code;
        EXPECT_STREQ(status.GetMessage(), c.message) << c.code;
        EXPECT_STREQ(CQuorErrorStatus::GetErrorMessage(c.code), c.message) << c.code;
        EXPECT_EQ(status.GetKind(), 2u);
    }
}

TEST(QuorInfoStatus, CodeAndMessageFromTheTable) {
    const CQuorInfoStatus initial;
    EXPECT_EQ(initial.GetCode(), 0);
    EXPECT_EQ(initial.GetKind(), 1u);
    EXPECT_STREQ(initial.GetMessage(), "Undefined Info.");

    struct Case {
        uint32_t code;
        int32_t storedCode;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, "Undefined Info."},
        {1, 1, "Start."},
        {2, 2, "Success."},
        {5, 5, "Undefined info."},
        {998, 998, "Undefined info."},
        {999, 0, "Undefined info."},
        {4001, 0, "Undefined info."},
        {0xFFFFFFFFu, 0, "Undefined info."},
    };
    for (const Case& c : cases) {
        const CQuorInfoStatus status(c.code, nullptr);
        EXPECT_EQ(status.GetCode(), c.storedCode) << c.code;
        EXPECT_STREQ(status.GetMessage(), c.message) << c.code;
        EXPECT_EQ(status.GetKind(), 1u);
    }

    const CQuorInfoStatus named(2, ITEM_INDEX_DPD_CALIBRATION, MODE_INDEX_LIST, RAT_INDEX_NR, "b1");
    EXPECT_EQ(named.GetKind(), 1u);
    EXPECT_EQ(named.GetRat(), RAT_INDEX_NR);
    EXPECT_STREQ(named.GetItemText(), "NR DPD Calibration List");
    EXPECT_STREQ(named.GetStatusText(), "Success.(b1)");
}

TEST(QuorStatus, CodeClassification) {
    EXPECT_TRUE(CQuorErrorStatus::IsError(999));
    EXPECT_FALSE(CQuorErrorStatus::IsError(998));
    EXPECT_TRUE(CQuorInfoStatus::IsInfo(998));
    EXPECT_FALSE(CQuorInfoStatus::IsInfo(999));
    EXPECT_TRUE(CQuorInfoStatus::IsInfo(-1));
    EXPECT_FALSE(CQuorErrorStatus::IsError(-1));
}

TEST(QuorStatus, ItemTextComposition) {
    struct Case {
        int32_t rat;
        int32_t item;
        int32_t mode;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, 0, "General Tool initial"},
        {7, 52, 2, "NR FHC List"},
        {0, 8, 0, " AFC"},
        {8, 66, 5, "NR FR2 PATH TEST APT"},
        {11, 0, 1, "BT Undefined Item Traditional"},
        {6, 29, 3, "LTE DPD DPD"},
        {5, 50, 4, "WCDMA Calibration ET"},
        // Values the tables hold no row for add nothing.
        {12, 67, 6, ""},
        {13, -1, 7, ""},
        {-3, 1000, -1, ""},
        {2, 67, 0, "GSM"},
    };
    for (const Case& c : cases) {
        CQuorStatus status;
        status.SetRatItemMode(static_cast<E_RAT_INDEX_T>(c.rat),
                              static_cast<E_ITEM_INDEX_T>(c.item),
                              static_cast<E_MODE_INDEX_T>(c.mode));
        EXPECT_STREQ(status.GetItemText(), c.text) << c.rat << "/" << c.item << "/" << c.mode;
    }
}

TEST(QuorStatus, RatFieldChangesOnlyWhenTheRatAddsItsName) {
    CQuorErrorStatus status(3000, ITEM_INDEX_FHC, MODE_INDEX_NONE, RAT_INDEX_LTE, "x");
    ASSERT_EQ(status.GetRat(), RAT_INDEX_LTE);
    for (int32_t rat : {0, 12, 13, -1}) {
        status.SetRatItemMode(static_cast<E_RAT_INDEX_T>(rat), ITEM_INDEX_AFC, MODE_INDEX_NONE);
        EXPECT_EQ(status.GetRat(), RAT_INDEX_LTE) << rat;
        EXPECT_STREQ(status.GetItemText(), " AFC") << rat;
    }
    status.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    EXPECT_EQ(status.GetRat(), RAT_INDEX_NR);
}

TEST(QuorStatus, StatusTextAndDetailUpdates) {
    CQuorErrorStatus status(4001, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                            "Command:X, ReturnCode:3");
    EXPECT_STREQ(status.GetItemText(), "General Tool initial");
    EXPECT_STREQ(status.GetStatusText(), "DUT - Execute command fail(Command:X, ReturnCode:3)");

    status.SetDetail(nullptr);
    EXPECT_STREQ(status.GetDetail(), "Command:X, ReturnCode:3");

    status.SetError(5001, nullptr);
    EXPECT_EQ(status.GetCode(), 5001);
    EXPECT_STREQ(status.GetStatusText(),
                 "Instrument - Initialization failed(Command:X, ReturnCode:3)");

    status.SetError(1002, "Section:[A]");
    EXPECT_STREQ(status.GetStatusText(), "CFG - Invalid value(Section:[A])");

    status.SetDetail("");
    EXPECT_STREQ(status.GetStatusText(), "CFG - Invalid value");
}

TEST(QuorStatus, CopiesCarryEveryField) {
    CQuorErrorStatus original(2001, ITEM_INDEX_NSFT, MODE_INDEX_LIST, RAT_INDEX_WCDMA, "k");
    const std::string composed = original.GetStatusText();

    const CQuorErrorStatus copy(original);
    CQuorErrorStatus assigned;
    assigned = original;
    for (const CQuorErrorStatus* s : {&copy, static_cast<const CQuorErrorStatus*>(&assigned)}) {
        EXPECT_EQ(s->GetRat(), RAT_INDEX_WCDMA);
        EXPECT_EQ(s->GetCode(), 2001);
        EXPECT_EQ(s->GetKind(), 2u);
        EXPECT_STREQ(s->GetItemText(), "WCDMA NSFT List");
        EXPECT_STREQ(s->GetMessage(), "INI - Missing keyword");
        EXPECT_STREQ(s->GetDetail(), "k");
    }

    try {
        throw original;
    } catch (const CQuorStatus& caught) {
        EXPECT_EQ(caught.GetKind(), 2u);
        EXPECT_EQ(caught.GetStatusText(), composed);
    }
}

S_ERROR_STATUS_RECORD FilledRecord() {
    S_ERROR_STATUS_RECORD record;
    std::memset(&record, 0, sizeof(record));
    record.userContext = 77;
    record.code = 5001;
    record.kind = 1;
    // Texts that fill their fields to the last byte, without a terminating zero.
    std::memset(record.statusMessage, 'M', sizeof(record.statusMessage));
    std::memset(record.extraMessage, 'D', sizeof(record.extraMessage));
    std::memset(record.itemText, 'I', sizeof(record.itemText));
    return record;
}

TEST(QuorStatus, CopyFromRecordReadsUnterminatedFieldsWithinBounds) {
    CQuorErrorStatus status(3000, ITEM_INDEX_AFC, MODE_INDEX_NONE, RAT_INDEX_GSM, "old");
    const S_ERROR_STATUS_RECORD record = FilledRecord();
    status.CopyFromStatusRecord(record);
    EXPECT_EQ(status.GetCode(), 5001);
    EXPECT_EQ(status.GetKind(), 1u);
    EXPECT_EQ(std::string(status.GetMessage()), std::string(512, 'M'));
    EXPECT_EQ(std::string(status.GetDetail()), std::string(2048, 'D'));
    EXPECT_EQ(status.GetRat(), RAT_INDEX_GSM);
    EXPECT_STREQ(status.GetItemText(), "GSM AFC");

    S_ERROR_STATUS_RECORD shortTexts;
    std::memset(&shortTexts, 0, sizeof(shortTexts));
    shortTexts.code = 5005;
    shortTexts.kind = 2;
    std::strcpy(shortTexts.statusMessage, "Instrument - Switch RF port failed");
    status.CopyFromStatusRecord(shortTexts);
    EXPECT_STREQ(status.GetStatusText(), "Instrument - Switch RF port failed");
}

TEST(QuorStatus, CopyToRecordClearsAndCutsAtFieldSize) {
    S_ERROR_STATUS_RECORD record = FilledRecord();
    const CQuorErrorStatus status(4004, ITEM_INDEX_DPD, MODE_INDEX_NONE, RAT_INDEX_LTE,
                                  "lte_dpd_support");
    status.CopyToStatusRecord(&record);
    EXPECT_EQ(record.userContext, 0u);
    EXPECT_STREQ(record.itemText, "LTE DPD");
    EXPECT_EQ(record.code, 4004u);
    EXPECT_EQ(record.kind, 2u);
    EXPECT_STREQ(record.statusMessage, "DUT - Capability not supported");
    EXPECT_STREQ(record.extraMessage, "lte_dpd_support");
    // Every byte after a text's terminator is 0.
    for (size_t i = std::strlen(record.extraMessage); i < sizeof(record.extraMessage); ++i) {
        ASSERT_EQ(record.extraMessage[i], 0) << i;
    }

    CQuorErrorStatus longDetail(3000, std::string(3000, 'x').c_str());
    longDetail.CopyToStatusRecord(&record);
    EXPECT_EQ(std::strlen(record.extraMessage), 2047u);
    EXPECT_STREQ(record.itemText, "Undefined Item");

    // A two-byte character that would straddle the last byte is left out whole.
    const std::string split = std::string(2046, 'y') + "\xC3\xA9" + "z";
    longDetail.SetDetail(split.c_str());
    longDetail.CopyToStatusRecord(&record);
    EXPECT_EQ(std::string(record.extraMessage), std::string(2046, 'y'));

    const std::string fits = std::string(2045, 'y') + "\xC3\xA9" + "z";
    longDetail.SetDetail(fits.c_str());
    longDetail.CopyToStatusRecord(&record);
    EXPECT_EQ(std::string(record.extraMessage), std::string(2045, 'y') + "\xC3\xA9");
}

TEST(StatusTables, RowsAndLookups) {
    ASSERT_EQ(sizeof(ErrorCodeTable) / sizeof(ErrorCodeTable[0]), 46u);
    for (size_t i = 1; i < kErrorCodeTableRows; ++i) {
        EXPECT_LT(ErrorCodeTable[i - 1].code, ErrorCodeTable[i].code) << i;
        EXPECT_LE(std::strlen(ErrorCodeTable[i].message), 127u);
    }
    EXPECT_STREQ(ItemNames[16], "GMSK Level, Ramp");
    EXPECT_STREQ(ItemNames[59], "ET/DPD");
    EXPECT_STREQ(ItemName(66), "PATH TEST");
    EXPECT_EQ(ItemName(67), nullptr);
    EXPECT_EQ(ItemName(-1), nullptr);
    EXPECT_STREQ(RatName(8), "NR FR2");
    EXPECT_EQ(RatName(12), nullptr);
    EXPECT_STREQ(ModeName(5), "APT");
    EXPECT_EQ(ModeName(6), nullptr);
    EXPECT_EQ(FindErrorCodeMessage(4014), nullptr);
    EXPECT_STREQ(FindInfoCodeMessage(2), "Success.");
}

// Every row of the code table and every item name, as the callers and stored reports read
// them; each code is looked up by its number.
TEST(StatusTables, EveryMessageAndItemNameAsWritten) {
    const std::pair<int32_t, const char*> messages[] = {
        {999, "Undefined error"},
        {1000, "CFG - Missing section"},
        {1001, "CFG - Missing keyword"},
        {1002, "CFG - Invalid value"},
        {1003, "CFG - Deprecated keyword"},
        {2000, "INI - Missing section"},
        {2001, "INI - Missing keyword"},
        {2002, "INI - Invalid value"},
        {3000, "Tool - Tool flow exception, please contact tool owner"},
        {3001, "Tool - Import data failed"},
        {3002, "Tool - Export data failed"},
        {3003, "Tool - Not yet init"},
        {3004, "Tool - Init failed"},
        {4000, "DUT - RF performance check failed"},
        {4001, "DUT - Execute command fail"},
        {4002, "DUT - Read calibration Data from DUT failed"},
        {4003, "DUT - Write calibration Data to DUT failed"},
        {4004, "DUT - Capability not supported"},
        {4005, "DUT - Invalid info"},
        {4006, "DUT - Execute list mode failed"},
        {4007, "DUT - Fetch list mode downlink result failed"},
        {4008, "DUT - Sync failed before uplink measurement "},
        {4009, "DUT - Sync failed before downlink measurement"},
        {4010, "DUT - Reset downlink BLER/RSSI count failed"},
        {4011, "DUT - Fetch downlink BLER/RSSI report failed"},
        {4012, "DUT - Measure downlink BLER/RSSI failed"},
        {4013, "DUT - Measure downlink sensitivity failed"},
        {5000, "Instrument - Connection failed"},
        {5001, "Instrument - Initialization failed"},
        {5002, "Instrument - Fetch uplink signal failed"},
        {5003, "Instrument - Execute list mode failed"},
        {5004, "Instrument - Fetch list mode uplink result data failed"},
        {5005, "Instrument - Switch RF port failed"},
        {5006, "Instrument - Change downlink signal power failed"},
        {5007, "Instrument - Downlink waveform file not found"},
        {5008, "Instrument - Downlink waveform not supported"},
        {5009, "Instrument - Presetting failed"},
        {5010, "Instrument - Reset failed"},
        {5011, "Instrument - Undefined error"},
        {5012, "Instrument - Cable loss invalid"},
        {5013, "Instrument - Get capability failed"},
        {5014, "Instrument - Config list mode failed"},
        {5015, "Instrument - Postsetting failed"},
        {6000, "User Operation - Invalid operate sequence"},
        {6001, "User Operation - Invalid item"},
        {6002, "User Operation - Abort by user"},
    };
    for (const auto& [code, message] : messages) {
        EXPECT_STREQ(CQuorErrorStatus::GetErrorMessage(code), message) << code;
    }
    const char* const items[] = {
        "Undefined Item",
        "Tool initial",
        "IMEI",
        "MEID",
        "Barcode",
        "Self Cal",
        "FR1 Self-Calibration",
        "FR2 Self-Calibration",
        "AFC",
        "MMRF AFC",
        "GPS Co-Clock",
        "MultiRat Tadc",
        "DCXO LPM",
        "RX Path Loss",
        "TPC",
        "W Coefficient",
        "GMSK Level, Ramp",
        "EPSK Level, Ramp",
        "Gain RF",
        "Interslot",
        "GMSK, Open loop TXPC",
        "EPSK, Open loop TXPC",
        "Temperature ADC",
        "Pre-self Calibration",
        "Post-self Calibration",
        "TX Rollback",
        "RX Diversity Path Loss",
        "PA Drift Compensation",
        "PRACH Tx Temperature Compensation",
        "DPD",
        "DPD Calibration",
        "DPD Tuning",
        "FR2 DPD",
        "ET",
        "ET Calibration",
        "ET Tuning",
        "Mipi TPA Profile",
        "POC",
        "DPD PA Profile",
        "CIM3",
        "Mipi PA",
        "Max PA Input",
        "TAS Tx",
        "TAS Rx",
        "Multi Coupler",
        "DPD Profile",
        "MIPI",
        "APT Profile",
        "SRS",
        "CO-TMS Calibration",
        "Calibration",
        "TAS Calibration",
        "FHC",
        "TPC Calibration",
        "RX Path Loss Calibration",
        "Transceiver Power Limit Calibration",
        "CDDC",
        "FHC DTS",
        "FHC UTS",
        "ET/DPD",
        "Tuning",
        "TPC Tuning",
        "RX Path Loss Tuning",
        "NSFT",
        "TAS NSFT",
        "BIFT",
        "PATH TEST",
    };
    for (int item = 0; item < 67; ++item) {
        EXPECT_STREQ(ItemName(item), items[item]) << item;
    }
    const char* const rats[] = {"",    "General", "GSM",    "TDSCDMA", "C2K",  "WCDMA",
                                "LTE", "NR",      "NR FR2", "GPS",     "WIFI", "BT"};
    for (int rat = 0; rat < 12; ++rat) {
        EXPECT_STREQ(RatName(rat), rats[rat]) << rat;
    }
    const char* const modes[] = {"", "Traditional", "List", "DPD", "ET", "APT"};
    for (int mode = 0; mode < 6; ++mode) {
        EXPECT_STREQ(ModeName(mode), modes[mode]) << mode;
    }
    const char* const infos[] = {"Undefined Info.", "Start.", "Success."};
    for (uint32_t code = 0; code < 3; ++code) {
        EXPECT_STREQ(CQuorInfoStatus::GetInfoMessage(code), infos[code]) << code;
    }
}

}  // namespace
