#pragma once
// The WCDMA HSDPA/HSUPA non-signalling bench (sim/bench/nsft/README.md, WCDMA section), on
// the R99 model of quorsim/wcdma_nsft.h.
//
// The instrument's HSPA case needs the pre-setting of its kind (HSDPA or HSUPA); it puts the
// downlink on the case's downlink UARFCN at the pre-setting's cell search level plus the
// case's input cable loss. The phone's HSDPA or HSUPA start syncs as the R99 start does and
// then sends the sub-test's DPCCH/DPDCH gains of its start record. Driven to its maximum it
// sends the R99 maximum (its held PA mode 0 level with the highest PRF) backed off by the
// sub-test's back-off of its truth below (a sub-test without a row: none). The fetch reads
// that output through the Tx link plus the case's output cable loss; SEM margins, the pass
// flag and the four ACLR values are the R99 figures of that output against the chain's
// saturation; SEM level k = (limit k - margin k) - measured power (dBc), found at the inner
// edge of its area (uplink + 2.515, 3.515, 7.515, 8.515 MHz). The fetch fails (NaN, a
// last-error record) when the phone sends nothing on the case's uplink, runs the other kind,
// or sends other gains than the case's (the instrument cannot despread it).

namespace quorsim {

struct WcdmaHspaTruth {
    // The maximum-power back-off (dB) of each sub-test, from 1.
    double hsdpaBackOffDb[4] = {0.0, 0.0, 0.5, 0.5};
    double hsupaBackOffDb[5] = {0.0, 2.0, 1.0, 2.0, 0.0};
};

namespace wcdma_hspa {

void SetTruth(int handle, const WcdmaHspaTruth& truth);
WcdmaHspaTruth Truth(int handle);

}  // namespace wcdma_hspa
}  // namespace quorsim
