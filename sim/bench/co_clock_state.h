#pragma once
// Per handle: the heating the GSM bursts cause, the co-TMS data, the modem/AP connection and
// the application processor's record store.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "quorsim/co_clock.h"
#include "quorsim/control.h"

namespace quorsim {

class CoClockState {
  public:
    static CoClockState& Instance();
    void Reset();

    // A GSM burst starts or the RF stops: the rise so far is settled first.
    void NoteBurst(int handle, const PhoneTruth& truth);
    void NoteStop(int handle, const PhoneTruth& truth);
    // The temperature as it settled at the last burst start or RF stop; Report also keeps it
    // as reported.
    double TemperatureC(int handle, const PhoneTruth& truth);
    double Report(int handle, const PhoneTruth& truth);
    std::vector<double> Reported(int handle);

    void SetCoTms(int handle, const std::int32_t (&fixed)[4]);
    std::vector<std::int32_t> CoTms(int handle);
    int CoTmsWrites(int handle);

    void SetModemDetached(int handle, bool detached);
    bool ModemDetached(int handle);

    void SetApRecord(int handle, const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> ApRecord(int handle);

    void SetConnectAnswer(int handle, int answer);
    int ConnectAnswer(int handle);

  private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        double riseC = 0.0;
        bool heating = false;
        Clock::time_point last = Clock::now();
        std::vector<double> reported;
        std::vector<std::int32_t> coTms = std::vector<std::int32_t>(4, 0);
        int coTmsWrites = 0;
        bool modemDetached = false;
        std::vector<std::uint8_t> apRecord;
        int connectAnswer = 0;
    };
    // Moves the rise on to now.
    void Advance(Entry& entry, const PhoneTruth& truth);

    std::mutex m_mutex;
    std::map<int, Entry> m_entries;
};

// ppm of the co-clock law at a temperature.
double CoClockPpm(const CoClockTruth& truth, double temperatureC);

class Bench;
// What the co-clock law adds to the frequency error of the phone's current transmission, in
// Hz: ppm(T) x f(MHz) when the law is enabled and the phone transmits, else 0.
double CoClockErrorHz(Bench& bench, int handle);

}  // namespace quorsim
