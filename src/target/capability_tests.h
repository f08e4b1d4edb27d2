#pragma once
// The small capability tests that read single items of the phone's records through the
// handle's getters. They keep nothing: each call reads the records anew. With platform-support
// flag 0 clear the records are zero and every test is false, except IsMultiPortRequired.

#include <cstdint>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

bool IsMmrfAfcSetGetSupported(IItemHandle& handle);
uint8_t GetMmrfAfcVersion(IItemHandle& handle);
bool IsLteCloadCalSupported(IItemHandle& handle);
// Type 0 or 1; false for any other type.
bool IsMmrfAfcSingleToneSupportedByType(IItemHandle& handle, int type);
bool IsMmrfAfcSingleToneSupported(IItemHandle& handle);
bool IsMmrfTmsSupportedByType(IItemHandle& handle, int type);
bool IsShareRouteSupported(IItemHandle& handle);
bool IsFullTempCompensationTableSupported(IItemHandle& handle);
bool IsPaTemperatureCompensationSupported(IItemHandle& handle);
bool IsCaUsageByRouteQuerySupported(IItemHandle& handle);
// False only when TAS calibration is valid with its bit 2 set.
bool IsMultiPortRequired(IItemHandle& handle);
bool IsEtDpdFcInitDeinitSupported(IItemHandle& handle);
bool IsGsmCloadCalSupported(IItemHandle& handle);
// LTE ET or DPD of version 7 or newer, or NR ET or DPD of version 4 or newer.
bool IsEtDpdCapabilityPresent(IItemHandle& handle);

// The 127 items of the handle's block into a 508-byte buffer.
void CopyMmrfUeCapability(IItemHandle& handle, uint32_t items[127]);

// Asks the phone itself, on every call, whether its LTE RF generation is 3 or newer: false
// when the phone has no LTE capability query; a failed support or capability query throws
// 4001 (RAT LTE) naming the command.
bool QueryLabTuningSupport(uint32_t handleId);

}  // namespace QUORCalibrationLibrary
