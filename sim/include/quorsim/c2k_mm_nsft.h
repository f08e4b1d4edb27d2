#pragma once
// The multi-mode C2K non-signalling bench (sim/bench/nsft/README.md, C2K section): the
// QUOR_MMC2K_Nsft commands on the one C2K radio the legacy test and the calibration drive, and
// the legacy instrument calls of quorsim/c2k_nsft.h measuring it.
//
// The phone powers up its traffic channel only in test mode (status 1 otherwise) on a forward
// link of the request's band class and channel reaching its main path through a wired port
// (status 2, cell search fail, otherwise) no more than 3 dB below its C2K sensitivity (status
// 3, synchronise fail). At a power P it sends the PA oct level of its held Tx calibration
// record (band class, RF mode 0) whose PRF lies nearest P, in that level's PA mode, as
// P - its PA gain - the record's PA gain compensation of the level (quorsim/c2k_tx_truth.h);
// without a record, P in PA mode 0 from 10 dBm, 1 from -10 dBm, 2 below, with no gain taken
// off. Frames: bad = round(frames f(m)) with f the C2K block curve of the listening path's
// margin (main, or diversity in antenna mode 2) plus the Rx level noise averaged over the
// frames. RSSI: what each receiver path reports through the Rx calibration record it holds
// (quorsim/c2k_rx_truth.h), -200 dBm for a path that hears nothing. A command on another band
// class or channel than the power-up's answers status 1. Each failing command returns a
// non-zero result with its status.

namespace quorsim {

struct MmC2kNsftFaults {
    bool trafficChannelFails = false;  // the power-up answers status 4 (traffic channel fail)
    bool rssiFails = false;            // the RSSI command answers status 1
};

namespace c2k_mm_nsft {

void SetFaults(int handle, const MmC2kNsftFaults& faults);
MmC2kNsftFaults Faults(int handle);

}  // namespace c2k_mm_nsft
}  // namespace quorsim
