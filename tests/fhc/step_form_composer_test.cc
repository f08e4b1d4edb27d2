// The generation-7 step form of a round: slot by slot Tx sub-groups with their Rx sub-groups
// behind them, switch steps between, the step map that leads every step back to its unit,
// the Tx trigger reservation, the Rx trigger sync pattern and the refusals.

#include "fhc/step_form_composer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "calibration_plan_test_support.h"
#include "foundation/ports/captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

using plan_testing::TestConfig;
using plan_testing::UnitSet;

// Ports the instrument gives: Tx 0x100 + carkit, Rx 0x200 + 40 + carkit (the low byte is used).
class TestSources final : public IFhcStepSources {
  public:
    uint32_t InstrumentPort(uint16_t, uint8_t carkit, uint8_t portType) override {
        return portType == 0 ? 0x100u + carkit : 0x200u + 40u + carkit;
    }
    // The anchor forms' cell powers are the regular ones shifted by `anchorShift`.
    std::vector<int16_t> RxScCellPowers(const CBasicCalibrationUnit&, bool anchor,
                                        uint8_t mode) override {
        Fail("RxScCellPowers", mode);
        std::vector<int16_t> powers = cellPowers[mode];
        for (int16_t& power : powers) {
            power = static_cast<int16_t>(power + (anchor ? anchorShift : 0));
        }
        return powers;
    }
    uint32_t RxScCalibrationStepCount(const CBasicCalibrationUnit&, bool, uint8_t mode) override {
        Fail("RxScCalibrationStepCount", mode);
        return stepCount[mode];
    }
    std::vector<int16_t> RxGbgCellPowers(const CBasicCalibrationUnit&, bool,
                                         uint8_t mode) override {
        Fail("RxGbgCellPowers", mode);
        return gbgPowers[mode];
    }
    uint32_t RxGbgCalibrationStepCount(const CBasicCalibrationUnit&, bool, uint8_t mode) override {
        Fail("RxGbgCalibrationStepCount", mode);
        return static_cast<uint32_t>(gbgPowers[mode].size()) + (mode == 1 ? gbgExtraStep : 0);
    }
    std::vector<FhcTasRxStep> TasRxSteps(const CBasicCalibrationUnit&) override { return tas; }
    std::optional<uint32_t> Table1SectionCount(const CBasicCalibrationUnit&) override {
        return table1;
    }

    std::vector<int16_t> cellPowers[2] = {{-1600, -1920}, {-2560}};  // -50, -60 / -80 dBm
    uint32_t stepCount[2] = {2, 1};
    int16_t anchorShift = 0;
    std::vector<int16_t> gbgPowers[2] = {{320, 320, 320, 256}, {-640}};  // 10, 10, 10, 8 / -20
    uint32_t gbgExtraStep = 0;  // LPM steps the powers lack
    std::vector<FhcTasRxStep> tas;
    std::optional<uint32_t> table1 = 0;
    // The getter and power mode that fail instead of answering: with a plain exception, or
    // with an error status of code 4005 when `failWithStatus`.
    std::string failing;
    uint8_t failingMode = 0;
    bool failWithStatus = false;

  private:
    void Fail(const char* getter, uint8_t mode) const {
        if (failing != getter || failingMode != mode) {
            return;
        }
        if (failWithStatus) {
            CQuorErrorStatus failure;
            failure.SetError(4005, "getter detail");
            throw failure;
        }
        throw std::runtime_error(getter);
    }
};

struct Expect {
    uint32_t type;
    uint32_t frequencyKhz;  // 0 for a switch
    double powerDbm;
    uint8_t durationMs;
    FhcStepMapEntry map;
};

constexpr uint32_t kNo = kStepMapNoUnit;
constexpr uint8_t kSwitchMs = 3;
constexpr uint8_t kTxRxMs = 9;
constexpr uint8_t kTxWidthMs = 2;

class StepFormTest : public ::testing::Test {
  public:
    CTxArrangementUnit* AddTx(uint16_t number, size_t freqs, uint8_t middle = 0) {
        CTxCalibrationUnit* cal = units.Tx(number, 1, 3, freqs);
        cal->m_midChannelIdx = middle;
        auto unit = std::make_unique<CTxArrangementUnit>();
        return Place(std::move(unit), cal);
    }
    CRxArrangementUnit* AddRx(uint16_t number, size_t freqs, uint32_t type = CAL_DATA_RX_TYPE1,
                              std::vector<uint8_t> carkits = {5, 6}) {
        CRxCalibrationUnit* cal = units.Rx(number, 1, type, 0, 0, freqs);
        cal->MutableRouteKey().carkits = std::move(carkits);
        auto unit = std::make_unique<CRxArrangementUnit>();
        return Place(std::move(unit), cal);
    }
    template <typename Unit>
    Unit* Place(std::unique_ptr<Unit> unit, CBasicCalibrationUnit* cal) {
        unit->m_pCalUnit = cal;
        unit->m_pStatus = &status;
        unit->arrgmtUnitIdx = static_cast<uint32_t>(owned.size() + 10);
        Unit* raw = unit.get();
        round.push_back(raw);
        owned.push_back(std::move(unit));
        return raw;
    }
    FhcStepForm Compose(bool reserved = false) {
        CFhcStepFormComposer composer(0, config, sources, settings, &status);
        return v8 ? composer.ComposeV8(round, reserved) : composer.ComposeV9(round, reserved);
    }
    int32_t FailureCode(bool reserved = false) {
        try {
            Compose(reserved);
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), status.GetCode());
            return thrown.GetCode();
        }
        return 0;
    }
    static void ExpectSteps(const FhcStepForm& form, const std::vector<Expect>& expected) {
        ASSERT_EQ(form.steps.size(), expected.size());
        ASSERT_EQ(form.map.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const FhcInstrumentStep& s = form.steps[i];
            const Expect& e = expected[i];
            ASSERT_EQ(s.type, e.type);
            if (e.type == kFhcStepTx) {
                EXPECT_EQ(s.tx.frequencyKhz, e.frequencyKhz);
                EXPECT_DOUBLE_EQ(s.tx.powerDbm, e.powerDbm);
                EXPECT_EQ(s.tx.durationMs, e.durationMs);
            } else if (e.type == kFhcStepRx) {
                EXPECT_EQ(s.rx.frequencyKhz, e.frequencyKhz);
                EXPECT_DOUBLE_EQ(s.rx.powerDbm, e.powerDbm);
                EXPECT_EQ(s.rx.durationMs, e.durationMs);
            } else {
                EXPECT_EQ(s.portSwitch.durationMs, e.durationMs);
            }
            EXPECT_EQ(form.map[i].arrgmtUnitIdx, e.map.arrgmtUnitIdx);
            EXPECT_EQ(form.map[i].freqDataIdx, e.map.freqDataIdx);
            EXPECT_EQ(form.map[i].pwrStepIdx, e.map.pwrStepIdx);
            EXPECT_EQ(form.map[i].pwrMode, e.map.pwrMode);
        }
    }

    CQuorErrorStatus status;
    TestConfig config;
    TestSources sources;
    FhcStepFormSettings settings{0, kSwitchMs, kTxRxMs, kTxWidthMs, 1, false, -40, 20};
    bool v8 = false;
    UnitSet units;
    std::vector<std::unique_ptr<CBasicArrangementUnit>> owned;
    ArrangementRound round;
};

Expect Tx(uint32_t khz, double dbm, uint32_t unit, uint32_t freq, uint32_t power) {
    return {kFhcStepTx, khz, dbm, kTxWidthMs, {unit, freq, power, 0}};
}
Expect Rx(uint32_t khz, double dbm, uint32_t unit, uint32_t freq, uint32_t power, uint8_t mode) {
    return {kFhcStepRx, khz, dbm, 1, {unit, freq, power, mode}};
}
Expect Switch(uint8_t ms) {
    return {kFhcStepSwitch, 0, 0.0, ms, {kNo, 0, 0, 0}};
}

// Tx unit 1 (3 frequencies from 1920.1 MHz; PRF 736-32i, 640-32i, 320 in 1/32 dBm; middle
// channel 0 with every frequency selected, so frequency 0 plays reversed) and an RX_Type1 unit
// (3 frequencies from 2110 MHz; HPM -50, -60 dBm, LPM -80 dBm).
TEST_F(StepFormTest, SlotsPlayTxThenRxWithTheTxRxSwitchTimeAtEveryChange) {
    AddTx(1, 3);
    AddRx(2, 3);
    const FhcStepForm form = Compose();
    std::vector<Expect> expected;
    const double tx[3][3] = {{10.0, 20.0, 23.0}, {22.0, 19.0, 10.0}, {21.0, 18.0, 10.0}};
    for (uint32_t j = 0; j < 3; ++j) {
        for (uint32_t i = 0; i < 3; ++i) {
            expected.push_back(Tx(1920100 + 1000 * j + 90, tx[j][i], 10, j, i));
        }
        expected.push_back(Switch(kTxRxMs));
        expected.push_back(Rx(2110000 + 1000 * j + 150, -50.0, 11, j, 0, 0));
        expected.push_back(Rx(2110000 + 1000 * j + 150, -60.0, 11, j, 1, 0));
        expected.push_back(Rx(2110000 + 1000 * j + 150, -80.0, 11, j, 0, 1));
        expected.push_back(Switch(j < 2 ? kTxRxMs : kSwitchMs));
    }
    ExpectSteps(form, expected);
    EXPECT_EQ(form.steps[0].tx.port, 3);  // low byte of 0x103
    EXPECT_EQ(form.steps[4].rx.portCount, 2);
    EXPECT_EQ(form.steps[4].rx.port[0], 40 + 5);
    EXPECT_EQ(form.steps[4].rx.port[1], 40 + 6);
}

// Two Tx units and three Rx units in slot 0: with TRX ratio R, R Rx sub-groups follow each Tx
// sub-group and what is left follows the last.
TEST_F(StepFormTest, TrxRatioSetsHowManyRxSubGroupsFollowEachTxSubGroup) {
    for (const uint32_t ratio : {1u, 2u}) {
        SCOPED_TRACE(ratio);
        owned.clear();
        round.clear();
        settings.trxFreqRatio = ratio;
        sources.cellPowers[0] = {-1600};
        sources.cellPowers[1] = {};
        sources.stepCount[0] = 1;
        sources.stepCount[1] = 0;
        AddTx(1, 1, 5);  // middle channel beyond the list: nothing reversed
        AddTx(2, 1, 5);
        AddRx(3, 1);
        AddRx(4, 1);
        AddRx(5, 1);
        std::vector<uint32_t> units;
        for (const FhcStepMapEntry& entry : Compose().map) {
            const uint32_t unit = entry.arrgmtUnitIdx;
            if (unit != kNo && (units.empty() || units.back() != unit)) {
                units.push_back(unit);
            }
        }
        const std::vector<uint32_t> expected = ratio == 1
                                                   ? std::vector<uint32_t>{10, 12, 11, 13, 14}
                                                   : std::vector<uint32_t>{10, 12, 13, 11, 14};
        EXPECT_EQ(units, expected);
    }
}

// The reversed frequency is the middle channel's position among the selected frequencies; a
// PD gear extension phone, and a Tx base unit of the WEXA1 form, whose elements send the
// steps in list order, are never reversed.
TEST_F(StepFormTest, MiddleChannelReversalFollowsTheSelectionAndTheGearExtension) {
    struct Case {
        std::vector<int8_t> flags;
        bool gear;
        int reversed;  // frequency position played in reverse, -1 none
        bool wexa1 = false;
    };
    const std::vector<Case> cases = {
        {{1, 1, 1, 1}, false, 2}, {{1, 0, 1, 1}, false, 1},        {{0, 0, 0, 1}, false, -1},
        {{1, 1, 1, 1}, true, -1}, {{1, 1, 1, 1}, false, -1, true},
    };
    for (const Case& c : cases) {
        owned.clear();
        round.clear();
        settings.pdGearExtension = c.gear;
        settings.txWexa1Form = c.wexa1;
        AddTx(1, 4, 2);
        config.txSelection[{1, 101}] = c.flags;
        const FhcStepForm form = Compose();
        for (uint32_t d = 0; d < 4; ++d) {
            SCOPED_TRACE(::testing::Message() << "case reversed " << c.reversed << " freq " << d);
            const double first = form.steps[4 * d].tx.powerDbm;
            EXPECT_DOUBLE_EQ(first, static_cast<int>(d) == c.reversed ? 10.0 : 23.0 - d);
        }
    }
}

// A slot plays the sub-groups of units with 48-byte elements before those with 80-byte ones,
// as the phone runs its elements: a WEXA1 Tx unit placed before a plain TAS unit plays second;
// without a wide form, and when every Tx element is wide, the round's order stands.
TEST_F(StepFormTest, SlotsPlayNarrowElementsBeforeWideOnes) {
    struct Case {
        bool gear;
        bool wexa1;
        std::vector<uint32_t> order;  // arrangement units of the slot's Tx steps
    };
    const std::vector<Case> cases = {
        {false, false, {10, 11}}, {false, true, {11, 10}}, {true, false, {10, 11}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gear " << c.gear << " wexa1 " << c.wexa1);
        owned.clear();
        round.clear();
        settings.pdGearExtension = c.gear;
        settings.txWexa1Form = c.wexa1;
        AddTx(1, 1);
        CTxCalibrationUnit* tas = units.Tx(2, 1, 3, 1, CAL_DATA_TAS_TX);
        Place(std::make_unique<CTxArrangementUnit>(), tas);
        const FhcStepForm form = Compose();
        std::vector<uint32_t> order;
        for (size_t i = 0; i < form.steps.size(); ++i) {
            if (form.steps[i].type == kFhcStepTx &&
                (order.empty() || order.back() != form.map[i].arrgmtUnitIdx)) {
                order.push_back(form.map[i].arrgmtUnitIdx);
            }
        }
        EXPECT_EQ(order, c.order);
    }
}

// Rx-only units of 3 frequencies: a reserved round gives every one of the 16 slots a Tx trigger
// step (port 0, frequency 0, 20 dBm) and its switch; without reservation the round is refused.
TEST_F(StepFormTest, ReservedTxTriggersFillEverySlot) {
    AddRx(2, 3);
    testing_support::CapturedLog log;
    const FhcStepForm form = Compose(true);
    ASSERT_EQ(form.steps.size(), 16u * 2 + 3u * 4);
    EXPECT_EQ(log.Count(LOG_LEVEL_INFO,
                        "QUORCalibrationLibrary::CCalibrationPlanTranslator::"
                        "ComposeInstInstructionV9() txTriggerReserved=1"),
              1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_INFO, "totalStepCount = 44"), 1u);
    size_t at = 0;
    for (uint32_t j = 0; j < 16; ++j) {
        SCOPED_TRACE(j);
        const FhcInstrumentStep& trigger = form.steps[at];
        ASSERT_EQ(trigger.type, kFhcStepTx);
        EXPECT_EQ(trigger.tx.port, 0);
        EXPECT_EQ(trigger.tx.frequencyKhz, 0u);
        EXPECT_DOUBLE_EQ(trigger.tx.powerDbm, 20.0);
        EXPECT_EQ(form.map[at].arrgmtUnitIdx, kNo);
        EXPECT_EQ(form.steps[at + 1].type, kFhcStepSwitch);
        at += j < 3 ? 6 : 2;
    }
    EXPECT_EQ(FailureCode(false), 3000);
}

// A Tx unit whose data holds a table 1 of two sections measures it last, at the middle
// channel's position in the round (reversed powers, as its ordinary steps there), behind the
// Tx/Rx switch time; a dummy Tx trigger has no table 1.
TEST_F(StepFormTest, TableOneStepsComeLastAtTheMiddleChannelPosition) {
    struct Case {
        std::vector<int8_t> flags;
        bool dummy;
        uint32_t at;  // frequency position of the table-1 steps; kNo for none
    };
    const std::vector<Case> cases = {
        {{}, false, 1},
        {{1, 0, 1, 1}, false, 0},  // frequency 1 is not selected: position 0 holds the middle
        {{}, true, kNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        owned.clear();
        round.clear();
        sources.table1 = 2;
        config.txSelection[{1, 101}] = c.flags;
        CTxArrangementUnit* tx = AddTx(1, 3, 1);
        if (c.dummy) {
            tx->isDummyArrgmtTx = true;
            tx->assignedFreqList = {1920100, 1921100, 1922100};
            tx->assignedPrfList.assign(3, {736, 640, 320});
        }
        AddRx(2, 3);
        const FhcStepForm form = Compose();
        const size_t ordinary = 3 * (4 + 4);
        if (c.at == kNo) {
            EXPECT_EQ(form.steps.size(), ordinary);
            continue;
        }
        std::vector<Expect> tail = {Tx(1920100 + 1000 * c.at + 90, 10.0, 10, c.at, 0),
                                    Tx(1920100 + 1000 * c.at + 90, 20.0 - c.at, 10, c.at, 1),
                                    Switch(kSwitchMs)};
        ASSERT_EQ(form.steps.size(), ordinary + tail.size());
        EXPECT_EQ(form.steps[ordinary - 1].portSwitch.durationMs, kTxRxMs);
        FhcStepForm last;
        last.steps.assign(form.steps.begin() + ordinary, form.steps.end());
        last.map.assign(form.map.begin() + ordinary, form.map.end());
        ExpectSteps(last, tail);
    }
}

// A TAS Rx unit plays one step per TAS step, its cell power from that step's power mode.
TEST_F(StepFormTest, TasRxPlaysOneStepPerTasStep) {
    AddTx(1, 2, 1);  // frequency 1 is the middle channel: played reversed
    AddRx(2, 2, CAL_DATA_TAS_RX);
    sources.cellPowers[1] = {-2560, -2880};  // -80, -90 dBm
    sources.tas = {{1, 1}, {1, 0}};
    std::vector<Expect> expected;
    for (uint32_t j = 0; j < 2; ++j) {
        const std::vector<double> dbm =
            j == 0 ? std::vector<double>{23.0, 20.0, 10.0} : std::vector<double>{10.0, 19.0, 22.0};
        for (uint32_t i = 0; i < 3; ++i) {
            expected.push_back(Tx(1920100 + 1000 * j + 90, dbm[i], 10, j, i));
        }
        expected.push_back(Switch(kTxRxMs));
        expected.push_back(Rx(2110000 + 1000 * j + 150, -90.0, 11, j, 1, 1));
        expected.push_back(Rx(2110000 + 1000 * j + 150, -80.0, 11, j, 0, 1));
        expected.push_back(Switch(j == 0 ? kTxRxMs : kSwitchMs));
    }
    ExpectSteps(Compose(), expected);
}

// The SX-offset units (LMHB, CB) play the anchor cell powers, the ones their phone blocks carry;
// type-1 units the regular ones.
TEST_F(StepFormTest, OffsetUnitsPlayTheAnchorCellPowers) {
    sources.anchorShift = 320;  // 10 dB
    const struct {
        uint32_t type;
        double shiftDb;
    } cases[] = {{CAL_DATA_RX_TYPE1, 0.0}, {CAL_DATA_RX_LMHB, 10.0}, {CAL_DATA_RX_CB, 10.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        round.clear();
        AddTx(1, 1);
        AddRx(2, 1, c.type);
        const uint32_t unit = static_cast<uint32_t>(owned.size() + 9);
        // The one Tx frequency is the middle channel: played reversed.
        std::vector<Expect> expected = {Tx(1920100 + 90, 10.0, unit - 1, 0, 0),
                                        Tx(1920100 + 90, 20.0, unit - 1, 0, 1),
                                        Tx(1920100 + 90, 23.0, unit - 1, 0, 2),
                                        Switch(kTxRxMs),
                                        Rx(2110150, -50.0 + c.shiftDb, unit, 0, 0, 0),
                                        Rx(2110150, -60.0 + c.shiftDb, unit, 0, 1, 0),
                                        Rx(2110150, -80.0 + c.shiftDb, unit, 0, 0, 1),
                                        Switch(kSwitchMs)};
        ExpectSteps(Compose(), expected);
    }
}

// In Rx trigger mode the first unit of the round puts 23 sync steps in front of slot 0: the
// trigger level and -90 dBm alternating, SIGNAL_TIME + 10 ms in all, the last SIGNAL_TIME - 13.
TEST_F(StepFormTest, RxTriggerSyncPatternLeadsSlotZero) {
    config.rxTrigger = true;
    AddRx(2, 1, CAL_DATA_RX_TYPE1, {254});
    const FhcStepForm form = Compose(true);
    ASSERT_EQ(form.steps.size(), 23u + 4u);  // no Tx trigger in Rx trigger mode
    uint32_t total = 0;
    for (size_t i = 0; i < 23; ++i) {
        SCOPED_TRACE(i);
        const FhcRxStep& rx = form.steps[i].rx;
        ASSERT_EQ(rx.type, kFhcStepRx);
        EXPECT_EQ(rx.portCount, 0);
        EXPECT_EQ(rx.frequencyKhz, 2110150u);
        const bool high = i == 0 || (i % 2 == 0 && i != 22);
        EXPECT_DOUBLE_EQ(rx.powerDbm, high ? -40.0 : -90.0);
        EXPECT_EQ(form.map[i].arrgmtUnitIdx, 10u);
        EXPECT_EQ(form.map[i].freqDataIdx, 0u);
        EXPECT_EQ(form.map[i].pwrStepIdx, 0u);
        EXPECT_EQ(form.map[i].pwrMode, 0);
        total += rx.durationMs;
    }
    EXPECT_EQ(form.steps[22].rx.durationMs, 7);
    EXPECT_FLOAT_EQ(form.steps[0].rx.timeOffset, 0.6f);
    EXPECT_FLOAT_EQ(form.steps[1].rx.timeOffset, 0.4f);
    EXPECT_FLOAT_EQ(form.steps[2].rx.timeOffset, 0.3f);
    EXPECT_FLOAT_EQ(form.steps[3].rx.timeOffset, 0.6f);
    EXPECT_EQ(total, 30u);
    EXPECT_DOUBLE_EQ(form.steps[23].rx.powerDbm, -50.0);  // then the unit's own steps

    // The longest last step its byte holds: SIGNAL_TIME 268 gives 255 ms.
    settings.signalTimeMs = 13 + 255;
    EXPECT_EQ(Compose(true).steps[22].rx.durationMs, 255);
}

// An Rx unit of 17 frequencies: slot 0 plays position 0 (block 0) then position 16 (block 1),
// each closed by its switch step; slot 1 plays position 1; no slot beyond the sixteenth.
TEST_F(StepFormTest, AnRxUnitPastSixteenFrequenciesPlaysItsSecondBlockInSlotZero) {
    sources.cellPowers[0] = {-1600};
    sources.cellPowers[1] = {};
    sources.stepCount[0] = 1;
    sources.stepCount[1] = 0;
    AddRx(2, 17);
    const FhcStepForm form = Compose(true);
    // Slot 0: trigger, switch, Rx 0, switch, Rx 16, switch; slots 1 to 15: trigger, switch,
    // Rx, switch.
    ASSERT_EQ(form.steps.size(), 6u + 15u * 4u);
    ASSERT_EQ(form.steps[2].type, kFhcStepRx);
    EXPECT_EQ(form.steps[2].rx.frequencyKhz, 2110000u + 150u);
    EXPECT_EQ(form.map[2].freqDataIdx, 0u);
    EXPECT_EQ(form.steps[3].type, kFhcStepSwitch);
    ASSERT_EQ(form.steps[4].type, kFhcStepRx);
    EXPECT_EQ(form.steps[4].rx.frequencyKhz, 2110000u + 16000u + 150u);
    EXPECT_EQ(form.map[4].freqDataIdx, 16u);
    EXPECT_EQ(form.steps[5].type, kFhcStepSwitch);
    EXPECT_EQ(form.map[8].freqDataIdx, 1u);
    EXPECT_EQ(form.steps[8].rx.frequencyKhz, 2110000u + 1000u + 150u);
}

// Generation 6: a Tx unit of 3 frequencies with 4 powers and an RX_Type1 unit of the same
// count give 27 steps, per slot the Tx group, its switch step at the Tx/Rx switch time, the Rx
// steps and a switch step of the switch time.
TEST_F(StepFormTest, V8RoundOfTwentySevenSteps) {
    CTxArrangementUnit* tx = AddTx(1, 3);
    static_cast<CTxCalibrationUnit*>(tx->m_pCalUnit)->m_prfByFreq.assign(3, {640, 320, 0, -320});
    AddRx(2, 3);
    CFhcStepFormComposer composer(0, config, sources, settings, &status);
    const FhcStepForm form = composer.ComposeV8(round, false);
    std::vector<Expect> expected;
    for (uint32_t j = 0; j < 3; ++j) {
        const std::vector<double> dbm = j == 0 ? std::vector<double>{-10.0, 0.0, 10.0, 20.0}
                                               : std::vector<double>{20.0, 10.0, 0.0, -10.0};
        for (uint32_t i = 0; i < 4; ++i) {
            expected.push_back(Tx(1920100 + 1000 * j + 90, dbm[i], 10, j, i));
        }
        expected.push_back(Switch(kTxRxMs));
        expected.push_back(Rx(2110000 + 1000 * j + 150, -50.0, 11, j, 0, 0));
        expected.push_back(Rx(2110000 + 1000 * j + 150, -60.0, 11, j, 1, 0));
        expected.push_back(Rx(2110000 + 1000 * j + 150, -80.0, 11, j, 0, 1));
        expected.push_back(Switch(kSwitchMs));
    }
    ExpectSteps(form, expected);
    EXPECT_EQ(form.steps.size(), 27u);
}

// A type-2 unit's GBG path plays its cell powers on the frequency itself; equal powers in a
// row are one step held longer: 10, 10, 10, 8 dBm give 3 ms and 1 ms.
TEST_F(StepFormTest, V8GbgMergesEqualCellPowers) {
    AddTx(1, 1, 5);
    CRxArrangementUnit* gbg = AddRx(2, 1, CAL_DATA_RX_TYPE2);
    gbg->pathType = RX_T2_GBG;
    CFhcStepFormComposer composer(0, config, sources, settings, &status);
    const FhcStepForm form = composer.ComposeV8(round, false);
    const std::vector<Expect> rx = {
        {kFhcStepRx, 2110000, 10.0, 3, {11, 0, 0, 0}},
        {kFhcStepRx, 2110000, 8.0, 1, {11, 0, 3, 0}},
        {kFhcStepRx, 2110000, -20.0, 1, {11, 0, 0, 1}},
        Switch(kSwitchMs),
    };
    FhcStepForm tail;
    ASSERT_EQ(form.steps.size(), 4u + rx.size());
    tail.steps.assign(form.steps.begin() + 4, form.steps.end());
    tail.map.assign(form.map.begin() + 4, form.map.end());
    ExpectSteps(tail, rx);
}

// Generation 6 reserves Tx triggers only in the slots up to the last one with Rx steps: Rx in
// slots 0 to 3, Tx in slot 0 gives triggers in slots 1 to 3.
TEST_F(StepFormTest, V8ReservesTxTriggersUpToTheLastRxSlot) {
    AddTx(1, 1, 5);
    AddRx(2, 4);
    CFhcStepFormComposer composer(0, config, sources, settings, &status);
    testing_support::CapturedLog log;
    const FhcStepForm form = composer.ComposeV8(round, true);
    ASSERT_EQ(form.steps.size(), 4u + 4u + 3u * (2u + 4u));
    EXPECT_EQ(log.Count(LOG_LEVEL_INFO,
                        "QUORCalibrationLibrary::CCalibrationPlanTranslator::"
                        "ComposeInstInstructionV8() txTriggerReserved=1"),
              1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_INFO, "totalStepCount = 26"), 1u);
    for (size_t slot = 1; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        const size_t at = 8 + (slot - 1) * 6;
        EXPECT_EQ(form.steps[at].type, kFhcStepTx);
        EXPECT_EQ(form.steps[at].tx.frequencyKhz, 0u);
        EXPECT_DOUBLE_EQ(form.steps[at].tx.powerDbm, 20.0);
        EXPECT_EQ(form.map[at].arrgmtUnitIdx, kNo);
        EXPECT_EQ(form.steps[at + 1].portSwitch.durationMs, kTxRxMs);
    }
}

// What the composer refuses, each with 3000 on the owner's status.
TEST_F(StepFormTest, RefusesRoundsItCannotPlay) {
    struct Case {
        const char* what;
        void (*setUp)(StepFormTest*);
    };
    const std::vector<Case> cases = {
        {"Rx slot without Tx", [](StepFormTest* t) { t->AddRx(2, 1); }},
        {"cell powers differ from the step count",
         [](StepFormTest* t) {
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1);
             t->sources.stepCount[0] = 3;
         }},
        {"Tx carkit 254",
         [](StepFormTest* t) { t->AddTx(1, 1)->m_pCalUnit->MutableRouteKey().carkits = {254}; }},
        {"Tx carkits empty",
         [](StepFormTest* t) { t->AddTx(1, 1)->m_pCalUnit->MutableRouteKey().carkits = {}; }},
        {"Rx carkits empty",
         [](StepFormTest* t) {
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_RX_TYPE1, {});
         }},
        {"Tx unit without its data unit",
         [](StepFormTest* t) {
             t->AddTx(1, 1);
             t->sources.table1 = std::nullopt;
         }},
        {"type-2 Rx unit", [](StepFormTest* t) { t->AddRx(2, 1, CAL_DATA_RX_TYPE2); }},
        {"TAS step without its cell power",
         [](StepFormTest* t) {
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_TAS_RX);
             t->sources.tas = {{0, 2}};
         }},
        {"signal time below the sync lead",
         [](StepFormTest* t) {
             t->config.rxTrigger = true;
             t->settings.signalTimeMs = 12;
             t->AddRx(2, 1);
         }},
        {"signal time past a byte",
         [](StepFormTest* t) {
             t->config.rxTrigger = true;
             t->settings.signalTimeMs = 13 + 256;
             t->AddRx(2, 1);
         }},
        {"sync unit without frequencies",
         [](StepFormTest* t) {
             t->config.rxTrigger = true;
             t->AddRx(2, 0);
         }},
        {"TRX ratio 0",
         [](StepFormTest* t) {
             t->settings.trxFreqRatio = 0;
             t->AddTx(1, 1);
         }},
        {"null unit", [](StepFormTest* t) { t->round.push_back(nullptr); }},
        {"V8: TAS Rx unit",
         [](StepFormTest* t) {
             t->v8 = true;
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_TAS_RX);
         }},
        {"V8: type-2 unit without a type-2 path",
         [](StepFormTest* t) {
             t->v8 = true;
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_RX_TYPE2);
         }},
        {"V8: GBG powers differ from the step count",
         [](StepFormTest* t) {
             t->v8 = true;
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_RX_TYPE2)->pathType = RX_T2_GBG;
             t->sources.gbgExtraStep = 1;
         }},
        {"V8: Rx slot without Tx",
         [](StepFormTest* t) {
             t->v8 = true;
             t->AddRx(2, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owned.clear();
        round.clear();
        status = CQuorErrorStatus();
        config = TestConfig();
        sources = TestSources();
        v8 = false;
        settings = FhcStepFormSettings{0, kSwitchMs, kTxRxMs, kTxWidthMs, 1, false, -40, 20};
        c.setUp(this);
        EXPECT_EQ(FailureCode(), 3000);
    }
}

// Every step is 40 bytes as the instrument reads them: a Tx step's port at 8, frequency at 12,
// power (f64 dBm) at 16 and duration at 24; an Rx step's port count at 8, ports from 9,
// frequency at 20, power at 24, duration at 32 and time offset (f32) at 36; a switch step's
// duration at 8; every other byte 0. An Rx step takes the ports of the first eight car kits
// other than 254, in list order.
TEST_F(StepFormTest, EachStepFollowsTheDocumentedLayout) {
    AddTx(1, 1, 5);
    AddRx(2, 1, CAL_DATA_RX_TYPE1, {5, 254, 6, 7, 8, 9, 10, 11, 12, 13});
    sources.cellPowers[1] = {};
    sources.stepCount[1] = 0;
    const FhcStepForm form = Compose();
    // Tx 23, 20, 10 dBm, the Tx/Rx switch, Rx -50 and -60 dBm, the switch.
    ASSERT_EQ(form.steps.size(), 7u);
    const auto bytesOf = [&form](size_t n) {
        const auto* at = reinterpret_cast<const uint8_t*>(&form.steps[n]);
        return std::vector<uint8_t>(at, at + 40);
    };
    const auto put = [](std::vector<uint8_t>* bytes, size_t at, const void* value, size_t width) {
        std::memcpy(bytes->data() + at, value, width);
    };
    {
        std::vector<uint8_t> tx(40, 0);
        const uint32_t frequency = 1920100 + 90;
        const double power = 10.0;  // its one frequency is its middle channel: played reversed
        tx[8] = 3;                  // low byte of 0x103
        put(&tx, 12, &frequency, 4);
        put(&tx, 16, &power, 8);
        tx[24] = kTxWidthMs;
        EXPECT_EQ(bytesOf(0), tx);
    }
    {
        std::vector<uint8_t> change(40, 0);
        change[0] = 2;
        change[8] = kTxRxMs;
        EXPECT_EQ(bytesOf(3), change);
    }
    {
        std::vector<uint8_t> rx(40, 0);
        rx[0] = 1;
        rx[8] = 8;
        const uint8_t ports[8] = {45, 46, 47, 48, 49, 50, 51, 52};
        put(&rx, 9, ports, 8);
        const uint32_t frequency = 2110000 + 150;
        const double power = -60.0;
        put(&rx, 20, &frequency, 4);
        put(&rx, 24, &power, 8);
        rx[32] = 1;
        EXPECT_EQ(bytesOf(5), rx);  // time offset 0.0f: four zero bytes at 36
    }
    {
        std::vector<uint8_t> last(40, 0);
        last[0] = 2;
        last[8] = kSwitchMs;
        EXPECT_EQ(bytesOf(6), last);
    }
}

// Each refusal logs its own line (one error line exactly) and names what failed in the status
// detail: a missing object, an index, or otherwise the method. A getter's own error status passes
// on unchanged; any other failure of a getter is named by the call and its arguments.
TEST_F(StepFormTest, EachRefusalLogsItsLineAndNamesWhatFailed) {
    const std::string tx = "QUORCalibrationLibrary::CCalibrationPlanTranslator::FillTxInstParamV8";
    const std::string sc =
        "QUORCalibrationLibrary::CCalibrationPlanTranslator::FillRxScInstParamV8";
    const std::string gbg =
        "QUORCalibrationLibrary::CCalibrationPlanTranslator::FillRxGbgInstParamV8";
    const std::string composeV9 =
        "QUORCalibrationLibrary::CCalibrationPlanTranslator::ComposeInstInstructionV9";
    const std::string composeV8 =
        "QUORCalibrationLibrary::CCalibrationPlanTranslator::ComposeInstInstructionV8";
    struct Case {
        const char* what;
        void (*setUp)(StepFormTest*);
        int32_t code;
        std::string line;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"Tx carkit 254",
         [](StepFormTest* t) { t->AddTx(1, 1)->m_pCalUnit->MutableRouteKey().carkits = {254}; },
         3000, tx + "() txCarkit is 254, failed to fill port in instrument cmd",
         "Index out of range:txCarkitIdx"},
        {"Tx carkits empty",
         [](StepFormTest* t) { t->AddTx(1, 1)->m_pCalUnit->MutableRouteKey().carkits = {}; }, 3000,
         tx + "() txCarkit is empty, failed to fill port in instrument cmd", tx},
        {"Rx carkits empty",
         [](StepFormTest* t) {
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_RX_TYPE1, {});
         },
         3000, sc + "() rxCarkit is empty, failed to fill port in instrument cmd", sc},
        {"Tx unit without its data unit",
         [](StepFormTest* t) {
             t->AddTx(1, 1);
             t->sources.table1 = std::nullopt;
         },
         3000, tx + "() pTxCalData is NULL, failed.", "NULL pointer:pTxCalData"},
        {"a Tx calibration unit in an Rx arrangement unit",
         [](StepFormTest* t) {
             t->Place(std::make_unique<CRxArrangementUnit>(), t->units.Tx(1, 1, 3, 1));
         },
         3000, tx + "() pTxArrgmtUnit is NULL, failed.", "NULL pointer:pTxArrgmtUnit"},
        {"cell powers differ from the step count",
         [](StepFormTest* t) {
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1);
             t->sources.stepCount[0] = 3;
         },
         3000, sc + "() pwrMode = 0, vecCellPower.size() = 2 != totalCalStep = 3,  failed.", sc},
        {"LPM cell powers fail plainly",
         [](StepFormTest* t) {
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1);
             t->sources.failing = "RxScCellPowers";
             t->sources.failingMode = 1;
         },
         3000, sc + "() GetRxScCellPower(isAnchor:0, powerMode:1) failed.", sc},
        {"an offset unit's HPM step count fails plainly",
         [](StepFormTest* t) {
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_RX_LMHB);
             t->sources.failing = "RxScCalibrationStepCount";
         },
         3000, sc + "() GetRxScCalibrationStepCount(isAnchor:1, powerMode:0) failed.", sc},
        {"a TAS unit's cell powers fail plainly",
         [](StepFormTest* t) {
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_TAS_RX);
             t->sources.tas = {{0, 0}};
             t->sources.failing = "RxScCellPowers";
         },
         3000, sc + "() GetRxScCellPower(isAnchor:0, powerMode:0) failed.", sc},
        {"a getter's error status passes on",
         [](StepFormTest* t) {
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1);
             t->sources.failing = "RxScCellPowers";
             t->sources.failWithStatus = true;
         },
         4005, "", "getter detail"},
        {"V8: GBG HPM powers fail plainly",
         [](StepFormTest* t) {
             t->v8 = true;
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_RX_TYPE2)->pathType = RX_T2_GBG;
             t->sources.failing = "RxGbgCellPowers";
         },
         3000, gbg + "() GetRxGbgCellPower(isAnchor:0, powerMode:0) failed.", gbg},
        {"V8: GBG LPM step count fails plainly",
         [](StepFormTest* t) {
             t->v8 = true;
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_RX_TYPE2_ANCHOR)->pathType = RX_T2_GBG;
             t->sources.failing = "RxGbgCalibrationStepCount";
             t->sources.failingMode = 1;
         },
         3000, gbg + "() GetRxGbgCalibrationStepCount(isAnchor:1, powerMode:1) failed.", gbg},
        {"V8: GBG powers differ from the step count",
         [](StepFormTest* t) {
             t->v8 = true;
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_RX_TYPE2)->pathType = RX_T2_GBG;
             t->sources.gbgExtraStep = 1;
         },
         3000, gbg + "() powerModeIdx = 1, vecCellPower.size() = 1 != rxGbgCalStep = 2,  failed.",
         gbg},
        {"V9: type-2 unit", [](StepFormTest* t) { t->AddRx(2, 1, CAL_DATA_RX_TYPE2); }, 3000,
         composeV9 + "() Not support CalUnit type: 2.", composeV9},
        {"V9: Rx slot without Tx", [](StepFormTest* t) { t->AddRx(2, 1); }, 3000,
         composeV9 + "() no tx trigger step in groupIdx=0, error in arrangement", composeV9},
        {"V9: null unit", [](StepFormTest* t) { t->round.push_back(nullptr); }, 3000,
         composeV9 + "() pArrgmtUnit is NULL, failed.", "NULL pointer:pArrgmtUnit"},
        {"V8: TAS Rx unit",
         [](StepFormTest* t) {
             t->v8 = true;
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_TAS_RX);
         },
         3000, composeV8 + "() RX cal unit type = 9, failed.", composeV8},
        {"V8: type-2 unit on a type-1 path",
         [](StepFormTest* t) {
             t->v8 = true;
             t->AddTx(1, 1, 5);
             t->AddRx(2, 1, CAL_DATA_RX_TYPE2);
         },
         3000, composeV8 + "() RX Type2 path type = 0, failed.", composeV8},
        {"V8: Rx slot without Tx",
         [](StepFormTest* t) {
             t->v8 = true;
             t->AddRx(2, 1);
         },
         3000, composeV8 + "() no tx trigger step in groupIdx=0, error in arrangement", composeV8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owned.clear();
        round.clear();
        status = CQuorErrorStatus();
        sources = TestSources();
        v8 = false;
        c.setUp(this);
        testing_support::CapturedLog log;
        CQuorErrorStatus thrown;
        try {
            Compose();
        } catch (const CQuorErrorStatus& failure) {
            thrown = failure;
        }
        EXPECT_EQ(thrown.GetCode(), c.code);
        EXPECT_EQ(std::string(thrown.GetDetail()), c.detail);
        if (c.code == 3000) {
            EXPECT_EQ(status.GetCode(), 3000);  // the owner's status holds what was thrown
        }
        std::vector<std::string> errors;
        for (const auto& line : log.Lines()) {
            if (line.level == LOG_LEVEL_ERROR) {
                errors.push_back(line.text);
            }
        }
        if (c.line.empty()) {
            // The status passes with one line naming the filler and the status's text.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind(sc + "() ", 0), 0u) << errors[0];
            EXPECT_NE(errors[0].find("getter detail"), std::string::npos) << errors[0];
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{c.line});
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
