/*
 * Decodes a raw Tx tuning record into volts and dBm and puts the matching ET route on that supply;
 * a record that does not fit changes nothing and returns false.
 */
#include "bench/etdpd/apt_supply.h"

#include <cstring>

#include "bench/etdpd/etdpd_state.h"
#include "platform/quor_core_mmrf_caldata_tuning_records.h"

namespace quorsim {
namespace etdpd {

bool NoteTxTuningData(int handle, std::uint32_t ratSelect, std::uint16_t calIndex,
                      const std::uint8_t* record) {
    QUORCalibrationLibrary::MmrfTxTuningRecord tuning;
    // Copying the bytes avoids reading the record through a pointer that may not be aligned for
    // it.
    std::memcpy(&tuning, record, sizeof tuning);
    bool taken = false;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        const int index = RouteIndexOf(phone.truth, RatOfSelect(ratSelect), calIndex);
        // A record without gears, or with more than it holds, gives the PA no supply to run.
        if (index < 0 || phone.truth.routes[static_cast<std::size_t>(index)].band != tuning.band ||
            tuning.paSectionUsed == 0 || tuning.paSectionUsed > kAptGears) {
            return;
        }
        AptSupply apt;
        apt.gears = tuning.paSectionUsed;
        for (int g = 0; g < apt.gears; ++g) {
            // Levels come in 1/32 dB steps and supplies in 0.1 V steps: 640 becomes 20 dBm and 34
            // becomes 3.4 V.
            apt.prfDbm[g] = tuning.prf[g] / 32.0;
            apt.vpaV[g] = tuning.dcdcLevel[g] / 10.0;
        }
        phone.held[static_cast<std::size_t>(index)].apt = apt;
        taken = true;
    });
    return taken;
}

}  // namespace etdpd
}  // namespace quorsim
