#pragma once
// The V7 list-mode fast-hopping round per DUT (quorsim/mmrf_fhc_v7.h): the instrument's
// band-form instruction as it was configured, the phone's run of a V7 request on the physical
// model, and the instrument's results of that run.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/instrument_records.h"
#include "platform/quor_core_mmrf_rx_v7_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {

class Bench;

// What the instrument keeps of a configured instruction.
struct FhcV7TxBlock {
    std::uint32_t frequencyKhz = 0;  // with the Tx offset
    std::uint8_t powerCount = 0;
};
struct FhcV7RxBlock {
    std::uint32_t frequencyKhz = 0;  // with the Rx SC offset
    std::uint8_t levelCount = 0;
    double levelDbm[QUORCalibrationLibrary::kFhcBandFormRxScPowers] = {};
};
// A GBG block: its carrier and the level of every HPM step (its runs expanded) and LPM step.
struct FhcV7GbgBlock {
    std::uint32_t frequencyKhz = 0;  // with the Rx GBG offset
    std::vector<double> hpmDbm;
    std::vector<double> lpmDbm;
};
struct FhcV7BandBlock {
    std::uint16_t band = 0;
    std::vector<FhcV7TxBlock> tx[QUORCalibrationLibrary::kFhcBandFormFrequencySteps];
    std::vector<FhcV7RxBlock> rx[QUORCalibrationLibrary::kFhcBandFormFrequencySteps];
    std::vector<FhcV7GbgBlock> gbg[QUORCalibrationLibrary::kFhcBandFormFrequencySteps];
    std::uint32_t gbgBlocks = 0;
};
// One Tx channel the phone ran: its carrier, power count and output per step (nothing when it
// did not transmit).
struct FhcV7TxChannel {
    std::uint32_t frequencyKhz = 0;
    std::uint8_t powerCount = 0;
    std::optional<double> outputDbm[QUORCalibrationLibrary::kFhcV7PowerSteps];
};

struct FhcV7Round {
    bool configured = false;
    int rat = 0;
    std::int32_t rxmCarkit = -1;
    std::int32_t txCarkit = -1;
    std::vector<FhcV7BandBlock> bands;
    bool phoneRan = false;
    // Per Tx entry of the request, its channels.
    std::vector<std::vector<FhcV7TxChannel>> txEntries;
    bool aligned = false;
    std::string reason;
};

class MmrfFhcV7State {
  public:
    static MmrfFhcV7State& Instance();
    void Reset();
    FhcV7Round Round(int handle) const;
    void SetRound(int handle, FhcV7Round round);
    mmrf_fhc_v7::InstrumentSettings Settings(int handle) const;
    void SetSettings(int handle, const mmrf_fhc_v7::InstrumentSettings& settings);
    std::vector<mmrf_fhc_v7::RoundRecord> Records(int handle) const;
    void AddRecord(int handle, mmrf_fhc_v7::RoundRecord record);
    std::vector<std::uint16_t> TemperatureQueries(int handle) const;
    void AddTemperatureQuery(int handle, std::uint16_t count);

    using TxBlockKey = std::tuple<int, std::uint16_t, std::uint32_t>;  // RAT, route, bandwidth
    std::vector<QUORCalibrationLibrary::MmrfTxTpcBlockV7> HeldTxBlocks(int handle,
                                                                       const TxBlockKey& key) const;
    void HoldTxBlocks(int handle, const TxBlockKey& key,
                      std::vector<QUORCalibrationLibrary::MmrfTxTpcBlockV7> blocks);
    std::vector<mmrf_fhc_v7::TrxSettingWrite> TrxSettingWrites(int handle) const;
    void AddTrxSettingWrite(int handle, const mmrf_fhc_v7::TrxSettingWrite& write);
    bool TrxSettingV8Refused(int handle) const;
    // The Rx path losses the phone holds per (RAT, Rx type, route, DL frequency): per antenna
    // the {LPM, HPM} pairs of the frequency's row of its last written block.
    using RxLossKey = std::tuple<int, int, std::uint16_t, std::uint32_t>;
    std::vector<QUORCalibrationLibrary::MmrfRxLossPair> HeldRxLosses(int handle,
                                                                     const RxLossKey& key) const;
    void HoldRxLosses(int handle, const RxLossKey& key,
                      std::vector<QUORCalibrationLibrary::MmrfRxLossPair> pairs);
    // The DL frequencies (kHz) the phone holds path losses at for a route, in ascending order.
    std::vector<std::uint32_t> HeldRxFrequencies(int handle, int rat, int rxType,
                                                 std::uint16_t route) const;
    void SetTrxSettingV8Refused(int handle, bool refused);

  private:
    MmrfFhcV7State() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }
    struct Dut {
        FhcV7Round round;
        mmrf_fhc_v7::InstrumentSettings settings;
        std::vector<mmrf_fhc_v7::RoundRecord> records;
        std::vector<std::uint16_t> temperatureQueries;
        std::map<TxBlockKey, std::vector<QUORCalibrationLibrary::MmrfTxTpcBlockV7>> heldTx;
        std::vector<mmrf_fhc_v7::TrxSettingWrite> trxWrites;
        std::map<RxLossKey, std::vector<QUORCalibrationLibrary::MmrfRxLossPair>> heldRx;
        bool v8Refused = false;
    };
    mutable std::mutex m_mutex;
    std::array<Dut, kHandleCount> m_duts;
};

// The instrument keeps an instruction; false and the reason when it breaks the instrument's
// block limits (25 bands, 16 steps, 100 Tx, 48 SC and 4 GBG blocks a step) or step limits.
bool ConfigureFhcV7(Bench& bench, int handle,
                    const QUORCalibrationLibrary::FhcBandFormInstruction& instruction,
                    std::string* reason);

// The phone runs a V7 request on the DUT's round; the QuorCore result.
QUORCalibrationLibrary::QUOR_RESULT RunFhcV7Request(
    Bench& bench, int handle, const QUORCalibrationLibrary::MmrfFhcV7Request& request,
    QUORCalibrationLibrary::MmrfFhcV7Confirm* confirm, bool wideForm);

// The phone's PA/PD temperature compensations of the first `count` Tx entries of its round.
QUORCalibrationLibrary::QUOR_RESULT AnswerPaPdTemperature(
    int handle, std::uint16_t count,
    QUORCalibrationLibrary::MmrfFhcV7PaPdTemperatureConfirm* confirm);

// A Tx step of the phone's law (quorsim/mmrf_fhc_v7.h): what it transmits for a power asked
// for at channel `channel` of a block, and its detector reading (1/32 dB, not yet rounded).
struct FhcV7TxStep {
    double outputDbm = 0.0;
    double detector = 0.0;
};
FhcV7TxStep TxStepOf(const MmrfTxRouteTruth& route,
                     const QUORCalibrationLibrary::MmrfTxTpcBlockV7& block, std::int16_t power,
                     std::size_t channel, std::uint32_t frequencyKhz, std::uint32_t bandwidthKhz,
                     double temperatureC);

// The phone takes a Tx/Rx setting request: the Tx entries' blocks become what it holds.
// Refuses (invalid argument) a table or block count beyond the request's room.
QUORCalibrationLibrary::QUOR_RESULT HoldTrxSetting(
    int handle, std::uint32_t rat, std::uint8_t lastRequest, std::uint16_t count,
    const QUORCalibrationLibrary::MmrfTrxSettingTxEntry* table,
    const QUORCalibrationLibrary::MmrfTxTpcBlockV7* blocks, bool v8Form,
    std::uint16_t rxType1Routes = 0, std::uint16_t rxType2Routes = 0);

// The Rx type-1 and type-2 blocks of a Tx/Rx setting request become what the phone holds;
// refuses (invalid argument) route or block counts beyond the layout's room.
QUORCalibrationLibrary::QUOR_RESULT HoldRxSetting(
    int handle, const QUORCalibrationLibrary::MmrfTrxSettingV8Request& request);
QUORCalibrationLibrary::QUOR_RESULT HoldRxSetting(
    int handle, const QUORCalibrationLibrary::MmrfTrxSettingV7Request& request);

// The instrument's measured powers of the round; 0, else the failing result with its reason.
int FetchFhcV7Results(Bench& bench, int handle, QUORCalibrationLibrary::FhcBandFormResult* result,
                      std::string* reason);

}  // namespace quorsim
