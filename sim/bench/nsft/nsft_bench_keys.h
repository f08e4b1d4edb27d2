#pragma once
// The non-signalling keys of a bench file's [Phone N] section, each with its range:
//   NsftTxStartStatus = 1..3                 the traditional Tx test fails with this status
//   NsftMixRxReportEmpty = flag              mixed Rx reports carry no values
//   NsftMixRxCountsStuck = flag              the block counters stop advancing
//   NsftMixRxPathsSwapped = flag             main and diversity values trade places
//   NsftSensitivityDbm.<RAT>.<band>.<Main|Diversity> = -150..-40   the sensitivity truth
//   NsftWantedPowerOffsetDb.<RAT>.<band> = -10..10 dB   the offset the phone adds to a Tx step
//   NsftExtraMprDb = 0..10 dB                the reduction the phone adds to the MPR table
//   NsftNrPuschStatus = 1..3                 the NR PUSCH fails with this sync status
//   NsftNrDlQueryStatus = 1..255             the NR downlink query fails with this status
//   NsftNrMixRxReportEmpty = flag            NR mixed Rx reports carry no values
//   NsftNrMixRxCountsStuck = flag            the NR BER counters stop advancing
//   NsftNrMixRxReportCount = 0..255          NR reports claim this many samples
//   NsftNrSensitivityStatus = 1..255         NR sensitivity searches answer this status
//   NsftNrPuschGlitchRoute = 0..65535        the NR Tx route whose PUSCH leaves the phone off
//   NsftNrPuschGlitchDb = -20..20 dB         by this much
//   NsftNrPuschGlitchTransmissions = 0..1000 for this many transmissions, then as the truth
//   NsftGsmSberStallFrames = 0..1000 frames  the GSM single-ended BER frame counter stops there
//   NsftGsmRxLevelEmpty = flag               GSM receive-level reports hold no level
//   NsftC2kRssiInvalid = flag                C2K RSSI reports carry valid flag 0
//   NsftC2kNoFramesCounted = flag            a C2K power-up counts no frames (total 0)
//   NsftTdscdmaBitCountZero = flag           TD-SCDMA bit counter reads 0
//   NsftTdscdmaCountersStuck = flag          TD-SCDMA bit and error counters stop
//   NsftWcdmaBerCountInvalid = flag          WCDMA single-ended BER confirms carry valid 0
//   NsftWcdmaCountersStuck = flag            WCDMA bit and error counters stop
//   NsftTasForceFails = flag                 the TAS force command fails, the state unchanged
//   NsftFr2HeadBad = flag                    the FR2 head check answers 2, PUSCH starts fail
//   NsftFr2MixRxCountsStuck = flag           the FR2 mixed Rx block counters stop advancing
//   NsftRxTriggerFetchMs = 0..65535 ms       a list's trigger by the downlink: to detect it
//   NsftRxTriggerStopMs = 0..65535 ms        and to close the trigger stage
//   NsftTpcOpMode = 0..2                     the TPC information carries this operating mode
//   NsftTpcMaxBelowTransceiver = flag        its maximum reads 1 dB below the transceiver output
//   NsftWcdmaPrachAccessRefused = flag       the WCDMA PRACH access confirm reads 0, nothing sent
// with RAT one of LTE, NR, WCDMA, TDSCDMA, C2K, GSM and band 0..65535; and of a [DUT N]
// section, the instrument's list-mode limits:
//   NsftListMaxSteps, NsftListMaxRxSteps, NsftListMaxTxSteps = 1..10000 steps
//   NsftListMaxTimeMs = 1..600000 ms
//   NsftNrFetchFailsWithoutRecord = flag     the NR Tx fetch fails and leaves no last-error record
//   NsftFr2Sp6tCommandsToSelect = 0..3       set commands the SP6T needs per port; 0 never
//   NsftFr2SwitchStatusFails = flag          the SP6T status query fails
// and the instrument's LTE non-signalling settings (bench/nsft/lte_nsft_settings.h).

#include <string>

namespace quorsim {

enum class NsftKeyOutcome { kNotNsft, kApplied, kRefused };

// Applies the key when it is one of the table's; kRefused for a value outside its range or
// of the wrong kind, or a malformed sensitivity key.
NsftKeyOutcome ApplyNsftPhoneKey(int handle, const std::string& key, const std::string& text);
NsftKeyOutcome ApplyNsftDutKey(int handle, const std::string& key, const std::string& text);

}  // namespace quorsim
