#include "bench/nsft/power_limits_tx.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bench/nsft/nsft_state.h"
#include "quorsim/lte_nr_modes.h"
#include "quorsim/mmrf_power.h"

namespace quorsim {

namespace {

constexpr double kClass3Dbm = 23.0;
constexpr double kHpueDbm = 26.0;

struct NrRbRow {
    int bandwidthMHz;
    int rbs15;  // 0: not at 15 kHz
    int rbs30;
};
constexpr std::array<NrRbRow, 13> kNrRbs{{{5, 25, 11},
                                          {10, 52, 24},
                                          {15, 79, 38},
                                          {20, 106, 51},
                                          {25, 133, 65},
                                          {30, 160, 78},
                                          {40, 216, 106},
                                          {50, 270, 133},
                                          {60, 0, 162},
                                          {70, 0, 189},
                                          {80, 0, 217},
                                          {90, 0, 245},
                                          {100, 0, 273}}};

int RbsAt(const NrRbRow& row, int spacing) {
    return spacing == 0 ? row.rbs15 : spacing == 1 ? row.rbs30 : 0;
}

}  // namespace

std::optional<double> LteMprDb(int bandwidthIndex, int modulation, int rbCount) {
    static constexpr int kThresholds[6] = {5, 4, 8, 12, 16, 18};
    if (bandwidthIndex < 0 || bandwidthIndex >= 6) {
        return std::nullopt;
    }
    const double over = rbCount > kThresholds[bandwidthIndex] ? 1.0 : 0.0;
    return modulation == 1 ? 1.0 + over : modulation == 2 ? 2.0 + over : over;
}

double NrMprDb(int mcsMode, int rbOffset, int rbLength, int channelRbs) {
    struct Row {
        double inner;
        double outer;
    };
    static constexpr Row kRows[9] = {{0.0, 0.5}, {1.5, 3.0}, {0.0, 1.0}, {2.0, 3.0}, {1.0, 2.0},
                                     {3.5, 3.5}, {2.5, 2.5}, {6.5, 6.5}, {4.5, 4.5}};
    const Row& row = kRows[std::clamp(mcsMode, 0, 8)];
    const bool outer =
        2 * rbLength > channelRbs || rbOffset <= 0 || rbOffset + rbLength >= channelRbs;
    return outer ? row.outer : row.inner;
}

std::optional<int> NrChannelRbs(int spacing, int bandwidthMHz) {
    for (const NrRbRow& row : kNrRbs) {
        if (row.bandwidthMHz == bandwidthMHz && RbsAt(row, spacing) > 0) {
            return RbsAt(row, spacing);
        }
    }
    return std::nullopt;
}

std::optional<int> NrBandwidthMHzOfRbs(int spacing, int rbs) {
    for (const NrRbRow& row : kNrRbs) {
        if (RbsAt(row, spacing) == rbs && rbs > 0) {
            return row.bandwidthMHz;
        }
    }
    return std::nullopt;
}

NsftTxPower NsftTxPowerOf(int handle, const NsftTxPowerStep& step) {
    const mmrf_power::PowerProfile profile = mmrf_power::Profile(handle);
    std::optional<std::uint16_t> route = step.route;
    double maxDbm = 0.0;
    bool found = false;
    for (const mmrf_power::MaxPrfRoute& entry : profile.maxPrfRoutes) {
        if (entry.band != step.band || (route && entry.compRoute != *route)) {
            continue;
        }
        route = entry.compRoute;
        const std::size_t count = std::min<std::size_t>(entry.bwNum, entry.maxPrf.size());
        // The smallest boundary that holds the bandwidth; above every boundary, the last.
        for (std::size_t k = 0; k < count && !found; ++k) {
            if (step.bandwidthKhz <= entry.boundariesKhz[k] || k + 1 == count) {
                maxDbm = entry.maxPrf[k] / 32.0;
                found = true;
            }
        }
        break;
    }
    if (!found) {
        const auto hpue = lte_nr_modes::Profile(handle).hpueRoutes;
        const bool isHpue = route && std::any_of(hpue.begin(), hpue.end(),
                                                 [&](const auto& e) { return e[1] == *route; });
        maxDbm = isHpue ? kHpueDbm : kClass3Dbm;
    }
    const nsft::TxPowerTruth truth = nsft::TxPowerTruthOf(handle);
    const auto wpo = truth.wantedPowerOffsetDb.find({step.rat, step.band});
    NsftTxPower power;
    power.maxPowerDbm = maxDbm;
    power.mprDb = step.mprApplied ? step.mprDb + truth.extraMprDb : 0.0;
    power.wantedPowerOffsetDb = wpo != truth.wantedPowerOffsetDb.end() ? wpo->second : 0.0;
    power.expectedDbm =
        std::min(step.requestedDbm, maxDbm - power.mprDb) + power.wantedPowerOffsetDb;
    return power;
}

mmrf_power::StepOffsets AdjustedTxPowerAnswer(
    int handle, const QUORCalibrationLibrary::AdjustedTxPowerRequest& request) {
    NsftTxPowerStep step;
    step.band = request.band;
    step.route = request.verifyIndex;
    step.mprApplied = (request.flags & 1u) == 0;
    step.requestedDbm = request.txPower / 256.0;
    const int bandwidth = static_cast<int>(request.bandwidth);
    if (request.rat == 1) {
        step.rat = SimRat::kNr;
        const int spacing = static_cast<int>(request.scs);
        step.bandwidthKhz =
            static_cast<std::uint32_t>(1000 * NrBandwidthMHzOfRbs(spacing, bandwidth).value_or(0));
        step.mprDb =
            NrMprDb(static_cast<int>(request.mcs), request.rbStart, request.rbLength, bandwidth);
    } else {
        step.rat = SimRat::kLte;
        static constexpr std::uint32_t kLteKhz[6] = {1400, 3000, 5000, 10000, 15000, 20000};
        step.bandwidthKhz = bandwidth >= 0 && bandwidth < 6 ? kLteKhz[bandwidth] : 0;
        step.mprDb =
            LteMprDb(bandwidth, static_cast<int>(request.mcs), request.rbLength).value_or(0.0);
    }
    const NsftTxPower power = NsftTxPowerOf(handle, step);
    const auto in = [](double value, double unit) {
        return static_cast<std::int16_t>(std::clamp(std::lround(value * unit), -32768L, 32767L));
    };
    mmrf_power::StepOffsets offsets;
    offsets.finalOffset = in(power.expectedDbm - step.requestedDbm, 256.0);
    offsets.mpr = in(power.mprDb, 256.0);
    offsets.wantedPowerOffset = in(power.wantedPowerOffsetDb, 32.0);
    offsets.pcmaxOffset = in(power.maxPowerDbm - kClass3Dbm, 8.0);
    return offsets;
}

namespace nsft {

void SetTxPowerTruth(int handle, const TxPowerTruth& truth) {
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) { phone.txPower = truth; });
}

TxPowerTruth TxPowerTruthOf(int handle) {
    return NsftState::Instance().Phones().Get(handle).txPower;
}

}  // namespace nsft
}  // namespace quorsim
