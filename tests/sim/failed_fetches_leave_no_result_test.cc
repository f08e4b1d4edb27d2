// A fetch or query that fails leaves nothing a caller could take for a measurement or an
// answer: its record zeroed, its readings NaN, whether the failure is the instrument's or the
// phone's and whatever the caller's buffer held before.

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

// A caller's buffer of `count` records, filled with a pattern no failed call may leave.
template <typename Record>
std::unique_ptr<Record[]> Dirty(std::size_t count = 1) {
    std::unique_ptr<Record[]> records(new Record[count]);
    std::memset(static_cast<void*>(records.get()), 0x5A, sizeof(Record) * count);
    return records;
}

template <typename Record>
bool Zeroed(const Record* records, std::size_t count = 1) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(records);
    for (std::size_t i = 0; i < sizeof(Record) * count; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// A fetch of a record against a plan of its own: the call, and whether what it left is clear.
template <typename Plan, typename Result>
std::function<bool(int*)> Fetch(int (*call)(int, const Plan*, Result*)) {
    return [call](int* answer) {
        const auto plan = std::make_unique<Plan>();
        std::memset(static_cast<void*>(plan.get()), 0, sizeof(Plan));
        const auto result = Dirty<Result>();
        *answer = call(0, plan.get(), result.get());
        return Zeroed(result.get());
    };
}

template <typename Plan>
std::function<bool(int*)> StepLimit(int (*call)(int, const Plan*, unsigned int*)) {
    return [call](int* answer) {
        const auto plan = std::make_unique<Plan>();
        std::memset(static_cast<void*>(plan.get()), 0, sizeof(Plan));
        unsigned int extra = 7;
        *answer = call(0, plan.get(), &extra);
        return extra == 0;
    };
}

TEST(FailedFetchesTest, LeaveNoResultWhateverTheBufferHeld) {
    quorsim::ResetBench();
    ASSERT_EQ(ConnectInstrument(0), 0);
    struct Case {
        const char* function;
        std::function<bool(int*)> call;  // true when what the call left is clear
    };
    const Case cases[] = {
        {"VANTIX_WCDMA_FHC_FetchResult_r", Fetch(&platform::VANTIX_WCDMA_FHC_FetchResult_r)},
        {"VANTIX_WCDMA_FHC_V3_FetchResult_r", Fetch(&platform::VANTIX_WCDMA_FHC_V3_FetchResult_r)},
        {"VANTIX_EN_FHC_FetchResult_r",
         [](int* answer) {
             // The caller's items behind the result: none may keep a reading.
             FhcInstruction instruction{};
             std::vector<FhcResultItem> items(6);
             for (FhcResultItem& item : items) {
                 item.measuredDbm = 12.5;
             }
             FhcResult result{static_cast<std::uint32_t>(items.size()), 0, items.data()};
             *answer = platform::VANTIX_EN_FHC_FetchResult_r(0, &instruction, &result);
             bool clear = result.count == 0;
             for (const FhcResultItem& item : items) {
                 clear = clear && std::isnan(item.measuredDbm);
             }
             return clear;
         }},
        {"VANTIX_EN_FHC_CA_V7_FetchResult_r", Fetch(&platform::VANTIX_EN_FHC_CA_V7_FetchResult_r)},
        {"VANTIX_EN_FHC_SRS_V7_FetchResult_r",
         Fetch(&platform::VANTIX_EN_FHC_SRS_V7_FetchResult_r)},
        {"VANTIX_LTE_FHC_FetchResult_r", Fetch(&platform::VANTIX_LTE_FHC_FetchResult_r)},
        {"VANTIX_LTE_FHC_CA_FetchResult_r", Fetch(&platform::VANTIX_LTE_FHC_CA_FetchResult_r)},
        {"VANTIX_LTE_FHC_CA_V2_FetchResult_r",
         Fetch(&platform::VANTIX_LTE_FHC_CA_V2_FetchResult_r)},
        {"VANTIX_LTE_FHC_CA_V3_FetchResult_r",
         Fetch(&platform::VANTIX_LTE_FHC_CA_V3_FetchResult_r)},
        {"VANTIX_LTE_FHC_CA_V5_FetchResult_r",
         Fetch(&platform::VANTIX_LTE_FHC_CA_V5_FetchResult_r)},
        {"VANTIX_LTE_FHC_CA_V3_GetStepLimit_r",
         StepLimit(&platform::VANTIX_LTE_FHC_CA_V3_GetStepLimit_r)},
        {"VANTIX_LTE_FHC_CA_V5_GetStepLimit_r",
         StepLimit(&platform::VANTIX_LTE_FHC_CA_V5_GetStepLimit_r)},
        {"VANTIX_EN_FHC_GetStepLimit_r",
         [](int* answer) {
             FhcInstruction instruction{};
             unsigned char fits = 1;
             *answer = platform::VANTIX_EN_FHC_GetStepLimit_r(0, &instruction, &fits);
             return fits == 0;
         }},
        {"VANTIX_C2K_FHC_FetchResult_r",
         [](int* answer) {
             S_VANTIX_C2K_FHC_PLAN_T plan{};
             const auto results = Dirty<S_VANTIX_C2K_FHC_RESULT_T>(kC2kFhcBandPlans);
             *answer = platform::VANTIX_C2K_FHC_FetchResult_r(0, &plan, results.get());
             return Zeroed(results.get(), kC2kFhcBandPlans);
         }},
        {"VANTIX_TDSCDMA_FHC_FetchResult_r",
         [](int* answer) {
             TdscdmaFhcPlan plan{};
             std::vector<double> powers(12, 21.5);
             *answer =
                 platform::VANTIX_TDSCDMA_FHC_FetchResult_r(0, &plan, powers.data(), powers.size());
             for (const double power : powers) {
                 if (!std::isnan(power)) {
                     return false;
                 }
             }
             return true;
         }},
        {"QUOR_MMRf_RxAfcCal_r",
         [](int* answer) {
             MmrfRxAfcCalRequest request{};
             const auto confirm = Dirty<MmrfRxAfcCalConfirm>();
             *answer = platform::QUOR_MMRf_RxAfcCal_r(0, 1000, &request, confirm.get());
             return Zeroed(confirm.get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // Failed by the bench; then, unarmed and against empty records, a call that refuses
        // them must leave its output as clear.
        FailNextCall(c.function, 5);
        int answer = 0;
        EXPECT_TRUE(c.call(&answer)) << "injected failure";
        EXPECT_EQ(answer, 5);
        const bool clear = c.call(&answer);
        if (answer != 0) {
            EXPECT_TRUE(clear) << "refused with " << answer;
        }
    }
}

}  // namespace
}  // namespace quorsim_test
