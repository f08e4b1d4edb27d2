#include <gtest/gtest.h>

#include <cmath>

#include "rf_port_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;
using testing_support::Call;
using testing_support::FailNextCall;
using testing_support::FieldsOf;
using testing_support::RfPortTest;
using testing_support::SimOf;
using testing_support::Thrown;
namespace ports = quorsim::ports;
namespace journal = quorsim::journal;

const std::vector<ports::LossPoint> kTable = {{17000, 0.8}, {19000, 1.6}, {27000, 2.4}};
constexpr uint32_t kFrequencies[] = {16000, 17000, 18000, 23000, 30000};

CarkitList Carkits(std::initializer_list<uint8_t> carkits) {
    CarkitList list{};
    for (uint8_t carkit : carkits) {
        list.carkit[list.enableCarkitCount++] = carkit;
    }
    return list;
}

TEST_F(RfPortTest, PerBandLossConfiguredIsTheBenchTableOfTheSwitchedCarkit) {
    struct Case {
        E_RAT_INDEX_T rat;
        uint8_t portType;  // also the per-band direction
        std::vector<unsigned int> options;
    };
    const Case cases[] = {
        {RAT_INDEX_LTE, 0, {0, 1}}, {RAT_INDEX_LTE, 1, {0, 1}}, {RAT_INDEX_LTE, 2, {0, 1}},
        {RAT_INDEX_NR, 0, {0, 1}},  {RAT_INDEX_NR, 2, {0, 1}},  {RAT_INDEX_GSM, 0, {}},
        {RAT_INDEX_WCDMA, 1, {}},
    };
    for (const Case& c : cases) {
        quorsim::ResetBench();
        const SimRat sim = SimOf(c.rat);
        // Carkit 2 is the connection switched; carkit 5 is another one on the same band.
        for (int portType = 0; portType < 3; ++portType) {
            ports::SetPort(sim, 3, 2, portType, 10 + portType);
            ports::SetPort(sim, 3, 5, portType, 20 + portType);
            ports::SetBandLoss(sim, 3, portType, 5, {{17000, 9.0}});
        }
        ports::SetBandLoss(sim, 3, c.portType, 2, kTable);
        CRfPortHandleClass rf = Make(c.rat);
        if (c.portType == 0) {
            rf.SwitchTxPortAndConfigCableLoss(3, 2, 0, 1);
        } else {
            rf.SwitchRxPortAndConfigCableLoss(3, 2, 0, 1, c.portType == 2);
        }
        const auto applied = ports::Applied(0, sim, c.portType);
        ASSERT_TRUE(applied.has_value()) << Call(c.rat, "") << int(c.portType);
        EXPECT_EQ(applied->band, 3);
        EXPECT_EQ(applied->carkits, std::vector<int>{2}) << Call(c.rat, "") << int(c.portType);
        EXPECT_EQ(applied->options, c.options);
        // What the items read back as the offset is the table of the configured carkit.
        if ((c.rat != RAT_INDEX_LTE && c.rat != RAT_INDEX_NR) || c.portType == 2) {
            continue;
        }
        for (uint32_t frequency : kFrequencies) {
            const double truth =
                ports::BandLossDb(sim, 3, c.portType, applied->carkits[0], frequency);
            const double read = c.portType == 0
                                    ? rf.GetTxCableLossOffsetByCarkitIdx(3, frequency, 2, 2)
                                    : rf.GetRxCableLossOffsetByCarkitIdx(3, frequency, 2, 2);
            EXPECT_DOUBLE_EQ(read, truth) << Call(c.rat, "") << " at " << frequency;
            EXPECT_NE(read, 0.0);
        }
    }
}

TEST_F(RfPortTest, CarkitModeConfiguresTheResolvedCarkitsOwnLoss) {
    ports::SetCarkitMode(true);
    ports::SetCarkitHasLoss(6, true);
    ports::SetBandCarkit(SimRat::kLte, 3, 0, 6);
    ports::SetPort(SimRat::kLte, 3, 6, 0, 15);
    ports::SetCarkitLoss(0, 6, kTable);
    ports::SetCarkitLoss(1, 6, {{17000, 5.0}});
    CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
    rf.SwitchTxPortAndConfigCableLoss(3, 14, 0, 0);
    const auto applied = ports::Applied(0, SimRat::kNone, 0);
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(applied->carkits, std::vector<int>{6});
    EXPECT_EQ(applied->options, std::vector<unsigned int>{39});
    EXPECT_FALSE(ports::Applied(0, SimRat::kLte, 0).has_value());
    EXPECT_EQ(journal::Count("VANTIX_LTE_GetRfCarkit_r"), 2u);  // once to switch, once for loss
    for (uint32_t frequency : kFrequencies) {
        EXPECT_DOUBLE_EQ(rf.GetTxCableLossOffsetByCarkitIdx(3, frequency, 6, 14),
                         ports::CarkitLossDb(0, 6, frequency));
    }
    EXPECT_DOUBLE_EQ(rf.GetRxCableLossOffsetByCarkitIdx(3, 18000, 6, 14), 5.0);
}

TEST_F(RfPortTest, RxAndDiversityUseTheRxDirectionPerCarkit) {
    ports::SetCarkitMode(true);
    ports::SetCarkitLossAlways(true);
    ports::SetPort(SimRat::kNr, 78, 4, 2, 8);
    CRfPortHandleClass rf = Make(RAT_INDEX_NR);
    rf.SwitchRxPortAndConfigCableLoss(78, 4, 1, 0, true);
    EXPECT_EQ(FieldsOf("VANTIX_Common_ConfigCableLossByCarkit_r"),
              "carkit=4 direction=1 capacity=39");
}

TEST_F(RfPortTest, PerCarkitLossIsConfiguredOnlyWhenTheInstrumentWantsIt) {
    struct Case {
        bool always;
        bool hasLoss;
        bool skip;
        bool configured;
    };
    const Case cases[] = {
        {false, false, false, false}, {false, false, true, false}, {false, true, false, true},
        {false, true, true, false},   {true, false, false, true},  {true, false, true, true},
        {true, true, false, true},    {true, true, true, true},
    };
    for (const Case& c : cases) {
        quorsim::ResetBench();
        log.Clear();
        ports::SetCarkitLossAlways(c.always);
        ports::SetCarkitHasLoss(3, c.hasLoss);
        CRfPortHandleClass rf = Make(RAT_INDEX_WCDMA);
        rf.ConfigCableLossByCarkit(3, 0, c.skip);
        EXPECT_EQ(ports::Applied(0, SimRat::kNone, 0).has_value(), c.configured)
            << c.always << c.hasLoss << c.skip;
        EXPECT_EQ(log.Lines().size(), c.configured ? 2u : 0u);
    }
}

TEST_F(RfPortTest, OffsetsComePerCarkitForEveryRatButPerBandOnlyForLteAndNr) {
    ports::SetCarkitLoss(0, 4, kTable);
    ports::SetCarkitLoss(1, 4, {{17000, 3.5}});
    ports::SetBandLoss(SimRat::kLte, 3, 0, 4, {{17000, 0.5}, {27000, 1.5}});
    ports::SetBandLoss(SimRat::kNr, 3, 1, 4, {{17000, 2.5}});
    const E_RAT_INDEX_T rats[] = {RAT_INDEX_GSM, RAT_INDEX_TDSCDMA, RAT_INDEX_C2K, RAT_INDEX_WCDMA,
                                  RAT_INDEX_LTE, RAT_INDEX_NR,      RAT_INDEX_GPS};
    ports::SetCarkitMode(true);
    for (E_RAT_INDEX_T rat : rats) {
        CRfPortHandleClass rf = Make(rat);
        EXPECT_DOUBLE_EQ(rf.GetTxCableLossOffsetByCarkitIdx(3, 18000, 4, 4), 1.2) << rat;
        EXPECT_DOUBLE_EQ(rf.GetRxCableLossOffsetByCarkitIdx(3, 18000, 4, 4), 3.5) << rat;
    }
    ports::SetCarkitMode(false);
    for (E_RAT_INDEX_T rat : rats) {
        CRfPortHandleClass rf = Make(rat);
        if (rat == RAT_INDEX_LTE) {
            EXPECT_DOUBLE_EQ(rf.GetTxCableLossOffsetByCarkitIdx(3, 22000, 4, 4), 1.0);
        } else if (rat == RAT_INDEX_NR) {
            EXPECT_DOUBLE_EQ(rf.GetRxCableLossOffsetByCarkitIdx(3, 22000, 4, 4), 2.5);
        } else {
            const CQuorErrorStatus thrown =
                Thrown([&] { rf.GetTxCableLossOffsetByCarkitIdx(3, 22000, 4, 4); });
            EXPECT_EQ(thrown.GetCode(), 3000) << rat;
            EXPECT_STREQ(thrown.GetDetail(), "Invalid ENUM:E_RAT_INDEX_T");
        }
    }
    EXPECT_EQ(FieldsOf("VANTIX_LTE_GetCableLossOffsetByBand_r"),
              "band=3 direction=0 frequency=22000 selector=4 carkit=4");
}

TEST_F(RfPortTest, AFailedNrOffsetQueryIsACableLossFailureNotZeroDb) {
    ports::SetBandLoss(SimRat::kNr, 3, 0, 4, {{17000, 2.5}});
    FailNextCall("VANTIX_NR_GetCableLossOffsetByBand_r", 5);
    CRfPortHandleClass rf = Make(RAT_INDEX_NR);
    const CQuorErrorStatus status =
        Thrown([&] { rf.GetTxCableLossOffsetByCarkitIdx(3, 18000, 4, -1); });
    EXPECT_EQ(status.GetCode(), 5012);
    EXPECT_NE(std::string(status.GetStatusText())
                  .find("Command:VANTIX_NR_GetCableLossOffsetByBand_r, ReturnCode:5"),
              std::string::npos)
        << status.GetStatusText();
    EXPECT_DOUBLE_EQ(rf.GetTxCableLossOffsetByCarkitIdx(3, 18000, 4, -1), 2.5);
}

// The loss is added to readings in fixed point: one no cable has, or no number, fails as the
// cable-loss failure naming the query, in either mode.
TEST_F(RfPortTest, AnOffsetNoCableHasIsACableLossFailureNamingTheQuery) {
    struct Case {
        bool carkitMode;
        const char* call;
    };
    const Case modes[] = {{true, "Call:VANTIX_Common_GetCableLossOffsetByCarkit_r, Reading:"},
                          {false, "Call:VANTIX_LTE_GetCableLossOffsetByBand_r, Reading:"}};
    for (const Case& c : modes) {
        for (const double loss : {5000.0, -5000.0, 1e300, std::nan("")}) {
            SCOPED_TRACE(testing::Message() << c.carkitMode << " " << loss);
            ports::SetCarkitMode(c.carkitMode);
            ports::SetCarkitLoss(1, 4, {{17000, loss}});
            ports::SetBandLoss(SimRat::kLte, 3, 1, 4, {{17000, loss}});
            CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
            const CQuorErrorStatus status =
                Thrown([&] { rf.GetRxCableLossOffsetByCarkitIdx(3, 18000, 4, 4); });
            EXPECT_EQ(status.GetCode(), 5012);
            // The bench's instrument answers no NaN of its own per band: it refuses the query.
            if (c.carkitMode || !std::isnan(loss)) {
                EXPECT_NE(std::string(status.GetStatusText()).find(c.call), std::string::npos)
                    << status.GetStatusText();
            }
        }
        // The ends of what a path may have are still losses.
        for (const double loss : {-100.0, 200.0}) {
            ports::SetCarkitLoss(1, 4, {{17000, loss}});
            ports::SetBandLoss(SimRat::kLte, 3, 1, 4, {{17000, loss}});
            CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
            EXPECT_DOUBLE_EQ(rf.GetRxCableLossOffsetByCarkitIdx(3, 18000, 4, 4), loss);
        }
    }
}

// A configuration the instrument refuses fails the item instead of measuring without loss.
TEST_F(RfPortTest, AFailedCableLossConfigurationFailsWithTheCommand) {
    struct Case {
        E_RAT_INDEX_T rat;
        const char* call;
    };
    const Case cases[] = {
        {RAT_INDEX_GSM, "VANTIX_GGE_ConfigCableLoss_r"},
        {RAT_INDEX_TDSCDMA, "VANTIX_TDSCDMA_ConfigCableLoss_r"},
        {RAT_INDEX_C2K, "VANTIX_C2K_ConfigCableLoss_r"},
        {RAT_INDEX_WCDMA, "VANTIX_WCDMA_ConfigCableLoss_r"},
        {RAT_INDEX_LTE, "VANTIX_LTE_ConfigCableLoss_V2_r"},
        {RAT_INDEX_NR, "VANTIX_NR_ConfigCableLoss_r"},
    };
    for (const Case& c : cases) {
        log.Clear();
        FailNextCall(c.call, 7);
        CRfPortHandleClass rf = Make(c.rat);
        const CQuorErrorStatus status = Thrown([&] { rf.ConfigCableLossByBand(1, 0, 0, 0); });
        EXPECT_EQ(status.GetCode(), 5012) << c.call;
        EXPECT_NE(std::string(status.GetStatusText())
                      .find(std::string("Command:") + c.call + ", ReturnCode:7"),
                  std::string::npos)
            << status.GetStatusText();
        // Started, failed, never done.
        const std::vector<std::string> lines = log.TextsOf(0);
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("cable loss done"), std::string::npos) << c.call;
        }
        EXPECT_NO_THROW(rf.ConfigCableLossByBand(1, 0, 0, 0)) << c.call;
    }
}

TEST_F(RfPortTest, PerBandCallIsLoggedBeforeTheRatIsRejected) {
    CRfPortHandleClass rf = Make(RAT_INDEX_GPS);
    EXPECT_EQ(Thrown([&] { rf.ConfigCableLossByBand(1, 0, 0, 0); }).GetCode(), 3000);
    const std::vector<std::string> lines = log.TextsOf(0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "QUORCalibrationLibrary::CRfPortHandleClass::ConfigCableLossByBand() [Section] "
              "Config 1 cable loss start.");
}

TEST_F(RfPortTest, RxCarkitPairSkipsMissingCarkits) {
    struct Case {
        E_RAT_INDEX_T rat;
        bool carkitMode;
        int8_t main;
        int8_t diversity;
        std::vector<int> carkits;  // configured, in order
    };
    const Case cases[] = {
        {RAT_INDEX_LTE, true, -1, -1, {}},   {RAT_INDEX_LTE, true, 2, 5, {2, 5}},
        {RAT_INDEX_LTE, true, -1, 5, {5}},   {RAT_INDEX_LTE, false, -1, -1, {}},
        {RAT_INDEX_NR, false, 2, -1, {2}},   {RAT_INDEX_NR, false, 2, 5, {2, 5}},
        {RAT_INDEX_GSM, true, 2, 5, {2, 5}},
    };
    for (const Case& c : cases) {
        quorsim::ResetBench();
        log.Clear();
        ports::SetCarkitMode(c.carkitMode);
        ports::SetCarkitLossAlways(true);
        CRfPortHandleClass rf = Make(c.rat);
        rf.ConfigRxBroadcastCableLossForCarkits(41, c.main, c.diversity);
        if (c.carkitMode) {
            ASSERT_EQ(journal::Count("VANTIX_Common_ConfigCableLossByCarkit_r"), c.carkits.size());
            for (size_t i = 0; i < c.carkits.size(); ++i) {
                EXPECT_EQ(FieldsOf("VANTIX_Common_ConfigCableLossByCarkit_r", i),
                          "carkit=" + std::to_string(c.carkits[i]) + " direction=1 capacity=39");
            }
            EXPECT_EQ(log.Lines().size(), 2 * c.carkits.size());
        } else {
            const auto applied = ports::Applied(0, SimOf(c.rat), 1);
            ASSERT_TRUE(applied.has_value());
            EXPECT_EQ(applied->band, 41);
            EXPECT_EQ(applied->carkits, c.carkits);
            EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, "ConfigRxBroadcastCableLoss() [Section] Config " +
                                                     std::to_string(c.carkits.size()) +
                                                     " cable loss start"),
                      1u);
        }
    }
    ports::SetCarkitMode(false);
    CRfPortHandleClass gsm = Make(RAT_INDEX_GSM);
    EXPECT_EQ(Thrown([&] { gsm.ConfigRxBroadcastCableLossForCarkits(41, 2, 5); }).GetCode(), 3000);
}

TEST_F(RfPortTest, RxPortListLossServesGsmAndWcdmaOnly) {
    for (E_RAT_INDEX_T rat : {RAT_INDEX_GSM, RAT_INDEX_WCDMA}) {
        quorsim::ResetBench();
        ports::SetPort(SimOf(rat), 1, 3, 1, 11);
        ports::SetPort(SimOf(rat), 1, 4, 2, 12);
        RfPortList list{};
        list.enablePortCount = 2;
        list.rfPort[0] = 11;
        list.rfPort[1] = 12;
        CRfPortHandleClass rf = Make(rat);
        rf.ConfigRxBroadcastCableLoss(1, list);
        const auto applied = ports::Applied(0, SimOf(rat), 1);
        ASSERT_TRUE(applied.has_value());
        EXPECT_EQ(applied->carkits, (std::vector<int>{3, 4}));
    }
    RfPortList list{};
    list.enablePortCount = 1;
    list.rfPort[0] = 11;
    CRfPortHandleClass lte = Make(RAT_INDEX_LTE);
    EXPECT_EQ(Thrown([&] { lte.ConfigRxBroadcastCableLoss(1, list); }).GetCode(), 3000);
}

TEST_F(RfPortTest, OverlongListsAreRefusedBeforeTheInstrumentSeesThem) {
    CRfPortHandleClass gsm = Make(RAT_INDEX_GSM);
    RfPortList ports{};
    ports.enablePortCount = 40;
    const CQuorErrorStatus tooManyPorts = Thrown([&] { gsm.ConfigRxBroadcastCableLoss(1, ports); });
    EXPECT_EQ(tooManyPorts.GetCode(), 3000);
    EXPECT_STREQ(tooManyPorts.GetDetail(), "Index out of range:RfPortList::enablePortCount");

    CRfPortHandleClass lte = Make(RAT_INDEX_LTE);
    CarkitList carkits{};
    carkits.enableCarkitCount = 17;
    for (bool carkitMode : {false, true}) {
        ports::SetCarkitMode(carkitMode);
        ports::SetCarkitLossAlways(true);
        EXPECT_STREQ(Thrown([&] { lte.ConfigRxBroadcastCableLoss(1, carkits); }).GetDetail(),
                     "Index out of range:CarkitList::enableCarkitCount");
        EXPECT_EQ(Thrown([&] {
                      lte.ConfigMultiCarkitAvgCableLoss(1, Carkits({1}), carkits, 0);
                  }).GetCode(),
                  3000);
    }
    EXPECT_EQ(journal::Count("VANTIX_GGE_ConfigMultiRxCableLoss_r"), 0u);
    EXPECT_EQ(journal::Count("VANTIX_LTE_ConfigMultiRxCableLoss_r"), 0u);
    EXPECT_EQ(journal::Count("VANTIX_Common_ConfigCableLossByCarkit_r"), 0u);
}

TEST_F(RfPortTest, AveragedLossPassesTheListsOrConfiguresEachCarkitWhenAlwaysWanted) {
    const CarkitList tx = Carkits({2});
    const CarkitList rx = Carkits({2, 3});
    {
        CRfPortHandleClass lte = Make(RAT_INDEX_LTE);
        lte.ConfigMultiCarkitAvgCableLoss(7, tx, rx, 0);
        EXPECT_EQ(FieldsOf("VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r"),
                  "band=7 txCount=1 txCarkits=2 rxCount=2 rxCarkits=2,3 option1=1 option2=0");
        const auto txLoss = ports::Applied(0, SimRat::kLte, 0);
        const auto rxLoss = ports::Applied(0, SimRat::kLte, 1);
        ASSERT_TRUE(txLoss && rxLoss);
        EXPECT_TRUE(txLoss->averaged && rxLoss->averaged);
        EXPECT_EQ(rxLoss->carkits, (std::vector<int>{2, 3}));
        EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN,
                            "ConfigMultiCarkitAvgCableLoss() [Section] Config "
                            "RX carkit2/TX carkit1 cable loss start"),
                  1u);
        EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN,
                            "ConfigMultiCarkitAvgCableLoss() [Section] Config 2 cable loss done"),
                  1u);
        CRfPortHandleClass nr = Make(RAT_INDEX_NR);
        nr.ConfigMultiCarkitAvgCableLoss(78, tx, rx, 1);
        EXPECT_EQ(FieldsOf("VANTIX_NR_ConfigMultiCarkitAvgCableLoss_r"),
                  "band=78 txCount=1 txCarkits=2 rxCount=2 rxCarkits=2,3 option1=1");
        CRfPortHandleClass wcdma = Make(RAT_INDEX_WCDMA);
        EXPECT_EQ(Thrown([&] { wcdma.ConfigMultiCarkitAvgCableLoss(1, tx, rx, 0); }).GetCode(),
                  3000);
    }
    ports::SetCarkitMode(true);
    ports::SetCarkitHasLoss(2, true);
    ports::SetCarkitHasLoss(3, true);
    CRfPortHandleClass lte = Make(RAT_INDEX_LTE);
    lte.ConfigMultiCarkitAvgCableLoss(7, tx, rx, 0);
    EXPECT_EQ(journal::Count("VANTIX_Common_ConfigCableLossByCarkit_r"), 0u);
    ports::SetCarkitLossAlways(true);
    lte.ConfigMultiCarkitAvgCableLoss(7, tx, rx, 0);
    ASSERT_EQ(journal::Count("VANTIX_Common_ConfigCableLossByCarkit_r"), 3u);
    EXPECT_EQ(FieldsOf("VANTIX_Common_ConfigCableLossByCarkit_r", 0),
              "carkit=2 direction=0 capacity=39");
    EXPECT_EQ(FieldsOf("VANTIX_Common_ConfigCableLossByCarkit_r", 1),
              "carkit=2 direction=1 capacity=39");
    EXPECT_EQ(FieldsOf("VANTIX_Common_ConfigCableLossByCarkit_r", 2),
              "carkit=3 direction=1 capacity=39");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
