#pragma once
// The LTE phone's own sweep of CAP IDs (the FHC AFC) on the bench, for tests.
//
// QUOR_ERf_FhcAfcTxCal_r runs the sweep the phone's LTE capability item lte_afc_fhc asks for:
// n steps (the item's value, low 8 bits; at most 32) at CAP IDs k * 255 / (n - 1) for
// k = 0 .. n - 1 (n = 1: CAP ID 0). Each step is a tone of the phone's one crystal on the
// request's uplink frequency (100 kHz) at its power (1/256 dBm), at the initial DAC of the
// phone's multi-mode AFC setting (the crystal truth's centre DAC while that holds 0); the CAP
// ID the phone has in force stays as it was. The confirm lists the steps' CAP IDs in order,
// zeros after the last step.
//
// The instrument measures a sweep that the phone runs after VANTIX_LTE_AFC_FHC_Initiate_r on
// the set-up's frequency ((uplink + offset) / 10 MHz, within 0.1 MHz): each step's tone
// through the Tx link (the phone's output plus the link's compensation less its true loss)
// when it reaches the instrument within 20 dB of the set-up's power, its error the crystal
// truth's at the step's CAP ID and DAC in Hz at the step's frequency, plus the co-clock's
// offset and one frequency reading's noise. VANTIX_LTE_AFC_FHC_FetchResult_r answers the
// errors of the first `count` steps: the count must be the set-up's, and every one of those
// steps must have been measured (kInstrumentNoSignal otherwise).
//
// The instrument runs the sweep when its LTE specific settings say so (byte 58, the
// SpecificSettings knob afcFhc of quorsim/lte_fhc.h).

#include <cstdint>
#include <vector>

namespace quorsim {
namespace lte_afc_fhc {

// The CAP IDs the phone's sweep sends instead of the spread its capability asks for (at most
// 32; empty: the spread): a sweep cut short, or one that repeats CAP IDs.
void SetSweepCapIds(int handle, const std::vector<int>& capIds);

// The steps of the phone's last sweep: CAP ID and AFC DAC of each.
struct Step {
    int capId = 0;
    int afcDac = 0;
};
std::vector<Step> LastSweep(int handle);

}  // namespace lte_afc_fhc
}  // namespace quorsim
