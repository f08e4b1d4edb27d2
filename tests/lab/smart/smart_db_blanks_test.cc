#include "lab/smart/smart_db_blanks.h"

#include <gtest/gtest.h>

#include "lab/smart/mmrf_smart_char_util.h"
#include "smart_char_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using smart_char::DbBlankStep;
using smart_char::SmartDbBlankList;
using smart_char_testing::SmartCharPhoneTest;
using Placed = SmartDbBlankList::Placed;

class SmartDbBlanksTest : public SmartCharPhoneTest {
  protected:
    static DbBlankStep Band1Step() {
        DbBlankStep s;
        s.band = 1;
        s.cid = 3;
        s.verifyIndex = 12;
        s.ulFreqKhz = 1950000;
        s.ulBwMhz = 10.0;
        s.mcsMode = 1;  // 16QAM
        s.rbOffset = 0;
        s.rbLength = 50;
        s.prfDbm = 23.0;
        return s;
    }
};

// Steps that differ only where the phone's transmit condition does not (RB offset, Prf below
// 1/32 dB, the SCS of LTE) share a blank; any field of the condition makes a new one.
TEST_F(SmartDbBlanksTest, StepsShareABlankByTheirTransmitCondition) {
    CMmrfSmartCharUtil util(*Handle(), Id(), 16, kSmartCharOpEt);
    SmartDbBlankList list(util, false);
    size_t index = 99;
    ASSERT_EQ(list.Place(Band1Step(), &index), Placed::kNew);
    EXPECT_EQ(index, 0u);

    struct Case {
        const char* what;
        void (*change)(DbBlankStep*);
        bool shared;
    };
    const Case cases[] = {
        {"RB offset", [](DbBlankStep* s) { s->rbOffset = 10; }, true},
        {"Prf within 1/32 dB", [](DbBlankStep* s) { s->prfDbm = 23.02; }, true},
        {"LTE SCS", [](DbBlankStep* s) { s->ulScsKhz = 30; }, true},
        {"Prf one step up", [](DbBlankStep* s) { s->prfDbm = 23.0 + 1.0 / 32; }, false},
        {"RB length", [](DbBlankStep* s) { s->rbLength = 25; }, false},
        {"route", [](DbBlankStep* s) { s->cid = 4; }, false},
        {"frequency", [](DbBlankStep* s) { s->ulFreqKhz = 1940000; }, false},
        {"bandwidth", [](DbBlankStep* s) { s->ulBwMhz = 20.0; }, false},
        {"modulation", [](DbBlankStep* s) { s->mcsMode = 2; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmartDbBlankList fresh(util, false);
        ASSERT_EQ(fresh.Place(Band1Step(), &index), Placed::kNew);
        DbBlankStep step = Band1Step();
        c.change(&step);
        EXPECT_EQ(fresh.Place(step, &index), c.shared ? Placed::kShared : Placed::kNew);
        EXPECT_EQ(index, c.shared ? 0u : 1u);
        EXPECT_EQ(fresh.size(), c.shared ? 1u : 2u);
    }
}

// The blank and the adjusted-power request carry the step in the units the phone reads.
TEST_F(SmartDbBlanksTest, BlankAndRequestCarryTheStepInThePhonesUnits) {
    CMmrfSmartCharUtil util(*Handle(), Id(), 16, kSmartCharOpEt);
    SmartDbBlankList list(util, false);
    DbBlankStep step = Band1Step();
    step.maxPower = true;
    step.prfDbm = 24.5;
    step.rbOffset = 7;
    size_t index = 0;
    ASSERT_EQ(list.Place(step, &index), Placed::kNew);
    const SmartCharDbV9Blank& b = list.Blanks()[0];
    EXPECT_EQ(b.isMaxPower, 1);
    EXPECT_EQ(b.band, 1);
    EXPECT_EQ(b.compRoute, 3);
    EXPECT_EQ(b.ulFreqKhz, 1950000u);
    EXPECT_EQ(b.ulBwKhz, 10000u);
    EXPECT_EQ(b.scsIndex, 0u);
    EXPECT_EQ(b.rbLength, 50);
    EXPECT_EQ(b.prf, 24.5 * 32);
    EXPECT_EQ(b.mpr, 0);
    EXPECT_EQ(b.wtpo, 0);
    const AdjustedTxPowerRequest& r = list.Requests()[0];
    EXPECT_EQ(r.rat, 0u);
    EXPECT_EQ(r.verifyIndex, 12);
    EXPECT_EQ(r.band, 1);
    EXPECT_EQ(r.frequency, 1950000u);
    EXPECT_EQ(r.bandwidth, 3u);  // 10 MHz is the fourth LTE bandwidth
    EXPECT_EQ(r.rbStart, 7);
    EXPECT_EQ(r.rbLength, 50);
    EXPECT_EQ(r.mcs, 1u);
    EXPECT_EQ(r.txPower, 24.5 * 256);
}

// The request's Tx power field holds 1/256 dBm in 16 bits, the blank's Prf 1/32 dB: a step the
// Prf code holds but the request does not (999, the maximum's marker on a phone without
// per-route maxima, or 200 dBm) takes the request field's end, in both directions.
TEST_F(SmartDbBlanksTest, ARequestPowerPastItsFieldTakesTheFieldsEnd) {
    CMmrfSmartCharUtil util(*Handle(), Id(), 16, kSmartCharOpEt);
    const struct {
        double prfDbm;
        int16_t prfCode;
        int16_t txPower;
    } cases[] = {
        {127.96875, 4095, 32760}, {128.0, 4096, 32767},    {999.0, 31968, 32767},
        {200.0, 6400, 32767},     {-128.0, -4096, -32768}, {-200.0, -6400, -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prfDbm);
        SmartDbBlankList list(util, false);
        DbBlankStep step = Band1Step();
        step.prfDbm = c.prfDbm;
        size_t index = 0;
        ASSERT_EQ(list.Place(step, &index), Placed::kNew);
        EXPECT_EQ(list.Blanks()[0].prf, c.prfCode);
        EXPECT_EQ(list.Requests()[0].txPower, c.txPower);
    }
}

// A full list refuses the next distinct blank and stays as it was; a shared one still fits.
TEST_F(SmartDbBlanksTest, AFullListRefusesOnlyANewBlank) {
    CMmrfSmartCharUtil util(*Handle(), Id(), 16, kSmartCharOpEt);
    SmartDbBlankList list(util, false, 3);
    size_t index = 0;
    for (uint16_t length : {10, 20, 30}) {
        DbBlankStep s = Band1Step();
        s.rbLength = length;
        ASSERT_EQ(list.Place(s, &index), Placed::kNew);
    }
    DbBlankStep extra = Band1Step();
    extra.rbLength = 40;
    index = 77;
    EXPECT_EQ(list.Place(extra, &index), Placed::kFull);
    EXPECT_EQ(index, 77u);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.Requests().size(), 3u);
    DbBlankStep again = Band1Step();
    again.rbLength = 20;
    EXPECT_EQ(list.Place(again, &index), Placed::kShared);
    EXPECT_EQ(index, 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
