#pragma once
// One fast-hopping round per DUT (quorsim/mmrf_fhc.h): the instrument's step list, what the
// phone put on air at each step, and the round's verdict; the phone's run of a V9 request
// and the instrument's results, both on the physical model.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_fhc.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {

class Bench;

struct FhcRound {
    bool configured = false;
    int rat = 0;  // 0 LTE, 1 NR
    std::vector<QUORCalibrationLibrary::FhcInstrumentStep> steps;
    // The phone's output at its antenna during each Tx step it ran.
    std::vector<std::optional<double>> outputDbm;
    bool phoneRan = false;
    bool aligned = false;
    std::string reason;
    // A band form the instrument plays as these steps (mmrf_fhc_band_player.h): per step the
    // level at each antenna path of the phone, nothing where the path hears no Rx port, and
    // per Tx step its place in the band form's result.
    struct BandPlace {
        std::size_t band = 0;
        std::size_t slot = 0;
        std::size_t block = 0;
        std::size_t step = 0;
    };
    bool bandForm = false;
    std::vector<std::array<std::optional<double>, 2>> antennaDbm;
    std::vector<BandPlace> bandPlaces;
};

class MmrfFhcState {
  public:
    static MmrfFhcState& Instance();
    void Reset();
    FhcRound Round(int handle) const;
    void SetRound(int handle, FhcRound round);
    mmrf_fhc::StepLimits Limits(int handle) const;
    void SetLimits(int handle, const mmrf_fhc::StepLimits& limits);
    std::optional<unsigned int> DroppedTxStep(int handle) const;
    void SetDroppedTxStep(int handle, std::optional<unsigned int> step);
    // The detector error of a route's first run (mmrf_fhc::SetFirstRunDetectorError).
    struct DetectorError {
        std::uint16_t calIndex = 0;
        double errorDb = 0.0;
    };
    std::optional<DetectorError> FirstRunDetectorError(int handle) const;
    void SetFirstRunDetectorError(int handle, std::optional<DetectorError> error);

    // The instrument's Rx-trigger broadcast, one for every DUT on it: its steps, and how
    // many times it was started.
    void SetBroadcast(int rat, std::vector<QUORCalibrationLibrary::FhcInstrumentStep> steps);
    bool StartBroadcast();
    FhcRound Broadcast(unsigned int* starts) const;
    // What a phone was armed with for an Rx-trigger round, and the broadcast starts then.
    struct Armed {
        bool armed = false;
        unsigned int startsWhenArmed = 0;
        QUORCalibrationLibrary::MmrfFhcRxTriggerRequest parameter{};
        std::vector<std::uint8_t> data;
    };
    Armed ArmedOf(int handle) const;
    void Arm(int handle, Armed armed);

  private:
    MmrfFhcState() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }

    mutable std::mutex m_mutex;
    FhcRound m_rounds[kHandleCount];
    mmrf_fhc::StepLimits m_limits[kHandleCount];
    std::optional<unsigned int> m_droppedTxStep[kHandleCount];
    std::optional<DetectorError> m_firstRunDetectorError[kHandleCount];
    FhcRound m_broadcast;
    unsigned int m_broadcastStarts = 0;
    Armed m_armed[kHandleCount];
};

// Tx and Rx steps of an instruction; nothing when it cannot be read (a null step list, a
// negative count, an unknown step type or more ports than a step holds).
struct FhcStepCounts {
    std::uint32_t tx = 0;
    std::uint32_t rx = 0;
};
std::optional<FhcStepCounts> CountFhcSteps(
    const QUORCalibrationLibrary::FhcInstruction& instruction);

// The phone runs a packed V9 request on the DUT's round; the QuorCore result.
QUORCalibrationLibrary::QUOR_RESULT RunFhcV9Request(
    Bench& bench, int handle, const QUORCalibrationLibrary::MmrfFhcV9RequestHeader& header,
    const std::uint8_t* data, std::size_t dataSize,
    QUORCalibrationLibrary::MmrfFhcV9ConfirmHeader* confirm, std::uint8_t* out,
    std::size_t outSize);

// An Rx-trigger round: the phone is armed with its Rx elements (its confirm status 1, or 0
// when the truth refuses); the instrument's broadcast is configured and started once for
// every DUT; each armed phone then reports its elements measured on the broadcast started
// after it was armed.
QUORCalibrationLibrary::QUOR_RESULT ArmRxTrigger(
    Bench& bench, int handle, const QUORCalibrationLibrary::MmrfFhcRxTriggerRequest& parameter,
    const std::uint8_t* data, std::size_t dataSize,
    QUORCalibrationLibrary::MmrfFhcRxTriggerConfirm* confirm);
QUORCalibrationLibrary::QUOR_RESULT RunRxTriggerReport(
    Bench& bench, int handle, QUORCalibrationLibrary::MmrfFhcV9ConfirmHeader* confirm,
    std::uint8_t* out, std::size_t outSize);

// The generation-6 phone runs a normal round's request on the DUT's round: slot by slot each
// Tx block's steps, then each Rx SC block's; its confirm reports per block frequency.
QUORCalibrationLibrary::QUOR_RESULT RunFhcV8Request(
    Bench& bench, int handle, const QUORCalibrationLibrary::MmrfFhcV8StartRequest& request,
    QUORCalibrationLibrary::MmrfFhcV8StartConfirm* confirm);

// The generation-6 phone runs a multi-coupler round's request on the DUT's round: slot by slot
// each Tx block's steps; its confirm reports per block frequency.
QUORCalibrationLibrary::QUOR_RESULT RunFhcMultiCplRequest(
    Bench& bench, int handle, const QUORCalibrationLibrary::MmrfFhcMultiCplRequest& request,
    QUORCalibrationLibrary::MmrfFhcMultiCplConfirm* confirm);

// The instrument's result of every step of the round; 0, else the failing result with its
// reason (the verdict of a round the phone did not run on its steps).
int FetchFhcResults(Bench& bench, int handle,
                    const QUORCalibrationLibrary::FhcInstruction& instruction,
                    QUORCalibrationLibrary::FhcResult* result, std::string* reason);

// A test-mode tone of P dBm on a route, sent by the tables the phone holds for the route at
// the bandwidth (else at the route's first bandwidth): on the held PA level whose PRF lies
// nearest P, entry 0 without tables. Its output at the antenna and its PA mode.
struct MmrfHeldTone {
    double outputDbm = 0.0;
    int paMode = 0;
    bool fromTables = false;  // false: the phone holds no tables for the route
};
MmrfHeldTone MmrfHeldToneOf(int handle, int rat, const MmrfTxRouteTruth& route,
                            std::uint32_t bandwidthKhz, std::uint32_t frequencyKhz,
                            double powerDbm);

// What the phone puts out for P dBm on its Tx route (RAT, verify index) at a frequency, sent
// by the tables a calibration stored for the route (at its first bandwidth); nothing when the
// phone holds none or its truth lacks the route.
std::optional<double> CalibratedTxDbm(int handle, int rat, std::uint16_t route,
                                      std::uint32_t frequencyKhz, double powerDbm);

}  // namespace quorsim
