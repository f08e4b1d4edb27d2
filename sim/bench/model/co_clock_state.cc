/*
 * Tracks per handle how far a phone has warmed above its base temperature and turns that into a
 * frequency error. The rise is not computed continuously: the heating changes and Report bring it
 * up to the bench clock through Advance, while the plain readers return what was last settled.
 * CoClockErrorHz takes the phone's truth and transmission, asks for the ppm at the settled
 * temperature and scales it by the carrier. The other accessors store and return per-handle
 * values. Entries live in one map under one mutex, and the skipped time is a separate atomic
 * shared by the whole process.
 */
#include "bench/model/co_clock_state.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"

namespace quorsim {

namespace {
// Relaxed ordering is enough because the counter stands alone: no other data is published through
// it.
std::atomic<std::int64_t> g_skippedNs{0};
}  // namespace

CoClockState::Clock::time_point CoClockState::Now() {
    return Clock::now() + std::chrono::nanoseconds(g_skippedNs.load(std::memory_order_relaxed));
}

void CoClockState::Skip(std::chrono::milliseconds pause) {
    g_skippedNs.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(pause).count(),
                          std::memory_order_relaxed);
}

CoClockState& CoClockState::Instance() {
    static CoClockState state;
    return state;
}

void CoClockState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

// The caller holds m_mutex. The rise approaches its target exponentially over the time since
// entry.last. With a base of 25, hotC 35, tauS 60 and 60 s elapsed, a rise of 0 becomes 10 - 10/e
// = 6.3212, which the grid step turns into 6.3213.
void CoClockState::Advance(Entry& entry, const PhoneTruth& truth) {
    const Clock::time_point now = Now();
    const double seconds = std::chrono::duration<double>(now - entry.last).count();
    entry.last = now;
    const double base = PhoneTemperatureC(truth);
    // The two heat sources do not add up: either one alone, or both together, drives the rise to
    // the same hotC, and the PMIC level matters only as zero or above zero.
    const bool heating = entry.heating || entry.pmicLevel > 0;
    const double target = heating ? truth.coClock.hotC - base : 0.0;
    // A time constant of zero or less would break the division below. The tiny substitute makes
    // the exponential vanish, so the rise jumps to its target as soon as measurable time has
    // passed.
    const double tau = truth.coClock.tauS > 0.0 ? truth.coClock.tauS : 1e-9;
    // Kept on the 1/1024-degree grid the phone reports in, so that a reading in degrees is
    // the temperature itself.
    const double rise = target + (entry.riseC - target) * std::exp(-seconds / tau);
    entry.riseC = std::round((base + rise) * 1024.0) / 1024.0 - base;
    // The peak only climbs here, and clearing the entry is what brings it back to zero.
    // OnCoolingCurve measures against it.
    entry.peakRiseC = std::max(entry.peakRiseC, entry.riseC);
}

void CoClockState::NoteBurst(int handle, const PhoneTruth& truth) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries[handle];
    // Must run before the flag changes: the time up to now has to be settled with the old heating
    // state, or the idle period would count as heated.
    Advance(entry, truth);
    entry.heating = true;
}

void CoClockState::NoteStop(int handle, const PhoneTruth& truth) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries[handle];
    Advance(entry, truth);
    entry.heating = false;
}

void CoClockState::NotePmicHeater(int handle, const PhoneTruth& truth, int level) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries[handle];
    // The interval that ends here belongs to the previous level, so it is settled before the new
    // one is stored.
    Advance(entry, truth);
    entry.pmicLevel = level;
}

int CoClockState::PmicHeaterLevel(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Indexing the map creates a default entry for a handle not seen before, and that entry's
    // clock starts at this moment. The other readers here do the same.
    return m_entries[handle].pmicLevel;
}

bool CoClockState::Transmitting(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries[handle].heating;
}

double CoClockState::TemperatureC(int handle, const PhoneTruth& truth) {
    // The temperature settles when the heating changes and when the phone reads it; in
    // between (one measurement) it holds, so that a reading and the measurement after it
    // agree.
    std::lock_guard<std::mutex> lock(m_mutex);
    // The base is taken from the truth passed in, so a changed base shows at once even though the
    // rise is held.
    return PhoneTemperatureC(truth) + m_entries[handle].riseC;
}

double CoClockState::Report(int handle, const PhoneTruth& truth) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries[handle];
    Advance(entry, truth);
    const double temperature = PhoneTemperatureC(truth) + entry.riseC;
    // The list grows by one value with every report until Reset drops the entry.
    entry.reported.push_back(temperature);
    return temperature;
}

bool CoClockState::OnCoolingCurve(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry& entry = m_entries[handle];
    // Compares rises, not absolute temperatures, so a change of the base alone does not switch
    // curves. With a peak of 8.0, a rise of 7.95 is still on the heating curve and 7.85 is on the
    // cooling one.
    return entry.riseC < entry.peakRiseC - kHysteresisMarginC;
}

void CoClockState::SetCoTmsFloats(int handle, const std::vector<float>& values) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries[handle].coTmsFloats = values;
}

std::vector<float> CoClockState::CoTmsFloats(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries[handle].coTmsFloats;
}

void CoClockState::SetRxTemperatureMissing(int handle, bool missing) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries[handle].rxTemperatureMissing = missing;
}

bool CoClockState::RxTemperatureMissing(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries[handle].rxTemperatureMissing;
}

std::vector<double> CoClockState::Reported(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries[handle].reported;
}

void CoClockState::SetCoTms(int handle, const std::int32_t (&fixed)[4]) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries[handle];
    entry.coTms.assign(fixed, fixed + 4);
    ++entry.coTmsWrites;
}

std::vector<std::int32_t> CoClockState::CoTms(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries[handle].coTms;
}

int CoClockState::CoTmsWrites(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries[handle].coTmsWrites;
}

void CoClockState::SetModemDetached(int handle, bool detached) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries[handle].modemDetached = detached;
}

bool CoClockState::ModemDetached(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries[handle].modemDetached;
}

void CoClockState::SetApRecord(int handle, const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries[handle].apRecord = bytes;
}

std::vector<std::uint8_t> CoClockState::ApRecord(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries[handle].apRecord;
}

void CoClockState::SetConnectAnswer(int handle, int answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries[handle].connectAnswer = answer;
}

int CoClockState::ConnectAnswer(int handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries[handle].connectAnswer;
}

double CoClockPpm(const CoClockTruth& truth, double temperatureC) {
    const double d = temperatureC - truth.t0C;
    return truth.c0Ppm + truth.c1PpmPerC * d + truth.c2PpmPerC2 * d * d +
           truth.c3PpmPerC3 * d * d * d;
}

double CoClockPpmNow(int handle, const PhoneTruth& truth) {
    CoClockState& state = CoClockState::Instance();
    // Neither this call nor OnCoolingCurve moves the rise on, so asking for the ppm does not
    // itself change the temperature.
    const double temperature = state.TemperatureC(handle, truth);
    return CoClockPpm(truth.coClock, temperature) +
           (state.OnCoolingCurve(handle) ? truth.coClock.hysteresisPpm : 0.0);
}

double CoClockErrorHz(Bench& bench, int handle) {
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const SimulatedPhone* phone = bench.Phone(handle);
    if (!truth.coClock.enabled || phone == nullptr || !phone->Rf().transmitting) {
        return 0.0;
    }
    // One ppm of one MHz is one Hz, so no further scaling is needed: 2 ppm at 900 MHz gives 1800
    // Hz.
    return CoClockPpmNow(handle, truth) * phone->Rf().frequencyMHz;
}

}  // namespace quorsim
