#include "lab/lte_lab/lte_et_rf_gain_index_tuning_v5_class.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_et_sections.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kRfGainIndexTuningCalType = 2;

}  // namespace

CLteEtRfGainIndexTuningV5Class::CLteEtRfGainIndexTuningV5Class(IItemHandle* owner,
                                                               uint32_t handleId)
    : CLteEtV5Class(owner, handleId) {
    ErrorStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
}

CLteEtRfGainIndexTuningV5Class::~CLteEtRfGainIndexTuningV5Class() = default;

uint32_t CLteEtRfGainIndexTuningV5Class::GetEtCalType() {
    Log(ItemHandleId(), "CLteEtRfGainIndexTuningV5Class::GetEtCalType()");
    return kRfGainIndexTuningCalType;
}

void CLteEtRfGainIndexTuningV5Class::WriteExtendedCalibrationDataToFile(
    const LteEtV5ExtendedResultConfirm& confirm) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteEtRfGainIndexTuningV5Class::WriteCalibrationDataToFile()");
    // The base has already checked the count against the routes asked for, so it stays
    // within the confirm's entries.
    for (uint16_t k = 0; k < confirm.resultCount && k < kLteEtV5ResultPairs; ++k) {
        const LteEtV5ExtendedResult& entry = confirm.results[k];
        const LteEtV5Result& result = entry.plain;
        RouteParametersOf(result, 4005, "");
        const std::string section =
            LteEtSectionName(result.band, m_routeTable[result.route].caIndex, result.pathSelect);
        Log(id, "CLteEtRfGainIndexTuningV5Class::WriteCalibrationDataToFile() [%s]",
            section.c_str());
        WriteEtCalDataToFile(section, result);
        WriteEtTuningValuesToFile(section, entry);
    }
}

}  // namespace QUORCalibrationLibrary
