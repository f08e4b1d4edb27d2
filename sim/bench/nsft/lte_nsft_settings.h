#pragma once
// The instrument's own LTE non-signalling settings, one truth per bench handle, and the
// [DUT N] bench-file keys that set them:
//   NsftLteStepWidthMs.<FDD|TDD>.<1.4|3_5|10|15|20> = 0..255 ms
//   NsftLteFddToTddSwitchMs = 0..255 ms
//   NsftLteFrequencySwitchMs.<FDD|TDD>, NsftLteBandSwitchMs.<FDD|TDD> = 0..255 ms
//   NsftLteDownlinkSyncMs.<FDD|TDD> = 0..65535 ms
//   NsftLteListMode, NsftLteMixedMcs = flag
//   NsftLteRouteOverheadA, NsftLteRouteOverheadB, NsftLteDuplexChange, NsftLteCombine = flag
//   NsftLteOnePortDownlink = flag (a multi-port instrument: a plan's downlink on one Rx port)

#include <string>

#include "bench/nsft/nsft_bench_keys.h"
#include "platform/instrument_lte_fhc_records.h"
#include "platform/instrument_lte_sfft_list_records.h"
#include "quorsim/lte_nsft_settings.h"

namespace quorsim {

NsftKeyOutcome ApplyLteNsftSettingsKey(int handle, const std::string& key, const std::string& text);
// Writes the settings into their bytes of the instrument's LTE specific settings record.
void FillLteNsftSettings(int handle, QUORCalibrationLibrary::LteFhcSpecificSettings& record);
// The same settings in their bytes of the LTE list-mode specific settings record, next to the
// step limits.
void FillLteNsftSettings(int handle, QUORCalibrationLibrary::LteNsftSpecificSettings& record);
void ResetLteNsftSettings();

}  // namespace quorsim
