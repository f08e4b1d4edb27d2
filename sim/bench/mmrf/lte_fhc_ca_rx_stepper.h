#pragma once
// What the later CA generations' sweeps share on the bench: a count held to its record's
// room, the steps a type-2 plan record asks for, and one Rx step of the phone against the
// instrument's cell.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

#include "bench/mmrf/lte_fhc_ca_state.h"
#include "bench/model/rf_measurement.h"
#include "quorsim/lte_rx.h"

namespace quorsim {

inline std::size_t Bounded(std::size_t count, std::size_t limit) {
    return count < limit ? count : limit;
}

// The steps of a type-2 plan record: both partial-on lists, each pair level for its repeats,
// the low-power pairs.
template <typename Type2Step>
std::uint32_t Type2Steps(const Type2Step& step) {
    std::uint32_t steps = step.countA + step.countB + step.countD;
    for (std::size_t c = 0; c < Bounded(step.countC, std::size(step.listC)); ++c) {
        steps += step.repeatC[c];
    }
    return steps;
}

// One Rx step: the cell at `power` (silent when the instrument plays nothing), the phone's
// report of both antennas; each step counts in `rxSteps`.
class LteCaRxStepper {
  public:
    LteCaRxStepper(Bench& bench, int handle, std::uint16_t route, std::uint16_t dl,
                   std::uint32_t& rxSteps)
        : m_bench(bench), m_handle(handle), m_route(route), m_dl(dl), m_rxSteps(rxSteps) {}
    void Single(std::optional<double> power, int mode, int powerMode, std::int16_t& main,
                std::int16_t& diversity) {
        ++m_rxSteps;
        SendLteCell(m_bench, m_handle, m_dl, power.value_or(kSilentDbm));
        Store(lte_rx::CaSingleCarrierReport(m_handle, m_route, m_dl, mode, powerMode, false), main,
              diversity);
    }
    void Pair(std::optional<double> power, int carrier, std::pair<int, int> modes, int powerMode,
              std::int16_t& main, std::int16_t& diversity) {
        ++m_rxSteps;
        SendLteCell(m_bench, m_handle, m_dl, power.value_or(kSilentDbm));
        Store(lte_rx::CaNccaReport(m_handle, m_route, m_dl, carrier, modes.first, modes.second,
                                   powerMode, false),
              main, diversity);
    }

  private:
    static void Store(const std::optional<lte_rx::CaReport>& report, std::int16_t& main,
                      std::int16_t& diversity) {
        main = report ? report->rssi[0] : 0;
        diversity = report ? report->rssi[1] : 0;
    }
    Bench& m_bench;
    int m_handle;
    std::uint16_t m_route;
    std::uint16_t m_dl;
    std::uint32_t& m_rxSteps;
};

}  // namespace quorsim
