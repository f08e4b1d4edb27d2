#include "rf_port_test_support.h"

#include <array>

namespace QUORCalibrationLibrary {
namespace testing_support {
namespace {

std::array<FakeOwner, 32> g_owners;
std::vector<HandlerCall> g_calls;
size_t g_failingCall = 0;
int32_t g_failingResult = 0;

int32_t QUORCAL_CALL RecordingHandler(void* context,
                                      S_CalibrationLibraryCarkitCallBackParam_T* param) {
    const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
    g_calls.push_back({handle, *param, SwitchCount()});
    return g_calls.size() == g_failingCall ? g_failingResult : 0;
}

IRfPortOwner* ResolveOwner(uint32_t handleId) {
    return &g_owners.at(handleId);
}

}  // namespace

void FakeOwner::GetCarkitSwitchHandler(void** context,
                                       QUORCalibrationLibrary_SwitchCarkitHandler* handler) {
    *context = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    *handler = withHandler ? &RecordingHandler : nullptr;
}

void RfPortTest::SetUp() {
    quorsim::ResetBench();
    for (uint32_t id = 0; id < g_owners.size(); ++id) {
        g_owners[id] = FakeOwner();
        g_owners[id].id = id;
    }
    g_calls.clear();
    g_failingCall = 0;
    m_previous = SetRfPortOwnerResolver(&ResolveOwner);
}

void RfPortTest::TearDown() {
    SetRfPortOwnerResolver(m_previous);
}

CRfPortHandleClass RfPortTest::Make(E_RAT_INDEX_T rat, uint32_t handle) {
    return CRfPortHandleClass(handle, rat, &g_owners.at(handle), &status);
}

std::vector<HandlerCall>& RfPortTest::Calls() {
    return g_calls;
}

void RfPortTest::FailHandlerCall(size_t nth, int32_t result) {
    g_failingCall = nth;
    g_failingResult = result;
}

FakeOwner& RfPortTest::Owner(uint32_t handle) {
    return g_owners.at(handle);
}

std::string Family(E_RAT_INDEX_T rat) {
    switch (rat) {
        case RAT_INDEX_GSM:
            return "GGE";
        case RAT_INDEX_TDSCDMA:
            return "TDSCDMA";
        case RAT_INDEX_C2K:
            return "C2K";
        case RAT_INDEX_WCDMA:
            return "WCDMA";
        case RAT_INDEX_LTE:
            return "LTE";
        case RAT_INDEX_NR:
            return "NR";
        default:
            return "?";
    }
}

quorsim::SimRat SimOf(E_RAT_INDEX_T rat) {
    switch (rat) {
        case RAT_INDEX_GSM:
            return quorsim::SimRat::kGsm;
        case RAT_INDEX_TDSCDMA:
            return quorsim::SimRat::kTdscdma;
        case RAT_INDEX_C2K:
            return quorsim::SimRat::kC2k;
        case RAT_INDEX_WCDMA:
            return quorsim::SimRat::kWcdma;
        case RAT_INDEX_LTE:
            return quorsim::SimRat::kLte;
        case RAT_INDEX_NR:
            return quorsim::SimRat::kNr;
        default:
            return quorsim::SimRat::kNone;
    }
}

std::string Call(E_RAT_INDEX_T rat, const char* call) {
    return "VANTIX_" + Family(rat) + "_" + call;
}

std::string FieldsOf(const std::string& function, size_t nth) {
    size_t seen = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::Entries()) {
        if (entry.function == function && seen++ == nth) {
            return entry.fields;
        }
    }
    return std::string();
}

void FailNextCall(const std::string& function, int result) {
    quorsim::FailureSpec spec;
    spec.function = function;
    spec.result = result;
    quorsim::failures::Inject(spec);
}

size_t SwitchCount() {
    size_t count = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::Entries()) {
        if (entry.function.find("SwitchRfPort_r") != std::string::npos ||
            entry.function.find("SwitchMultiRxPorts_r") != std::string::npos) {
            ++count;
        }
    }
    return count;
}

}  // namespace testing_support
}  // namespace QUORCalibrationLibrary
