#include "items/base/auxiliary_temperature_adc.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint16_t kAdcSampleCount = 1000;
constexpr unsigned int kAdcSumTimeoutMs = 10000;

}  // namespace

QUOR_RESULT ReadAuxiliaryTemperatureAdc(uint32_t handleId, unsigned int queryTimeoutMs,
                                        uint16_t* adc) {
    const int id = static_cast<int>(handleId);
    uint8_t channel = kDefaultTadcChannel;
    // A phone without the channel query keeps the default channel; one whose query is refused
    // reads channel 0.
    const AnsweredCalls answers;
    if (answers.QUOR_QueryIfFunctionSupportedByTarget_r(id, queryTimeoutMs,
                                                        "QUOR_MISC_GetTADCChannelIndex_r")) {
        uint8_t given = 0;
        channel = answers.QUOR_MISC_GetTADCChannelIndex_r(id, queryTimeoutMs, &given) ? given : 0;
    }
    return ReadAuxiliaryTemperatureAdcOn(handleId, channel, adc);
}

QUOR_RESULT ReadAuxiliaryTemperatureAdcOn(uint32_t handleId, uint8_t channel, uint16_t* adc) {
    const int id = static_cast<int>(handleId);
    const BbAdcMeaSumReq request{channel, kAdcSampleCount};
    uint32_t sum = 0;
    // Handed back: the caller reports a refused sum by its result.
    const QUOR_RESULT result =
        ReturnedCalls().QUOR_BB_ADCGetMeaSumData_Ex_r(id, kAdcSumTimeoutMs, &request, &sum);
    const char* text = TargetErrorText(result);
    if (result != 0) {
        LogError(handleId, "Target > QUOR_BB_ADCGetMeaSumData_Ex_r: (%s)", text);
        return result;
    }
    Log(handleId, "Target > QUOR_BB_ADCGetMeaSumData_Ex_r: (%s)", text);
    *adc = static_cast<uint16_t>(sum / kAdcSampleCount);
    return 0;
}

}  // namespace QUORCalibrationLibrary
