// What the Tx data units' sources answer from the V9 phone: the capabilities that change the
// evaluation and the PA checks, and the phone's MRX Prf boundary record.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calibration_plan_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "fhc/calibration_delegator.h"
#include "fhc/tx_data_unit_sources.h"
#include "foundation/ports/captured_log.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

// Capability items: wanted power offset set and get (byte 284), PC-max custom setting
// (byte 416, capable and enabled).
constexpr size_t kTpwoItem = 68;
constexpr size_t kPcMaxItem = 101;
// The PD gear extension (byte 352): bit 0 capable, bits 2-9 middle-channel and 10-17 sub-band
// PD steps.
constexpr size_t kPdGearItem = 85;

// A boundary record as the phone lists it: two signed values in 1/32 dBm.
std::optional<std::pair<int16_t, int16_t>> Boundary(int16_t first, int16_t second) {
    return std::make_pair(first, second);
}

class TxDataUnitSourcesTest : public target_testing::DynamicPhoneTest {
  protected:
    // The boundary record is the generation's query: 15 in generation 7, 23 in generation 6.
    void Describe(uint8_t generation, uint32_t tpwo, uint32_t pcMax,
                  const std::vector<int16_t>& boundary) {
        plan_testing::UseLtePhone(Id(), generation);
        quorsim::capability::CapabilityProfile caps = quorsim::capability::Profile(Id());
        caps.mmrf[quorsim::capability::kMmrfFirstItem + kTpwoItem] = tpwo;
        caps.mmrf[quorsim::capability::kMmrfFirstItem + kPcMaxItem] = pcMax;
        quorsim::capability::SetProfile(Id(), caps);
        Edit([&](quorsim::dynamic::DynamicProfile& p) {
            auto& rows = p.lists[0][generation == 7 ? 15 : 23];
            rows.assign(boundary.size() * 2, 0);
            if (!boundary.empty()) {
                std::memcpy(rows.data(), boundary.data(), rows.size());
            }
        });
        handle_->ResetTargetInfo();
    }

    // The phone's MRX boundaries per RAT (dBm, in the firmware's order) in its truth; the V9
    // phone gets its NR routes, the NR interface of the generation is announced.
    void UseBoundaries(uint8_t generation, uint32_t nrGeneration, std::pair<double, double> lte,
                       std::pair<double, double> nr) {
        plan_testing::UseLtePhone(Id(), generation);
        if (generation == 7) {
            quorsim::dynamic::UseElvaNrRoutes(Id());
        }
        // The handle's NR generation, and the NR record the phone answers a query with.
        target_testing::UseNrGeneration(Id(), nrGeneration);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.mrxPrfBoundaryDbm[0] = lte;
        truth.mmrf.mrxPrfBoundaryDbm[1] = nr;
        quorsim::truth::Set(Id(), truth);
        handle_->ResetTargetInfo();
    }
};

TEST_F(TxDataUnitSourcesTest, AnswersThePhonesCapabilitiesAndBoundaries) {
    Describe(7, 1, 3, {15 * 32, 0, 3, 4});
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    TxDataUnitSources sources(Handle(), delegator, true);
    EXPECT_TRUE(sources.IsTpwoSetGetCapable());
    EXPECT_TRUE(sources.IsPcMaxCheckEnabled());
    const auto boundary = sources.GetPrfUsedBoundary(0);
    ASSERT_TRUE(boundary);
    EXPECT_EQ(boundary->first, 15 * 32);
    EXPECT_EQ(boundary->second, 0);
    // The configuration's switch off, or a phone capable but not enabled: no PC-max check.
    EXPECT_FALSE(TxDataUnitSources(Handle(), delegator, false).IsPcMaxCheckEnabled());
    Describe(7, 0, 1, {});
    EXPECT_FALSE(sources.IsTpwoSetGetCapable());
    EXPECT_FALSE(sources.IsPcMaxCheckEnabled());
    EXPECT_FALSE(sources.GetPrfUsedBoundary(0));  // no record: no MRX check
}

TEST_F(TxDataUnitSourcesTest, AGenerationSixPhoneAnswersItsOwnQuery) {
    Describe(6, 0, 0, {-3 * 32, 12 * 32});
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    TxDataUnitSources sources(Handle(), delegator, true);
    const auto boundary = sources.GetPrfUsedBoundary(0);
    ASSERT_TRUE(boundary);
    EXPECT_EQ(boundary->first, -3 * 32);
    EXPECT_EQ(boundary->second, 12 * 32);
}

// A boundary query the phone refuses stops the PA table's check with 4004 naming the query,
// never a pass.
TEST_F(TxDataUnitSourcesTest, ARefusedBoundaryQueryFailsTheMrxCheck) {
    Describe(7, 0, 0, {15 * 32, 0});
    quorsim::FailureSpec failure;
    failure.function = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r";
    failure.times = 0;
    quorsim::failures::Inject(failure);
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    TxDataUnitSources sources(Handle(), delegator, true);
    CTxCalibrationDataUnit unit(Id(), &sources);
    unit.m_txCalTable[kTxSetInitial].m_pa_section_used = 1;
    unit.m_txCalTable[kTxSetInitial].m_pa_mode_used = 1;
    unit.m_txCalTable[kTxSetInitial].m_pa_level_handle = {TxPaLevel{0, 0, 0, 0, 640, 800}};
    unit.m_txCalTable[kTxSetInitial].m_pa_level_idx = {0};
    try {
        unit.CheckPADataMRX();
        ADD_FAILURE() << "the check passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4004);
        EXPECT_STREQ(status.GetDetail(), "E_EN_QUERY_V9_MRX_CAL_PRF_USED_BOUNDARY_INFO");
    }
    quorsim::failures::Clear();
}

// The PD gear extension's counts from the capability word; counts beyond the V9r block's ten
// coupler losses or four PD gear rows are refused with 4005 rather than measured and lost.
TEST_F(TxDataUnitSourcesTest, PdGearCountsComeFromTheCapabilityAndMustFitTheBlock) {
    Describe(7, 0, 0, {});
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    TxDataUnitSources sources(Handle(), delegator, true);
    const auto setWord = [&](uint32_t word) {
        quorsim::capability::CapabilityProfile caps = quorsim::capability::Profile(Id());
        caps.mmrf[quorsim::capability::kMmrfFirstItem + kPdGearItem] = word;
        quorsim::capability::SetProfile(Id(), caps);
        handle_->ResetTargetInfo();
    };
    setWord(0);
    EXPECT_FALSE(sources.GetPdGearExtension());
    setWord(1u | (10u << 2) | (4u << 10));
    const auto counts = sources.GetPdGearExtension();
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->mid, 10);
    EXPECT_EQ(counts->subband, 4);
    for (const uint32_t word : {1u | (11u << 2) | (4u << 10), 1u | (3u << 2) | (5u << 10)}) {
        SCOPED_TRACE(word);
        setWord(word);
        try {
            sources.GetPdGearExtension();
            ADD_FAILURE() << "the counts were taken";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4005);
        }
    }
}

// NR asks its own interface for its own record: a V9 phone with NR routes beside its LTE ones,
// and a V8 phone announcing its NR interface, each with other MRX boundaries per RAT in its
// truth. The records come back as the phone lists them, in 1/32 dBm. (The handle keeps the
// modem generation it first learns, so each generation has its own test.)
TEST_F(TxDataUnitSourcesTest, EachRatReadsItsOwnBoundaryRecord) {
    UseBoundaries(7, 3, {3.0, 19.0}, {12.5, -4.25});
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    TxDataUnitSources sources(Handle(), delegator, true);
    EXPECT_EQ(sources.GetPrfUsedBoundary(1), Boundary(400, -136));
    EXPECT_EQ(sources.GetPrfUsedBoundary(0), Boundary(96, 608));
}

TEST_F(TxDataUnitSourcesTest, EachRatOfAGenerationSixPhoneReadsItsOwnBoundaryRecord) {
    UseBoundaries(6, 2, {-2.0, 14.0}, {20.03125, 1.5});
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    TxDataUnitSources sources(Handle(), delegator, true);
    EXPECT_EQ(sources.GetPrfUsedBoundary(1), Boundary(641, 48));
    EXPECT_EQ(sources.GetPrfUsedBoundary(0), Boundary(-64, 448));
}

// An NR unit's MRX check takes NR's boundaries (-4.25 and 12.5 dBm): sections at -8, 10 and
// 15 dBm cover NR's three ranges, while for LTE's (3 and 19 dBm) nothing is above the high one.
TEST_F(TxDataUnitSourcesTest, AnNrUnitChecksItsTableAgainstNrsBoundaries) {
    UseBoundaries(7, 3, {3.0, 19.0}, {12.5, -4.25});
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    TxDataUnitSources sources(Handle(), delegator, true);
    const auto check = [&](uint32_t rat) {
        CTxCalibrationDataUnit unit(Id(), &sources);
        unit.m_ratIndex = rat;
        TxCalTableSet& set = unit.m_txCalTable[kTxSetInitial];
        set.m_pa_section_used = 3;
        set.m_pa_mode_used = 3;
        set.m_pa_level_handle = {TxPaLevel{2, 0, 0, 0, -8 * 32, 0},
                                 TxPaLevel{1, 0, 0, 0, 10 * 32, 0},
                                 TxPaLevel{0, 0, 0, 0, 15 * 32, 0}};
        set.m_pa_level_idx = {2, 1, 0};
        testing_support::CapturedLog log;
        const bool passed = unit.CheckPADataMRX();
        std::vector<std::string> missing;
        for (const auto& line : log.Lines()) {
            if (line.text.find("Missing Prf") != std::string::npos) {
                missing.push_back(line.text);
            }
        }
        return std::make_pair(passed, missing);
    };
    const auto nr = check(1);
    EXPECT_TRUE(nr.first);
    EXPECT_TRUE(nr.second.empty());
    const auto lte = check(0);
    EXPECT_FALSE(lte.first);
    EXPECT_EQ(lte.second,
              (std::vector<std::string>{
                  "Missing Prf in range > 19.000000dBm",
                  "Missing Prf in range > 19.000000dBm for high mode Pa mode map, check Pa mode "
                  "map.",
                  "Missing Prf in range > 19.000000dBm for high mode Pa mode prf_idx, check Pa "
                  "mode prf_idx."}));
}

// A RAT past NR has no boundary record to ask for and fails the query naming it.
TEST_F(TxDataUnitSourcesTest, ARatPastNrIsRefused) {
    Describe(7, 0, 0, {15 * 32, 0});
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    TxDataUnitSources sources(Handle(), delegator, true);
    try {
        sources.GetPrfUsedBoundary(2);
        ADD_FAILURE() << "a third RAT was answered";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4004);
        EXPECT_STREQ(status.GetDetail(), "E_EN_QUERY_V9_MRX_CAL_PRF_USED_BOUNDARY_INFO");
    }
}

// A generation other than 6 or 7 fails 4005 naming the generation before anything is asked.
TEST_F(TxDataUnitSourcesTest, AnotherGenerationIsRefused) {
    Describe(5, 0, 0, {-3 * 32, 12 * 32});
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    TxDataUnitSources sources(Handle(), delegator, true);
    try {
        sources.GetPrfUsedBoundary(0);
        ADD_FAILURE() << "the generation was taken";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4005);
        EXPECT_STREQ(status.GetDetail(), "Unexpected generation: 5");
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
