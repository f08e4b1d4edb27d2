// The generation-7 phone request of a round: verify entries grouped by unit type, the Tx and
// Rx route blocks, one element per unit and frequency ordered slot by slot with TRX-ratio Rx
// elements behind each Tx element, the middle channel's reversed steps, and the refusals
// (3000) of what the request's arrays or blocks cannot hold.

#include "fhc/phone_request_composer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fhc/round_confirm_v9.h"
#include "foundation/ports/captured_log.h"
#include "phone_request_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using plan_testing::RequestSources;
using plan_testing::TestConfig;
using plan_testing::UnitSet;

class PhoneRequestTest : public plan_testing::RoundTest {
  public:
    CTxArrangementUnit* AddTx(uint16_t number, size_t freqs, uint8_t middle = 0xFF,
                              uint32_t type = CAL_DATA_TX) {
        CTxCalibrationUnit* cal = units.Tx(number, 3, 7, freqs, type);
        cal->m_midChannelIdx = middle;
        cal->m_bw = 20000;
        cal->m_bwIdx = 2;
        cal->MutableRouteKey().verifyIndex = static_cast<uint16_t>(40 + number);
        cal->MutableRouteKey().tasState = static_cast<uint8_t>(number);
        return Place(std::make_unique<CTxArrangementUnit>(), cal);
    }
    CRxArrangementUnit* AddRx(uint16_t number, size_t freqs, uint32_t type = CAL_DATA_RX_TYPE1) {
        CRxCalibrationUnit* cal = units.Rx(number, 3, type, 5, 6, freqs);
        cal->MutableRouteKey().verifyIndex = static_cast<uint16_t>(40 + number);
        return Place(std::make_unique<CRxArrangementUnit>(), cal);
    }
    const MmrfFhcV9StartRequest& Compose() {
        request = std::make_unique<MmrfFhcV9StartRequest>();
        CFhcPhoneRequestComposer composer(0, config, sources, settings, &status);
        composer.ComposeFhcCmdV9(round, request.get());
        return *request;
    }
    int32_t FailureCode() {
        try {
            Compose();
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), status.GetCode());
            return thrown.GetCode();
        }
        return 0;
    }
    // The kinds of the round's elements in order: T for Tx, R for Rx.
    std::string Order() const {
        std::string order;
        for (uint32_t i = 0; i < request->elementCount; ++i) {
            order += request->order[i].isRx ? 'R' : 'T';
        }
        return order;
    }

    TestConfig config;
    RequestSources sources;
    FhcRequestSettings settings{0, 3, 9, 17, 1, false, 0, 0, 0};
    std::unique_ptr<MmrfFhcV9StartRequest> request;
};

TEST_F(PhoneRequestTest, VerifyEntriesAreGroupedByUnitTypeInRoundOrder) {
    AddRx(1, 1);
    AddTx(2, 1);
    AddRx(3, 1, CAL_DATA_TAS_RX);
    AddTx(4, 17);
    const MmrfFhcV9StartRequest& r = Compose();
    ASSERT_EQ(r.verifyCount, 4);
    const struct {
        uint32_t trxType;
        uint16_t verifyIndex;
        uint8_t blocks;
        uint32_t bandwidth;
    } expected[] = {{kFhcTxBase, 42, 1, 20000},
                    {kFhcTxBase, 44, 2, 20000},
                    {kFhcRxBase, 41, 1, 0},
                    {kFhcRxTas, 43, 1, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.verify[i].trxType, expected[i].trxType);
        EXPECT_EQ(r.verify[i].verifyIndex, expected[i].verifyIndex);
        EXPECT_EQ(r.verify[i].blockCount, expected[i].blocks);
        EXPECT_EQ(r.verify[i].band, 3);
        EXPECT_EQ(r.verify[i].aggregatedBandwidthKhz, expected[i].bandwidth);
    }
    EXPECT_EQ(r.verify[1].tasState, 4);
    // The Tx units' three blocks follow each other: the first unit's, then the 17-frequency
    // unit's blocks 0 and 1.
    EXPECT_EQ(r.txBaseBlock[0].band, 3);
    EXPECT_EQ(r.txBaseBlock[1].band, 3);
    EXPECT_EQ(r.txBaseBlock[2].band, 0x103);
    const MmtstTxTpcV9Block second = sources.Block(3, 1);
    EXPECT_EQ(std::memcmp(&r.txBaseBlock[2], &second, sizeof second), 0);
    EXPECT_EQ(r.txBaseBlock[3].band, 0);
    // Elements: 18 Tx (the 17th frequency in slot 0 of block 1), 2 Rx.
    EXPECT_EQ(r.txElementCount, 18u);
    EXPECT_EQ(r.rxElementCount, 2u);
    EXPECT_EQ(r.elementCount, 20u);
    EXPECT_EQ(Order().substr(0, 6), "TRTRTT");  // slot 0: three Tx elements, two Rx
    EXPECT_EQ(r.txElement[2].block, 1);
    EXPECT_EQ(r.txElement[2].frequencyKhz, 1920000u + 16000u + 400u);
    EXPECT_EQ(r.txElement[2].verifyIndex, 44);
    EXPECT_EQ(r.txElement[2].bandwidthKhz, 20000u);
    EXPECT_EQ(r.rxElement[1].trxType, kFhcRxTas);
    // The header copies the translator's times.
    EXPECT_EQ(r.rat, 0u);
    EXPECT_EQ(r.switchTime, 3);
    EXPECT_EQ(r.txRxSwitchTime, 9);
    EXPECT_EQ(r.rxMeasurementStartOffset, 17);
}

TEST_F(PhoneRequestTest, TrxRatioSpreadsASlotsRxElementsBehindItsTxElements) {
    const struct {
        uint32_t ratio;
        size_t tx;
        size_t rx;
        const char* order;
    } cases[] = {{1, 2, 3, "TRTRR"}, {2, 1, 5, "TRRRRR"}, {3, 2, 2, "TRRT"}, {1, 0, 2, "RR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        ClearRound();
        settings.trxFreqRatio = c.ratio;
        for (size_t i = 0; i < c.tx; ++i) {
            AddTx(static_cast<uint16_t>(1 + i), 1);
        }
        for (size_t i = 0; i < c.rx; ++i) {
            AddRx(static_cast<uint16_t>(10 + i), 1);
        }
        Compose();
        EXPECT_EQ(Order(), c.order);
        // Each kind's array is filled in order: the n-th Rx entry of the order is element n.
        uint16_t rx = 0;
        for (uint32_t i = 0; i < request->elementCount; ++i) {
            if (request->order[i].isRx) {
                EXPECT_EQ(request->order[i].rawIndex, rx++);
            }
        }
    }
}

// A unit of 40 frequencies whose middle channel is index 20 has it at block 1, slot 4: that
// element sends its powers reversed with the PA table's levels from the last used entry back;
// every other element sends the levels of the three PA modes' entries (1, 4, 7).
TEST_F(PhoneRequestTest, TheMiddleChannelSendsItsStepsReversed) {
    const struct {
        std::vector<int8_t> selection;
        uint32_t reversedAt;  // 99: none
    } cases[] = {{{}, 20}, {{1, 0, 1}, 19}, {std::vector<int8_t>(21, 0), 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reversedAt);
        ClearRound();
        config.txSelection[{3, 101}] = c.selection;
        AddTx(1, 40, 20);
        const MmrfFhcV9StartRequest& r = Compose();
        ASSERT_EQ(r.txElementCount, 40u);
        for (uint32_t i = 0; i < 40; ++i) {
            const MmrfFhcV9TxElement& e = r.txElement[i];
            const uint32_t p = 16u * e.block + (e.frequencyKhz - 1920100u) / 1000u % 16u;
            SCOPED_TRACE(p);
            ASSERT_EQ(e.paStepCount, 3);
            const std::vector<int16_t>& prf =
                static_cast<CTxCalibrationUnit*>(units.list[0])->m_prfByFreq[p];
            if (p == c.reversedAt) {
                EXPECT_EQ(e.block, 1);
                EXPECT_EQ(std::vector<int16_t>(e.prf, e.prf + 3),
                          (std::vector<int16_t>{prf[2], prf[1], prf[0]}));
                EXPECT_EQ(std::vector<uint8_t>(e.paLevel, e.paLevel + 3),
                          (std::vector<uint8_t>{52, 51, 50}));
            } else {
                EXPECT_EQ(std::vector<int16_t>(e.prf, e.prf + 3), prf);
                EXPECT_EQ(std::vector<uint8_t>(e.paLevel, e.paLevel + 3),
                          (std::vector<uint8_t>{51, 54, 57}));
            }
        }
    }
}

TEST_F(PhoneRequestTest, ATasTxUnitGetsItsCarkitRecordFromItsBaseBlock) {
    AddTx(1, 3, 0xFF, CAL_DATA_TAS_TX);
    const MmrfFhcV9StartRequest& r = Compose();
    EXPECT_EQ(r.verify[0].trxType, kFhcTxTas);
    const MmrfFhcV9TxTasBlock& tas = r.txTasBlock[0];
    EXPECT_EQ(tas.carkit, 7);
    EXPECT_EQ(tas.bandwidthIndex, 2);
    EXPECT_EQ(tas.band, 3);
    EXPECT_EQ(tas.one, 1);
    EXPECT_EQ(tas.paGain[9], 890);
    EXPECT_EQ(tas.paGainCompensation[2][15], 0x2F);  // low byte of 0x122F
    EXPECT_EQ(tas.couplerLoss[1], -301);
    EXPECT_EQ(tas.detectorCompensation[0][0], 0xFF);  // low byte of -1
    EXPECT_EQ(r.txElement[0].trxType, kFhcTxTas);
    EXPECT_EQ(r.txElement[0].tasState, 1);
}

// An Rx unit of 20 frequencies has one block and 20 elements: 16 of group 0 in slots 0 to 15,
// 4 of group 1 in slots 0 to 3.
TEST_F(PhoneRequestTest, AnRxUnitHasOneBlockAndAnElementPerFrequency) {
    sources.cellPowers[0] = std::vector<int16_t>(9, -1600);
    sources.cellPowers[0][8] = -2000;
    AddRx(1, 20);
    const MmrfFhcV9StartRequest& r = Compose();
    ASSERT_EQ(r.rxElementCount, 20u);
    EXPECT_EQ(Order(), std::string(20, 'R'));
    const uint32_t blocks[] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.rxElement[i].block, blocks[i]);
        const uint32_t p = (r.rxElement[i].frequencyKhz - 2110000u) / 1000u;
        EXPECT_EQ(p % 16, i < 8 ? i / 2 : i - 4);
        EXPECT_EQ(r.rxElement[i].verifyIndex, 41);
    }
    const MmrfFhcV9RxBaseBlock& block = r.rxBaseBlock[0];
    EXPECT_EQ(block.stepCount[0], 9);
    EXPECT_EQ(block.stepCount[1], 1);
    EXPECT_EQ(static_cast<int16_t>(block.dlPower[0][8]), -2000);
    EXPECT_EQ(static_cast<int16_t>(block.dlPower[1][0]), -2560);
    EXPECT_EQ(block.calSequence[0][8], 0x08);  // low byte of 0x308
    EXPECT_EQ(block.calSequence[1][0], 0x10);
    EXPECT_EQ(static_cast<int16_t>(block.pathLossTemperatureCompensation[1]), -2);
}

// Two TAS steps of power mode 1 both take their cell powers from the LPM list.
TEST_F(PhoneRequestTest, TasRxStepsTakeTheCellPowersOfTheirPowerMode) {
    sources.cellPowers[1] = {-2560, -2880};
    sources.tas = {{1, 1}, {1, 0}};
    AddRx(1, 2, CAL_DATA_TAS_RX);
    const MmrfFhcV9RxTasBlock& tas = Compose().rxTasBlock[0];
    EXPECT_EQ(tas.powerMode, 1);
    EXPECT_EQ(tas.stepCount, 2);
    EXPECT_EQ(tas.stepIndex[1], 1);
    EXPECT_EQ(static_cast<int16_t>(tas.dlPower[0]), -2880);
    EXPECT_EQ(static_cast<int16_t>(tas.dlPower[1]), -2560);
    EXPECT_EQ(static_cast<int16_t>(tas.pathLossTemperatureCompensation[0]), 3);
}

TEST_F(PhoneRequestTest, WhatTheRequestCannotHoldIsRefused) {
    const struct {
        const char* name;
        void (*prepare)(PhoneRequestTest*);
    } cases[] = {
        {"RX_BASE with 9 cell powers fits",
         [](PhoneRequestTest* t) {
             t->sources.cellPowers[0] = std::vector<int16_t>(9, -1600);
             t->AddRx(1, 1);
         }},
        {"RX_BASE with 10 cell powers",
         [](PhoneRequestTest* t) {
             t->sources.cellPowers[0] = std::vector<int16_t>(10, -1600);
             t->AddRx(1, 1);
         }},
        {"LMHB with 5 cell powers fits",
         [](PhoneRequestTest* t) {
             t->sources.cellPowers[1] = std::vector<int16_t>(5, -1600);
             t->AddRx(1, 1, CAL_DATA_RX_LMHB);
         }},
        {"CB with 6 cell powers",
         [](PhoneRequestTest* t) {
             t->sources.cellPowers[1] = std::vector<int16_t>(6, -1600);
             t->AddRx(1, 1, CAL_DATA_RX_CB);
         }},
        {"a gain-step sequence of another length",
         [](PhoneRequestTest* t) {
             t->sources.calSeq[1] = std::vector<uint16_t>{1, 2};
             t->AddRx(1, 1);
         }},
        {"9 temperature compensations",
         [](PhoneRequestTest* t) {
             t->sources.temperature.assign(9, 1);
             t->AddRx(1, 1);
         }},
        {"no temperature compensation",
         [](PhoneRequestTest* t) {
             t->sources.hasTemperature = false;
             t->AddRx(1, 1);
         }},
        {"3 TAS Rx steps",
         [](PhoneRequestTest* t) {
             t->sources.tas = {{0, 0}, {0, 1}, {1, 0}};
             t->AddRx(1, 1, CAL_DATA_TAS_RX);
         }},
        {"a TAS Rx step past its cell powers",
         [](PhoneRequestTest* t) {
             t->sources.tas = {{1, 1}};
             t->AddRx(1, 1, CAL_DATA_TAS_RX);
         }},
        {"11 Tx power steps",
         [](PhoneRequestTest* t) {
             CTxArrangementUnit* unit = t->AddTx(1, 2);
             static_cast<CTxCalibrationUnit*>(unit->m_pCalUnit)->m_prfByFreq[1].assign(11, 0);
         }},
        {"10 Tx power steps: fits",
         [](PhoneRequestTest* t) {
             CTxArrangementUnit* unit = t->AddTx(1, 2);
             static_cast<CTxCalibrationUnit*>(unit->m_pCalUnit)->m_prfByFreq[1].assign(10, 0);
         }},
        {"a PA mode naming entry 10",
         [](PhoneRequestTest* t) {
             t->sources.modeEntries[2] = 10;
             t->AddTx(1, 2);  // frequency 0 is not the middle channel
         }},
        {"no TPC blocks",
         [](PhoneRequestTest* t) {
             t->sources.hasTpc = false;
             t->AddTx(1, 1);
         }},
        {"fewer TPC blocks than blocks",
         [](PhoneRequestTest* t) {
             t->sources.tpcBlocks = 1;
             t->AddTx(1, 17);
         }},
        {"a Tx unit without carkit",
         [](PhoneRequestTest* t) {
             t->AddTx(1, 1)->m_pCalUnit->MutableRouteKey().carkits.clear();
         }},
        {"an RX_Type2 unit", [](PhoneRequestTest* t) { t->AddRx(1, 1, CAL_DATA_RX_TYPE2); }},
        {"an anchor unit", [](PhoneRequestTest* t) { t->AddRx(1, 1, CAL_DATA_RX_TYPE1_ANCHOR); }},
        {"a multi-coupler unit",
         [](PhoneRequestTest* t) { t->AddTx(1, 1, 0xFF, CAL_DATA_TX_MULTI_COUPLER); }},
        {"22 steps of the V9r form",
         [](PhoneRequestTest* t) {
             t->settings.pdGearExtension = true;
             static_cast<CTxCalibrationUnit*>(t->AddTx(1, 1)->m_pCalUnit)
                 ->m_prfByFreq[0]
                 .assign(22, 0);
         }},
        {"21 steps of the V9r form: fits",
         [](PhoneRequestTest* t) {
             t->settings.pdGearExtension = true;
             static_cast<CTxCalibrationUnit*>(t->AddTx(1, 1)->m_pCalUnit)
                 ->m_prfByFreq[0]
                 .assign(21, 0);
         }},
        {"a WEXA1 unit without INI PA levels",
         [](PhoneRequestTest* t) {
             t->settings.txBaseType = kFhcTxWexa1Base;
             t->sources.iniLevels.clear();
             t->AddTx(1, 1);
         }},
        {"a V9r TAS unit without carkit",
         [](PhoneRequestTest* t) {
             t->settings.pdGearExtension = true;
             t->AddTx(1, 1, 0xFF, CAL_DATA_TAS_TX)->m_pCalUnit->MutableRouteKey().carkits.clear();
         }},
        {"the APT2 TAS form: fits",
         [](PhoneRequestTest* t) {
             t->settings.tasTxType = kFhcTxApt2Tas;
             t->AddTx(1, 1, 0xFF, CAL_DATA_TAS_TX);
         }},
        {"the WEXA1 Rx form fits",
         [](PhoneRequestTest* t) {
             t->settings.rxBaseType = kFhcRxWexa1Base;
             t->sources.temperature.assign(9, 1);  // the WEXA1 block holds none
             t->AddRx(1, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRound();
        sources = RequestSources{};
        settings = FhcRequestSettings{0, 3, 9, 17, 1, false, 0, 0, 0};
        status = CQuorErrorStatus{};
        c.prepare(this);
        EXPECT_EQ(FailureCode(), std::string(c.name).find("fits") != std::string::npos ? 0 : 3000);
    }
}

// The 80-byte forms send every PRF value with the PA level of the first PA-table entry that
// carries it (0 when none does): V9r from its block's table (entry e: 32 x (23 - 3e), level
// 50 + e), WEXA1 from the INI list (320: 77, 736: 78). WEXA1 in the type map wins over the
// V9r bit. A slot plays its 48-byte Tx elements first, then its 80-byte ones.
TEST_F(PhoneRequestTest, TheEightyByteFormsFindTheirPaLevelsByPrf) {
    const struct {
        bool wexa1;
        std::vector<uint8_t> levels;  // of frequency 0: PRF 736, 640, 320
    } cases[] = {{false, {50, 51, 0}}, {true, {78, 0, 77}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wexa1);
        ClearRound();
        settings.pdGearExtension = true;
        settings.txBaseType = c.wexa1 ? uint32_t{kFhcTxWexa1Base} : 0u;
        AddTx(1, 17);
        AddRx(2, 1);
        const MmrfFhcV9StartRequest& r = Compose();
        EXPECT_EQ(r.verify[0].trxType, c.wexa1 ? kFhcTxWexa1Base : kFhcTxPdExt1Base);
        ASSERT_EQ(r.txPdExt1ElementCount, 17u);
        EXPECT_EQ(r.txElementCount, 0u);
        EXPECT_EQ(Order().substr(0, 3), "TRT");
        EXPECT_EQ(r.order[0].isPdExt1, 1);
        const MmrfFhcV9TxPdExtElement& first = r.txPdExt1Element[0];
        EXPECT_EQ(first.paStepCount, 3);
        EXPECT_EQ(std::vector<uint8_t>(first.paLevel, first.paLevel + 3), c.levels);
        EXPECT_EQ(std::vector<int16_t>(first.prf, first.prf + 3),
                  (std::vector<int16_t>{736, 640, 320}));
        EXPECT_EQ(r.txPdExt1Element[1].block, 1);  // frequency 16, slot 0 of block 1
        if (c.wexa1) {
            EXPECT_EQ(r.txWexa1BaseBlock[1].bytes[0], 0xB1);
        } else {
            EXPECT_EQ(r.txPdExt1BaseBlock[1].band, 0x103);
            EXPECT_EQ(r.txPdExt1BaseBlock[0].couplerLoss[9], -309);
        }
    }
}

TEST_F(PhoneRequestTest, AV9rTasUnitGetsItsCarkitRecordFromItsBaseBlock) {
    settings.pdGearExtension = true;
    AddTx(1, 1, 0xFF, CAL_DATA_TAS_TX);
    const MmrfFhcV9StartRequest& r = Compose();
    EXPECT_EQ(r.verify[0].trxType, kFhcTxPdExt1Tas);
    const MmrfFhcV9TxPdExt1TasBlock& tas = r.txPdExt1TasBlock[0];
    EXPECT_EQ(tas.carkit, 7);
    EXPECT_EQ(tas.bandwidthIndex, 2);
    EXPECT_EQ(tas.one, 1);
    EXPECT_EQ(tas.paGain[3], 830);
    EXPECT_EQ(tas.couplerLoss[9], -309);
    for (size_t e = 0; e < 10; ++e) {  // every entry, the first included
        EXPECT_EQ(tas.paGain[e], 800 + 10 * e) << e;
        EXPECT_EQ(tas.couplerLoss[e], -300 - static_cast<int>(e)) << e;
    }
    // The block's bytes from 106 on count up: the u16 at 174 has low byte 68, at 322 216.
    EXPECT_EQ(tas.paGainCompensation[0][0], 68);
    EXPECT_EQ(tas.paGainCompensation[2][1], 274 + 2 - 106);
    EXPECT_EQ(tas.detectorCompensation[0][0], 216);
    EXPECT_EQ(tas.detectorCompensation[3][15], static_cast<uint8_t>(466 + 30 - 106));
}

// The PD-gear TAS block, byte for byte from its 516-byte base block: carkit, BW index, then the
// band word, 1, 0, the ten PA gains (base 12 + 8k), the low bytes of the three PA-gain rows (174,
// 224, 274), the ten coupler losses (86), the low bytes of the four detector rows (322, 370,
// 418, 466), and two zero bytes.
TEST_F(PhoneRequestTest, AV9rTasBlockIsLaidOutFromItsBaseBlockBytes) {
    settings.pdGearExtension = true;
    CTxArrangementUnit* unit = AddTx(1, 1, 0xFF, CAL_DATA_TAS_TX);
    std::vector<MmtstTxTpcV9rBlock> blocks;
    ASSERT_TRUE(sources.TpcSettingBlocksV9r(*unit->m_pCalUnit, &blocks));
    ASSERT_EQ(sizeof(MmtstTxTpcV9rBlock), 516u);
    std::vector<uint8_t> base(516);
    std::memcpy(base.data(), &blocks[0], base.size());
    std::vector<uint8_t> expected(160, 0xEE);
    expected[0] = 7;  // the unit's carkit
    expected[1] = 2;  // its BW index
    expected[2] = base[0];
    expected[3] = base[1];
    expected[4] = 1;
    expected[5] = 0;
    for (size_t k = 0; k < 10; ++k) {
        expected[6 + 2 * k] = base[12 + 8 * k];
        expected[7 + 2 * k] = base[13 + 8 * k];
        expected[74 + 2 * k] = base[86 + 2 * k];
        expected[75 + 2 * k] = base[87 + 2 * k];
    }
    const size_t gains[] = {174, 224, 274};
    const size_t detectors[] = {322, 370, 418, 466};
    for (size_t f = 0; f < 16; ++f) {
        for (size_t m = 0; m < 3; ++m) {
            expected[26 + 16 * m + f] = base[gains[m] + 2 * f];
        }
        for (size_t d = 0; d < 4; ++d) {
            expected[94 + 16 * d + f] = base[detectors[d] + 2 * f];
        }
    }
    expected[158] = 0;
    expected[159] = 0;
    const MmrfFhcV9StartRequest& r = Compose();
    ASSERT_EQ(sizeof r.txPdExt1TasBlock[0], 160u);
    std::vector<uint8_t> written(160);
    std::memcpy(written.data(), &r.txPdExt1TasBlock[0], written.size());
    for (size_t b = 0; b < written.size(); ++b) {
        EXPECT_EQ(static_cast<int>(written[b]), static_cast<int>(expected[b])) << "byte " << b;
    }
}

// The dynamic-Vcc TAS block, byte for byte from its 532-byte base block (ten 16-byte PA entries
// at 6, three 98-byte mode records at 236): carkit, BW index, the band word, 1, 0, the entries'
// words at 12 and 14, the bytes at 3, 4, 7 and 8 of the first nine entries, the low bytes of
// the PA-gain rows (238, 336, 434), the coupler losses (166), the low bytes of the detector
// rows (286, 384, 482), zeros after.
TEST_F(PhoneRequestTest, AnApt2TasBlockIsLaidOutFromItsBaseBlockBytes) {
    settings.tasTxType = kFhcTxApt2Tas;
    CTxArrangementUnit* unit = AddTx(1, 1, 0xFF, CAL_DATA_TAS_TX);
    std::vector<MmtstTxTpcV9DymVccBlock> blocks;
    ASSERT_TRUE(sources.TpcSettingBlocksApt2(*unit->m_pCalUnit, &blocks));
    ASSERT_EQ(sizeof(MmtstTxTpcV9DymVccBlock), 532u);
    std::vector<uint8_t> base(532);
    std::memcpy(base.data(), &blocks[0], base.size());
    std::vector<uint8_t> expected(188, 0);
    expected[0] = 7;
    expected[1] = 2;
    expected[2] = base[0];
    expected[3] = base[1];
    expected[4] = 1;
    for (size_t e = 0; e < 10; ++e) {
        const size_t entry = 6 + 16 * e;
        for (size_t b = 0; b < 2; ++b) {
            expected[6 + 2 * e + b] = base[entry + 12 + b];
            expected[26 + 2 * e + b] = base[entry + 14 + b];
        }
        if (e < 9) {
            expected[46 + e] = base[entry + 3];
            expected[55 + e] = base[entry + 4];
            expected[64 + e] = base[entry + 7];
            expected[73 + e] = base[entry + 8];
        }
    }
    for (size_t m = 0; m < 3; ++m) {
        expected[130 + 2 * m] = base[166 + 2 * m];
        expected[131 + 2 * m] = base[167 + 2 * m];
        for (size_t f = 0; f < 16; ++f) {
            expected[82 + 16 * m + f] = base[238 + 98 * m + 2 * f];
            expected[136 + 16 * m + f] = base[286 + 98 * m + 2 * f];
        }
    }
    const MmrfFhcV9StartRequest& r = Compose();
    ASSERT_EQ(r.verify[0].trxType, kFhcTxApt2Tas);
    ASSERT_EQ(sizeof r.txApt2TasBlock[0], 188u);
    std::vector<uint8_t> written(188);
    std::memcpy(written.data(), &r.txApt2TasBlock[0], written.size());
    for (size_t b = 0; b < written.size(); ++b) {
        EXPECT_EQ(static_cast<int>(written[b]), static_cast<int>(expected[b])) << "byte " << b;
    }
}

TEST_F(PhoneRequestTest, ARoundOf808UnitsIsRefusedBeforeAnythingIsFilled) {
    sources.cellPowers[1] = {-2560};
    for (size_t n : {807u, 808u}) {
        SCOPED_TRACE(n);
        ClearRound();
        for (size_t i = 0; i < n; ++i) {
            AddRx(static_cast<uint16_t>(i), 0, CAL_DATA_RX_LMHB);
        }
        testing_support::CapturedLog log;
        EXPECT_EQ(FailureCode(), n == 807 ? 0 : 3000);
        EXPECT_EQ(request->verify[0].trxType, n == 807 ? kFhcRxLmhb : 0u);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            "QUORCalibrationLibrary::CCalibrationPlanTranslator::"
                            "ComposeFhcCmdV9() currPlan.size() = 808 >= 808, "
                            "failed."),
                  n == 807 ? 0u : 1u);
    }
}

// Rx type-2, the anchors and multi-coupler units have no place in the request: each fails
// with the invalid-type line (as written) and the composition named.
TEST_F(PhoneRequestTest, UnitTypesTheRequestHasNoFormForAreRefusedWithTheirLine) {
    for (const uint32_t type : {CAL_DATA_RX_TYPE2, CAL_DATA_RX_TYPE1_ANCHOR,
                                CAL_DATA_RX_TYPE2_ANCHOR, CAL_DATA_TX_MULTI_COUPLER}) {
        SCOPED_TRACE(type);
        ClearRound();
        if (type == CAL_DATA_TX_MULTI_COUPLER) {
            AddTx(1, 1, 0xFF, type);
        } else {
            AddRx(1, 1, type);
        }
        testing_support::CapturedLog log;
        EXPECT_EQ(FailureCode(), 3000);
        EXPECT_STREQ(status.GetDetail(),
                     "QUORCalibrationLibrary::CCalibrationPlanTranslator::ComposeFhcCmdV9");
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                            "QUORCalibrationLibrary::CCalibrationPlanTranslator::"
                            "ComposeFhcCmdV9() Invalid type of calibraiotn unit: " +
                                std::to_string(type) + "."),
                  1u);
    }
}

// A count equal to its array's size is refused: Tx (121 base and 220 TAS blocks) 5,455 or
// 5,456; V9r (102 base and 149 TAS blocks) 4,015 or 4,016; Rx (one unit) 11,167 or 11,168;
// all elements (WEXA1 base, TAS Tx and Rx) 16,623 or 16,624.
TEST_F(PhoneRequestTest, ElementCountsAreRefusedAtTheirArraySize) {
    const struct {
        const char* name;
        uint32_t txBaseType;
        bool gear;
        size_t base;
        size_t tas;
        size_t rx;
        int32_t code;
        const char* line;  // the refusal's own line
    } cases[] = {
        {"Tx 5,455", 0, false, 1936, 3519, 0, 0, ""},
        {"Tx 5,456", 0, false, 1936, 3520, 0, 3000, "txElmRawCnt=5456 >= 5456, overflow, failed"},
        {"V9r 4,015", 0, true, 1632, 2383, 0, 0, ""},
        {"V9r 4,016", 0, true, 1632, 2384, 0, 3000,
         "txPdExt1ElmRawCnt=4016 >= 4016, overflow, failed"},
        {"Rx 11,167", 0, false, 0, 0, 11167, 0, ""},
        {"Rx 11,168", 0, false, 0, 0, 11168, 3000, "rxElmRawCnt=11168 >= 11168, overflow, failed"},
        {"all 16,623", kFhcTxWexa1Base, false, 1937, 3519, 11167, 0, ""},
        {"all 16,624", kFhcTxWexa1Base, false, 1938, 3519, 11167, 3000,
         "elm_raw_cnt=16624 >= 16624, overflow, failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRound();
        settings.txBaseType = c.txBaseType;
        settings.pdGearExtension = c.gear;
        if (c.base != 0) {
            AddTx(1, c.base);
            AddTx(2, c.tas, 0xFF, CAL_DATA_TAS_TX);
        }
        if (c.rx != 0) {
            AddRx(3, c.rx);
        }
        testing_support::CapturedLog log;
        EXPECT_EQ(FailureCode(), c.code);
        if (c.code == 0) {
            EXPECT_EQ(request->elementCount, c.base + c.tas + c.rx);
        } else {
            EXPECT_STREQ(status.GetDetail(),
                         "QUORCalibrationLibrary::CCalibrationPlanTranslator::ComposeFhcCmdV9");
            std::vector<std::string> errors;
            for (const auto& line : log.Lines()) {
                if (line.level == LOG_LEVEL_ERROR &&
                    line.text.find("overflow") != std::string::npos) {
                    errors.push_back(line.text);
                }
            }
            EXPECT_EQ(errors, std::vector<std::string>{c.line});
        }
    }
}

// A Tx base unit fills its family's blocks up to the array: 121 plain, 102 PD-extension and
// 174 WEXA1 blocks (16 frequencies each) fit; one frequency more opens a block that does not,
// refused with the block index named.
TEST_F(PhoneRequestTest, TxBaseBlocksFillTheirArrayAndNoMore) {
    const struct {
        const char* name;
        uint32_t txBaseType;
        bool gear;
        size_t blocks;
    } forms[] = {
        {"plain", 0, false, 121},
        {"PD extension", 0, true, 102},
        {"WEXA1", kFhcTxWexa1Base, false, 174},
    };
    for (const auto& form : forms) {
        for (const size_t extra : {size_t{0}, size_t{1}}) {
            SCOPED_TRACE(std::string(form.name) + (extra != 0 ? " and one" : ""));
            ClearRound();
            settings.txBaseType = form.txBaseType;
            settings.pdGearExtension = form.gear;
            AddTx(1, 16 * form.blocks + extra);
            EXPECT_EQ(FailureCode(), extra != 0 ? 3000 : 0);
            if (extra != 0) {
                EXPECT_STREQ(status.GetDetail(), "Index out of range:txBlkIdx");
            }
        }
    }
}

// Every Tx block family takes blocks up to its array's size: a unit whose last block is the
// array's last is composed, one that needs a block more is refused with its family's line and
// "txBlkIdx" named (the last block holds one frequency, so no element count is reached first).
TEST_F(PhoneRequestTest, EachTxBlockFamilyRefusesTheBlockPastItsArrayWithItsLine) {
    const std::string translator = "QUORCalibrationLibrary::CCalibrationPlanTranslator::";
    const struct {
        const char* name;
        bool gear;
        uint32_t txBase;
        uint32_t tasTx;
        uint32_t type;
        size_t blocks;
        std::string line;
    } cases[] = {
        {"TX_BASE", false, 0, 0, CAL_DATA_TX, 121,
         translator + "FillTxFhcCmdV9(), type = TX_BASE, txBlkIdx = 121 >= 121, failed."},
        {"TX_TAS", false, 0, 0, CAL_DATA_TAS_TX, 341,
         translator + "FillTxFhcCmdV9(), type = TX_TAS, txBlkIdx = 341 >= 341, failed."},
        {"TX_PD_EXT1_BASE", true, 0, 0, CAL_DATA_TX, 102,
         translator + "FillTxFhcCmdV9r(), type = TX_PD_EXT1_BASE, txBlkIdx = 102 >= 102, failed."},
        {"TX_PD_EXT1_TAS", true, 0, 0, CAL_DATA_TAS_TX, 251,
         translator + "FillTxFhcCmdV9r(), type = TX_PD_EXT1_TAS, txBlkIdx = 251 >= 251, failed."},
        {"TX_WEXA1_BASE", false, kFhcTxWexa1Base, 0, CAL_DATA_TX, 174,
         translator +
             "FillTxFhcCmdV9Wexa1(), type = TX_WEXA1_BASE, txBlkIdx = 174 >= 174, failed."},
        {"TX_APT2_BASE", false, kFhcTxApt2Base, 0, CAL_DATA_TX, 104,
         translator + "FillTxFhcCmdV9Apt2(), type = TX_APT2_BASE, txBlkIdx = 104 >= 104, failed."},
        {"TX_APT2_TAS", false, kFhcTxApt2Base, kFhcTxApt2Tas, CAL_DATA_TAS_TX, 251,
         translator + "FillTxFhcCmdV9Apt2(), type = TX_APT2_TAS, txBlkIdx = 251 >= 251, failed."},
    };
    for (const auto& c : cases) {
        for (const size_t blocks : {c.blocks, c.blocks + 1}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(blocks));
            ClearRound();
            settings.pdGearExtension = c.gear;
            settings.txBaseType = c.txBase;
            settings.tasTxType = c.tasTx;
            sources.table1Sections = 0;
            AddTx(1, 16 * (blocks - 1) + 1, 0xFF, c.type);
            testing_support::CapturedLog log;
            if (blocks == c.blocks) {
                EXPECT_EQ(FailureCode(), 0);
                continue;
            }
            EXPECT_EQ(FailureCode(), 3000);
            EXPECT_STREQ(status.GetDetail(), "Index out of range:txBlkIdx");
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u) << c.line;
        }
    }
}

// A field of `width` bytes at `at`, read little-endian from raw bytes: the expected layouts
// below are the documented byte offsets, not the record structs'.
uint32_t FieldAt(const uint8_t* bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t b = 0; b < width; ++b) {
        value |= static_cast<uint32_t>(bytes[at + b]) << (8 * b);
    }
    return value;
}

struct Field {
    size_t at;
    size_t width;
    uint32_t value;
};

void ExpectFields(const uint8_t* bytes, const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        EXPECT_EQ(FieldAt(bytes, f.at, f.width), f.value) << "offset " << f.at;
    }
}

// A Tx base unit of two frequencies, the second its middle channel (unit 1: TAS state 1,
// verify index 41, band 3, 20 MHz), and an Rx unit of one (verify index 42) in one round at TRX
// ratio 1, as the record lays them out and as the phone is sent them: a 20-byte head and the
// verify entries, the used blocks and the elements in their order back to back.
TEST_F(PhoneRequestTest, TheRequestAndItsPackedFormFollowTheDocumentedLayout) {
    AddTx(1, 2, 1);
    AddRx(2, 1);
    const auto* record = reinterpret_cast<const uint8_t*>(&Compose());
    ExpectFields(record, {
                             // rat, switch time, Tx-to-Rx time, Rx start offset, verify count,
                             // reserved, then the element counts: all, Tx, APT2, V9r, Rx
                             {0, 4, 0},
                             {4, 1, 3},
                             {5, 1, 9},
                             {6, 2, 17},
                             {8, 2, 2},
                             {10, 2, 0},
                             {12, 4, 3},
                             {16, 4, 2},
                             {20, 4, 0},
                             {24, 4, 0},
                             {28, 4, 1},
                             // verify entry 0 (the Tx unit): type 0, TAS state, one block,
                             // verify index, band, reserved, aggregated bandwidth
                             {32, 4, 0},
                             {36, 1, 1},
                             {37, 1, 1},
                             {38, 2, 41},
                             {40, 2, 3},
                             {42, 2, 0},
                             {44, 4, 20000},
                             // verify entry 1 (the Rx unit): type 2, bandwidth 0
                             {48, 4, 2},
                             {52, 1, 0},
                             {53, 1, 1},
                             {54, 2, 42},
                             {56, 2, 3},
                             {58, 2, 0},
                             {60, 4, 0},
                             // the element order: Tx 0, Rx 0, Tx 1 (is_rx, is_pd_ext1, is_apt2,
                             // reserved, raw_idx)
                             {580288, 4, 0},
                             {580292, 2, 0},
                             {580294, 1, 1},
                             {580295, 3, 0},
                             {580298, 2, 0},
                             {580300, 4, 0},
                             {580304, 2, 1},
                             {580306, 4, 0},
                             // Tx element 0 at 1,920.1 MHz: type, TAS state, block, three steps,
                             // the PA levels of the modes' entries 1, 4, 7, reserved, verify
                             // index, the PRF values, frequency, bandwidth
                             {680032, 4, 0},
                             {680036, 1, 1},
                             {680037, 1, 0},
                             {680038, 1, 3},
                             {680039, 1, 51},
                             {680040, 1, 54},
                             {680041, 1, 57},
                             {680042, 4, 0},
                             {680046, 3, 0},
                             {680049, 1, 0},
                             {680050, 2, 41},
                             {680052, 2, 736},
                             {680054, 2, 640},
                             {680056, 2, 320},
                             {680058, 4, 0},
                             {680070, 2, 0},
                             {680072, 4, 1920100},
                             {680076, 4, 20000},
                             // Tx element 1, the middle channel at 1,921.1 MHz: its PRF
                             // values reversed, the levels of PA-table entries 2, 1, 0
                             {680080 + 6, 1, 3},
                             {680080 + 7, 1, 52},
                             {680080 + 8, 1, 51},
                             {680080 + 9, 1, 50},
                             {680080 + 20, 2, 320},
                             {680080 + 22, 2, 608},
                             {680080 + 24, 2, 704},
                             {680080 + 40, 4, 1921100},
                             // Rx element 0: type 2, TAS state, group, verify index, frequency
                             {1150804, 4, 2},
                             {1150808, 1, 0},
                             {1150809, 1, 0},
                             {1150810, 2, 42},
                             {1150812, 4, 2110000},
                             {1150816, 4, 0},
                         });

    MmrfFhcV9RequestHeader header{};
    std::vector<uint8_t> data;
    ASSERT_TRUE(GenerateDutCommand(0, *request, &header, &data));
    // rat, the three times, 32 verify bytes, 32 + 452 + 72 with the blocks, two entries,
    // reserved, three elements.
    ExpectFields(reinterpret_cast<const uint8_t*>(&header), {{0, 4, 0},
                                                             {4, 1, 3},
                                                             {5, 1, 9},
                                                             {6, 2, 17},
                                                             {8, 2, 32},
                                                             {10, 2, 556},
                                                             {12, 2, 2},
                                                             {14, 2, 0},
                                                             {16, 4, 3}});
    ASSERT_EQ(data.size(), 556u + 48 + 12 + 48);
    const struct {
        size_t at;
        size_t from;
        size_t bytes;
    } pieces[] = {{0, 32, 32},       {32, 12960, 452},   {484, 353240, 72},
                  {556, 680032, 48}, {604, 1150804, 12}, {616, 680080, 48}};
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.at);
        EXPECT_EQ(std::memcmp(data.data() + p.at, record + p.from, p.bytes), 0);
    }
}

// The composition's lines for the same round, in order: the head, the count and start position
// of every unit type, each unit's verify position and entry, the element counts, one dump line
// per element (the PRF values it sends), and the request's head.
TEST_F(PhoneRequestTest, TheCompositionLogsEachStageOfTheRound) {
    AddTx(1, 2, 1);
    AddRx(2, 1);
    testing_support::CapturedLog log;
    Compose();
    std::vector<std::string> expected = {
        "QUORCalibrationLibrary::CCalibrationPlanTranslator::ComposeFhcCmdV9()",
        "[Param] arrangement unit count in each round: 2",
    };
    const int counts[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    int start = 0;
    for (int type = 0; type < 10; ++type) {
        expected.push_back("calTypeCount[" + std::to_string(type) +
                           "]=" + std::to_string(counts[type]));
        expected.push_back("calTypeCurrSeqPosi[" + std::to_string(type) +
                           "]=" + std::to_string(start));
        start += counts[type];
    }
    const std::vector<std::string> rest = {
        "Use verifySeqIdx=0",
        "Update calTypeCurrSeqPosi[0]=1",
        "(0) trx_type=0, tas_state=1, blk_ind_cnt=1, verify_idx=41, band=3, agg_bw_khz=20000",
        "Use verifySeqIdx=1",
        "Update calTypeCurrSeqPosi[1]=2",
        "(1) trx_type=2, tas_state=0, blk_ind_cnt=1, verify_idx=42, band=3, agg_bw_khz=0",
        "m_trx_freq_ratio=1, verify_seq_cnt=2, tx_elm_raw_cnt=2, tx_pd_ext1_elm_raw_cnt=0, "
        "tx_apt2_elm_raw_cnt=0, rx_elm_raw_cnt=1, elm_raw_cnt=3,",
        "(   0) [TX] raw_idx=0, freqKhz=1920100, bw=20000, blk=0, verify_idx=41, "
        "pa_seq_num=3(736, 640, 320)",
        "(   1) [RX] raw_idx=0, freqKhz=2110000, blk=0, verify_idx=42",
        "(   2) [TX] raw_idx=1, freqKhz=1921100, bw=20000, blk=0, verify_idx=41, "
        "pa_seq_num=3(320, 608, 704)",
        "FHC Cmd Info: rat: 0, switch_time: 3, tx_rx_switch_time: 9, "
        "rx_instrument_meas_start_offset: 17, verify_seq_cnt: 2, elm_raw_cnt: 3, "
        "tx_elm_raw_cnt:2, tx_pd_ext1_elm_raw_cnt:0, rx_elm_raw_cnt:1, tx_apt2_elm_raw_cnt:0",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Each expected line, whole, after the one before it.
    size_t next = 0;
    for (const auto& line : log.Lines()) {
        if (next < expected.size() && line.text == expected[next]) {
            ++next;
        }
    }
    EXPECT_EQ(next, expected.size())
        << "missing or out of order: " << (next < expected.size() ? expected[next] : "");
}

// The 80-byte (V9r) and 52-byte (APT2) elements of a unit's first frequency, field by field,
// with their flags in the order entry and their counts in the head (the APT2 unit's middle
// channel is its second frequency).
TEST_F(PhoneRequestTest, TheEightyAndFiftyTwoByteElementsFollowTheDocumentedLayout) {
    settings.pdGearExtension = true;
    AddTx(1, 1);
    const auto* v9r = reinterpret_cast<const uint8_t*>(&Compose());
    ExpectFields(v9r, {
                          {12, 4, 1},
                          {16, 4, 0},
                          {24, 4, 1},
                          {580288, 1, 0},
                          {580289, 1, 1},
                          {580290, 1, 0},
                          {580291, 1, 0},
                          {580292, 2, 0},
                          // type 6, TAS state, block, three steps, the levels of the entries
                          // carrying 736 and 640 (none carries 320), verify index, PRF values,
                          // frequency, bandwidth
                          {1284820, 4, 6},
                          {1284824, 1, 1},
                          {1284825, 1, 0},
                          {1284826, 1, 3},
                          {1284827, 1, 50},
                          {1284828, 1, 51},
                          {1284829, 1, 0},
                          {1284830, 4, 0},
                          {1284844, 4, 0},
                          {1284848, 2, 41},
                          {1284850, 2, 736},
                          {1284852, 2, 640},
                          {1284854, 2, 320},
                          {1284856, 4, 0},
                          {1284888, 4, 0},
                          {1284892, 4, 1920100},
                          {1284896, 4, 20000},
                      });

    ClearRound();
    settings.pdGearExtension = false;
    settings.txBaseType = kFhcTxApt2Base;
    AddTx(1, 2, 1);
    const auto* apt2 = reinterpret_cast<const uint8_t*>(&Compose());
    ExpectFields(apt2, {
                           {12, 4, 2},
                           {16, 4, 0},
                           {20, 4, 2},
                           {580288, 1, 0},
                           {580289, 1, 0},
                           {580290, 1, 1},
                           {580291, 1, 0},
                           {580292, 2, 0},
                           // the 48-byte layout, table-0 levels (entry byte 5: 60 + e), then
                           // the table byte and three reserved bytes
                           {941920, 4, 10},
                           {941924, 1, 1},
                           {941926, 1, 3},
                           {941927, 1, 61},
                           {941928, 1, 64},
                           {941929, 1, 67},
                           {941938, 2, 41},
                           {941940, 2, 736},
                           {941944, 2, 320},
                           {941960, 4, 1920100},
                           {941964, 4, 20000},
                           {941968, 4, 0},
                       });
}

// The phone takes the used blocks family by family in its own order (Tx base, APT2 base, TAS
// Tx, APT2 TAS, V9r base, V9r TAS, Rx base, LMHB, CB, TAS Rx, WEXA1 Tx, WEXA1 Rx), which is not
// the verify entries' order by unit type; each block is the record's, at its array's offset.
TEST_F(PhoneRequestTest, ThePackedFormTakesTheBlocksFamilyByFamily) {
    const struct {
        const char* name;
        bool pdGear;
        uint32_t txBase;
        uint32_t rxBase;
        uint32_t tasTx;
        // record offset and size of each block, in the packed order
        std::vector<std::pair<size_t, size_t>> blocks;
    } cases[] = {
        {"V9",
         false,
         0,
         0,
         0,
         {{12960, 452}, {67652, 128}, {353240, 72}, {403496, 48}, {449576, 48}, {495656, 24}}},
        {"V9r",
         true,
         0,
         0,
         0,
         {{111300, 516}, {163932, 160}, {353240, 72}, {403496, 48}, {449576, 48}, {495656, 24}}},
        {"APT2",
         false,
         kFhcTxApt2Base,
         0,
         kFhcTxApt2Tas,
         {{250724, 532}, {306052, 188}, {353240, 72}, {403496, 48}, {449576, 48}, {495656, 24}}},
        {"WEXA1",
         false,
         kFhcTxWexa1Base,
         kFhcRxWexa1Base,
         0,
         {{67652, 128}, {403496, 48}, {449576, 48}, {495656, 24}, {204092, 268}, {532520, 56}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRound();
        settings.pdGearExtension = c.pdGear;
        settings.txBaseType = c.txBase;
        settings.rxBaseType = c.rxBase;
        settings.tasTxType = c.tasTx;
        AddRx(1, 1, CAL_DATA_TAS_RX);
        AddRx(2, 1, CAL_DATA_RX_CB);
        AddRx(3, 1, CAL_DATA_RX_LMHB);
        AddRx(4, 1);
        AddTx(5, 1, 0xFF, CAL_DATA_TAS_TX);
        AddTx(6, 1);
        const auto* record = reinterpret_cast<const uint8_t*>(&Compose());
        MmrfFhcV9RequestHeader header{};
        std::vector<uint8_t> data;
        ASSERT_TRUE(GenerateDutCommand(0, *request, &header, &data));
        size_t at = 6 * 16;
        ASSERT_EQ(std::memcmp(data.data(), record + 32, at), 0);
        for (const auto& block : c.blocks) {
            SCOPED_TRACE(block.first);
            ASSERT_LE(at + block.second, data.size());
            EXPECT_EQ(std::memcmp(data.data() + at, record + block.first, block.second), 0);
            const std::vector<uint8_t> zero(block.second, 0);
            EXPECT_NE(std::memcmp(record + block.first, zero.data(), block.second), 0);
            at += block.second;
        }
        EXPECT_EQ(FieldAt(reinterpret_cast<const uint8_t*>(&header), 10, 2), at);
    }
}

TEST_F(PhoneRequestTest, AnNrRoundWritesRatOne) {
    settings = FhcRequestSettings{1, 0, 0, 0, 1, false, 0, 0, 0};
    AddRx(1, 1);
    const MmrfFhcV9StartRequest& r = Compose();
    EXPECT_EQ(r.rat, 1u);
    EXPECT_EQ(r.switchTime, 0);
}

// An APT2 unit of 16 or 10 frequencies (middle channel 5, PRF 576, 480, 320 there) whose
// data unit holds a table 1 of two sections: every frequency sends table 0 (levels at entry
// byte 5: 60 + e), the middle channel reversed; then, behind every slot where the instrument
// plays its table-1 steps, one table-1 element of the middle channel: its first two reversed
// powers at the table-1 levels (entry byte 6: 70 + e) of entries 1 and 0.
TEST_F(PhoneRequestTest, AnApt2UnitSendsItsTableOneStepsLast) {
    for (const size_t freqs : {16u, 10u}) {
        SCOPED_TRACE(freqs);
        ClearRound();
        settings.txBaseType = kFhcTxApt2Base;
        sources.table1Sections = 2;
        AddTx(1, freqs, 5);
        AddTx(2, 4, 0xFF)->m_pCalUnit->MutableRouteKey().carkits = {9};
        AddRx(3, 4);
        const MmrfFhcV9StartRequest& r = Compose();
        // Both units' table-1 elements, in round order, close the round.
        ASSERT_EQ(r.txApt2ElementCount, freqs + 4 + 2);
        EXPECT_EQ(r.txElementCount, 0u);
        EXPECT_EQ(r.verify[0].trxType, kFhcTxApt2Base);
        const uint32_t last = r.elementCount - 2;
        ASSERT_EQ(r.order[last].isApt2, 1);
        ASSERT_EQ(r.txApt2Element[r.order[last + 1].rawIndex].table, 1);
        const MmrfFhcV9TxApt2Element& table1 = r.txApt2Element[r.order[last].rawIndex];
        EXPECT_EQ(table1.table, 1);
        EXPECT_EQ(table1.base.frequencyKhz, 1920100u + 5000u);
        EXPECT_EQ(table1.base.paStepCount, 2);
        EXPECT_EQ(std::vector<int16_t>(table1.base.prf, table1.base.prf + 2),
                  (std::vector<int16_t>{320, 480}));
        EXPECT_EQ(std::vector<uint8_t>(table1.base.paLevel, table1.base.paLevel + 2),
                  (std::vector<uint8_t>{71, 70}));
        for (uint32_t i = 0; i < r.txApt2ElementCount - 2; ++i) {
            const MmrfFhcV9TxElement& e = r.txApt2Element[i].base;
            SCOPED_TRACE(i);
            EXPECT_EQ(r.txApt2Element[i].table, 0);
            const bool middle = e.verifyIndex == 41 && e.frequencyKhz == 1920100u + 5000u;
            const bool lastOfUnit2 = e.verifyIndex == 42 && e.frequencyKhz == 1920200u + 3000u;
            EXPECT_EQ(std::vector<uint8_t>(e.paLevel, e.paLevel + 3),
                      middle || lastOfUnit2 ? (std::vector<uint8_t>{62, 61, 60})
                                            : (std::vector<uint8_t>{61, 64, 67}));
        }
        // The instrument's step form plays the same Tx steps, its table-1 steps last.
        const FhcStepFormSettings steps{0, 3, 9, 2, 1, false, 0, 0};
        const FhcStepForm form =
            CFhcStepFormComposer(0, config, sources, steps, &status).ComposeV9(round, false);
        std::vector<double> played;
        for (const FhcInstrumentStep& step : form.steps) {
            if (step.type == kFhcStepTx) {
                played.push_back(step.tx.powerDbm);
            }
        }
        std::vector<double> sent;
        for (uint32_t n = 0; n < r.elementCount; ++n) {
            if (r.order[n].isApt2) {
                const MmrfFhcV9TxElement& e = r.txApt2Element[r.order[n].rawIndex].base;
                for (uint32_t s = 0; s < e.paStepCount; ++s) {
                    sent.push_back(e.prf[s] / 32.0);
                }
            }
        }
        EXPECT_EQ(played, sent);
    }
}

TEST_F(PhoneRequestTest, AnApt2TasUnitGetsItsCarkitRecordFromItsBaseBlock) {
    settings.tasTxType = kFhcTxApt2Tas;
    AddTx(1, 1, 0xFF, CAL_DATA_TAS_TX);
    const MmrfFhcV9StartRequest& r = Compose();
    EXPECT_EQ(r.verify[0].trxType, kFhcTxApt2Tas);
    const MmrfFhcV9TxApt2TasBlock& tas = r.txApt2TasBlock[0];
    EXPECT_EQ(tas.carkit, 7);
    EXPECT_EQ(tas.bandwidthIndex, 2);
    EXPECT_EQ(tas.one, 1);
    EXPECT_EQ(tas.paGain[0][2], 32 + 12 + 256 * (32 + 13));  // entry 2, bytes 12 and 13
    EXPECT_EQ(tas.paGain[1][9], 144 + 14 + 256 * (144 + 15));
    EXPECT_EQ(tas.entryByte[0][8], 128 + 3);
    EXPECT_EQ(tas.entryByte[3][0], 8);
    EXPECT_EQ(tas.paGainCompensation[1][2], 0x12);  // low byte of 0x1212
    EXPECT_EQ(tas.couplerLoss[2], -302);
    EXPECT_EQ(tas.detectorCompensation[2][15], 0xFD);  // low byte of -3
}

TEST_F(PhoneRequestTest, AnApt2RoundRefusesWhatItCannotPlay) {
    const struct {
        const char* name;
        size_t tas;
        bool plainTas;
        bool dummy;
        int32_t code;
    } cases[] = {
        {"4,016 APT2 elements", 2352, false, false, 0},
        {"4,017 APT2 elements", 2353, false, false, 3000},
        {"a plain TAS Tx unit in an APT2 round", 1, true, false, 3000},
        {"a dummy sends no table-1 element", 0, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRound();
        settings.txBaseType = kFhcTxApt2Base;
        settings.tasTxType = c.plainTas ? 0u : uint32_t{kFhcTxApt2Tas};
        sources.table1Sections = c.tas > 1 ? 0 : 3;
        CTxArrangementUnit* base = AddTx(1, c.tas > 1 ? 1664 : 3, 1);
        if (c.dummy) {
            base->isDummyArrgmtTx = true;
            base->SetFreqList({1920100, 1921100, 1922100});
            base->SetAssignedPrfList(std::vector<std::vector<int16_t>>(3, {320}));
        }
        if (c.tas != 0) {
            AddTx(2, c.tas, 0xFF, CAL_DATA_TAS_TX);
        }
        testing_support::CapturedLog log;
        EXPECT_EQ(FailureCode(), c.code);
        if (c.tas == 2353) {
            EXPECT_EQ(
                log.Count(LOG_LEVEL_ERROR, "tx_apt2_elm_raw_cnt=4017 >= 4017, overflow, failed"),
                1u);
        }
        if (c.dummy) {
            EXPECT_EQ(request->txApt2ElementCount, 3u);
        }
    }
}

// An APT2 round whose last Tx base unit is a dummy trigger still sends the table-1 element of
// a real unit before it: the round is composed, the element closes it.
TEST_F(PhoneRequestTest, AnApt2RoundEndingInADummySendsTheTableOneElementsBeforeIt) {
    settings.txBaseType = kFhcTxApt2Base;
    sources.table1Sections = 2;
    AddTx(1, 3, 1);
    CTxArrangementUnit* dummy = AddTx(2, 3, 0xFF);
    dummy->isDummyArrgmtTx = true;
    dummy->SetFreqList({1920100, 1921100, 1922100});
    dummy->SetAssignedPrfList(std::vector<std::vector<int16_t>>(3, {320}));
    ASSERT_EQ(FailureCode(), 0);
    // Three table-0 elements of each unit and the real unit's table-1 element.
    ASSERT_EQ(request->txApt2ElementCount, 7u);
    const MmrfFhcV9ElementOrder& last = request->order[request->elementCount - 1];
    ASSERT_EQ(last.isApt2, 1);
    EXPECT_EQ(request->txApt2Element[last.rawIndex].table, 1);
    EXPECT_EQ(request->txApt2Element[last.rawIndex].base.verifyIndex, 41);
}

// A Tx form that reads the unit's first car kit (the middle channel's mask, a TAS block's
// car-kit byte) refuses a unit without car kits with its line and 3000 instead of reading an
// empty list; the PD-gear base form reads none and is composed.
TEST_F(PhoneRequestTest, TxFormsReadingACarkitRefuseAUnitWithoutOne) {
    const std::string translator = "QUORCalibrationLibrary::CCalibrationPlanTranslator::";
    const struct {
        const char* name;
        bool pdGear;
        bool apt2;
        uint32_t type;
        const char* method;  // nullptr: composed
    } cases[] = {
        {"generation-7 base", false, false, CAL_DATA_TX, "FillTxFhcCmdV9"},
        {"generation-7 TAS", false, false, CAL_DATA_TAS_TX, "FillTxFhcCmdV9"},
        {"PD-gear base", true, false, CAL_DATA_TX, nullptr},
        {"PD-gear TAS", true, false, CAL_DATA_TAS_TX, "FillTxFhcCmdV9r"},
        {"APT2 base", false, true, CAL_DATA_TX, "FillTxFhcCmdV9Apt2"},
        {"APT2 TAS", false, true, CAL_DATA_TAS_TX, "FillTxFhcCmdV9Apt2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRound();
        settings.pdGearExtension = c.pdGear;
        settings.txBaseType = c.apt2 ? uint32_t{kFhcTxApt2Base} : 0u;
        settings.tasTxType = c.apt2 ? uint32_t{kFhcTxApt2Tas} : 0u;
        sources.table1Sections = 0;
        CTxArrangementUnit* unit = AddTx(1, 3, 1, c.type);
        unit->m_pCalUnit->MutableRouteKey().carkits.clear();
        testing_support::CapturedLog log;
        if (c.method == nullptr) {
            EXPECT_EQ(FailureCode(), 0);
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "txCarkit is empty"), 0u);
            EXPECT_EQ(request->verify[0].trxType, kFhcTxPdExt1Base);
            EXPECT_EQ(request->txPdExt1ElementCount, 3u);
            continue;
        }
        EXPECT_EQ(FailureCode(), 3000);
        EXPECT_EQ(status.GetDetail(), translator + c.method);
        EXPECT_EQ(
            log.Count(LOG_LEVEL_ERROR, translator + c.method + "() txCarkit is empty, failed."),
            1u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
