#pragma once
// What the tests of the LTE linearisation items (DPD, ET, ETM and CIM3, by generation) share:
// the item's run with its status kept, the keys it wrote, the phone's view of the calls, the
// benches its main case runs on (noise on the readings, then lossy compensated cables), and the
// case every generation answers alike, written once over the generation's fixture (suite
// `LteLinearisationGenerations`).
//
// A generation's fixture derives from `LteLinearisationTest` and gives `Run()` (usually
// `RunItem<TheItem>()`) and `kFewestCalls`, how many calls a good run makes at the least. Where
// it differs it also gives `PrepareTheSweep()` (the bench the good and each failed run start
// from, beyond the fixture's own set-up), `Unfailed()` (cleanup calls whose failure is only
// logged) and `ExpectAfterAFailedRun(call)` (what more a failed run must show).

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "lte_item_test_support.h"
#include "quorsim/control.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

class LteLinearisationTest : public LteItemTest {
  protected:
    // Runs a fresh `Item`; its status stays in `code_` and `detail_`.
    template <typename Item>
    uint32_t RunItem() {
        Item item(Handle(), id_);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    // A capability row: the route count at `at`, the band after it, the routes from
    // `routesAt`.
    void PutRow(size_t at, size_t routesAt, uint16_t band, const std::vector<uint16_t>& routes) {
        Area()[at] = static_cast<uint8_t>(routes.size());
        PutU16(at + 2, band);
        for (size_t i = 0; i < routes.size(); ++i) {
            PutU16(at + routesAt + 2 * i, routes[i]);
        }
    }
    // The fields of every call of `function`, each ended by '|'.
    std::string OnlyFields(const char* function) {
        std::string fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields += entry.fields + "|";
            }
        }
        return fields;
    }
    std::string Key(const std::string& section, const std::string& key) {
        return CalibrationData().ReadString(section.c_str(), key.c_str(), "<none>");
    }
    // The modes of the tool-usage commands, in order.
    std::vector<int> ToolUsageModes() {
        std::vector<int> modes;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find("mode=");
            if (entry.function == "QUOR_MMRf_SetToolUsage_r" && at != std::string::npos) {
                modes.push_back(std::stoi(entry.fields.substr(at + 5)));
            }
        }
        return modes;
    }
    // `check` runs twice, each time on a fresh bench and an empty journal: with 0.8 dB of noise
    // on the power readings, then with a 14 dB Tx cable, compensated, on each band index of
    // `lossyBands`.
    void OnANoisyAndALossyBench(std::initializer_list<uint8_t> lossyBands,
                                const std::function<void()>& check) {
        for (const bool noisy : {true, false}) {
            SCOPED_TRACE(noisy ? "noise on" : "lossy cable");
            TearDown();
            SetUp();
            if (noisy) {
                quorsim::NoiseSigma noise;
                noise.powerDb = 0.8;
                quorsim::rf::SetNoise(noise);
            } else {
                for (const uint8_t band : lossyBands) {
                    UseCompensatedTxCable(band, 14.0);
                }
            }
            quorsim::journal::Clear();
            check();
        }
    }

    // Where the generations' suite finds no difference of a generation's.
    void PrepareTheSweep() {}
    static std::set<std::string> Unfailed() { return {}; }
    void ExpectAfterAFailedRun(const testing_support::JournalCall&) {}

    int32_t code_ = 0;
    std::string detail_;
};

template <typename Generation>
class LteLinearisationGenerations : public Generation {};

TYPED_TEST_SUITE_P(LteLinearisationGenerations);

// Every call of a good run, failed on its own at its own occurrence on a fresh bench, fails the
// run with a status, and the phone's tool usage ends at 0 whenever the run set it.
TYPED_TEST_P(LteLinearisationGenerations,
             AFailureOfAnyOneCallEndsTheRunWithAFailureAndToolUsageIsRestored) {
    const auto prepare = [this] {
        this->PrepareTheSweep();
        // The journal then holds one run alone: its last tool usage is the one read.
        quorsim::journal::Clear();
    };
    prepare();
    this->ExpectEachCallFailsTheRun(
        [this] { return this->Run(); }, [this] { return this->code_; }, TypeParam::kFewestCalls,
        prepare, TypeParam::Unfailed(),
        [this](const testing_support::JournalCall& call) {
            const std::vector<int> modes = this->ToolUsageModes();
            if (call.function != "QUOR_MMRf_SetToolUsage_r" && !modes.empty()) {
                EXPECT_EQ(modes.back(), 0) << "tool usage is set back";
            }
            this->ExpectAfterAFailedRun(call);
        });
}

REGISTER_TYPED_TEST_SUITE_P(LteLinearisationGenerations,
                            AFailureOfAnyOneCallEndsTheRunWithAFailureAndToolUsageIsRestored);

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
