/*
 * Asks the phone for the mode of each band in turn, with one wait time for every query, and turns
 * the answers into rows of the caller's table.
 */
#include "wcn/wifi_rvx_band_modes.h"

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {
namespace wifi {

namespace {
constexpr unsigned int kCommandMs = 5000;
}  // namespace

QUOR_RESULT ReadRvxBandModes(uint32_t handleId, const RvxChipFacts& chip, RvxBandTable& table) {
    // Cleared before the chip check, so a chip without the table leaves no rows of an earlier call
    // behind.
    table = RvxBandTable{};
    if (!chip.BandTableChip())
        return 0;
    Log(handleId, "band_bandwidth = 0x%08X", chip.bandBandwidth);
    for (uint32_t band = 0; band < kRvxBandCount; ++band) {
        unsigned int support = 0;
        // Handed back: the caller fails a refused query with its own text.
        const QUOR_RESULT got = ReturnedCalls().SP_QUOR_WiFi_RVX_GetBandModeV2_r(
            static_cast<int>(handleId), kCommandMs, band, &support);
        // The row is built and logged before the answer is judged, so the log also shows the band
        // whose query was refused.
        table[band] = RvxBandRow(band, support, chip.bandBandwidth);
        Log(handleId,
            "mr = SP_QUOR_WiFi_RVX_GetBandModeV2_r(Band%lu) = %d, SupportBand(0x%X), "
            "SupportBW(0x%02X)",
            static_cast<unsigned long>(band), static_cast<int>(got), table[band].supportBand,
            table[band].supportBW);
        if (got != 0)
            return got;
    }
    return 0;
}

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
