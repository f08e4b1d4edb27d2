/*
 * Gives callers one set of accessors over three record layouts that differ in their number of LNA
 * modes. Each accessor goes through WithLayout, which reads the two flags anew on every call, so
 * set the flags before reading or writing data: changing them later selects another layout and
 * converts nothing.
 */
#include "items/base/tdscdma/tdscdma_path_loss_record.h"

#include <cstring>

namespace QUORCalibrationLibrary {

namespace {

// Runs `use` on the layout the flags choose.
template <typename Record, typename Use>
auto WithLayout(Record& record, Use&& use) {
    // Tested first, so it wins when both flags are set: the record then has 4 modes, not 8.
    if (record.extended != 0) {
        return use(record.data.fourModes, 4u);
    }
    if (record.eightLevel != 0) {
        return use(record.data.eightModes, 8u);
    }
    return use(record.data.threeModes, 3u);
}

}  // namespace

uint32_t TdscdmaPathLossRecord::ModeCount() const {
    return WithLayout(*this, [](const auto&, uint32_t modes) { return modes; });
}

uint16_t TdscdmaPathLossRecord::SubbandMax(uint32_t point) const {
    return WithLayout(*this, [point](const auto& layout, uint32_t) -> uint16_t {
        return point < kTdscdmaSubbands ? layout.subbandMaxUarfcn[point] : 0;
    });
}

void TdscdmaPathLossRecord::SetSubbandMax(uint32_t point, uint16_t uarfcn) {
    WithLayout(*this, [point, uarfcn](auto& layout, uint32_t) {
        if (point < kTdscdmaSubbands) {
            layout.subbandMaxUarfcn[point] = uarfcn;
        }
    });
}

int16_t TdscdmaPathLossRecord::PathLoss(uint32_t mode, uint32_t point) const {
    return WithLayout(*this, [mode, point](const auto& layout, uint32_t modes) -> int16_t {
        // The mode limit is that of the active layout: mode 3 is valid with 4 or 8 modes but reads
        // as 0 with 3.
        return mode < modes && point < kTdscdmaSubbands ? layout.loss[mode][point] : 0;
    });
}

void TdscdmaPathLossRecord::SetPathLoss(uint32_t mode, uint32_t point, int16_t loss) {
    WithLayout(*this, [mode, point, loss](auto& layout, uint32_t modes) {
        if (mode < modes && point < kTdscdmaSubbands) {
            layout.loss[mode][point] = loss;
        }
    });
}

int16_t TdscdmaPathLossRecord::TemperatureLoss(uint32_t mode, uint32_t index) const {
    return WithLayout(*this, [mode, index](const auto& layout, uint32_t modes) -> int16_t {
        // The cast restores the sign: a stored 0xFFF6 reads as -10.
        return mode < modes && index < kTdscdmaTemperatureLosses
                   ? static_cast<int16_t>(layout.temperatureLoss[mode][index])
                   : 0;
    });
}

void TdscdmaPathLossRecord::SetTemperatureLoss(uint32_t mode, uint32_t index, int16_t loss) {
    WithLayout(*this, [mode, index, loss](auto& layout, uint32_t modes) {
        if (mode < modes && index < kTdscdmaTemperatureLosses) {
            // The reverse of the read: -10 is stored as 0xFFF6.
            layout.temperatureLoss[mode][index] = static_cast<uint16_t>(loss);
        }
    });
}

void TdscdmaPathLossRecord::ClearPathLoss() {
    // The size is taken from the chosen layout's own array, so the clearing follows its mode
    // count.
    WithLayout(*this,
               [](auto& layout, uint32_t) { std::memset(layout.loss, 0, sizeof layout.loss); });
}

}  // namespace QUORCalibrationLibrary
