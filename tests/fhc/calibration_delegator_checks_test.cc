// The delegator's result checks and its configuration edge cases, on data units the test
// fills: limits from the CFG text the test writes, values chosen against them.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calibration_data_unit_doubles.h"
#include "calibration_unit_test_support.h"
#include "fhc/calibration_delegator.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "target/lte_band_records.h"
#include "target/mmrf_capability_agent.h"
#include "target/mmrf_test_phone.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::Failure;
using fhc_testing::RxDataUnit;
using fhc_testing::RxT2DataUnit;
using fhc_testing::TxDataUnit;
using target_testing::LinesWith;

constexpr size_t kBypassCarkitItem = 96;
constexpr size_t kRxTriggerItem = 106;

class DelegatorChecksTest : public target_testing::DynamicPhoneTest {
  public:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        SetCapability(kMmrfItemSupportPdGearExtension, 0);
        SetCapability(kMmrfItemSupportEnSpecificRouteSingleRx, 0);
        status_ = CQuorErrorStatus();
        target_testing::g_lines.clear();
        units_.clear();
        AddUnit(CAL_DATA_TX, 0, {1});
        AddUnit(CAL_DATA_RX_TYPE1, 1, {2, 3});
    }

    void SetCapability(size_t item, uint32_t word) {
        quorsim::capability::CapabilityProfile caps = quorsim::capability::Profile(Id());
        caps.mmrf[quorsim::capability::kMmrfFirstItem + item] = word;
        quorsim::capability::SetProfile(Id(), caps);
        handle_->ResetTargetInfo();
    }

    void AddUnit(uint32_t type, uint16_t number, std::vector<uint8_t> carkits) {
        std::unique_ptr<CBasicCalibrationUnit> unit;
        if (IsTxCalDataType(type)) {
            unit = std::make_unique<CTxCalibrationUnit>();
        } else {
            unit = std::make_unique<CRxCalibrationUnit>();
        }
        CalUnitRouteKey& key = unit->MutableRouteKey();
        key.type = type;
        key.unitNumber = number;
        key.band = 1;
        key.calIndex = static_cast<uint16_t>(100 + number);
        key.lowerFrequency = 100;
        key.upperFrequency = 301;
        key.carkits = std::move(carkits);
        units_.push_back(std::move(unit));
    }

    std::unique_ptr<CCalibrationDelegator> Make(uint32_t rat = 0, uint8_t generation = 7) {
        auto delegator = std::make_unique<CCalibrationDelegator>(Handle(), Id(), rat);
        delegator->SetModemGeneration(generation);
        delegator->SetErrorStatus(&status_);
        std::vector<CBasicCalibrationUnit*> list;
        for (const auto& unit : units_) {
            list.push_back(unit.get());
        }
        delegator->SetUnitList(list);
        return delegator;
    }

    std::unique_ptr<CCalibrationDelegator> Configure(const std::string& cfg, uint32_t rat = 0,
                                                     uint8_t generation = 7) {
        UseCfg(cfg);
        auto delegator = Make(rat, generation);
        delegator->ParseCommonConfig();
        return delegator;
    }

    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }

    // A Tx unit of three frequencies inside the default limits.
    TxDataUnit Tx() const {
        TxDataUnit unit;
        unit.m_calDataType = CAL_DATA_TX;
        unit.m_unitIdx = 0;
        unit.m_band = 1;
        unit.m_calIdx = 100;
        unit.m_freqKhzList = {100, 200, 300};
        unit.m_midChannelIdx = 1;
        unit.m_paPwrLvNum[0] = 3;
        unit.m_paModeNum = 3;
        unit.gains = {800, 700, 600};
        unit.coupler = {10, 20, 30};
        unit.m_pCalibrationUnit = units_[0].get();
        return unit;
    }

    // An Rx unit of two frequencies, nv indexes 0 and 1, every loss 1.0 dB.
    RxDataUnit Rx() const {
        RxDataUnit unit;
        unit.m_calDataType = CAL_DATA_RX_TYPE1;
        unit.m_unitIdx = 1;
        unit.m_band = 1;
        unit.m_calIdx = 101;
        unit.m_freqKhzList = {2100, 2200};
        unit.m_pCalibrationUnit = units_[1].get();
        for (uint8_t p = 0; p < 2; ++p) {
            for (uint8_t m = 0; m < 2; ++m) {
                for (uint8_t f = 0; f < 2; ++f) {
                    for (uint8_t k = 0; k < 2; ++k) {
                        unit.tables[p].v9[{m, f, k, 0xFF}] = {0, k, 0, k, 32};
                    }
                }
            }
        }
        return unit;
    }

    std::vector<std::unique_ptr<CBasicCalibrationUnit>> units_;
    CQuorErrorStatus status_;
    testing_support::TemporaryFolder folder_;
};

TEST_F(DelegatorChecksTest, TxChecksNameEveryFailedCheckAndKeepTheFirstCode) {
    struct Case {
        const char* name;
        void (*change)(TxDataUnit&);
        uint32_t code;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"every value on a limit",
         [](TxDataUnit& u) {
             u.gains = {1280, 50, 1280};
             u.coupler = {300, -300, 0};
             u.subbandGain = {{48, -48, 0}, {0, 0, 0}, {0, 0, 0}};
         },
         0, "PASS"},
        {"PA gain and subband PA gain",
         [](TxDataUnit& u) {
             u.gains[1] = 1281;
             u.subbandGain = {{49, 0, 0}, {0, 0, 0}, {0, 0, 0}};
             u.subbandLoss = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
         },
         2705, "FAIL (MidCHPaGain, SubbandCompensation)"},
        {"coupler loss alone", [](TxDataUnit& u) { u.coupler[2] = -301; }, 2706,
         "FAIL (MidCHCouplerLoss)"},
        {"subband coupler loss",
         [](TxDataUnit& u) {
             u.subbandGain = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
             u.subbandLoss = {{0, 0, 0}, {0, -49, 0}, {0, 0, 0}};
         },
         2708, "FAIL (SubbandCompensation)"},
    };
    auto delegator = Configure("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target_testing::g_lines.clear();
        TxDataUnit unit = Tx();
        c.change(unit);
        EXPECT_EQ(delegator->CheckTxResult(&unit), c.code);
        EXPECT_EQ(LinesWith(std::string("Result: ") + c.result), 1u);
    }
    auto nr = Configure("", 1);
    TxDataUnit unit = Tx();
    unit.coupler[0] = 400;
    EXPECT_EQ(nr->CheckTxResult(&unit), 7003u);

    // A dummy Tx is not compared.
    target_testing::g_lines.clear();
    unit.m_isDummyTx = true;
    EXPECT_EQ(delegator->CheckTxResult(&unit), 0u);
    EXPECT_EQ(LinesWith("This is a dummy TX. Bypass its TX check."), 1u);
    EXPECT_EQ(LinesWith("---- Check"), 0u);
}

// An APT 2.0 unit's middle channel is checked over both gain tables, each its own gains; the
// table header is logged once, before the check's first failure, so a check whose table 0
// failed shows no table-1 header.
TEST_F(DelegatorChecksTest, AnApt2UnitChecksBothGainTablesUnderOneHeader) {
    struct Case {
        const char* name;
        std::vector<uint16_t> table0;
        std::vector<uint16_t> table1;
        uint32_t code;
        size_t table0Headers;
        size_t table1Headers;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"both tables pass", {800, 700, 600}, {800, 700, 600}, 0, 0, 0, {}},
        {"table 1 alone fails",
         {800, 700, 600},
         {800, 2000, 600},
         2705,
         0,
         1,
         {"         1,    2000, Middle Channel PAGain Check"}},
        {"both tables fail",
         {2000, 700, 600},
         {800, 700, 2000},
         2705,
         1,
         0,
         {"         0,    2000, Middle Channel PAGain Check",
          "         2,    2000, Middle Channel PAGain Check"}},
    };
    auto delegator = Configure("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target_testing::g_lines.clear();
        TxDataUnit unit = Tx();
        unit.m_isApt2 = true;
        unit.m_paPwrLvNum[1] = 3;
        unit.gains = c.table0;
        unit.table1Gains = c.table1;
        EXPECT_EQ(delegator->CheckTxResult(&unit), c.code);
        EXPECT_EQ(LinesWith("---- Check Middle Channel PA Gain (APT2.0 flow) ----"), 1u);
        EXPECT_EQ(LinesWith("Power Step, PA Gain, Fail Reason (table 0)"), c.table0Headers);
        EXPECT_EQ(LinesWith("Power Step, PA Gain, Fail Reason (table 1)"), c.table1Headers);
        EXPECT_EQ(LinesWith(", Middle Channel PAGain Check"), c.rows.size());
        for (const std::string& row : c.rows) {
            EXPECT_EQ(LinesWith(row), 1u) << row;
        }
    }
}

// A TAS Tx unit's compensations are in 1/16 dB; a multi-coupler unit's in 1/32 dB whatever
// its scale.
TEST_F(DelegatorChecksTest, CompensationScalesFollowTheUnitKind) {
    AddUnit(CAL_DATA_TX_MULTI_COUPLER, 2, {1});
    auto delegator = Configure("");
    TxDataUnit tas = Tx();
    tas.m_subCompScale = 16.0;
    tas.subbandGain = {{24, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // 1.5 dB: on the limit
    tas.subbandLoss = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(delegator->CheckTxResult(&tas), 0u);
    tas.subbandGain[0][0] = 25;
    EXPECT_EQ(delegator->CheckTxResult(&tas), 2707u);

    TxDataUnit multi = Tx();
    multi.m_calDataType = CAL_DATA_TX_MULTI_COUPLER;
    multi.m_unitIdx = 2;
    multi.m_subCompScale = 16.0;
    multi.subbandLoss = {{48, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // 1.5 dB in 1/32 dB
    target_testing::g_lines.clear();
    EXPECT_EQ(delegator->CheckResult({&multi}), 0u);
    EXPECT_EQ(LinesWith("CheckTxMultiCplResult() LTE Unit Idx:2"), 2u);
    multi.subbandLoss[1][2] = -49;
    EXPECT_EQ(delegator->CheckResult({&multi}), 2708u);
    EXPECT_EQ(LinesWith("Result: FAIL (SubbandCompensation)"), 1u);
}

TEST_F(DelegatorChecksTest, ThePdGearExtensionSetsTheCouplerLossComparisons) {
    auto delegator = Configure("");
    TxDataUnit unit = Tx();
    unit.coupler = {0, 0, 999};  // the third PA mode's loss is out of range
    EXPECT_EQ(delegator->CheckTxResult(&unit), 2706u);
    // Bits 2-9 = 2: two coupler losses; bits 10-17 = 2: two PD subband tables.
    SetCapability(kMmrfItemSupportPdGearExtension, 1u | (2u << 2) | (2u << 10));
    unit.subbandLoss = {{0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(delegator->CheckTxResult(&unit), 0u);
}

TEST_F(DelegatorChecksTest, SubbandStepsUseTheEdgeLimitAtTheEdgesAndZeroForAnUnknownBand) {
    auto delegator = Configure(
        "[LTE TPC table]\nENABLE_PA_GAIN_STEP_CHECK=1\nTX_GAIN_SUBBAND_STEP=0.5\n"
        "TX_GAIN_SUBBAND_EDGE_STEP_BAND1=1.0\nBAND1_LTE_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX=5\n"
        "BAND1_LTE_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MIN=-5\n");
    EXPECT_DOUBLE_EQ(delegator->StepLimit("TX_GAIN_SUBBAND_STEP", 1), 0.5);
    EXPECT_DOUBLE_EQ(delegator->StepLimit("TX_GAIN_SUBBAND_EDGE_STEP", 1), 1.0);
    struct Case {
        std::vector<int16_t> comps;  // 1/32 dB over four frequencies
        uint32_t code;
    };
    const std::vector<Case> cases = {
        {{0, 32, 48, 80}, 0},     // edge 1.0, inner 0.5, edge 1.0: all on their limits
        {{0, 33, 49, 81}, 2707},  // the first edge step 33/32 dB > 1.0
        {{0, 32, 49, 81}, 2707},  // the inner step 17/32 dB > 0.5
    };
    for (const Case& c : cases) {
        TxDataUnit unit = Tx();
        unit.m_freqKhzList = {100, 150, 200, 300};
        unit.subbandGain = {c.comps, {0, 0, 0, 0}, {0, 0, 0, 0}};
        unit.subbandLoss = unit.subbandGain;
        for (auto& row : unit.subbandLoss) {
            row.assign(4, 0);
        }
        EXPECT_EQ(delegator->CheckTxResult(&unit), c.code);
    }
    // A band without a step entry reads 0: any step fails.
    TxDataUnit other = Tx();
    other.m_band = 3;
    units_[0]->MutableRouteKey().band = 3;
    other.subbandGain = {{0, 1, 1}, {0, 0, 0}, {0, 0, 0}};
    other.subbandLoss = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(delegator->CheckTxResult(&other), 2707u);
}

// Each step map reads its band key in its own section of the unit's RAT, falling back as the
// map's row says; a key in another section is not read.
TEST_F(DelegatorChecksTest, StepLimitsReadTheirBandKeysInTheirOwnSections) {
    AddUnit(CAL_DATA_TAS_TX, 2, {4});
    AddUnit(CAL_DATA_TAS_RX, 3, {5, 6});
    struct Case {
        uint32_t rat;
        std::string cfg;
    };
    const std::vector<Case> cases = {
        {0,
         "[LTE TPC table]\nTX_GAIN_SUBBAND_STEP=0.5\nTAS_TX_GAIN_SUBBAND_STEP_BAND1=9\n"
         "[TAS LTE TPC table]\nTAS_TX_GAIN_SUBBAND_EDGE_STEP_BAND1=0.7\n"
         "TAS_BAND1_LTE_TPC_POWER_DETECTOR_GAIN_MAX=123\n"
         "[LTE RSSI/LNA table]\nRX_LOSS_SUBBAND_STEP=3\nTAS_RX_LOSS_GM_STEP_BAND1=9\n"
         "TAS_TX_GAIN_SUBBAND_EDGE_STEP_BAND1=8\nTAS_BAND1_LTE_TPC_POWER_DETECTOR_GAIN_MAX=77\n"
         "[TAS LTE RSSI/LNA table]\nTAS_RX_LOSS_GM_STEP_BAND1=2.5\n"
         "TAS_RX_LOSS_SUBBAND_EDGE_STEP_BAND1=1.5\n"},
        {1,
         "[NR TPC table]\nTX_GAIN_SUBBAND_STEP=0.5\nTAS_TX_GAIN_SUBBAND_STEP_n1=9\n"
         "[TAS NR TPC table]\nTAS_TX_GAIN_SUBBAND_EDGE_STEP_n1=0.7\n"
         "TAS_n1_NR_TPC_POWER_DETECTOR_GAIN_MAX=123\n"
         "[NR RSSI/LNA table]\nRX_LOSS_SUBBAND_STEP=3\nTAS_RX_LOSS_GM_STEP_n1=9\n"
         "TAS_TX_GAIN_SUBBAND_EDGE_STEP_n1=8\nTAS_n1_NR_TPC_POWER_DETECTOR_GAIN_MAX=77\n"
         "[TAS NR RSSI/LNA table]\nTAS_RX_LOSS_GM_STEP_n1=2.5\n"
         "TAS_RX_LOSS_SUBBAND_EDGE_STEP_n1=1.5\n"},
    };
    const std::vector<std::pair<const char*, double>> expected = {
        {"TX_GAIN_SUBBAND_STEP", 0.5},      {"TX_GAIN_SUBBAND_EDGE_STEP", 0.5},
        {"TAS_TX_GAIN_SUBBAND_STEP", 0.5},  {"TAS_TX_GAIN_SUBBAND_EDGE_STEP", 0.7},
        {"RX_LOSS_GM_STEP", 10.0},          {"RX_LOSS_SUBBAND_STEP", 3.0},
        {"RX_LOSS_SUBBAND_EDGE_STEP", 3.0}, {"TAS_RX_LOSS_GM_STEP", 2.5},
        {"TAS_RX_LOSS_SUBBAND_STEP", 3.0},  {"TAS_RX_LOSS_SUBBAND_EDGE_STEP", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rat);
        UseCfg(c.cfg);
        auto delegator = Make(c.rat);
        const auto [code, detail] = Failure([&] { delegator->ParseCheckRange(); });
        ASSERT_EQ(code, 0) << detail;
        for (const auto& [map, value] : expected) {
            EXPECT_DOUBLE_EQ(delegator->StepLimit(map, 1), value) << map;
        }
        // The TAS Tx unit's limits come from the TAS TPC section too.
        FhcTxCheckCriteria tas;
        ASSERT_TRUE(delegator->GetTxCheckCriteria(2, &tas));
        EXPECT_EQ(tas.midbandLossMax, 123);
    }
}

TEST_F(DelegatorChecksTest, MissingDataThrowsAndTheDriverGives8009WithoutSummary) {
    auto delegator = Configure("");
    struct Case {
        const char* name;
        void (*change)(TxDataUnit&);
    };
    const std::vector<Case> cases = {
        {"no check range", [](TxDataUnit& u) { u.m_unitIdx = 9; }},
        {"a PA gain missing", [](TxDataUnit& u) { u.m_paPwrLvNum[0] = 4; }},
        {"a subband table longer than the frequency list",
         [](TxDataUnit& u) {
             u.subbandGain = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
             u.subbandLoss = u.subbandGain;
         }},
        {"the middle channel outside the list", [](TxDataUnit& u) { u.m_midChannelIdx = 3; }},
        {"unequal subband counts",
         [](TxDataUnit& u) {
             u.subbandGain = {{0, 0}, {0, 0}, {0, 0}};
             u.subbandLoss = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TxDataUnit unit = Tx();
        c.change(unit);
        EXPECT_EQ(Failure([&] { delegator->CheckTxResult(&unit); }).first, 3000);
        target_testing::g_lines.clear();
        EXPECT_EQ(delegator->CheckResult({&unit}), 8009u);
        EXPECT_EQ(LinesWith("Check Result:"), 0u);
    }
    // A null unit, or a unit of another kind than the check reads, is missing data too.
    TxDataUnit tx = Tx();
    EXPECT_EQ(Failure([&] { delegator->CheckTxResult(nullptr); }).first, 3000);
    EXPECT_EQ(std::string(status_.GetDetail()), "NULL pointer:pCalData");
    EXPECT_EQ(Failure([&] { delegator->CheckRxScResultV9(&tx); }).first, 3000);
    // With an earlier failure the driver keeps its code.
    TxDataUnit failing = Tx();
    failing.gains[0] = 2000;
    TxDataUnit missing = Tx();
    missing.m_unitIdx = 9;
    EXPECT_EQ(delegator->CheckResult({&failing, &missing}), 2705u);
    EXPECT_EQ(delegator->GetFailedCalUnitList().size(), 1u);
    // An empty list passes; a unit of no known type is not checked.
    target_testing::g_lines.clear();
    EXPECT_EQ(delegator->CheckResult({}), 0u);
    EXPECT_EQ(LinesWith("Check Result: PASS"), 1u);
    TxDataUnit unknown = Tx();
    unknown.m_calDataType = 10;
    unknown.gains[0] = 2000;
    EXPECT_EQ(delegator->CheckResult({&unknown}), 0u);
}

// The driver keeps the first unit's code and lists every failed unit's calibration unit in
// check order; the Rx check it picks follows the modem generation.
TEST_F(DelegatorChecksTest, TheDriverKeepsTheFirstCodeListsEveryFailedUnitAndPicksTheRxForm) {
    auto delegator = Configure("");
    TxDataUnit tx = Tx();
    tx.gains[0] = 2000;
    RxDataUnit rx = Rx();
    rx.tables[0].v9[{0, 1, 1, 0xFF}].pathLoss = 97;
    target_testing::g_lines.clear();
    EXPECT_EQ(delegator->CheckResult({&tx, &rx}), 2705u);
    EXPECT_EQ(delegator->GetFailedCalUnitList(),
              (std::list<CBasicCalibrationUnit*>{units_[0].get(), units_[1].get()}));
    EXPECT_EQ(LinesWith("Check Result: FAIL"), 1u);
    struct Case {
        uint8_t generation;
        const char* line;
        const char* notLine;
    };
    for (const Case& c : {Case{6, "CheckRxScResult() LTE Unit Idx:1", "CheckRxScResultV9()"},
                          Case{7, "CheckRxScResultV9() LTE Unit Idx:1", "CheckRxScResult()"}}) {
        SCOPED_TRACE(c.generation);
        auto driver = Configure("", 0, c.generation);
        RxDataUnit lmhb = Rx();
        lmhb.m_calDataType = CAL_DATA_RX_LMHB;
        target_testing::g_lines.clear();
        driver->CheckResult({&lmhb});
        EXPECT_EQ(LinesWith(c.line), 2u);
        EXPECT_EQ(LinesWith(c.notLine), 0u);
    }
}

TEST_F(DelegatorChecksTest, AStopDuringTheCheckStaysAStop) {
    auto delegator = Configure("");
    RxDataUnit unit = Rx();
    static const int32_t stop = 0x9876;
    handle_->SetStopFlag(&stop);
    EXPECT_EQ(Failure([&] { delegator->CheckResult({&unit}); }).first, 6002);
    handle_->SetStopFlag(nullptr);
}

TEST_F(DelegatorChecksTest, RxChecksReportThePathsThatFailed) {
    struct Case {
        const char* name;
        std::string cfg;
        int16_t rxm;  // the loss of HPM nv index 1 at the second frequency, 1/32 dB
        int16_t rxd;
        uint32_t code;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"on the limits", "", 96, -96, 0, "PASS"},
        {"diversity alone", "", 32, 97, 2710, "FAIL (RXD)"},
        {"both paths: the main path's code", "", -97, 97, 2709, "FAIL (RXM,RXD)"},
        {"diversity skipped", "[LTE RSSI/LNA table]\nSKIP_RXD_PATH_CHECK=1\n", 32, 999, 0, "PASS"},
        {"a subband step over its limit",
         "[LTE RSSI/LNA table]\nENABLE_LOSS_STEP_CHECK=1\nRX_LOSS_SUBBAND_EDGE_STEP_BAND1=0.5\n",
         32 + 17, 32, 2709, "FAIL (RXM)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegator = Configure(c.cfg);
        target_testing::g_lines.clear();
        RxDataUnit unit = Rx();
        unit.tables[0].v9[{0, 1, 1, 0xFF}].pathLoss = c.rxm;
        unit.tables[1].v9[{0, 1, 1, 0xFF}].pathLoss = c.rxd;
        EXPECT_EQ(delegator->CheckRxScResultV9(&unit), c.code);
        EXPECT_EQ(LinesWith(std::string("Result: ") + c.result), 1u);
    }
    // An offset unit whose anchor car kits are bypassed skips both paths, naming each.
    {
        auto delegator = Configure("");
        target_testing::g_lines.clear();
        RxDataUnit unit = Rx();
        unit.m_calDataType = CAL_DATA_RX_TYPE1_ANCHOR;
        unit.m_rxmAnchorCarkitBypass = true;
        unit.m_rxdAnchorCarkitBypass = true;
        EXPECT_EQ(delegator->CheckRxScResult(&unit), 0u);
        EXPECT_EQ(LinesWith("!!! Anchor, Bypass RXM carkit, Bypass RXM check !!!"), 1u);
        EXPECT_EQ(LinesWith("!!! Anchor, Bypass RXD carkit, Bypass RXD check !!!"), 1u);
        EXPECT_EQ(LinesWith("isAnchor = 1, Carkit: (), Result: PASS"), 1u);
    }
    // A criterion list one entry short throws when its path is reached.
    auto delegator = Configure("[LTE RSSI/LNA table]\nBAND1_MAX_RXD_LOSS=3,3\n");
    RxDataUnit unit = Rx();
    unit.m_freqKhzList = {2100, 2200, 2300};
    EXPECT_EQ(Failure([&] { delegator->CheckRxScResultV9(&unit); }).first, 3000);
    EXPECT_EQ(LinesWith("Pathloss criterion frequency count is less than calibration route 3 "
                        "(min 64, max 2)"),
              1u);
}

std::vector<S_REPORT_ITEM_T> g_rows;
int32_t QUORCAL_CALL KeepRow(void*, S_REPORT_ITEM_T* row) {
    g_rows.push_back(*row);
    return 0;
}

// The caller's report rows of the later generations' Rx check: each value's row takes its
// antenna's limits at its frequency; the subband step rows carry the form's tag, the edge limit
// and their verdict; with no calibrated reference step there is no gain-step row.
TEST_F(DelegatorChecksTest, RxCheckRowsCarryTheirLimitsAndTheTaggedStepItems) {
    auto delegator = Configure(
        "[LTE RSSI/LNA table]\nENABLE_LOSS_STEP_CHECK=1\nBAND1_MAX_RX_LOSS=3,4\n"
        "BAND1_MIN_RX_LOSS=-3,-4\nBAND1_MAX_RXD_LOSS=5,6\nBAND1_MIN_RXD_LOSS=-5,-6\n"
        "RX_LOSS_GM_STEP_BAND1=0.01\nRX_LOSS_SUBBAND_STEP_BAND1=0.1\n"
        "RX_LOSS_SUBBAND_EDGE_STEP_BAND1=0.5\n");
    RxDataUnit unit = Rx();
    // RXM, HPM, nv index 1 at the second frequency: 1.75 dB, 0.75 dB above the first.
    unit.tables[0].v9[{0, 1, 1, 0xFF}].pathLoss = 56;
    g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &KeepRow);
    const uint32_t code = delegator->CheckRxScResultV9(&unit);
    handle_->RegisterReportCallback(nullptr, nullptr);
    EXPECT_EQ(code, 2709u);
    EXPECT_EQ(LinesWith("Result: FAIL (RXM)"), 1u);
    const auto rowsNamed = [](const char* name) {
        std::vector<S_REPORT_ITEM_T> rows;
        for (const S_REPORT_ITEM_T& row : g_rows) {
            if (std::string(name) == row.item) {
                rows.push_back(row);
            }
        }
        return rows;
    };
    // Per antenna, per frequency: HPM then LPM, nv index 0 then 1.
    const auto values = rowsNamed("PathLoss");
    ASSERT_EQ(values.size(), 16u);
    const double upper[2][2] = {{3, 4}, {5, 6}};
    for (size_t r = 0; r < values.size(); ++r) {
        const size_t p = r / 8;
        const size_t f = (r / 4) % 2;
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(values[r].upperLimit, upper[p][f]);
        EXPECT_DOUBLE_EQ(values[r].lowerLimit, -upper[p][f]);
        EXPECT_DOUBLE_EQ(values[r].value, r == 5 ? 1.75 : 1.0);
        EXPECT_EQ(values[r].result, 1);
    }
    // The second frequency is the last: the edge limit.
    const auto steps = rowsNamed("PathLoss-Subband-Step (Default Rx)");
    ASSERT_EQ(steps.size(), 8u);
    for (size_t r = 0; r < steps.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(steps[r].upperLimit, 0.5);
        EXPECT_DOUBLE_EQ(steps[r].lowerLimit, 0.0);
        EXPECT_DOUBLE_EQ(steps[r].value, r == 1 ? 0.75 : 0.0);
        EXPECT_EQ(steps[r].result, r == 1 ? 0 : 1);
    }
    for (const char* none : {"PathLoss-GM-Step (Default Rx)", "PathLoss-Subband-Step",
                             "PathLoss-Subband-Step (Tas Rx)"}) {
        EXPECT_TRUE(rowsNamed(none).empty()) << none;
    }
}
// Of four frequencies the second and the last are the edges: their subband step rows take the
// edge limit, the third the plain one.
TEST_F(DelegatorChecksTest, OnlyTheSecondAndTheLastFrequencyTakeTheSubbandEdgeLimit) {
    auto delegator = Configure(
        "[LTE RSSI/LNA table]\nENABLE_LOSS_STEP_CHECK=1\nRX_LOSS_SUBBAND_STEP_BAND1=0.1\n"
        "RX_LOSS_SUBBAND_EDGE_STEP_BAND1=0.5\n");
    RxDataUnit unit = Rx();
    unit.m_freqKhzList = {2100, 2200, 2300, 2400};
    for (uint8_t p = 0; p < 2; ++p) {
        for (uint8_t m = 0; m < 2; ++m) {
            for (uint8_t f = 0; f < 4; ++f) {
                for (uint8_t k = 0; k < 2; ++k) {
                    unit.tables[p].v9[{m, f, k, 0xFF}] = {0, k, 0, k, 32};
                }
            }
        }
    }
    g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &KeepRow);
    EXPECT_EQ(delegator->CheckRxScResultV9(&unit), 0u);
    handle_->RegisterReportCallback(nullptr, nullptr);
    std::vector<double> limits;
    for (const S_REPORT_ITEM_T& row : g_rows) {
        if (std::string("PathLoss-Subband-Step (Default Rx)") == row.item) {
            limits.push_back(row.upperLimit);
        }
    }
    // Per antenna, frequencies 1 to 3, four rows each (HPM then LPM, nv index 0 then 1).
    ASSERT_EQ(limits.size(), 24u);
    for (size_t r = 0; r < limits.size(); ++r) {
        const size_t f = 1 + (r / 4) % 3;
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(limits[r], f == 2 ? 0.1 : 0.5);
    }
}

// A multi-coupler unit's rows carry its bandwidth in kHz, a Tx unit's rows none; every check
// reads the unit's checked result set, set 1.
TEST_F(DelegatorChecksTest, MultiCouplerRowsCarryTheBandwidthAndEveryCheckReadsResultSetOne) {
    AddUnit(CAL_DATA_TX_MULTI_COUPLER, 2, {1});
    auto delegator = Configure("");
    TxDataUnit multi = Tx();
    multi.m_calDataType = CAL_DATA_TX_MULTI_COUPLER;
    multi.m_unitIdx = 2;
    multi.m_bwKhz = 5000;
    multi.m_subCompScale = 16.0;
    multi.subbandLoss = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &KeepRow);
    EXPECT_EQ(delegator->CheckResult({&multi}), 0u);
    handle_->RegisterReportCallback(nullptr, nullptr);
    ASSERT_FALSE(g_rows.empty());
    for (const S_REPORT_ITEM_T& row : g_rows) {
        EXPECT_EQ(row.bandwidth, 5000u) << row.item;
    }
    EXPECT_EQ(multi.setsAsked, (std::set<uint8_t>{1}));

    TxDataUnit plain = Tx();
    plain.subbandGain = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    plain.subbandLoss = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    plain.m_bwKhz = 5000;
    g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &KeepRow);
    EXPECT_EQ(delegator->CheckTxResult(&plain), 0u);
    handle_->RegisterReportCallback(nullptr, nullptr);
    ASSERT_FALSE(g_rows.empty());
    for (const S_REPORT_ITEM_T& row : g_rows) {
        EXPECT_EQ(row.bandwidth, 0xFFFFu) << row.item;
    }
    EXPECT_EQ(plain.setsAsked, (std::set<uint8_t>{1}));
}

// A type-2 unit's SC gains are checked against the SC limits and its GBG gains against the
// GBG limits: its range holds both kinds of list.
TEST_F(DelegatorChecksTest, TypeTwoUnitsGetBothKindsOfLimits) {
    AddUnit(CAL_DATA_RX_TYPE2, 2, {2, 3});
    auto delegator =
        Configure("[LTE RSSI/LNA table]\nBAND1_MAX_RX_LOSS=2\nBAND1_MAX_NCCA_RX_LOSS=5\n", 0, 6);
    std::vector<float> min;
    std::vector<float> max;
    ASSERT_TRUE(delegator->GetScPathLossCriterion(2, 0, &min, &max));
    EXPECT_EQ(max, std::vector<float>(64, 2.0f));
    EXPECT_EQ(min, std::vector<float>(64, -3.0f));
    ASSERT_TRUE(delegator->GetGbgPathLossCriterion(2, 1, &min, &max));
    // A single GBG value stands for every frequency, as an SC value does.
    EXPECT_EQ(max, std::vector<float>(64, 5.0f));
    EXPECT_EQ(min, std::vector<float>(64, -6.0f));

    // Without a route table no gain is marked calibrated: both type-2 checks run and pass.
    RxT2DataUnit unit;
    unit.m_calDataType = CAL_DATA_RX_TYPE2;
    unit.m_unitIdx = 2;
    unit.m_band = 1;
    unit.m_freqKhzList = {2100};
    target_testing::g_lines.clear();
    EXPECT_EQ(delegator->CheckResult({&unit}), 0u);
    EXPECT_EQ(LinesWith("CheckRxPartialOnResult() LTE Unit Idx:2"), 2u);
    EXPECT_EQ(LinesWith("CheckRxGbgResult() LTE Unit Idx:2"), 2u);
    unit.m_gbgElnaCount = 9;
    EXPECT_EQ(Failure([&] { delegator->CheckRxGbgResult(&unit); }).first, 3000);
    EXPECT_EQ(LinesWith("Gbg eLna or iLna count overflow."), 1u);
}

TEST_F(DelegatorChecksTest, BandSetsAndTasListsFollowTheirRules) {
    // TAS bands outside the calibration bands are dropped with a warning.
    UseCfg("[LTE Common]\nLTE_BAND=B1;B3\n[EN TAS]\nLTE_BAND=1,40\nLTE_TAS_TX_BYPASS_CID=7 9\n");
    auto delegator = Make();
    delegator->ParseCalBand(false);
    delegator->ParseTasCalBand(false);
    delegator->ParseTasBypassCid();
    EXPECT_EQ(delegator->UserConfigSet(0, USER_CONFIG_CAL_BAND), (std::set<uint16_t>{1, 3}));
    EXPECT_EQ(delegator->UserConfigSet(0, USER_CONFIG_TAS_CAL_BAND), (std::set<uint16_t>{1}));
    EXPECT_EQ(LinesWith("TAS cal band(40) is not specified in CFG [LTE Common] LTE_BAND"), 1u);
    EXPECT_TRUE(delegator->IsTasTxBypassCid(9));
    EXPECT_FALSE(delegator->IsTasRxBypassCid(9));
    EXPECT_EQ(LinesWith("User bypass TAS TX CID: 7,9"), 1u);

    UseCfg("[LTE Common]\nLTE_BAND=1,3\n[EN TAS]\nLTE_BAND=40\n");
    delegator = Make();
    delegator->ParseCalBand(false);
    EXPECT_EQ(Failure([&] { delegator->ParseTasCalBand(false); }).first, 1002);

    UseCfg("[LTE Common]\nLTE_BAND=1,3\n");
    delegator = Make();
    delegator->ParseCalBand(false);
    delegator->ParseTasCalBand(false);
    EXPECT_EQ(delegator->UserConfigSet(0, USER_CONFIG_TAS_CAL_BAND), (std::set<uint16_t>{1, 3}));
    EXPECT_EQ(LinesWith("User did not configure TAS calibration band"), 1u);

    // 128 numbers are read again into a larger buffer; 2048 are more than a band set holds.
    const auto numbers = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += std::to_string(i + 1) + ",";
        }
        return text;
    };
    UseCfg("[LTE Common]\nLTE_BAND=" + numbers(128) + "\n");
    delegator = Make();
    delegator->ParseCalBand(false);
    EXPECT_EQ(delegator->UserConfigSet(0, USER_CONFIG_CAL_BAND).size(), 128u);
    UseCfg("[LTE Common]\nLTE_BAND=" + numbers(2047) + "\n");
    delegator = Make();
    delegator->ParseCalBand(false);
    EXPECT_EQ(delegator->UserConfigSet(0, USER_CONFIG_CAL_BAND).size(), 2047u);
    UseCfg("[LTE Common]\nLTE_BAND=" + numbers(2048) + "\n");
    delegator = Make();
    EXPECT_EQ(Failure([&] { delegator->ParseCalBand(false); }).first, 1002);
    EXPECT_EQ(LinesWith("Band count in configuration file is more than expected"), 1u);
    // With cross-RAT sharing an NR calibration knows the LTE bands it may take data from.
    UseCfg(
        "[CrossRat Share Settings]\nCrossRat share=Y\n[NR Common]\nNR_BAND=78\n"
        "[LTE Common]\nLTE_BAND=3,41\n");
    delegator = Make(1);
    delegator->ParseCrossRatShare();
    delegator->ParseCalBand(false);
    EXPECT_EQ(delegator->UserConfigSet(1, USER_CONFIG_CAL_BAND), (std::set<uint16_t>{78}));
    EXPECT_TRUE(delegator->IsCalibrationBand(0, 41, 0));
    EXPECT_FALSE(delegator->IsCalibrationBand(0, 78, 0));
    // Both ends of the 16-bit range are bands.
    UseCfg("[LTE Common]\nLTE_BAND=0,65535\n");
    delegator = Make();
    delegator->ParseCalBand(false);
    EXPECT_EQ(delegator->UserConfigSet(0, USER_CONFIG_CAL_BAND), (std::set<uint16_t>{0, 65535}));
    // A band beyond 16 bits is refused, not wrapped.
    UseCfg("[LTE Common]\nLTE_BAND=1,65537\n");
    delegator = Make();
    EXPECT_EQ(Failure([&] { delegator->ParseCalBand(false); }).first, 1002);
}

// Without a configuration the calibration bands are the ones the phone reports.
TEST_F(DelegatorChecksTest, BandsFromThePhoneAndTheSummary) {
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    profile.bandInfo[0][0].clear();
    for (const uint16_t band : {41, 3, 7}) {
        quorsim::dynamic::Append(&profile.bandInfo[0][0], S_LTE_EXTRA_BAND_RECORD_T{band, 2, 0});
    }
    quorsim::dynamic::SetProfile(Id(), profile);
    UseCfg("[CrossRat Share Settings]\nCrossRat share=Y\n");
    auto delegator = Make();
    delegator->ParseCrossRatShare();
    delegator->ParseCalBand(true);
    EXPECT_EQ(delegator->UserConfigSet(0, USER_CONFIG_CAL_BAND), (std::set<uint16_t>{3, 7, 41}));
    delegator->ParseTasCalBand(true);
    EXPECT_EQ(delegator->UserConfigSet(0, USER_CONFIG_TAS_CAL_BAND),
              (std::set<uint16_t>{3, 7, 41}));
    delegator->PrintConfigurationSummary(true, false);
    EXPECT_EQ(LinesWith("Basic Information"), 1u);
    EXPECT_EQ(LinesWith("   RAT: LTE"), 1u);
    EXPECT_EQ(LinesWith("   CrossRat Share Setting: Y"), 1u);
    EXPECT_EQ(LinesWith("   User configure Band: 3, 7, 41"), 1u);
    EXPECT_EQ(LinesWith("   Enable band combine: Y"), 1u);
    EXPECT_EQ(LinesWith("   Enable carkit combine: N"), 1u);

    profile.bandInfo[0][0].clear();
    quorsim::dynamic::SetProfile(Id(), profile);
    handle_->ResetTargetInfo();
    delegator = Make();
    const auto [code, detail] = Failure([&] { delegator->ParseCalBand(true); });
    EXPECT_EQ(code, 1002);
    EXPECT_EQ(detail, "No LTE calibration bands from DUT");
}

// An NR calibration keeps the bands its phone reports for NR in the NR sets, its TAS bands
// included, and leaves the LTE sets alone.
TEST_F(DelegatorChecksTest, AnNrCalibrationTakesTheNrBandsOfThePhone) {
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    profile.bandInfo[1][0].clear();
    for (const uint16_t band : {78, 41}) {
        quorsim::dynamic::Append(&profile.bandInfo[1][0], MMTST_TRX_BAND_INFO_T{band, 0, 0});
    }
    quorsim::dynamic::SetProfile(Id(), profile);
    UseCfg("[CrossRat Share Settings]\nCrossRat share=N\n");
    auto delegator = Make(1);
    delegator->ParseCalBand(true);
    delegator->ParseTasCalBand(true);
    EXPECT_EQ(delegator->UserConfigSet(1, USER_CONFIG_CAL_BAND), (std::set<uint16_t>{41, 78}));
    EXPECT_EQ(delegator->UserConfigSet(1, USER_CONFIG_TAS_CAL_BAND), (std::set<uint16_t>{41, 78}));
    EXPECT_TRUE(delegator->UserConfigSet(0, USER_CONFIG_CAL_BAND).empty());
    EXPECT_TRUE(delegator->UserConfigSet(0, USER_CONFIG_TAS_CAL_BAND).empty());
}

TEST_F(DelegatorChecksTest, BypassedCarkitsFollowTheCapabilities) {
    const std::string bypass = "[Bypass Setting]\nBypassCarkitNumber=3,5\n";
    // Generation 6 needs the capability; generation 7 does not ask.
    SetCapability(kBypassCarkitItem, 0);
    UseCfg(bypass);
    auto gen6 = Make(0, 6);
    EXPECT_EQ(Failure([&] { gen6->ParseCommonConfig(); }).first, 4004);
    EXPECT_EQ(std::string(status_.GetDetail()), "support_bypass_carkit");
    auto gen7 = Configure(bypass);
    EXPECT_EQ(gen7->BypassedCarkits(), (std::vector<uint8_t>{3, 5}));
    // A phone with the single-Rx route gets the dummy car kit, even with an empty list.
    SetCapability(kMmrfItemSupportEnSpecificRouteSingleRx, quorsim::capability::Capable(0));
    EXPECT_EQ(Configure("")->BypassedCarkits(), (std::vector<uint8_t>{254}));
    // Without units there is nothing to calibrate.
    units_.clear();
    UseCfg("");
    auto empty = Make();
    EXPECT_EQ(Failure([&] { empty->ParseCommonConfig(); }).first, 3000);
    EXPECT_EQ(std::string(status_.GetDetail()), "empty m_unitList");
}

TEST_F(DelegatorChecksTest, PowerBackOffTakesTheBandKeyUnlessTheCidKeyIsSet) {
    AddUnit(CAL_DATA_TX, 2, {1});
    auto delegator = Configure(
        "[LTE TPC "
        "table]\nBAND1_TPC_WANTED_P_OFFSET=1.5\nBAND1_CID102_BW0_TPC_WANTED_P_OFFSET=-2\n");
    EXPECT_DOUBLE_EQ(delegator->TpcWantedPowerOffset(units_[0].get()), 1.5);
    EXPECT_DOUBLE_EQ(delegator->TpcWantedPowerOffset(units_[2].get()), -2.0);
    EXPECT_DOUBLE_EQ(delegator->TpcWantedPowerOffset(units_[1].get()), 0.0);
    // The offset is a real kept as it reads: a large one too (the evaluation stores no gain the
    // table cannot hold).
    delegator = Configure("[LTE TPC table]\nBAND1_TPC_WANTED_P_OFFSET=100.5\n");
    EXPECT_DOUBLE_EQ(delegator->TpcWantedPowerOffset(units_[0].get()), 100.5);
}

TEST_F(DelegatorChecksTest, RxTriggerFollowsTheTestModeAndTheCapability) {
    struct Case {
        const char* name;
        std::string cfg;
        bool txSelected;
        uint32_t capability;
        int32_t code;
        bool trigger;
    };
    const uint32_t both = 0x3u | (20u << 2);
    const std::vector<Case> cases = {
        {"TestMode 3 with the Tx part", "[Multi Dut Setting]\nTestMode=3\n", true, 0, 0, false},
        {"TestMode 3, Rx part, capable", "[Multi Dut Setting]\nTestMode=3\n", false, both, 0, true},
        {"TestMode 3, Rx part, one bit", "[Multi Dut Setting]\nTestMode=3\n", false, 0x1u, 4004,
         true},
        {"a signal time too short for the sync steps",
         "[Multi Dut Setting]\nTestMode=3\n[LTE FHC]\nSIGNAL_TIME=12\n", false, both, 1002, true},
        {"off by default", "", false, 0, 0, false},
        // Only 3 is the multi-DUT mode: any other number is not, 259 (3 in its low byte) too.
        {"TestMode 259", "[Multi Dut Setting]\nTestMode=259\n", false, both, 0, false},
        {"TestMode -1", "[Multi Dut Setting]\nTestMode=-1\n", false, both, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCapability(kRxTriggerItem, c.capability);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, c.txSelected ? 1 : 0);
        UseCfg(c.cfg);
        auto delegator = Make();
        const auto [code, detail] = Failure([&] { delegator->ParseIsRxTrigger(); });
        EXPECT_EQ(code, c.code) << detail;
        EXPECT_EQ(delegator->IsRxTriggerMode(), c.trigger);
        if (c.code == 0 && c.trigger) {
            // The signal time defaults to bits 2-9 of the capability word.
            EXPECT_EQ(delegator->SignalTime(), 20);
        }
    }
    handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 0);
}

TEST_F(DelegatorChecksTest, CalibrationFrequencyMasks) {
    UseCfg("[LTE FHC]\nLTE_BAND1_CID101_RX_CAL_Frequency_Idx=" + std::string(140, '1') + "\n");
    units_[1]->MutableRouteKey().type = CAL_DATA_RX_TYPE1;
    auto delegator = Make();
    // The CFG text of 140 ones has no separator: one number, past 32 bits.
    EXPECT_EQ(Failure([&] { delegator->ParseCalFreqIndex(); }).first, 1002);
    std::string seventy;
    for (int i = 0; i < 70; ++i) {
        seventy += i % 2 == 0 ? "1," : "0,";
    }
    UseCfg("[LTE FHC]\nLTE_BAND1_CID101_RX_CAL_Frequency_Idx=" + seventy + "\n");
    target_testing::g_lines.clear();
    delegator = Make();
    delegator->ParseCalFreqIndex();
    EXPECT_EQ(delegator->GetTxCalFrequencyIdx(1, 100, 0, 1), std::vector<int8_t>(64, 1));
    EXPECT_EQ(LinesWith("LTE_BAND1_CID100_BW0_TX_CAL_Frequency_Idx (len=64)"), 1u);
    const std::vector<int8_t> rx = delegator->GetRxCalFrequencyIdx(1, 101, {2, 3});
    ASSERT_EQ(rx.size(), 64u);
    EXPECT_EQ(rx[0], 1);
    EXPECT_EQ(rx[1], 0);
    EXPECT_TRUE(delegator->GetRxCalFrequencyIdx(1, 101, {2}).empty());
    // A TAS Rx route without the car-kit mapping has no default car kits to avoid.
    AddUnit(CAL_DATA_TAS_RX, 2, {4, 5});
    delegator = Make();
    EXPECT_EQ(Failure([&] { delegator->ParseCalFreqIndex(); }).first, 3000);
    EXPECT_EQ(LinesWith("Failed to get default carkit, m_calIdx = 102"), 1u);
}

// Each kind of route reads its mask under its own whole key and section, keeps the low byte of
// every number, and logs the mask as read.
TEST_F(DelegatorChecksTest, EachMaskIsReadUnderItsOwnKeyAndLoggedAsRead) {
    AddUnit(CAL_DATA_TAS_TX, 2, {4});
    const auto endingWith = [](const std::string& text) {
        size_t count = 0;
        for (const std::string& line : target_testing::g_lines) {
            count += line.size() >= text.size() &&
                             line.compare(line.size() - text.size(), text.size(), text) == 0
                         ? 1
                         : 0;
        }
        return count;
    };
    struct Case {
        uint32_t rat;
        std::string cfg;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {0,
         "[LTE FHC]\nLTE_BAND1_CID100_BW0_TX_CAL_Frequency_Idx=1,0,1\n"
         "LTE_BAND1_CID101_RX_CAL_Frequency_Idx=1,257,200,0\n"
         "LTE_BAND1_CID102_BW0_carkit4_TX_CAL_Frequency_Idx=0,0\n"
         "[LTE TAS FHC subband index]\nLTE_BAND1_CID102_BW0_carkit4_TX_CAL_Frequency_Idx=1,1,0,1\n",
         {"LTE_BAND1_CID100_BW0_TX_CAL_Frequency_Idx (len=3): 1, 0, 1 ",
          "LTE_BAND1_CID101_RX_CAL_Frequency_Idx (len=4): 1, 1, -56, 0 ",
          "LTE_BAND1_CID102_BW0_carkit4_TX_CAL_Frequency_Idx (len=4): 1, 1, 0, 1 "}},
        {1,
         "[NR FHC]\nNR_n1_CID100_BW0_TX_CAL_Frequency_Idx=1,0,1\n"
         "NR_n1_CID101_RX_CAL_Frequency_Idx=1,257,200,0\n"
         "NR_n1_CID102_BW0_carkit4_TX_CAL_Frequency_Idx=0,0\n"
         "[NR TAS FHC subband index]\nNR_n1_CID102_BW0_carkit4_TX_CAL_Frequency_Idx=1,1,0,1\n",
         {"NR_n1_CID100_BW0_TX_CAL_Frequency_Idx (len=3): 1, 0, 1 ",
          "NR_n1_CID101_RX_CAL_Frequency_Idx (len=4): 1, 1, -56, 0 ",
          "NR_n1_CID102_BW0_carkit4_TX_CAL_Frequency_Idx (len=4): 1, 1, 0, 1 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rat);
        UseCfg(c.cfg);
        target_testing::g_lines.clear();
        auto delegator = Make(c.rat);
        const auto [code, detail] = Failure([&] { delegator->ParseCalFreqIndex(); });
        ASSERT_EQ(code, 0) << detail;
        EXPECT_EQ(delegator->GetTxCalFrequencyIdx(1, 100, 0, 1), (std::vector<int8_t>{1, 0, 1}));
        EXPECT_EQ(delegator->GetRxCalFrequencyIdx(1, 101, {2, 3}),
                  (std::vector<int8_t>{1, 1, -56, 0}));
        EXPECT_EQ(delegator->GetTxCalFrequencyIdx(1, 102, 0, 4), (std::vector<int8_t>{1, 1, 0, 1}));
        for (const std::string& line : c.lines) {
            EXPECT_EQ(endingWith(line), 1u) << line;
        }
    }
}

// A route's central frequency is the middle of its limits, cut toward zero, unless the band key
// or, over it, the route's CID key gives one; Rx routes take it only for LMHB units.
TEST_F(DelegatorChecksTest, CentralFrequenciesFallBackFromTheCidKeyToTheBandKeyToTheMiddle) {
    AddUnit(CAL_DATA_TX, 2, {1});       // CID 102
    AddUnit(CAL_DATA_RX_LMHB, 3, {2});  // CID 103
    AddUnit(CAL_DATA_RX_LMHB, 4, {2});  // CID 104
    struct Case {
        uint32_t rat;
        std::string cfg;
        uint32_t tx100, tx102, rx103, rx104;
    };
    const std::vector<Case> cases = {
        {0, "", 200, 200, 200, 200},
        {0,
         "[LTE Common]\nLTE_BAND1_CENTRAL_FREQ(1KHz)=250\nLTE_BAND1_CID102_CENTRAL_FREQ(1KHz)=275\n"
         "LTE_BAND1_RX_CENTRAL_FREQ(1KHz)=150\nLTE_BAND1_CID104_RX_CENTRAL_FREQ(1KHz)=160\n"
         "[NR Common]\nNR_n1_CENTRAL_FREQ(1KHz)=999\n",
         250, 275, 150, 160},
        {1,
         "[NR Common]\nNR_n1_CENTRAL_FREQ(1KHz)=250\nNR_n1_CID102_CENTRAL_FREQ(1KHz)=275\n"
         "NR_n1_RX_CENTRAL_FREQ(1KHz)=150\nNR_n1_CID104_RX_CENTRAL_FREQ(1KHz)=160\n"
         "[LTE Common]\nLTE_BAND1_CENTRAL_FREQ(1KHz)=999\n",
         250, 275, 150, 160},
        // Any integer is kept as an unsigned 32-bit value: -1 is 4294967295.
        {0,
         "[LTE Common]\nLTE_BAND1_CENTRAL_FREQ(1KHz)=2000000000\n"
         "LTE_BAND1_CID102_CENTRAL_FREQ(1KHz)=-1\nLTE_BAND1_RX_CENTRAL_FREQ(1KHz)=150000000\n",
         2000000000u, 4294967295u, 150000000u, 150000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        UseCfg(c.cfg);
        auto delegator = Make(c.rat);
        const auto [code, detail] = Failure([&] { delegator->ParseCentralFreqInfo(); });
        ASSERT_EQ(code, 0) << detail;
        EXPECT_EQ(delegator->GetTxCentralFreq(1, 100), c.tx100);
        EXPECT_EQ(delegator->GetTxCentralFreq(1, 102), c.tx102);
        EXPECT_EQ(delegator->GetRxCentralFreq(1, 103), c.rx103);
        EXPECT_EQ(delegator->GetRxCentralFreq(1, 104), c.rx104);
        // The Type1 Rx route has no central frequency, nor an Rx LMHB one a Tx frequency.
        EXPECT_EQ(delegator->GetRxCentralFreq(1, 101), 0u);
        EXPECT_EQ(delegator->GetTxCentralFreq(1, 103), 0u);
    }
    target_testing::g_lines.clear();
    auto delegator = Make(2);
    const auto [code, detail] = Failure([&] { delegator->ParseCentralFreqInfo(); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "QUORCalibrationLibrary::CCalibrationDelegator::ParseCentralFreqInfo");
    EXPECT_EQ(LinesWith("RAT parameter error m_rat(2) is over 1"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
