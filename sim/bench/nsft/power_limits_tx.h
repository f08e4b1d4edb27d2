#pragma once
// The Tx power limits of a phone in a test mode (quorsim/nsft_power.h): the MPR rules of LTE
// and NR, which need no bench, and the figures of one step on a phone of the bench, which the
// Tx step sends and the adjusted-power query answers.

#include <cstdint>
#include <optional>

#include "platform/quor_core_mmrf_power_records.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_power.h"
#include "quorsim/nsft_power.h"

namespace quorsim {

// The LTE MPR of a step (dB); nothing for a bandwidth index outside 0 to 5. Modulation: 0
// QPSK, 1 16QAM, 2 64QAM, 3 256QAM.
std::optional<double> LteMprDb(int bandwidthIndex, int modulation, int rbCount);
// The NR MPR of a step (dB) by its MCS mode (0 DFT-s BPSK ... 8 DFT-s 256QAM, a higher mode
// as 8) and its allocation in a channel of channelRbs RBs.
double NrMprDb(int mcsMode, int rbOffset, int rbLength, int channelRbs);
// The channel's RB count of an NR bandwidth (MHz) at a subcarrier spacing (0 15 kHz, 1 30
// kHz); nothing for a pair the tables do not hold.
std::optional<int> NrChannelRbs(int spacing, int bandwidthMHz);
// The NR bandwidth (MHz) whose channel holds that RB count at the spacing.
std::optional<int> NrBandwidthMHzOfRbs(int spacing, int rbs);

struct NsftTxPowerStep {
    SimRat rat = SimRat::kLte;
    int band = 0;
    std::optional<std::uint16_t> route;  // the band's first maximum-power route without one
    std::uint32_t bandwidthKhz = 0;
    double mprDb = 0.0;  // by the rules above, before the phone's extra
    bool mprApplied = true;
    double requestedDbm = 0.0;
};

struct NsftTxPower {
    double maxPowerDbm = 23.0;
    double mprDb = 0.0;
    double wantedPowerOffsetDb = 0.0;
    double expectedDbm = 0.0;  // min(P, Pmax - MPR) + WPO
};

NsftTxPower NsftTxPowerOf(int handle, const NsftTxPowerStep& step);

// The phone's answer to an adjusted-power request (RAT 0 LTE with the bandwidth index and the
// modulation, RAT 1 NR with the channel's RB count and the MCS mode), in the answer's units.
mmrf_power::StepOffsets AdjustedTxPowerAnswer(
    int handle, const QUORCalibrationLibrary::AdjustedTxPowerRequest& request);

}  // namespace quorsim
