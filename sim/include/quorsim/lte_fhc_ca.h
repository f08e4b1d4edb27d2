#pragma once
// The first carrier-aggregation generation's fast-hopping sweep of a simulated phone and the
// instrument beside it, on the phone's one multi-mode truth record (quorsim/lte_rx.h CA
// reports, quorsim/lte_tx.h CA Tx points). The instrument keeps the plan of its last
// VANTIX_LTE_FHC_CA_StartIteration_r (after its pre-setting); the phone's QUOR_ERf_FHC_CaMode_r
// runs the request's band against band plan 0 of that plan:
// - Rx: the phone binds Rx path b (0..2) and the CA group (b = 3) of a band to the CA routes
//   SetCaRoutes gives it. For each of the tail's repeat count frequencies k, each path b in the
//   path mask takes one step per LNA mode i whose entries A[i] and B[i] are both non-zero, at
//   the next cell power of Rx frequency entry k of the band plan, and reports the route's single
//   carrier report of mode i on both antennas (lte_rx::CaSingleCarrierReport); path 0 runs
//   dummy steps up to 10 powers when LNA mode B is among its modes. The CA group takes two steps
//   per (PCC mode, SCC mode) pair of its carrier-0 array A, PCC then SCC, each at the next cell
//   power (lte_rx::CaNccaReport). The instrument's cell is at the step's power and the entry's
//   DL frequency. An Rx result per path and one CA result name the route, the tail's band and
//   the repeat count. On the receive antenna RXM (QUOR_ERf_SetRxAntenna_r 0 before the command)
//   the RXD values read kAntennaOff, on RXD (1) the RXM values do; the antenna command holds for
//   the next CA command only, which then listens on both antennas again.
// - Tx: every step i of the Tx block sends the block's 11 points on the band's path (normal, or
//   HRM or filter mode after QUOR_ERf_SetHrmFlag_r / QUOR_ERf_SetPathFlag_r, back to normal after
//   the sweep) at the step's uplink frequency (lte_tx::MeasureCaTxPoint); the Tx result holds
//   the detector reports, and the instrument's band result the measured power of every point
//   that Tx entry i of band plan 0 names on that frequency (else -200 dBm).
// Protocol rules: a phone command without an armed plan, a fetch without a phone run on the
// armed plan, a plan of no or more than ten bands and a StartIteration before the pre-setting
// are refused. A command whose path mask is 9 (path 0 and the CA group alone: the first part of
// a separate NCCA sweep) needs (count of Rx entry 0 [+ 11 on a TDD band plan] + the request's
// fdd_tx_to_rx_switch_time) to be a multiple of its freq_switch_time, which is not 0.

#include <cstdint>
#include <vector>

namespace quorsim {
namespace lte_fhc_ca {

inline constexpr std::int16_t kAntennaOff = 0x7FFF;

// The phone's CA routes of a band number: Rx paths 0, 1, 2 and the CA group.
void SetCaRoutes(int handle, int band, const std::vector<int>& routes);

// One QUOR_ERf_FHC_CaMode_r the phone ran.
struct Sweep {
    std::uint32_t timeoutMs = 0;
    int band = 0;  // the Tx block's band number, else the Rx tail's
    std::uint8_t pathMask = 0;
    std::uint32_t txSteps = 0;
    std::uint32_t rxSteps = 0;
    int antenna = -1;  // -1 both, 0 RXM, 1 RXD
    int txPath = 0;    // 0 normal, 1 HRM, 2 filter mode
    std::uint8_t fddTxToRxSwitchTime = 0;
    std::uint8_t frequencySwitchTime = 0;
};
std::vector<Sweep> Sweeps(int handle);

}  // namespace lte_fhc_ca
}  // namespace quorsim
