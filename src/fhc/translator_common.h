#pragma once
// What the two halves of a round's translation share: the qualified method names their
// failures carry, the one way they fail (3000 on the owner's status, a copy thrown) and the
// middle channel's place among the frequencies a Tx unit is calibrated on.

#include <cstdint>
#include <exception>
#include <string>

#include "fhc/arrangement_sources.h"
#include "fhc/basic_arrangement_unit.h"
#include "fhc/basic_calibration_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "platform/quor_core_mmrf_caldata_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kNoMiddlePosition = 0xFFFFFFFFu;
inline constexpr uint32_t kFrequenciesPerBlock = 16;

// The Rx anchor (offset) units: their Rx getters read the anchor tables.
inline bool IsAnchorCalDataType(uint32_t type) {
    return type == CAL_DATA_RX_TYPE1_ANCHOR || type == CAL_DATA_RX_TYPE2_ANCHOR ||
           type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB;
}

// Blocks of 16 frequencies a list of `frequencies` takes.
inline uint32_t FrequencyBlockCount(size_t frequencies) {
    return static_cast<uint32_t>((frequencies + kFrequenciesPerBlock - 1) / kFrequenciesPerBlock);
}

// The PA level the phone drives a PA-table entry with: byte 2 of the entry.
inline uint8_t PaLevelOf(const TxPaLevel& entry) {
    return entry.qam256Usage;
}

// A power of the phone's records (1/32 dBm) as the instrument takes it, dBm.
inline double InstrumentPowerDbm(int16_t value) {
    return static_cast<double>(static_cast<float>(value) * 0.03125f);
}

// "QUORCalibrationLibrary::CCalibrationPlanTranslator::<method>".
std::string TranslatorMethod(const char* method);

// Sets 3000 with `detail` on `status` (a local one when there is none) and throws a copy.
[[noreturn]] void RaiseTranslatorFailure(CQuorErrorStatus* status, const std::string& detail);

// One Rx getter of a calibration unit called for the method `name`: an error status it raises
// is logged "%s() %s" (method, status text) and passed on; any other failure logs `failedLine`
// (method, isAnchor, power mode) and becomes 3000 with the method as detail.
template <typename Query>
auto TranslatorRxQuery(uint32_t logHandle, const std::string& name, const char* failedLine,
                       bool anchor, uint8_t powerMode, CQuorErrorStatus* status, Query query)
    -> decltype(query()) {
    try {
        return query();
    } catch (const CQuorErrorStatus& failure) {
        LogError(logHandle, "%s() %s", name.c_str(), failure.GetStatusText());
        throw;
    } catch (const std::exception&) {
        LogError(logHandle, failedLine, name.c_str(), anchor ? 1 : 0, powerMode);
        RaiseTranslatorFailure(status, name);
    }
}

// The calibration unit of a round's arrangement unit; a missing one (or a missing arrangement
// unit) fails with 3000 and the "NULL pointer:" detail `unitName` or `calUnitName`.
const CBasicCalibrationUnit& CheckedRoundUnit(uint32_t logHandle, const CBasicArrangementUnit* unit,
                                              const std::string& name, CQuorErrorStatus* status,
                                              const char* unitName = "pArrgmtUnit");

// Whether a type-2 Rx unit measures the GBG path (otherwise one of its SC paths); any other
// path type fails with 3000.
bool IsType2GbgPath(uint32_t logHandle, const CBasicArrangementUnit& unit, const std::string& name,
                    CQuorErrorStatus* status);

// The middle channel's position among the unit's selected calibration frequencies (the
// selection resized to the unit's list, added entries selected); kNoMiddlePosition when no
// selected frequency lies at or before the middle-channel index.
uint32_t TxMiddlePosition(const IArrangementConfigView& config, const CTxCalibrationUnit& unit);

}  // namespace QUORCalibrationLibrary
