/*
 * Keeps simulated time as counters, without sleeping. Each handle has its own clock, which charged
 * calls and waits move forward, and one shared tester is modelled by the time at which it next
 * becomes free. A handle takes the tester with GrantTester, is charged while holding it, and
 * returns it with ReleaseTester, which pushes the free time on for the next one. While the model
 * is disabled, charges and tester operations change nothing. All counters share one mutex.
 */
#include "bench/model/latency_model.h"

#include <algorithm>

namespace quorsim {
namespace {

struct KindCost {
    CallKind kind;
    std::uint32_t milliseconds;
};

constexpr KindCost kDefaultKindCosts[] = {
    {CallKind::kPhoneCommand, 15},     {CallKind::kNvram, 25},
    {CallKind::kMeasurement, 40},      {CallKind::kSwitch, 10},
    {CallKind::kInstrumentSetting, 5},
};

// Name parts that mark an instrument call as a measurement.
constexpr const char* kMeasurementMarks[] = {"Iteration", "FetchResult", "Measure", "Initiate"};
// Name beginnings of the calls that go to the phone: the target command library's commands,
// its layer-1 commands and its connection wrappers, and the connection library's calls.
constexpr const char* kPhonePrefixes[] = {"QUOR_", "ZEB_", "SP_QUOR_", "QuorConn_"};
// Lookups the libraries answer from their own tables (a type's model name, an error's text,
// the version), with no traffic to a phone or an instrument: they take no bench time.
constexpr const char* kLocalLookups[] = {"VANTIX_Common_GetInstrumentTypeName", "VANTIX_GetDLLVer",
                                         "QUOR_GetErrorString", "QUOR_GetDLLVer"};
// A measurement that averages several samples takes this much longer per sample beyond the
// first: about one GSM TDMA frame.
constexpr std::uint32_t kDefaultSampleMs = 5;

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool IsLocalLookup(const std::string& function) {
    for (const char* name : kLocalLookups) {
        if (function == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

LatencyModel::LatencyModel() {
    Reset();
}

// The order of the tests decides the kind. Phone prefixes win over everything else, so a phone
// command with "Measure" in its name is still a phone command, and "Switch" wins over the
// measurement marks. Matching is case-sensitive, and a name that matches nothing counts as an
// instrument setting.
CallKind LatencyModel::KindOf(const std::string& function) {
    for (const char* prefix : kPhonePrefixes) {
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        if (function.rfind(prefix, 0) == 0) {
            return Contains(function, "NVRAM") ? CallKind::kNvram : CallKind::kPhoneCommand;
        }
    }
    if (Contains(function, "Switch")) {
        return CallKind::kSwitch;
    }
    for (const char* mark : kMeasurementMarks) {
        if (Contains(function, mark)) {
            return CallKind::kMeasurement;
        }
    }
    return CallKind::kInstrumentSetting;
}

// Also switches the model off and forgets the configured costs, so a test must enable and
// configure it after this call, not before.
void LatencyModel::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled = false;
    m_defaultMs.reset();
    for (const KindCost& cost : kDefaultKindCosts) {
        m_kindMs[static_cast<std::size_t>(cost.kind)] = cost.milliseconds;
    }
    m_sampleMs = kDefaultSampleMs;
    m_perFunction.clear();
    m_elapsed.fill(0);
    m_testerElapsed.fill(0);
    m_testerHeld.fill(0);
    m_heldSince.fill(0);
    m_testerFreeAt = 0;
    m_total = 0;
}

bool LatencyModel::IsTesterKind(CallKind kind) {
    return kind != CallKind::kPhoneCommand && kind != CallKind::kNvram;
}

std::uint32_t LatencyModel::KindMs(CallKind kind) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_kindMs[static_cast<std::size_t>(kind)];
}

void LatencyModel::SetSampleMs(std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sampleMs = milliseconds;
}

// Adds only the samples beyond the first, which the charge for the call itself covers: 10 samples
// at 5 ms add 45 ms. Widening to 64 bits before the multiplication keeps large counts from
// overflowing.
void LatencyModel::ChargeSamples(int handle, CallKind kind, std::uint32_t samples) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled || samples <= 1) {
        return;
    }
    AddLocked(handle, kind, static_cast<std::uint64_t>(samples - 1) * m_sampleMs);
}

// The caller holds m_mutex. A handle out of range still adds to the total but to no clock, so the
// total can exceed the sum of the charges seen per handle.
void LatencyModel::AddLocked(int handle, CallKind kind, std::uint64_t cost) {
    m_total += cost;
    if (handle >= 0 && handle < kHandleCount) {
        m_elapsed[static_cast<std::size_t>(handle)] += cost;
        if (IsTesterKind(kind)) {
            m_testerElapsed[static_cast<std::size_t>(handle)] += cost;
        }
    }
}

void LatencyModel::Enable(bool enabled) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled = enabled;
}

bool LatencyModel::Enabled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_enabled;
}

void LatencyModel::SetDefaultMs(std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultMs = milliseconds;
}

void LatencyModel::SetKindMs(CallKind kind, std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_kindMs[static_cast<std::size_t>(kind)] = milliseconds;
}

void LatencyModel::SetMs(const std::string& function, std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_perFunction[function] = milliseconds;
}

void LatencyModel::Charge(const std::string& function, int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled) {
        return;
    }
    const CallKind kind = KindOf(function);
    const auto found = m_perFunction.find(function);
    std::uint32_t cost = 0;
    // The most specific cost wins: one set for the function, then zero for a local lookup, then
    // the common default if set, then the cost of the kind. A local lookup can thus be made to
    // cost time only by naming it in SetMs.
    if (found != m_perFunction.end()) {
        cost = found->second;
    } else if (!IsLocalLookup(function)) {
        cost = m_defaultMs.value_or(m_kindMs[static_cast<std::size_t>(kind)]);
    }
    AddLocked(handle, kind, cost);
}

void LatencyModel::ChargeWait(int handle, std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled) {
        return;
    }
    // A wait keeps the DUT busy; the tester only in so far as the DUT holds its lock, which
    // the holding time counts.
    AddLocked(handle, CallKind::kPhoneCommand, milliseconds);
}

namespace {
bool InRange(int handle) {
    return handle >= 0 && handle < kHandleCount;
}
}  // namespace

std::uint64_t LatencyModel::TesterWaitMs(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled || !InRange(handle)) {
        return 0;
    }
    const std::uint64_t clock = m_elapsed[static_cast<std::size_t>(handle)];
    // The comparison guards the unsigned subtraction. With the tester free at 120, a handle at 80
    // waits 40 and a handle at 150 waits 0.
    return m_testerFreeAt > clock ? m_testerFreeAt - clock : 0;
}

void LatencyModel::GrantTester(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled || !InRange(handle)) {
        return;
    }
    const auto index = static_cast<std::size_t>(handle);
    std::uint64_t& clock = m_elapsed[index];
    // The wait for the tester is taken by moving the clock, not by a charge, so it shows in
    // ElapsedMs but not in the total or the tester time. A handle at 80 with the tester free at
    // 120 goes on at 120, and its holding time starts there.
    clock = std::max(clock, m_testerFreeAt);
    m_heldSince[index] = clock;
}

void LatencyModel::GiveUpTester(int handle, std::uint32_t timeoutMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled || !InRange(handle)) {
        return;
    }
    // A handle that gave up has spent the timeout on its own clock only; the tester's free time
    // stays with whoever holds it.
    m_elapsed[static_cast<std::size_t>(handle)] += timeoutMs;
}

// Acts as a meeting point: the listed handles all go on from the latest clock among them, so 30
// and 50 both become 50. The maximum has to be known before the first clock is changed, hence the
// two passes.
void LatencyModel::AlignClocks(const std::vector<int>& handles) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled) {
        return;
    }
    std::uint64_t latest = 0;
    for (int handle : handles) {
        if (InRange(handle)) {
            latest = std::max(latest, m_elapsed[static_cast<std::size_t>(handle)]);
        }
    }
    for (int handle : handles) {
        if (InRange(handle)) {
            m_elapsed[static_cast<std::size_t>(handle)] = latest;
        }
    }
}

// Expects a GrantTester for the same handle before it, since the holding time runs from the mark
// set there. Held from 120 to 150, it adds 30 and makes the tester free at 150.
void LatencyModel::ReleaseTester(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_enabled || !InRange(handle)) {
        return;
    }
    const auto index = static_cast<std::size_t>(handle);
    const std::uint64_t clock = m_elapsed[index];
    m_testerHeld[index] += clock - m_heldSince[index];
    // Taking the maximum keeps the free time from moving back when the releasing handle's clock is
    // behind it.
    m_testerFreeAt = std::max(m_testerFreeAt, clock);
}

std::uint64_t LatencyModel::TesterHeldMs(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return InRange(handle) ? m_testerHeld[static_cast<std::size_t>(handle)] : 0;
}

std::uint64_t LatencyModel::MakespanMs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Handles run side by side, so the bench as a whole takes as long as its furthest clock. The
    // total, by contrast, sums the charges: two handles charged 100 each give 100 here and 200
    // there.
    return *std::max_element(m_elapsed.begin(), m_elapsed.end());
}

std::uint64_t LatencyModel::ElapsedMs(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (handle < 0 || handle >= kHandleCount) {
        return 0;
    }
    return m_elapsed[static_cast<std::size_t>(handle)];
}

std::uint64_t LatencyModel::TesterElapsedMs(int handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (handle < 0 || handle >= kHandleCount) {
        return 0;
    }
    return m_testerElapsed[static_cast<std::size_t>(handle)];
}

std::uint64_t LatencyModel::TotalElapsedMs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_total;
}

}  // namespace quorsim
