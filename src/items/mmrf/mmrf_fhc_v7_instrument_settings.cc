#include "items/mmrf/mmrf_fhc_v7_instrument_settings.h"

#include <algorithm>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr size_t kLteItemFhcSwitchTime = 18;  // fhc_sw_time of the LTE capability
constexpr size_t kNrItemFhcSwitchTime = 1;    // and of the NR capability

uint8_t SwitchTimeField(uint32_t word, unsigned int shift) {
    return static_cast<uint8_t>((word >> shift) & 0x7u);
}

}  // namespace

FhcV7InstrumentSettings ReadFhcV7InstrumentSettings(ICommonInterface& item, uint32_t rat) {
    const auto id = static_cast<int>(item.GetHandleId());
    uint32_t word = 0;
    if (rat == 0) {
        const S_LTE_UE_CAPABILITY_RECORD* lte = item.Owner().GetLteUeCapability();
        word = lte != nullptr ? lte->capability.calibrationItems[kLteItemFhcSwitchTime] : 0u;
    } else {
        S_NR_UE_CAPABILITY_RECORD nr{};
        item.Owner().GetNrUeCapability(&nr);
        word = nr.capability.calibrationItems[kNrItemFhcSwitchTime];
    }
    const uint8_t dutSwitch = std::max(SwitchTimeField(word, 5), SwitchTimeField(word, 8));

    FhcV7InstrumentSettings out;
    FhcCaSpecificSettings settings{};
    item.Calls().VANTIX_LTE_FHC_CA_GET_SpecificSettings_r(id, &settings);
    out.switchTime = settings.switchTime;
    out.txToRxSwitchTime = std::max(dutSwitch, settings.txToRxSwitchTime);
    out.maxTxStep = settings.maxTxSteps;
    out.maxRxStep = settings.maxRxSteps;
    out.txStepWidth = settings.txStepWidth;

    FhcCaV3SpecificSettings v3{};
    item.Calls().VANTIX_LTE_FHC_CA_V3_GET_SpecificSettings_r(id, &v3);
    out.rxMeasurementOffset = v3.rxMeasurementOffset;
    out.signalBroadcast = v3.signalBroadcast != 0;
    return out;
}

void LogFhcV7InstrumentSettings(uint32_t handleId, const FhcV7InstrumentSettings& settings,
                                bool bandCombine, const bool* disableRxPortBroadcast) {
    const uint32_t id = handleId;
    const char* rule = "---------------FHC instrument settings------------------";
    Log(id, "%s", rule);
    Log(id, "Switch time              - %d", settings.switchTime);
    Log(id, "TX to RX switch time     - %d", settings.txToRxSwitchTime);
    Log(id, "TX step width            - %d", settings.txStepWidth);
    Log(id, "Max TX support step      - %d", static_cast<int>(settings.maxTxStep));
    Log(id, "Max RX support step      - %d", static_cast<int>(settings.maxRxStep));
    Log(id, "Rx measurement offset    - %d", settings.rxMeasurementOffset);
    Log(id, "Multiple band support    - %s", bandCombine ? "True" : "False");
    Log(id, "Signal Broadcast support - %s", settings.signalBroadcast ? "True" : "False");
    if (disableRxPortBroadcast != nullptr) {
        Log(id, "Disable RX Port Broadcast - %s", *disableRxPortBroadcast ? "True" : "False");
    }
    Log(id, "%s", rule);
}

}  // namespace QUORCalibrationLibrary
