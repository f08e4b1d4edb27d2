/*
 * Simulates the phone's end of the DPD and ET delay searches for each handle. Tests store slots
 * and true delays, a start leaves one held delay, and HeldWorseAclrDb turns the gap between the
 * held and the true delay into an ACLR. Both searches share one V1Phone but hold their starts
 * separately, and a matching ET start is answered ahead of a DPD one. A reading therefore needs an
 * accepted start first, and a refused start also drops what its own search held before.
 */
#include "bench/etdpd/lte_v1_delay_phone.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "bench/model/per_handle_store.h"

namespace quorsim {
namespace lte_v1_delay {

namespace {

struct V1Phone {
    std::array<DpdSlotTruth, kSlots> slots{};
    std::array<EtSlotTruth, kSlots> etSlots{};
    // Holds only the delays a test set, keyed by (band, frequency, RB index); EtTrueDelayOf
    // computes one for any other key.
    std::map<std::tuple<std::uint16_t, std::uint16_t, int>, int> etTrueDelay;
    std::optional<HeldEtDelay> etHeld;
    // The slot, pass and sub-band below are meaningful only while this is set, as TakeDpdStart
    // writes all four together.
    std::optional<HeldDpdDelay> held;
    // The truth point the held start names: (slot, pass, sub-band).
    int slot = -1, pass = 0, subBand = 0;
};

PerHandleStore<V1Phone>& Phones() {
    static PerHandleStore<V1Phone> phones;
    return phones;
}

// Callers with only a slot to check pass 0 for the rest.
bool InRange(int slot, int pass, int subBand, int bandwidth) {
    return slot >= 0 && slot < kSlots && pass >= 0 && pass < kPasses && subBand >= 0 &&
           subBand < kSubBands && bandwidth >= 0 && bandwidth < kBandwidths;
}

// The bandwidth index of each of the sixteen RB indexes.
constexpr int kRbBandwidth[16] = {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 4, 4, 4, 3, 3, 2};

int EtTrueDelayOf(const V1Phone& phone, int handle, std::uint16_t band, std::uint16_t frequency,
                  int rbIndex) {
    const auto found = phone.etTrueDelay.find({band, frequency, rbIndex});
    if (found != phone.etTrueDelay.end()) {
        return found->second;
    }
    // Drawn from the handle and the point: neighbouring points differ.
    const unsigned mix = static_cast<unsigned>(handle) * 5u + band * 7u + frequency / 10u +
                         static_cast<unsigned>(rbIndex) * 3u;
    // The result lies in -4 to 4 and repeats for the same inputs. With handle 1, band 1, frequency
    // 18500 and RB index 0, mix is 5 + 7 + 1850 = 1862, remainder 8, delay 4; RB index 1 gives
    // 1865, remainder 2, delay -2.
    return static_cast<int>(mix % 9u) - 4;
}

// The band slots of a signal path: 0 normal, 2 filter mode, 1 HRM mode.
std::pair<int, int> SlotsOfPath(std::uint16_t path) {
    // The ranges are half-open, and an unknown path gets an empty one, so the slot loop in
    // TakeDpdStart finds nothing for it.
    switch (path) {
        case 0:
            return {0, 21};
        case 2:
            return {21, 26};
        case 1:
            return {26, kSlots};
        default:
            return {0, 0};
    }
}

// Tests whether a delay was set, not its value, so an explicit 0 counts. A point with TR 10 and no
// delay set answers 11.
int TrueDelayOf(const DpdPointTruth& point) {
    return point.trueDelay ? *point.trueDelay : point.tr + 1;
}

}  // namespace

void ResetLteV1DelayPhones() {
    Phones().Reset();
}

void SetDpdSlot(int handle, int slot, bool calibrated, std::uint16_t band) {
    if (!InRange(slot, 0, 0, 0)) {
        return;
    }
    // Only the flag and band change; points already stored in the slot stay.
    Phones().Update(handle, [&](V1Phone& phone) {
        phone.slots[static_cast<std::size_t>(slot)].calibrated = calibrated;
        phone.slots[static_cast<std::size_t>(slot)].band = band;
    });
}

void SetDpdPoint(int handle, int slot, int pass, int subBand, int bandwidth, std::uint16_t tr,
                 std::uint16_t frequency) {
    if (!InRange(slot, pass, subBand, bandwidth)) {
        return;
    }
    // A true delay set earlier survives this, and without one the default follows the new TR.
    Phones().Update(handle, [&](V1Phone& phone) {
        DpdPointTruth& point =
            phone.slots[static_cast<std::size_t>(slot)].points[static_cast<std::size_t>(
                pass)][static_cast<std::size_t>(subBand)][static_cast<std::size_t>(bandwidth)];
        point.tr = tr;
        point.frequency = frequency;
    });
}

void SetDpdTrueDelay(int handle, int slot, int pass, int subBand, int bandwidth, int delay) {
    if (!InRange(slot, pass, subBand, bandwidth)) {
        return;
    }
    Phones().Update(handle, [&](V1Phone& phone) {
        phone.slots[static_cast<std::size_t>(slot)]
            .points[static_cast<std::size_t>(pass)][static_cast<std::size_t>(subBand)]
                   [static_cast<std::size_t>(bandwidth)]
            .trueDelay = delay;
    });
}

int DpdTrueDelay(int handle, int slot, int pass, int subBand, int bandwidth) {
    // The 0 for an out-of-range point looks the same as a true delay of 0.
    if (!InRange(slot, pass, subBand, bandwidth)) {
        return 0;
    }
    return TrueDelayOf(DpdSlot(handle, slot)
                           .points[static_cast<std::size_t>(pass)][static_cast<std::size_t>(
                               subBand)][static_cast<std::size_t>(bandwidth)]);
}

// A parabola with its best value, -42 dB, at the true delay and equal loss on both sides: 3 steps
// away gives -42 + 0.8 * 9 = -34.8 dB.
double DpdWorseAclrDb(int delay, int trueDelay) {
    const double away = static_cast<double>(delay - trueDelay);
    return -42.0 + 0.8 * away * away;
}

// Returns a copy, so changing it does not alter the phone.
DpdSlotTruth DpdSlot(int handle, int slot) {
    if (!InRange(slot, 0, 0, 0)) {
        return {};
    }
    return Phones().Get(handle).slots[static_cast<std::size_t>(slot)];
}

std::optional<HeldDpdDelay> HeldDpd(int handle) {
    return Phones().Get(handle).held;
}

bool TakeDpdStart(int handle, const HeldDpdDelay& start) {
    bool found = false;
    Phones().Update(handle, [&](V1Phone& phone) {
        // The old start is dropped before any check, so a refused start cannot leave a stale delay
        // for HeldWorseAclrDb.
        phone.held.reset();
        phone.slot = -1;
        // The bandwidth is an array index below. Frequency 0 is the default of a point that was
        // not set, so letting it through would match empty points.
        if (start.bandwidth >= kBandwidths || start.frequency == 0) {
            return;
        }
        const auto [first, end] = SlotsOfPath(start.signalPath);
        // The first match wins, in order of slot, pass and sub-band; found in each loop condition
        // ends all three together.
        for (int s = first; s < end && !found; ++s) {
            const DpdSlotTruth& slot = phone.slots[static_cast<std::size_t>(s)];
            if (slot.band != start.band) {
                continue;
            }
            for (int p = 0; p < kPasses && !found; ++p) {
                for (int u = 0; u < kSubBands && !found; ++u) {
                    if (slot.points[static_cast<std::size_t>(p)][static_cast<std::size_t>(u)]
                                   [start.bandwidth]
                                       .frequency == start.frequency) {
                        phone.held = start;
                        phone.slot = s;
                        phone.pass = p;
                        phone.subBand = u;
                        found = true;
                    }
                }
            }
        }
    });
    return found;
}

void SetEtSlot(int handle, int slot, bool calibrated, std::uint16_t band,
               const std::array<std::uint16_t, kEtSubBands>& subBandFrequencies) {
    if (!InRange(slot, 0, 0, 0)) {
        return;
    }
    Phones().Update(handle, [&](V1Phone& phone) {
        // Replaces the whole slot record, and the leading true marks it as filled, which tells it
        // apart from a default one.
        phone.etSlots[static_cast<std::size_t>(slot)] = {true, calibrated, band,
                                                         subBandFrequencies};
    });
}

EtSlotTruth EtSlot(int handle, int slot) {
    if (!InRange(slot, 0, 0, 0)) {
        return {};
    }
    return Phones().Get(handle).etSlots[static_cast<std::size_t>(slot)];
}

int EtTrueDelay(int handle, std::uint16_t band, std::uint16_t frequency, int rbIndex) {
    return EtTrueDelayOf(Phones().Get(handle), handle, band, frequency, rbIndex);
}

void SetEtTrueDelay(int handle, std::uint16_t band, std::uint16_t frequency, int rbIndex,
                    int delay) {
    Phones().Update(handle, [&](V1Phone& phone) {
        phone.etTrueDelay[{band, frequency, rbIndex}] = delay;
    });
}

// Like the DPD curve, but capped at -5 dB: 4 steps away gives -48 + 8 = -40 dB, while 10 steps
// would give +2 and answers -5.
double EtWorseAclrDb(int delay, int trueDelay) {
    const double away = static_cast<double>(delay - trueDelay);
    return std::min(-5.0, -48.0 + 0.5 * away * away);
}

bool TakeEtStart(int handle, const HeldEtDelay& start) {
    // The index is later used on the sixteen entries of kRbBandwidth, so one outside them must not
    // be held.
    const bool known = start.rbIndex >= 0 && start.rbIndex < 16;
    Phones().Update(handle, [&](V1Phone& phone) {
        phone.etHeld.reset();
        if (known) {
            phone.etHeld = start;
        }
    });
    return known;
}

std::optional<double> HeldWorseAclrDb(int handle, int band, std::uint16_t ulFrequency,
                                      int bandwidth) {
    // Working on one copy keeps the held start and the truth it is compared with from the same
    // moment.
    const V1Phone phone = Phones().Get(handle);
    // The uplink frequency is not compared for ET, only the band and the bandwidth of the RB
    // index: index 10 matches bandwidth 4. An ET start for another band or bandwidth falls through
    // to the DPD check.
    if (phone.etHeld && phone.etHeld->band == band &&
        kRbBandwidth[phone.etHeld->rbIndex] == bandwidth) {
        return EtWorseAclrDb(phone.etHeld->delay,
                             EtTrueDelayOf(phone, handle, phone.etHeld->band,
                                           phone.etHeld->frequency, phone.etHeld->rbIndex));
    }
    if (!phone.held || phone.slot < 0 || phone.held->band != band ||
        phone.held->frequency != ulFrequency || phone.held->bandwidth != bandwidth) {
        return std::nullopt;
    }
    // The bandwidth equals the held one here, which TakeDpdStart has bounded. The truth is read
    // now, not at the start, so a true delay set after the start still counts.
    const DpdPointTruth& point =
        phone.slots[static_cast<std::size_t>(phone.slot)]
            .points[static_cast<std::size_t>(phone.pass)][static_cast<std::size_t>(phone.subBand)]
                   [static_cast<std::size_t>(bandwidth)];
    return DpdWorseAclrDb(phone.held->delay, TrueDelayOf(point));
}

}  // namespace lte_v1_delay
}  // namespace quorsim
