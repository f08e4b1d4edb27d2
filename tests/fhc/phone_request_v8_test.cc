// The generation-6 phone requests: a normal round's Tx blocks (16 frequencies each, the TPC
// record of each block, the middle channel's reversed steps), its Rx SC and GBG blocks by
// path, the RAT word, the multi-coupler request, and the refusals of what they cannot hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calibration_plan_test_support.h"
#include "fhc/phone_request_composer.h"
#include "foundation/ports/captured_log.h"
#include "phone_request_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using plan_testing::RequestSources;
using plan_testing::TestConfig;
using plan_testing::UnitSet;

class PhoneRequestV8Test : public plan_testing::RoundTest {
  public:
    CTxArrangementUnit* AddTx(uint16_t number, size_t freqs, uint8_t middle = 0xFF,
                              uint32_t type = CAL_DATA_TX) {
        CTxCalibrationUnit* cal = units.Tx(number, 3, 7, freqs, type);
        cal->m_midChannelIdx = middle;
        cal->m_bw = 10000;
        if (auto* multi = dynamic_cast<CTxMultiCplCalibrationUnit*>(cal)) {
            multi->m_mrxIdx = 4;
            multi->m_stateIdx = 5;
        }
        return Place(std::make_unique<CTxArrangementUnit>(), cal);
    }
    CRxArrangementUnit* AddRx(uint16_t number, size_t freqs, uint32_t type = CAL_DATA_RX_TYPE1,
                              uint32_t path = RX_T1_SC, bool en = false) {
        CRxCalibrationUnit* cal = units.Rx(number, 3, type, 5, 6, freqs);
        cal->MutableRouteKey().sxListIndex = 9;
        cal->m_isEnRoute = en ? 1 : 0;
        CRxArrangementUnit* unit = Place(std::make_unique<CRxArrangementUnit>(), cal);
        unit->pathType = path;
        return unit;
    }
    const MmrfFhcV8StartRequest& Compose() {
        request = std::make_unique<MmrfFhcV8StartRequest>();
        CFhcPhoneRequestComposer composer(0, config, sources, settings, &status);
        composer.ComposeFhcCmdV8(round, request.get());
        return *request;
    }
    const MmrfFhcMultiCplRequest& ComposeMultiCpl() {
        multiCpl = std::make_unique<MmrfFhcMultiCplRequest>();
        CFhcPhoneRequestComposer composer(0, config, sources, settings, &status);
        composer.ComposeFhcCmdV8(round, multiCpl.get());
        return *multiCpl;
    }
    int32_t FailureCode(bool multiCoupler = false) {
        try {
            multiCoupler ? static_cast<void>(ComposeMultiCpl()) : static_cast<void>(Compose());
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), status.GetCode());
            return thrown.GetCode();
        }
        return 0;
    }
    const std::vector<int16_t>& Prf(size_t unit, size_t d) const {
        return static_cast<CTxCalibrationUnit*>(units.list[unit])->m_prfByFreq[d];
    }

    TestConfig config;
    RequestSources sources;
    FhcRequestSettings settings{0, 3, 9, 17, 1, false, 0, 0, 0};
    std::unique_ptr<MmrfFhcV8StartRequest> request;
    std::unique_ptr<MmrfFhcMultiCplRequest> multiCpl;
};

// 17 frequencies give two blocks: 16 frequencies with TPC record 0, then 1 with record 1; the
// middle channel (index 2) sends its powers reversed with the PA table's levels from the last
// used entry back, every other frequency the three PA modes' levels (entries 1, 4, 7).
TEST_F(PhoneRequestV8Test, TxBlocksTakeSixteenFrequenciesAndTheirTpcRecord) {
    AddTx(1, 17, 2);
    AddTx(2, 0);
    const MmrfFhcV8StartRequest& r = Compose();
    EXPECT_EQ(r.tx.unitCount, 2);
    EXPECT_EQ(r.tx.blockCount[0], 2);
    EXPECT_EQ(r.tx.blockCount[1], 0);  // counted, with no block
    const MmrfFhcV8TxBlock& first = r.txBlock[0];
    const MmrfFhcV8TxBlock& second = r.txBlock[1];
    EXPECT_EQ(first.frequencyCount, 16);
    EXPECT_EQ(second.frequencyCount, 1);
    EXPECT_EQ(first.band, 3);
    EXPECT_EQ(first.calIndex, 101);
    EXPECT_EQ(first.aggregatedBandwidthKhz, 10000u);
    EXPECT_EQ(second.frequencyKhz[0], 1920100u + 16000u);
    EXPECT_EQ(r.txBlock[2].frequencyCount, 0);
    const MmtstTxTpcV9Block record0 = sources.Block(3, 0);
    const MmtstTxTpcV9Block record1 = sources.Block(3, 1);
    EXPECT_EQ(std::memcmp(first.tpcSetting, &record0, sizeof record0), 0);
    EXPECT_EQ(std::memcmp(second.tpcSetting, &record1, sizeof record1), 0);
    for (size_t j = 0; j < 16; ++j) {
        SCOPED_TRACE(j);
        const std::vector<int16_t>& prf = Prf(0, j);
        EXPECT_EQ(first.powerStepCount[j], 3);
        const std::vector<uint8_t> levels(first.paLevel[j], first.paLevel[j] + 10);
        const std::vector<int16_t> sent(first.prf[j], first.prf[j] + 3);
        if (j == 2) {
            EXPECT_EQ(sent, (std::vector<int16_t>{prf[2], prf[1], prf[0]}));
            EXPECT_EQ(levels, (std::vector<uint8_t>{52, 51, 50, 0, 0, 0, 0, 0, 0, 0}));
        } else {
            EXPECT_EQ(sent, prf);
            EXPECT_EQ(levels, (std::vector<uint8_t>{51, 54, 57, 0, 0, 0, 0, 0, 0, 0}));
        }
    }
    EXPECT_EQ(r.rat, 0u);
    EXPECT_EQ(r.switchTime, 3);
    EXPECT_EQ(r.txRxSwitchTime, 9);
    EXPECT_EQ(r.rxMeasurementStartOffset, 17);
}

// Type-1 and anchor units are SC blocks on path 3; a type-2 unit is an SC block of its path
// (P0: 0, P1: 1) or a GBG block; LMHB, CB, TAS and multi-coupler units have no part.
TEST_F(PhoneRequestV8Test, RxUnitsBecomeScOrGbgBlocksByTheirPath) {
    AddRx(1, 20);
    AddRx(2, 1, CAL_DATA_RX_TYPE1_ANCHOR);
    AddRx(3, 2, CAL_DATA_RX_TYPE2, RX_T2_P1);
    AddRx(4, 2, CAL_DATA_RX_TYPE2_ANCHOR, RX_T2_P0);
    AddRx(5, 3, CAL_DATA_RX_TYPE2, RX_T2_GBG);
    AddRx(6, 3, CAL_DATA_RX_LMHB);
    AddRx(7, 3, CAL_DATA_TAS_RX);
    AddTx(8, 3, 0xFF, CAL_DATA_TX_MULTI_COUPLER);
    AddTx(9, 3, 0xFF, CAL_DATA_TAS_TX);
    const MmrfFhcV8StartRequest& r = Compose();
    EXPECT_EQ(r.tx.unitCount, 0);
    ASSERT_EQ(r.rxSc.unitCount, 4);
    EXPECT_EQ(r.rxGbg.unitCount, 1);
    EXPECT_EQ(std::vector<uint8_t>(r.rxSc.blockCount, r.rxSc.blockCount + 4),
              (std::vector<uint8_t>{2, 1, 1, 1}));
    const struct {
        uint16_t frequencies;
        uint16_t calIndex;
        uint32_t isBase;
        uint32_t path;
    } sc[] = {{16, 201, 1, 3}, {4, 201, 1, 3}, {1, 202, 0, 3}, {2, 203, 1, 1}, {2, 204, 0, 0}};
    for (size_t b = 0; b < 5; ++b) {
        SCOPED_TRACE(b);
        const MmrfFhcV8RxScBlock& block = r.rxScBlock[b];
        EXPECT_EQ(block.frequencyCount, sc[b].frequencies);
        EXPECT_EQ(block.calIndex, sc[b].calIndex);
        EXPECT_EQ(block.isBaseCal, sc[b].isBase);
        EXPECT_EQ(block.partialOnPath, sc[b].path);
        EXPECT_EQ(block.sxListIndex, 9);
        EXPECT_EQ(block.stepCount[0], 2);
        EXPECT_EQ(block.stepCount[1], 1);
        EXPECT_EQ(block.dlPower[0][1], -1920);
        EXPECT_EQ(block.calSequence[1][0], 0x310);
        EXPECT_EQ(block.temperatureOffset[0], 3);
    }
    EXPECT_EQ(r.rxScBlock[1].frequencyKhz[3], 2110000u + 19000u);
    EXPECT_EQ(r.rxScBlock[5].frequencyCount, 0);
    const MmrfFhcV8RxGbgBlock& gbg = r.rxGbgBlock[0];
    EXPECT_EQ(gbg.frequencyCount, 3);
    EXPECT_EQ(gbg.calIndex, 205);
    EXPECT_EQ(gbg.stepCount[0], 3);
    EXPECT_EQ(gbg.dlPower[0][2], 256);
    EXPECT_EQ(gbg.dlPower[1][0], -640);
    EXPECT_EQ(gbg.calSequence[1][0], 0x501);
    EXPECT_EQ(r.rxGbgBlock[1].frequencyCount, 0);
}

TEST_F(PhoneRequestV8Test, TheRatWordMarksAnEnRouteAndTheMultiCouplerForm) {
    const struct {
        uint8_t rat;
        bool en;
        uint32_t normal;
        uint32_t multiCoupler;
    } cases[] = {{0, true, 2, 2}, {0, false, 0, 2}, {1, false, 1, 3}, {1, true, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.normal);
        ClearRound();
        settings.ratIndex = c.rat;
        AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG, c.en);
        AddRx(2, 1, CAL_DATA_RX_TYPE1, RX_T1_SC, true);  // a type-1 unit marks nothing
        EXPECT_EQ(Compose().rat, c.normal);
        EXPECT_EQ(ComposeMultiCpl().rat, c.multiCoupler);
    }
}

// Only multi-coupler units are composed, PRF in list order (no middle channel), every PA
// table level on every frequency, the unit's first carkit, MRX and state, and its setting.
TEST_F(PhoneRequestV8Test, TheMultiCouplerRequestHoldsOnlyItsUnits) {
    AddTx(1, 3, 0);
    AddTx(2, 18, 0, CAL_DATA_TX_MULTI_COUPLER);
    const MmrfFhcMultiCplRequest& r = ComposeMultiCpl();
    EXPECT_EQ(r.switchTime, 3);
    ASSERT_EQ(r.unitCount, 1);
    EXPECT_EQ(r.blockCount[0], 2);
    const MmrfFhcMultiCplTxBlock& block = r.txBlock[0];
    EXPECT_EQ(block.frequencyCount, 16);
    EXPECT_EQ(r.txBlock[1].frequencyCount, 2);
    EXPECT_EQ(block.calIndex, 102);
    EXPECT_EQ(block.bandwidthKhz, 10000u);
    EXPECT_EQ(block.carkit, 7);
    EXPECT_EQ(block.mrxIndex, 4);
    EXPECT_EQ(block.stateIndex, 5);
    EXPECT_EQ(std::vector<int16_t>(block.prf[0], block.prf[0] + 3), Prf(1, 0));
    EXPECT_EQ(std::vector<uint8_t>(block.paLevel[5], block.paLevel[5] + 10),
              (std::vector<uint8_t>{50, 51, 52, 53, 54, 55, 56, 57, 58, 59}));
    EXPECT_EQ(block.multiCplSetting[0], 0xA0);
    EXPECT_EQ(r.txBlock[1].multiCplSetting[0], 0xA1);
}

TEST_F(PhoneRequestV8Test, WhatTheRequestCannotHoldIsRefused) {
    const struct {
        const char* name;
        int32_t code;
        bool multiCoupler;
        void (*prepare)(PhoneRequestV8Test*);
    } cases[] = {
        {"60 Tx blocks", 0, false, [](PhoneRequestV8Test* t) { t->AddTx(1, 960); }},
        {"61 Tx blocks", 3000, false, [](PhoneRequestV8Test* t) { t->AddTx(1, 961); }},
        {"10 power steps", 0, false,
         [](PhoneRequestV8Test* t) {
             static_cast<CTxCalibrationUnit*>(t->AddTx(1, 2)->m_pCalUnit)
                 ->m_prfByFreq[0]
                 .assign(10, 0);
         }},
        {"11 power steps", 3000, false,
         [](PhoneRequestV8Test* t) {
             static_cast<CTxCalibrationUnit*>(t->AddTx(1, 2)->m_pCalUnit)
                 ->m_prfByFreq[0]
                 .assign(11, 0);
         }},
        {"a PA mode naming entry 10", 3000, false,
         [](PhoneRequestV8Test* t) {
             t->sources.modeEntries[0] = 10;
             t->AddTx(1, 2);
         }},
        {"fewer TPC records than blocks", 3000, false,
         [](PhoneRequestV8Test* t) {
             t->sources.tpcBlocks = 1;
             t->AddTx(1, 17);
         }},
        {"no TPC records", 3000, false,
         [](PhoneRequestV8Test* t) {
             t->sources.hasTpc = false;
             t->AddTx(1, 1);
         }},
        {"11 SC cell powers", 3000, false,
         [](PhoneRequestV8Test* t) {
             t->sources.cellPowers[0].assign(11, -1600);
             t->AddRx(1, 1);
         }},
        {"a sequence shorter than its steps", 3000, false,
         [](PhoneRequestV8Test* t) {
             t->sources.calSeq[0] = std::vector<uint16_t>{1};
             t->AddRx(1, 1);
         }},
        {"9 temperature compensations", 3000, false,
         [](PhoneRequestV8Test* t) {
             t->sources.temperature.assign(9, 0);
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         }},
        {"49 GBG cell powers", 3000, false,
         [](PhoneRequestV8Test* t) {
             t->sources.gbgPowers[1].assign(49, 0);
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         }},
        {"a type-2 unit of path type 0", 3000, false,
         [](PhoneRequestV8Test* t) { t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T1_SC); }},
        {"452 Tx units", 0, false,
         [](PhoneRequestV8Test* t) {
             for (uint16_t i = 0; i < 452; ++i) {
                 t->AddTx(i, 0);
             }
         }},
        {"453 Tx units", 3000, false,
         [](PhoneRequestV8Test* t) {
             for (uint16_t i = 0; i < 453; ++i) {
                 t->AddTx(i, 0);
             }
         }},
        {"a multi-coupler unit without carkit", 3000, true,
         [](PhoneRequestV8Test* t) {
             t->AddTx(1, 1, 0, CAL_DATA_TX_MULTI_COUPLER)
                 ->m_pCalUnit->MutableRouteKey()
                 .carkits.clear();
         }},
        {"no multi-coupler settings", 3000, true,
         [](PhoneRequestV8Test* t) {
             t->sources.hasMultiCplSettings = false;
             t->AddTx(1, 1, 0, CAL_DATA_TX_MULTI_COUPLER);
         }},
        {"77 multi-coupler blocks", 3000, true,
         [](PhoneRequestV8Test* t) { t->AddTx(1, 76 * 16 + 1, 0, CAL_DATA_TX_MULTI_COUPLER); }},
        {"76 multi-coupler blocks", 0, true,
         [](PhoneRequestV8Test* t) { t->AddTx(1, 76 * 16, 0, CAL_DATA_TX_MULTI_COUPLER); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRound();
        sources = RequestSources{};
        c.prepare(this);
        EXPECT_EQ(FailureCode(c.multiCoupler), c.code);
    }
}

// Each Rx refusal logs its own line, naming the block kind's record and getter; a getter that
// fails with a plain exception is named with its anchor flag and power mode, and a plain
// exception anywhere else in the composition ends it with the translator's own line.
TEST_F(PhoneRequestV8Test, EachRxRefusalLogsTheLineOfItsKind) {
    const std::string sc =
        "QUORCalibrationLibrary::CCalibrationPlanTranslator::FillRxType1FhcCmdV8() ";
    const std::string gbg =
        "QUORCalibrationLibrary::CCalibrationPlanTranslator::FillRxType2FhcCmdV8() ";
    const struct {
        const char* name;
        void (*prepare)(PhoneRequestV8Test*);
        std::string line;
    } cases[] = {
        {"11 SC cell powers",
         [](PhoneRequestV8Test* t) {
             t->sources.cellPowers[0].assign(11, -1600);
             t->AddRx(1, 1);
         },
         sc + "Assign calIdx = 201, rx_sc_2x_raw.dl_power[0] failed, cellPower.size() = 11"},
        {"9 SC temperature compensations",
         [](PhoneRequestV8Test* t) {
             t->sources.temperature.assign(9, 0);
             t->AddRx(2, 1);
         },
         sc + "Assign calIdx = 202, rx_sc_2x_raw.temp_offset failed, tempComp.size() = 9"},
        {"9 GBG temperature compensations",
         [](PhoneRequestV8Test* t) {
             t->sources.temperature.assign(9, 0);
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         },
         gbg + "Assign calIdx = 201, rx_gbg_2x_raw.temp_offset failed, tempComp.size() = 9"},
        {"49 GBG cell powers in LPM",
         [](PhoneRequestV8Test* t) {
             t->sources.gbgPowers[1].assign(49, 0);
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         },
         gbg + "Assign calIdx = 201, rx_gbg_2x_raw.dl_power[1] failed, cellPower.size() = 49"},
        {"SC cell powers throw in LPM",
         [](PhoneRequestV8Test* t) {
             t->sources.plainFailure = "RxScCellPowers";
             t->sources.plainFailureMode = 1;
             t->AddRx(1, 1);
         },
         sc + "GetRxScCellPower(isAnchor:0, powerMode:1) failed."},
        {"an anchor's SC cell powers throw",
         [](PhoneRequestV8Test* t) {
             t->sources.plainFailure = "RxScCellPowers";
             t->AddRx(1, 1, CAL_DATA_RX_TYPE1_ANCHOR);
         },
         sc + "GetRxScCellPower(isAnchor:1, powerMode:0) failed."},
        {"the SC sequence throws",
         [](PhoneRequestV8Test* t) {
             t->sources.plainFailure = "RxScCalSeq";
             t->AddRx(1, 1);
         },
         sc + "GetRxScCalSeq(isAnchor:0, powerMode:0) failed."},
        {"the GBG step count throws in LPM",
         [](PhoneRequestV8Test* t) {
             t->sources.plainFailure = "RxGbgCalibrationStepCount";
             t->sources.plainFailureMode = 1;
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         },
         gbg + "GetRxGbgCalibrationStepCount(isAnchor:0, powerMode:1) failed."},
        {"the TPC records throw",
         [](PhoneRequestV8Test* t) {
             t->sources.plainFailure = "TpcSettingBlocks";
             t->AddTx(1, 2);
         },
         "CCalibrationPlanTranslator::ComposeFhcCmdV8() failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRound();
        sources = RequestSources{};
        c.prepare(this);
        testing_support::CapturedLog log;
        EXPECT_EQ(FailureCode(), 3000);
        size_t found = 0;
        for (const auto& line : log.Lines()) {
            found += line.level == LOG_LEVEL_ERROR && line.text == c.line ? 1 : 0;
        }
        EXPECT_EQ(found, 1u) << c.line;
    }
}

// The Tx block past the request's room, plain (60) and multi-coupler (76), is refused with its
// line; the last block that fits passes.
TEST_F(PhoneRequestV8Test, TheTxBlockPastTheRoomLogsItsLine) {
    const std::string translator = "QUORCalibrationLibrary::CCalibrationPlanTranslator::";
    const struct {
        bool multiCoupler;
        uint32_t blocks;
        const char* line;
    } cases[] = {
        {false, 60, nullptr},
        {false, 61, "FillTxFhcCmdV8() txBlkIdx = 60 >= 60, failed."},
        {true, 76, nullptr},
        {true, 77, "FillTxMultiCplFhcCmdV8() txBlkIdx = 76 >= 76, failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocks);
        ClearRound();
        sources = RequestSources{};
        AddTx(1, (c.blocks - 1) * 16 + 1, 0,
              c.multiCoupler ? CAL_DATA_TX_MULTI_COUPLER : CAL_DATA_TX);
        testing_support::CapturedLog log;
        EXPECT_EQ(FailureCode(c.multiCoupler), c.line == nullptr ? 0 : 3000);
        std::vector<std::string> errors;
        for (const auto& line : log.Lines()) {
            if (line.level == LOG_LEVEL_ERROR) {
                errors.push_back(line.text);
            }
        }
        if (c.line == nullptr) {
            EXPECT_TRUE(errors.empty());
        } else {
            // The refusal's own line comes first, then the composition passes it on.
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.front(), translator + c.line);
            EXPECT_EQ(std::count(errors.begin(), errors.end(), translator + c.line), 1);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
