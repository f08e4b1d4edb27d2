// The test-facing side of the GPS co-clock bench.

#include "bench/model/bench.h"
#include "bench/model/co_clock_state.h"
#include "quorsim/co_clock.h"

namespace quorsim {
namespace co_clock {

std::vector<double> ReportedTemperaturesC(int handle) {
    return CoClockState::Instance().Reported(handle);
}

void AdvanceClock(std::uint32_t milliseconds) {
    // Skip is called on the class, not the instance, and takes no handle, so a test cannot move
    // the time of one phone alone.
    CoClockState::Skip(std::chrono::milliseconds(milliseconds));
}

double TemperatureC(int handle) {
    // The phone's truth is fetched from the RF model at each call and passed in, so a truth
    // changed through truth::Set is what the next read works from.
    return CoClockState::Instance().TemperatureC(handle, Bench::Instance().Rf().Truth(handle));
}

// The array reference fixes the length: a caller with more or fewer than four values does not
// compile.
void SetCoTmsData(int handle, const std::int32_t (&fixed)[4]) {
    CoClockState::Instance().SetCoTms(handle, fixed);
}

std::vector<std::int32_t> CoTmsData(int handle) {
    return CoClockState::Instance().CoTms(handle);
}

std::vector<float> CoTmsDataFloats(int handle) {
    return CoClockState::Instance().CoTmsFloats(handle);
}

int PmicHeaterLevel(int handle) {
    return CoClockState::Instance().PmicHeaterLevel(handle);
}

bool HeatingTransmission(int handle) {
    return CoClockState::Instance().Transmitting(handle);
}

void SetRxTemperatureMissing(int handle, bool missing) {
    CoClockState::Instance().SetRxTemperatureMissing(handle, missing);
}

int CoTmsDataWrites(int handle) {
    return CoClockState::Instance().CoTmsWrites(handle);
}

bool OnModem(int handle) {
    const SimulatedPhone* phone = Bench::Instance().Phone(handle);
    // The null test has to come first, since a handle may have no phone. A connected phone whose
    // modem is detached is not on the modem.
    return phone != nullptr && phone->IsConnected() &&
           !CoClockState::Instance().ModemDetached(handle);
}

void SetConnectAnswer(int handle, int answer) {
    CoClockState::Instance().SetConnectAnswer(handle, answer);
}

void SetApRecord(int handle, const std::vector<std::uint8_t>& bytes) {
    CoClockState::Instance().SetApRecord(handle, bytes);
}

std::vector<std::uint8_t> ApRecord(int handle) {
    return CoClockState::Instance().ApRecord(handle);
}

}  // namespace co_clock
}  // namespace quorsim
