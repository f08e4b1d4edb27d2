// The fifth CA generation's Rx path-loss item on the bench: band 3 of a generation-4 phone with
// two type-1 routes (route 600, beyond the third generation's records, eLNA 0/0, and route 11,
// eLNA 3/3) and two type-2 routes (700 with eLNA 0 main and 4 diversity, 701 with 4/4), each of
// its own truth, their steps from the capability's step tables, played by a test-only CA V5
// driver: the instrument's cell at every listed power, the phone's absolute report of each step
// (quorsim/lte_rx.h) filed into the plan's results. The main antenna's lossy cable is
// compensated; the diversity antenna's 1.5 dB is not, and the instrument reports it for the
// route's car kits. Expected losses come from the routes' truth records and the configuration.

#include "items/lte/lte_agc_ca_v5_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "lte_agc_ca_generation_test_support.h"
#include "lte_agc_ca_v5_test_support.h"
#include "lte_agc_test_support.h"
#include "quorsim/lte_nr_modes.h"
#include "quorsim/lte_rx.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

// The gtest macros bind their arguments by const reference. Passing a record field through here
// hands them a temporary instead of a reference into the record, which matters wherever a record's
// layout leaves the field unaligned.
template <typename T>
T Copy(T value) {
    return value;
}

using lte_testing::kBand3Frequencies;
using lte_testing::kBand3Index;

// SetUp leaves this item alone, so partial-band lists are ignored by default; a test that wants
// them honoured sets it to Capable(1).
constexpr size_t kItemNsftPartialBand = 39;
// SetUp reports version 4. Version 3 counts as old and turns on the extra gain-by-gain derivations
// that the phone-dependent test checks.
constexpr size_t kItemRfdeCalVersion = 43;
// Byte offsets into the capability area that Area() returns. DescribeRoutes writes the records
// from here, and the grouping test clears the first ones before it writes its own.
constexpr size_t kType1RecordsAt = 3700;
constexpr size_t kType2RecordsAt = 29800;

constexpr uint16_t kPlainRoute = 600;     // eLNA 0/0, step table 0
constexpr uint16_t kBypassRoute = 11;     // eLNA 3/3, step table 1
constexpr uint16_t kMixedRoute = 700;     // eLNA 0 main, 4 diversity
constexpr uint16_t kAlwaysOnRoute = 701;  // eLNA 4/4
constexpr uint16_t kBeyondRoute = 862;    // listed by the phone, no record: skipped
// Cell powers in dBm by LNA mode; a gain-by-gain pair takes its higher mode's.
constexpr int kPowerDbm[7] = {-25, -35, -40, -45, -50, -55, -60};
// The LNA modes the low-power steps measure, by type-1 step table.
const std::vector<uint8_t> kType1LpmModes[2] = {{1, 4, 5, 6}, {1, 3, 4, 5, 6}};
// PutType2Table writes this list into the phone's step tables and the driver measures by it, so
// both sides agree on which mode a step stands for: low-power step 2 is mode 4. Modes 0 and 2 are
// absent, so their low-power losses have to be derived.
constexpr uint8_t kPartialOnLpmModes[] = {1, 3, 4, 5, 6};
// Every pair either derivation takes or gives, on both carriers.
constexpr uint8_t kGbgHpm[][2] = {{0, 0}, {0, 2}, {0, 4}, {1, 5}, {1, 3}, {2, 0},
                                  {2, 2}, {2, 4}, {3, 1}, {3, 3}, {3, 5}, {4, 0},
                                  {5, 1}, {4, 2}, {5, 3}, {1, 1}, {4, 4}};
// In low power only these equal-mode pairs are measured; a pair such as (0, 2) can only get its
// loss by derivation. PutType2Table relies on both modes being equal when it looks up the power by
// the first one.
constexpr uint8_t kGbgLpm[][2] = {{1, 1}, {3, 3}, {4, 4}};

// Test-only driver of the fifth CA generation: one plan per route group, swept as the phone
// and the instrument would (the phone measures its steps in the order its step tables list
// them, in the LNA modes they name).
class TestCaV5FhcDriver {
  public:
    TestCaV5FhcDriver(CLteAgcCaV5Class& item, IItemHandle* handle, int id)
        : m_item(item), m_carkits(handle, 6), m_handle(id) {}

    // The configuration and the initial values have to be loaded before the bands and routes can
    // be grouped. With the default of 4000 steps the four routes of SetUp fit one group, so the
    // tests that call this see a single plan.
    void Arrange(uint16_t maxRxSteps = 4000) {
        m_item.ParseCalibrationConfig();
        m_item.PopulateInitialValues();
        for (uint8_t band : m_item.CalibrationBands()) {
            std::vector<LteCaV2RouteGroup> groups;
            m_item.ArrangeRxCalibraitonPlanByInstrumentLimit(maxRxSteps, band, groups);
            for (const LteCaV2RouteGroup& group : groups) {
                auto plan = std::make_unique<LteFhcCaV5BandPlan>();
                // The plan is treated as plain bytes: every count and every result slot starts at
                // zero before ArrangeCalibrationPlan and the sweep fill in their parts.
                std::memset(plan.get(), 0, sizeof *plan);
                plan->bandIndex = band;
                plan->driverByte = 1;
                plan->rxRouteCount = static_cast<uint8_t>(group.size());
                // std::copy does not check the size of rxRoutes, so the group must already respect
                // the grouping limits of twelve type-1 and six type-2 entries.
                std::copy(group.begin(), group.end(), plan->rxRoutes);
                m_item.ArrangeCalibrationPlan(*plan, m_carkits, true);
                m_plans.push_back(std::move(plan));
            }
        }
    }

    // Plays the instrument and the phone for plans that Arrange has built; without plans only the
    // presetting is sent. Each plan gets its port and cable loss and then its band before the
    // first step, because the readings depend on both.
    void Sweep() {
        ASSERT_EQ(platform::VANTIX_LTE_AGC_PreSetting_r(m_handle), 0);
        for (auto& plan : m_plans) {
            m_item.RfPortHandle().SwitchRxPortAndConfigCableLoss(plan->bandIndex, 14, 0, 1, false);
            ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellBand_r(m_handle, plan->bandIndex), 0);
            SweepPlan(*plan);
        }
    }

    // Evaluates every plan before the check, and writes last. A failure thrown by the evaluation
    // or the check therefore leaves before anything goes to the phone, which the too-lossy route
    // test confirms by finding no write request.
    void Evaluate() {
        for (const auto& plan : m_plans) {
            m_item.EvaluateCalibrationResult(*plan, m_carkits);
        }
        m_item.StartCheck();
        m_item.WriteCalibrationData();
    }

    // Returns 0 on success and 1 when the item threw a CQuorErrorStatus, whose code and detail are
    // kept for the test. Other exceptions pass through to gtest. A failed ASSERT inside the sweep
    // marks the test as failed but does not change this result.
    uint32_t Run() {
        try {
            Arrange();
            Sweep();
            Evaluate();
            return 0;
        } catch (const CQuorErrorStatus& status) {
            m_failure = status.GetCode();
            m_detail = status.GetDetail();
            return 1;
        }
    }
    // What the failed run threw.
    int32_t FailureCode() const { return m_failure; }
    const std::string& FailureDetail() const { return m_detail; }

    // Gives write access on purpose: a test may call Arrange and Sweep itself, overwrite readings
    // here and only then call Evaluate. An index past the last plan throws std::out_of_range.
    LteFhcCaV5BandPlan& Plan(size_t i) { return *m_plans.at(i); }
    size_t Plans() const { return m_plans.size(); }
    CMmrfCarkitMappingAgent& Carkits() { return m_carkits; }

  private:
    // Sets the cell power first and only then runs the measurement, so the report belongs to this
    // step's level. The readings go back through pointers because ASSERT macros need a function
    // returning void. A failed ASSERT leaves this function only: the two targets keep their old
    // values and the sweep carries on with the next step.
    template <typename Measure>
    void Step(double power, int16_t* main, int16_t* diversity, Measure measure) {
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellPower_r(m_handle, power), 0);
        const auto report = measure();
        ASSERT_TRUE(report.has_value());
        *main = report->rssi[0];
        *diversity = report->rssi[1];
    }
    // The frequency is in units of 100 kHz, so 18425 stands for 1842.5 MHz. The offset comes from
    // the plan's instrument block for the same sub-band.
    void SetFrequency(uint16_t frequency, uint16_t offset) {
        const LteDlFrequencyRecord record{frequency, offset};
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeDlFrequency_r(m_handle, &record), 0);
    }

    // Walks sub-band by sub-band, the type-1 routes before the type-2 ones. Plan record,
    // instrument entry and result slot of a route share the index r, and that shared index is the
    // only link between a reading and the step it was taken for.
    void SweepPlan(LteFhcCaV5BandPlan& plan) {
        const size_t subbands = plan.rxSubbandCount;
        // Every planned record gets a result, so the result counts are simply the record counts.
        plan.type1ResultCount = plan.rxType1Count;
        plan.type2ResultCount = plan.rxType2Count;
        for (size_t s = 0; s < subbands; ++s) {
            // The phone's sub-band number also indexes the instrument's blocks, which holds as
            // long as the plan has as many of the one as of the other, three each in these tests.
            const LteFhcCaV5RxInstrumentSubband& block = plan.rxInstrumentSubband[s];
            for (size_t r = 0; r < block.type1Count; ++r) {
                const LteFhcCaV3Type1Record& dut = plan.type1Record[r];
                const uint16_t route = dut.route;
                const uint16_t frequency = dut.dlFrequency[s];
                SetFrequency(frequency, block.frequencyOffset);
                LteFhcCaV3Type1Result& result = plan.type1Result[r];
                result.route = route;
                result.frequencyCount = static_cast<uint8_t>(subbands);
                const LteFhcCaV5Type1InstrumentEntry& entry = block.type1[r];
                // The instrument must list exactly the steps the phone will measure: 7 + 4 = 11
                // for route 600 and 7 + 5 = 12 for route 11. A different count would shift every
                // later reading onto the wrong step.
                ASSERT_EQ(entry.count, dut.hpmSteps + dut.lpmSteps);
                // The comparison serves as the index: false picks the modes of step table 0, true
                // those of table 1. Only route 11 uses table 1, which has to stay in line with the
                // routes that SetUp describes.
                const std::vector<uint8_t>& lpmModes = kType1LpmModes[route == kBypassRoute];
                for (int e = 0; e < entry.count; ++e) {
                    const bool lpm = e >= dut.hpmSteps;
                    const int step = lpm ? e - dut.hpmSteps : e;
                    // Low-power readings start at slot 7 of the result, whatever the number of
                    // normal steps. For route 11, entry 8 is low-power step 1, goes to slot 8 and
                    // is measured in LNA mode 3.
                    const int at = lpm ? 7 + step : e;
                    // A normal step's number is also its LNA mode, because the step tables list
                    // modes 0 to 6 in order; a low-power step needs the lookup.
                    const int mode = lpm ? lpmModes[static_cast<size_t>(step)] : e;
                    Step(entry.cellPowerDbm[e], &result.subband[s].main[at],
                         &result.subband[s].diversity[at], [&] {
                             return quorsim::lte_rx::CaSingleCarrierReport(
                                 m_handle, route, frequency, mode, lpm ? 1 : 0, false);
                         });
                }
            }
            // Route 700 has two records here, one per path, and is swept once for each. Both
            // antennas' readings are filed either way, whichever path the record stands for.
            for (size_t r = 0; r < block.type2Count; ++r) {
                const uint16_t route = plan.type2Record[r].route;
                const uint16_t frequency = plan.type2Record[r].dlFrequency[s];
                SetFrequency(frequency, block.frequencyOffset);
                LteFhcCaV3Type2Result& result = plan.type2Result[r];
                result.route = route;
                result.frequencyCount = static_cast<uint8_t>(subbands);
                const LteFhcCaV5Type2InstrumentEntry& entry = block.type2[r];
                auto& main = result.subband[s][0];
                auto& diversity = result.subband[s][1];
                const size_t lpmSteps = std::size(kPartialOnLpmModes);
                // The partial-on steps run once per receiver of the pair: list A holds the cell
                // powers for the first, list B those for the second. Both must have 7 + 5 = 12
                // entries.
                for (int srx = 0; srx < 2; ++srx) {
                    const double* list = srx == 0 ? entry.listA : entry.listB;
                    ASSERT_EQ(srx == 0 ? entry.countA : entry.countB, 7 + lpmSteps);
                    for (size_t e = 0; e < 7 + lpmSteps; ++e) {
                        // Entry 9, for example, is low-power step 2 and measures LNA mode
                        // kPartialOnLpmModes[2], which is 4. Unlike in the type-1 results, the
                        // low-power readings have an array of their own and start at index 0.
                        const bool lpm = e >= 7;
                        const size_t step = lpm ? e - 7 : e;
                        const int mode = lpm ? kPartialOnLpmModes[step] : static_cast<int>(e);
                        int16_t* m =
                            lpm ? &main.partialOnLpm[srx][step] : &main.partialOnHpm[srx][step];
                        int16_t* d = lpm ? &diversity.partialOnLpm[srx][step]
                                         : &diversity.partialOnHpm[srx][step];
                        Step(list[e], m, d, [&] {
                            return quorsim::lte_rx::CaSingleCarrierReport(
                                m_handle, route, frequency, mode, lpm ? 1 : 0, false);
                        });
                    }
                }
                // The gain-by-gain HPM steps take the group powers group by group.
                size_t group = 0;
                // Counts the pairs already measured at the current group's power. Both receivers
                // of a pair share that power, so the count goes up once per pair and not once per
                // reading.
                size_t inGroup = 0;
                for (size_t i = 0; i < std::size(kGbgHpm); ++i) {
                    // Checked before listC is read: if the repeat counts add up to fewer steps
                    // than there are pairs, the sweep stops here instead of reading past the
                    // listed groups.
                    ASSERT_LT(group, entry.countC);
                    for (int srx = 0; srx < 2; ++srx) {
                        Step(entry.listC[group], &main.gainByGainHpm[srx][i],
                             &diversity.gainByGainHpm[srx][i], [&] {
                                 return quorsim::lte_rx::CaNccaReport(m_handle, route, frequency,
                                                                      srx, kGbgHpm[i][0],
                                                                      kGbgHpm[i][1], 0, false);
                             });
                    }
                    // With repeat counts of 2 and 1, pairs 0 and 1 are measured at listC[0] and
                    // pair 2 at listC[1].
                    if (++inGroup == entry.repeatC[group]) {
                        ++group;
                        inGroup = 0;
                    }
                }
                // The low-power pairs have no repeat counts: each has its own power in list D, in
                // the order of kGbgLpm.
                ASSERT_EQ(entry.countD, std::size(kGbgLpm));
                for (size_t i = 0; i < std::size(kGbgLpm); ++i) {
                    for (int srx = 0; srx < 2; ++srx) {
                        Step(entry.listD[i], &main.gainByGainLpm[srx][i],
                             &diversity.gainByGainLpm[srx][i], [&] {
                                 return quorsim::lte_rx::CaNccaReport(m_handle, route, frequency,
                                                                      srx, kGbgLpm[i][0],
                                                                      kGbgLpm[i][1], 1, false);
                             });
                    }
                }
            }
        }
    }

    // Held by reference, so the item must outlive the driver; the tests create the item first for
    // that reason.
    CLteAgcCaV5Class& m_item;
    CMmrfCarkitMappingAgent m_carkits;
    int m_handle;
    // Each plan has its own allocation, so a reference taken from Plan() stays valid when the
    // vector grows.
    std::vector<std::unique_ptr<LteFhcCaV5BandPlan>> m_plans;
    int32_t m_failure = 0;
    std::string m_detail;
};

// One route as DescribeRoutes writes it. Index 0 of elna and table is the main path, index 1 the
// diversity path. Type 1 has a single step table, so its table[1] is not written.
struct V5Route {
    uint16_t route;
    uint8_t type;
    int8_t elna[2];
    int8_t table[2];
};

// Builds the simulated phone, cables, configuration and initial values that each test starts from,
// and has the helpers that compare the phone's stored records with the truth. It is also the
// fixture of the typed suite shared by the CA generations, which is why it offers StartAfresh,
// RunSweep, OwnCalls and kNoiseScatter next to its own helpers.
class LteAgcCaV5Test : public lte_testing::LteAgcTest {
  protected:
    // The base fixture has to run first because it provides the handle and the phone used below.
    // Tests that change a setting do so after this has run and before they create the item.
    void SetUp() override {
        LteAgcTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        // The cable's real loss and the loss the instrument reports for it are set separately and
        // must agree. 1.5 dB is 48 units of 1/32 dB, so a diversity loss left uncorrected would
        // miss the tolerance of 1.0 by far.
        quorsim::rf::SetTrueLoss(Id(), 0, 2, {{18000, 1.5}, {19000, 1.5}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 2,
                                    quorsim::ports::kEveryCarkit, {{18000, 1.5}, {19000, 1.5}});
        SetGeneration(4);
        SetLteItem(kItemRfdeCalVersion, mmrf_testing::Capable(4));
        PutU16(4 * kBand3Index, 3);  // the fifth layout keeps a band number every 4 bytes
        // Route 862 sits between the described routes without a truth record, a car kit or an
        // initial-value section. It shows that a listed route without a record is passed over
        // without disturbing its neighbours.
        DescribeRoutes({{kPlainRoute, 1, {0, 0}, {0, 0}},
                        {kBypassRoute, 1, {3, 3}, {1, 1}},
                        {kBeyondRoute, 1, {0, 0}, {0, 0}},
                        {kMixedRoute, 2, {0, 4}, {0, 1}},
                        {kAlwaysOnRoute, 2, {4, 4}, {2, 2}}});
        PutType1Table(0, kType1LpmModes[0]);
        PutType1Table(1, kType1LpmModes[1]);
        for (size_t k = 0; k < 3; ++k) {
            PutType2Table(k);
        }
        // Main path on car kit 0 and diversity path on car kit 1, so a plan that mixes up the
        // paths shows in its car kit numbers.
        UseCarkits({kPlainRoute, kBypassRoute, kMixedRoute, kAlwaysOnRoute}, 0, 1);
        // This is a local copy; the routes added below reach the simulated phone only with the Set
        // call after the loop.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const uint16_t routes[4] = {kPlainRoute, kBypassRoute, kMixedRoute, kAlwaysOnRoute};
        for (int r = 0; r < 4; ++r) {
            quorsim::MmrfRxRouteTruth route;
            route.band = 3;
            route.calIndex = routes[r];
            route.lowKhz = 1805000;
            route.highKhz = 1880000;
            // Every route and path gets a different loss, so a value filed under the wrong one
            // fails. Main and diversity are 1.1 and 1.7 dB for route 600, 1.5 and 2.0 for route
            // 11, 1.9 and 2.3 for route 700, 2.3 and 2.6 for route 701.
            route.lossDb[0] = 1.1 + 0.4 * r;
            route.lossDb[1] = 1.7 + 0.3 * r;
            route.lossSlopeDbPerMHz = 0.01 * (r + 1);
            route.rippleDb = 0.1;
            for (int n = 0; n < 7; ++n) {
                // Gives steps between -0.2 and +0.2 dB that do not simply rise with the mode. For
                // the first route, modes 0 to 3 get -0.2, 0.0, +0.2 and -0.1, so neighbouring
                // modes cannot stand in for each other.
                route.gainStepDb[n] = 0.1 * ((n * 2 + r) % 5) - 0.2;
            }
            // The low-power difference depends on route and path, so a derivation that borrowed
            // the difference of the other path would be 0.5 dB, or 16 units, off.
            route.lpmDeltaDb[0] = 6.0 + 0.5 * r;
            route.lpmDeltaDb[1] = 5.5 + 0.5 * r;
            truth.mmrf.rx[{0, routes[r]}] = route;
        }
        quorsim::truth::Set(Id(), truth);
        UseCfg(LimitsCfg());
        UseIni(InitialValues());
    }

    // The V5 Rx route records: type 1 from 3,700 (58 bytes: band, route, attributes at 40,
    // eLNA types at 42, one step table at 44), type 2 from 29,800 (60 bytes: eLNA types at 41,
    // step tables at 43 and 44).
    void DescribeRoutes(const std::vector<V5Route>& routes) {
        // The two types fill separate record lists, so each has its own counter, and only the
        // counter of the branch taken moves on. In SetUp, route 862 is the third type-1 record at
        // 3700 + 2 * 58 = 3816 and route 701 the second type-2 record at 29860.
        size_t type1 = 0;
        size_t type2 = 0;
        for (const V5Route& r : routes) {
            const bool first = r.type == 1;
            const size_t at =
                first ? kType1RecordsAt + 58 * type1++ : kType2RecordsAt + 60 * type2++;
            PutU16(at, 3);
            PutU16(at + 2, r.route);
            const size_t elna = first ? 42 : 41;
            Area()[at + elna] = static_cast<uint8_t>(r.elna[0]);
            Area()[at + elna + 1] = static_cast<uint8_t>(r.elna[1]);
            Area()[at + (first ? 44 : 43)] = static_cast<uint8_t>(r.table[0]);
            if (!first) {
                Area()[at + 44] = static_cast<uint8_t>(r.table[1]);
            }
        }
    }
    // Seven normal-mode steps in LNA modes 0..6 and low-power steps measuring `lpmModes`.
    void PutType1Table(size_t k, const std::vector<uint8_t>& lpmModes) {
        lte_testing::PutLteCaV5Type1StepTable(Area(), k, kPowerDbm, lpmModes);
    }
    // Writes one type-2 step table. The mode lists lie 18 bytes apart, so each has room for 18
    // pairs, and the 17 normal-mode pairs just fit. The driver never reads this table: it uses the
    // same constants, and the plan's counts and powers tie the two together.
    void PutType2Table(size_t k) {
        uint8_t* t = Area() + kLteCaV5Type2StepTablesAt + k * kLteCaV5Type2StepTableBytes;
        t[1] = static_cast<uint8_t>(std::size(kGbgHpm));
        t[2] = static_cast<uint8_t>(std::size(kGbgLpm));
        for (size_t s = 0; s < std::size(kGbgHpm); ++s) {
            // The weaker signal decides the power of a mixed pair: for (1, 5) the higher mode is
            // 5, so the cell is set to -55 dBm.
            PutCell(t + 4 + 2 * s, kPowerDbm[std::max(kGbgHpm[s][0], kGbgHpm[s][1])]);
            t[364 + s] = kGbgHpm[s][0];
            t[382 + s] = kGbgHpm[s][1];
            t[220 + s] = kGbgHpm[s][0];
            t[238 + s] = kGbgHpm[s][1];
        }
        for (size_t s = 0; s < std::size(kGbgLpm); ++s) {
            // The low-power cells follow the 18 two-byte slots of the normal-mode ones, hence the
            // 36.
            PutCell(t + 4 + 36 + 2 * s, kPowerDbm[kGbgLpm[s][0]]);
            t[400 + s] = kGbgLpm[s][0];
            t[418 + s] = kGbgLpm[s][1];
        }
        t[436] = 7;
        t[437] = static_cast<uint8_t>(std::size(kPartialOnLpmModes));
        for (uint8_t s = 0; s < 7; ++s) {
            PutCell(t + 438 + 2 * s, kPowerDbm[s]);
            // Step number and LNA mode are the same here, which the driver relies on when it
            // passes the step as the mode.
            t[522 + s] = s;
        }
        for (size_t s = 0; s < std::size(kPartialOnLpmModes); ++s) {
            // The low-power cells come after the seven normal cells of two bytes each, hence the
            // 14.
            PutCell(t + 438 + 14 + 2 * s, kPowerDbm[kPartialOnLpmModes[s]]);
            t[550 + 7 + s] = kPartialOnLpmModes[s];
        }
    }
    static void PutCell(uint8_t* at, int dbm) { lte_testing::PutLteCaV5Cell(at, dbm); }
    // Replaces the whole car kit list, so a route that is not passed in has none. Each route
    // listed gets the same pair; the tests use 255 as a car kit number the agent cannot give.
    void UseCarkits(const std::vector<uint16_t>& routes, uint8_t main, uint8_t diversity) {
        Phone().carkits.flag = 1;
        Phone().carkits.lteRx.clear();
        for (const uint16_t route : routes) {
            Phone().carkits.lteRx.push_back({route, 3, main, diversity});
        }
    }

    static std::string LimitsCfg(const std::string& extra = "") {
        // The extra lines land inside the RSSI/LNA section, ahead of the limits, so a caller
        // passes only complete key lines belonging to that section.
        std::string text = "[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n" + extra;
        // Every limit is 12 dB either way. The truths of SetUp stay well inside, and the 14 dB of
        // the too-lossy route test is outside.
        for (const char* limit :
             {"BAND3_MAX_RX_LOSS=12,12,12", "BAND3_MIN_RX_LOSS=-12,-12,-12",
              "BAND3_MAX_RXD_LOSS=12,12,12", "BAND3_MIN_RXD_LOSS=-12,-12,-12",
              "BAND3_MAX_NCCA_RX_LOSS=12,12,12", "BAND3_MIN_NCCA_RX_LOSS=-12,-12,-12",
              "BAND3_MAX_NCCA_RXD_LOSS=12,12,12", "BAND3_MIN_NCCA_RXD_LOSS=-12,-12,-12"}) {
            text += std::string(limit) + "\n";
        }
        return text;
    }
    // The temperature offsets are in dB here and in 1/32 dB in the phone's record, so 0.5 becomes
    // 16 and -0.5 becomes -16, the values ExpectRoutesHoldTheTruth looks for.
    static std::string Section(const std::string& name, uint16_t route) {
        return "[" + name + "]\nRoute=" + std::to_string(route) +
               "\nDL Frequency=18100,18425,18750\nTemperature Offset=0.5,0.25,0,0,0,0,0,-0.5\n";
    }
    // The section name follows from a route's position among those of its type: the first type-1
    // route has the plain band section, the next one is CA0, and the type-2 routes start at NCCA0.
    static std::string InitialValues() {
        std::string text;
        for (const char* path : {"RX loss", "RXD loss"}) {
            text += Section(std::string("LTE BAND3 ") + path, kPlainRoute) +
                    Section(std::string("LTE BAND3 Route CA0 ") + path, kBypassRoute) +
                    Section(std::string("LTE BAND3 Route NCCA0 ") + path, kMixedRoute) +
                    Section(std::string("LTE BAND3 Route NCCA1 ") + path, kAlwaysOnRoute);
        }
        return text;
    }

    // Records hold losses in 1/32 dB, hence the 32.0: 1.5 dB is 48. The factor of 100 turns the
    // frequency into kHz, 18425 into 1842500. powerMode is 0 for normal and 1 for low power. A
    // route without a truth record throws from at().
    double Truth(uint16_t route, int path, int powerMode, int mode, uint16_t dlFrequency) const {
        const quorsim::MmrfRxRouteTruth truth = quorsim::truth::Of(Id()).mmrf.rx.at({0, route});
        return 32.0 *
               quorsim::mmrf_truth::RxLossDb(truth, path, powerMode, mode, dlFrequency * 100u);
    }
    std::unique_ptr<CLteAgcCaV5Class> MakeItem() {
        return std::make_unique<CLteAgcCaV5Class>(Handle(), id_, true);
    }
    // Reads back what the simulated phone has stored, so the checks cover the write as well as the
    // calculation. A missing route is a non-fatal failure and gives an empty record, which lets
    // the caller go on and report the rest.
    LteCaV3RouteRecord PhoneRoute(uint16_t route) {
        const auto record = quorsim::lte_rx::StoredCaV3Route(Id(), route);
        EXPECT_TRUE(record.has_value()) << route;
        return record.value_or(LteCaV3RouteRecord{});
    }
    // Every entry of the listed sub-bands within `tolerance` of the truth, derived ones within
    // twice that (they take three readings).
    void ExpectRoutesHoldTheTruth(double tolerance,
                                  const std::vector<size_t>& subbands = {0, 1, 2}) {
        for (uint16_t route : {kPlainRoute, kBypassRoute}) {
            const LteCaV3Type1Record record = PhoneRoute(route).type1;
            for (const size_t f : subbands) {
                for (int path = 0; path < 2; ++path) {
                    for (int m = 0; m < 7; ++m) {
                        SCOPED_TRACE(testing::Message() << "route " << route << " f " << f
                                                        << " path " << path << " m " << m);
                        const uint16_t frequency = kBand3Frequencies[f];
                        // The tolerance is in record units, so 1.0 means 1/32 dB. Normal mode is
                        // measured in all seven LNA modes and gets the plain tolerance.
                        EXPECT_NEAR(record.loss[f][path][m][kLteCaV3Hpm],
                                    Truth(route, path, 0, m, frequency), tolerance);
                        // All seven modes are expected although route 600 measures only modes 1,
                        // 4, 5 and 6 in low power and route 11 lacks 0 and 2. The doubled
                        // tolerance is applied to measured and derived modes alike.
                        EXPECT_NEAR(record.loss[f][path][m][kLteCaV3Lpm],
                                    Truth(route, path, 1, m, frequency), 2 * tolerance);
                    }
                }
            }
            EXPECT_EQ(Copy(record.temperatureOffset[0]), 16);
            EXPECT_EQ(Copy(record.temperatureOffset[7]), -16);
        }
        for (uint16_t route : {kMixedRoute, kAlwaysOnRoute}) {
            const LteCaV3Type2Record record = PhoneRoute(route).type2;
            for (const size_t f : subbands) {
                const uint16_t frequency = kBand3Frequencies[f];
                for (int path = 0; path < 2; ++path) {
                    const LteCaV3Type2Path& values = record.path[f][path];
                    for (int s = 0; s < 2; ++s) {
                        for (int m = 0; m < 7; ++m) {
                            SCOPED_TRACE(testing::Message()
                                         << "partial on route " << route << " f " << f << " path "
                                         << path << " srx " << s << " m " << m);
                            EXPECT_NEAR(values.partialOn[s][m][kLteCaV3Hpm],
                                        Truth(route, path, 0, m, frequency), tolerance);
                            EXPECT_NEAR(values.partialOn[s][m][kLteCaV3Lpm],
                                        Truth(route, path, 1, m, frequency), 2 * tolerance);
                        }
                        for (const auto& pair : kGbgHpm) {
                            SCOPED_TRACE(testing::Message()
                                         << "gain by gain route " << route << " f " << f << " path "
                                         << path << " srx " << s << " pair " << int{pair[0]} << ","
                                         << int{pair[1]});
                            // The loss belongs to the mode of the receiver being read, while the
                            // array is indexed by the pair in its given order. For the pair (1,
                            // 5), receiver 0 is compared with mode 1 and receiver 1 with mode 5,
                            // both stored under [1][5].
                            const int own = s == 0 ? pair[0] : pair[1];
                            EXPECT_NEAR(values.gainByGain[s][pair[0]][pair[1]][kLteCaV3Hpm],
                                        Truth(route, path, 0, own, frequency), tolerance);
                        }
                        for (const auto& pair : kGbgLpm) {
                            const int own = s == 0 ? pair[0] : pair[1];
                            EXPECT_NEAR(values.gainByGain[s][pair[0]][pair[1]][kLteCaV3Lpm],
                                        Truth(route, path, 1, own, frequency), tolerance);
                        }
                    }
                }
            }
        }
    }
    // The low-power gain-by-gain loss of a pair on the main path of a route at sub-band 1.
    int16_t GbgLpm(uint16_t route, int path, int srx, int first, int second) {
        return PhoneRoute(route).type2.path[1][path].gainByGain[srx][first][second][kLteCaV3Lpm];
    }
    // Returns the tail of each settings command in the journal, from its update field on. A
    // command logged without that field would make substr throw std::out_of_range, so the test
    // would fail and not pass over it.
    std::vector<std::string> Requests() {
        std::vector<std::string> requests;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_ERf_SetRxTxSettingV3_r") {
                requests.push_back(entry.fields.substr(entry.fields.find("update=")));
            }
        }
        return requests;
    }

    // What the generations' suite reads.
    static constexpr double kNoiseScatter = 32 * 0.05 * 4 + 1;
    // The item's own phone commands and instrument queries.
    static std::vector<testing_support::JournalCall> OwnCalls() {
        return testing_support::FirstCalls({"QUOR_ERf_SetRxTxSettingV3_r",
                                            "VANTIX_LTE_GetRxCableLoss_V2_r",
                                            "QUOR_ERf_GetPartialBandInfo_r"});
    }
    // A phone that keeps partial bands, so that the item asks for them.
    void StartAfresh() {
        // Running the fixture's own teardown and setup again puts the phone, the journal and the
        // files back to their starting state within one test. The partial-band item comes last
        // because SetUp would undo it.
        TearDown();
        SetUp();
        SetLteItem(kItemNsftPartialBand, mmrf_testing::Capable(1));
    }
    int32_t RunSweep() {
        auto item = MakeItem();
        TestCaV5FhcDriver driver(*item, Handle(), Id());
        const uint32_t result = driver.Run();
        // A status thrown with code 0 would look like a success to the caller, who sees only the
        // code; this catches it.
        EXPECT_EQ(result == 0, driver.FailureCode() == 0) << result;
        return driver.FailureCode();
    }
};

TEST_F(LteAgcCaV5Test, EveryRouteHoldsItsTruthOverTheCompensatedAndTheLossyCable) {
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    ASSERT_EQ(driver.Run(), 0u) << driver.FailureCode() << " " << driver.FailureDetail();
    ExpectRoutesHoldTheTruth(1.0);
    // One request carries all four routes. Route 700's two single-path plan records end up in one
    // stored route, and the listed but unrecorded route 862 is not counted.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"update=1 type1=2 type2=2 tx=0"}));
    EXPECT_NE(CalibrationData().ReadString("LTE BAND3 Route NCCA1 RXD loss",
                                           "RX srx path2 gbg loss for lpm mode0,4", ""),
              "");
    EXPECT_EQ(CalibrationData().ReadString("LTE BAND3 RX loss", "Route", ""), "600");
}

// In a two-port run each antenna has its own compensated port: no cable-loss query, no
// correction.
TEST_F(LteAgcCaV5Test, ATwoPortRunAsksForNoDiversityCableLoss) {
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    // Without a correction the cable itself has to be free of loss for the truth to hold. The
    // instrument would still report 1.5 dB for the car kits, so an item that applied it would be
    // 48 units off.
    quorsim::rf::SetTrueLoss(Id(), 0, 2, {{18000, 0.0}, {19000, 0.0}});
    // Only the queries made from here on count.
    quorsim::journal::Clear();
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    ASSERT_EQ(driver.Run(), 0u) << driver.FailureCode() << " " << driver.FailureDetail();
    ExpectRoutesHoldTheTruth(1.0);
    size_t queries = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        queries += entry.function == "VANTIX_LTE_GetRxCableLoss_V2_r" ? 1 : 0;
    }
    EXPECT_EQ(queries, 0u);
}

// The report tables name the route's eLNA types and each step's eLNA-bypass flag and power
// mode; a column that does not apply prints "*".
TEST_F(LteAgcCaV5Test, TheReportTablesCarryTheElnaTypesBypassFlagsAndPowerModes) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    handle_->FlushReports(false);
    // The report may already hold text, so its length after a flush marks where this run's rows
    // begin, and everything before it is cut off later.
    const size_t start = testing_support::ReadFile(folder_.File("run.csv")).size();
    // Route 11's first normal-mode step bypasses its eLNA.
    Area()[kLteCaV5Type1StepTablesAt + kLteCaV5Type1StepTableBytes + 116] = 1;
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    // Has to exist before the run, since the table lines are read from the log and not from the
    // report file.
    testing_support::CapturedLog log;
    ASSERT_EQ(driver.Run(), 0u) << driver.FailureCode() << " " << driver.FailureDetail();
    // In each logged table a line of 115 "-" parts the rows of two frequencies, and only those.
    const std::string rule(115, '-');
    // The loop below follows the log line by line. previous is the frequency of the last row, or
    // -1 before a table's first row, and ruled tells whether a rule has come since that row.
    size_t tables = 0;
    size_t rules = 0;
    bool inTable = false;
    bool ruled = false;
    int previous = -1;
    for (const std::string& text : log.TextsOf(id_)) {
        if (text.find("Evaluate RX path loss calibration result of Band:") != std::string::npos) {
            // A title line with the Start mark opens a table and one without it closes the table,
            // so lines between two tables are not judged.
            inTable = text.find(" Start ------") != std::string::npos;
            tables += inTable ? 1 : 0;
            previous = -1;
            ruled = false;
            continue;
        }
        if (!inTable) {
            continue;
        }
        if (text == rule) {
            EXPECT_NE(previous, -1) << "a rule before the table's first row";
            EXPECT_FALSE(ruled);
            ruled = true;
            ++rules;
            continue;
        }
        int frequency = 0;
        char comma = 0;
        // Only data rows begin with a number directly followed by a comma; the column header does
        // not match.
        if (std::sscanf(text.c_str(), "%d%c", &frequency, &comma) == 2 && comma == ',') {
            // The rule must be there exactly when the frequency changes. After rows of 18100 a
            // first row of 18425 needs one before it; a further row of 18425, or the first row of
            // a table, must have none.
            EXPECT_EQ(ruled, previous != -1 && frequency != previous) << text;
            previous = frequency;
            ruled = false;
        }
    }
    // Without these two checks the loop would also pass on a log that holds no table or no rule at
    // all.
    EXPECT_GT(tables, 0u);
    EXPECT_GT(rules, 0u);
    handle_->FlushReports(false);
    const std::vector<std::string> lines = testing_support::SplitLines(
        testing_support::ReadFile(folder_.File("run.csv")).substr(start));
    const auto has = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(
        has("RX path loss calibration result of Band: 3 Type1 Route: 11 (Main ELNA: "
            "ALWAYS_ON_LOW_TX_ISO, Div ELNA: ALWAYS_ON_LOW_TX_ISO) Start"));
    // Route 700's paths differ in eLNA type, so each has its own table whose title names only its
    // own path.
    EXPECT_TRUE(has("Route: 700 (Main ELNA: OFF) Start"));
    EXPECT_TRUE(has("Route: 700 (Div ELNA: ALWAYS_ON_HIGH_TX_ISO) Start"));
    EXPECT_TRUE(
        has("Freq, DL Pwr, RSSI_M, RSSI_D, result_M, result_D, Pcc/Scc, eLNA bypass, "
            "Pcc LNA mode, Scc LNA mode, Power Mode"));
    // Route 11's rows share both paths; its first normal-mode step at 18100: -25 dBm, bypassed,
    // LNA mode 0, no carrier.
    const auto row = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        // rfind with position 0 tests for a prefix. The row must start with the frequency and the
        // cell power of mode 0, and further on hold the bypass flag 1 that was planted above.
        return line.rfind("18100, -25.000, ", 0) == 0 &&
               line.find(", *, 1, 0, *, Normal") != std::string::npos;
    });
    ASSERT_NE(row, lines.end());
    // Both paths' readings are in the row: only the carrier and the SCC mode are "*".
    EXPECT_EQ(std::count(row->begin(), row->end(), '*'), 2) << *row;
    EXPECT_TRUE(has(", Low"));
}

// A type-1 route's low-power rows carry the bypass flag and the reported mode of the normal
// step of the same index, and a gain-by-gain table of the normal power mode prints "Normal" on
// every row.
TEST_F(LteAgcCaV5Test, LowPowerAndGainByGainRowsCarryTheirStepsFlagsAndPowerMode) {
    handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    handle_->FlushReports(false);
    const size_t start = testing_support::ReadFile(folder_.File("run.csv")).size();
    // Route 11's first normal-mode step bypasses its eLNA.
    Area()[kLteCaV5Type1StepTablesAt + kLteCaV5Type1StepTableBytes + 116] = 1;
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    ASSERT_EQ(driver.Run(), 0u) << driver.FailureCode() << " " << driver.FailureDetail();
    handle_->FlushReports(false);
    const std::vector<std::string> lines = testing_support::SplitLines(
        testing_support::ReadFile(folder_.File("run.csv")).substr(start));
    // The last title seen; a data row belongs to the table it names.
    std::string title;
    size_t route11LowBypassed = 0;
    size_t gainByGainRows = 0;
    for (const std::string& line : lines) {
        if (line.find("RX path loss calibration result of Band:") != std::string::npos) {
            title = line;
            continue;
        }
        int frequency = 0;
        char comma = 0;
        if (std::sscanf(line.c_str(), "%d%c", &frequency, &comma) != 2 || comma != ',') {
            continue;
        }
        // Low-power step 0 measures LNA mode 1, but its row shows flag 1 and mode 0 from normal
        // step 0. The flag is set for that step alone, so exactly one row of this frequency may
        // match. The space after 11 keeps longer route numbers out.
        if (title.find("Type1 Route: 11 ") != std::string::npos && frequency == 18100 &&
            line.find(", *, 1, 0, *, Low") != std::string::npos) {
            ++route11LowBypassed;
        }
        if (title.find("Type2 NCCA simultaneously") != std::string::npos) {
            ++gainByGainRows;
            // The last eight characters are the power mode column together with its comma and
            // space. Anything printed after it would fail the comparison too.
            EXPECT_EQ(line.substr(line.size() - 8), ", Normal") << line;
        }
    }
    EXPECT_EQ(route11LowBypassed, 1u);
    EXPECT_GT(gainByGainRows, 0u);
}

TEST_F(LteAgcCaV5Test, ThePlanCarriesStepsFromTheStepTablesAndTheCarkitsOfThePaths) {
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    // The plan is complete before any measurement, so no sweep is needed to examine it.
    driver.Arrange();
    ASSERT_EQ(driver.Plans(), 1u);
    const LteFhcCaV5BandPlan& plan = driver.Plan(0);
    EXPECT_EQ(Copy(plan.band), 3);
    EXPECT_EQ(Copy(plan.rxType1Count), 2);
    // Route 700's paths have different eLNA types: one record per path; 701 one for both.
    ASSERT_EQ(Copy(plan.rxType2Count), 3);
    // The mask has bit 1 for the main path and bit 2 for the diversity path, so 3 covers both.
    EXPECT_EQ(Copy(plan.type2Record[0].pathMask), 1);
    EXPECT_EQ(Copy(plan.type2Record[1].pathMask), 2);
    EXPECT_EQ(Copy(plan.type2Record[2].pathMask), 3);
    EXPECT_EQ(Copy(plan.type1Record[0].route), kPlainRoute);
    EXPECT_EQ(Copy(plan.type1Record[0].lpmSteps), 4);
    EXPECT_EQ(Copy(plan.type1Record[1].lpmSteps), 5);
    EXPECT_EQ(Copy(plan.rxSubbandCount), 3);
    EXPECT_EQ(Copy(plan.rxInstrumentSubbandCount), 3u);
    const LteFhcCaV5RxInstrumentSubband& block = plan.rxInstrumentSubband[2];
    EXPECT_EQ(Copy(block.frequencyOffset), 150);
    // Route 11 has seven normal and five low-power steps. The last entry, index 11, is the
    // low-power step in mode 6, whose power is -60 dBm.
    EXPECT_EQ(Copy(block.type1[1].count), 12);
    EXPECT_EQ(Copy(block.type1[1].cellPowerDbm[11]), -60.0);
    // The main path's car kit, but the diversity one for the diversity-only record.
    EXPECT_EQ(Copy(block.type1[0].carkit), 0u);
    EXPECT_EQ(Copy(block.type2[0].carkit), 0u);
    EXPECT_EQ(Copy(block.type2[1].carkit), 1u);
    // Three low-power pairs from kGbgLpm in list D, and 7 + 5 partial-on steps in list B.
    EXPECT_EQ(Copy(block.type2[0].countD), 3);
    EXPECT_EQ(Copy(block.type2[0].countB), 12);
}

// A path the route agent has no car kit for gives its failure value, and the plan carries it
// as it came.
TEST_F(LteAgcCaV5Test, ThePlanCarriesACarkitTheAgentCouldNotGiveAsItCame) {
    // Only the main path loses its car kit. The diversity path keeps number 1, so the
    // diversity-only record of route 700 must still show it.
    UseCarkits({kPlainRoute, kBypassRoute, kMixedRoute, kAlwaysOnRoute}, 255, 1);
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    try {
        driver.Arrange();
    } catch (const CQuorErrorStatus& status) {
        FAIL() << status.GetCode() << " " << status.GetDetail();
    }
    ASSERT_EQ(driver.Plans(), 1u);
    const LteFhcCaV5RxInstrumentSubband& block = driver.Plan(0).rxInstrumentSubband[0];
    EXPECT_EQ(Copy(block.type1[0].carkit), 255u);
    EXPECT_EQ(Copy(block.type2[0].carkit), 255u);
    EXPECT_EQ(Copy(block.type2[1].carkit), 1u);
}

TEST_F(LteAgcCaV5Test, APartialBandRouteIsNotEvaluatedOutsideItsPart) {
    SetLteItem(kItemNsftPartialBand, mmrf_testing::Capable(1));
    EditModes([](quorsim::lte_nr_modes::ModeProfile& profile) {
        profile.partialRxCount = 2;
        // The part covers sub-bands 1 and 2 of the three. Routes 600 and 700 are limited to it,
        // one of each type, while routes 11 and 701 stay full-band.
        profile.partialRx = {{3, kPlainRoute, 18425, 18750}, {3, kMixedRoute, 18425, 18750}};
    });
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    ASSERT_EQ(driver.Run(), 0u) << driver.FailureCode() << " " << driver.FailureDetail();
    ExpectRoutesHoldTheTruth(1.0, {1, 2});
    const LteCaV3Type1Record plain = PhoneRoute(kPlainRoute).type1;
    const LteCaV3Type2Record mixed = PhoneRoute(kMixedRoute).type2;
    for (int path = 0; path < 2; ++path) {
        for (int m = 0; m < 7; ++m) {
            // Sub-band 0 lies outside the part, so its losses stay at zero even though the driver
            // has measured it.
            EXPECT_EQ(Copy(plain.loss[0][path][m][kLteCaV3Hpm]), 0);
            EXPECT_EQ(Copy(mixed.path[0][path].partialOn[0][m][kLteCaV3Hpm]), 0);
        }
    }
    // The full-band route is evaluated at every sub-band.
    EXPECT_NEAR(PhoneRoute(kBypassRoute).type1.loss[0][0][2][kLteCaV3Hpm],
                Truth(kBypassRoute, 0, 0, 2, kBand3Frequencies[0]), 1.0);
}

// Either end of the part missing from the sub-bands fails 2002; a phone that does not give
// partial bands has none of its lists examined.
TEST_F(LteAgcCaV5Test, APartialBandWhoseEndsAreNotSubbandsIsRefused) {
    struct Case {
        uint16_t first;
        uint16_t last;
        bool partialBands;
    };
    // The first case has only its last frequency missing from the sub-bands, the second only its
    // first. The third has both missing, and still passes because the phone does not offer partial
    // bands.
    const Case cases[] = {{18425, 18700, true}, {18300, 18750, true}, {18300, 18700, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " " << c.partialBands);
        // Each case needs a fresh phone; otherwise the partial-band item set by an earlier case
        // would still be in force in the last one.
        TearDown();
        SetUp();
        if (c.partialBands) {
            SetLteItem(kItemNsftPartialBand, mmrf_testing::Capable(1));
        }
        EditModes([&](quorsim::lte_nr_modes::ModeProfile& profile) {
            profile.partialRxCount = 1;
            profile.partialRx = {{3, kBypassRoute, c.first, c.last}};
        });
        auto item = MakeItem();
        TestCaV5FhcDriver driver(*item, Handle(), Id());
        if (!c.partialBands) {
            EXPECT_EQ(driver.Run(), 0u) << driver.FailureCode() << " " << driver.FailureDetail();
            continue;
        }
        EXPECT_EQ(driver.Run(), 1u);
        EXPECT_EQ(driver.FailureCode(), 2002);
        EXPECT_EQ(driver.FailureDetail(), "Start or end frequency not in subband list");
    }
}

// The gain-by-gain derivations that depend on the phone: pairs marked for old Rx calibration
// versions, and those of an always-on high-isolation eLNA that follow the capability word.
TEST_F(LteAgcCaV5Test, PhoneDependentGainByGainPairsAreDerivedOnlyUnderTheirConditions) {
    struct Case {
        uint32_t rfdeVersion;
        uint32_t word;
        bool pair04;  // eLNA 4, PCC (0, 4): old version and not word 9, or word 9
        bool pair40;  // eLNA 4, PCC (4, 0): old version only
        bool pair15;  // eLNA 0, PCC (1, 5): old version only
    };
    for (const Case& c : {Case{4, 1, false, false, false}, Case{3, 1, true, true, true},
                          Case{4, 9, true, false, false}, Case{3, 9, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "version " << c.rfdeVersion << " word " << c.word);
        TearDown();
        SetUp();
        SetLteItem(kItemRfdeCalVersion, mmrf_testing::Capable(c.rfdeVersion));
        Lte().bandMapFlag = c.word;
        auto item = MakeItem();
        TestCaV5FhcDriver driver(*item, Handle(), Id());
        ASSERT_EQ(driver.Run(), 0u) << driver.FailureCode() << " " << driver.FailureDetail();
        // A stored zero means the pair was not derived. A value that is there must also be within
        // 2.0 of the truth, so a wrong derivation fails even where only its presence is asked for.
        // Receiver 0 is the PCC, so the pair's first mode decides the truth.
        const auto present = [&](uint16_t route, int path, int first, int second) {
            const int16_t value = GbgLpm(route, path, 0, first, second);
            const double truth = Truth(route, path, 1, first, kBand3Frequencies[1]);
            EXPECT_TRUE(value == 0 || std::abs(value - truth) <= 2.0) << value << " " << truth;
            return value != 0;
        };
        EXPECT_EQ(present(kAlwaysOnRoute, 0, 0, 4), c.pair04);
        EXPECT_EQ(present(kAlwaysOnRoute, 0, 4, 0), c.pair40);
        EXPECT_EQ(present(kMixedRoute, 0, 1, 5), c.pair15);
        // The carrier swap: the SCC derives (5, 1) where the PCC derives (1, 5).
        EXPECT_EQ(GbgLpm(kMixedRoute, 0, 1, 5, 1) != 0, c.pair15);
        // Always present.
        EXPECT_NE(GbgLpm(kAlwaysOnRoute, 1, 0, 0, 2), 0);
    }
}

TEST_F(LteAgcCaV5Test, GroupsCloseAtTwelveTypeOneAndSixTypeTwoEntries) {
    std::vector<V5Route> routes;
    std::string ini;
    // Thirteen type-1 and seven type-2 routes, one more of each than a group takes.
    for (uint16_t r = 0; r < 13; ++r) {
        routes.push_back({static_cast<uint16_t>(30 + r), 1, {0, 0}, {0, 0}});
    }
    for (uint16_t r = 0; r < 7; ++r) {
        routes.push_back({static_cast<uint16_t>(800 + r), 2, {4, 4}, {2, 2}});
    }
    // Clears the records SetUp wrote, three of type 1 and two of type 2, before the new ones go
    // in.
    std::memset(Area() + kType1RecordsAt, 0, 58 * 4);
    std::memset(Area() + kType2RecordsAt, 0, 60 * 4);
    DescribeRoutes(routes);
    for (size_t k = 0; k < routes.size(); ++k) {
        const V5Route& r = routes[k];
        // Type-2 routes are numbered from zero again after the thirteen type-1 routes: k = 14 is
        // position 1 and gets the section NCCA1, whereas k = 1 is the second type-1 route and gets
        // CA0.
        const size_t position = r.type == 1 ? k : k - 13;
        const std::string name =
            r.type == 1
                ? (position == 0 ? "LTE BAND3 "
                                 : "LTE BAND3 Route CA" + std::to_string(position - 1) + " ")
                : "LTE BAND3 Route NCCA" + std::to_string(position) + " ";
        ini += Section(name + "RX loss", r.route) + Section(name + "RXD loss", r.route);
    }
    UseIni(ini);
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    std::vector<LteCaV2RouteGroup> groups;
    // 60000 steps is set high enough that only the number of entries can close a group.
    item->ArrangeRxCalibraitonPlanByInstrumentLimit(60000, kBand3Index, groups);
    std::vector<std::pair<size_t, size_t>> sizes;
    for (const LteCaV2RouteGroup& group : groups) {
        const auto type1 = static_cast<size_t>(std::count_if(
            group.begin(), group.end(), [](const LteFhcCaV2PlanRoute& e) { return e.type == 1; }));
        sizes.emplace_back(type1, group.size() - type1);
        for (const LteFhcCaV2PlanRoute& e : group) {
            // In a plan entry, carrier 0 is the main path, 1 the diversity path and 2 both
            // together.
            EXPECT_EQ(e.carrier, 2) << "both paths in one entry";
        }
    }
    // The type-1 routes come first: the thirteenth opens the second group, which the sixth
    // type-2 route fills and the seventh closes.
    EXPECT_EQ(sizes, (std::vector<std::pair<size_t, size_t>>{{12, 0}, {1, 6}, {0, 1}}));
    // A limit below one route's steps: every entry its own group, none empty.
    item->ArrangeRxCalibraitonPlanByInstrumentLimit(1, kBand3Index, groups);
    // Thirteen plus seven entries, each alone. The same vector is passed again, and the count
    // shows that the call replaces the earlier groups instead of adding to them.
    EXPECT_EQ(groups.size(), 20u);
}

TEST_F(LteAgcCaV5Test, ByPortGroupsPutEachPathOnItsCarkitAndRefuseAnUnknownOne) {
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    LteCaCarkitGroups groups;
    item->ArrangeRxCalibraitonPlanByInstrumentLimitByPort(4000, kBand3Index, groups,
                                                          driver.Carkits());
    // The outer index is the car kit number: the main paths are on 0 and the diversity paths on 1,
    // as UseCarkits set them in SetUp.
    ASSERT_EQ(groups[0].size(), 1u);
    ASSERT_EQ(groups[1].size(), 1u);
    for (const LteFhcCaV2PlanRoute& e : groups[0][0]) {
        EXPECT_EQ(e.carrier, 0) << e.route;
    }
    // Every route's diversity path, also route 701's whose paths share an eLNA type.
    EXPECT_EQ(groups[1][0].size(), 4u);
    for (const LteFhcCaV2PlanRoute& e : groups[1][0]) {
        EXPECT_EQ(e.carrier, 1) << e.route;
    }
    for (size_t k = 2; k < groups.size(); ++k) {
        EXPECT_TRUE(groups[k].empty());
    }

    UseCarkits({kPlainRoute, kBypassRoute, kMixedRoute, kAlwaysOnRoute}, 0, 255);
    // A new item and a new driver, so nothing that was read under the earlier car kits can take
    // part.
    auto unknown = MakeItem();
    TestCaV5FhcDriver other(*unknown, Handle(), Id());
    unknown->ParseCalibrationConfig();
    unknown->PopulateInitialValues();
    try {
        unknown->ArrangeRxCalibraitonPlanByInstrumentLimitByPort(4000, kBand3Index, groups,
                                                                 other.Carkits());
        // Reached only if the call returns normally, so a missing exception fails the test.
        FAIL() << "car kit 255 was grouped";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "Invalid ENUM:ucCarkit");
    }
}

// Without diversity measurements every entry is main-only, also in the by-port grouping.
TEST_F(LteAgcCaV5Test, WithoutDiversityChecksEveryEntryIsMainOnly) {
    // Replaces the configuration of SetUp with the same limits plus the switch that leaves out the
    // diversity path.
    UseCfg(LimitsCfg("SKIP_RXD_PATH_CHECK=1\n"));
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    std::vector<LteCaV2RouteGroup> groups;
    item->ArrangeRxCalibraitonPlanByInstrumentLimit(4000, kBand3Index, groups);
    ASSERT_EQ(groups.size(), 1u);
    // Route 700's paths differ in eLNA type, yet only its main path is measured.
    EXPECT_EQ(groups[0].size(), 4u);
    for (const LteFhcCaV2PlanRoute& e : groups[0]) {
        EXPECT_EQ(e.carrier, 0) << e.route;
    }
    LteCaCarkitGroups byPort;
    item->ArrangeRxCalibraitonPlanByInstrumentLimitByPort(4000, kBand3Index, byPort,
                                                          driver.Carkits());
    ASSERT_EQ(byPort[0].size(), 1u);
    EXPECT_EQ(byPort[0][0].size(), 4u);
    // The diversity car kit gets no group at all, not even an empty one.
    EXPECT_TRUE(byPort[1].empty());
}

TEST_F(LteAgcCaV5Test, ARouteTheBenchMakesTooLossyFailsTheLimitCheck) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    // 14 dB on route 11's main path is above the limit of 12 dB. The other routes and the
    // diversity path stay within theirs, so this one value makes the run fail.
    truth.mmrf.rx[{0, kBypassRoute}].lossDb[0] = 14.0;
    quorsim::truth::Set(Id(), truth);
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    EXPECT_EQ(driver.Run(), 1u);
    EXPECT_EQ(driver.FailureCode(), 4000);
    // One route over the limit keeps all of them from being written, also those that passed.
    EXPECT_TRUE(Requests().empty());
}

// Readings of -32768/32 dBm at normal step 0 and at every LPM step keep the measured losses
// inside the entry (a cell of -25 dBm gives 31968) but push a derived LPM loss past it: HPM 0
// less mode 1's HPM-LPM difference of about -31000. That failure is 4000 "AGC gain offset"
// without a line under the evaluation's name.
TEST_F(LteAgcCaV5Test, ADerivedLossThatDoesNotFitFailsWithoutALineOfItsOwn) {
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    // Run is not used here because the readings have to be changed between the sweep and the
    // evaluation.
    driver.Arrange();
    driver.Sweep();
    for (size_t p = 0; p < driver.Plans(); ++p) {
        LteFhcCaV5BandPlan& plan = driver.Plan(p);
        // Goes over the whole result array, also the slots beyond the routes in use. Only the main
        // path of sub-band 0 is changed.
        for (LteFhcCaV3Type1Result& result : plan.type1Result) {
            result.subband[0].main[0] = -32768;
            // Slots 7 to 13 are the low-power readings. Mode 1 at -35 dBm then gives -1120 + 32768
            // = 31648, which still fits. Mode 0 derived from it comes to roughly 31968 + 31600,
            // far above the 32767 a 16-bit entry can hold.
            for (size_t t = 7; t < 14; ++t) {
                result.subband[0].main[t] = -32768;
            }
        }
    }
    testing_support::CapturedLog log;
    try {
        driver.Evaluate();
        FAIL() << "a derived loss past the entry";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
        EXPECT_STREQ(status.GetDetail(), "AGC gain offset");
    }
    lte_testing::ExpectFailureLogged(log, id_, "QUORCalibrationLibrary::CLteAgcCaV5Class::Evaluate",
                                     nullptr, "");
}

TEST_F(LteAgcCaV5Test, AMissingLowPowerReferenceIsRefused) {
    // Step table 0 no longer measures LNA mode 4 in low power: eLNA 0 derives mode 3 from it.
    PutType1Table(0, {1, 5, 6});
    auto item = MakeItem();
    TestCaV5FhcDriver driver(*item, Handle(), Id());
    // Planning and sweeping stay outside the try block: the shortened table is accepted there, and
    // the refusal must come from the evaluation.
    driver.Arrange();
    driver.Sweep();
    try {
        driver.Evaluate();
        FAIL() << "derived from an unmeasured reference";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4005);
    }
}

}  // namespace

namespace lte_testing {
// gtest requires the instantiation to be in the same namespace as the typed suite, which is why
// the library's inner namespace is opened again here. It runs the tests shared by the CA
// generations on this fixture.
INSTANTIATE_TYPED_TEST_SUITE_P(LteAgcCaV5, LteAgcCaGenerations, LteAgcCaV5Test);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
