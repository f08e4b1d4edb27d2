#include "foundation/ports/rf_port_rat_calls.h"

#include <cmath>

#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

// The averaging mode the LTE averaged cable-loss call is always given.
constexpr unsigned int kLteAverageMode = 1;

#define QUORCAL_RF_CALL(fn) \
    { &platform::fn, #fn }
#define QUORCAL_RF_WRAPPED(wrapper, fn) \
    { &wrapper, #fn }
#define QUORCAL_RF_NONE \
    { nullptr, nullptr }

// Where a RAT's call differs from the row's form, a wrapper adapts it.

int LteGetRfCarkit(int handleId, unsigned int band, unsigned int portType, int /*carkit*/) {
    return platform::VANTIX_LTE_GetRfCarkit_r(handleId, static_cast<unsigned char>(band), portType);
}

int LteLegacyGetRfPort(int handleId, unsigned int band, unsigned int portType, int /*carkit*/) {
    return platform::VANTIX_LTE_GetRfPort_r(handleId, band, portType);
}

int LteGetRfPortByCarkit(int handleId, unsigned int band, unsigned int portType, int carkit) {
    return platform::VANTIX_LTE_GetRfPortByCarkit_r(handleId, band, carkit, portType);
}

int NrGetRfPort(int handleId, unsigned int band, unsigned int portType, int carkit) {
    return platform::VANTIX_NR_GetRfPort_r(handleId, band, carkit, portType);
}

// GSM, TDSCDMA, C2K and WCDMA configure the loss by band without options.
template <int (*Call)(int, unsigned int, unsigned int)>
int ConfigCableLossWithoutOptions(int handleId, unsigned int band, unsigned int direction,
                                  unsigned int /*option1*/, unsigned int /*option2*/) {
    return Call(handleId, band, direction);
}

int LteLegacyConfigCableLoss(int handleId, unsigned int band, unsigned int direction,
                             unsigned int option1, unsigned int /*option2*/) {
    return platform::VANTIX_LTE_ConfigCableLoss_r(handleId, band, direction, option1);
}

int LteConfigMultiCarkitAvgCableLoss(int handleId, unsigned int band, CarkitList txList,
                                     CarkitList rxList, unsigned int option) {
    return platform::VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r(handleId, band, txList, rxList,
                                                                kLteAverageMode, option);
}

// The LTE call answers the loss itself; a loss that is no number is its failure (a failed
// call answers NaN), which would otherwise reach every corrected reading.
int LteGetCableLossOffsetByBand(int handleId, unsigned int band, unsigned int direction,
                                unsigned int frequency, int selector, int carkit, double* loss) {
    *loss = platform::VANTIX_LTE_GetCableLossOffsetByBand_r(handleId, band, direction, frequency,
                                                            selector, carkit);
    return std::isfinite(*loss) ? 0 : -1;
}

// Columns: RAT, legacy, routes its own ports, diversity port only in carkit mode, carkit
// lookup, port lookup, port switch, cable loss by band, multi-Rx switch, multi-Rx loss by port
// list, multi-Rx loss by carkit list, averaged multi-carkit loss, cable-loss offset by band.
const RfPortRatCalls kRfPortRatCalls[] = {
    {RAT_INDEX_GSM, false, false, false, &platform::VANTIX_GGE_GetRfCarkit_r,
     &platform::VANTIX_GGE_GetRfPort_r, QUORCAL_RF_CALL(VANTIX_GGE_SwitchRfPort_r),
     QUORCAL_RF_WRAPPED(ConfigCableLossWithoutOptions<&platform::VANTIX_GGE_ConfigCableLoss_r>,
                        VANTIX_GGE_ConfigCableLoss_r),
     QUORCAL_RF_CALL(VANTIX_GGE_SwitchMultiRxPorts_r),
     QUORCAL_RF_CALL(VANTIX_GGE_ConfigMultiRxCableLoss_r), QUORCAL_RF_NONE, QUORCAL_RF_NONE,
     QUORCAL_RF_NONE},
    {RAT_INDEX_TDSCDMA, false, false, false, &platform::VANTIX_TDSCDMA_GetRfCarkit_r,
     &platform::VANTIX_TDSCDMA_GetRfPort_r, QUORCAL_RF_CALL(VANTIX_TDSCDMA_SwitchRfPort_r),
     QUORCAL_RF_WRAPPED(ConfigCableLossWithoutOptions<&platform::VANTIX_TDSCDMA_ConfigCableLoss_r>,
                        VANTIX_TDSCDMA_ConfigCableLoss_r),
     QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE},
    {RAT_INDEX_C2K, false, false, false, &platform::VANTIX_C2K_GetRfCarkit_r,
     &platform::VANTIX_C2K_GetRfPort_r, QUORCAL_RF_CALL(VANTIX_C2K_SwitchRfPort_r),
     QUORCAL_RF_WRAPPED(ConfigCableLossWithoutOptions<&platform::VANTIX_C2K_ConfigCableLoss_r>,
                        VANTIX_C2K_ConfigCableLoss_r),
     QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE},
    {RAT_INDEX_WCDMA, false, false, false, &platform::VANTIX_WCDMA_GetRfCarkit_r,
     &platform::VANTIX_WCDMA_GetRfPort_r, QUORCAL_RF_CALL(VANTIX_WCDMA_SwitchRfPort_r),
     QUORCAL_RF_WRAPPED(ConfigCableLossWithoutOptions<&platform::VANTIX_WCDMA_ConfigCableLoss_r>,
                        VANTIX_WCDMA_ConfigCableLoss_r),
     QUORCAL_RF_CALL(VANTIX_WCDMA_SwitchMultiRxPorts_r),
     QUORCAL_RF_CALL(VANTIX_WCDMA_ConfigMultiRxCableLoss_r), QUORCAL_RF_NONE, QUORCAL_RF_NONE,
     QUORCAL_RF_NONE},
    {RAT_INDEX_LTE, true, false, false, &LteGetRfCarkit, &LteLegacyGetRfPort,
     QUORCAL_RF_CALL(VANTIX_LTE_SwitchRfPort_r),
     QUORCAL_RF_WRAPPED(LteLegacyConfigCableLoss, VANTIX_LTE_ConfigCableLoss_r),
     QUORCAL_RF_CALL(VANTIX_LTE_SwitchMultiRxPorts_r), QUORCAL_RF_NONE,
     QUORCAL_RF_CALL(VANTIX_LTE_ConfigMultiRxCableLoss_r),
     QUORCAL_RF_WRAPPED(LteConfigMultiCarkitAvgCableLoss,
                        VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r),
     QUORCAL_RF_WRAPPED(LteGetCableLossOffsetByBand, VANTIX_LTE_GetCableLossOffsetByBand_r)},
    {RAT_INDEX_LTE, false, false, true, &LteGetRfCarkit, &LteGetRfPortByCarkit,
     QUORCAL_RF_CALL(VANTIX_LTE_SwitchRfPort_r), QUORCAL_RF_CALL(VANTIX_LTE_ConfigCableLoss_V2_r),
     QUORCAL_RF_CALL(VANTIX_LTE_SwitchMultiRxPorts_r), QUORCAL_RF_NONE,
     QUORCAL_RF_CALL(VANTIX_LTE_ConfigMultiRxCableLoss_r),
     QUORCAL_RF_WRAPPED(LteConfigMultiCarkitAvgCableLoss,
                        VANTIX_LTE_ConfigMultiCarkitAvgCableLoss_r),
     QUORCAL_RF_WRAPPED(LteGetCableLossOffsetByBand, VANTIX_LTE_GetCableLossOffsetByBand_r)},
    {RAT_INDEX_NR, false, false, true, nullptr, &NrGetRfPort,
     QUORCAL_RF_CALL(VANTIX_NR_SwitchRfPort_r), QUORCAL_RF_CALL(VANTIX_NR_ConfigCableLoss_r),
     QUORCAL_RF_CALL(VANTIX_NR_SwitchMultiRxPorts_r), QUORCAL_RF_NONE,
     QUORCAL_RF_CALL(VANTIX_NR_ConfigMultiRxCableLoss_r),
     QUORCAL_RF_CALL(VANTIX_NR_ConfigMultiCarkitAvgCableLoss_r),
     QUORCAL_RF_CALL(VANTIX_NR_GetCableLossOffsetByBand_r)},
    {RAT_INDEX_GPS, false, true, false, nullptr, nullptr, QUORCAL_RF_NONE, QUORCAL_RF_NONE,
     QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE},
    {RAT_INDEX_WIFI, false, true, false, nullptr, nullptr, QUORCAL_RF_NONE, QUORCAL_RF_NONE,
     QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE},
    {RAT_INDEX_BT, false, true, false, nullptr, nullptr, QUORCAL_RF_NONE, QUORCAL_RF_NONE,
     QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE, QUORCAL_RF_NONE},
};

#undef QUORCAL_RF_CALL
#undef QUORCAL_RF_WRAPPED
#undef QUORCAL_RF_NONE

}  // namespace

const RfPortRatCalls* FindRfPortRatCalls(E_RAT_INDEX_T rat, bool legacy) {
    for (const RfPortRatCalls& row : kRfPortRatCalls) {
        if (row.rat == rat && row.legacy == (rat == RAT_INDEX_LTE && legacy)) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace QUORCalibrationLibrary
