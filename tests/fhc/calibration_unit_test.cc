#include "fhc/calibration_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calibration_data_unit_doubles.h"
#include "calibration_plan_test_support.h"
#include "calibration_unit_test_support.h"
#include "fhc/calibration_delegator.h"
#include "fhc/calibration_plan_arrangement.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_fhc.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::Failure;
using fhc_testing::GainModeTruth;
using fhc_testing::StepTruth;
using fhc_testing::TestDelegator;
using quorsim::dynamic::Append;
using target_testing::LinesWith;

constexpr size_t kSplitBandItem = 72;
constexpr size_t kPdGearItem = 85;

struct TxTruth {
    uint16_t vi, band, cid, fe;
    uint32_t start, end;
    std::vector<uint32_t> bandwidths;
    std::vector<uint16_t> blocks;  // per bandwidth
    uint8_t carkit;
};
struct RxTruth {
    uint16_t vi, band, cid, fe;
    uint32_t start, end;
    bool base;
    uint16_t block;
    ElnaTypePair elna;
    uint8_t rxm, rxd;
    bool hasBlock = true;
};
struct TasTruth {
    uint16_t vi;
    std::vector<uint8_t> states;
    std::vector<std::vector<uint8_t>> carkits;  // Tx {carkit}, Rx {RXM, RXD}
};

// The generation-7 LTE phone of these tests. Band 7 is not a calibration band of the run.
struct PhoneTruth {
    std::vector<TxTruth> tx = {
        {10, 1, 100, 1, 19200, 19800, {10000, 20000}, {3, 4}, 1},
        {11, 3, 101, 2, 17100, 17850, {5000}, {5}, 2},
        {12, 41, 102, 3, 24960, 26900, {20000}, {6}, 3},
        {13, 7, 103, 0, 25000, 25700, {10000}, {7}, 4},
    };
    std::vector<RxTruth> rx = {
        {20, 1, 200, 1, 21100, 21700, true, 2, {1, 2}, 11, 12},
        {21, 3, 201, 2, 18050, 18800, true, 3, {1, 2}, 13, 14},
        {22, 3, 202, 2, 18050, 18800, false, 1, {3, 4}, 15, 16},
        {23, 46, 203, 0, 51500, 59250, false, 1, {3, 4}, 17, 18},
    };
    // HPM and LPM records per attribute; the LPM lists name the same pairs.
    std::vector<GainModeTruth> hpm = {
        {{1, 2},
         {{-1600, -1500, -1700, {2, 1, 1, 0}, {3, 1, 1, 1}},
          {-1920, -1800, -2000, {1, 0, 3, 2}, {1, 0, 3, 3}},
          {-2240, -2200, -2300, {0, 0, 0, 9}, {0, 0, 0, 9}}},
         {},
         {{{2, 1, 1, 0}, {3, 1, 1, 1}}, {{1, 0, 3, 2}, {1, 0, 3, 3}}}},
        {{3, 4},
         {{-1700, -1600, -1800, {4, 2, 5, 4}, {4, 2, 5, 5}},
          {-2000, -1900, -2100, {5, 3, 7, 6}, {5, 3, 7, 7}}},
         {{-1500, -1400, -1600, {6, 1, 1, 1}, {6, 1, 1, 2}},
          {-2500, -2400, -2600, {6, 2, 1, 3}, {6, 2, 1, 4}}},
         {{{4, 2, 5, 4}, {4, 2, 5, 5}}}},
    };
    std::vector<GainModeTruth> lpm = {
        {{1, 2}, {{-2600, -2500, -2700, {0, 1, 0, 5}, {0, 1, 0, 6}}}, {}, {}},
        {{3, 4},
         {{-2700, -2600, -2800, {1, 1, 2, 7}, {1, 1, 2, 8}}},
         {{-2900, -2800, -3000, {2, 2, 2, 8}, {2, 2, 2, 8}}},
         {}},
    };
    std::vector<TasTruth> tasTx = {{10, {0, 1}, {{5}, {6}}}};
    std::vector<TasTruth> tasRx = {{20, {0, 1}, {{7, 8}, {9, 10}}}};
    // TAS Rx gain set of attribute {1, 2}: HPM steps 0 and 2.
    MMTST_RX_TAS_CAL_GAIN_INFO_V9_T tasGains{{1, 2, 0}, 2, {0, 2, 0, 0}};
    std::vector<std::array<uint32_t, 2>> splitOf201 = {{1805000, 1842000}, {1842000, 1880000}};
    // {band, LTE verify index, NR verify index, NR index}.
    std::vector<std::array<uint16_t, 4>> shares = {
        {3, 21, 31, 1}, {7, 21, 32, 1}, {3, 0xFFFF, 33, 1}};
    std::vector<std::pair<uint16_t, uint16_t>> nrRxRows = {{31, 301}, {32, 302}, {33, 303}};
};

class CalibrationUnitTest : public target_testing::DynamicPhoneTest {
  public:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        truth_ = PhoneTruth{};
        delegator_ = TestDelegator{};
        status_ = CQuorErrorStatus();
        pdGear_ = 0;
        extraSplit_.clear();
        delegator_.calibrationBands = {{0, 1}, {0, 3}, {0, 41}, {0, 46}, {1, 3}};
        delegator_.tasBands = {{0, 1}};
    }

    // Writes the description into the simulated phone.
    void Describe() {
        quorsim::dynamic::UseElvaPhone(Id());
        target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
        quorsim::capability::CapabilityProfile caps = quorsim::capability::Profile(Id());
        caps.mmrf[quorsim::capability::kMmrfFirstItem + kPdGearItem] = pdGear_;
        caps.mmrf[quorsim::capability::kMmrfFirstItem + kSplitBandItem] =
            quorsim::capability::Capable(0);
        quorsim::capability::SetProfile(Id(), caps);

        quorsim::dynamic::DynamicProfile p = quorsim::dynamic::ElvaProfile();
        auto& l = p.lists[0];
        for (const uint32_t id : {1u, 2u, 7u, 8u, 9u, 16u, 17u, 18u, 19u, 20u, 24u}) {
            l[id].clear();
        }
        quorsim::capability::CarkitPhone carkits;
        for (const TxTruth& t : truth_.tx) {
            Append(&l[1], fhc_testing::VerifyRow(t.vi, t.band, t.cid, t.fe, t.start, t.end, true));
            MMTST_TX_INFO_V9_T info{};
            info.verifyIndex = t.vi;
            info.count = static_cast<uint32_t>(t.bandwidths.size());
            MMTST_CID_BLK_INFO_TX_BW_V9_T blocks{};
            blocks.index = t.cid;
            for (size_t k = 0; k < t.bandwidths.size(); ++k) {
                info.bandwidthKhz[k] = t.bandwidths[k];
                blocks.blocks[k] = t.blocks[k];
            }
            Append(&l[9], info);
            if (!t.blocks.empty()) {
                Append(&l[8], blocks);
            }
            if (t.carkit != 0) {
                carkits.routes[0].push_back({t.vi, t.band, t.carkit, 0});
            }
        }
        for (const RxTruth& r : truth_.rx) {
            Append(&l[2],
                   fhc_testing::VerifyRow(r.vi, r.band, r.cid, r.fe, r.start, r.end, r.base));
            if (r.hasBlock) {
                Append(&l[7], MMTST_CID_BLK_INFO_RX_V9_T{r.cid, r.block});
            }
            Append(&l[16], MMTST_RX_ELNA_INFO_V9_T{r.cid, r.elna.rxm, r.elna.rxd});
            carkits.routes[1].push_back({r.vi, r.band, r.rxm, r.rxd});
        }
        for (const GainModeTruth& g : truth_.hpm) {
            Append(&l[17], fhc_testing::GainModeRecord(g));
        }
        for (const GainModeTruth& g : truth_.lpm) {
            Append(&l[18], fhc_testing::GainModeRecord(g));
        }
        Append(&l[24], truth_.tasGains);
        const std::vector<uint8_t> split = fhc_testing::SplitBandRow(3, 201, truth_.splitOf201);
        l[20].insert(l[20].end(), split.begin(), split.end());
        l[20].insert(l[20].end(), extraSplit_.begin(), extraSplit_.end());
        auto& n = p.lists[1];
        n[2].clear();
        for (const auto& [vi, cid] : truth_.nrRxRows) {
            Append(&n[2], fhc_testing::VerifyRow(vi, 3, cid, 0, 18050, 18800, true));
        }
        const auto items = [](const TasTruth& t, bool rx) {
            quorsim::dynamic::Rows rows;
            for (size_t j = 0; j < t.states.size(); ++j) {
                const uint8_t item[8] = {t.states[j], t.carkits[j][0], 0,
                                         rx ? t.carkits[j][1] : uint8_t{0}};
                rows.insert(rows.end(), item, item + 8);
            }
            return rows;
        };
        for (const TasTruth& t : truth_.tasTx) {
            p.antennaItems[t.vi] = items(t, false);
        }
        for (const TasTruth& t : truth_.tasRx) {
            p.antennaItems[t.vi] = items(t, true);
        }
        quorsim::dynamic::SetProfile(Id(), p);
        quorsim::capability::Describe(Id(), carkits);
        quorsim::capability::DescribeShareRoutes(Id(), truth_.shares);
    }

    std::unique_ptr<CCalibrationUnit> Build(uint32_t rat = 0, uint32_t generation = 7) {
        auto unit =
            std::make_unique<CCalibrationUnit>(Handle(), Handle().GetHandleId(), rat, generation);
        unit->SetDelegator(&delegator_);
        unit->SetErrorStatus(&status_);
        return unit;
    }

    // The run of the end-to-end case: the share table, then every unit kind.
    std::unique_ptr<CCalibrationUnit> Run() {
        auto unit = Build();
        unit->UpdateCrossRatShareTable(false);
        unit->InitRouteTable(true, true, true, true);
        return unit;
    }

    void UseCfgText(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }

    PhoneTruth truth_;
    TestDelegator delegator_;
    CQuorErrorStatus status_;
    uint32_t pdGear_ = 0;
    std::vector<uint8_t> extraSplit_;
    testing_support::TemporaryFolder folder_;
};

struct UnitView {
    uint32_t type;
    uint16_t number, band, cid, vi;
    uint8_t tasState;
    std::vector<uint8_t> carkits;
    bool operator==(const UnitView& o) const {
        return type == o.type && number == o.number && band == o.band && cid == o.cid &&
               vi == o.vi && tasState == o.tasState && carkits == o.carkits;
    }
};
std::ostream& operator<<(std::ostream& out, const UnitView& v) {
    out << CalDataTypeName(v.type) << " #" << v.number << " band " << v.band << " cid " << v.cid
        << " vi " << v.vi << " tas " << int{v.tasState} << " carkits";
    for (const uint8_t c : v.carkits) {
        out << " " << int{c};
    }
    return out;
}

std::vector<UnitView> Views(const CCalibrationUnit& table) {
    std::vector<UnitView> views;
    for (const CBasicCalibrationUnit* unit : table.Units()) {
        const CalUnitRouteKey& k = unit->RouteKey();
        views.push_back(
            {k.type, k.unitNumber, k.band, k.calIndex, k.verifyIndex, k.tasState, k.carkits});
    }
    return views;
}

TEST_F(CalibrationUnitTest, UnitsCarryTheRoutesThePhoneDescribedInAgentOrder) {
    Describe();
    const auto table = Run();
    // Expected from the description: per Tx entry and bandwidth the base unit, then its TAS
    // copies in state order; per Rx entry the base or SX-offset unit, then its TAS copies.
    std::vector<UnitView> expected;
    uint16_t number = 0;
    for (const TxTruth& t : truth_.tx) {
        if (!delegator_.IsCalibrationBand(0, t.band, 0)) {
            continue;
        }
        for (size_t k = 0; k < t.bandwidths.size(); ++k) {
            expected.push_back({CAL_DATA_TX, number++, t.band, t.cid, t.vi, 25, {t.carkit}});
            for (const TasTruth& tas : truth_.tasTx) {
                for (size_t j = 0; tas.vi == t.vi && j < tas.states.size(); ++j) {
                    expected.push_back({CAL_DATA_TAS_TX, number++, t.band, t.cid, t.vi,
                                        tas.states[j], tas.carkits[j]});
                }
            }
        }
    }
    number = 0;
    for (const RxTruth& r : truth_.rx) {
        const uint32_t type = r.base         ? CAL_DATA_RX_TYPE1
                              : r.band == 46 ? CAL_DATA_RX_CB
                                             : CAL_DATA_RX_LMHB;
        expected.push_back({type, number++, r.band, r.cid, r.vi, 25, {r.rxm, r.rxd}});
        for (const TasTruth& tas : truth_.tasRx) {
            for (size_t j = 0; r.base && tas.vi == r.vi && j < tas.states.size(); ++j) {
                expected.push_back({CAL_DATA_TAS_RX, number++, r.band, r.cid, r.vi, tas.states[j],
                                    tas.carkits[j]});
            }
        }
    }
    EXPECT_EQ(Views(*table), expected);

    // Route-key details of one Tx and one Rx unit, and the bandwidth of each Tx unit.
    const auto* tx =
        dynamic_cast<const CTxCalibrationUnit*>(table->FindCalUnit(CAL_DATA_TX, 100, 3));
    ASSERT_NE(tx, nullptr);
    EXPECT_EQ(tx->m_bwIdx, 1);
    EXPECT_EQ(tx->m_bw, truth_.tx[0].bandwidths[1]);
    EXPECT_EQ(tx->RouteKey().nvramBlockCount, truth_.tx[0].blocks[1]);
    EXPECT_EQ(tx->RouteKey().lowerFrequency, truth_.tx[0].start);
    EXPECT_EQ(tx->RouteKey().upperFrequency, truth_.tx[0].end);
    EXPECT_EQ(tx->RouteKey().sxOrRfRouteList, std::vector<uint32_t>{0x200u + 10});
    EXPECT_EQ(tx->RouteKey().feUnit, truth_.tx[0].fe);
    const auto* tasTx =
        dynamic_cast<const CTxCalibrationUnit*>(table->FindCalUnit(CAL_DATA_TAS_TX, 100, 5));
    ASSERT_NE(tasTx, nullptr);
    EXPECT_EQ(tasTx->m_bw, truth_.tx[0].bandwidths[1]);
    EXPECT_EQ(tasTx->RouteKey().nvramBlockCount, truth_.tx[0].blocks[1]);
    const auto* sx =
        dynamic_cast<const CRxCalibrationUnit*>(table->FindCalUnit(CAL_DATA_RX_LMHB, 202, 4));
    ASSERT_NE(sx, nullptr);
    EXPECT_EQ(sx->RouteKey().nvramBlockCount, truth_.rx[2].block);
    EXPECT_EQ(sx->m_rxmElnaType, truth_.rx[2].elna.rxm);
    EXPECT_EQ(sx->m_rxdElnaType, truth_.rx[2].elna.rxd);
    EXPECT_EQ(LinesWith("Add TX unit [  5] Type:  TAS, LTE Band:  1, VerifyIndex:  10"), 1u);
    EXPECT_EQ(LinesWith("Add Rx unit [  5] Type: Sx Offset, LTE Band: 46"), 1u);
    EXPECT_EQ(LinesWith("Add TX unit"), expected.size() - 6);
}

// Every shared Rx unit goes, the walk going on after each one: the base, TAS and SX-offset
// units follow one another in the list, and the Tx units stay in their order.
TEST_F(CalibrationUnitTest, EverySharedRxUnitIsRemovedThoughTheyFollowOneAnother) {
    Describe();
    const auto table = Run();
    std::vector<const CBasicCalibrationUnit*> tx;
    size_t rx = 0;
    for (CBasicCalibrationUnit* unit : table->Units()) {
        if (auto* r = dynamic_cast<CRxCalibrationUnit*>(unit)) {
            r->m_isShared = 1;
            ++rx;
        } else {
            tx.push_back(unit);
        }
    }
    ASSERT_GE(rx, 2u);
    table->RemoveSharedUnit();
    EXPECT_EQ(
        std::vector<const CBasicCalibrationUnit*>(table->Units().begin(), table->Units().end()),
        tx);
    EXPECT_EQ(LinesWith("unit removed for sharing LTE cal data."), rx);
}

TEST_F(CalibrationUnitTest, TheTasStatesArePrintedPerVerifyIndexAndPath) {
    Describe();
    const auto table = Run();
    EXPECT_EQ(LinesWith("[TAS State Information]"), 1u);
    for (const char* line : {"TX Verify Index:  10, TAS State:  0, Carkit: (5)",
                             "TX Verify Index:  10, TAS State:  1, Carkit: (6)",
                             "RX Verify Index:  20, TAS State:  0, Carkit: (7, 8)",
                             "RX Verify Index:  20, TAS State:  1, Carkit: (9, 10)"}) {
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
}

// The TAS lists ask about the verify indexes of TAS bands the user did not bypass: the Tx list
// names a repeated verify index once, the Rx list each time a base route gives it.
TEST_F(CalibrationUnitTest, TasVerifyIndexListsSkipBypassedRoutesAndOnlyTheTxListDropsRepeats) {
    truth_.tx.push_back({10, 1, 103, 1, 19200, 19800, {10000}, {3}, 1});
    truth_.rx.push_back({20, 1, 203, 1, 21100, 21700, true, 2, {1, 2}, 11, 12});
    Describe();
    const auto table = Run();
    std::vector<uint16_t> tx{99};
    std::vector<uint16_t> rx{99};
    table->GetTasTxVerifyIdxVec(&tx);
    table->GetTasRxVerifyIdxVec(&rx);
    EXPECT_EQ(tx, (std::vector<uint16_t>{10}));
    EXPECT_EQ(rx, (std::vector<uint16_t>{20, 20}));

    delegator_.tasTxBypass = {{0, 100}, {0, 103}};
    delegator_.tasRxBypass = {{0, 200}};
    table->GetTasTxVerifyIdxVec(&tx);
    table->GetTasRxVerifyIdxVec(&rx);
    EXPECT_TRUE(tx.empty());
    EXPECT_EQ(rx, (std::vector<uint16_t>{20}));
}

// A share row one of whose calibration indexes the user bypassed for TAS Rx changes no map,
// also when the run does not calibrate TAS.
TEST_F(CalibrationUnitTest, AShareRowWithABypassedCalibrationIndexIsLeftOut) {
    const std::pair<uint32_t, uint16_t> cases[] = {{0, 201}, {1, 301}};
    for (const auto& bypassed : cases) {
        SCOPED_TRACE(bypassed.second);
        TearDown();
        SetUp();
        delegator_.tasRxBypass = {bypassed};
        Describe();
        auto unit = Build();
        unit->UpdateCrossRatShareTable(false);
        EXPECT_TRUE(unit->LteToNrCalIdx().empty());
        EXPECT_TRUE(unit->NrToLteCalIdx().empty());
        EXPECT_TRUE(unit->LteToNrVerifyIdx().empty());
        EXPECT_TRUE(unit->NrToLteVerifyIdx().empty());
    }
}

TEST_F(CalibrationUnitTest, AttributesFollowTheGainModesOfEachElnaPair) {
    Describe();
    UseCfgText("[LTE RSSI/LNA table]\nLTE_BAND1_CID200_RX_Power_Offset=0.5\n");
    const auto table = Run();
    ASSERT_EQ(table->RxAttributes().size(), truth_.hpm.size());
    // Each Rx unit gets the attribute of its eLNA pair; TAS copies keep their base's.
    for (const CBasicCalibrationUnit* unit : table->Units()) {
        const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(unit);
        if (rx == nullptr) {
            continue;
        }
        const auto truth = std::find_if(truth_.rx.begin(), truth_.rx.end(), [&](const RxTruth& r) {
            return r.cid == unit->RouteKey().calIndex;
        });
        ASSERT_NE(truth, truth_.rx.end());
        const size_t attr = truth->elna == truth_.hpm[0].pair ? 0 : 1;
        EXPECT_EQ(rx->m_rxAttrIdx, attr) << unit->RouteKey().calIndex;
        EXPECT_EQ(table->GainInfoIdxByCid().at(truth->cid), attr);
    }
    for (uint16_t a = 0; a < truth_.hpm.size(); ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(table->RxElnaTypes()[a], truth_.hpm[a].pair);
        for (uint16_t mode = 0; mode < 2; ++mode) {
            const GainModeTruth& g = (mode == 0 ? truth_.hpm : truth_.lpm)[a];
            EXPECT_EQ(table->GetScBaseGainStepCount(mode, a), g.base.size());
            EXPECT_EQ(table->GetScAnchorGainStepCount(mode, a), g.sx.size());
            for (int sx = 0; sx < 2; ++sx) {
                const std::vector<StepTruth>& steps = sx == 0 ? g.base : g.sx;
                std::vector<int16_t> powers;
                table->GetRxAttributeList(&powers, sx == 1, mode, 0, a);
                std::vector<uint16_t> used;
                table->GetRxAttributeStepList(&used, sx == 1, mode, a);
                ASSERT_EQ(powers.size(), steps.size());
                for (uint8_t s = 0; s < steps.size(); ++s) {
                    EXPECT_EQ(powers[s], steps[s].power);
                    EXPECT_EQ(used[s], s);
                    const ScGainStep rxm = sx == 0 ? table->GetScBaseGainByStep(mode, s, a, true)
                                                   : table->GetScAnchorGainByStep(mode, s, a, true);
                    const ScGainStep rxd = sx == 0
                                               ? table->GetScBaseGainByStep(mode, s, a, false)
                                               : table->GetScAnchorGainByStep(mode, s, a, false);
                    EXPECT_EQ(rxm, steps[s].rxm);
                    EXPECT_EQ(rxd, steps[s].rxd);
                }
            }
            const auto& names = table->RxAttributes()[a].m_gainNameInfo[mode];
            ASSERT_EQ(names.size(), g.used.size());
            for (size_t k = 0; k < g.used.size(); ++k) {
                EXPECT_EQ(names[k].name[0], g.used[k].rxm[0]);
                EXPECT_EQ(names[k].name[3], g.used[k].rxm[3]);
                EXPECT_EQ(table->RxAttributes()[a].m_gainNameInfoRxd[mode][k].name[2],
                          g.used[k].rxd[2]);
            }
        }
    }
    // NV indexes per path and kind, as the description gives them.
    EXPECT_TRUE(table->IsRxmBaseNvIdxCalibrated(0, truth_.hpm[0].base[1].rxm.nvIdx, 0));
    EXPECT_TRUE(table->IsRxdBaseNvIdxCalibrated(0, truth_.hpm[0].base[0].rxd.nvIdx, 0));
    EXPECT_FALSE(table->IsRxdBaseNvIdxCalibrated(0, truth_.hpm[0].base[0].rxm.nvIdx, 0));
    EXPECT_TRUE(table->IsRxmAnchorNvIdxCalibrated(0, truth_.hpm[1].sx[1].rxm.nvIdx, 1));
    EXPECT_TRUE(table->IsRxdAnchorNvIdxCalibrated(1, truth_.lpm[1].sx[0].rxd.nvIdx, 1));
    EXPECT_FALSE(table->IsRxmAnchorNvIdxCalibrated(0, truth_.hpm[1].sx[1].rxm.nvIdx, 0));
    // The TAS Rx gain set names the attribute of its last item's pair.
    EXPECT_EQ(
        table->RxAttributes()[0].m_tasRxStep,
        (std::vector<TasRxStep>{{0, truth_.tasGains.values[0]}, {0, truth_.tasGains.values[1]}}));
    EXPECT_EQ(table->GetTasRxStepCount(1), 0u);

    // CID 200 (band 1) is shifted by +0.5 dB = 16 on every base step with an NV index below
    // 9, in both power modes; CID 201 keeps the phone's powers.
    for (uint16_t mode = 0; mode < 2; ++mode) {
        const GainModeTruth& g = (mode == 0 ? truth_.hpm : truth_.lpm)[0];
        for (uint8_t s = 0; s < g.base.size(); ++s) {
            const int16_t expected =
                static_cast<int16_t>(g.base[s].power + (g.base[s].rxm.nvIdx < 9 ? 16 : 0));
            EXPECT_EQ(table->GetScBaseDlPowerByStep(mode, s, 200, 0), expected);
            EXPECT_EQ(table->GetScBaseDlPowerByStep(mode, s, 201, 0), g.base[s].power);
        }
    }
    EXPECT_EQ(LinesWith("RAT:LTE, Band:1, CID:200, Type:      Base"), 1u);

    // The fixed-format tables: an "Sx Offset" row in its own column widths, a gain-name row
    // per gain mode.
    char text[256];
    const StepTruth& sx = truth_.hpm[1].sx[0];
    std::snprintf(text, sizeof text, "%10s,%10s,%10d,%6d(%7.3f),    (%4d,%4d,%5d,%6d,", "Sx Offset",
                  "HPM", 0, sx.power, sx.power * 0.03125, sx.rxm.nvIdx, sx.rxm.b0, sx.rxm.b1,
                  sx.rxm.b2);
    EXPECT_EQ(LinesWith(text), 1u);
    const fhc_testing::UsedTruth& used = truth_.hpm[0].used[1];
    std::snprintf(text, sizeof text, "%10s,%10d,    %5d,%15d,%15d,%15d ,    %5d,%15d,%15d,%15d ",
                  "HPM", 1, 1, used.rxm[0], used.rxm[1], used.rxm[2], 1, used.rxd[0], used.rxd[1],
                  used.rxd[2]);
    EXPECT_EQ(LinesWith(text), 1u);
    EXPECT_EQ(LinesWith("[RX LPM Gain Name Info]"), truth_.lpm.size());
    // Each step table opens with its own header: the base table's columns 4 wide, the "Sx
    // Offset" table's 5 wide.
    const char* names[] = {"Type", "PowerMode", "UsedStep", "DL Power", "nvIdx",
                           "mLna", "iLna",      "aeLna",    "GearName", "nvIdx",
                           "mLna", "iLna",      "aeLna",    "GearName"};
    const auto header = [&](const char* format) {
        std::snprintf(text, sizeof text, format, names[0], names[1], names[2], names[3], names[4],
                      names[5], names[6], names[7], names[8], names[9], names[10], names[11],
                      names[12], names[13]);
        return std::string(text);
    };
    const std::string baseHeader =
        header("%10s,%10s,%10s,%15s, RXM(%4s, %4s,%5s,%6s,%14s), RXD(%4s, %4s,%5s,%6s,%14s)");
    const std::string sxHeader =
        header("%10s,%10s,%10s,%15s, RXM(%5s, %5s,%5s,%6s,%14s), RXD(%5s, %5s,%5s,%6s,%14s)");
    EXPECT_GE(LinesWith(sxHeader), 1u);
    EXPECT_EQ(LinesWith(sxHeader), LinesWith("Sx Offset Gain Power Info]"));
    EXPECT_EQ(LinesWith(baseHeader), LinesWith("Base Gain Power Info]"));

    // The split band of CID 201 lands in attribute 0.
    const SplitBandMap& split = table->RxAttributes()[0].m_splitBand;
    ASSERT_EQ(split.size(), 1u);
    ASSERT_EQ(split.at(201).size(), truth_.splitOf201.size());
    for (size_t k = 0; k < truth_.splitOf201.size(); ++k) {
        EXPECT_EQ(split.at(201)[k],
                  (std::vector<uint32_t>{truth_.splitOf201[k][0], truth_.splitOf201[k][1]}));
    }
}

// A TAS Rx route takes the attribute of its eLNA pair like the type-1 route it copies: with
// CID 200 on the second pair {3, 4}, its type-1 unit and both TAS Rx units (states 0 and 1)
// carry attribute 1, the TAS steps read through it are the gain set named by that pair, and
// the "[Gain Info Index By CID]" table lists the three units with index 1.
TEST_F(CalibrationUnitTest, TasRxUnitsTakeTheAttributeOfTheirElnaPair) {
    truth_.rx[0].elna = {3, 4};
    truth_.tasGains = MMTST_RX_TAS_CAL_GAIN_INFO_V9_T{{3, 4, 0}, 2, {0, 1, 0, 0}};
    Describe();
    const auto table = Run();
    size_t tasUnits = 0;
    for (const CBasicCalibrationUnit* unit : table->Units()) {
        const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(unit);
        if (rx == nullptr || unit->RouteKey().calIndex != 200) {
            continue;
        }
        EXPECT_EQ(rx->m_rxAttrIdx, 1u) << CalDataTypeName(unit->RouteKey().type);
        if (unit->RouteKey().type == CAL_DATA_TAS_RX) {
            ++tasUnits;
            EXPECT_EQ(table->RxAttributes()[rx->m_rxAttrIdx].m_tasRxStep,
                      (std::vector<TasRxStep>{{0, 0}, {0, 1}}));
        }
    }
    EXPECT_EQ(tasUnits, 2u);
    EXPECT_EQ(table->GainInfoIdxByCid().at(200), 1u);
    char row[64];
    std::snprintf(row, sizeof row, "%5d,%15d", 200, 1);
    EXPECT_EQ(LinesWith(row), 3u);
    std::snprintf(row, sizeof row, "%5d,%15d", 200, 0);
    EXPECT_EQ(LinesWith(row), 0u);
}

// Two eLNA pairs that share one type are two attributes: a route takes the attribute whose pair
// matches both its RXM and its RXD type, and an attribute's LPM half comes from the LPM record
// of its own pair. The second pair shares the first's RXM type, then its RXD type; CIDs 200
// and 201 stay on {1, 2}, 202 and 203 move to it, and only its LPM record has an SX step.
TEST_F(CalibrationUnitTest, PairsSharingOneElnaTypeKeepTheirOwnAttributes) {
    for (const ElnaTypePair second : {ElnaTypePair{1, 4}, ElnaTypePair{3, 2}}) {
        SCOPED_TRACE(::testing::Message() << "second pair " << static_cast<int>(second.rxm) << ", "
                                          << static_cast<int>(second.rxd));
        truth_ = PhoneTruth{};
        truth_.hpm[1].pair = second;
        truth_.lpm[1].pair = second;
        truth_.rx[2].elna = second;
        truth_.rx[3].elna = second;
        Describe();
        handle_->ResetTargetInfo();
        const auto table = Run();
        ASSERT_EQ(table->RxElnaTypes().size(), 2u);
        EXPECT_EQ(table->RxElnaTypes()[1].rxm, second.rxm);
        EXPECT_EQ(table->RxElnaTypes()[1].rxd, second.rxd);
        const std::pair<uint16_t, uint16_t> attributeOfCid[] = {
            {200, 0}, {201, 0}, {202, 1}, {203, 1}};
        for (const auto& [cid, attr] : attributeOfCid) {
            EXPECT_EQ(table->GainInfoIdxByCid().at(cid), attr) << cid;
        }
        EXPECT_EQ(table->GetScAnchorGainStepCount(1, 0), 0u);
        ASSERT_EQ(table->GetScAnchorGainStepCount(1, 1), 1u);
        EXPECT_EQ(table->GetScAnchorGainByStep(1, 0, 1, true).nvIdx, 8);
        EXPECT_EQ(table->GetScAnchorGainStepCount(0, 1), 2u);
    }
}

// The split bands of a generation-7 phone come from one Rx table: a type-1 route and its
// LMHB and CB offset routes read it, a TAS or type-2 route none.
TEST_F(CalibrationUnitTest, EachRxTypeOfAGeneration7PhoneReadsItsSplitBandTable) {
    Describe();
    const auto unit = Build();
    const std::vector<std::vector<uint32_t>> of201 = {
        {truth_.splitOf201[0][0], truth_.splitOf201[0][1]},
        {truth_.splitOf201[1][0], truth_.splitOf201[1][1]}};
    const std::pair<uint32_t, bool> cases[] = {{CAL_DATA_RX_TYPE1, true},
                                               {CAL_DATA_RX_LMHB, true},
                                               {CAL_DATA_RX_CB, true},
                                               {CAL_DATA_TAS_RX, false},
                                               {CAL_DATA_RX_TYPE2, false}};
    for (const auto& [type, listed] : cases) {
        SCOPED_TRACE(type);
        SplitBandMap split;
        unit->GetSplitBandInfo(type, &split);
        if (listed) {
            EXPECT_EQ(split, (SplitBandMap{{201, of201}}));
        } else {
            EXPECT_TRUE(split.empty());
        }
    }
}

// The Tx split bands come from their own table, which no Rx type reads.
TEST_F(CalibrationUnitTest, TheTxSplitBandsOfAGeneration7PhoneComeFromTheTxTable) {
    Describe();
    quorsim::dynamic::DynamicProfile p = quorsim::dynamic::Profile(Id());
    const std::vector<std::array<uint32_t, 2>> of100 = {{1920000, 1950000}, {1950000, 1980000}};
    p.lists[0][19] = fhc_testing::SplitBandRow(1, 100, of100);
    quorsim::dynamic::SetProfile(Id(), p);
    auto unit = Build();
    SplitBandMap tx;
    unit->GetSplitBandInfo(CAL_DATA_TX, &tx);
    EXPECT_EQ(tx, (SplitBandMap{{100, {{1920000, 1950000}, {1950000, 1980000}}}}));
    EXPECT_EQ(LinesWith("Get Tx split band info."), 1u);
    SplitBandMap rx;
    unit->GetSplitBandInfo(CAL_DATA_RX_TYPE1, &rx);
    EXPECT_EQ(rx.count(100), 0u);
    EXPECT_EQ(rx.count(201), 1u);
}

TEST_F(CalibrationUnitTest, SharedRoutesMapBothIndexesOfACalibrationBandRow) {
    Describe();
    const auto table = Run();
    // Row 0 (band 3): LTE VI 21 / CID 201 with NR VI 31 / CID 301; band 7 is skipped, 0xFFFF
    // ignored.
    EXPECT_EQ(table->LteToNrCalIdx(), (std::map<uint16_t, uint16_t>{{201, 301}}));
    EXPECT_EQ(table->NrToLteCalIdx(), (std::map<uint16_t, uint16_t>{{301, 201}}));
    EXPECT_EQ(table->LteToNrVerifyIdx(), (std::map<uint16_t, uint16_t>{{21, 31}}));
    EXPECT_EQ(table->NrToLteVerifyIdx(), (std::map<uint16_t, uint16_t>{{31, 21}}));
    uint16_t cid = 301;
    EXPECT_TRUE(table->GetCrossRatShareCalIdx(true, &cid));
    EXPECT_EQ(cid, 201);
    cid = 302;
    EXPECT_FALSE(table->GetCrossRatShareCalIdx(true, &cid));
    EXPECT_EQ(cid, 302);
    EXPECT_EQ(LinesWith("LTE Share Info Band7 skipped in LTE"), 1u);
}

// When one LTE route is shared to two NR routes, the earlier NR route takes no LTE data any
// more, so NR measures it.
TEST_F(CalibrationUnitTest, ALaterShareOfTheSameLteRouteFreesTheEarlierNrRoute) {
    truth_.shares = {{3, 21, 31, 1}, {3, 21, 32, 1}};
    Describe();
    const auto table = Run();
    EXPECT_EQ(table->LteToNrVerifyIdx(), (std::map<uint16_t, uint16_t>{{21, 32}}));
    EXPECT_EQ(table->NrToLteVerifyIdx(), (std::map<uint16_t, uint16_t>{{32, 21}}));
    EXPECT_EQ(table->LteToNrCalIdx(), (std::map<uint16_t, uint16_t>{{201, 302}}));
    EXPECT_EQ(table->NrToLteCalIdx(), (std::map<uint16_t, uint16_t>{{302, 201}}));
    EXPECT_EQ(LinesWith("LTE VID21 share to NR VID31 and VID32 at the same time."), 1u);
}

// A share row whose band is a calibration band of LTE but not of NR changes no map and says
// so once.
TEST_F(CalibrationUnitTest, AShareRowOfABandNrDoesNotCalibrateIsSkippedInNr) {
    delegator_.calibrationBands.insert({0, 7});
    Describe();
    const auto table = Run();
    EXPECT_EQ(table->LteToNrVerifyIdx(), (std::map<uint16_t, uint16_t>{{21, 31}}));
    EXPECT_EQ(LinesWith("LTE Share Info Band7 skipped in NR"), 1u);
    EXPECT_EQ(LinesWith("Share Info Band7 skipped in LTE"), 0u);
}

// The share and split-band tables fail naming what the phone did not give.
TEST_F(CalibrationUnitTest, ShareAndSplitBandFailuresNameTheirQuery) {
    constexpr size_t kDynamicQueryV9Item = 78;
    struct Case {
        const char* name;
        std::function<void(CalibrationUnitTest&)> afterDescribe;
        uint32_t generation;
        std::function<void(CCalibrationUnit&)> run;
        int32_t code;
        std::string detail;
        const char* line;
    };
    const auto share = [](CCalibrationUnit& u) { u.UpdateCrossRatShareTable(false); };
    const auto split = [](CCalibrationUnit& u) {
        SplitBandMap map;
        u.GetSplitBandInfo(CAL_DATA_RX_TYPE1, &map);
    };
    const std::string shareText =
        "Cross rat share feature is not supported yet for this DUT. Please update the tool to the "
        "latest version or disable cross rat share in CFG file.";
    const std::string byVerifyIdx =
        "QUORCalibrationLibrary::CCalibrationUnit::UpdateCrossRatShareTableByVerifyIdx";
    const std::vector<Case> cases = {
        {"sharing on a generation-5 phone", [](CalibrationUnitTest&) {}, 5, share, 4005, shareText,
         shareText.c_str()},
        {"the NR verify-index records cannot be read",
         [](CalibrationUnitTest&) { target_testing::g_nrGenerationWord = 0; }, 7, share, 4005,
         "E_EN_QUERY_V9_RX_VERIFY_IDX_INFO", ": Get rat:NR MdConfig failed"},
        {"a shared NR verify index without a calibration route",
         [](CalibrationUnitTest& t) {
             t.truth_.nrRxRows.erase(t.truth_.nrRxRows.begin());
             t.Describe();
         },
         7, share, 3000, byVerifyIdx, ": Failed to get the calibration index"},
        {"the split-band records cannot be read",
         [this](CalibrationUnitTest&) {
             quorsim::capability::CapabilityProfile caps = quorsim::capability::Profile(Id());
             caps.mmrf[quorsim::capability::kMmrfFirstItem + kDynamicQueryV9Item] = 0;
             quorsim::capability::SetProfile(Id(), caps);
         },
         7, split, 4004, "configId = 20", "::GetSplitBandInfoV9() failed."},
        {"split bands on a generation-5 phone", [](CalibrationUnitTest&) {}, 5, split, 4005,
         "Unexpected generation: 5", "Unexpected generation: 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Describe();
        c.afterDescribe(*this);
        auto unit = Build(0, c.generation);
        const auto [code, detail] = Failure([&] { c.run(*unit); });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(LinesWith(c.line), 1u);
        EXPECT_TRUE(unit->LteToNrCalIdx().empty());
    }
}

TEST_F(CalibrationUnitTest, ARebuildReusesTheAgentsAndAFilterKeepsTheNamedRoutes) {
    Describe();
    const auto table = Run();
    const size_t units = table->Units().size();
    const size_t created = LinesWith("Init m_pUeCapability");
    EXPECT_EQ(created, 1u);
    table->ClearUnits();
    EXPECT_TRUE(table->Units().empty());
    table->InitRouteTable(true, true, true, true);
    EXPECT_EQ(table->Units().size(), units);
    EXPECT_EQ(LinesWith("Init m_pUeCapability"), created);
    EXPECT_EQ(LinesWith("Init m_pUeTasStateInfo"), 1u);

    table->FilterUnitsByVerifyIdx({truth_.tx[1].vi, truth_.rx[1].vi});
    std::set<uint16_t> left;
    for (const CBasicCalibrationUnit* unit : table->Units()) {
        left.insert(unit->RouteKey().verifyIndex);
    }
    EXPECT_EQ(left, (std::set<uint16_t>{truth_.tx[1].vi, truth_.rx[1].vi}));
    EXPECT_EQ(table->Units().size(), 2u);
}

TEST_F(CalibrationUnitTest, FailurePathsEndTheBuildWithTheirCodes) {
    struct Case {
        const char* name;
        std::function<void(CalibrationUnitTest&)> setUp;
        std::function<void(CCalibrationUnit&)> run;
        int32_t code;
        const char* detail;
    };
    const std::vector<Case> cases = {
        {"a verify index the carkit map lacks",
         [](CalibrationUnitTest& t) { t.truth_.tx[2].carkit = 0; },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, false, false, false); }, 3000,
         "QUORCalibrationLibrary::CCalibrationUnit::CheckIfCarkitValid"},
        {"a Tx route without a block count",
         [](CalibrationUnitTest& t) { t.truth_.tx[1].blocks.clear(); },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, false, false, false); }, 3000,
         "QUORCalibrationLibrary::CCalibrationUnit::InitTxUnit"},
        {"an Rx route without a block count",
         [](CalibrationUnitTest& t) { t.truth_.rx[1].hasBlock = false; },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 3000,
         "QUORCalibrationLibrary::CCalibrationUnit::InitRxUnit"},
        {"no calibration band among the Tx routes",
         [](CalibrationUnitTest& t) {
             t.delegator_.calibrationBands = {{0, 46}};
         },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 1002,
         "Section: [LTE Common], Keyword: \"LTE_BAND\""},
        {"an SX-offset route on a PD-gear-extension phone",
         [](CalibrationUnitTest& t) { t.pdGear_ = 1u | (4u << 2) | (2u << 10); },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 4004,
         "support_pd_gear_extension.is_capable"},
        {"HPM and LPM gain-mode lists of different lengths",
         [](CalibrationUnitTest& t) { t.truth_.lpm.pop_back(); },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 3000,
         "QUORCalibrationLibrary::CCalibrationUnit::InitRxAttributeV9"},
        {"a base step count beyond what the phone sent",
         [](CalibrationUnitTest& t) { t.truth_.hpm[1].claimedBase = 10; },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 4005,
         "Invalid info"},
        {"Rx routes without any gain-mode information",
         [](CalibrationUnitTest& t) {
             t.truth_.hpm.clear();
             t.truth_.lpm.clear();
         },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 4005,
         "Invalid info"},
        {"a split-band count beyond the record's room",
         [](CalibrationUnitTest& t) { t.extraSplit_ = fhc_testing::SplitBandRow(3, 202, {}, 11); },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 4005,
         "Invalid info"},
        {"a shifted power beyond its window",
         [](CalibrationUnitTest& t) {
             t.UseCfgText("[LTE RSSI/LNA table]\nLTE_BAND1_CID200_RX_Power_Offset=3.15625\n");
         },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 1002,
         "Section: [LTE RSSI/LNA table], Keyword: \"LTE_BAND1_CID200_RX_Power_Offset\""},
        {"a gear key pushing its step beyond the window names the gear key",
         [](CalibrationUnitTest& t) {
             t.UseCfgText(
                 "[LTE RSSI/LNA table]\nLTE_BAND1_CID200_HPM_HG(16)+G1+g0_RX_Power_Offset=100\n");
         },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 1002,
         "Section: [LTE RSSI/LNA table], Keyword: \"LTE_BAND1_CID200_HPM_HG(16)+G1+g0_RX_Power_"
         "Offset\""},
        {"an offset the table cannot hold",
         [](CalibrationUnitTest& t) {
             t.UseCfgText("[LTE RSSI/LNA table]\nLTE_BAND1_CID200_RX_Power_Offset=2048\n");
         },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 1002,
         "Section:[LTE RSSI/LNA table], Keyword:LTE_BAND1_CID200_RX_Power_Offset, value:2048"},
        {"a gear offset that is no number",
         [](CalibrationUnitTest& t) {
             t.UseCfgText(
                 "[LTE RSSI/LNA table]\nLTE_BAND1_CID200_HPM_HG(16)+G1+g0_RX_Power_Offset=1x\n");
         },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 1002,
         "Section:[LTE RSSI/LNA table], Keyword:LTE_BAND1_CID200_HPM_HG(16)+G1+g0_RX_Power_Offset, "
         "value:1x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setUp(*this);
        Describe();
        auto table = Build();
        const auto [code, detail] = Failure([&] { c.run(*table); });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(status_.GetCode(), c.code);
    }
}

// A route whose eLNA pair the phone lists no gain information for takes attribute 0: CID 202
// moves from the second pair's attribute to the first's.
TEST_F(CalibrationUnitTest, ARouteOfAnUnlistedElnaPairTakesAttributeZero) {
    truth_.rx[2].elna = {7, 7};
    Describe();
    const auto table = Run();
    bool found = false;
    for (const CBasicCalibrationUnit* unit : table->Units()) {
        const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(unit);
        if (rx != nullptr && unit->RouteKey().calIndex == 202) {
            found = true;
            EXPECT_EQ(rx->m_rxAttrIdx, 0);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(table->GainInfoIdxByCid().at(202), 0);
    EXPECT_EQ(table->GainInfoIdxByCid().at(203), 1) << "CID 203 keeps the second pair";
}

// A second base unit of CID 200 (another front end) is not parsed again: one table line, and
// its steps carry the one shift.
TEST_F(CalibrationUnitTest, EachCidAndKindIsShiftedOnce) {
    RxTruth second = truth_.rx[0];
    second.vi = 24;
    second.fe = 2;
    second.rxm = 19;
    second.rxd = 20;
    second.hasBlock = false;
    truth_.rx.push_back(second);
    Describe();
    UseCfgText("[LTE RSSI/LNA table]\nLTE_BAND1_CID200_RX_Power_Offset=0.5\n");
    const auto table = Run();
    size_t units = 0;
    for (const CBasicCalibrationUnit* unit : table->Units()) {
        units += dynamic_cast<const CRxCalibrationUnit*>(unit) != nullptr &&
                         unit->RouteKey().calIndex == 200 &&
                         unit->RouteKey().type == CAL_DATA_RX_TYPE1
                     ? 1
                     : 0;
    }
    ASSERT_EQ(units, 2u);
    EXPECT_EQ(LinesWith("RAT:LTE, Band:1, CID:200, Type:      Base"), 1u);
    const StepTruth& s0 = truth_.hpm[0].base[0];
    EXPECT_EQ(table->GetScBaseDlPowerByStep(0, 0, 200, 0), s0.power + 16);
}

// A phone without Tx routes, and a TAS Rx run without any Rx route in a calibration band,
// stop the build with the messages that name what is missing.
TEST_F(CalibrationUnitTest, ARunWithoutTheRoutesItNeedsNamesWhatIsMissing) {
    struct Case {
        const char* name;
        std::function<void(CalibrationUnitTest&)> setUp;
        std::function<void(CCalibrationUnit&)> run;
        int32_t code;
        const char* detail;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"a phone without Tx routes", [](CalibrationUnitTest& t) { t.truth_.tx.clear(); },
         [](CCalibrationUnit& u) { u.InitRouteTable(true, true, false, false); }, 4005,
         "No TX route, Please check DUT capability",
         "InitTxUnit() No TX route. FHC needs at least 1 TX route. Please check DUT capability"},
        {"TAS Rx alone without an Rx route in a calibration band",
         [](CalibrationUnitTest& t) {
             t.delegator_.calibrationBands = {{0, 41}};
         },
         [](CCalibrationUnit& u) {
             u.SetDummyTxUseCarkit(0xFFFFFFFFu);
             u.InitRouteTable(false, false, false, true);
         },
         1002, "Section: [LTE Common], Keyword: \"LTE_BAND\"",
         "InitRxUnit() No RX route. Please check the band setting in config file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setUp(*this);
        Describe();
        auto table = Build();
        const auto [code, detail] = Failure([&] { c.run(*table); });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(LinesWith(c.line), 1u);
    }
}

// A TAS verify index the phone answers without any state is printed with dashes and adds no TAS
// copy; when it is the only Tx route of a TAS Tx run, the run names the missing Tx route.
TEST_F(CalibrationUnitTest, AVerifyIndexWithoutTasStatesAddsNoCopy) {
    truth_.tasTx = {{10, {}, {}}};
    delegator_.calibrationBands = {{0, 1}};
    Describe();
    auto table = Build();
    const auto [code, detail] = Failure([&] { table->InitRouteTable(false, false, true, false); });
    EXPECT_EQ(LinesWith("TX Verify Index:  10, TAS State:  -, Carkit: (-)"), 1u);
    EXPECT_EQ(LinesWith("TX Verify Index:  10, TAS State:  0"), 0u);
    EXPECT_EQ(code, 1002);
    EXPECT_EQ(detail, "Section: [LTE Common], Keyword: \"LTE_BAND\"");
    EXPECT_EQ(LinesWith("InitTxUnit() No TX route. Please check the band setting in config file"),
              1u);
    EXPECT_EQ(LinesWith("needs at least 1 TX band"), 0u);
}

// A table built only to move calibration data makes no dummy Tx unit and does not check the
// carkits: a route the carkit map lacks is still listed.
TEST_F(CalibrationUnitTest, ARouteOnlyTableMakesNoDummyAndSkipsTheCarkitCheck) {
    truth_.tx[2].carkit = 0;
    Describe();
    auto table = Build();
    table->SetRouteOnlyMode(true);
    table->SetDummyTxUseCarkit(0xFFFFFFFFu);
    table->InitRouteTable(false, true, false, false);
    for (const CBasicCalibrationUnit* unit : table->Units()) {
        EXPECT_FALSE(IsTxCalDataType(unit->RouteKey().type));
    }
    EXPECT_FALSE(table->Units().empty());
    EXPECT_EQ(LinesWith("CheckIfCarkitValid()"), 0u);

    table->ClearUnits();
    table->InitRouteTable(true, false, false, false);
    // One Tx unit per route and bandwidth: 2 + 1 + 1; band 41's is the last.
    ASSERT_EQ(table->Units().size(), 4u);
    EXPECT_EQ(table->Units().back()->RouteKey().band, 41);
    EXPECT_EQ(table->Units().back()->RouteKey().carkits, (std::vector<uint8_t>{255}));
}

TEST_F(CalibrationUnitTest, AShiftOnABoundPassesAndAGearKeyOverridesTheCidKey) {
    Describe();
    // HPM step 0 of CID 200 lies 100/32 dB below its upper bound: +3.125 dB reaches it. The
    // gear key of HPM step 1 sets it back to 0.
    UseCfgText(
        "[LTE RSSI/LNA table]\nLTE_BAND1_CID200_RX_Power_Offset=3.125\n"
        "LTE_BAND1_CID200_HPM_HG(16)+G1+g0_RX_Power_Offset=0\n"
        "LTE_BAND1_CID200_LPM_BP(-6)+G0+g1_RX_Power_Offset=-0.04\n");
    const auto table = Run();
    const StepTruth& s0 = truth_.hpm[0].base[0];
    EXPECT_EQ(table->GetScBaseDlPowerByStep(0, 0, 200, 0), s0.upper);
    EXPECT_EQ(table->GetScBaseDlPowerByStep(0, 1, 200, 0), truth_.hpm[0].base[1].power);
    EXPECT_EQ(table->GetScBaseDlPowerByStep(1, 0, 200, 0), truth_.lpm[0].base[0].power - 1);
}

TEST_F(CalibrationUnitTest, AttributeGettersCheckTheirIndexes) {
    Describe();
    const auto table = Run();
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* detail;
    };
    const std::vector<Case> cases = {
        {"attribute", [&] { table->GetScBaseGainStepCount(0, 2); }, "Index out of range:attrIdx"},
        {"power mode", [&] { table->GetScBaseGainStepCount(2, 0); },
         "Index out of range:rxPowerMode"},
        {"power mode of a gain", [&] { table->GetScBaseGainByStep(2, 0, 0, true); },
         "Index out of range:rxPowerMode"},
        {"step", [&] { table->GetScBaseDlPowerByStep(0, 3, 0, 0); },
         "Index out of range:rxStepIndex"},
        {"gain step", [&] { table->GetScAnchorGainByStep(0, 2, 1, true); },
         "QUORCalibrationLibrary::CCalibrationUnit::GetScAnchorGainByStep"},
        {"type-2 attribute", [&] { table->GetGbgBaseGainStepCount(0, 0); },
         "Index out of range:rxPowerMode"},
    };
    for (const Case& c : cases) {
        const auto [code, detail] = Failure(c.call);
        EXPECT_EQ(code, 3000) << c.name;
        EXPECT_EQ(detail, c.detail) << c.name;
    }
    EXPECT_EQ(table->GetGainNameCountByType(CAL_DATA_TAS_RX, 0, 0), 0u);
    EXPECT_EQ(table->GetGainNameCountByType(CAL_DATA_RX_TYPE1, 1, 0), 3u);
}

// The delegator over the route table of the phone: TAS Rx masks merge the RXM and RXD lists
// unless a car kit is the route's default, and the TAS Rx check skips such a path.
TEST_F(CalibrationUnitTest, TasRxRoutesAvoidTheirDefaultCarkits) {
    // Verify index 20 has the default car kits 11 (RXM) and 12 (RXD).
    truth_.tasRx = {{20, {0, 1, 2}, {{7, 8}, {7, 12}, {11, 12}}}};
    Describe();
    UseCfgText(
        "[LTE TAS FHC subband index]\nLTE_BAND1_CID200_carkit7_RXM_CAL_Frequency_Idx=1,0,0,1\n"
        "LTE_BAND1_CID200_carkit8_RXD_CAL_Frequency_Idx=0,0,1\n"
        "LTE_BAND1_CID200_carkit12_RXD_CAL_Frequency_Idx=1,1\n");
    const auto table = Run();
    std::vector<CBasicCalibrationUnit*> tas;
    for (CBasicCalibrationUnit* unit : table->Units()) {
        if (unit->RouteKey().type == CAL_DATA_TAS_RX) {
            tas.push_back(unit);
        }
    }
    ASSERT_EQ(tas.size(), 3u);
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    delegator.SetModemGeneration(7);
    delegator.SetErrorStatus(&status_);
    delegator.SetCalibrationUnit(table.get());
    delegator.SetUnitList({tas[0], tas[1]});
    delegator.ParseCalFreqIndex();
    EXPECT_EQ(delegator.GetRxCalFrequencyIdx(1, 200, {7, 8}), (std::vector<int8_t>{1, 0, 1, 1}));
    EXPECT_EQ(delegator.GetRxCalFrequencyIdx(1, 200, {7, 12}), (std::vector<int8_t>{1, 0, 0, 1}));
    EXPECT_EQ(LinesWith("Avoid to use Rxd default carkit 12 cal freq list"), 1u);
    // Both lists: each logged as its text reads, then the merge; one list alone: its entries,
    // without the colon of the Tx lines.
    for (const char* line :
         {"LTE_BAND1_CID200_carkit7_RXM_CAL_Frequency_Idx (len=4) 1,0,0,1",
          "LTE_BAND1_CID200_carkit8_RXD_CAL_Frequency_Idx (len=3) 0,0,1",
          "LTE_BAND1_CID200_carkit7&8_RX_CAL_Frequency_Idx (len=4) 1, 0, 1, 1",
          "LTE_BAND1_CID200_carkit7_RXM_CAL_Frequency_Idx (len=4) 1, 0, 0, 1 ",
          "LTE_BAND1_CID200_carkit7&12_RX_CAL_Frequency_Idx (len=4) 1, 0, 0, 1"}) {
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
    EXPECT_EQ(LinesWith("_CAL_Frequency_Idx (len=4): "), 0u);
    // Car kit 254 on the RXM side is no list to use, though the default RXM car kit is 11.
    tas[0]->MutableRouteKey().carkits = {254, 8};
    delegator.SetUnitList({tas[0]});
    target_testing::g_lines.clear();
    delegator.ParseCalFreqIndex();
    EXPECT_EQ(delegator.GetRxCalFrequencyIdx(1, 200, {254, 8}), (std::vector<int8_t>{0, 0, 1}));
    EXPECT_EQ(LinesWith("Avoid to use Rxm default carkit 11 cal freq list"), 1u);
    delegator.SetUnitList(tas);
    EXPECT_EQ(Failure([&] { delegator.ParseCalFreqIndex(); }).first, 3000);
    EXPECT_EQ(LinesWith("ERROR RX TAS carkit info. m_calIdx = 200, carkit = 11, 12"), 1u);

    // The TAS Rx check of the route through car kits 7 and 12 compares only RXM, HPM only.
    delegator.SetUnitList({tas[1]});
    delegator.ParseCheckRange();
    fhc_testing::RxDataUnit unit;
    unit.m_calDataType = CAL_DATA_TAS_RX;
    unit.m_unitIdx = tas[1]->RouteKey().unitNumber;
    unit.m_band = 1;
    unit.m_calIdx = 200;
    unit.m_verifyIdx = 20;
    unit.m_carkitList = {7, 12};
    unit.m_freqKhzList = {2110000};
    unit.tables[0].v9[{0, 0, 0, 0xFF}] = {0, 0, 0, 0, 32};   // 1 dB: inside the default 3 dB
    unit.tables[0].v9[{1, 0, 0, 0xFF}] = {0, 0, 0, 0, 999};  // LPM: not compared
    unit.tables[1].v9[{0, 0, 0, 0xFF}] = {0, 0, 0, 0, 999};  // the default RXD car kit
    EXPECT_EQ(delegator.CheckRxScResultV9(&unit), 0u);
    EXPECT_EQ(LinesWith("!!! Bypass RXD default carkit 12 check !!!"), 1u);
    unit.tables[0].v9[{0, 0, 0, 0xFF}].pathLoss = 97;
    EXPECT_EQ(delegator.CheckRxScResultV9(&unit), 2709u);
}

// Every phone call the build makes, each of its calls failed on its own, ends the build with a
// failure: none is taken for an empty answer, not even the probe for the GSM capability query
// that the modem-generation lookup behind the share-route table makes. The one exception is the
// share-route table itself: a table the phone failed to give is empty, and the build goes on.
TEST_F(CalibrationUnitTest, AnyFailedPhoneCallEndsTheBuildWithAFailure) {
    Describe();
    quorsim::journal::Clear();
    ASSERT_EQ(Failure([&] { Run(); }).first, 0);
    std::map<std::string, unsigned int> seen;
    std::vector<std::pair<std::string, unsigned int>> calls;
    for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
        calls.emplace_back(entry.function, ++seen[entry.function]);
    }
    ASSERT_GE(seen.size(), 8u);
    for (const auto& [call, nth] : calls) {
        SCOPED_TRACE(call + " #" + std::to_string(nth));
        TearDown();
        SetUp();
        Describe();
        quorsim::failures::Inject({call, nth, 1, Id(), 1, "refused"});
        const auto [code, detail] = Failure([&] { Run(); });
        if (call == "QUOR_MMRf_GetShareRouteInfo_r") {
            EXPECT_EQ(code, 0) << detail;
        } else {
            EXPECT_NE(code, 0) << detail;
        }
    }
}

// A share-route table the phone failed to give shares no route: the maps of an earlier table are
// replaced by empty ones, so NR measures each of its routes.
TEST_F(CalibrationUnitTest, AFailedShareRouteQuerySharesNoRoute) {
    Describe();
    const auto table = Run();
    ASSERT_EQ(table->LteToNrVerifyIdx(), (std::map<uint16_t, uint16_t>{{21, 31}}));
    quorsim::failures::Inject({"QUOR_MMRf_GetShareRouteInfo_r", 1, 1, Id(), 1, "refused"});
    const auto [code, detail] = Failure([&] { table->UpdateCrossRatShareTable(false); });
    EXPECT_EQ(code, 0) << detail;
    EXPECT_TRUE(table->LteToNrCalIdx().empty());
    EXPECT_TRUE(table->NrToLteCalIdx().empty());
    EXPECT_TRUE(table->LteToNrVerifyIdx().empty());
    EXPECT_TRUE(table->NrToLteVerifyIdx().empty());
    uint16_t cid = 301;
    EXPECT_FALSE(table->GetCrossRatShareCalIdx(true, &cid));
    EXPECT_EQ(cid, 301);
    EXPECT_EQ(LinesWith("QUOR_MMRf_GetShareRouteInfo_r ("), 1u);
}

// The arrangement of the phone's own routes: each route is measured on frequencies spread
// over its window (Tx with three PRF steps each), the instrument takes 120 Tx and 200 Rx
// steps, the configured limits are lower so that the instrument decides, and the band-1 Rx
// route listens on the band-1 Tx carkit.
class PhoneRouteArrangementTest : public CalibrationUnitTest {
  public:
    static constexpr uint32_t kInstrumentTx = 120;
    static constexpr uint32_t kInstrumentRx = 200;

    void SetUp() override {
        CalibrationUnitTest::SetUp();
        truth_.rx[0].rxm = 1;
    }

    // Builds the route table and arranges it; the table and the plan stay for the checks.
    void ArrangePhone() {
        Describe();
        plan_testing::SetLteGeneration(Id(), 7);
        handle_->ResetTargetInfo();
        quorsim::mmrf_fhc::SetStepLimits(Id(), {instrumentTx_, kInstrumentRx});
        table_ = Run();
        for (CBasicCalibrationUnit* unit : table_->Units()) {
            CalUnitRouteKey& k = unit->MutableRouteKey();
            const size_t count = IsTxCalDataType(k.type) ? 6 : 10;
            k.frequencies.clear();
            for (size_t i = 0; i < count; ++i) {
                k.frequencies.push_back(k.lowerFrequency +
                                        static_cast<uint32_t>(i) *
                                            (k.upperFrequency - k.lowerFrequency) /
                                            static_cast<uint32_t>(count));
            }
            if (auto* tx = dynamic_cast<CTxCalibrationUnit*>(unit)) {
                tx->m_prfByFreq.assign(count, {736, 640, 320});
                handler_.tpc[k.unitNumber] = TpcStepSetting{3, 0, 3};
            }
        }
        rig_.Make(Handle(), &status_, table_.get(), table_->Units());
        ArrangementSettings settings;
        settings.instLimit = {configuredTx_, 150};
        rig_.arrangement->ArrangeCalibrationPlan(*rig_.plan, settings);
    }

    uint32_t instrumentTx_ = kInstrumentTx;
    uint16_t configuredTx_ = 100;
    plan_testing::ArrangementRig rig_;
    plan_testing::TestHandler& handler_ = rig_.handler;
    std::unique_ptr<CCalibrationUnit> table_;
    std::unique_ptr<CCalibrationPlan>& plan_ = rig_.plan;
};

TEST_F(PhoneRouteArrangementTest, EveryRouteStandsInOneRoundWithinTheInstrumentsLimits) {
    ASSERT_EQ(Failure([&] { ArrangePhone(); }).first, 0) << status_.GetStatusText();
    std::map<const CBasicCalibrationUnit*, int> placed;
    std::set<uint32_t> indexes;
    size_t units = 0;
    for (const ArrangementRound& round : plan_->rounds) {
        uint32_t txSteps = 0;
        uint32_t rxSteps = 0;
        size_t maxTx = 0;
        size_t maxRx = 0;
        bool rxSeen = false;
        for (size_t i = 0; i < round.size(); ++i) {
            const CBasicArrangementUnit* unit = round[i];
            const auto* tx = dynamic_cast<const CTxArrangementUnit*>(unit);
            const bool isTx = IsTxCalDataType(unit->m_pCalUnit->RouteKey().type);
            const size_t freqs = std::min<size_t>(16, unit->KeyList().size());
            EXPECT_TRUE(indexes.insert(unit->arrgmtUnitIdx).second) << unit->arrgmtUnitIdx;
            ++units;
            (isTx ? txSteps : rxSteps) += unit->instStep;
            (isTx ? maxTx : maxRx) = std::max(isTx ? maxTx : maxRx, freqs);
            if (tx != nullptr && tx->isDummyArrgmtTx) {
                EXPECT_EQ(i, 0u) << "a dummy trigger stands first";
                continue;
            }
            // The Tx units of a round come before the Rx units merged into it.
            EXPECT_FALSE(isTx && rxSeen);
            rxSeen = rxSeen || !isTx;
            ++placed[unit->m_pCalUnit];
        }
        EXPECT_LE(txSteps, kInstrumentTx);
        EXPECT_LE(rxSteps, kInstrumentRx);
        EXPECT_GE(maxTx, maxRx);
    }
    // Every route of the phone (none is a dummy-only or bypassed one here) exactly once.
    ASSERT_EQ(placed.size(), table_->Units().size());
    for (const auto& [unit, times] : placed) {
        EXPECT_EQ(times, 1) << unit->RouteKey().unitNumber;
    }
    EXPECT_EQ(units, indexes.size());
    EXPECT_EQ(LinesWith("List mode command count: " + std::to_string(plan_->rounds.size())), 1u);

    // The band-1 Rx route listens on Tx carkit 1 and stands in the round of that Tx route.
    bool merged = false;
    for (const ArrangementRound& round : plan_->rounds) {
        bool txOnCarkit1 = false;
        for (const CBasicArrangementUnit* unit : round) {
            const CalUnitRouteKey& k = unit->m_pCalUnit->RouteKey();
            const auto* tx = dynamic_cast<const CTxArrangementUnit*>(unit);
            const bool real = tx != nullptr && !tx->isDummyArrgmtTx;
            txOnCarkit1 = txOnCarkit1 ||
                          (real && k.type == CAL_DATA_TX && k.carkits == std::vector<uint8_t>{1});
            merged = merged || (txOnCarkit1 && k.type == CAL_DATA_RX_TYPE1 && k.band == 1);
        }
    }
    EXPECT_TRUE(merged);
}

TEST_F(PhoneRouteArrangementTest, ARouteTheInstrumentCannotTakeAloneFailsTheArrangement) {
    // Six frequencies of 3 steps are 18 Tx steps: at the configured limit the instrument
    // decides, and one of 10 steps takes no Tx route.
    configuredTx_ = 18;
    instrumentTx_ = 10;
    const auto [code, detail] = Failure([&] { ArrangePhone(); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(LinesWith("does not fit an empty round, failed"), 1u);
    EXPECT_TRUE(plan_->rounds.empty());
}

TEST_F(PhoneRouteArrangementTest, AnyFailedPhoneOrInstrumentCallEndsTheArrangementWithAFailure) {
    quorsim::journal::Clear();
    ASSERT_EQ(Failure([&] { ArrangePhone(); }).first, 0) << status_.GetStatusText();
    std::map<std::string, unsigned int> seen;
    std::vector<std::pair<std::string, unsigned int>> calls;
    for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
        calls.emplace_back(entry.function, ++seen[entry.function]);
    }
    ASSERT_GE(seen.count("VANTIX_EN_FHC_GetStepLimit_r"), 1u);
    for (const auto& [call, nth] : calls) {
        SCOPED_TRACE(call + " #" + std::to_string(nth));
        TearDown();
        SetUp();
        quorsim::failures::Inject({call, nth, 1, Id(), 1, "refused"});
        const auto [code, detail] = Failure([&] { ArrangePhone(); });
        // A share-route table the phone failed to give is empty: nothing is shared.
        if (call == "QUOR_MMRf_GetShareRouteInfo_r") {
            EXPECT_EQ(code, 0) << detail;
        } else {
            EXPECT_NE(code, 0) << detail;
        }
    }
}

// Every cal-data type by its log name; the Tx types are 0, 5 and 8. A type past the ten is
// named by none of theirs.
TEST(CalDataTypeNames, EachTypeHasItsNameAndTheTxTypesAreZeroFiveAndEight) {
    const std::vector<std::string> names = {
        "TX",         "RX_Type1",       "RX_Type2",     "RX_Type1_Anchor", "RX_Type2_Anchor",
        "TxMultiCpl", "RX_Sx_Off_LMHB", "RX_Sx_Off_CB", "TX_TAS",          "RX_TAS"};
    for (uint32_t type = 0; type < 10; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(CalDataTypeName(type), names[type]);
        EXPECT_EQ(IsTxCalDataType(type), type == 0 || type == 5 || type == 8);
    }
    const char* past = CalDataTypeName(10);
    ASSERT_NE(past, nullptr);
    EXPECT_EQ(std::find(names.begin(), names.end(), past), names.end());
    EXPECT_FALSE(IsTxCalDataType(10));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
