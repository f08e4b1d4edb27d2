#pragma once
// Per handle: the heating the GSM bursts, the PA heater's transmissions and the PMIC heater
// cause, the co-TMS data, the modem/AP connection and the application processor's record
// store.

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

    // A GSM burst or a PA heater transmission starts, or the RF stops: the rise so far is
    // settled first.
    void NoteBurst(int handle, const PhoneTruth& truth);
    void NoteStop(int handle, const PhoneTruth& truth);
    // The PMIC heater's level (0 off): it heats as a transmission does.
    void NotePmicHeater(int handle, const PhoneTruth& truth, int level);
    int PmicHeaterLevel(int handle);
    bool Transmitting(int handle);
    // The temperature as it settled at the last heating change or reading; Report settles it
    // now and keeps it as reported.
    double TemperatureC(int handle, const PhoneTruth& truth);
    double Report(int handle, const PhoneTruth& truth);
    std::vector<double> Reported(int handle);
    // Whether the phone has cooled more than kHysteresisMarginC below the warmest it was:
    // then its crystal runs on the cooling curve.
    bool OnCoolingCurve(int handle);

    void SetCoTms(int handle, const std::int32_t (&fixed)[4]);
    void SetCoTmsFloats(int handle, const std::vector<float>& values);
    std::vector<std::int32_t> CoTms(int handle);
    std::vector<float> CoTmsFloats(int handle);
    int CoTmsWrites(int handle);

    // The Rx co-TMS query answers its temperature as "none" (999).
    void SetRxTemperatureMissing(int handle, bool missing);
    bool RxTemperatureMissing(int handle);

    void SetModemDetached(int handle, bool detached);
    bool ModemDetached(int handle);

    void SetApRecord(int handle, const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> ApRecord(int handle);

    void SetConnectAnswer(int handle, int answer);
    int ConnectAnswer(int handle);

    // The bench clock: the real time plus every pause a test skipped (co_clock::AdvanceClock).
    using Clock = std::chrono::steady_clock;
    static Clock::time_point Now();
    static void Skip(std::chrono::milliseconds pause);

  private:
    struct Entry {
        double riseC = 0.0;
        double peakRiseC = 0.0;
        bool heating = false;
        int pmicLevel = 0;
        bool rxTemperatureMissing = false;
        Clock::time_point last = Now();
        std::vector<double> reported;
        std::vector<std::int32_t> coTms = std::vector<std::int32_t>(4, 0);
        std::vector<float> coTmsFloats;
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

inline constexpr double kHysteresisMarginC = 0.1;

// ppm of the co-clock law at a temperature (on the heating curve).
double CoClockPpm(const CoClockTruth& truth, double temperatureC);
// ppm of the phone's crystal now: the law at its temperature, plus the hysteresis when it is
// on the cooling curve.
double CoClockPpmNow(int handle, const PhoneTruth& truth);

class Bench;
// What the co-clock law adds to the frequency error of the phone's current transmission, in
// Hz: ppm(T) x f(MHz) when the law is enabled and the phone transmits, else 0.
double CoClockErrorHz(Bench& bench, int handle);

}  // namespace quorsim
