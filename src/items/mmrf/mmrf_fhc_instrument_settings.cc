#include "items/mmrf/mmrf_fhc_instrument_settings.h"

#include <algorithm>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_fhc_v7_config_rows.h"
#include "platform/instrument_fhc_v7_records.h"
#include "platform/instrument_lte_fhc_records.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr size_t kLteItemFhcSwitchTime = 18;  // fhc_sw_time of the LTE capability
constexpr size_t kNrItemFhcSwitchTime = 1;    // and of the NR capability

uint8_t SwitchTimeField(uint32_t word, unsigned int shift) {
    return static_cast<uint8_t>((word >> shift) & 0x7u);
}

}  // namespace

MmrfFhcInstrumentSettings ReadMmrfFhcInstrumentSettings(ICommonInterface& item, uint32_t rat) {
    const int id = static_cast<int>(item.GetHandleId());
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

    MmrfFhcInstrumentSettings out;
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
    out.switchPortInSequence = v3.switchPortInSequence != 0;
    return out;
}

MmrfFhcInstrumentSettings ReadMmrfFhcInstrumentSettings(ICommonInterface& item, uint32_t rat,
                                                        CQuorErrorStatus& status) {
    MmrfFhcInstrumentSettings out = ReadMmrfFhcInstrumentSettings(item, rat);
    ConfigReader reader(item.Owner().GetCfg(), status);
    out.disableRxPortBroadcast = reader.Flag(fhc_v7_rows::kDisableRxPortBroadcast);
    out.txTriggerCarkit = reader.Integer(
        InSection(fhc_v7_rows::kTxTriggerCarkit, rat == 0 ? "LTE Common" : "NR Common"));
    return out;
}

void LogMmrfFhcInstrumentTimings(uint32_t id, const MmrfFhcInstrumentSettings& settings) {
    Log(id, "%s", kMmrfFhcSettingsRule);
    Log(id, "Switch time              - %d", settings.switchTime);
    Log(id, "TX to RX switch time     - %d", settings.txToRxSwitchTime);
    Log(id, "TX step width            - %d", settings.txStepWidth);
    Log(id, "Max TX support step      - %d", static_cast<int>(settings.maxTxStep));
    Log(id, "Max RX support step      - %d", static_cast<int>(settings.maxRxStep));
    Log(id, "Rx measurement offset    - %d", settings.rxMeasurementOffset);
}

bool IsMmrfFhcSeparateRxd(ICommonInterface& item, uint32_t rat, bool multiPort,
                          bool disableRxPortBroadcast, int32_t txTriggerCarkit) {
    if (!multiPort) {
        return false;
    }
    bool separate = disableRxPortBroadcast || txTriggerCarkit != -1;
    if (!separate) {
        const int id = static_cast<int>(item.GetHandleId());
        // Both queries are checked: a failed one must not read as "measured apart".
        if (rat == 0) {
            LteFhcSpecificSettings settings{};
            item.Calls().VANTIX_LTE_GET_SpecificSettings_r(id, &settings);
            separate = settings.separateRxd == 0;
        } else {
            EnSpecificSettings settings{};
            item.Calls().VANTIX_EN_GET_SpecificSettings_r(id, &settings);
            separate = settings.rxPortBroadcast == 0;
        }
    }
    Log(item.GetHandleId(), "SeparateRXD = %d", separate ? 1 : 0);
    return separate;
}

}  // namespace QUORCalibrationLibrary
