/*
 * Works out the power a phone is expected to send in a test-mode Tx step, and the offsets it
 * answers for such a step. AdjustedTxPowerAnswer turns a request into a step, takes its MPR from
 * LteMprDb or NrMprDb, passes it to NsftTxPowerOf and scales the result into the answer's units.
 * NsftTxPowerOf looks for the phone's maximum in its test-unit rows, then in its maximum-power
 * routes, then falls back on a fixed figure. The per-phone truth set through SetTxPowerTruth adds
 * extra MPR and the band's offset, and is read afresh for each step.
 */
#include "bench/nsft/power_limits_tx.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bench/mmrf/dynamic_profile.h"
#include "bench/nsft/nsft_state.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"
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
// The table is read both ways, from MHz to RBs and back. Within one spacing each non-zero count
// occurs once, so the way back has one answer, but 106 RBs is 20 MHz at 15 kHz and 40 MHz at 30
// kHz, so a count means nothing without its spacing.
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

// The MMRF capability items that announce the two dynamic interfaces, and the query whose
// rows carry each one's maximum power per Tx verify index and bandwidth.
constexpr std::size_t kMmrfDynamicQueryV8 = 65;
constexpr std::size_t kMmrfDynamicQueryV9 = 78;
constexpr std::uint32_t kV8MaxPowerQuery = 13;
constexpr std::uint32_t kV9MaxPowerQuery = 9;
constexpr std::size_t kMaxPowerEntries = 5;

// The maximum power (dBm) of the smallest bandwidth boundary (kHz) holding the bandwidth, above
// every boundary the last; powers in 1/32 dB.
template <class Boundaries, class Powers>
std::optional<double> MaxAtBandwidth(std::size_t count, const Boundaries& boundariesKhz,
                                     const Powers& powers, std::uint32_t bandwidthKhz) {
    for (std::size_t k = 0; k < count; ++k) {
        // The first boundary that holds the bandwidth wins, so boundaries must ascend. With
        // boundaries 20000 and 40000 and powers 736 and 832, 30000 kHz takes the second, 832 / 32
        // = 26 dBm, and 60000 kHz takes it too as the last.
        if (bandwidthKhz <= boundariesKhz[k] || k + 1 == count) {
            return powers[k] / 32.0;
        }
    }
    // Reached only with a count of zero.
    return std::nullopt;
}

// The maximum power (dBm) a phone of a dynamic interface reports for a Tx verify index in its
// test-unit rows: the smallest bandwidth boundary holding the bandwidth, above them all the
// last. Nothing for another phone, a route without a row, or a row without bandwidths.
std::optional<double> TestUnitMaxPowerDbm(int handle, SimRat rat, std::uint16_t route,
                                          std::uint32_t bandwidthKhz) {
    const capability::CapabilityProfile words = capability::Profile(handle);
    const auto announced = [&](std::size_t item) {
        return (words.mmrf[capability::kMmrfFirstItem + item] & 1u) != 0;
    };
    // A phone that announces both interfaces is read by its V9 rows alone.
    const bool v9 = announced(kMmrfDynamicQueryV9);
    if (!v9 && !announced(kMmrfDynamicQueryV8)) {
        return std::nullopt;
    }
    const dynamic::DynamicProfile profile = dynamic::Profile(handle);
    const auto& lists = profile.lists[rat == SimRat::kNr ? 1 : 0];
    using Row = QUORCalibrationLibrary::MMTST_TX_INFO_EXT_V8_T;
    for (const Row& row :
         RowsOf<Row>(ProfileList(lists, v9 ? kV9MaxPowerQuery : kV8MaxPowerQuery))) {
        if (row.verifyIndex != route) {
            continue;
        }
        // The V8 count is a u16 with padding; the row holds five bandwidths.
        const std::uint32_t claimed = v9 ? row.count : (row.count & 0xFFFFu);
        // The first row of the route decides: if it claims no bandwidths the answer is nothing,
        // and later rows with the same index are not tried. The cut to five keeps the read inside
        // the row.
        return MaxAtBandwidth(std::min<std::size_t>(claimed, kMaxPowerEntries), row.bandwidthKhz,
                              row.maxPower, bandwidthKhz);
    }
    return std::nullopt;
}

// Zero means the spacing has no such channel, also for a spacing other than 0 or 1, so callers
// must rule it out before they match a count.
int RbsAt(const NrRbRow& row, int spacing) {
    return spacing == 0 ? row.rbs15 : spacing == 1 ? row.rbs30 : 0;
}

}  // namespace

// An allocation above the bandwidth's threshold adds 1 dB to the modulation's own figure: at index
// 5, 18 RBs of 16QAM give 1 dB and 19 RBs give 2 dB.
std::optional<double> LteMprDb(int bandwidthIndex, int modulation, int rbCount) {
    static constexpr int kThresholds[6] = {5, 4, 8, 12, 16, 18};
    if (bandwidthIndex < 0 || bandwidthIndex >= 6) {
        return std::nullopt;
    }
    const double over = rbCount > kThresholds[bandwidthIndex] ? 1.0 : 0.0;
    return modulation == 1 ? 1.0 + over : modulation == 2 ? 2.0 + over : over;
}

// The MCS mode picks a row, clamped so that a negative mode reads as 0, and the allocation picks
// its column. Outer is more than half the channel or touching either edge: in 51 RBs, 10 RBs at
// offset 20 are inner, while 26 RBs anywhere are outer because 52 exceeds 51.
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
        // Without the test for a positive count, 0 RBs at 15 kHz would match the 60 MHz row, which
        // holds 0 for "not at this spacing".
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
    // A phone that lists its test paths tells their maxima there: that is the one it holds.
    std::optional<double> listed;
    if (route) {
        listed = TestUnitMaxPowerDbm(handle, step.rat, *route, step.bandwidthKhz);
    }
    for (const mmrf_power::MaxPrfRoute& entry : profile.maxPrfRoutes) {
        // A maximum found in the test-unit rows turns the whole loop into a no-op, so the two
        // sources are never mixed.
        if (listed || entry.band != step.band || (route && entry.compRoute != *route)) {
            continue;
        }
        // A step without a route takes that of the band's first entry. It stays set even if the
        // entry lists no bandwidths, so the HPUE lookup below can still use it.
        route = entry.compRoute;
        listed = MaxAtBandwidth(std::min<std::size_t>(entry.bwNum, entry.maxPrf.size()),
                                entry.boundariesKhz, entry.maxPrf, step.bandwidthKhz);
        break;
    }
    if (listed) {
        maxDbm = *listed;
    } else {
        const auto hpue = lte_nr_modes::Profile(handle).hpueRoutes;
        // A step that still has no route here cannot match and gets 23 dBm.
        const bool isHpue = route && std::any_of(hpue.begin(), hpue.end(),
                                                 [&](const auto& e) { return e[1] == *route; });
        maxDbm = isHpue ? kHpueDbm : kClass3Dbm;
    }
    const nsft::TxPowerTruth truth = nsft::TxPowerTruthOf(handle);
    const auto wpo = truth.wantedPowerOffsetDb.find({step.rat, step.band});
    NsftTxPower power;
    power.maxPowerDbm = maxDbm;
    // The phone's extra MPR counts only where MPR applies at all; a step without it has neither
    // part.
    power.mprDb = step.mprApplied ? step.mprDb + truth.extraMprDb : 0.0;
    power.wantedPowerOffsetDb = wpo != truth.wantedPowerOffsetDb.end() ? wpo->second : 0.0;
    // The offset is added after the cap, so the result may lie above the maximum less MPR. Asked
    // for 23 dBm with a 23 dBm maximum, 1 dB MPR and a 0.5 dB offset, the phone sends 22.5 dBm.
    power.expectedDbm =
        std::min(step.requestedDbm, maxDbm - power.mprDb) + power.wantedPowerOffsetDb;
    return power;
}

mmrf_power::StepOffsets AdjustedTxPowerAnswer(
    int handle, const QUORCalibrationLibrary::AdjustedTxPowerRequest& request) {
    NsftTxPowerStep step;
    step.band = request.band;
    step.route = request.verifyIndex;
    // Bit 0 of the flags switches MPR off, so a request with zero flags has it applied.
    step.mprApplied = (request.flags & 1u) == 0;
    step.requestedDbm = request.txPower / 256.0;
    const int bandwidth = static_cast<int>(request.bandwidth);
    if (request.rat == 1) {
        step.rat = SimRat::kNr;
        const int spacing = static_cast<int>(request.scs);
        // An RB count the table lacks gives 0 kHz, which selects the power of the smallest
        // bandwidth boundary.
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
    // Rounds to the nearest unit and holds the result in 16 bits, so an extreme value saturates
    // instead of wrapping.
    const auto in = [](double value, double unit) {
        return static_cast<std::int16_t>(std::clamp(std::lround(value * unit), -32768L, 32767L));
    };
    mmrf_power::StepOffsets offsets;
    // The offset is relative to the requested power: 23 dBm asked and 22 dBm expected give -256.
    offsets.finalOffset = in(power.expectedDbm - step.requestedDbm, 256.0);
    offsets.mpr = in(power.mprDb, 256.0);
    offsets.wantedPowerOffset = in(power.wantedPowerOffsetDb, 32.0);
    // The maximum is told as its distance from 23 dBm in eighths of a dB, so 26 dBm is 24 and 23
    // dBm is 0.
    offsets.pcmaxOffset = in(power.maxPowerDbm - kClass3Dbm, 8.0);
    return offsets;
}

namespace nsft {

// Replaces the whole truth, so band offsets set earlier are gone unless the new truth carries
// them.
void SetTxPowerTruth(int handle, const TxPowerTruth& truth) {
    NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) { phone.txPower = truth; });
}

TxPowerTruth TxPowerTruthOf(int handle) {
    return NsftState::Instance().Phones().Get(handle).txPower;
}

}  // namespace nsft
}  // namespace quorsim
