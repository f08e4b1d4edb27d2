// The generation-6 band form of a round: Tx blocks per frequency slot with the middle channel
// reversed, Rx SC blocks of both power modes, GBG blocks with runs of equal powers merged,
// the offsets the instrument adds, its printout and totals, and the refusals of what the form
// cannot hold.

#include "fhc/band_form_composer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calibration_plan_test_support.h"
#include "fhc/instruction_printout.h"
#include "foundation/ports/captured_log.h"
#include "phone_request_test_support.h"
#include "platform/quor_core_mmrf_fhc_v7_records.h"

namespace QUORCalibrationLibrary {
namespace {

using plan_testing::RequestSources;
using plan_testing::UnitSet;

// Builds rounds of Tx and Rx units in a fixture, composes them into the instrument's band form and
// checks the resulting blocks, offsets and time totals, or the refusal. AddTx and AddRx fill the
// round, Compose turns it into the form, and FailureCode wraps Compose for rounds that may be
// refused. These helpers share the round, the sources and the status, so a test that goes through
// several rounds calls Reset first and then adds its units again. PrintInstFhcCmd reads the
// composed form afterwards, and the last test checks byte positions in the V7 records without the
// fixture.
constexpr uint8_t kSwitchMs = 3;
// The switch, Tx/Rx and Tx width times are 3, 7 and 2, all different, so two settings swapped on
// their way into the form would fail an equality check.
constexpr uint8_t kTxRxMs = 7;
constexpr uint8_t kTxWidthMs = 2;

class BandFormTest : public plan_testing::RoundTest {
  public:
    // The default middle index 0xFF lies beyond the one to three frequencies used here, so no
    // channel is reversed unless a test asks for it. The returned pointer lets a test alter the
    // unit before it composes.
    CTxArrangementUnit* AddTx(uint16_t number, size_t freqs, uint8_t middle = 0xFF) {
        CTxCalibrationUnit* cal = units.Tx(number, 3, 7, freqs);
        cal->m_midChannelIdx = middle;
        return Place(std::make_unique<CTxArrangementUnit>(), cal);
    }
    // The type goes to the calibration unit and the path to the arrangement unit, and nothing here
    // makes them agree. A type-2 unit needs its path passed as well: with the default RX_T1_SC it
    // is refused with 3000.
    CRxArrangementUnit* AddRx(uint16_t number, size_t freqs, uint32_t type = CAL_DATA_RX_TYPE1,
                              uint32_t path = RX_T1_SC) {
        CRxArrangementUnit* unit =
            Place(std::make_unique<CRxArrangementUnit>(), units.Rx(number, 3, type, 5, 6, freqs));
        unit->pathType = path;
        return unit;
    }
    const FhcBandFormInstruction& Compose() {
        // A new form for each call keeps blocks of an earlier round out of this one. It also ends
        // the life of the previous form, so a reference from an earlier Compose must not be read
        // any more.
        instruction = std::make_unique<FhcBandFormInstruction>();
        // The values are matched to the fields by position alone. The leading 1 is the RAT index
        // that the slot test expects back as ratIdx.
        const FhcStepFormSettings settings{1, kSwitchMs, kTxRxMs, kTxWidthMs, 1, false, 0, 0};
        CFhcBandFormComposer(0, sources, settings, &status)
            .ComposeInstInstructionV8(round, instruction.get());
        return *instruction;
    }
    // Returns 0 when the form is composed, so one table can hold accepted and refused rounds.
    // Anything thrown that is not a CQuorErrorStatus passes through and fails the test.
    int32_t FailureCode() {
        try {
            Compose();
        } catch (const CQuorErrorStatus& thrown) {
            // A refusal is reported twice, by the thrown object and through the status handed to
            // the composer, and both must carry the same code.
            EXPECT_EQ(thrown.GetCode(), status.GetCode());
            return thrown.GetCode();
        }
        return 0;
    }
    // Cases change the power lists and step counts as well as the round, so both go back to their
    // starting state. The old form stays until the next Compose replaces it.
    void Reset() {
        ClearRound();
        sources = RequestSources{};
    }

    // Index 0 of its power and step lists is HPM and index 1 is LPM. Untouched, it gives two HPM
    // powers and one LPM power for SC, three and one for GBG.
    RequestSources sources;
    std::unique_ptr<FhcBandFormInstruction> instruction;
};

// A Tx unit of 3 frequencies (PRF 736-32i, 640-32i, 320; middle channel 1), an RX_Type1 unit
// of 3 (HPM -50, -60 dBm, LPM -80 dBm) and a type-2 GBG unit of 2 (HPM 10, 10, 8 dBm, LPM
// -20 dBm).
TEST_F(BandFormTest, SlotsHoldTheUnitsBlocksAndTheOffsetsStaySeparate) {
    AddTx(1, 3, 1);
    AddRx(2, 3);
    AddRx(3, 2, CAL_DATA_RX_TYPE2, RX_T2_GBG);
    const FhcBandFormInstruction& in = Compose();
    EXPECT_EQ(in.ratIdx, 1);
    EXPECT_EQ(in.num_of_band, 1);
    EXPECT_EQ(in.bRxOnlyBand, 0);
    EXPECT_EQ(in.tx_to_rx_time, kTxRxMs);
    EXPECT_EQ(in.switch_time, kSwitchMs);
    EXPECT_EQ(in.tx_step_width, kTxWidthMs);
    const FhcTrxBandParam& band = in.sTRxBandParam[0];
    EXPECT_EQ(band.rfBand, 3);
    // The offsets are kept once per band and are not added to the block frequencies: the first Tx
    // block below still reads 1920100, not 1920190.
    EXPECT_EQ(band.txFreqOffset, 90u);
    EXPECT_EQ(band.rxScFreqOffset, 150u);
    EXPECT_EQ(band.rxGbgFreqOffset, 0u);
    EXPECT_EQ(band.iNumberOfTxFrequencySteps, 3);
    EXPECT_EQ(band.iNumberOfRxFrequencySteps, 3);
    // Powers in dBm are PRF / 32. Frequency 0 has 736, 640 and 320, giving 23, 20 and 10.
    // Frequency 1 would give 22, 19 and 10, but as the middle channel it runs backwards: 10, 19,
    // 22.
    const double tx[3][3] = {{23.0, 20.0, 10.0}, {10.0, 19.0, 22.0}, {21.0, 18.0, 10.0}};
    for (uint32_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const FhcBandTxFrequencyStep& step = band.sTxFreqSteps[j];
        ASSERT_EQ(step.totalTxBlkCount, 1);
        EXPECT_EQ(step.txBlock[0].frequency, 1920100u + 1000u * j);
        ASSERT_EQ(step.txBlock[0].pwrStepNum, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(step.txBlock[0].powerSteps[i], tx[j][i]);
        }
        const FhcBandRxFrequencyStep& rx = band.sRxFreqSteps[j];
        ASSERT_EQ(rx.totalRxScBlkCount, 1);
        EXPECT_EQ(rx.rxScBlk[0].frequency, 2110000u + 1000u * j);
        // HPM and LPM powers share one list, HPM first: two HPM steps and then the LPM step at
        // index 2.
        ASSERT_EQ(rx.rxScBlk[0].pwrStepNum, 3);
        EXPECT_DOUBLE_EQ(rx.rxScBlk[0].powerSteps[1], -60.0);
        EXPECT_DOUBLE_EQ(rx.rxScBlk[0].powerSteps[2], -80.0);
        EXPECT_EQ(rx.rxScBlk[0].pwrStepDuration[2], 1);
        // The GBG unit has two frequencies, so the third slot holds an SC block but no GBG block.
        ASSERT_EQ(rx.totalRxGbgBlkCount, j < 2 ? 1 : 0);
    }
    const FhcBandRxGbgBlock& gbg = band.sRxFreqSteps[1].rxGbgBlk[0];
    EXPECT_EQ(gbg.frequency, 2111000u);
    ASSERT_EQ(gbg.hpmPwrStepNum, 2);
    // The HPM powers 10, 10, 8 become two steps: 10 dBm with duration 2 and 8 dBm with duration 1.
    // The total time stays 3 although the step count drops.
    EXPECT_DOUBLE_EQ(gbg.hpmPowerSteps[0], 10.0);
    EXPECT_EQ(gbg.hpmPwrStepDuration[0], 2);
    EXPECT_DOUBLE_EQ(gbg.hpmPowerSteps[1], 8.0);
    EXPECT_EQ(gbg.hpmPwrStepDuration[1], 1);
    ASSERT_EQ(gbg.lpmPwrStepNum, 1);
    EXPECT_DOUBLE_EQ(gbg.lpmPowerSteps[0], -20.0);
    // The slot after the last frequency must stay empty.
    EXPECT_EQ(band.sTxFreqSteps[3].totalTxBlkCount, 0);
    // Tx: 9 steps of 2 ms, 3 Tx/Rx switches; SC: 9 steps, 3 switches; GBG: 2 x (2 + 1 + 1) ms,
    // 2 switches.
    const FhcStepDurations durations = PrintInstFhcCmd(0, in, &status);
    EXPECT_EQ(durations.txMs, 9u * kTxWidthMs);
    EXPECT_EQ(durations.rxMs, 9u + 8u);
    // By slot, the first two take 7 + 3 + 3 = 13 ms each and the third, without GBG, 7 + 3 = 10
    // ms, together 36 ms.
    EXPECT_EQ(durations.switchMs, 3u * kTxRxMs + 5u * kSwitchMs);
}

// Three Tx blocks in one frequency step: two switch times and one Tx/Rx switch time; a round
// whose only Tx unit is a dummy is an Rx-only band.
TEST_F(BandFormTest, AStepOfThreeTxBlocksSwitchesTwiceThenTurnsToRx) {
    AddTx(1, 1);
    AddTx(2, 1);
    CTxArrangementUnit* dummy = AddTx(3, 1);
    // A dummy takes its frequency and PRF from the lists set on the arrangement unit. It still
    // fills a Tx block, which is why three blocks are expected.
    dummy->isDummyArrgmtTx = true;
    dummy->SetFreqList({1921000});
    dummy->SetAssignedPrfList({{320}});
    const FhcBandFormInstruction& in = Compose();
    ASSERT_EQ(in.sTRxBandParam[0].sTxFreqSteps[0].totalTxBlkCount, 3);
    const FhcStepDurations durations = PrintInstFhcCmd(0, in, &status);
    // Two changes between three blocks and one turn to Rx: 2 x 3 + 7 = 13 ms.
    EXPECT_EQ(durations.switchMs, 2u * kSwitchMs + kTxRxMs);
    // Two real Tx units stand beside the dummy, so the band is not Rx-only.
    EXPECT_EQ(in.bRxOnlyBand, 0);
    Reset();
    CTxArrangementUnit* only = AddTx(1, 1);
    only->isDummyArrgmtTx = true;
    only->SetFreqList({1921000});
    only->SetAssignedPrfList({{320}});
    EXPECT_EQ(Compose().bRxOnlyBand, 1);
}

TEST_F(BandFormTest, WhatTheFormCannotHoldIsRefused) {
    const struct {
        const char* name;
        int32_t code;
        // A plain function pointer takes only lambdas without captures, so each case reaches the
        // fixture through its argument. That works because the fixture's members are public: the
        // test body is a derived class and could not use protected ones through a base pointer.
        void (*prepare)(BandFormTest*);
    } cases[] = {
        {"an empty round", 3000, [](BandFormTest*) {}},
        {"10 Tx powers", 0,
         [](BandFormTest* t) {
             // The downcast holds because AddTx always places a CTxCalibrationUnit. Ten powers is
             // the most a Tx block takes; the next case adds one more.
             static_cast<CTxCalibrationUnit*>(t->AddTx(1, 1)->m_pCalUnit)
                 ->m_prfByFreq[0]
                 .assign(10, 0);
         }},
        {"11 Tx powers", 3000,
         [](BandFormTest* t) {
             static_cast<CTxCalibrationUnit*>(t->AddTx(1, 1)->m_pCalUnit)
                 ->m_prfByFreq[0]
                 .assign(11, 0);
         }},
        {"100 Tx blocks in a slot", 0,
         [](BandFormTest* t) {
             // Units of one frequency each all land in slot 0, so the number of units is the
             // number of blocks in that slot.
             for (uint16_t i = 0; i < 100; ++i) {
                 t->AddTx(i, 1);
             }
         }},
        {"101 Tx blocks in a slot", 3000,
         [](BandFormTest* t) {
             for (uint16_t i = 0; i < 101; ++i) {
                 t->AddTx(i, 1);
             }
         }},
        {"48 SC blocks in a slot", 0,
         [](BandFormTest* t) {
             for (uint16_t i = 0; i < 48; ++i) {
                 t->AddRx(i, 1);
             }
         }},
        {"49 SC blocks in a slot", 3000,
         [](BandFormTest* t) {
             for (uint16_t i = 0; i < 49; ++i) {
                 t->AddRx(i, 1);
             }
         }},
        {"5 GBG blocks in a slot", 3000,
         [](BandFormTest* t) {
             for (uint16_t i = 0; i < 5; ++i) {
                 t->AddRx(i, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
             }
         }},
        {"20 SC powers of both modes", 0,
         [](BandFormTest* t) {
             // The limit of 20 counts both modes together: 10 + 10 just fits, while 11 + 10 in the
             // next case is refused although neither list is too long alone.
             t->sources.cellPowers[0].assign(10, -1600);
             t->sources.cellPowers[1].assign(10, -1600);
             t->AddRx(1, 1);
         }},
        {"21 SC powers of both modes", 3000,
         [](BandFormTest* t) {
             t->sources.cellPowers[0].assign(11, -1600);
             t->sources.cellPowers[1].assign(10, -1600);
             t->AddRx(1, 1);
         }},
        {"49 GBG HPM powers", 3000,
         [](BandFormTest* t) {
             t->sources.gbgPowers[0].assign(49, 0);
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         }},
        {"an LMHB unit", 3000, [](BandFormTest* t) { t->AddRx(1, 1, CAL_DATA_RX_LMHB); }},
        {"a type-2 unit of path type 0", 3000,
         [](BandFormTest* t) { t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T1_SC); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset has to come before the case's own changes, or it would undo them.
        Reset();
        c.prepare(this);
        EXPECT_EQ(FailureCode(), c.code);
    }
}

// Cell powers that disagree with their step count, or more steps than a block holds, are
// refused with the line of the block kind and power mode.
TEST_F(BandFormTest, EachCellPowerRefusalNamesItsBlockAndPowerMode) {
    // The logged lines name CCalibrationPlanTranslator rather than the composer, and the
    // comparison below is on the whole text, so the prefix must match exactly.
    const std::string sc =
        "QUORCalibrationLibrary::CCalibrationPlanTranslator::FillRxType1InstParam() ";
    const std::string gbg =
        "QUORCalibrationLibrary::CCalibrationPlanTranslator::FillRxType2GbgInstParam() ";
    const struct {
        const char* name;
        void (*prepare)(BandFormTest*);
        std::string line;
    } cases[] = {
        {"SC HPM count",
         [](BandFormTest* t) {
             t->sources.scSteps[0] = 3;
             t->AddRx(1, 1);
         },
         sc + "pwrMode = 0, vecCellPower.size() = 2 != totalCalStep = 3,  failed."},
        {"SC LPM count",
         [](BandFormTest* t) {
             // A step count of zero does not skip the mode: one LPM power against zero steps is
             // still a mismatch.
             t->sources.scSteps[1] = 0;
             t->AddRx(1, 1);
         },
         sc + "pwrMode = 1, vecCellPower.size() = 1 != totalCalStep = 0,  failed."},
        {"21 SC HPM steps",
         [](BandFormTest* t) {
             // With scSteps left alone the step count follows the list, so 21 powers report 21
             // steps. The count check passes and the limit check refuses.
             t->sources.cellPowers[0].assign(21, -1600);
             t->AddRx(1, 1);
         },
         sc + "powerModeIdx = 0, totalCalStep = 21 > 20,  failed."},
        {"GBG HPM count",
         [](BandFormTest* t) {
             t->sources.gbgSteps[0] = 4;
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         },
         gbg + "powerModeIdx = 0, vecCellPower.size() = 3 != rxGbgHpmCalStep = 4,  failed."},
        {"GBG LPM count",
         [](BandFormTest* t) {
             t->sources.gbgSteps[1] = 2;
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         },
         gbg + "powerModeIdx = 1, vecCellPower.size() = 1 != rxGbgLpmCalStep = 2,  failed."},
        {"49 GBG HPM steps",
         [](BandFormTest* t) {
             t->sources.gbgPowers[0].assign(49, 0);
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         },
         gbg + "powerModeIdx = 0, rxGbgHpmCalStep = 49 > 48,  failed."},
        {"49 GBG LPM steps",
         [](BandFormTest* t) {
             t->sources.gbgPowers[1].assign(49, 0);
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         },
         gbg + "powerModeIdx = 1, rxGbgLpmCalStep = 49 > 48,  failed."},
        // A getter failing with anything but an error status is named by its call.
        {"SC LPM powers fail plainly",
         [](BandFormTest* t) {
             t->sources.plainFailure = "RxScCellPowers";
             // Mode 1 lets the HPM read succeed first, so the failure is met at the LPM read.
             t->sources.plainFailureMode = 1;
             t->AddRx(1, 1);
         },
         sc + "GetRxScCellPower(isAnchor:0, powerMode:1) failed."},
        {"an anchor unit's SC HPM powers fail plainly",
         [](BandFormTest* t) {
             t->sources.plainFailure = "RxScCellPowers";
             // The anchor type is what turns isAnchor into 1 in the logged call.
             t->AddRx(1, 1, CAL_DATA_RX_TYPE1_ANCHOR);
         },
         sc + "GetRxScCellPower(isAnchor:1, powerMode:0) failed."},
        {"the GBG HPM step count fails plainly",
         [](BandFormTest* t) {
             t->sources.plainFailure = "RxGbgCalibrationStepCount";
             t->AddRx(1, 1, CAL_DATA_RX_TYPE2, RX_T2_GBG);
         },
         gbg + "GetRxGbgCalibrationStepCount(isAnchor:0, powerMode:0) failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.prepare(this);
        // The capture starts anew for each case, so a line logged by an earlier case cannot
        // satisfy this one.
        testing_support::CapturedLog log;
        EXPECT_EQ(FailureCode(), 3000);
        size_t found = 0;
        for (const auto& line : log.Lines()) {
            // Level and whole text must both match; the count then catches a line that is missing
            // as well as one logged twice.
            found += line.level == LOG_LEVEL_ERROR && line.text == c.line ? 1 : 0;
        }
        EXPECT_EQ(found, 1u) << c.line;
    }
}

TEST_F(BandFormTest, ThePrinterRefusesCountsBeyondTheForm) {
    AddTx(1, 1);
    Compose();
    // The composer refuses a 101st block itself, so the count is forced into a finished form to
    // reach the printer's own check.
    instruction->sTRxBandParam[0].sTxFreqSteps[0].totalTxBlkCount = 101;
    EXPECT_THROW(PrintInstFhcCmd(0, *instruction, &status), CQuorErrorStatus);
    EXPECT_EQ(status.GetCode(), 3000);
    // Back to a valid count, so the band count is the one thing left to refuse.
    instruction->sTRxBandParam[0].sTxFreqSteps[0].totalTxBlkCount = 1;
    instruction->num_of_band = 26;
    // Clears the first refusal, so the detail read below can come only from the second call.
    status = CQuorErrorStatus{};
    EXPECT_THROW(PrintInstFhcCmd(0, *instruction, &status), CQuorErrorStatus);
    EXPECT_EQ(std::string(status.GetDetail()), "Index out of range:bandArrIdx");
}

// The V7 request puts a second band plan's entries right behind the first's: its first Tx
// entry is entry (Tx entries of the first plan) of the request's array.
TEST(FhcV7Records, CountListsAndEntriesFollowEachOther) {
    auto request = std::make_unique<MmrfFhcV7Request>();
    const auto* base = reinterpret_cast<const uint8_t*>(request.get());
    // Casting to byte pointers makes the difference a byte offset: entry 3 starts at 320 + 3 x 864
    // = 2912. Only addresses are compared.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&request->txEntry[3]) - base, 320 + 3 * 864);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&request->rxSc.count[0]) - base, 113);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&request->rxGbg.count[0]) - base, 217);
    auto confirm = std::make_unique<MmrfFhcV7Confirm>();
    const auto* at = reinterpret_cast<const uint8_t*>(confirm.get());
    // Index 2 x 16 + 5 is element 37, at 32312 + 37 x 80 = 35272 bytes.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&confirm->rxScResult[2 * 16 + 5]) - at,
              32312 + (2 * 16 + 5) * 80);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
