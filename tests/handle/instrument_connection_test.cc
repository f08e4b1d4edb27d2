/*
 * Turns start configurations into the records an instrument connection begins with, and checks
 * what InitializeRCT does with such a record. The InstrumentRecords fixture stores an
 * S_START_CONFIG in the handle and lets the handle build the S_INSTRUMENT_START_RECORD from it;
 * two parameterised suites derive from the fixture. One suite sets item flags and checks which
 * RATs become used, the other sets no item flag and checks the single device type found among the
 * type fields. The final cases pass a built record on to InitializeRCT and look at the thrown
 * status, the simulated instrument and the journal of calls. Log lines are read back from
 * g_received, which depends on the callback registered in SetUp.
 */
#include "handle/instrument_connection.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <optional>
#include <string>
#include <vector>

#include "start_test_support.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

// The RATs a record marks as used, as a text such as "gge,lte".
std::string UsedRats(const S_INSTRUMENT_START_RECORD& r) {
    // The order of this table is the order of the names in the result, so the expected texts of
    // the cases below have to follow it.
    const std::pair<uint8_t, const char*> used[] = {
        {r.ggeUsed, "gge"}, {r.wcdmaUsed, "wcdma"},  {r.tdscdmaUsed, "tdscdma"},
        {r.lteUsed, "lte"}, {r.nrUsed, "nr"},        {r.nrFr2Used, "nrfr2"},
        {r.c2kUsed, "c2k"}, {r.bluetoothUsed, "bt"}, {r.wlanUsed, "wlan"},
        {r.gpsUsed, "gps"},
    };
    std::string text;
    for (const auto& [flag, name] : used) {
        if (flag != 0) {
            // The comma goes in front of a name unless it is the first: with LTE and NR set the
            // text grows from "" to "lte" to "lte,nr". Without a flag the result is empty.
            text += (text.empty() ? "" : ",") + std::string(name);
        }
    }
    return text;
}

class InstrumentRecords : public StartTest {
  protected:
    void SetUp() override {
        StartTest::SetUp();
        // A failed Init ends the set-up here, before a callback is registered under the id.
        ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
    }
    // The builder takes no configuration, so the configuration has to be stored in the handle
    // first. The caller gets a copy of the record, but a pointer in it, such as cfgPath, still
    // leads to the handle's data.
    S_INSTRUMENT_START_RECORD Build(const S_START_CONFIG& record, uint32_t viHandle = 0) {
        Handle().StartConfig().Assign(record);
        return *Handle().BuildInstrumentStartRecord(viHandle);
    }
    // The error a builder or InitializeRCT throws, if any.
    template <typename Call>
    std::optional<CQuorErrorStatus> ThrownBy(Call call) {
        // Only the library's own status type is turned into a value. Another kind of exception
        // passes through and fails the test, so it cannot be mistaken for a refusal.
        try {
            call();
        } catch (const CQuorErrorStatus& status) {
            return status;
        }
        return std::nullopt;
    }
};

// Without an item flag no RAT is marked as used. The GGE, WCDMA and TD-SCDMA types are passed on
// even so, while the other four device types checked here stay at -1.
TEST_F(InstrumentRecords, WithoutItemsOnlyTheFirstThreeTypesAreCopied) {
    const S_INSTRUMENT_START_RECORD r = Build(files_.Record(), 0x55);
    EXPECT_EQ(r.ggeDeviceType, 5u);
    EXPECT_EQ(r.wcdmaDeviceType, 5u);
    EXPECT_EQ(r.tdscdmaDeviceType, 0xFFFFFFFFu);
    EXPECT_EQ(r.lteDeviceType, -1);
    EXPECT_EQ(r.nrDeviceType, -1);
    EXPECT_EQ(r.nrFr2DeviceType, -1);
    EXPECT_EQ(r.c2kDeviceType, -1);
    EXPECT_EQ(UsedRats(r), "");
    EXPECT_EQ(r.viHandle, 0x55u);
    EXPECT_EQ(r.handle, &Handle());
    EXPECT_STREQ(r.cfgPath, files_.WideFile("run.cfg").c_str());
    // The record keeps the handle's own copy of the path, not the caller's.
    EXPECT_NE(r.cfgPath, files_.Record().cfgPath);
}

struct UsedCase {
    const char* name;
    // Pairs of a byte offset in the configuration and the value to store there.
    std::vector<std::pair<size_t, uint8_t>> bytes;
    const char* used;
};

// GoogleTest finds this function through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const UsedCase& c, std::ostream* out) {
    *out << c.name;
}

class InstrumentRecordUse : public InstrumentRecords,
                            public ::testing::WithParamInterface<UsedCase> {};

TEST_P(InstrumentRecordUse, MarksTheRatsTheItemsNeed) {
    S_START_CONFIG& record = files_.Record();
    // Four different values, so a type that lands in the wrong field shows up in the comparisons
    // below.
    record.lteDeviceType = 3;
    record.nrDeviceType = 4;
    record.nrFr2DeviceType = 6;
    record.c2kDeviceType = 2;
    for (const auto& [offset, value] : GetParam().bytes) {
        QUORCAL_START_FLAG(&record, offset) = value;
    }
    const S_INSTRUMENT_START_RECORD r = Build(record);
    EXPECT_EQ(UsedRats(r), GetParam().used);
    // A used RAT carries its configured type and an unused one -1. For the flag at 0x3C, which
    // yields "lte,nr", this expects 3 for LTE and 4 for NR, with -1 for NR FR2 and C2K.
    EXPECT_EQ(r.lteDeviceType, r.lteUsed != 0 ? 3 : -1);
    EXPECT_EQ(r.nrDeviceType, r.nrUsed != 0 ? 4 : -1);
    EXPECT_EQ(r.nrFr2DeviceType, r.nrFr2Used != 0 ? 6 : -1);
    EXPECT_EQ(r.c2kDeviceType, r.c2kUsed != 0 ? 2 : -1);
}

// The byte at 0xE5 qualifies the flag at 0xE4: with 0 the run needs the GGE instrument, with 1 the
// LTE one, with 2 none. Several flags can also add up, as in the last case, where three bytes mark
// three RATs.
INSTANTIATE_TEST_SUITE_P(
    Flags, InstrumentRecordUse,
    ::testing::Values(
        UsedCase{"GgeCapId", {{0x79, 1}}, "gge"},
        UsedCase{"GgeTadcFhcAndTwoPortNeedNoInstrument", {{0x78, 1}, {0x82, 1}, {0x8B, 1}}, ""},
        UsedCase{"GgeNsftListMode", {{0x8F, 1}}, "gge"},
        UsedCase{"GpsCoClockUsesTheGgeInstrument", {{0xE4, 1}, {0xE5, 0}}, "gge"},
        UsedCase{"CoTmsSolutionOneUsesLte", {{0xE4, 1}, {0xE5, 1}}, "lte"},
        UsedCase{"CoTmsSolutionTwoUsesNothing", {{0xE4, 1}, {0xE5, 2}}, ""},
        UsedCase{"WcdmaTasRx", {{0xDD, 1}}, "wcdma"},
        UsedCase{"WcdmaTadcNeedsNoInstrument", {{0x90, 1}}, ""},
        UsedCase{"TdscdmaFinalTest", {{0xAA, 1}}, "tdscdma"},
        UsedCase{"LteNsftRx", {{0xBD, 1}}, "lte"},
        UsedCase{"NrCalibrationUsesLteToo", {{0x3C, 1}}, "lte,nr"},
        UsedCase{"NrNsftUsesNrOnly", {{0x49, 1}}, "nr"},
        UsedCase{"NrFr2Flags", {{0xDB, 1}}, "nrfr2"},
        UsedCase{"C2kNsftListMode", {{0xCC, 1}}, "c2k"},
        UsedCase{"Connectivity", {{0xD3, 1}, {0xD4, 1}, {0xD0, 1}}, "bt,wlan,gps"}),
    [](const ::testing::TestParamInfo<UsedCase>& info) { return info.param.name; });

TEST_F(InstrumentRecords, TheModemGenerationsAreSetOnlyForTheRatsTheRunUses) {
    // The phone answers LTE generation 5 and NR generation 2 (capable bit set).
    g_target.lteGenerationWord = (5u << 2) | 1u;
    // The generation sits above the two lowest bits: NR generation 2 gives the word 9, and LTE
    // generation 5 above gives 21.
    g_target.nrGenerationWord = (2u << 2) | 1u;
    struct GenerationCase {
        const char* name;
        size_t flag;  // 0: no flag
        uint8_t lte;
        uint8_t nr;
    };
    const GenerationCase cases[] = {
        {"NoItem", 0, 0, 0},
        {"LteAgc", START_FLAG_LTE_AGC, 5, 0},
        {"NrNsftTx", START_FLAG_NR_NSFT_TX, 0, 2},
        {"NrAgcUsesBoth", START_FLAG_NR_AGC, 5, 2},
    };
    for (const GenerationCase& c : cases) {
        // A fresh copy for each case, so a flag set for one case does not stay set for the next.
        S_START_CONFIG record = files_.Record();
        if (c.flag != 0) {
            QUORCAL_START_FLAG(&record, c.flag) = 1;
        }
        const S_INSTRUMENT_START_RECORD r = Build(record);
        // A generation of 0 is expected for a RAT that the run does not use, although the phone
        // would answer for both.
        EXPECT_EQ(r.lteModemGeneration, c.lte) << c.name;
        EXPECT_EQ(r.nrModemGeneration, c.nr) << c.name;
    }
}

TEST_F(InstrumentRecords, TheCallbacksOfTheRecordReachTheHandle) {
    // The handle is given the address, so the later assignments to this variable take effect
    // without another SetStopFlag call.
    int stop = 0;
    Handle().SetStopFlag(&stop);
    const S_INSTRUMENT_START_RECORD r = Build(files_.Record());

    // The record's sink takes a va_list, which only a variadic function can make from plain
    // arguments; hence this wrapper.
    auto sink = [&r](const char* format, ...) {
        va_list args;
        va_start(args, format);
        const int result = r.logSink(r.handle, format, args);
        va_end(args);
        return result;
    };
    EXPECT_EQ(sink("%s << %s", "GPIB0::20::INSTR", "*IDN?"), 0);
    ASSERT_FALSE(g_received.lines.empty());
    EXPECT_NE(g_received.lines.back().find("[GPIB] GPIB0::20::INSTR << *IDN?"), std::string::npos);

    EXPECT_EQ(r.abortQuery(r.handle), 0);
    // The stop word is compared with particular values, not just with zero: 0x9877 is non-zero and
    // still lets the run go on, while decimal 9876 asks for the abort.
    stop = 0x9877;
    EXPECT_EQ(r.abortQuery(r.handle), 0);
    stop = 9876;
    EXPECT_EQ(r.abortQuery(r.handle), 1);
    // Neither throws nor touches anything without a handle.
    EXPECT_EQ(r.abortQuery(nullptr), 0);
    auto sinkWithoutHandle = [&r](const char* format, ...) {
        va_list args;
        va_start(args, format);
        const int result = r.logSink(nullptr, format, args);
        va_end(args);
        return result;
    };
    // Taken before the call, so the comparison afterwards proves that no line was delivered.
    const size_t lines = g_received.lines.size();
    EXPECT_EQ(sinkWithoutHandle("%d", 1), 0);
    EXPECT_EQ(g_received.lines.size(), lines);
    // The variable is local to this test, so the handle must let go of its address before the test
    // returns.
    Handle().SetStopFlag(nullptr);
}

struct CommonTypeCase {
    const char* name;
    // The order must match the fields array in the test body, which pairs the two by index.
    int32_t types[9];   // GSM/EDGE, WCDMA, TD-SCDMA, LTE, NR, C2K, Bluetooth, WLAN, GPS
    const char* error;  // the detail of the refusal, or null
    const char* used;
    int32_t lteType;
};

void PrintTo(const CommonTypeCase& c, std::ostream* out) {
    *out << c.name;
}

class CommonInstrumentType : public InstrumentRecords,
                             public ::testing::WithParamInterface<CommonTypeCase> {};

// GetInstrumentControlWithoutTestItem looks for one type that can serve the whole run. It either
// returns a record built around that type or throws a status with code 5001.
TEST_P(CommonInstrumentType, OneTypeServesEveryRat) {
    const CommonTypeCase& c = GetParam();
    S_START_CONFIG& record = files_.Record();
    uint32_t* fields[] = {
        &record.ggeDeviceType,       &record.wcdmaDeviceType, &record.tdscdmaDeviceType,
        &record.lteDeviceType,       &record.nrDeviceType,    &record.c2kDeviceType,
        &record.bluetoothDeviceType, &record.wlanDeviceType,  &record.gpsDeviceType};
    // The configuration fields are unsigned, so a -1 from the table is stored as 0xFFFFFFFF.
    for (size_t i = 0; i < 9; ++i) {
        *fields[i] = static_cast<uint32_t>(c.types[i]);
    }
    Handle().StartConfig().Assign(record);
    S_INSTRUMENT_START_RECORD r{};
    const std::optional<CQuorErrorStatus> error =
        ThrownBy([&] { r = *Handle().GetInstrumentControlWithoutTestItem(); });
    if (c.error != nullptr) {
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->GetCode(), 5001);
        EXPECT_STREQ(error->GetDetail(), c.error);
        // A refusal is not only thrown: the same status text also goes to the log, behind the name
        // of the function.
        EXPECT_TRUE(HasLine(g_received.lines,
                            std::string("[*Error*] QUORCalibrationLibrary::QUORCalibrationLibrary_"
                                        "HANDLE::GetInstrumentControlWithoutTestItem() ") +
                                error->GetStatusText()));
        return;
    }
    ASSERT_FALSE(error.has_value()) << error->GetStatusText();
    EXPECT_EQ(UsedRats(r), c.used);
    EXPECT_EQ(r.lteDeviceType, c.lteType);
    EXPECT_EQ(r.nrFr2Used, 0);
    EXPECT_EQ(r.viHandle, 0u);
}

// In the first case -1 and 0 are passed over, 3 becomes the common type, and the two RATs that
// hold 3 are used. With zeros throughout, 0 itself is the common type, and only GGE, WCDMA,
// TD-SCDMA and C2K count as used. A type of 4 for NR brings in LTE with type 4 although LTE's own
// field holds -1. Two different positive types, 2 and 3, are refused.
INSTANTIATE_TEST_SUITE_P(
    TestWithFrequency, CommonInstrumentType,
    ::testing::Values(
        CommonTypeCase{
            "FirstPositiveAfterZero", {-1, 0, 3, 3, 0, 0, 0, 0, 0}, nullptr, "tdscdma,lte", 3},
        CommonTypeCase{
            "NrTypeMakesLteUsedToo", {4, -1, -1, -1, 4, -1, -1, -1, -1}, nullptr, "gge,lte,nr", 4},
        CommonTypeCase{
            "AllZeroKeepsZero", {0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr, "gge,wcdma,tdscdma,c2k", 0},
        CommonTypeCase{"DifferentTypes",
                       {2, 3, 0, 0, 0, 0, 0, 0, 0},
                       "Instrument type of different RAT are different.",
                       nullptr,
                       0},
        CommonTypeCase{"AllNegative",
                       {-1, -1, -1, -1, -1, -1, -1, -1, -1},
                       "Instrument type is invalid.",
                       nullptr,
                       0},
        // A type of -999 ends the list: nothing after it is looked at.
        CommonTypeCase{"EndMarkEndsTheList",
                       {-1, -999, 3, 3, 3, 3, 3, 3, 3},
                       "Instrument type is invalid.",
                       nullptr,
                       0}),
    [](const ::testing::TestParamInfo<CommonTypeCase>& info) { return info.param.name; });

// A RAT that is not used is still logged, with NULL as its device type. Here 3 is the common type,
// so only TD-SCDMA and LTE show an instrument name.
TEST_F(InstrumentRecords, TheCommonTypeIsLoggedForTheUsedRats) {
    S_START_CONFIG& record = files_.Record();
    record.ggeDeviceType = 0xFFFFFFFFu;
    record.wcdmaDeviceType = 0;
    record.tdscdmaDeviceType = 3;
    record.lteDeviceType = 3;
    record.nrDeviceType = 0;
    record.c2kDeviceType = 0;
    record.bluetoothDeviceType = 0;
    record.wlanDeviceType = 0;
    record.gpsDeviceType = 0;
    Handle().StartConfig().Assign(record);
    Handle().GetInstrumentControlWithoutTestItem();
    EXPECT_TRUE(HasLine(g_received.lines, "GGE Device Type:     NULL"));
    EXPECT_TRUE(HasLine(g_received.lines, "TDSCDMA Device Type: QSIM-RCT500"));
    EXPECT_TRUE(HasLine(g_received.lines, "LTE Device Type: QSIM-RCT500"));
    EXPECT_TRUE(HasLine(g_received.lines, "NR FR2 Device Type: NULL"));
}

TEST_F(InstrumentRecords, InitializeWithoutALastErrorAsksToCheckTheLog) {
    S_INSTRUMENT_START_RECORD r = Build(files_.Record());
    testing_support::EachCallFails sweep;
    sweep.handle = kId;
    // The query for the last error fails as well, which leaves no error text to report; the fixed
    // hint to check the log has to take its place.
    sweep.alsoFailing = {"VANTIX_Common_GetLastError_r"};
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        const std::optional<CQuorErrorStatus> error = ThrownBy([&] { InitializeRCT(kId, &r, 0); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->GetCode(), 5001);
        EXPECT_STREQ(error->GetDetail(), "Please check the log.");
        EXPECT_EQ(error->GetRat(), RAT_INDEX_GENERAL);
    };
    testing_support::ExpectCallFails("VANTIX_Common_Initialize_r", sweep);
}

TEST_F(InstrumentRecords, InitializeConnectsWithTheRecordAndItsSize) {
    S_INSTRUMENT_START_RECORD r = Build(files_.Record());
    EXPECT_FALSE(ThrownBy([&] { InitializeRCT(kId, &r, 1); }).has_value());
    const quorsim::InstrumentConnection connection = quorsim::instrument::Connection(kId);
    EXPECT_TRUE(connection.initialised);
    EXPECT_EQ(connection.resetCount, 1u);
    // The whole sequence is compared, so an extra, missing or reordered call fails the test: the
    // type name is fetched and the handler occupied before the initialisation, and the reset comes
    // last.
    EXPECT_EQ(CallsOf(kId), (std::vector<std::string>{
                                "VANTIX_Common_GetInstrumentTypeName", "VANTIX_OccupyHandler",
                                "VANTIX_Common_Initialize_r", "VANTIX_Common_Reset_r"}));
    EXPECT_TRUE(HasLine(g_received.lines,
                        "[Info   ] Connect to instrument:QSIM-RCT800, IpAddress=GPIB0::11::INSTR"));
    // Bus traffic of the initialisation arrives in the DUT's log on this thread.
    EXPECT_TRUE(HasLine(g_received.lines, "[GPIB] GPIB0::20::INSTR << *RST"));
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
