#include "nsft/legacy/tdscdma/tdscdma_step_test_support.h"

#include <cstdio>

#include "handle_view/start_config.h"

namespace QUORCalibrationLibrary {

std::string TdscdmaInstrumentName(ITdscdmaNsftInterface& item) {
    const uint32_t type = item.Owner().GetStartConfig().DeviceType(StartDeviceType::kTdscdma);
    const char* name = item.Calls().VANTIX_Common_GetInstrumentTypeName(
        static_cast<int>(item.INsftInterface::GetHandleId()), type);
    if (name == nullptr || name[0] == '\0') {
        item.InstrumentCallFailed("VANTIX_Common_GetInstrumentTypeName", -1);
    }
    return name;
}

std::string TdscdmaCaseLine(const TdscdmaNsftConfig& config, uint32_t k) {
    char line[128] = {};
    std::snprintf(line, sizeof line, "[Test Case %u], UARFCN, %u, Cable Loss, %.2f", k + 1,
                  config.channel[k], config.cableLoss[k]);
    return line;
}

void CheckTdscdmaCases(ITdscdmaNsftInterface& item, const TdscdmaNsftConfig& config,
                       const TdscdmaNsftCaseResults& results, bool txItem, bool rxItem) {
    for (uint32_t k = 0; k < kTdscdmaNsftCaseCount; ++k) {
        if (!config.caseEnabled[k]) {
            continue;
        }
        if ((txItem && !results.txPass[k]) || (rxItem && !results.rxPass[k])) {
            item.ErrorStatus().SetError(4000, "");
            throw item.ErrorStatus();
        }
    }
}

}  // namespace QUORCalibrationLibrary
