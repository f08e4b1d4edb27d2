#include "bench/bench.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "bench/bench_file.h"
#include "bench/capability_profile.h"

namespace quorsim {
namespace {

constexpr DllVersion kDefaultQuorCoreVersion{1, 3, 8, 0};

}  // namespace

Bench& Bench::Instance() {
    // Never destroyed: a stand-in may still be called while the process exits.
    static Bench* bench = new Bench;
    return *bench;
}

Bench::Bench() {
    Reset();
}

void Bench::Reset() {
    journal_.Clear();
    failures_.Clear();
    latency_.Reset();
    rf_.Reset();
    errorTexts_.Reset();
    instrument_.Reset();
    rfPorts_.Reset();
    instrumentRf_.Reset();
    CapabilityProfiles::Instance().Reset();
    for (SimulatedPhone& phone : phones_) {
        phone.Apply(PhoneProfile{});
    }
    SetQuorCoreVersion(kDefaultQuorCoreVersion);
    // The described bench, when one is named, is the bench's starting state.
    const char* path = std::getenv(bench_file::kEnvironmentVariable);
    if (path != nullptr && path[0] != '\0') {
        std::string error;
        if (!ApplyBenchFile(*this, path, &error)) {
            std::fprintf(stderr, "quorsim: bench file %s: %s\n", path, error.c_str());
        }
    }
}

SimulatedPhone* Bench::Phone(int handle) {
    if (handle < 0 || handle >= kHandleCount) {
        return nullptr;
    }
    return &phones_[static_cast<std::size_t>(handle)];
}

DllVersion Bench::QuorCoreVersion() const {
    std::lock_guard<std::mutex> lock(versionMutex_);
    return quorCoreVersion_;
}

void Bench::SetQuorCoreVersion(const DllVersion& version) {
    std::lock_guard<std::mutex> lock(versionMutex_);
    quorCoreVersion_ = version;
}

std::optional<InjectedFailure> Bench::EnterCall(const char* function, int handle,
                                                std::string fields) {
    std::lock_guard<std::mutex> lock(callMutex_);
    journal_.Record(function, handle, std::move(fields));
    latency_.Charge(function, handle);
    return failures_.OnCall(function, handle);
}

std::optional<QUOR_RESULT> Bench::BeginTargetCommand(const char* function, int handle,
                                                     std::string fields, PhoneNeed need) {
    if (auto failure = EnterCall(function, handle, std::move(fields))) {
        errorTexts_.Register(failure->result, failure->errorText);
        return failure->result;
    }
    if (need == PhoneNeed::kNone) {
        return std::nullopt;
    }
    SimulatedPhone* phone = Phone(handle);
    if (phone == nullptr) {
        return kQuorInvalidHandle;
    }
    const QUOR_RESULT ready = phone->ReadyForCommand();
    if (ready != kQuorOk) {
        return ready;
    }
    return std::nullopt;
}

std::optional<int> Bench::BeginInstrumentCall(const char* function, int handle,
                                              std::string fields) {
    if (auto failure = EnterCall(function, handle, std::move(fields))) {
        instrument_.RecordInjectedFailure(handle, function, *failure);
        return failure->result;
    }
    return std::nullopt;
}

}  // namespace quorsim
