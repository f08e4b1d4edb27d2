#pragma once
// The downlink fast-hopping sequence of a DUT: the step list the instrument was given, the
// request the phone was given, and the phone's measurement of the sequence once the
// instrument has run it. The phone reports the sequence as still running for a few queries
// after the instrument starts, then the results: per phone step the raw received level
// (generator level at the antenna minus the phone's true loss, no calibration offset), the
// AFC fit over the listed DACs, a CAP ID search and the low-power clock offset.

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "quorsim/control.h"

namespace quorsim {

class Bench;

// One step of the instrument's list.
struct DtsInstrumentStep {
    std::uint32_t type = 0;  // 0 rough sync, 1 fine sync, 2 measurement
    double frequencyMHz = 0.0;
    std::uint32_t frames = 0;
    double powerDbm = 0.0;
    int band = 0;
};

// One measurement step of the phone's request.
struct DtsPhoneStep {
    int band = 0;
    std::uint32_t arfcn = 0;
    std::int16_t gain = 0;        // expected gain, 1/8 dB: it decides the LNA state
    std::optional<int> lnaState;  // named by a 512-point request's mode code instead
    // The LNA state per path (0 main, 1 diversity) when a V5 request names each path's mode;
    // -1: the step's state above.
    int pathLnaState[2] = {-1, -1};
};

// The LNA state a 512-point step's mode code names (1 high, 2 middle, 3 low, 5 middle
// sawless, 6 external-LNA high sensitivity, 7 external-LNA bypass); nothing for other codes,
// whose steps take the state by gain.
std::optional<int> LnaStateOfModeCode(std::uint32_t code);

// The parts of a request the phone acts on, whatever its generation.
struct DtsPhoneRequest {
    bool afc = false;
    bool pathLoss = false;
    int syncBand = 0;
    std::uint32_t syncArfcn = 0;
    std::vector<std::uint16_t> afcDacs;  // the listed DACs, unused entries dropped
    bool capIdSearch = false;
    int capIdMin = 0;
    int capIdMax = 0;
    std::vector<DtsPhoneStep> steps;
    bool mainPath = true;
    bool diversityPath = false;
    std::uint16_t lowPowerSyncBursts = 0;  // non-zero: measure the low-power clock offset
};

// What the phone measured.
struct DtsResults {
    bool synchronised = false;
    bool pathLossOk = false;
    std::vector<std::int32_t> power[2];  // per path (0 main, 1 diversity), 1/8 dBm
    std::vector<std::uint16_t> lnaState[2];
    bool afcOk = false;
    std::uint16_t initDac = 0;
    std::int32_t slopeInv = 0;
    std::int32_t residualHz = 0;  // frequency error at the new initial DAC
    int afcPoints = 0;
    bool capIdOk = false;
    int capId = 0;
    std::int32_t capIdResidualHz = 0;
    int capIdTried = 0;
    bool lowPowerOk = false;
    std::int32_t lowPowerOffsetHz = 0;
};

// A channel the sequence measured on a path, for the phone's other calibration state.
struct DtsMeasuredChannel {
    int band = 0;
    std::uint32_t arfcn = 0;
    int path = 0;
    int lnaState = 0;
};

class DtsSequenceState {
  public:
    // Queries that still see the sequence running after the instrument started it.
    static constexpr int kRunningQueries = 2;

    static DtsSequenceState& Instance();
    void Reset();

    void InstrumentPreset(int handle);
    void SetInstrumentSteps(int handle, std::vector<DtsInstrumentStep> steps);
    void StartInstrument(int handle);
    void StopInstrument(int handle);
    void SetPhoneRequest(int handle, DtsPhoneRequest request);
    // How many queries see a started sequence still running (kRunningQueries by default).
    void SetRunningQueries(int handle, int queries);
    // The next `count` sequences lose their synchronisation.
    void MissNextSequences(int handle, int count);

    // Nothing while the sequence runs (or never started); the results once it has run.
    std::optional<DtsResults> Query(Bench& bench, int handle);
    // The request the phone was last given.
    std::optional<DtsPhoneRequest> Request(int handle) const;
    // The channels the last completed sequence measured.
    std::vector<DtsMeasuredChannel> MeasuredChannels(int handle) const;

  private:
    DtsSequenceState() = default;

    struct Dut {
        std::vector<DtsInstrumentStep> steps;
        bool running = false;
        int queries = 0;
        int runningQueries = kRunningQueries;
        int missedSequences = 0;
        std::optional<DtsPhoneRequest> request;
        std::optional<DtsResults> results;
        std::vector<DtsMeasuredChannel> measured;
    };
    Dut* Find(int handle);
    const Dut* Find(int handle) const;

    mutable std::mutex m_mutex;
    Dut m_duts[kHandleCount];
};

// The phone's measurement of a sequence: the request against the instrument's steps on the
// physical model. Exposed for the bench's own tests.
DtsResults MeasureDtsSequence(Bench& bench, int handle, const DtsPhoneRequest& request,
                              const std::vector<DtsInstrumentStep>& steps,
                              std::vector<DtsMeasuredChannel>* measured);

}  // namespace quorsim
