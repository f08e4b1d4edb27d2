#pragma once
// One NV band's entry of the TD-SCDMA fast-hopping plan: the Rx half that the Rx gain item
// fills (measuring UARFCNs, the Rx steps with their LNA mode and gain, the downlink power per
// mode), the Tx half that the Tx power item fills (the Tx steps with their PA mode, VGA DAC or
// target power, and the power the instrument is to expect), and the results the sequence
// returned: the phone's received power of every Rx step (1/8 dB, index p * Rx steps + step),
// its detector reading of every Tx step (1/32 dB, index p * Tx steps + step), and the
// instrument's Tx powers (dBm, the value of step k at point p at index v * p + 2k with v the
// values per point).

#include <cstdint>
#include <vector>

#include "platform/quor_core_tdscdma_fhc_records.h"

namespace QUORCalibrationLibrary {

struct TdscdmaFhcBandPlan {
    uint32_t nvBand = 0;

    // Rx half.
    uint32_t rxLnaModeCount = 0;
    uint8_t pointCount = 0;
    uint16_t uarfcn[kTdscdmaFhcPoints] = {};
    uint8_t rxTracking = 0;
    uint8_t rxStepsPerPoint = 0;
    uint32_t rxStepLnaMode[kTdscdmaFhcRxSteps] = {};
    uint8_t rxStepRfGain[kTdscdmaFhcRxSteps] = {};
    uint32_t testPointCount = 0;
    double testFrequencyMHz[kTdscdmaFhcPoints] = {};
    uint32_t rxDownlinkCount = 0;
    double rxDownlinkDbm[kTdscdmaFhcDownlinkPowers] = {};
    uint32_t frequencyArranged = 0;
    uint32_t rxPlanWord = 0;
    uint8_t singleType = 0;

    // Tx half.
    uint8_t txRetuneCount = 0;
    uint32_t txRetuneCopy = 0;
    uint8_t txStepCount = 0;
    uint32_t txPaMode[kTdscdmaFhcTxSteps] = {};
    uint16_t txApcDac[kTdscdmaFhcTxSteps] = {};
    int8_t txTargetDbm[kTdscdmaFhcTxSteps] = {};
    double expectedDbm[kTdscdmaFhcTxSteps][2] = {};
    uint32_t txValuesPerPoint = 0;

    // Results.
    std::vector<int16_t> rssi;
    std::vector<int16_t> pd;
    std::vector<double> txPowers;

    // The instrument's value of Tx step k at point p.
    double TxValue(uint32_t point, uint32_t index) const {
        return txPowers.at(static_cast<size_t>(txValuesPerPoint) * point + index);
    }
    // The phone's detector reading of Tx step k at point p.
    int16_t PdValue(uint32_t point, uint32_t step) const {
        return pd.at(static_cast<size_t>(txStepCount) * point + step);
    }
};

}  // namespace QUORCalibrationLibrary
