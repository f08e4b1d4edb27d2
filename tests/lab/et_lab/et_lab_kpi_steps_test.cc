// The RF KPI pieces the ET tunings share, without a phone: what a test point keeps of the
// instrument's answer and the report rows of a de-sense search.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lab/et_lab/et_lab_kpi_steps.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace et_tuning;

TEST(EtLabKpiStepsTest, APointKeepsOnlyTheReadingsItAsksFor) {
    S_NR_ET_TUNING_RESULT nr{};
    nr.txPowerDbm = 20.5;
    nr.measuredPowerDbm = 21.25;
    nr.evmPercent = 2.5;
    nr.aclrDbc[5] = -41.0;
    nr.semLeftDbm[3] = -30.0;
    nr.semRightDbm[0] = -31.0;
    EtKpiPoint p;
    p.txPower = true;
    p.aclr = true;
    EtLabKpiResult row;
    row.evm = 7.0;  // kept: the point does not ask for the EVM
    TakeTuningResult(p, nr, false, &row);
    EXPECT_DOUBLE_EQ(row.txPower, 20.5);
    EXPECT_DOUBLE_EQ(row.aclr[5], -41.0);
    EXPECT_DOUBLE_EQ(row.semLeft[3], 0.0);
    EXPECT_DOUBLE_EQ(row.evm, 7.0);
    TakeTuningResult(p, nr, true, &row);
    EXPECT_DOUBLE_EQ(row.txPower, 21.25);  // the power of the block at 344
    p.sem = true;
    p.evm = true;
    TakeTuningResult(p, nr, true, &row);
    EXPECT_DOUBLE_EQ(row.semLeft[3], -30.0);
    EXPECT_DOUBLE_EQ(row.semRight[0], -31.0);
    EXPECT_DOUBLE_EQ(row.evm, 2.5);

    // The LTE SEM block: the fail flag first, then the left and right levels.
    S_LTE_ET_TUNING_RESULT lte{};
    for (int i = 0; i < kEtTuningSemValues; ++i) {
        lte.sem[i] = -20.0 - i;
    }
    lte.txPowerDbm = 23.0;
    EtLabKpiResult lteRow;
    TakeTuningResult(p, lte, &lteRow);
    EXPECT_DOUBLE_EQ(lteRow.txPower, 23.0);
    EXPECT_DOUBLE_EQ(lteRow.semLeft[0], -21.0);
    EXPECT_DOUBLE_EQ(lteRow.semLeft[3], -24.0);
    EXPECT_DOUBLE_EQ(lteRow.semRight[0], -25.0);
    EXPECT_DOUBLE_EQ(lteRow.semRight[3], -28.0);
}

// A sub-case's test bits choose what its point measures: each bit alone asks for its own test.
TEST(EtLabKpiStepsTest, EachTestBitOfTheSubCaseAsksForItsOwnReading) {
    const struct {
        const char* test;
        uint8_t SmartCharSubCase::*bit;
        bool EtKpiPoint::*flag;
    } cases[] = {{"Tx power", &SmartCharSubCase::txPowerBitMap, &EtKpiPoint::txPower},
                 {"ACLR", &SmartCharSubCase::aclrBitMap, &EtKpiPoint::aclr},
                 {"SEM", &SmartCharSubCase::semBitMap, &EtKpiPoint::sem},
                 {"EVM", &SmartCharSubCase::evmBitMap, &EtKpiPoint::evm},
                 {"de-sense", &SmartCharSubCase::desenseBitMap, &EtKpiPoint::desense}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        SmartCharTestCase t;
        t.subCases.resize(2);
        t.subCases[1].*c.bit = 1;
        const EtKpiPoint asked = SmartCaseKpiPoint(t, 1, false, 20.0f, 3);
        const EtKpiPoint none = SmartCaseKpiPoint(t, 0, false, 20.0f, 3);
        for (const auto& other : cases) {
            EXPECT_EQ(asked.*other.flag, other.flag == c.flag) << other.test;
            EXPECT_FALSE(none.*other.flag) << other.test;
        }
    }
}

// A pass's rows fill the steps in order, as far as both go: a longer sweep is cut at the
// steps there are, a shorter one leaves the later steps as they were.
TEST(EtLabKpiStepsTest, ADesensePassFillsTheStepsItHasRowsFor) {
    const std::vector<SmartDesenseRow> rows = {
        {true, -90.0, 0.01}, {false, -91.0, 0.02}, {true, -92.0, 0.03}};
    std::vector<EtLabDesenseStep> two(2);
    TakeDesensePass(rows, 1, &two);
    EXPECT_EQ(two[0].valid[1], 1);
    EXPECT_DOUBLE_EQ(two[0].dlPower[1], -90.0);
    EXPECT_EQ(two[1].valid[1], 0);
    EXPECT_DOUBLE_EQ(two[1].ber[1], 0.02);
    EXPECT_EQ(two[0].valid[0], 0);  // the other pass untouched

    std::vector<EtLabDesenseStep> five(5);
    five[4].dlPower[0] = -77.0;
    TakeDesensePass(rows, 0, &five);
    EXPECT_DOUBLE_EQ(five[2].dlPower[0], -92.0);
    EXPECT_EQ(five[3].valid[0], 0);
    EXPECT_DOUBLE_EQ(five[4].dlPower[0], -77.0);
}

TEST(EtLabKpiStepsTest, DesenseRowsMarkEachPassesRefSenseAndTheLimit) {
    // Pass 0 found its REF_SENSE at step 1, pass 1 at step 0; step 2 of pass 1 had no blocks.
    std::vector<EtLabDesenseStep> steps(3);
    std::vector<SmartDesenseRow> quiet = {
        {true, -90.0, 0.0}, {true, -91.0, 0.01}, {true, -92.0, 0.2}};
    std::vector<SmartDesenseRow> loud = {
        {true, -90.0, 0.02}, {true, -91.0, 0.5}, {false, 0.0, 1.0}};
    TakeDesensePass(quiet, 0, &steps);
    TakeDesensePass(loud, 1, &steps);
    EXPECT_EQ(steps[2].valid[1], 0);
    EXPECT_DOUBLE_EQ(steps[2].ber[1], 1.0);
    EXPECT_DOUBLE_EQ(steps[1].dlPower[0], -91.0);
    EtDesenseRowHead head{3, 1, 7, 2, 1, 16, 21400};
    const std::string lead = "3, 1, 7, 2, 1, 16, 21400";
    const struct {
        int ref1;
        bool fails;
        std::vector<std::string> rows;
    } cases[] = {
        {0,
         false,
         {lead + ", -90.000000, 0.000000, , -90.000000, 0.020000, V, 1.000000, ",
          lead + ", -91.000000, 0.010000, V, -91.000000, 0.500000, , ",
          lead + ", -92.000000, 0.200000, , -, -, -, -"}},
        {0,
         true,
         {lead + ", -90.000000, 0.000000, , -90.000000, 0.020000, V, 1.000000, X",
          lead + ", -91.000000, 0.010000, V, -91.000000, 0.500000, , ",
          lead + ", -92.000000, 0.200000, , -, -, -, -"}},
        {-1,
         false,
         {lead + ", -90.000000, 0.000000, , -90.000000, 0.020000, , ",
          lead + ", -91.000000, 0.010000, V, -91.000000, 0.500000, , ",
          lead + ", -92.000000, 0.200000, , -, -, -, -"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref1);
        EXPECT_EQ(DesenseReportRows(head, steps, 1, c.ref1, 1.0, c.fails), c.rows);
    }
    // A pass that never ran leaves its columns empty.
    std::vector<EtLabDesenseStep> none(1);
    EXPECT_EQ(DesenseReportRows(head, none, -1, -1, 0.0, false),
              std::vector<std::string>{lead + ", -, -, -, -, -, -, -"});
}

// The LTE PUSCH request read byte by byte: a two-carrier FDD point (carrier k at 26 k plus its
// offsets) and a single-carrier TDD point.
TEST(EtLabKpiStepsTest, TheLtePuschRequestCarriesEachCarrierAtItsOffsets) {
    EtKpiPoint p;
    p.band = 3;
    p.twoCarriers = true;
    p.ulFrequency[0] = 17475;
    p.ulFrequency[1] = 17675;
    p.lteBandwidthIndex[0] = 5;
    p.lteBandwidthIndex[1] = 3;
    p.rbOffset = 2;
    p.rbLength[0] = 50;
    p.rbLength[1] = 25;
    p.modulation = 2;
    p.power[0] = 20.3f;  // x 256 = 5196.8, truncated
    p.power[1] = 10.5f;  // x 256 = 2688
    p.txOption = 0;
    p.compRoute = 7;
    EtLabLtePuschReq request;
    FillLtePusch(p, 18425, true, false, &request);
    uint8_t b[sizeof request];
    std::memcpy(b, &request, sizeof request);
    auto u16 = [&](int at) { return static_cast<int>(b[at] | (b[at + 1] << 8)); };
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(u16(2), 4096);
    EXPECT_EQ(b[4], 0);
    EXPECT_EQ(b[29], 1);
    EXPECT_EQ(u16(30), 18425);
    const struct {
        int k, frequency, bandwidthIndex, rbLength, power;
    } carriers[] = {{0, 17475, 5, 50, 5196}, {1, 17675, 3, 25, 2688}};
    for (const auto& c : carriers) {
        SCOPED_TRACE(c.k);
        const int at = 26 * c.k;
        EXPECT_EQ(b[at + 6], 3);
        EXPECT_EQ(b[at + 7], 1);
        EXPECT_EQ(b[at + 8], 0);
        EXPECT_EQ(b[at + 9], 0);
        EXPECT_EQ(u16(at + 10), c.frequency);
        EXPECT_EQ(u16(at + 12), c.k);
        EXPECT_EQ(b[at + 14], c.bandwidthIndex);
        EXPECT_EQ(b[at + 15], 2);
        EXPECT_EQ(b[at + 16], c.rbLength);
        EXPECT_EQ(b[at + 17], 2);
        EXPECT_EQ(u16(at + 18), c.power);
        EXPECT_EQ(b[at + 22], 1);
        EXPECT_EQ(u16(at + 24), 7);
    }

    p.twoCarriers = false;
    p.band = 40;
    p.tdd = true;
    FillLtePusch(p, 23500, false, false, &request);
    std::memcpy(b, &request, sizeof request);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(b[7], 0);
    EXPECT_EQ(b[8], 3);
    EXPECT_EQ(b[9], 7);
    EXPECT_EQ(b[29], 0);
    EXPECT_EQ(b[26 + 6], 0);  // no second carrier
}

// The instrument set-up records: the measurement mask and the NR test flags follow each test the
// sub-case asks for alone; the LTE record counts its carriers.
TEST(EtLabKpiStepsTest, TheSetUpRecordsAskForTheSubCasesTestsAndCarriers) {
    const struct {
        const char* test;
        bool EtKpiPoint::*flag;
        int lteMask;
        int nrByte;  // -1: the NR record has no flag of it
    } cases[] = {{"Tx power", &EtKpiPoint::txPower, 0x100, 0},
                 {"EVM", &EtKpiPoint::evm, 0x800, 1},
                 {"ACLR", &EtKpiPoint::aclr, 0x100, 2},
                 {"SEM", &EtKpiPoint::sem, 0x200, 3},
                 {"de-sense", &EtKpiPoint::desense, 0x800, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        EtKpiPoint p;
        p.band = 3;
        p.*c.flag = true;
        S_LTE_ET_TUNING_SETUP lte;
        FillLteTuningSetup(p, 4, 0, 18425, &lte);
        uint8_t b[sizeof lte];
        std::memcpy(b, &lte, sizeof lte);
        EXPECT_EQ(b[0] | (b[1] << 8), c.lteMask);
        EXPECT_EQ(b[16], 1);
        EXPECT_EQ(b[36], 1);
        EXPECT_EQ(b[44], 0);
        S_NR_ET_TUNING_SETUP nr;
        FillNrTuningSetup(p, 0, 1842500, -60.0f, &nr);
        uint8_t n[sizeof nr];
        std::memcpy(n, &nr, sizeof nr);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(n[k], k == c.nrByte ? 1 : 0) << k;
        }
        for (int k = 4; k < 12; ++k) {
            EXPECT_EQ(n[k], 0) << k;  // bytes the record does not name
        }
    }
    EtKpiPoint two;
    two.band = 3;
    two.twoCarriers = true;
    two.lteDlBandwidthIndex = 5;
    S_LTE_ET_TUNING_SETUP lte;
    FillLteTuningSetup(two, 4, 0, 18425, &lte);
    uint8_t b[sizeof lte];
    std::memcpy(b, &lte, sizeof lte);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[13], 0);
    EXPECT_EQ(b[16], 2);
    EXPECT_EQ(b[36], 0);
    EXPECT_EQ(b[44], 1);
    EXPECT_EQ(b[45], 6);
    EtKpiPoint tdd;
    tdd.band = 40;
    tdd.tdd = true;
    FillLteTuningSetup(tdd, 4, 0, 23500, &lte);
    std::memcpy(b, &lte, sizeof lte);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[13], 3);
    EXPECT_EQ(b[14], 7);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
