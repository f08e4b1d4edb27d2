// The third CA generation's Rx path-loss item on the bench: band 3 of a generation-3 phone with
// two type-1 routes (eLNA 0/0 and the bypassing 3/3) and a type-2 route whose paths have
// different eLNA types (0 and 2), each of its own truth, played by a test-only CA V3 driver: the
// instrument's cell at every listed power, the phone's absolute report of each step
// (quorsim/lte_rx.h) filed into the plan's results. The diversity antenna's 1.5 dB cable is not
// compensated during the sweep; the main one's is. Expected losses come from the routes' truth
// records and the configuration text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_agc_ca_v3_class.h"
#include "lte_agc_ca_generation_test_support.h"
#include "quorsim/lte_rx.h"

namespace QUORCalibrationLibrary {
namespace {

// Taking the argument by value gives the EXPECT macros a temporary to bind to. Gtest takes its
// operands by reference, and a reference cannot be bound to a field of a packed record.
template <typename T>
T Copy(T value) {
    return value;
}

using lte_testing::kBand3Frequencies;
using lte_testing::kBand3Index;

constexpr uint16_t kPlainRoute = 10;   // eLNA 0/0
constexpr uint16_t kBypassRoute = 11;  // eLNA 3/3
// Because its two paths differ in eLNA type, this one route becomes two type-2 plan records, one
// per path, while the phone still stores a single record under 20.
constexpr uint16_t kType2Route = 20;   // eLNA 0 main, 2 diversity
constexpr size_t kType1RowsAt = 13028;
constexpr size_t kType2RowsAt = 33128;
// Cell powers in dBm by LNA mode; a gain-by-gain pair takes its higher mode's.
constexpr int kPowerDbm[7] = {-25, -35, -40, -45, -50, -55, -60};
// The order matters to the tests. By the higher mode the cell powers run -25, -35, -40, -45, -50,
// -55, -45, -50, -50, -45, -55 dBm, so the neighbours (4, 2) and (0, 4) form the one repeated run
// and the 11 pairs make 10 runs. Reordering or adding pairs changes the run counts expected in the
// plan test.
constexpr uint8_t kGbgHpm[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5},
                                  {3, 0}, {4, 2}, {0, 4}, {1, 3}, {5, 1}};
// Both members of a pair are equal, so code below may take the mode from the first one alone. The
// HPM pairs missing here have no LPM reading and get a derived loss.
constexpr uint8_t kGbgLpm[][2] = {{3, 3}, {4, 4}, {5, 5}};
// HPM partial-on steps cover modes 0 to 5. The LPM ones are three, for modes 3 to 5, which is why
// the sweep adds a bare 3 to this count.
constexpr uint8_t kPartialOnHpmSteps = 6;

// Test-only driver of the third CA generation: one plan per route group, swept as the phone
// and the instrument would (the phone measures its own steps in the order its capability
// lists them).
class TestCaV3FhcDriver {
  public:
    // The item is held by reference and must outlive the driver. The tests keep it after the run
    // to read its tables and its error status.
    TestCaV3FhcDriver(CLteAgcCaV3Class& item, int handle) : m_item(item), m_handle(handle) {}

    // Takes the item through its configuration and initial values before asking for groups, since
    // the bands and routes come from there. Each group becomes one plan. The fixture's three
    // routes need 246 steps, so the default of 2000 leaves them in one plan, and a second call
    // would append further plans.
    void Arrange(uint16_t maxRxSteps = 2000) {
        m_item.ParseCalibrationConfig();
        m_item.PopulateInitialValues();
        for (uint8_t band : m_item.CalibrationBands()) {
            std::vector<LteCaV2RouteGroup> groups;
            m_item.ArrangeRxCalibraitonPlanByInstrumentLimit(maxRxSteps, band, groups);
            for (const LteCaV2RouteGroup& group : groups) {
                auto plan = std::make_unique<LteFhcCaV3BandPlan>();
                // Zeroing first means that counts and readings nobody writes are 0. The band
                // index, route count and routes below are the input that ArrangeCalibrationPlan
                // builds the rest of the plan from, so they have to be set before that call.
                std::memset(plan.get(), 0, sizeof *plan);
                plan->bandIndex = band;
                plan->routeCount = static_cast<uint8_t>(group.size());
                std::copy(group.begin(), group.end(), plan->routes);
                m_item.ArrangeCalibrationPlan(*plan);
                m_plans.push_back(std::move(plan));
            }
        }
    }

    // Stands in for the phone and the instrument: after the presetting, the port and the cell's
    // band are set once per plan, before its first reading. It fills the result part of the plans
    // that Arrange made, so Arrange has to come first.
    void Sweep() {
        ASSERT_EQ(platform::VANTIX_LTE_AGC_PreSetting_r(m_handle), 0);
        for (auto& plan : m_plans) {
            m_item.RfPortHandle().SwitchRxPortAndConfigCableLoss(plan->bandIndex, 14, 0, 1, false);
            ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellBand_r(m_handle, plan->bandIndex), 0);
            SweepPlan(*plan);
        }
    }

    // The plans are evaluated before the check, so that the range check sees the losses of every
    // group. StartCheck throws on a loss out of range, and then WriteCalibrationData is not
    // reached and nothing goes to the phone from here.
    void Evaluate() {
        for (const auto& plan : m_plans) {
            m_item.EvaluateCalibrationResult(*plan);
        }
        m_item.StartCheck();
        m_item.WriteCalibrationData();
    }

    void Run() {
        Arrange();
        Sweep();
        Evaluate();
    }

    // Gives a changeable plan, so a test can alter results between Sweep and evaluation. The
    // reference stays valid when more plans are added, because each plan has its own heap block.
    // An index past the end throws std::out_of_range.
    LteFhcCaV3BandPlan& Plan(size_t i) { return *m_plans.at(i); }
    size_t Plans() const { return m_plans.size(); }

  private:
    // Takes one reading: sets the cell, lets the phone measure, then files both antennas' values
    // in steps of 1/32 dBm. A failed ASSERT leaves only this function, so the sweep goes on and
    // the two entries keep what they held.
    template <typename Measure>
    void Step(double power, int16_t* main, int16_t* diversity, Measure measure) {
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellPower_r(m_handle, power), 0);
        // The measurement comes in as a callable so that it runs here, after the power change. A
        // report taken by the caller beforehand would belong to the previous step's cell power.
        const auto report = measure();
        ASSERT_TRUE(report.has_value());
        *main = report->rssi[0];
        *diversity = report->rssi[1];
    }
    void SetFrequency(uint16_t frequency, uint16_t offset) {
        const LteDlFrequencyRecord record{frequency, offset};
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeDlFrequency_r(m_handle, &record), 0);
    }

    // Walks sub-bands, then routes, then steps. The instrument's lists give the cell powers, the
    // phone's records give route, frequency and step counts, and the index r names the same route
    // in the records, the sub-records and the results.
    void SweepPlan(LteFhcCaV3BandPlan& plan) {
        const LteFhcCaV3RxHeader& header = plan.rxHeader[0];
        // The zeroed plan starts with result counts of 0, so they are taken over from the header
        // to match the results filled below.
        plan.type1ResultCount = header.type1Count;
        plan.type2ResultCount = header.type2Count;
        for (size_t s = 0; s < header.subbandCount; ++s) {
            const LteFhcCaV3InstrumentSubband& record = plan.instrumentSubband[s];
            for (size_t r = 0; r < record.type1Count; ++r) {
                // This is the phone's side of the step list, while record.type1[r] below is the
                // instrument's side. They are separate structures that must describe the same
                // steps.
                const LteFhcCaV3Type1Record& dut = plan.type1Record[r];
                const uint16_t route = dut.route;
                const uint16_t frequency = dut.dlFrequency[s];
                SetFrequency(frequency, record.frequencyOffset);
                LteFhcCaV3Type1Result& result = plan.type1Result[r];
                result.route = route;
                result.frequencyCount = header.subbandCount;
                const LteFhcCaV3Type1SubRecord& sub = record.type1[r];
                // The instrument's list is one run of powers, HPM steps first and LPM steps after
                // them. The loop splits it at hpmSteps, so the lengths must agree: for route 11
                // that is 7 + 4 = 11.
                ASSERT_EQ(sub.count, dut.hpmSteps + dut.lpmSteps);
                for (int e = 0; e < sub.count; ++e) {
                    const bool lpm = e >= dut.hpmSteps;
                    // LPM readings start at slot 7 whatever the number of HPM steps. For route 10
                    // with 6 + 3 steps, e = 6 goes to slot 7 and e = 8 to slot 9, while slot 6
                    // stays 0. Packing them directly after the HPM readings would put them one
                    // slot too low.
                    const int at = lpm ? 7 + e - dut.hpmSteps : e;
                    // The LPM list begins at mode 3, as FillType1Table lays it out, so the first
                    // LPM step of route 10 (e = 6) is mode 3 and its last (e = 8) is mode 5.
                    const int mode = lpm ? 3 + e - dut.hpmSteps : e;
                    Step(sub.cellPowerDbm[e], &result.subband[s].main[at],
                         &result.subband[s].diversity[at], [&] {
                             return quorsim::lte_rx::CaSingleCarrierReport(
                                 m_handle, route, frequency, mode, lpm ? 1 : 0, false);
                         });
                }
            }
            // Route 20 comes up twice here, once per path record. Both antennas are read and
            // stored for both of its records, whatever path the record was planned for.
            for (size_t r = 0; r < record.type2Count; ++r) {
                const uint16_t route = plan.type2Record[r].route;
                const uint16_t frequency = plan.type2Record[r].dlFrequency[s];
                SetFrequency(frequency, record.frequencyOffset);
                LteFhcCaV3Type2Result& result = plan.type2Result[r];
                result.route = route;
                result.frequencyCount = header.subbandCount;
                const LteFhcCaV3Type2SubRecord& sub = record.type2[r];
                // The first index below the sub-band is the antenna, 0 for main and 1 for
                // diversity. The carrier, srx, is a further index inside each of these blocks.
                auto& main = result.subband[s][0];
                auto& diversity = result.subband[s][1];
                for (int srx = 0; srx < 2; ++srx) {
                    const double* list = srx == 0 ? sub.listA : sub.listB;
                    // List A serves the first carrier and list B the second. Each must hold six
                    // HPM powers followed by three LPM powers, since the loop reads nine entries
                    // and splits them at the sixth.
                    ASSERT_EQ(srx == 0 ? sub.countA : sub.countB, kPartialOnHpmSteps + 3);
                    for (int e = 0; e < kPartialOnHpmSteps + 3; ++e) {
                        const bool lpm = e >= kPartialOnHpmSteps;
                        const int step = lpm ? e - kPartialOnHpmSteps : e;
                        const int mode = lpm ? 3 + step : e;
                        // HPM and LPM partial-on readings live in separate arrays, so the LPM
                        // index restarts at 0 while the mode goes on from 3. Entry e = 7 is step 1
                        // and mode 4, for example.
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
                // The gain-by-gain HPM steps take list C's powers run by run.
                size_t run = 0;
                // Counts the pairs already taken from the current run. List C is run-length coded:
                // pairs 7 and 8, (4, 2) and (0, 4), both use listC[7] because repeatC[7] is 2, and
                // pair 9 then moves on to listC[8].
                size_t inRun = 0;
                for (size_t i = 0; i < std::size(kGbgHpm); ++i) {
                    // Stops before list C is read past its filled part, which would happen if its
                    // repeats added up to fewer than the 11 pairs.
                    ASSERT_LT(run, sub.countC);
                    for (int srx = 0; srx < 2; ++srx) {
                        Step(sub.listC[run], &main.gainByGainHpm[srx][i],
                             &diversity.gainByGainHpm[srx][i], [&] {
                                 // The pair sets both carriers' modes at once, and srx says whose
                                 // reading to return. Each pair therefore needs two reports at the
                                 // same cell power.
                                 return quorsim::lte_rx::CaNccaReport(m_handle, route, frequency,
                                                                      srx, kGbgHpm[i][0],
                                                                      kGbgHpm[i][1], 0, false);
                             });
                    }
                    // Advanced after both carriers have been read, because repeatC counts pairs
                    // and not readings. Counting inside the srx loop would use up a run twice as
                    // fast.
                    if (++inRun == sub.repeatC[run]) {
                        ++run;
                        inRun = 0;
                    }
                }
                // List D is read with one entry per pair and no repeats, so its length must equal
                // the number of LPM pairs. Its powers here are -45, -50 and -55 dBm.
                ASSERT_EQ(sub.countD, std::size(kGbgLpm));
                for (size_t i = 0; i < std::size(kGbgLpm); ++i) {
                    for (int srx = 0; srx < 2; ++srx) {
                        Step(sub.listD[i], &main.gainByGainLpm[srx][i],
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

    CLteAgcCaV3Class& m_item;
    int m_handle;
    // Plans are held through pointers, so references given out by Plan survive a growing vector.
    std::vector<std::unique_ptr<LteFhcCaV3BandPlan>> m_plans;
};

// Sets up the simulated phone and the configuration for the tests below. It also serves as the
// type parameter of the shared suites instantiated at the end, which is why Driver, LimitCases and
// the like are public names of the expected spelling or inherited-access members.
class LteAgcCaV3Test : public lte_testing::LteAgcCaGenerationTest {
  protected:
    // Builds a complete, passing scene: route lists, step tables, truth records, limits and
    // initial values. Tests change one piece of it before they make the item. One test calls this
    // again for each case, so m_steps is reset here and not left to the constructor.
    void SetUp() override {
        LteAgcTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        // The simulated true cable loss and the band loss recorded next are the same 1.5 dB at
        // both ends of the range, so correcting with the one cancels the other and leaves the
        // route's own loss.
        quorsim::rf::SetTrueLoss(Id(), 0, 2, {{18000, 1.5}, {19000, 1.5}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBand3Index, 2,
                                    quorsim::ports::kEveryCarkit, {{18000, 1.5}, {19000, 1.5}});
        SetGeneration(3);
        // The band numbers form a table of 16-bit values by band index, so the entry for index i
        // lies at byte 2 * i.
        PutU16(2 * kBand3Index, 3);
        DescribeRoutes({kPlainRoute, kBypassRoute}, {kType2Route});
        m_steps = LteCaV3RxStepArea{};
        // The first index separates type-1 routes (0) from type-2 routes (1). An entry holds the
        // route, the main path's eLNA type and the diversity path's eLNA type.
        m_steps.elnaRoutes[0][0].count = 2;
        m_steps.elnaRoutes[0][0].entry[0] = {kPlainRoute, 0, 0};
        m_steps.elnaRoutes[0][0].entry[1] = {kBypassRoute, 3, 3};
        m_steps.elnaRoutes[1][0].count = 1;
        m_steps.elnaRoutes[1][0].entry[0] = {kType2Route, 0, 2};
        // Type-1 step tables are looked up by the pair of main and diversity eLNA types. The
        // bypassing pair 3/3 gets one mode more in each power mode: HPM modes 0 to 6 and LPM modes
        // 3 to 6.
        FillType1Table(m_steps.type1[0][0], 6, 3);
        FillType1Table(m_steps.type1[3][3], 7, 4);
        // Type-2 tables are per single eLNA type. Route 20 needs table 0 for its main path and
        // table 2 for its diversity path, and both get the same steps.
        for (int type : {0, 2}) {
            FillType2Table(m_steps.type2[type]);
        }
        PutSteps();
        // Works on a copy of the phone's truth and stores it back below, so parts other than these
        // three route records keep their values.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const uint16_t routes[3] = {kPlainRoute, kBypassRoute, kType2Route};
        for (int r = 0; r < 3; ++r) {
            quorsim::MmrfRxRouteTruth route;
            route.band = 3;
            route.calIndex = routes[r];
            // Truth frequencies are in kHz, while the configuration counts in units of 100 kHz.
            // The lowest and highest measured points, 18100 and 18750, become 1,810,000 and
            // 1,875,000 and lie inside this range.
            route.lowKhz = 1805000;
            route.highKhz = 1880000;
            // Routes and paths get clearly different base losses, at least 0.3 dB apart from route
            // to route on one path, which is 9.6 steps of 1/32 dB. A result filed under the wrong
            // route misses a tolerance of one or two steps.
            route.lossDb[0] = 1.1 + 0.4 * r;
            route.lossDb[1] = 1.7 + 0.3 * r;
            route.lossSlopeDbPerMHz = 0.01 * (r + 1);
            route.rippleDb = 0.1;
            for (int n = 0; n < 7; ++n) {
                // Gives neighbouring modes different offsets between -0.2 and 0.2 dB. For route 10
                // the modes 0 to 6 get -0.2, 0, 0.2, -0.1, 0.1, -0.2 and 0 dB, so a loss stored
                // one mode off is noticed.
                route.gainStepDb[n] = 0.1 * ((n * 2 + r) % 5) - 0.2;
            }
            // The LPM shift is one number per path and does not depend on the mode, so the LPM
            // loss of an unmeasured mode can be worked out from HPM readings. For route 10's main
            // path the base goes from 1.1 to 7.1 dB.
            route.lpmDeltaDb[0] = 6.0 + 0.5 * r;
            route.lpmDeltaDb[1] = 5.5 + 0.5 * r;
            truth.mmrf.rx[{0, routes[r]}] = route;
        }
        quorsim::truth::Set(Id(), truth);
        UseCfg(LimitsCfg(""));
        UseIni(InitialValues());
    }

    // Powers are stored in steps of 1/32 dBm: -25 dBm is -800 and -60 dBm is -1920. The LPM list
    // starts at mode 3, so hpm may be at most 7 and lpm at most 4 before kPowerDbm is read past
    // its end.
    static void FillType1Table(LteCaV3Type1StepTable& table, uint8_t hpm, uint8_t lpm) {
        table.count[0] = hpm;
        table.count[1] = lpm;
        for (uint8_t i = 0; i < hpm; ++i) {
            table.cellPower[0][i] = static_cast<int16_t>(32 * kPowerDbm[i]);
        }
        for (uint8_t i = 0; i < lpm; ++i) {
            table.cellPower[1][i] = static_cast<int16_t>(32 * kPowerDbm[3 + i]);
        }
    }
    // Fills both power modes of one eLNA type's table. The partial-on and gain-by-gain lists are
    // independent, each with its own count, and the step lists must agree with kGbgHpm and kGbgLpm
    // because SweepPlan measures by those arrays.
    static void FillType2Table(LteCaV3Type2StepTable& table) {
        LteCaV3Type2StepMode& hpm = table.mode[0];
        LteCaV3Type2StepMode& lpm = table.mode[1];
        hpm.partialOnCount = kPartialOnHpmSteps;
        lpm.partialOnCount = 3;
        for (uint8_t i = 0; i < kPartialOnHpmSteps; ++i) {
            hpm.partialOnCellPower[i] = static_cast<int16_t>(32 * kPowerDbm[i]);
        }
        for (uint8_t i = 0; i < 3; ++i) {
            lpm.partialOnCellPower[i] = static_cast<int16_t>(32 * kPowerDbm[3 + i]);
        }
        hpm.gainByGainCount = static_cast<uint8_t>(std::size(kGbgHpm));
        for (size_t i = 0; i < std::size(kGbgHpm); ++i) {
            hpm.pair[i][0] = kGbgHpm[i][0];
            hpm.pair[i][1] = kGbgHpm[i][1];
            // One cell serves both carriers of the pair, so it takes the level of the higher mode:
            // (1, 3) uses mode 3, -45 dBm, stored as -1440.
            hpm.gainByGainCellPower[i] =
                static_cast<int16_t>(32 * kPowerDbm[std::max(kGbgHpm[i][0], kGbgHpm[i][1])]);
        }
        lpm.gainByGainCount = static_cast<uint8_t>(std::size(kGbgLpm));
        for (size_t i = 0; i < std::size(kGbgLpm); ++i) {
            lpm.pair[i][0] = kGbgLpm[i][0];
            lpm.pair[i][1] = kGbgLpm[i][1];
            lpm.gainByGainCellPower[i] = static_cast<int16_t>(32 * kPowerDbm[kGbgLpm[i][0]]);
        }
    }
    // The phone's area holds a copy of m_steps. A test that edits m_steps must call this again
    // before the item reads the steps, or the edit has no effect.
    void PutSteps() { std::memcpy(Area() + kLteCaV3RxStepAreaAt, &m_steps, sizeof m_steps); }

    // The generation-3 route rows: Rx type 1 from 13,028 (804 bytes, routes at 68), type 2
    // from 33,128 (212 bytes, band at 10, routes at 28).
    void DescribeRoutes(const std::vector<uint16_t>& type1, const std::vector<uint16_t>& type2,
                        size_t row = 0, uint16_t band = 3) {
        // Both rows are written even for an empty list, which sets that count to 0 and leaves the
        // old route numbers behind it in place. Row 1 of type 1 starts at 13,028 + 804 = 13,832,
        // with its first route at 13,900.
        Area()[kType1RowsAt + 804 * row] = static_cast<uint8_t>(type1.size());
        PutU16(kType1RowsAt + 804 * row + 2, band);
        for (size_t k = 0; k < type1.size(); ++k) {
            PutU16(kType1RowsAt + 804 * row + 68 + 2 * k, type1[k]);
        }
        Area()[kType2RowsAt + 212 * row] = static_cast<uint8_t>(type2.size());
        PutU16(kType2RowsAt + 212 * row + 10, band);
        for (size_t k = 0; k < type2.size(); ++k) {
            PutU16(kType2RowsAt + 212 * row + 28 + 2 * k, type2[k]);
        }
    }

    // Limits of +-12 dB except the one `override` ("KEY=values") sets.
    static std::string LimitsCfg(const std::string& override, const std::string& extra = "") {
        // The extra text goes in directly under the table's heading, so its keys belong to the
        // same section as the limits.
        std::string text = "[LTE Common]\nLTE_BAND=3\n[LTE RSSI/LNA table]\n" + extra;
        // With an empty override, find returns npos and the key is empty as well. The test for an
        // empty key below then keeps all eight defaults.
        const std::string key = override.substr(0, override.find('='));
        for (const char* limit :
             {"BAND3_MAX_RX_LOSS=12,12,12", "BAND3_MIN_RX_LOSS=-12,-12,-12",
              "BAND3_MAX_RXD_LOSS=12,12,12", "BAND3_MIN_RXD_LOSS=-12,-12,-12",
              "BAND3_MAX_NCCA_RX_LOSS=12,12,12", "BAND3_MIN_NCCA_RX_LOSS=-12,-12,-12",
              "BAND3_MAX_NCCA_RXD_LOSS=12,12,12", "BAND3_MIN_NCCA_RXD_LOSS=-12,-12,-12"}) {
            // Drops the default that the override replaces, so the key stands in the text once.
            // Matching with the equals sign appended compares the whole key and not just its
            // beginning.
            if (!key.empty() && std::string(limit).rfind(key + "=", 0) == 0) {
                continue;
            }
            text += std::string(limit) + "\n";
        }
        return override.empty() ? text : text + override + "\n";
    }
    // The three frequencies are the sub-bands' points in units of 100 kHz. Temperature offsets are
    // in dB and are stored times 32: 0.5 becomes 16, 0.25 becomes 8 and -0.5 becomes -16.
    static std::string Section(const std::string& name, uint16_t route) {
        return "[" + name + "]\nRoute=" + std::to_string(route) +
               "\nDL Frequency=18100,18425,18750\nTemperature Offset=0.5,0.25,0,0,0,0,0,-0.5\n";
    }
    // Section names follow the order of the routes in the phone's list, not their numbers. The
    // first type-1 route has the plain band name, the next ones count from CA0, and type-2 routes
    // count from NCCA0. Each route has one section per path.
    static std::string InitialValues() {
        std::string text;
        for (const char* path : {"RX loss", "RXD loss"}) {
            text += Section(std::string("LTE BAND3 ") + path, kPlainRoute) +
                    Section(std::string("LTE BAND3 Route CA0 ") + path, kBypassRoute) +
                    Section(std::string("LTE BAND3 Route NCCA0 ") + path, kType2Route);
        }
        return text;
    }

    // Returns the expected loss in the records' unit, 1/32 dB, so 1.5 dB is 48. The
    // configuration's frequency is multiplied by 100 to get kHz. A route without a truth record
    // throws from at().
    double Truth(uint16_t route, int path, int powerMode, int mode, uint16_t dlFrequency) const {
        const quorsim::MmrfRxRouteTruth truth = quorsim::truth::Of(Id()).mmrf.rx.at({0, route});
        return 32.0 *
               quorsim::mmrf_truth::RxLossDb(truth, path, powerMode, mode, dlFrequency * 100u);
    }
    std::unique_ptr<CLteAgcCaV3Class> MakeItem() {
        return std::make_unique<CLteAgcCaV3Class>(Handle(), id_, true);
    }
    // Reads what the phone stored, not what the item holds, so the comparison also covers the
    // writing. A missing record marks the test as failed and yields a zeroed one, which lets the
    // caller go on without reading an empty optional.
    LteCaV3RouteRecord PhoneRoute(uint16_t route) {
        const auto record = quorsim::lte_rx::StoredCaV3Route(Id(), route);
        EXPECT_TRUE(record.has_value()) << route;
        return record.value_or(LteCaV3RouteRecord{});
    }
    // Measured entries within `tolerance` of the truth, derived ones within twice that.
    void ExpectRoutesHoldTheTruth(double tolerance) {
        for (uint16_t route : {kPlainRoute, kBypassRoute}) {
            const LteCaV3Type1Record record = PhoneRoute(route).type1;
            // The bypass route has a seventh mode. Mode 6 of the plain route has no steps and is
            // left out of the comparison.
            const int modes = route == kBypassRoute ? 7 : 6;
            for (size_t f = 0; f < 3; ++f) {
                for (int path = 0; path < 2; ++path) {
                    for (int m = 0; m < modes; ++m) {
                        SCOPED_TRACE(testing::Message() << "route " << route << " f " << f
                                                        << " path " << path << " m " << m);
                        const uint16_t frequency = kBand3Frequencies[f];
                        EXPECT_NEAR(record.loss[f][path][m][kLteCaV3Hpm],
                                    Truth(route, path, 0, m, frequency), tolerance);
                        // LPM modes 0 to 2 have no cell power in the step tables, so their losses
                        // are derived from several readings and gather more rounding and noise
                        // than a single one.
                        EXPECT_NEAR(record.loss[f][path][m][kLteCaV3Lpm],
                                    Truth(route, path, 1, m, frequency),
                                    m < 3 ? 2 * tolerance : tolerance);
                    }
                }
            }
            EXPECT_EQ(Copy(record.temperatureOffset[0]), 16);
            EXPECT_EQ(Copy(record.temperatureOffset[7]), -16);
        }
        const LteCaV3Type2Record record = PhoneRoute(kType2Route).type2;
        for (size_t f = 0; f < 3; ++f) {
            const uint16_t frequency = kBand3Frequencies[f];
            for (int path = 0; path < 2; ++path) {
                const LteCaV3Type2Path& values = record.path[f][path];
                for (int s = 0; s < 2; ++s) {
                    for (int m = 0; m < kPartialOnHpmSteps; ++m) {
                        SCOPED_TRACE(testing::Message() << "partial on f " << f << " path " << path
                                                        << " srx " << s << " m " << m);
                        EXPECT_NEAR(values.partialOn[s][m][kLteCaV3Hpm],
                                    Truth(kType2Route, path, 0, m, frequency), tolerance);
                        EXPECT_NEAR(values.partialOn[s][m][kLteCaV3Lpm],
                                    Truth(kType2Route, path, 1, m, frequency),
                                    m < 3 ? 2 * tolerance : tolerance);
                    }
                    for (const auto& pair : kGbgHpm) {
                        SCOPED_TRACE(testing::Message()
                                     << "gain by gain f " << f << " path " << path << " srx " << s
                                     << " pair " << int{pair[0]} << "," << int{pair[1]});
                        // A carrier's loss is expected to depend on its own mode alone: for the
                        // pair (4, 2) the first carrier is held to mode 4 and the second to mode
                        // 2.
                        const int own = s == 0 ? pair[0] : pair[1];
                        EXPECT_NEAR(values.gainByGain[s][pair[0]][pair[1]][kLteCaV3Hpm],
                                    Truth(kType2Route, path, 0, own, frequency), tolerance);
                        // The wider tolerance is used for the whole LPM list, although (3, 3), (4,
                        // 4) and (5, 5) are measured; the other eight pairs are derived.
                        EXPECT_NEAR(values.gainByGain[s][pair[0]][pair[1]][kLteCaV3Lpm],
                                    Truth(kType2Route, path, 1, own, frequency), 2 * tolerance);
                    }
                }
            }
        }
    }
    std::string Result(const char* section, const char* key) {
        return CalibrationData().ReadString(section, key, "");
    }
    // Lists the setting requests in journal order, cut down to the text from "update=" on. An
    // entry without that word would make substr throw, since npos lies past the end of the text.
    std::vector<std::string> Requests() {
        std::vector<std::string> requests;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_ERf_SetRxTxSettingV3_r") {
                requests.push_back(entry.fields.substr(entry.fields.find("update=")));
            }
        }
        return requests;
    }

    // What the generations' suites read.
    using Driver = TestCaV3FhcDriver;
    // Derived values take three readings.
    static constexpr double kNoiseScatter = 32 * 0.05 * 4 + 1;
    static constexpr const char* kSettingCall = "QUOR_ERf_SetRxTxSettingV3_r";
    static std::vector<testing_support::JournalCall> OwnCalls() {
        return testing_support::FirstCalls({kSettingCall, "VANTIX_LTE_GetRxCableLoss_r"});
    }
    // The main losses are near 1 to 3 dB in HPM and 7 to 9 dB in LPM.
    static std::vector<LimitCase> LimitCases() {
        // Each case tightens one value so that one evaluation fails under its own detail. HPM main
        // losses of 1 to 3 dB lie below a minimum of 5. A diversity maximum of 6 lets the HPM
        // losses through but stops the LPM ones, which start near 7 dB.
        return {
            {"BAND3_MIN_RX_LOSS=5,-12,-12", "Pathloss"},
            {"BAND3_MAX_RXD_LOSS=12,12,6", "Pathloss LPM"},
            {"BAND3_MAX_NCCA_RX_LOSS=12,1,12", "Pathloss NCCA"},
            {"BAND3_MAX_NCCA_RXD_LOSS=6,12,12", "Pathloss NCCA LPM"},
        };
    }
    static std::string LimitsOf(const std::string& cfg) { return LimitsCfg(cfg); }
    // The spoiling step is a plain function pointer, so the lambdas in these lists cannot capture
    // anything and work on the plan they are given.
    struct PastTheTables {
        const char* what;
        void (*spoil)(LteFhcCaV3BandPlan&);
    };
    // Loss tables have 15 sub-band entries, so a count of 16 is one too many. Route 110 is the
    // number that ARouteWithoutARecordIsSkipped also uses for a route without a record.
    static std::vector<PastTheTables> ResultsPastTheTables() {
        return {
            {"16 sub-bands", [](LteFhcCaV3BandPlan& p) { p.type2Result[0].frequencyCount = 16; }},
            {"type-1 route 110", [](LteFhcCaV3BandPlan& p) { p.type1Result[0].route = 110; }},
        };
    }
    int32_t RunSweep() {
        auto item = MakeItem();
        return RunDriverOn<Driver>(*item);
    }

    LteCaV3RxStepArea m_steps{};
};

TEST_F(LteAgcCaV3Test, EveryRouteHoldsItsTruthWithDerivedLowPowerModes) {
    auto item = MakeItem();
    TestCaV3FhcDriver driver(*item, Id());
    // Caught here so that a failure shows the item's code, detail and text. Left uncaught, gtest
    // would report an exception without these fields.
    try {
        driver.Run();
    } catch (const CQuorErrorStatus& status) {
        FAIL() << status.GetCode() << " " << status.GetDetail() << " " << status.GetStatusText();
    }
    // The tolerance is in steps of 1/32 dB, so measured losses must lie within about 0.03 dB of
    // the truth and derived ones within about 0.06 dB.
    ExpectRoutesHoldTheTruth(1.0);
    // The type-2 route is planned as two records, one per path, but goes to the phone as one:
    // type2=1 shows that both halves were filed into the same route record.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"update=1 type1=2 type2=1 tx=0"}));
    // The file names the carriers from 1 and holds mode 6 of a bypass route.
    EXPECT_NE(Result("LTE BAND3 Route NCCA0 RXD loss", "RX srx path2 gbg loss for lpm mode0,4"),
              "");
    EXPECT_NE(Result("LTE BAND3 Route CA0 RX loss", "RX loss lpm mode6"), "");
    EXPECT_EQ(Result("LTE BAND3 Route CA0 RXD loss", "Route"), "11");
}

// A type-1 result is filed under the route it names, a type-2 result under its plan record's
// route; a type-1 record planned for the main path alone still has its diversity losses.
TEST_F(LteAgcCaV3Test, ResultsAreFiledUnderTheirRoutesWithBothPaths) {
    constexpr uint16_t kNamed = 12;
    auto item = MakeItem();
    TestCaV3FhcDriver driver(*item, Id());
    driver.Arrange();
    driver.Sweep();
    LteFhcCaV3BandPlan& plan = driver.Plan(0);
    ASSERT_EQ(Copy(plan.type1Result[0].route), kPlainRoute);
    // Route 12 has no plan of its own. The readings were taken on route 10, so what appears under
    // 12 must match the truth of route 10.
    plan.type1Result[0].route = kNamed;
    plan.type1Record[0].pathMask = 1;
    plan.type2Result[0].route = 21;
    // A copy and not a reference, because the evaluation may write the table. The last check
    // compares it byte for byte to show that route 10's record was left alone.
    const LteCaV3Type1Record before = item->GetRoutePathLossTable(kPlainRoute).type1;
    try {
        item->EvaluateCalibrationResult(plan);
    } catch (const CQuorErrorStatus& status) {
        FAIL() << status.GetCode() << " " << status.GetDetail();
    }
    const LteCaV3Type1Record& named = item->GetRoutePathLossTable(kNamed).type1;
    const LteCaV3Type2Record& type2 = item->GetRoutePathLossTable(kType2Route).type2;
    for (size_t f = 0; f < 3; ++f) {
        const uint16_t frequency = kBand3Frequencies[f];
        for (int path = 0; path < 2; ++path) {
            for (int m = 0; m < 6; ++m) {
                SCOPED_TRACE(testing::Message() << "f " << f << " path " << path << " m " << m);
                EXPECT_NEAR(named.loss[f][path][m][kLteCaV3Hpm],
                            Truth(kPlainRoute, path, 0, m, frequency), 1.0);
                // One tolerance of two steps serves both the derived modes 0 to 2 and the measured
                // modes 3 to 5.
                EXPECT_NEAR(named.loss[f][path][m][kLteCaV3Lpm],
                            Truth(kPlainRoute, path, 1, m, frequency), 2.0);
            }
        }
        // The result claims route 21, yet the losses are looked for under 20, the route of the
        // plan record.
        EXPECT_NEAR(type2.path[f][0].partialOn[0][0][kLteCaV3Hpm],
                    Truth(kType2Route, 0, 0, 0, frequency), 1.0);
    }
    const LteCaV3Type1Record& plain = item->GetRoutePathLossTable(kPlainRoute).type1;
    EXPECT_EQ(std::memcmp(&plain, &before, sizeof before), 0);
}

TEST_F(LteAgcCaV3Test, ThePlanCarriesEachRoutesStepsAndPowers) {
    auto item = MakeItem();
    TestCaV3FhcDriver driver(*item, Id());
    driver.Arrange();
    ASSERT_EQ(driver.Plans(), 1u);
    const LteFhcCaV3BandPlan& plan = driver.Plan(0);
    EXPECT_EQ(Copy(plan.rxHeader[0].band), 3);
    EXPECT_EQ(Copy(plan.rxHeader[0].type1Count), 2);
    // The type-2 route's paths have different eLNA types: one record per path.
    ASSERT_EQ(Copy(plan.rxHeader[0].type2Count), 2);
    // The mask has bit 0 for the main path and bit 1 for the diversity path.
    EXPECT_EQ(Copy(plan.type2Record[0].pathMask), 1);
    EXPECT_EQ(Copy(plan.type2Record[1].pathMask), 2);
    EXPECT_EQ(Copy(plan.type1Record[1].hpmSteps), 7);
    EXPECT_EQ(Copy(plan.type1Record[1].lpmSteps), 4);
    EXPECT_EQ(Copy(plan.type1Record[0].temperatureOffset[1]), 8);
    EXPECT_EQ(Copy(plan.instrumentBand), 3u);
    EXPECT_EQ(Copy(plan.instrumentSubbandCount), 3u);
    const LteFhcCaV3InstrumentSubband& subband = plan.instrumentSubband[2];
    EXPECT_EQ(Copy(subband.frequencyOffset), 150);
    EXPECT_EQ(Copy(subband.dlFrequency), 18750);
    EXPECT_EQ(Copy(subband.type1[1].count), 11);
    // Index 10 is the last of the 7 + 4 steps, LPM mode 6, whose power is -60 dBm. Unlike the
    // phone's lists, the instrument's powers are in whole dBm and not times 32.
    EXPECT_EQ(Copy(subband.type1[1].cellPowerDbm[10]), -60.0);
    // Equal neighbouring gain-by-gain powers share a run: (4, 2) and (0, 4) both at -50 dBm.
    const LteFhcCaV3Type2SubRecord& type2 = subband.type2[0];
    ASSERT_EQ(Copy(type2.countC), 10);
    EXPECT_EQ(Copy(type2.repeatC[7]), 2);
    EXPECT_EQ(Copy(type2.listC[7]), -50.0);
    EXPECT_EQ(Copy(type2.countD), 3);
    // Per sub-band: 9 + 11 type-1 steps, and per type-2 path 2 x 9 partial on, 10 runs, 3 LPM.
    EXPECT_EQ(Copy(plan.rxStepCount), 3 * (9 + 11 + 2 * (18 + 10 + 3)));
}

// The type-2 route's paths have different eLNA types: each path gets its own record with the
// step counts of its tables, and with the diversity path skipped only the main path's record
// is planned.
TEST_F(LteAgcCaV3Test, APathSplitRouteIsPlannedPerCheckedPathWithItsStepCounts) {
    // The extra line goes into the configuration section, and the masks are the path masks
    // expected in record order. An empty extra is the default, with both paths checked.
    const struct {
        const char* extra;
        std::vector<uint8_t> masks;
    } cases[] = {{"", {1, 2}}, {"SKIP_RXD_PATH_CHECK=1\n", {1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        UseCfg(LimitsCfg("", c.extra));
        auto item = MakeItem();
        TestCaV3FhcDriver driver(*item, Id());
        driver.Arrange();
        ASSERT_EQ(driver.Plans(), 1u);
        const LteFhcCaV3BandPlan& plan = driver.Plan(0);
        ASSERT_EQ(Copy(plan.rxHeader[0].type2Count), c.masks.size());
        for (size_t k = 0; k < c.masks.size(); ++k) {
            const LteFhcCaV3Type2Record& record = plan.type2Record[k];
            EXPECT_EQ(Copy(record.pathMask), c.masks[k]);
            EXPECT_EQ(Copy(record.partialOnHpmSteps), kPartialOnHpmSteps);
            EXPECT_EQ(Copy(record.partialOnLpmSteps), 3);
            EXPECT_EQ(Copy(record.gainByGainHpmSteps), std::size(kGbgHpm));
            EXPECT_EQ(Copy(record.gainByGainLpmSteps), std::size(kGbgLpm));
        }
    }
}

TEST_F(LteAgcCaV3Test, GroupsCloseAtTheInstrumentsSubRecords) {
    // Ten type-1 routes and five type-2 routes of one band with room for every step.
    std::vector<uint16_t> type1;
    std::vector<uint16_t> type2;
    // All these routes have eLNA types 0/0, so the step tables that SetUp filled for type 0 serve
    // them and just the route lists have to be replaced.
    for (uint16_t r = 0; r < 10; ++r) {
        type1.push_back(static_cast<uint16_t>(30 + r));
        m_steps.elnaRoutes[0][0].entry[r] = {static_cast<uint16_t>(30 + r), 0, 0};
    }
    for (uint16_t r = 0; r < 5; ++r) {
        type2.push_back(static_cast<uint16_t>(50 + r));
        m_steps.elnaRoutes[1][0].entry[r] = {static_cast<uint16_t>(50 + r), 0, 0};
    }
    m_steps.elnaRoutes[0][0].count = 10;
    m_steps.elnaRoutes[1][0].count = 5;
    PutSteps();
    DescribeRoutes(type1, type2);
    std::string ini;
    for (const char* path : {"RX loss", "RXD loss"}) {
        ini += Section(std::string("LTE BAND3 ") + path, 30);
        for (int r = 1; r < 10; ++r) {
            // The numbering is one behind the route's position, because the first route, 30, has
            // the section without a suffix: 31 is CA0 and 39 is CA8.
            ini += Section("LTE BAND3 Route CA" + std::to_string(r - 1) + " " + path, 30 + r);
        }
        for (int r = 0; r < 5; ++r) {
            ini += Section("LTE BAND3 Route NCCA" + std::to_string(r) + " " + path, 50 + r);
        }
    }
    UseIni(ini);
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    std::vector<LteCaV2RouteGroup> groups;
    // With 60000 steps allowed, the step count closes no group here. The limits of 8 type-1 and 4
    // type-2 entries do: eight type-1, then the last two with four type-2, then the fifth type-2
    // alone.
    item->ArrangeRxCalibraitonPlanByInstrumentLimit(60000, kBand3Index, groups);
    const auto count = [](const LteCaV2RouteGroup& group, uint8_t type) {
        return std::count_if(group.begin(), group.end(),
                             [&](const LteFhcCaV2PlanRoute& e) { return e.type == type; });
    };
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(count(groups[0], 1), 8);
    EXPECT_EQ(count(groups[1], 1), 2);
    EXPECT_EQ(count(groups[1], 2), 4);
    EXPECT_EQ(count(groups[2], 2), 1);
    EXPECT_EQ(groups[2][0].carrier, 2);  // equal eLNA types: both paths in one entry

    // The step limit closes groups too; a route above it alone forms a group, none is empty.
    const std::vector<LteCaRouteEntrySteps> entries = {
        {{1, 1, 2}, 100}, {{2, 1, 2}, 100}, {{3, 2, 0}, 500}, {{4, 2, 1}, 50}};
    const auto bySteps = GroupRouteEntriesByInstrumentLimit(250, entries, 8, 4);
    ASSERT_EQ(bySteps.size(), 3u);
    EXPECT_EQ(bySteps[0].size(), 2u);
    EXPECT_EQ(bySteps[1].size(), 1u);
    EXPECT_EQ(bySteps[2][0].route, 4);
}

TEST_F(LteAgcCaV3Test, RequestsCarry57Type1And3Type2RecordsUpTo51200Bytes) {
    struct Case {
        size_t type1;
        size_t type2;
        std::vector<std::pair<size_t, size_t>> batches;
    };
    // In the first case the 57-record limit closes the first request, the limit of 3 type-2
    // records closes the second, and the remaining record goes alone. With no routes there is no
    // request, not an empty one.
    const Case cases[] = {
        {60, 4, {{57, 0}, {3, 3}, {0, 1}}},
        // 45 type-1 records and one type-2 record make 53,540 bytes: the request ends there.
        {45, 2, {{45, 1}, {0, 1}}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        // The batching sees just the types, in route order, with the type-1 routes in front.
        std::vector<uint8_t> types(c.type1, 1);
        types.insert(types.end(), c.type2, 2);
        const auto batches = BatchRoutesForRxTxSetting(types, kLteRxTxSettingV3Batch);
        ASSERT_EQ(batches.size(), c.batches.size());
        for (size_t b = 0; b < batches.size(); ++b) {
            EXPECT_EQ(batches[b].type1.size(), c.batches[b].first);
            EXPECT_EQ(batches[b].type2.size(), c.batches[b].second);
        }
    }
}

TEST_F(LteAgcCaV3Test, SixtyType1AndFourType2RoutesGoToThePhoneInThreeRequests) {
    // 40 type-1 routes on band 1 (band index 0), 20 type-1 and 4 type-2 on band 3.
    std::vector<uint16_t> band1;
    std::vector<uint16_t> band3;
    // Routes 30 to 69 go to band 1 and 70 to 89 to band 3. With 90 to 93 as type 2, the 64 route
    // numbers are all different.
    for (uint16_t r = 0; r < 60; ++r) {
        (r < 40 ? band1 : band3).push_back(static_cast<uint16_t>(30 + r));
    }
    SetBandMap(kLteBandMapSupport, {0});
    // Band index 0 becomes band 1. Band 3 keeps the index that SetUp gave it, but its routes move
    // to row 1 because band 1 takes row 0.
    PutU16(0, 1);
    DescribeRoutes(band1, {}, 0, 1);
    DescribeRoutes(band3, {90, 91, 92, 93}, 1, 3);
    UseCfg("[LTE Common]\nLTE_BAND=1,3\n[LTE RSSI/LNA table]\n");
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    ASSERT_EQ(item->Routes().size(), 64u);
    item->WriteCalibrationData();
    // Requests are filled across bands: the first carries 57 type-1 records although band 1 has
    // 40. The 60 type-1 and 4 type-2 routes are counted together, and no sweep is needed for that.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"update=1 type1=57 type2=0 tx=0",
                                                    "update=1 type1=3 type2=3 tx=0",
                                                    "update=1 type1=0 type2=1 tx=0"}));
    // Route 93 is the last type-2 route and travels in the third request, so finding it on the
    // phone shows that the last request arrived too.
    EXPECT_TRUE(quorsim::lte_rx::StoredCaV3Route(Id(), 93).has_value());
}

// The calibration-data sections read back as initial values: a run that does not measure the
// diversity path takes its losses from them.
TEST_F(LteAgcCaV3Test, TheSectionsRoundTrip) {
    auto item = MakeItem();
    TestCaV3FhcDriver driver(*item, Id());
    driver.Run();
    std::string ini;
    for (const char* section :
         {"LTE BAND3 RX loss", "LTE BAND3 RXD loss", "LTE BAND3 Route CA0 RX loss",
          "LTE BAND3 Route CA0 RXD loss", "LTE BAND3 Route NCCA0 RX loss",
          "LTE BAND3 Route NCCA0 RXD loss"}) {
        ini += std::string("[") + section + "]\n";
        // The list covers keys of both route types. Those that a section does not have read back
        // as an empty string and are left out below, so the new text holds what was really
        // written.
        std::vector<std::string> keys = {"Route", "DL Frequency", "Temperature Offset"};
        for (int m = 0; m < 7; ++m) {
            keys.push_back("RX loss hpm mode" + std::to_string(m));
            keys.push_back("RX loss lpm mode" + std::to_string(m));
            for (int s = 1; s <= 2; ++s) {
                for (const char* pm : {"hpm", "lpm"}) {
                    keys.push_back("RX srx path" + std::to_string(s) + " partial on loss for " +
                                   pm + " mode" + std::to_string(m));
                    for (int n = 0; n < 7; ++n) {
                        keys.push_back("RX srx path" + std::to_string(s) + " gbg loss for " + pm +
                                       " mode" + std::to_string(m) + "," + std::to_string(n));
                    }
                }
            }
        }
        for (const std::string& key : keys) {
            const std::string value = Result(section, key.c_str());
            if (!value.empty()) {
                ini += key + "=" + value + "\n";
            }
        }
    }
    // Copies taken before the configuration is replaced, to compare the second item's tables with
    // the first one's.
    const LteCaV3RouteRecord type1 = item->GetRoutePathLossTable(kBypassRoute);
    const LteCaV3RouteRecord type2 = item->GetRoutePathLossTable(kType2Route);
    UseIni(ini);
    // With the diversity check skipped, the second item takes the diversity losses from the text
    // instead of leaving them to a sweep.
    UseCfg(LimitsCfg("", "SKIP_RXD_PATH_CHECK=1\n"));
    auto reader = MakeItem();
    reader->ParseCalibrationConfig();
    reader->PopulateInitialValues();
    const LteCaV3RouteRecord& read1 = reader->GetRoutePathLossTable(kBypassRoute);
    const LteCaV3RouteRecord& read2 = reader->GetRoutePathLossTable(kType2Route);
    EXPECT_EQ(0, std::memcmp(read1.type1.dlFrequency, type1.type1.dlFrequency,
                             sizeof type1.type1.dlFrequency));
    EXPECT_EQ(0, std::memcmp(read1.type1.temperatureOffset, type1.type1.temperatureOffset,
                             sizeof type1.type1.temperatureOffset));
    for (size_t f = 0; f < 3; ++f) {
        // Compares bytes, with no tolerance: the written text must carry enough digits for each
        // loss to come back as the same 1/32 dB step after truncation.
        EXPECT_EQ(0, std::memcmp(read1.type1.loss[f][1], type1.type1.loss[f][1],
                                 sizeof type1.type1.loss[f][1]))
            << f;
        EXPECT_EQ(0, std::memcmp(&read2.type2.path[f][1], &type2.type2.path[f][1],
                                 sizeof(LteCaV3Type2Path)))
            << f;
        // The measured main path is never read from a file.
        EXPECT_EQ(Copy(read1.type1.loss[f][0][3][kLteCaV3Hpm]), 0);
    }
}

// The diversity losses read from the file (the diversity path skipped) are 32 times the dB
// value truncated toward zero: 0.05 dB is 1.6 steps, kept as 1; -0.05 as -1; 1.99 dB (63.68)
// as 63; the sub-bands the list does not reach hold 0.
TEST_F(LteAgcCaV3Test, DiversityLossesFromTheFileAreTruncatedToTheStep) {
    UseCfg(LimitsCfg("", "SKIP_RXD_PATH_CHECK=1\n"));
    const std::string values = "=0.05,-0.05,1.99\n";
    // Both section names already occur in InitialValues. The route and frequencies come from the
    // first occurrence and the losses from this one, so the item has to read the two as one
    // section.
    UseIni(InitialValues() + "[LTE BAND3 RXD loss]\nRX loss hpm mode2" + values +
           "RX loss lpm mode6" + values + "[LTE BAND3 Route NCCA0 RXD loss]\n" +
           "RX srx path1 partial on loss for lpm mode4" + values +
           "RX srx path2 gbg loss for hpm mode5,1" + values);
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    const LteCaV3RouteRecord& type1 = item->GetRoutePathLossTable(kPlainRoute);
    const LteCaV3RouteRecord& type2 = item->GetRoutePathLossTable(kType2Route);
    // Three values are given and the language sets the other twelve to 0, which is the expected
    // content of the sub-bands beyond the list.
    const int16_t expected[15] = {1, -1, 63};
    for (size_t f = 0; f < 15; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Copy(type1.type1.loss[f][1][2][kLteCaV3Hpm]), expected[f]);
        // The plain route has no step for mode 6, yet the value is taken: reading the file does
        // not depend on which modes are planned.
        EXPECT_EQ(Copy(type1.type1.loss[f][1][6][kLteCaV3Lpm]), expected[f]);
        EXPECT_EQ(Copy(type2.type2.path[f][1].partialOn[0][4][kLteCaV3Lpm]), expected[f]);
        // The file counts carriers from 1, so "path2" is index 1 here and "path1" in the check
        // above is index 0.
        EXPECT_EQ(Copy(type2.type2.path[f][1].gainByGain[1][5][1][kLteCaV3Hpm]), expected[f]);
    }
}

// A reading of +32767/32 dBm puts any loss outside the 16-bit entry: 4000 with the step's
// detail. The single-carrier and partial-on evaluations log the failure under their names; the
// gain-by-gain ones (normal and low power mode) fail without a line of their own.
TEST_F(LteAgcCaV3Test, ALossThatDoesNotFitFailsLoggedOnlyOutsideTheGainByGainSteps) {
    struct Case {
        const char* what;
        void (*spoil)(LteFhcCaV3BandPlan&);
        const char* detail;
        const char* loggedAs;  // nullptr: no line under an evaluation's name
    };
    // Slot 8 of a type-1 result is LPM mode 4, so the loss would be -1600 - 32767 = -34367. The
    // type-2 cases spoil antenna 0 of result 0, because that record is planned for the main path
    // and its diversity readings belong to the other record.
    const Case cases[] = {
        {"type 1, LPM", [](LteFhcCaV3BandPlan& p) { p.type1Result[0].subband[1].main[8] = 32767; },
         "AGC gain offset LPM",
         "QUORCalibrationLibrary::CLteAgcCaV3Class::EvaluateCaType1ElnaCalibrationResult() "},
        {"partial on",
         [](LteFhcCaV3BandPlan& p) { p.type2Result[0].subband[0][0].partialOnHpm[1][2] = 32767; },
         "AGC gain offset",
         "QUORCalibrationLibrary::CLteAgcCaV3Class::EvaluateCaType2aElnaCalibrationResult() "},
        {"gain by gain",
         [](LteFhcCaV3BandPlan& p) { p.type2Result[0].subband[2][0].gainByGainHpm[0][3] = 32767; },
         "AGC gain offset", nullptr},
        {"gain by gain, low power mode",
         [](LteFhcCaV3BandPlan& p) { p.type2Result[0].subband[0][0].gainByGainLpm[1][0] = 32767; },
         "AGC gain offset", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = MakeItem();
        TestCaV3FhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        ASSERT_EQ(driver.Plans(), 1u);
        // Has to follow the sweep, which would overwrite the spoiled entry. The log capture starts
        // after it, so the lines checked come from the evaluation.
        c.spoil(driver.Plan(0));
        testing_support::CapturedLog log;
        EXPECT_THROW(item->EvaluateCalibrationResult(driver.Plan(0)), CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
        EXPECT_STREQ(item->ErrorStatus().GetDetail(), c.detail);
        lte_testing::ExpectFailureLogged(
            log, id_, "QUORCalibrationLibrary::CLteAgcCaV3Class::Evaluate", c.loggedAs, c.detail);
    }
}

// A loss is the cell power less the reading: a reading 32766 steps above the cell gives
// -32766, the entry's lowest, and is kept; one more fails 4000.
TEST_F(LteAgcCaV3Test, ALossOnTheEntrysLowestIsKept) {
    for (const int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        auto item = MakeItem();
        TestCaV3FhcDriver driver(*item, Id());
        driver.Arrange();
        driver.Sweep();
        LteFhcCaV3BandPlan& plan = driver.Plan(0);
        const int16_t cell = Copy(plan.type1Record[0].hpmCellPower[0]);
        // A negative cell power keeps the sum below within 16 bits. Here it is -800, giving
        // readings of 31966 and 31967, both valid, so what fails is the loss and not the reading.
        ASSERT_LT(cell, 0);
        plan.type1Result[0].subband[0].main[0] = static_cast<int16_t>(cell + 32766 + extra);
        if (extra != 0) {
            EXPECT_THROW(item->EvaluateCalibrationResult(plan), CQuorErrorStatus);
            EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
            continue;
        }
        item->EvaluateCalibrationResult(plan);
        const uint16_t route = Copy(plan.type1Record[0].route);
        EXPECT_EQ(Copy(item->GetRoutePathLossTable(route).type1.loss[0][0][0][kLteCaV3Hpm]),
                  -32766);
    }
}

// The gain-by-gain LPM table of the type-2 route, per sub-band and carrier: a row for each
// measured LPM pair at its cell power, then a row with cell power and reading 0 for each other
// HPM pair, in the HPM list's order; nothing more.
TEST_F(LteAgcCaV3Test, TheGainByGainLowPowerTableHoldsTheMeasuredThenTheDerivedPairs) {
    auto item = MakeItem();
    TestCaV3FhcDriver driver(*item, Id());
    testing_support::CapturedLog log;
    driver.Run();
    // The power is kept as text so that the comparison covers the printed form with three
    // decimals, such as "-45.000", and no rounding can hide a difference.
    struct Row {
        int frequency;
        std::string power;
        int carrier;
        int pcc;
        int scc;
        bool operator==(const Row& o) const {
            return frequency == o.frequency && power == o.power && carrier == o.carrier &&
                   pcc == o.pcc && scc == o.scc;
        }
    };
    const uint16_t frequencies[3] = {18100, 18425, 18750};
    std::vector<Row> expected;
    for (const uint16_t frequency : frequencies) {
        for (int s = 0; s < 2; ++s) {
            for (const auto& pair : kGbgLpm) {
                char power[16];
                std::snprintf(power, sizeof power, "%.3f", static_cast<double>(kPowerDbm[pair[0]]));
                expected.push_back({frequency, power, s, pair[0], pair[1]});
            }
            for (const auto& pair : kGbgHpm) {
                // Drops (3, 3), (4, 4) and (5, 5), which stand in the measured rows above. Equal
                // pairs below mode 3 stay in as derived. That leaves 8 of the 11, so each sub-band
                // and carrier has 3 + 8 = 11 rows and a table has 66.
                if (pair[0] == pair[1] && pair[0] >= 3) {
                    continue;  // measured in LPM
                }
                expected.push_back({frequency, "0.000", s, pair[0], pair[1]});
            }
        }
    }
    // Captures the frequency, the cell power, two value columns, then the carrier and the two
    // modes. The two columns between are matched but not captured, so captures 5 to 7 are the last
    // three columns.
    const std::regex row(
        " *(\\d+), +(-?\\d+\\.\\d{3}), +(-?\\d+\\.\\d{3}), +(-?\\d+\\.\\d{3}), +-?\\d+\\.\\d{3}, "
        "+-?\\d+\\.\\d{3}, +(-?\\d+), +(-?\\d+), +(-?\\d+)");
    size_t tables = 0;
    // Rows count just between the Start and End lines of route 20's table, since other tables in
    // the log may have rows of the same shape.
    bool inTable = false;
    std::vector<Row> rows;
    for (const std::string& line : log.TextsOf(id_)) {
        if (line.find("Type2 NCCA LPM Route: 20 Start") != std::string::npos) {
            inTable = true;
            rows.clear();
            continue;
        }
        if (inTable && line.find("Type2 NCCA LPM Route: 20 End") != std::string::npos) {
            inTable = false;
            ++tables;
            EXPECT_EQ(rows, expected) << "table " << tables;
            continue;
        }
        std::smatch m;
        // regex_match needs the whole line to fit, so headings and other lines inside the table
        // are passed over.
        if (inTable && std::regex_match(line, m, row)) {
            rows.push_back(
                {std::stoi(m[1]), m[2], std::stoi(m[5]), std::stoi(m[6]), std::stoi(m[7])});
            if (m[2] == "0.000") {
                EXPECT_EQ(m[3], "0.000") << line;
                EXPECT_EQ(m[4], "0.000") << line;
            }
        }
    }
    // Without this the test would also pass if no table had been logged at all, since the
    // comparison sits inside the loop.
    EXPECT_GE(tables, 1u);
}

TEST_F(LteAgcCaV3Test, StepsOrRoutesTheItemCannotServeAreRefused) {
    struct Case {
        const char* what;
        void (*spoil)(LteCaV3RxStepArea& steps, std::vector<uint16_t>& type1);
        int32_t code;
    };
    const Case cases[] = {
        {"an eLNA type without step tables",
         [](LteCaV3RxStepArea& s, std::vector<uint16_t>&) {
             // Type 5 for the main path leads to a step table that SetUp left zeroed.
             s.elnaRoutes[0][0].entry[0] = {10, 5, 0};
         },
         4005},
        {"partial-on steps without the mode-3 reference",
         [](LteCaV3RxStepArea& s, std::vector<uint16_t>&) {
             // Three partial-on steps are modes 0 to 2, so mode 3 is missing. Changing table 2
             // hits the diversity path of route 20 and leaves its main path's table intact.
             s.type2[2].mode[0].partialOnCount = 3;
         },
         4005},
        {"gain-by-gain LPM steps without (4, 4)",
         [](LteCaV3RxStepArea& s, std::vector<uint16_t>&) {
             // Turns the second pair from (4, 4) into (5, 5), so the count stays valid at 3 while
             // one required pair is gone.
             s.type2[0].mode[1].pair[1][0] = 5;
             s.type2[0].mode[1].pair[1][1] = 5;
         },
         4005},
        {"five LPM gain-by-gain steps for four cells",
         [](LteCaV3RxStepArea& s, std::vector<uint16_t>&) {
             s.type2[0].mode[1].gainByGainCount = 5;
         },
         4005},
        {"more type-1 routes than the grouping takes",
         [](LteCaV3RxStepArea&, std::vector<uint16_t>& t) {
             // Brings the list to 17 type-1 routes. This case is refused with 3000, unlike the
             // 4005 of the step tables.
             for (uint16_t r = 0; r < 15; ++r) {
                 t.push_back(static_cast<uint16_t>(60 + r));
             }
         },
         3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the fixture, so that no case inherits the spoiled steps or routes of the one
        // before. The pair is called in this order because gtest has already run SetUp once and
        // runs TearDown once more after the body.
        TearDown();
        SetUp();
        std::vector<uint16_t> type1 = {kPlainRoute, kBypassRoute};
        c.spoil(m_steps, type1);
        PutSteps();
        DescribeRoutes(type1, {kType2Route});
        std::string ini = InitialValues();
        // Gives the added routes their own sections, starting with CA1 for the third route. The
        // configuration and initial values then load, and the refusal comes from the grouping call
        // that is being tested.
        for (size_t r = 2; r < type1.size(); ++r) {
            for (const char* path : {"RX loss", "RXD loss"}) {
                ini += Section("LTE BAND3 Route CA" + std::to_string(r - 1) + " " + path, type1[r]);
            }
        }
        UseIni(ini);
        auto item = MakeItem();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        std::vector<LteCaV2RouteGroup> groups;
        EXPECT_THROW(item->ArrangeRxCalibraitonPlanByInstrumentLimit(2000, kBand3Index, groups),
                     CQuorErrorStatus);
        EXPECT_EQ(item->ErrorStatus().GetCode(), c.code);
        // A refused call leaves the caller's list empty, with no partial grouping in it.
        EXPECT_TRUE(groups.empty());
    }
}

// A later fast-hopping iteration leaves the range checks out: the losses that fail the first
// iteration's check pass without one, and the skip is logged with the iteration.
TEST_F(LteAgcCaV3Test, ALaterIterationSkipsTheRangeCheck) {
    // A derived class is used to set the iteration, since the constructor called here has no
    // argument for it.
    struct LaterIteration : CLteAgcCaV3Class {
        LaterIteration(IItemHandle* owner, uint32_t id, uint8_t iteration)
            : CLteAgcCaV3Class(owner, id, true) {
            m_fhcIterationMode = iteration;
        }
    };
    // No sweep is made, so the main losses are still 0 and lie below a minimum of 20 dB. The check
    // is bound to fail wherever it is really carried out.
    UseCfg(LimitsCfg("BAND3_MIN_RX_LOSS=20,20,20"));
    for (const uint8_t iteration : {0, 2}) {
        SCOPED_TRACE(static_cast<int>(iteration));
        LaterIteration item(Handle(), id_, iteration);
        item.ParseCalibrationConfig();
        item.PopulateInitialValues();
        testing_support::CapturedLog log;
        if (iteration == 0) {
            EXPECT_THROW(item.StartCheck(), CQuorErrorStatus);
            EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
            continue;
        }
        EXPECT_NO_THROW(item.StartCheck());
        const std::vector<std::string> lines = log.TextsOf(id_);
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "CLteAgcCaV3Class::StartCheck() FHC iteration mode(2), skip check"),
                  lines.end());
    }
}

TEST_F(LteAgcCaV3Test, ARouteWithoutARecordIsSkipped) {
    DescribeRoutes({kPlainRoute, kBypassRoute, 110}, {kType2Route});
    auto item = MakeItem();
    item->ParseCalibrationConfig();
    // The phone lists four routes and three remain: the unknown one is dropped without an error
    // and its neighbours are kept.
    ASSERT_EQ(item->Routes().size(), 3u);
    for (const auto& element : item->Routes()) {
        EXPECT_NE(element.route, 110);
    }
}

}  // namespace

namespace lte_testing {
// The fixture itself is the type argument, through which the shared suites reach its driver, limit
// cases and spoiled results. Gtest looks up a suite's registered tests by namespace, so these
// lines must stand in the namespace that declares the suites.
INSTANTIATE_TYPED_TEST_SUITE_P(LteAgcCaV3, LteAgcCaGenerations, LteAgcCaV3Test);
INSTANTIATE_TYPED_TEST_SUITE_P(LteAgcCaV3, LteAgcCaRouteListGenerations, LteAgcCaV3Test);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
