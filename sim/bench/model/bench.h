#pragma once
// The one simulated bench of the process, shared by the three stand-in libraries and by the
// tests that link this library: 32 phones, one instrument with its RF connections, the RF
// model joining them, and
// the journal, failure injection and latency model that every stand-in call passes through.

#include <array>
#include <mutex>
#include <optional>
#include <string>

#include "bench/model/call_journal.h"
#include "bench/model/failure_injector.h"
#include "bench/model/latency_model.h"
#include "bench/model/result_codes.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/rf_model.h"
#include "bench/model/simulated_instrument.h"
#include "bench/model/simulated_phone.h"
#include "bench/model/simulated_rf_ports.h"
#include "quorsim/control.h"

namespace quorsim {

enum class PhoneNeed {
    kNone,   // the call does not talk to a phone
    kReady,  // the phone must be attached and connected
};

class Bench {
  public:
    static Bench& Instance();
    void Reset();

    CallJournal& Journal() { return m_journal; }
    FailureInjector& Failures() { return m_failures; }
    LatencyModel& Latency() { return m_latency; }
    RfModel& Rf() { return m_rf; }
    QuorErrorTexts& ErrorTexts() { return m_errorTexts; }
    SimulatedInstrument& Instrument() { return m_instrument; }
    SimulatedRfPorts& RfPorts() { return m_rfPorts; }
    InstrumentRf& InstrumentRfState() { return m_instrumentRf; }
    // Null for a handle outside 0 to 31.
    SimulatedPhone* Phone(int handle);

    DllVersion QuorCoreVersion() const;
    void SetQuorCoreVersion(const DllVersion& version);

    // Journals a call, charges its latency and returns the failure injected for it, if due.
    // One step for concurrent callers: the nth call in the journal is the nth the failures
    // count.
    std::optional<InjectedFailure> EnterCall(const char* function, int handle, std::string fields);

    // Start of a QuorCore or QuorApp command. Returns the result to give back at once: an
    // injected failure (its text becomes the text of the result), a handle out of range, or
    // a phone not ready when the command needs one. Nothing when the command goes on.
    std::optional<QUOR_RESULT> BeginTargetCommand(const char* function, int handle,
                                                  std::string fields, PhoneNeed need);
    // The handle of the calling thread's last command that named one (kAnyHandle before any):
    // the phone that the commands without a handle id reach, each DUT running on its thread.
    static int LastTargetHandleOfThread();

    // A wait of the library on the calling thread: it costs no wall time, but advances the
    // simulated clock of the DUT whose thread waits (the handle of its last call) and the
    // bench clock that heating runs on.
    void Pause(std::uint32_t milliseconds);

    // Start of an instrument call; an injected failure leaves the handle's last-error record.
    std::optional<int> BeginInstrumentCall(const char* function, int handle, std::string fields);

  private:
    Bench();

    CallJournal m_journal;
    FailureInjector m_failures;
    LatencyModel m_latency;
    RfModel m_rf;
    QuorErrorTexts m_errorTexts;
    SimulatedInstrument m_instrument;
    SimulatedRfPorts m_rfPorts;
    InstrumentRf m_instrumentRf;
    std::array<SimulatedPhone, kHandleCount> m_phones;
    std::mutex m_callMutex;  // orders journal entries and failure counting alike
    // Why the bench named in the environment was refused; while set, every call fails with
    // it, so that no run starts on a bench only partly applied.
    std::string m_refusal;
    mutable std::mutex m_versionMutex;
    DllVersion m_quorCoreVersion;
};

}  // namespace quorsim
