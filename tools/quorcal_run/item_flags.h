#pragma once
// The names under which the host program's --item option sets the one-byte flags of the start
// record, and the RAT names of its device-type fields.

#include <cstddef>
#include <cstdint>
#include <string>

#include "QUORCalibrationLibraryStart.h"

namespace QUORCalibrationLibrary {
namespace host {

struct ItemFlag {
    const char* name;  // the flag's name in E_START_CONFIG_FLAG without "START_FLAG_"
    uint8_t offset;    // E_START_CONFIG_FLAG: the byte in the 240-byte record layout
    const char* meaning;
    bool lab;  // a flag of the lab-tuning record (its offset in that record's layout)
};

// Every named flag, lowest offset first.
const ItemFlag* ItemFlagsBegin();
const ItemFlag* ItemFlagsEnd();
std::size_t ItemFlagCount();

// The flag of that name (a start-record flag or a lab flag "LAB_..."), compared without
// regard to case; null for an unknown name.
const ItemFlag* FindItemFlag(const std::string& name);

// The flags the library acts on so far; every other flag names an item (or an option of an
// item) that the library does not build yet, and setting it has no effect. The status page's
// list of item flags (docs/status.md) is checked against this table.
const char* const* BuiltItemFlagsBegin();
const char* const* BuiltItemFlagsEnd();
bool IsItemFlagBuilt(const ItemFlag& flag);

// Device-type fields of the start record by RAT name: "GGE", "WCDMA", "TDSCDMA", "LTE", "NR",
// "NRFR2", "C2K", "BT", "WLAN", "GPS".
struct DeviceTypeField {
    const char* rat;
    uint32_t S_START_CONFIG::*field;
};
const DeviceTypeField* DeviceTypeFieldsBegin();
const DeviceTypeField* DeviceTypeFieldsEnd();
// Compared without regard to case; null for an unknown name.
const DeviceTypeField* FindDeviceTypeField(const std::string& rat);

}  // namespace host
}  // namespace QUORCalibrationLibrary
