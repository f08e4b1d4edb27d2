#pragma once
// The simulated phones' WCDMA fast-hopping sweep of the V3, V5 and V7 test interfaces, on the one
// WCDMA model (quorsim/wcdma_truth.h, quorsim/wcdma_rx_v3.h).
//
// A sweep request (up to five band entries, V5 eight) puts each entry's Tx calibration record and
// path-loss blocks in force, as a write of them does, and keeps the entries. The phone's answer
// then holds, per entry and frequency step f:
// - the detector report of each PA mode's coupler-loss step, which is the mode's first power
//   step outside the PGA paths: the phone transmits the step's PA gain in its PA mode on the
//   Tx channel of f, and the detector reads it as the DPCH detector does;
// - the received power of each Rx point (power step s below the entry's HPM plus LPM points)
//   on both paths, in the gain step its Rx calibration sequence names and the power mode of its
//   LPM flag, of the downlink power the instrument's started plan of the band gives step s,
//   when the plan sends the Rx channel of f (silence otherwise): HPM point s in column s, LPM
//   point s in column 7 + (s - HPM points), as the V3 received power reports it. The V5
//   answer has 15 columns a frequency step (LPM point p in column 7 + p), and an LPM point
//   is received on each path in the low-power gain the phone's V5 calibration information
//   names for that point and path (quorsim/wcdma_rx_v3.h).
// The V7 sweep command (up to eight entries) carries the request and returns the answer at
// once: each entry's Tx record is put in force, but its Rx blocks are not (the entry carries
// only their temperature offsets), so the phone receives with the blocks it holds; each Rx
// point is received in the power mode (0 high, 1 low, 2 TKM) and gain step (its Rx
// calibration sequence) its entry names, the h-th HPM point reported in column h, the q-th
// LPM point in 8 + q and the t-th TKM point in 13 + t of the V5 answer's 15 columns.
// The oldest interfaces' one-band sweep (general, extended or eLNA request) measures each
// power step's Rx point (the request's byte per power step; 255 none): an LNA mode, reported
// at frequency step x 4 + mode, or, on a gain-step receiver (wcdma_truth.h), a gain step,
// 6 x power mode + gain index, measured as the low-power-mode measurement measures that step
// and reported at frequency step x power steps + power step (up to the 60 reports of a path),
// with the step number as its LNA mode. The extended request's power steps run through the PGA
// path each names. A phone with one PA gain per PA mode (WCDMA capability bit 0 clear) takes
// the general request's PA gains in 1/16 dB, whatever the step's TPC index, and reads its
// detector at the request's detector step on each frequency step with the plan's detector
// gain of that step (1/8 dB) as its coupler loss, answered per frequency step.
// phone::SetWcdmaFhcBusyPolls makes the phone answer that many result queries busy (result 10)
// first. The instrument's fetch of a band's plan measures, through the link, each power step s at
// each frequency step f (measurement f * power steps + s): the step's PA gain in its PA mode,
// less the held PA sub-band compensation of the channel, through the PGA path of its fix-gain
// index (1 PGA-12B, 2 PGA-12A: the band's fixGainPathDb stronger). A fetch whose plan was not
// started, or whose band the phone did not sweep with the plan's steps and channels, is
// refused. The combined start and fetch of several bands' plans (VANTIX_WCDMA_FHC_V3_*) do
// the same for each plan, in order. A sweep start of any interface that names a band the phone
// lacks (its truth holds no Tx chain of the band) is refused whole, as the real phone refuses
// it. Failures are injected by function name as for every call.
// ResetBench forgets the sweeps.
