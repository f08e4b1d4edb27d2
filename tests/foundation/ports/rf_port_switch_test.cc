#include <gtest/gtest.h>

#include "rf_port_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;
using testing_support::Call;
using testing_support::FailNextCall;
using testing_support::FieldsOf;
using testing_support::RfPortTest;
using testing_support::SimOf;
using testing_support::SwitchCount;
using testing_support::Thrown;
namespace ports = quorsim::ports;
namespace journal = quorsim::journal;

constexpr E_RAT_INDEX_T kSwitchedRats[] = {RAT_INDEX_GSM,   RAT_INDEX_TDSCDMA, RAT_INDEX_C2K,
                                           RAT_INDEX_WCDMA, RAT_INDEX_LTE,     RAT_INDEX_NR};

TEST_F(RfPortTest, OnlyCarkitFourteenIsAskedOfTheInstrument) {
    for (E_RAT_INDEX_T rat :
         {RAT_INDEX_GSM, RAT_INDEX_TDSCDMA, RAT_INDEX_C2K, RAT_INDEX_WCDMA, RAT_INDEX_LTE}) {
        quorsim::ResetBench();
        ports::SetBandCarkit(SimOf(rat), 8, 1, 5);
        CRfPortHandleClass rf = Make(rat);
        EXPECT_EQ(rf.GetRfCarkit(8, 1, 14), 5) << Call(rat, "");
        for (int8_t carkit : {0, 3, 13, 15, 100, -1}) {
            EXPECT_EQ(rf.GetRfCarkit(8, 1, carkit), carkit) << Call(rat, "");
        }
        EXPECT_EQ(journal::Count(Call(rat, "GetRfCarkit_r")), 1u) << Call(rat, "");
    }
}

// The instrument's answer is a car kit from 0 to 13; the first and the last are taken (a
// refused one would throw).
TEST_F(RfPortTest, TheInstrumentsFirstAndLastCarkitAreTaken) {
    for (const int8_t answer : {int8_t{0}, int8_t{13}}) {
        quorsim::ResetBench();
        ports::SetBandCarkit(SimRat::kWcdma, 8, 1, answer);
        CRfPortHandleClass rf = Make(RAT_INDEX_WCDMA);
        EXPECT_EQ(rf.GetRfCarkit(8, 1, 14), answer);
    }
}

TEST_F(RfPortTest, LteCarkitQueryNarrowsTheBandToEightBits) {
    ports::SetBandCarkit(SimRat::kLte, 300 & 0xFF, 0, 9);
    CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
    EXPECT_EQ(rf.GetRfCarkit(300, 0, 14), 9);
    EXPECT_EQ(FieldsOf("VANTIX_LTE_GetRfCarkit_r").rfind("band=44 portType=0", 0), 0u);
}

TEST_F(RfPortTest, NrCannotResolveCarkitFourteenEvenThoughItsPortsAreByCarkit) {
    ports::SetPort(SimRat::kNr, 78, 14, 0, 11);
    CRfPortHandleClass rf = Make(RAT_INDEX_NR);
    const CQuorErrorStatus thrown = Thrown([&] { rf.SwitchTxPort(78, 14); });
    EXPECT_EQ(thrown.GetCode(), 3000);
    EXPECT_STREQ(thrown.GetDetail(), "Invalid ENUM:E_RAT_INDEX_T");
    EXPECT_EQ(status.GetCode(), 3000);
    EXPECT_STREQ(status.GetDetail(), "Invalid ENUM:E_RAT_INDEX_T");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        "QUORCalibrationLibrary::CRfPortHandleClass::GetRfCarkit() Tool - Tool "
                        "flow exception, please contact tool owner(Invalid ENUM:E_RAT_INDEX_T)"),
              1u);
    EXPECT_EQ(SwitchCount(), 0u);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RfPortTest, EachRatRoutesThenSwitchesItsOwnPorts) {
    for (E_RAT_INDEX_T rat : kSwitchedRats) {
        quorsim::ResetBench();
        Calls().clear();
        ports::SetPort(SimOf(rat), 3, 2, 0, 11);
        ports::SetPort(SimOf(rat), 3, 2, 1, 12);
        CRfPortHandleClass rf = Make(rat);
        rf.SwitchTxPort(3, 2);
        ASSERT_EQ(ports::LastSwitch(0, SimOf(rat)).value_or(ports::PortSwitch{}).port, 11)
            << Call(rat, "");
        rf.SwitchRxPort(3, 2, false);
        const auto last = ports::LastSwitch(0, SimOf(rat));
        ASSERT_TRUE(last.has_value()) << Call(rat, "");
        EXPECT_EQ(last->portType, 1);
        EXPECT_EQ(last->port, 12);
        EXPECT_EQ(journal::Count(Call(rat, "SwitchRfPort_r")), 2u);

        ASSERT_EQ(Calls().size(), 2u) << Call(rat, "");
        const int expected[2][3] = {{2, 0, 11}, {2, 1, 12}};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(Calls()[i].handle, 0u);
            EXPECT_EQ(Calls()[i].entry.carkit, expected[i][0]);
            EXPECT_EQ(Calls()[i].entry.antType, expected[i][1]);
            EXPECT_EQ(Calls()[i].entry.instrumentPort, expected[i][2]);
            // The tester routes the carkit before the instrument switches.
            EXPECT_EQ(Calls()[i].switchesBefore, i) << Call(rat, "");
        }
    }
}

TEST_F(RfPortTest, SwitchPortWritesItsSectionLines) {
    ports::SetPort(SimRat::kGsm, 3, 3, 0, 7);
    CRfPortHandleClass rf = Make(RAT_INDEX_GSM);
    rf.SwitchTxPort(3, 3);
    const std::vector<std::string> expected = {
        "QUORCalibrationLibrary::CRfPortHandleClass::GetRfCarkit() return carkit: 3",
        "QUORCalibrationLibrary::CRfPortHandleClass::SwitchPort() [Section] Switch Port Start.",
        "Switch TX port of carkit 3 -> port 7.",
        "QUORCalibrationLibrary::CRfPortHandleClass::RaiseRfSwitchMultiPortsCallback() array "
        "size(1), carkit(\x03), antType(0), instrumentPort(7)",
        "QUORCalibrationLibrary::CRfPortHandleClass::SwitchPort() [Section] Switch Port Done.",
    };
    EXPECT_EQ(log.TextsOf(0), expected);
}

TEST_F(RfPortTest, DiversityPortIsTheMainPortOutsideCarkitMode) {
    struct Case {
        E_RAT_INDEX_T rat;
        bool carkitMode;
        int askedType;
        int port;
    };
    const Case cases[] = {
        {RAT_INDEX_LTE, false, 1, 12}, {RAT_INDEX_LTE, true, 2, 13},
        {RAT_INDEX_NR, false, 1, 12},  {RAT_INDEX_NR, true, 2, 13},
        {RAT_INDEX_GSM, false, 2, 13}, {RAT_INDEX_WCDMA, false, 2, 13},
    };
    for (const Case& c : cases) {
        quorsim::ResetBench();
        Calls().clear();
        ports::SetCarkitMode(c.carkitMode);
        ports::SetPort(SimOf(c.rat), 41, 2, 1, 12);
        ports::SetPort(SimOf(c.rat), 41, 2, 2, 13);
        CRfPortHandleClass rf = Make(c.rat);
        rf.SwitchRxPort(41, 2, true);
        const std::string query =
            c.rat == RAT_INDEX_LTE ? "VANTIX_LTE_GetRfPortByCarkit_r" : Call(c.rat, "GetRfPort_r");
        EXPECT_NE(FieldsOf(query).find("portType=" + std::to_string(c.askedType)),
                  std::string::npos)
            << query << " carkit mode " << c.carkitMode;
        const auto last = ports::LastSwitch(0, SimOf(c.rat));
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->portType, 2);
        EXPECT_EQ(last->port, c.port) << query << " carkit mode " << c.carkitMode;
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].entry.antType, 2);
        EXPECT_EQ(Calls()[0].entry.instrumentPort, c.port);
    }
}

TEST_F(RfPortTest, LegacyLteUsesTheCallsWithoutCarkit) {
    struct Case {
        uint8_t lteGeneration;
        bool legacy;
    };
    // 0 and 8 are invalid generations, which count as legacy.
    const Case cases[] = {{0, true},  {1, true},  {2, true},  {3, true}, {4, false},
                          {5, false}, {6, false}, {7, false}, {8, true}};
    for (const Case& c : cases) {
        quorsim::ResetBench();
        Owner(0).lteGeneration = c.lteGeneration;
        ports::SetBandCarkit(SimRat::kLte, 3, 0, 2);
        ports::SetPort(SimRat::kLte, 3, 2, 0, 11);
        CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
        rf.SwitchTxPortAndConfigCableLoss(3, 2, 0, 1);
        const int generation = c.lteGeneration;
        EXPECT_EQ(journal::Count("VANTIX_LTE_GetRfPort_r"), c.legacy ? 1u : 0u) << generation;
        EXPECT_EQ(journal::Count("VANTIX_LTE_GetRfPortByCarkit_r"), c.legacy ? 0u : 1u)
            << generation;
        if (c.legacy) {
            EXPECT_EQ(FieldsOf("VANTIX_LTE_ConfigCableLoss_r"), "band=3 direction=0 option1=0");
            EXPECT_EQ(journal::Count("VANTIX_LTE_ConfigCableLoss_V2_r"), 0u);
        } else {
            EXPECT_EQ(FieldsOf("VANTIX_LTE_ConfigCableLoss_V2_r"),
                      "band=3 direction=0 option1=0 option2=1");
            EXPECT_EQ(journal::Count("VANTIX_LTE_ConfigCableLoss_r"), 0u);
        }
        EXPECT_EQ(ports::LastSwitch(0, SimRat::kLte).value_or(ports::PortSwitch{}).port, 11)
            << generation;
    }
}

TEST_F(RfPortTest, ObjectsWithoutOwnerAreNeverLegacyAndRaiseNoSingleSwitchHandler) {
    Owner(0).lteGeneration = 1;
    ports::SetPort(SimRat::kLte, 3, 2, 0, 11);
    CRfPortHandleClass rf(0, RAT_INDEX_LTE, &status);
    rf.SwitchTxPort(3, 2);
    EXPECT_EQ(journal::Count("VANTIX_LTE_GetRfPortByCarkit_r"), 1u);
    EXPECT_EQ(journal::Count("VANTIX_LTE_SwitchRfPort_r"), 1u);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RfPortTest, UndefinedPortFailsBeforeAnythingIsRoutedOrSwitched) {
    struct Case {
        uint8_t portType;
        const char* detail;
    };
    const Case cases[] = {
        {0, "TX port is not defined in the config for band3 and carkit1"},
        {1, "RX port is not defined in the config for band3 and carkit1"},
        {2, "RX port is not defined in the config for band3 and carkit1"},
    };
    for (const Case& c : cases) {
        quorsim::ResetBench();
        log.Clear();
        CRfPortHandleClass rf = Make(RAT_INDEX_GSM);
        const CQuorErrorStatus thrown = Thrown([&] { rf.SwitchPort(3, c.portType, 1); });
        EXPECT_EQ(thrown.GetCode(), 5005);
        EXPECT_STREQ(thrown.GetDetail(), c.detail);
        EXPECT_STREQ(status.GetDetail(), c.detail);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            std::string("QUORCalibrationLibrary::CRfPortHandleClass::GetRfPort() "
                                        "Instrument - Switch RF port failed(") +
                                c.detail + ")"),
                  1u);
        EXPECT_EQ(SwitchCount(), 0u);
        EXPECT_TRUE(Calls().empty());
    }
}

TEST_F(RfPortTest, FailedPortQueryIsAnUndefinedPortNotPort255) {
    ports::SetPort(SimRat::kGsm, 3, 1, 0, 7);
    FailNextCall("VANTIX_GGE_GetRfPort_r", -1);
    CRfPortHandleClass rf = Make(RAT_INDEX_GSM);
    EXPECT_EQ(Thrown([&] { rf.SwitchTxPort(3, 1); }).GetCode(), 5005);
    EXPECT_EQ(SwitchCount(), 0u);
}

// A failed car-kit lookup is no car kit and a failed car-kit mode query no "no": each fails the
// step naming its query before any port is switched or compensated.
TEST_F(RfPortTest, FailedCarkitQueriesFailTheStepNamingTheirCall) {
    const struct {
        const char* call;
        const char* detail;
    } kQueries[] = {
        {"VANTIX_GGE_GetRfCarkit_r", "Command:GetRfCarkit, ReturnCode:-1"},
        {"VANTIX_Common_IsCarkitMode_r", "Command:VANTIX_Common_IsCarkitMode_r, ReturnCode:-1"}};
    for (const auto& query : kQueries) {
        SCOPED_TRACE(query.call);
        quorsim::ResetBench();
        ports::SetBandCarkit(SimRat::kGsm, 3, 0, 5);
        ports::SetPort(SimRat::kGsm, 3, 5, 0, 7);
        FailNextCall(query.call, -1);
        CRfPortHandleClass rf = Make(RAT_INDEX_GSM);
        const CQuorErrorStatus thrown =
            Thrown([&] { rf.SwitchTxPortAndConfigCableLoss(3, 14, 0, 0); });
        EXPECT_EQ(thrown.GetCode(), 5005);
        EXPECT_STREQ(thrown.GetDetail(), query.detail);
        EXPECT_EQ(journal::Count("VANTIX_GGE_ConfigCableLoss_r") +
                      journal::Count("VANTIX_Common_ConfigCableLossByCarkit_r"),
                  0u);
    }
}

TEST_F(RfPortTest, FailedSwitchLeavesNoEarlierDetailBehind) {
    ports::SetPort(SimRat::kGsm, 3, 1, 0, 7);
    status.SetError(1002, "Section:[GSM], Keyword:x, value:1");
    FailNextCall("VANTIX_GGE_SwitchRfPort_r", 3);
    CRfPortHandleClass rf = Make(RAT_INDEX_GSM);
    const CQuorErrorStatus thrown = Thrown([&] { rf.SwitchTxPort(3, 1); });
    EXPECT_EQ(thrown.GetCode(), 5005);
    EXPECT_STREQ(thrown.GetStatusText(), "Instrument - Switch RF port failed");
    EXPECT_STREQ(status.GetDetail(), "");
    EXPECT_EQ(Calls().size(), 1u);  // routed before the switch failed; nothing is undone
}

TEST_F(RfPortTest, ConnectivityRatsRouteWithoutSwitchingOtherRatsFail) {
    for (E_RAT_INDEX_T rat : {RAT_INDEX_GPS, RAT_INDEX_WIFI, RAT_INDEX_BT}) {
        quorsim::journal::Clear();
        Calls().clear();
        CRfPortHandleClass rf = Make(rat);
        rf.SwitchPortAndRaiseCallback(1, 9, 4);
        EXPECT_TRUE(journal::Entries().empty()) << rat;
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].entry.carkit, 4);
        EXPECT_EQ(Calls()[0].entry.instrumentPort, 9);
    }
    for (E_RAT_INDEX_T rat :
         {RAT_INDEX_NONE, RAT_INDEX_GENERAL, RAT_INDEX_NR_FR2, RAT_INDEX_COUNT}) {
        Calls().clear();
        CRfPortHandleClass rf = Make(rat);
        const CQuorErrorStatus thrown = Thrown([&] { rf.SwitchPortAndRaiseCallback(0, 9, 4); });
        EXPECT_EQ(thrown.GetCode(), 5005) << rat;
        EXPECT_STREQ(thrown.GetDetail(), "") << rat;
        EXPECT_EQ(Calls().size(), 1u) << rat;
    }
}

TEST_F(RfPortTest, FailingHandlerStopsTheRestAndTheSwitch) {
    struct Case {
        size_t failingCall;
        int32_t result;
        size_t delivered;
        bool thrown;
    };
    const Case cases[] = {{1, -1, 1, true}, {2, -5, 2, true}, {1, 7, 2, false}, {0, 0, 2, false}};
    for (const Case& c : cases) {
        quorsim::ResetBench();
        log.Clear();
        Calls().clear();
        FailHandlerCall(c.failingCall, c.result);
        ports::SetPort(SimRat::kLte, 3, 1, 1, 5);
        ports::SetPort(SimRat::kLte, 3, 2, 1, 6);
        CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
        if (c.thrown) {
            const CQuorErrorStatus thrown = Thrown([&] { rf.SwitchRxPortBroadcast(3, 1, 2); });
            EXPECT_EQ(thrown.GetCode(), 5005);
            EXPECT_STREQ(thrown.GetDetail(), "switchCarkitHandler return fail");
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "SwitchCarkit callback function return fail " +
                                                     std::to_string(c.result)),
                      1u);
        } else {
            rf.SwitchRxPortBroadcast(3, 1, 2);
        }
        EXPECT_EQ(Calls().size(), c.delivered) << c.failingCall;
        EXPECT_EQ(journal::Count("VANTIX_LTE_SwitchMultiRxPorts_r"), c.thrown ? 0u : 1u);
    }
    FailHandlerCall(0, 0);
}

TEST_F(RfPortTest, FailingHandlerOfASingleSwitchKeepsThePortAsItWas) {
    FailHandlerCall(1, -1);
    ports::SetPort(SimRat::kNr, 78, 1, 0, 5);
    CRfPortHandleClass rf = Make(RAT_INDEX_NR);
    EXPECT_EQ(Thrown([&] { rf.SwitchTxPort(78, 1); }).GetCode(), 5005);
    EXPECT_FALSE(ports::LastSwitch(0, SimRat::kNr).has_value());
    FailHandlerCall(0, 0);
}

TEST_F(RfPortTest, RecordChecksApplyOnlyWhenAHandlerIsRegistered) {
    S_CalibrationLibraryCarkitCallBackParamArray_T empty{};
    S_CalibrationLibraryCarkitCallBackParamArray_T oversized{};
    oversized.callBackParamArraySize = 17;
    struct Case {
        const S_CalibrationLibraryCarkitCallBackParamArray_T* record;
        const char* detail;
    };
    const Case cases[] = {
        {nullptr, "NULL pointer:rfSwitchInfoArray"},
        {&empty,
         "NULL pointer:S_CalibrationLibraryCarkitCallBackParamArray_T::callBackParamArraySize is "
         "0"},
        {&oversized,
         "Index out of range:S_CalibrationLibraryCarkitCallBackParamArray_T::"
         "callBackParamArraySize"},
    };
    CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
    for (const Case& c : cases) {
        Owner(3).withHandler = false;
        rf.RaiseRfSwitchMultiPortsCallback(3, c.record);   // silently accepted
        rf.RaiseRfSwitchMultiPortsCallback(32, c.record);  // no such handle: no handler
        Owner(3).withHandler = true;
        const CQuorErrorStatus thrown =
            Thrown([&] { rf.RaiseRfSwitchMultiPortsCallback(3, c.record); });
        EXPECT_EQ(thrown.GetCode(), 3000);
        EXPECT_STREQ(thrown.GetDetail(), c.detail);
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RfPortTest, AllSixteenEntriesReachTheNamedHandleInOrder) {
    S_CalibrationLibraryCarkitCallBackParamArray_T record{};
    record.callBackParamArraySize = 16;
    for (uint8_t i = 0; i < 16; ++i) {
        record.callBackParamArray[i] = {static_cast<int8_t>(i % 14), static_cast<uint8_t>(i % 3),
                                        static_cast<uint8_t>(i + 1)};
    }
    CRfPortHandleClass rf = Make(RAT_INDEX_NR);
    rf.RaiseRfSwitchMultiPortsCallback(5, &record);
    ASSERT_EQ(Calls().size(), 16u);
    for (uint8_t i = 0; i < 16; ++i) {
        EXPECT_EQ(Calls()[i].handle, 5u);
        EXPECT_EQ(Calls()[i].entry.carkit, i % 14);
        EXPECT_EQ(Calls()[i].entry.antType, i % 3);
        EXPECT_EQ(Calls()[i].entry.instrumentPort, i + 1);
    }
    EXPECT_EQ(log.TextsOf(5).size(), 16u);
    EXPECT_TRUE(log.TextsOf(0).empty());
}

TEST_F(RfPortTest, WithoutHandlerSwitchingProceeds) {
    Owner(0).withHandler = false;
    ports::SetPort(SimRat::kWcdma, 1, 0, 0, 3);
    CRfPortHandleClass rf = Make(RAT_INDEX_WCDMA);
    rf.SwitchTxPort(1, 0);
    EXPECT_EQ(ports::LastSwitch(0, SimRat::kWcdma).value_or(ports::PortSwitch{}).port, 3);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RfPortTest, BroadcastOfOneDutLooksUpBothPortsAsMainAntennaPorts) {
    ports::SetCarkitMode(true);
    ports::SetPort(SimRat::kLte, 3, 1, 1, 5);
    ports::SetPort(SimRat::kLte, 3, 2, 1, 6);
    ports::SetPort(SimRat::kLte, 3, 2, 2, 99);
    CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
    rf.SwitchRxPortBroadcast(3, 1, 2);
    EXPECT_EQ(FieldsOf("VANTIX_LTE_GetRfPortByCarkit_r", 0), "band=3 carkit=1 portType=1");
    EXPECT_EQ(FieldsOf("VANTIX_LTE_GetRfPortByCarkit_r", 1), "band=3 carkit=2 portType=1");
    EXPECT_EQ(ports::LastMultiRxSwitch(0, SimRat::kLte), (std::vector<int>{5, 6}));
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].entry.carkit, 1);
    EXPECT_EQ(Calls()[0].entry.antType, 1);
    EXPECT_EQ(Calls()[0].entry.instrumentPort, 5);
    EXPECT_EQ(Calls()[1].entry.carkit, 2);
    EXPECT_EQ(Calls()[1].entry.antType, 2);
    EXPECT_EQ(Calls()[1].entry.instrumentPort, 6);
    EXPECT_EQ(Calls()[1].switchesBefore, 0u);
    EXPECT_EQ(
        log.Count(LOG_LEVEL_PLAIN, "Switch port of RXM carkit(1) to port5/RXD carkit(2) to port6."),
        1u);
}

TEST_F(RfPortTest, MultiPortSwitchIsRefusedForRatsWithoutOneAndForOverlongLists) {
    RfPortList list{};
    list.enablePortCount = 2;
    list.rfPort[0] = 5;
    list.rfPort[1] = 6;
    for (E_RAT_INDEX_T rat : {RAT_INDEX_TDSCDMA, RAT_INDEX_C2K, RAT_INDEX_GPS}) {
        CRfPortHandleClass rf = Make(rat);
        const CQuorErrorStatus thrown = Thrown([&] { rf.SwitchMultiRxPorts(list); });
        EXPECT_EQ(thrown.GetCode(), 3000);
        EXPECT_STREQ(thrown.GetDetail(), "Invalid ENUM:E_RAT_INDEX_T");
    }
    CRfPortHandleClass gsm = Make(RAT_INDEX_GSM);
    RfPortList overlong{};
    overlong.enablePortCount = 40;
    EXPECT_EQ(Thrown([&] { gsm.SwitchMultiRxPorts(overlong); }).GetCode(), 3000);
    EXPECT_EQ(journal::Count("VANTIX_GGE_SwitchMultiRxPorts_r"), 0u);
    FailNextCall("VANTIX_GGE_SwitchMultiRxPorts_r", 4);
    const CQuorErrorStatus failed = Thrown([&] { gsm.SwitchMultiRxPorts(list); });
    EXPECT_EQ(failed.GetCode(), 5005);
    EXPECT_STREQ(failed.GetDetail(), "");
    gsm.SwitchMultiRxPorts(list);
    EXPECT_EQ(ports::LastMultiRxSwitch(0, SimRat::kGsm), (std::vector<int>{5, 6}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
