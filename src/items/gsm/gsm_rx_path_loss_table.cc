#include "items/gsm/gsm_rx_path_loss_table.h"

#include "items/gsm/gsm_agc_class.h"

namespace QUORCalibrationLibrary {

namespace {

// Both entry forms share the fields of modes 1 to 4.
template <typename Entry>
int8_t* SharedField(Entry& entry, uint32_t mode) {
    switch (mode) {
        case kGsmLnaHigh:
            return &entry.high;
        case kGsmLnaMiddle:
            return &entry.middle;
        case kGsmLnaLow:
            return &entry.low;
        case kGsmLnaMiddleSawless:
            return &entry.middleSawless;
        default:
            return nullptr;
    }
}

}  // namespace

int8_t* PathLossField(GsmRxPathLossEntry& entry, uint32_t mode) {
    return SharedField(entry, mode);
}

int8_t* PathLossField(GsmRxPathLossEntryV3& entry, uint32_t mode) {
    switch (mode) {
        case kGsmLnaElnaHighSensitivity:
            return &entry.elnaHighSensitivity;
        case kGsmLnaElnaBypassLowMaxpin:
            return &entry.elnaBypassLowMaxpin;
        default:
            return SharedField(entry, mode);
    }
}

}  // namespace QUORCalibrationLibrary
