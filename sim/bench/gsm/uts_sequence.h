#pragma once
// The uplink fast-hopping sequence of a DUT: the step list the phone was last given (each
// step with the bursts it puts on air), the step list the instrument was given, and the
// instrument's measurement of the phone's list on the physical model, power per step and slot.

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gge_uts_records.h"
#include "quorsim/control.h"

namespace quorsim {

class Bench;
class SimulatedPhone;

// One step of the phone's list: what is on air while the step lasts.
struct UtsPhoneStep {
    PhoneRfState state;  // its slots are the bursts of the step's slots
};

// One step of the instrument's list.
struct UtsInstrumentStep {
    int band = 0;
    std::uint32_t arfcn = 0;
    double uplinkMHz = 0.0;
    int slots = 0;
};

class UtsSequenceState {
  public:
    static UtsSequenceState& Instance();
    void Reset();

    void Prepare(int handle);
    bool Prepared(int handle) const;
    // The phone's steps: each slot (at least one, at most four) sends the step's APC DAC, the
    // ramp table's DAC of the step's PCL, or (sweep kind 2) the gain-RF step of its value at
    // the phone's gain-RF PA gain. A step the phone cannot send empties the list and gives
    // false.
    bool SetPhoneSteps(int handle, const SimulatedPhone& phone,
                       const QUORCalibrationLibrary::USS* steps, std::size_t count);
    void SetInstrumentSteps(int handle, std::vector<UtsInstrumentStep> steps);
    std::vector<UtsPhoneStep> PhoneSteps(int handle) const;
    std::vector<UtsInstrumentStep> InstrumentSteps(int handle) const;

    // How much lower than it is the sequence reads an 8PSK burst, per GSM band.
    void SetEpskUnderReadDb(int band, double db);
    double EpskUnderReadDb(int band) const;

  private:
    UtsSequenceState() = default;
    void SetPhoneList(int handle, std::vector<UtsPhoneStep> list);
    struct Dut {
        bool prepared = false;
        std::vector<UtsPhoneStep> phone;
        std::vector<UtsInstrumentStep> instrument;
    };
    mutable std::mutex m_mutex;
    Dut m_duts[kHandleCount];
    double m_epskUnderReadDb[5] = {
        instrument::kDefaultUtsEpskUnderReadDb, instrument::kDefaultUtsEpskUnderReadDb,
        instrument::kDefaultUtsEpskUnderReadDb, instrument::kDefaultUtsEpskUnderReadDb,
        instrument::kDefaultUtsEpskUnderReadDb};
};

// The instrument's measurement of the phone's list, power (dBm) per step and slot, an 8PSK
// burst read low by the band's under-read; nothing
// when the lists differ in length or a step of the instrument finds no burst on its carrier.
std::optional<std::vector<std::vector<double>>> MeasureUtsSequence(Bench& bench, int handle);

}  // namespace quorsim
