#pragma once
// The pairing of a band's Tx and Rx step sequences into band-sequence records, shared by the
// route-list CA drivers of every generation whose record starts with the same header (band
// index, duplex byte, downlink-only flag, plan type, Rx step count, Tx step count, the Rx
// steps, the Tx steps). A sequence longer than the record's room is cut into sequences of the
// room. Band b with T Tx and R Rx sequences yields max(T, R) records: record k takes Tx
// sequence k and Rx sequence k; past the last Tx sequence it is a dummy-Tx record with the
// band's first Tx step, past the last Rx sequence a dummy-Rx record with its first Rx step.
// A side without any sequence stays empty: there is no step to borrow. The fifth generation's
// record names the same fields differently; PairingSlotsOf gives the pairing its fields.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "items/lte/lte_agc_ca_v5_plan_records.h"
#include "items/lte/lte_ca_v2_route_plan.h"
#include "items/lte/lte_tx_route_tables.h"

namespace QUORCalibrationLibrary {

inline constexpr uint8_t FHC_PLAN_NORMAL = 0;
inline constexpr uint8_t FHC_PLAN_DUMMY_TX = 1;
inline constexpr uint8_t FHC_PLAN_DUMMY_RX = 2;

// The header fields the pairing writes into a record.
template <typename TxStep>
struct PairingSlots {
    uint8_t* rxOnly;
    LteFhcCaV2PlanRoute* rxSteps;
    size_t rxRoom;
    uint8_t* rxCount;
    TxStep* txSteps;
    size_t txRoom;
    uint8_t* txCount;
};
template <typename Record>
auto PairingSlotsOf(Record& record) {
    using TxStep = std::remove_reference_t<decltype(record.txSteps[0])>;
    return PairingSlots<TxStep>{&record.rxHeaderSelector, record.routes,  std::size(record.routes),
                                &record.routeCount,       record.txSteps, std::size(record.txSteps),
                                &record.txStepCount};
}
inline PairingSlots<LteFhcCaV5TxRoute> PairingSlotsOf(LteFhcCaV5BandPlan& record) {
    return {&record.rxOnly,       record.rxRoutes, std::size(record.rxRoutes),
            &record.rxRouteCount, record.txRoutes, std::size(record.txRoutes),
            &record.txRouteCount};
}

// The sequences cut into pieces of at most `room` steps, in order.
template <typename Sequence>
std::vector<Sequence> CutSequences(const std::vector<Sequence>& sequences, size_t room) {
    std::vector<Sequence> out;
    for (const Sequence& sequence : sequences) {
        for (size_t at = 0; at < sequence.size(); at += room) {
            const size_t end = std::min(sequence.size(), at + room);
            out.emplace_back(sequence.begin() + static_cast<std::ptrdiff_t>(at),
                             sequence.begin() + static_cast<std::ptrdiff_t>(end));
        }
    }
    return out;
}

// Appends the records of one band to `records`.
template <typename Record>
void PairBandSequences(uint8_t bandIndex, uint8_t duplexMode, bool rxOnly,
                       const std::vector<LteTxRouteBatch>& txSequences,
                       const std::vector<LteCaV2RouteGroup>& rxSequences,
                       std::vector<std::unique_ptr<Record>>& records) {
    const size_t t = txSequences.size();
    const size_t r = rxSequences.size();
    auto scratch = std::make_unique<Record>();
    for (size_t k = 0; k < std::max(t, r); ++k) {
        std::memset(scratch.get(), 0, sizeof(Record));
        Record& record = *scratch;
        const auto slots = PairingSlotsOf(record);
        record.bandIndex = bandIndex;
        record.driverByte = duplexMode;
        *slots.rxOnly = rxOnly ? 1 : 0;
        record.planType = FHC_PLAN_NORMAL;
        const LteCaV2RouteGroup* rx = k < r ? &rxSequences[k] : nullptr;
        if (rx == nullptr) {
            record.planType = FHC_PLAN_DUMMY_RX;
            rx = r > 0 ? &rxSequences[0] : nullptr;
        }
        if (rx != nullptr) {
            const size_t count =
                std::min(k < r ? rx->size() : std::min<size_t>(rx->size(), 1), slots.rxRoom);
            std::copy(rx->begin(), rx->begin() + static_cast<std::ptrdiff_t>(count), slots.rxSteps);
            *slots.rxCount = static_cast<uint8_t>(count);
        }
        const LteTxRouteBatch* tx = k < t ? &txSequences[k] : nullptr;
        if (tx == nullptr) {
            record.planType = FHC_PLAN_DUMMY_TX;
            tx = t > 0 ? &txSequences[0] : nullptr;
        }
        if (tx != nullptr) {
            const size_t count =
                std::min(k < t ? tx->size() : std::min<size_t>(tx->size(), 1), slots.txRoom);
            for (size_t i = 0; i < count; ++i) {
                slots.txSteps[i] = {(*tx)[i].route, (*tx)[i].kind, 0};
            }
            *slots.txCount = static_cast<uint8_t>(count);
        }
        records.push_back(std::make_unique<Record>(record));
    }
}

}  // namespace QUORCalibrationLibrary
