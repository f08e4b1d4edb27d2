// The lab PA-bias processor on the bench. The phone's PA model has LTE band 1 route 3 and
// LTE band 3 route 7; the sweep gives route 3 nine code words at FE bandwidth 0 (group 0
// 0x10..0x12 step 1, group 1 0x20..0x24 step 2) and route 7 two (group 0 0x30..0x31). What the
// phone runs after each set is read from its PA model; the frequency records the filter keeps
// are compared with the records the phone was given.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab/dpd_lab/dpd_lab_test_support.h"
#include "lab/dpd_lab/mmrf_lab_pa_bias_processor_v7.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"
#include "quorsim/pa_bias_tuning.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using mmrf_testing::g_lines;
using mmrf_testing::LinesWith;

constexpr uint32_t kLte = 16;

class LabPaBiasProcessorTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        etdpd::PhoneTruth truth = etdpd::Truth(Id());
        etdpd::RouteTruth first = truth.routes.at(0);
        first.rat = etdpd::EtRat::kLte;
        first.band = 1;
        first.compRoute = 3;
        etdpd::RouteTruth second = first;
        second.band = 3;
        second.compRoute = 7;
        truth.routes = {first, second};
        etdpd::SetTruth(Id(), truth);
        setting_ = PaBiasSetting{};
        Sweep(0, 0, 0, 0x10, 0x12, 1);
        Sweep(0, 0, 1, 0x20, 0x24, 2);
        Sweep(1, 0, 0, 0x30, 0x31, 1);
    }

    void Sweep(int routeIdx, int febwIdx, int group, uint8_t start, uint8_t stop, uint8_t step) {
        setting_.paBiasStart[routeIdx][febwIdx][group] = start;
        setting_.paBiasStop[routeIdx][febwIdx][group] = stop;
        setting_.paBiasStep[routeIdx][febwIdx][group] = step;
    }

    CMmrfLabPaBiasProcessorV7& Processor() {
        if (!processor_) {
            const uint16_t routes[kLabPaBiasRoutes] = {3, 7};
            processor_ = std::make_unique<CMmrfLabPaBiasProcessorV7>(
                Handle(), static_cast<uint32_t>(Id()), kPaBiasOpModeDpd, 2, routes, setting_);
            processor_->CalculatePaBiasCodeWord();
        }
        return *processor_;
    }

    uint32_t Held(uint16_t route) {
        return etdpd::HeldBiasCodeWord(Id(), etdpd::EtRat::kLte, route).value_or(0xDEAD);
    }

    // The entry counts of the PA-bias sets sent, from the journal.
    std::vector<std::string> SetFields() {
        std::vector<std::string> fields;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_MMRf_SetPaBias_V7_r") {
                fields.push_back(entry.fields.substr(entry.fields.find("entries=")));
            }
        }
        return fields;
    }

    template <typename Step>
    CQuorErrorStatus Thrown(Step step) {
        try {
            step();
        } catch (const CQuorErrorStatus& status) {
            return status;
        }
        ADD_FAILURE() << "nothing thrown";
        return CQuorErrorStatus();
    }

    static etdpd::PaBiasTuningFrequency Record(uint16_t band, uint16_t route, uint32_t boundary,
                                               std::vector<uint32_t> subBands) {
        return {band, route, boundary, std::move(subBands)};
    }

    PaBiasSetting setting_{};
    std::unique_ptr<CMmrfLabPaBiasProcessorV7> processor_;
};

TEST_F(LabPaBiasProcessorTest, CodeWordCountsPerPairAndTheLargestOverAll) {
    CMmrfLabPaBiasProcessorV7& p = Processor();
    EXPECT_EQ(p.GetPaBiasCodeWordNum(0, 0), 9);
    EXPECT_EQ(p.GetPaBiasCodeWordNum(1, 0), 2);
    EXPECT_EQ(p.GetPaBiasCodeWordNum(0, 1), 0);
    // The largest, not the sum (11).
    EXPECT_EQ(p.GetTotalPaBiasCodeWordNum(), 9);
    const PaBiasCodeWord* w = p.GetPaBiasCodeWord(0, 0, 4);
    EXPECT_EQ(w->word[0], 0x11u);
    EXPECT_EQ(w->word[1], 0x22u);
    EXPECT_EQ(LinesWith("paBiasGrp[1][2] = 24"), 1u);
    EXPECT_EQ(LinesWith("route: 7, m_paBiasCodeWord[routeIdx: 1][febwIdx: 0].paBiasCw[1] = "
                        "31 0 0 0 0"),
              1u);
    EXPECT_EQ(Thrown([&] { p.GetPaBiasCodeWord(1, 0, 2); }).GetCode(), 3000);
    EXPECT_EQ(Thrown([&] { p.GetPaBiasCodeWordNum(2, 0); }).GetCode(), 3000);
}

TEST_F(LabPaBiasProcessorTest, EachSetRunsThatIndexOnEveryPairThatHasIt) {
    CMmrfLabPaBiasProcessorV7& p = Processor();
    for (uint16_t k = 0; k < 9; ++k) {
        p.SetPaBias(kLte, k);
        SCOPED_TRACE(k);
        EXPECT_EQ(Held(3), 0x10u + k / 3);
        // Route 7 has two code words: from index 2 on it is left out and keeps its last.
        EXPECT_EQ(Held(7), k < 2 ? 0x30u + k : 0x31u);
    }
    // Past every pair's count the set still goes out, empty.
    p.SetPaBias(kLte, 9);
    const std::vector<std::string> expected = {"entries=2", "entries=2", "entries=1", "entries=1",
                                               "entries=1", "entries=1", "entries=1", "entries=1",
                                               "entries=1", "entries=0"};
    EXPECT_EQ(SetFields(), expected);
    EXPECT_EQ(LinesWith("reqPeer.bias_info[0].bw_boundary_khz: 20000"), 10u - 1u);
    EXPECT_EQ(LinesWith("reqPeer.bias_info[0].op_mode: 1"), 9u);
    EXPECT_EQ(LinesWith("reqPeer.bias_info[0].bias_cw = 12, 24, 0, 0, 0"), 1u);

    p.ResetPaBias(kLte);
    EXPECT_EQ(Held(3), etdpd::kDefaultBiasCodeWord);
    EXPECT_EQ(Held(7), etdpd::kDefaultBiasCodeWord);
    EXPECT_EQ(etdpd::PaBiasTuningResets(Id()), 1u);
}

TEST_F(LabPaBiasProcessorTest, GroupZeroNotInUseLeavesThePairOutOfEverySet) {
    Sweep(1, 0, 0, 0, 0, 0);
    Sweep(1, 0, 1, 0x50, 0x52, 1);
    CMmrfLabPaBiasProcessorV7& p = Processor();
    EXPECT_EQ(p.GetPaBiasCodeWordNum(1, 0), 0);
    const uint32_t before = Held(7);
    p.SetPaBias(kLte, 0);
    EXPECT_EQ(SetFields(), std::vector<std::string>{"entries=1"});
    EXPECT_EQ(Held(7), before);
    EXPECT_EQ(Held(3), 0x10u);
}

TEST_F(LabPaBiasProcessorTest, SweepsThatCannotBeEnumeratedAreConfigurationErrors) {
    Sweep(1, 2, 0, 0x40, 0x3F, 1);
    const CQuorErrorStatus down = Thrown([&] { Processor(); });
    EXPECT_EQ(down.GetCode(), 1002);
    EXPECT_NE(std::string(down.GetDetail()).find("route 7 FE bandwidth 2"), std::string::npos);
    processor_.reset();
    Sweep(1, 2, 0, 0, 255, 1);
    Sweep(1, 2, 1, 0, 255, 1);
    const CQuorErrorStatus wide = Thrown([&] { Processor(); });
    EXPECT_EQ(wide.GetCode(), 1002);
    EXPECT_NE(std::string(wide.GetDetail()).find("more than 65535"), std::string::npos);
    EXPECT_EQ(quorsim::journal::EntriesOf(Id()).size(), 0u);
}

TEST_F(LabPaBiasProcessorTest, TheFirstRecordOfEachRouteAndBoundaryIsKept) {
    const std::vector<etdpd::PaBiasTuningFrequency> records = {
        Record(1, 9, 20000, {1930000}),  // a route not swept
        Record(1, 3, 20000, {1920000, 1930000, 1950000, 1970000, 1979990}),
        Record(1, 3, 20000, {1925000}),  // a second one for the same pair
        Record(41, 3, 60000, {2500000, 2600000}),
        Record(3, 7, 100000, {1750000}),
    };
    etdpd::SetPaBiasTuningFrequencies(Id(), etdpd::EtRat::kLte, records);
    CMmrfLabPaBiasProcessorV7& p = Processor();
    p.GetPaBiasTuningFrequency(kLte);
    ASSERT_EQ(p.GetPaBiasFreqAll().size(), records.size());

    struct Expect {
        uint32_t routeIdx, febwIdx;
        int record;  // -1: nothing matched
    };
    for (const Expect& e : {Expect{0, 0, 1}, Expect{0, 1, 3}, Expect{0, 2, -1}, Expect{1, 0, -1},
                            Expect{1, 1, -1}, Expect{1, 2, 4}}) {
        SCOPED_TRACE(testing::Message() << e.routeIdx << "/" << e.febwIdx);
        const PaBiasFreqInfo* use = p.GetPaBiasFreqUse(e.routeIdx, e.febwIdx);
        if (e.record < 0) {
            EXPECT_EQ(use->band, 0);
            EXPECT_EQ(use->subBandNum, 0);
            EXPECT_EQ(use->subBandKhz[0], 0u);
            continue;
        }
        const etdpd::PaBiasTuningFrequency& r = records[static_cast<size_t>(e.record)];
        EXPECT_EQ(use->band, r.band);
        EXPECT_EQ(use->compRoute, r.compRoute);
        EXPECT_EQ(use->bwBoundaryKhz, r.bwBoundaryKhz);
        ASSERT_EQ(use->subBandNum, r.subBandKhz.size());
        for (size_t s = 0; s < r.subBandKhz.size(); ++s) {
            EXPECT_EQ(use->subBandKhz[s], r.subBandKhz[s]);
        }
    }
    EXPECT_EQ(LinesWith("Match m_paBiasFreqAll[1]"), 1u);
    EXPECT_EQ(LinesWith("Match m_paBiasFreqAll[2]"), 0u);
    EXPECT_EQ(LinesWith("subband frequency(4): 1979990"), 1u);
}

TEST_F(LabPaBiasProcessorTest, RefusedOrOverfullFrequencyAnswersKeepTheRecordsBefore) {
    etdpd::SetPaBiasTuningFrequencies(Id(), etdpd::EtRat::kLte,
                                      {Record(1, 3, 20000, {1920000, 1940000})});
    CMmrfLabPaBiasProcessorV7& p = Processor();
    p.GetPaBiasTuningFrequency(kLte);
    etdpd::SetPaBiasTuningFrequencies(Id(), etdpd::EtRat::kLte, {Record(1, 3, 20000, {1})});

    struct Case {
        const char* what;
        etdpd::PaBiasTuningKnobs knobs;
    };
    etdpd::PaBiasTuningKnobs refused;
    refused.frequencyPassByte = 0;
    etdpd::PaBiasTuningKnobs overfull;
    overfull.statedRecords = 501;
    for (const Case& c : {Case{"pass flag 0", refused}, Case{"501 records", overfull}}) {
        SCOPED_TRACE(c.what);
        etdpd::SetPaBiasTuningKnobs(Id(), c.knobs);
        EXPECT_EQ(Thrown([&] { p.GetPaBiasTuningFrequency(kLte); }).GetCode(), 4005);
        EXPECT_EQ(p.GetPaBiasFreqUse(0, 0)->subBandKhz[1], 1940000u);
        EXPECT_EQ(p.GetPaBiasFreqAll().size(), 1u);
    }
    // 500 records fill the buffer and are taken.
    etdpd::PaBiasTuningKnobs full;
    full.statedRecords = 500;
    etdpd::SetPaBiasTuningKnobs(Id(), full);
    p.GetPaBiasTuningFrequency(kLte);
    EXPECT_EQ(p.GetPaBiasFreqAll().size(), 500u);
    EXPECT_EQ(p.GetPaBiasFreqUse(0, 0)->subBandKhz[0], 1u);
}

TEST_F(LabPaBiasProcessorTest, ASubBandCountPastTheRecordIsCutToItsTwenty) {
    std::vector<uint32_t> subBands;
    for (uint32_t s = 0; s < 20; ++s) {
        subBands.push_back(1920000 + 1000 * s);
    }
    etdpd::SetPaBiasTuningFrequencies(Id(), etdpd::EtRat::kLte, {Record(1, 3, 20000, subBands)});
    etdpd::PaBiasTuningKnobs knobs;
    knobs.statedSubBands = 37;
    etdpd::SetPaBiasTuningKnobs(Id(), knobs);
    CMmrfLabPaBiasProcessorV7& p = Processor();
    p.GetPaBiasTuningFrequency(kLte);
    EXPECT_EQ(p.GetPaBiasFreqUse(0, 0)->subBandNum, 20);
    EXPECT_EQ(LinesWith("subband num 37 of record 0 exceeds 20"), 1u);
    EXPECT_EQ(LinesWith("subband frequency(19): 1939000"), 1u);
    EXPECT_EQ(LinesWith("subband frequency(20)"), 0u);
}

TEST_F(LabPaBiasProcessorTest, AZeroPassFlagFailsTheSetButNotTheReset) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.paBiasPassByte = 0;
    etdpd::SetKnobs(Id(), knobs);
    CMmrfLabPaBiasProcessorV7& p = Processor();
    const CQuorErrorStatus refused = Thrown([&] { p.SetPaBias(kLte, 0); });
    EXPECT_EQ(refused.GetCode(), 4005);
    EXPECT_NE(std::string(refused.GetDetail()).find("FAIL"), std::string::npos);

    etdpd::PaBiasTuningKnobs reset;
    reset.resetPassByte = 0;
    etdpd::SetPaBiasTuningKnobs(Id(), reset);
    p.ResetPaBias(kLte);
    EXPECT_EQ(LinesWith("is_reset_pa_bias_pass 0"), 1u);
    EXPECT_EQ(LinesWith("Mode: 1, MMRF_TEST_RESET_PA_BIAS_FAIL"), 1u);
}

TEST_F(LabPaBiasProcessorTest, AFailedCommandIs4001WithItsTextLoggedAndNoDetail) {
    struct Case {
        const char* command;
        std::function<void(CMmrfLabPaBiasProcessorV7&)> step;
    };
    const Case cases[] = {
        {"QUOR_MMRf_GetPaBiasTuningFrequency_V7_r",
         [](CMmrfLabPaBiasProcessorV7& p) { p.GetPaBiasTuningFrequency(kLte); }},
        {"QUOR_MMRf_SetPaBias_V7_r", [](CMmrfLabPaBiasProcessorV7& p) { p.SetPaBias(kLte, 0); }},
        {"QUOR_MMRf_PaBiasTuningReset_V7_r",
         [](CMmrfLabPaBiasProcessorV7& p) { p.ResetPaBias(kLte); }},
    };
    CMmrfLabPaBiasProcessorV7& p = Processor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        g_lines.clear();
        dpd_lab_testing::FailNextCommand(c.command, Id());
        const CQuorErrorStatus failed = Thrown([&] { c.step(p); });
        EXPECT_EQ(failed.GetCode(), 4001);
        EXPECT_STREQ(failed.GetDetail(), "");
        EXPECT_EQ(failed.GetRat(), RAT_INDEX_GENERAL);
        EXPECT_EQ(LinesWith(std::string(c.command) + " (17) PHONE BUSY"), 1u);
    }
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
