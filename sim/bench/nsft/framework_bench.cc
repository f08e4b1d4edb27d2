/*
 * Works out which DUTs a shared instrument set-up reaches, and keeps per DUT a power offset that
 * lasts for a set number of measurements. Each TakeTxPowerOffset call uses one up;
 * PendingTxPowerOffsets only looks.
 */
#include "bench/nsft/framework_bench.h"

#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "quorsim/nsft_framework.h"

namespace quorsim {
namespace {

constexpr unsigned int kSharedInstrumentMode = 3;

struct TxPowerOffset {
    double offsetDb = 0.0;
    std::uint32_t remaining = 0;
};

PerHandleStore<TxPowerOffset>& Offsets() {
    static PerHandleStore<TxPowerOffset> store;
    return store;
}

}  // namespace

std::vector<int> SharedSetupReceivers(Bench& bench, int handle) {
    unsigned int mode = 0;
    // A mode that cannot be read counts as not shared.
    if (bench.Instrument().MultiDutTestMode(handle, &mode) != kInstrumentOk ||
        mode != kSharedInstrumentMode) {
        return {handle};
    }
    std::vector<int> receivers;
    for (int h = 0; h < kHandleCount; ++h) {
        const InstrumentConnection connection = bench.Instrument().Connection(h);
        // The sender is included even when it is not connected itself.
        if (h == handle || (connection.initialised && connection.connected)) {
            receivers.push_back(h);
        }
    }
    return receivers;
}

double TakeTxPowerOffset(int handle) {
    double offset = 0.0;
    // Count and offset are handled in one update: an offset of 1.5 with count 2 yields 1.5, 1.5,
    // then 0.
    Offsets().Update(handle, [&offset](TxPowerOffset& held) {
        if (held.remaining > 0) {
            --held.remaining;
            offset = held.offsetDb;
        }
    });
    return offset;
}

void ResetNsftFrameworkFaults() {
    Offsets().Reset();
}

namespace nsft_framework {

// Replaces what was still pending; counts do not add up.
void SetTxPowerOffsetFirstMeasurements(int handle, double offsetDb, std::uint32_t count) {
    Offsets().Set(handle, TxPowerOffset{offsetDb, count});
}

std::uint32_t PendingTxPowerOffsets(int handle) {
    return Offsets().Get(handle).remaining;
}

}  // namespace nsft_framework
}  // namespace quorsim
