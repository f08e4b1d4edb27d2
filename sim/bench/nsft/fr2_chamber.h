#pragma once
// The NR FR2 chamber on the bench (formulas in quorsim/fr2.h): per phone its antenna module's
// truth, its environment and the PUSCH it radiates; per DUT the chamber's loss truth, the SP6T
// switch, the instrument ports' functions, the OTA loss in force per direction and the Tx
// set-up; and what the instrument measures through all of them.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "bench/model/per_handle_store.h"
#include "bench/nsft/fr2_list_state.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/fr2.h"

namespace quorsim {

class Bench;

struct Fr2Pusch {
    int band = 0;
    int head = 0;
    int beam = 0;
    std::array<double, 2> backoffDb{};  // V, H
    std::uint32_t rfKhz = 0;
    int mcs = 0;
};

// The mixed Rx session: what the phone listens with, and its block counters since the start or
// the last reset.
struct Fr2MixRx {
    QUORCalibrationLibrary::QUOR_NR_FR2_MIX_RX_REQ request{};
    std::uint32_t goodBlocks = 0;
    std::uint32_t errorBlocks = 0;
};

struct Fr2Phone {
    std::map<std::pair<int, int>, Fr2PolarTruth> module;  // (head, polarisation) set by tests
    bool aifOnly = false;
    std::optional<Fr2Pusch> pusch;
    std::optional<Fr2MixRx> mixRx;
    Fr2ListTiming listTiming;
    std::optional<int> trainedHead;
    Fr2PhoneFaults faults;
};

// The loss the instrument applies in one direction, from its table at configuration time.
struct Fr2AppliedLoss {
    int band = 0;
    int head = 0;
    int polarisation = 0;
    double db = 0.0;
};

struct Fr2Downlink {
    int band = 0;
    std::uint32_t khz = 0;
    double dbm = 0.0;
};

struct Fr2Chamber {
    std::map<std::tuple<int, int, int, int>, double> lossTruth;  // (band, head, pol, direction)
    std::map<std::tuple<int, int, int, int>, double> instrumentLoss;
    std::array<std::optional<Fr2AppliedLoss>, 2> applied;  // by direction
    std::optional<int> selectedPort;
    int pendingPort = 0;
    int pendingCommands = 0;
    std::map<int, std::pair<bool, bool>> portFunction;  // instrument port: (VSA, VSG)
    std::optional<QUORCalibrationLibrary::NrFr2TradTxStepConfig> txConfig;
    std::optional<Fr2Downlink> downlink;
    Fr2ListInstrument list;
    std::optional<QUORCalibrationLibrary::NrFr2TradPreSetting> preSetting;  // the step-mode test's
    Fr2ChamberFaults faults;
};

// The horn the selected port drives and the level it lays at the phone's module.
struct Fr2Horn {
    int head = 0;
    int polarisation = 0;
    double dbm = 0.0;
};

// The head and polarisation an SP6T port carries.
std::pair<int, int> Fr2HeadPolarisationOf(int switchPort);

PerHandleStore<Fr2Phone>& Fr2Phones();
PerHandleStore<Fr2Chamber>& Fr2Chambers();

// The IF at which the phone's band and direction appear in its AIF-only environment; nothing
// when its profile has no local oscillator for them.
std::optional<std::uint32_t> Fr2IfKhz(int handle, int band, int direction, std::uint32_t rfKhz);

// The chamber's downlink at the module: nothing when no port is selected or the downlink is
// not on the band and within 100 kHz of what the phone listens at (RF, or IF in AIF-only mode).
std::optional<Fr2Horn> Fr2HornAtModule(int handle, const Fr2Chamber& chamber, int band,
                                       std::optional<std::uint32_t> listeningKhz);
// The same for a downlink, a selected port and a downlink loss in force of the caller's.
std::optional<Fr2Horn> Fr2HornOf(int handle, const std::optional<Fr2Downlink>& downlink,
                                 std::optional<int> selectedPort, double appliedDownlinkDb,
                                 int band, std::optional<std::uint32_t> listeningKhz);
// Whether a head hears that downlink well enough to sync (3 dB below the sensitivity truth).
bool Fr2HeadSyncs(const std::optional<Fr2Horn>& horn, int head);

// The switch: a set command moves it to a port after the knob's count of commands at that
// port. False for a port outside 1..6.
bool SetFr2SwitchPort(int handle, int port);
// Whether the port is selected; nothing when the status query fails.
std::optional<bool> Fr2SwitchPortSelected(int handle, int port);
// The instrument applies its table's loss for (band, head, polarisation) in a direction.
void ConfigureFr2OtaLoss(int handle, int band, int head, int polarisation, int direction);

// What a PUSCH request puts on air.
Fr2Pusch Fr2PuschOf(const QUORCalibrationLibrary::QUOR_NR_FR2_PUSCH_TX_REQ& request);

// The phone's PUSCH start: kQuorOk (sync status 0), or kQuorNoDownlink with sync status 2, or
// kQuorInvalidArgument for a head outside the module or a bad head.
int StartFr2Pusch(Bench& bench, int handle,
                  const QUORCalibrationLibrary::QUOR_NR_FR2_PUSCH_TX_REQ& request,
                  std::uint32_t* syncStatus);
// Ends the PUSCH and the mixed Rx session.
void StopFr2(int handle);

// The AWV training on the chamber's downlink: kQuorOk with the confirm filled, or
// kQuorNoDownlink (the confirm untouched) when the head hears no downlink.
int TrainFr2Awv(Bench& bench, int handle,
                const QUORCalibrationLibrary::QUOR_NR_FR2_AWV_TRAINING_REQ& request,
                QUORCalibrationLibrary::QUOR_NR_FR2_AWV_TRAINING_CNF* confirm);
// The trained index converted for a polarisation; nothing before a training.
std::optional<int> ConvertFr2TxBeam(int handle, int trainedIndex, int polarisation);

// The instrument's Tx fetch at its set-up; nothing when no signal reaches its analyser.
std::optional<QUORCalibrationLibrary::NrFr2TradTxResult> MeasureFr2Tx(Bench& bench, int handle);
// What the analyser reads of a PUSCH through the horn of an SP6T port at a set-up, with the
// uplink loss it applies; nothing when the horn is not of the transmitting head, its port does
// not analyse, or the set-up is not tuned to what arrives (the RF, or the IF in AIF-only mode).
std::optional<QUORCalibrationLibrary::NrFr2TradTxResult> MeasureFr2Burst(
    Bench& bench, int handle, const Fr2Pusch& pusch,
    const QUORCalibrationLibrary::NrFr2TradTxStepConfig& config, int switchPort, bool analysing,
    double appliedUplinkDb);

}  // namespace quorsim
