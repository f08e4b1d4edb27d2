/*
 * Turns the temperature row a phone senses into whole degrees, choosing between two row sets by
 * the phone's capability record. When no row is sensed, it rounds the phone's true temperature
 * instead.
 */
#include "bench/gsm/gsm_temperature_row.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/temperature_rows.h"
#include "platform/quor_core_capability_records.h"
#include "quorsim/capability.h"

namespace quorsim {
namespace {

constexpr const char kGsmTemperatureAdcLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";
constexpr std::size_t kTemperatureInfoItem = 27;
constexpr std::uint16_t kWideTemperaturePoints = 1u << 2;
// A phone announcing the wide points spreads its upper rows up to 90 degrees.
constexpr int kWideTemperatureRowsC[kTemperatureAdcRows] = {-10, 5, 20, 35, 55, 70, 85, 90};

bool AnnouncesWidePoints(int handle) {
    const capability::CapabilityProfile profile = capability::Profile(handle);
    const auto found = profile.records.find("QUOR_Rf_QueryMSCapabilityEx3_r");
    QUORCalibrationLibrary::RfMsCapabilityEx3Cnf items{};
    // A record shorter than the structure counts as not announcing the wide points, which also
    // keeps the copy below within the record's bytes.
    if (found == profile.records.end() || found->second.size() < sizeof items) {
        return false;
    }
    // The record is held as raw bytes, so it is copied into a typed structure rather than read
    // through a cast pointer.
    std::memcpy(&items, found->second.data(), sizeof items);
    return (items.calibrationItems[kTemperatureInfoItem] & kWideTemperaturePoints) != 0;
}

}  // namespace

std::int16_t GsmReportedTemperatureC(int handle) {
    if (const std::optional<int> row = SensedTemperatureRow(handle, kGsmTemperatureAdcLid)) {
        // Both sets are indexed by the same row number, so row 0 of the wide set gives -10 and row
        // 7 gives 90.
        const int* rows = AnnouncesWidePoints(handle) ? kWideTemperatureRowsC : kTemperatureRowsC;
        return static_cast<std::int16_t>(rows[*row]);
    }
    return static_cast<std::int16_t>(
        std::lround(PhoneTemperatureC(Bench::Instance().Rf().Truth(handle))));
}

}  // namespace quorsim
