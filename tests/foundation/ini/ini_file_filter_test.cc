#include "foundation/ini/ini_file_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ini_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_ini::DebugTexts;
using testing_ini::ReadBytes;
using testing_ini::ScratchFolder;
using testing_ini::WriteBytes;

S_TEST_FREQUENCY Entry(E_RAT_INDEX_T rat, uint16_t band, uint32_t channel) {
    S_TEST_FREQUENCY entry{};
    entry.rat = static_cast<uint32_t>(rat);
    entry.band = band;
    entry.channel = channel;
    return entry;
}

std::string ThrownMessage(TIniFileFilter& filter, const std::vector<S_TEST_FREQUENCY>& entries,
                          bool listMode) {
    try {
        filter.FilterTestCases(static_cast<int>(entries.size()), entries.data(), listMode);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

const char kMixedCfg[] =
    "[Common]\r\nName = run\r\n"
    "[LTE NSFT Test Case_1]\r\nBAND Indicator = BAND3\r\nUplink Frequency(100Khz) = 19500\r\n"
    "[LTE NSFT Test Case_2]\r\nBAND Indicator = BAND1\r\nUplink Frequency(100Khz) = 18000\r\n"
    "[lte nsft test case_7]\r\nBAND Indicator = BAND7\r\nUplink Frequency(100Khz) = 21100\r\n"
    "[LTE NSFT Test Case_8]\r\nBAND Indicator = BAN\r\nUplink Frequency(100Khz) = 19500\r\n"
    "[WCDMA NSFT Test Case_1]\r\nBand Indicator = 0\r\nUplink Channel = 9612\r\n"
    "[WCDMA NSFT Test Case_2]\r\nBand Indicator = 7\r\nUplink Channel = 2712\r\n"
    "[NSFT Common]\r\nNSFT_bank = 0x00\r\n";

class IniFileFilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = folder_.File("filter.cfg");
        WriteBytes(path_, kMixedCfg);
    }

    ScratchFolder folder_;
    std::string path_;
};

TEST_F(IniFileFilterTest, EntriesOfOneRatKeepTheUnionOfTheirMatches) {
    TIniFileFilter filter(path_.c_str());
    const std::vector<S_TEST_FREQUENCY> entries = {Entry(RAT_INDEX_LTE, 3, 19500),
                                                   Entry(RAT_INDEX_LTE, 7, 21100)};
    filter.FilterTestCases(2, entries.data(), false);

    EXPECT_TRUE(filter.SectionExists("LTE NSFT Test Case_1"));
    // The lower-case spelling is an LTE test case too, and it was asked for.
    EXPECT_TRUE(filter.SectionExists("lte nsft test case_7"));
    EXPECT_FALSE(filter.SectionExists("LTE NSFT Test Case_2"));
    // A band text shorter than "BAND" names no band, whatever its channel.
    EXPECT_FALSE(filter.SectionExists("LTE NSFT Test Case_8"));
    // RATs not in the list and other sections keep everything.
    EXPECT_TRUE(filter.SectionExists("WCDMA NSFT Test Case_1"));
    EXPECT_TRUE(filter.SectionExists("WCDMA NSFT Test Case_2"));
    EXPECT_TRUE(filter.SectionExists("Common"));
    // The file on disk is never written.
    EXPECT_EQ(ReadBytes(path_), kMixedCfg);
}

TEST_F(IniFileFilterTest, ARatWhoseEntriesMatchNothingLosesAllItsTestCases) {
    TIniFileFilter filter(path_.c_str());
    const std::vector<S_TEST_FREQUENCY> entries = {Entry(RAT_INDEX_WCDMA, 1, 1234)};
    filter.FilterTestCases(1, entries.data(), false);

    EXPECT_FALSE(filter.SectionExists("WCDMA NSFT Test Case_1"));
    EXPECT_FALSE(filter.SectionExists("WCDMA NSFT Test Case_2"));
    EXPECT_TRUE(filter.SectionExists("LTE NSFT Test Case_1"));
    EXPECT_EQ(filter.ReadString("Common", "Name", ""), "run");
}

TEST_F(IniFileFilterTest, NoEntriesChangeNothing) {
    const std::vector<S_TEST_FREQUENCY> entries = {Entry(RAT_INDEX_LTE, 1, 1)};
    for (const int count : {0, -3}) {
        TIniFileFilter filter(path_.c_str());
        filter.FilterTestCases(count, entries.data(), false);
        filter.FilterTestCases(5, nullptr, false);
        EXPECT_TRUE(filter.SectionExists("LTE NSFT Test Case_2")) << count;
        EXPECT_TRUE(filter.SectionExists("WCDMA NSFT Test Case_2")) << count;
        EXPECT_EQ(filter.ReadString("NSFT Common", "NSFT_bank", ""), "0x00") << count;
    }
}

TEST_F(IniFileFilterTest, RatsWithoutTestCasesAreIgnoredOrSkipped) {
    // NR FR2 and GPS have nothing to narrow: the file stays as it is.
    TIniFileFilter filter(path_.c_str());
    const std::vector<S_TEST_FREQUENCY> skipped = {Entry(RAT_INDEX_NR_FR2, 257, 1),
                                                   Entry(RAT_INDEX_GPS, 1, 1),
                                                   Entry(static_cast<E_RAT_INDEX_T>(99), 1, 1)};
    filter.FilterTestCases(3, skipped.data(), false);
    EXPECT_TRUE(filter.SectionExists("LTE NSFT Test Case_2"));

    // A RAT without any test case is an error only while nothing was collected before it.
    TIniFileFilter first(path_.c_str());
    EXPECT_EQ(ThrownMessage(first, {Entry(RAT_INDEX_C2K, 0, 384)}, false),
              "TIniFileFilter::GetOneRatAllTestCaseSetions() Can't find relate test case: "
              "C2K NSFT Test Case_");
    TIniFileFilter later(path_.c_str());
    EXPECT_EQ(
        ThrownMessage(later, {Entry(RAT_INDEX_LTE, 3, 19500), Entry(RAT_INDEX_C2K, 0, 384)}, false),
        "");
    EXPECT_TRUE(later.SectionExists("LTE NSFT Test Case_1"));
}

TEST_F(IniFileFilterTest, AFileThatCannotBeLoadedIsReported) {
    DebugTexts debug;
    const std::string missing = folder_.File("missing.cfg");
    TIniFileFilter filter(missing.c_str());
    EXPECT_EQ(ThrownMessage(filter, {Entry(RAT_INDEX_NR, 78, 3500000)}, false),
              "TIniFileFilter::GetOneRatAllTestCaseSetions() load ini file failed.");
    bool found = false;
    for (const std::string& text : debug.Get()) {
        found = found ||
                text == "Read NR NSFT Test Case_ from " + missing + " failed (load file failed)";
    }
    EXPECT_TRUE(found);
}

// One RAT's matching rule: the first section must stay, the second must go.
struct MatchCase {
    const char* name;
    E_RAT_INDEX_T rat;
    bool listMode;
    const char* cfg;
    S_TEST_FREQUENCY entry;
    const char* kept;
    const char* deleted;

    // The listing names a case, not its bytes.
    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class IniFileFilterMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(IniFileFilterMatching, KeepsOnlyTheMatchingSection) {
    const MatchCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.File("match.cfg");
    WriteBytes(path, c.cfg);
    TIniFileFilter filter(path.c_str());
    filter.FilterTestCases(1, &c.entry, c.listMode);
    EXPECT_TRUE(filter.SectionExists(c.kept));
    EXPECT_FALSE(filter.SectionExists(c.deleted));
}

INSTANTIATE_TEST_SUITE_P(
    Rats, IniFileFilterMatching,
    ::testing::Values(
        MatchCase{"GsmListMode", RAT_INDEX_GSM, true,
                  "[NSFT List Mode Test Case1]\nRTX BAND = dcs\nRTX ARFCN = 512\n"
                  "[NSFT List Mode Test Case2]\nRTX BAND = GSM850\nRTX ARFCN = 512\n",
                  Entry(RAT_INDEX_GSM, 3, 512), "NSFT List Mode Test Case1",
                  "NSFT List Mode Test Case2"},
        MatchCase{"GsmListModePcsIsBandFour", RAT_INDEX_GSM, true,
                  "[NSFT List Mode Test Case1]\nRTX BAND = PCS\nRTX ARFCN = 600\n"
                  "[NSFT List Mode Test Case2]\nRTX BAND = DCS\nRTX ARFCN = 600\n",
                  Entry(RAT_INDEX_GSM, 4, 600), "NSFT List Mode Test Case1",
                  "NSFT List Mode Test Case2"},
        // A name that is the prefix alone is a test case too.
        MatchCase{"ANameOfThePrefixAlone", RAT_INDEX_LTE, false,
                  "[LTE NSFT Test Case_]\nBAND Indicator = BAND3\n"
                  "Uplink Frequency(100Khz) = 17475\n"
                  "[LTE NSFT Test Case_2]\nBAND Indicator = BAND1\n"
                  "Uplink Frequency(100Khz) = 19500\n",
                  Entry(RAT_INDEX_LTE, 1, 19500), "LTE NSFT Test Case_2", "LTE NSFT Test Case_"},
        MatchCase{"TdscdmaIgnoresTheBand", RAT_INDEX_TDSCDMA, false,
                  "[TDSCDMA NSFT Test Case_1]\nChannel = 10087\n"
                  "[TDSCDMA NSFT Test Case_2]\nChannel = 9500\n",
                  Entry(RAT_INDEX_TDSCDMA, 77, 10087), "TDSCDMA NSFT Test Case_1",
                  "TDSCDMA NSFT Test Case_2"},
        MatchCase{"C2k", RAT_INDEX_C2K, false,
                  "[C2K NSFT Test Case_1]\nBand Class = 1\nTest Channel = 600\n"
                  "[C2K NSFT Test Case_2]\nBand Class = 0\nTest Channel = 600\n",
                  Entry(RAT_INDEX_C2K, 1, 600), "C2K NSFT Test Case_1", "C2K NSFT Test Case_2"},
        MatchCase{"WcdmaBandIndicatorPlusOne", RAT_INDEX_WCDMA, false,
                  "[WCDMA NSFT Test Case_1]\nBand Indicator = 0\nUplink Channel = 9612\n"
                  "[WCDMA NSFT Test Case_2]\nBand Indicator = 1\nUplink Channel = 9612\n",
                  Entry(RAT_INDEX_WCDMA, 1, 9612), "WCDMA NSFT Test Case_1",
                  "WCDMA NSFT Test Case_2"},
        MatchCase{"Nr", RAT_INDEX_NR, false,
                  "[NR NSFT Test Case_1]\nBAND Indicator = n78\nUplink Frequency(1KHz) = 3500000\n"
                  "[NR NSFT Test Case_2]\nBAND Indicator = n77\nUplink Frequency(1KHz) = 3500000\n",
                  Entry(RAT_INDEX_NR, 78, 3500000), "NR NSFT Test Case_1", "NR NSFT Test Case_2"},
        MatchCase{"WifiAntennaAt24G", RAT_INDEX_WIFI, false,
                  "[WIFI TX Test Case_1]\nANT = 1\n"
                  "[WIFI RX Test Case_2]\nWIFI TEST Channel Type = 5G\nANT = 1\n",
                  Entry(RAT_INDEX_WIFI, 1, 0), "WIFI TX Test Case_1", "WIFI RX Test Case_2"},
        MatchCase{"WifiAntennaAtOtherType", RAT_INDEX_WIFI, false,
                  "[WIFI RX Test Case_2]\nWIFI TEST Channel Type = 5G\nANT = 1\n"
                  "[WIFI TX Test Case_1]\nANT = 1\n",
                  Entry(RAT_INDEX_WIFI, 3, 0), "WIFI RX Test Case_2", "WIFI TX Test Case_1"},
        // Any other channel type is 2 with antenna 0; 2.4G with antenna 0 is band 0.
        MatchCase{"WifiOtherTypeWithoutAntenna", RAT_INDEX_WIFI, false,
                  "[WIFI TX Test Case_1]\nWIFI TEST Channel Type = 5G\n"
                  "[WIFI TX Test Case_2]\nWIFI TEST Channel Type = 2.4G\n",
                  Entry(RAT_INDEX_WIFI, 2, 0), "WIFI TX Test Case_1", "WIFI TX Test Case_2"},
        MatchCase{"Wifi24GWithoutAntennaIsBandZero", RAT_INDEX_WIFI, false,
                  "[WIFI RX Test Case_1]\nANT = 0\n"
                  "[WIFI RX Test Case_2]\nWIFI TEST Channel Type = 5G\n",
                  Entry(RAT_INDEX_WIFI, 0, 0), "WIFI RX Test Case_1", "WIFI RX Test Case_2"},
        MatchCase{"BluetoothAndBle", RAT_INDEX_BT, false,
                  "[BLE RX TEST Case_1]\nANT = 2\n[BT TX TEST Case_1]\nANT = 1\n",
                  Entry(RAT_INDEX_BT, 2, 0), "BLE RX TEST Case_1", "BT TX TEST Case_1"}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

class GsmTraditionalFilter : public IniFileFilterTest {};

TEST_F(GsmTraditionalFilter, RewritesTheBankAndTheArfcnLists) {
    TIniFileFilter filter(path_.c_str());
    const std::vector<S_TEST_FREQUENCY> entries = {
        Entry(RAT_INDEX_GSM, 1, 128), Entry(RAT_INDEX_GSM, 1, 190), Entry(RAT_INDEX_GSM, 3, 512)};
    filter.FilterTestCases(3, entries.data(), false);

    EXPECT_EQ(filter.ReadString("NSFT Common", "NSFT_bank", ""), "0x0A");
    EXPECT_EQ(filter.ReadString("NSFT Common", "TCH_ARFCN_GSM850", ""), "128,190");
    EXPECT_EQ(filter.ReadString("NSFT Common", "TCH_ARFCN_DCS1800", ""), "512");
    EXPECT_FALSE(filter.KeyExists("NSFT Common", "TCH_ARFCN_GSM900"));
    // Traditional GSM touches no test-case section.
    EXPECT_TRUE(filter.SectionExists("LTE NSFT Test Case_2"));
    EXPECT_EQ(ReadBytes(path_), kMixedCfg);
}

TEST_F(GsmTraditionalFilter, NeedsTheCommonSection) {
    WriteBytes(path_, "[LTE NSFT Test Case_1]\nBAND Indicator = BAND3\n");
    TIniFileFilter filter(path_.c_str());
    EXPECT_EQ(ThrownMessage(filter, {Entry(RAT_INDEX_GSM, 2, 62)}, false),
              "TIniFileFilter::ModifyGsmSetions() GSM tradional NSFT config setction "
              "\"[NSFT Common]\" don't exist.");
}

TEST_F(GsmTraditionalFilter, RejectsBandsOutsideTheFourGsmBands) {
    for (const uint16_t band : {0, 5, 65535}) {
        TIniFileFilter filter(path_.c_str());
        EXPECT_EQ(ThrownMessage(filter, {Entry(RAT_INDEX_GSM, band, 62)}, false),
                  "TIniFileFilter::ModifyGsmSetions() GSM band " + std::to_string(band) +
                      " is out of range (1 to 4).");
        EXPECT_EQ(filter.ReadString("NSFT Common", "NSFT_bank", ""), "0x00");
        EXPECT_EQ(filter.GetGsmBankMask(), 0u);
    }
}

TEST_F(GsmTraditionalFilter, RejectsMoreArfcnsThanABandHolds) {
    TIniFileFilter filter(path_.c_str());
    std::vector<S_TEST_FREQUENCY> entries;
    std::string expected;
    for (uint32_t i = 0; i < TIniFileFilter::kGsmArfcnCapacity; ++i) {
        entries.push_back(Entry(RAT_INDEX_GSM, 4, 512 + i));
        expected += (i == 0 ? "" : ",") + std::to_string(512 + i);
    }
    entries.push_back(Entry(RAT_INDEX_GSM, 4, 999));
    EXPECT_EQ(ThrownMessage(filter, entries, false),
              "TIniFileFilter::ModifyGsmSetions() more than 25 ARFCNs for PCS1900.");
    // The 25 that fit were written; the rejected one was not.
    EXPECT_EQ(filter.ReadString("NSFT Common", "TCH_ARFCN_PCS1900", ""), expected);
    EXPECT_EQ(filter.ReadString("NSFT Common", "NSFT_bank", ""), "0x10");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
