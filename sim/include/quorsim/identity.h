#pragma once
// The identification a simulated phone reports besides its NVRAM records: its HWID/SWID
// record (what the phone reads from its hardware, and what was last written to its NVRAM).
// Each handle has its own; ResetBench restores the default (two HWIDs, SWID 0x0102).

#include <optional>

#include "platform/quor_core_identity_records.h"

namespace quorsim {
namespace identity {

using HwidSwid = QUORCalibrationLibrary::S_HWID_SWID_INFO;

HwidSwid DefaultHwidSwid();
void SetHwidSwid(int handle, const HwidSwid& info);
HwidSwid Hwid(int handle);
// What the library last wrote to the phone's NVRAM; nothing before a write.
std::optional<HwidSwid> WrittenHwidSwid(int handle);

}  // namespace identity
}  // namespace quorsim
