#pragma once
// The settings of the GSM non-signalling test as one value: the bands and channels it steps
// through, the power control levels of each channel, the downlink levels of its Tx and Rx
// tests and every limit its checks judge against. Read once from the CFG through the rows of
// gsm_nsft_config_rows.h; the instrument's own settings are laid over it by the test.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/config_rows.h"

namespace QUORCalibrationLibrary {

inline constexpr int kGsmNsftBands = 5;  // indexed by band number, 0 unused
inline constexpr int kGsmNsftMaxChannels = 25;
inline constexpr int kGsmNsftLevels = 16;
inline constexpr int kGsmNsftModOffsets = 22;
inline constexpr int kGsmNsftSwOffsets = 8;

// Band names in keys and texts, band report numbers, spectrum offset labels.
extern const char* const kGsmNsftBandNames[kGsmNsftBands];
extern const int kGsmNsftBandReportNumbers[kGsmNsftBands];
extern const char* const kGsmNsftModOffsetLabels[kGsmNsftModOffsets];
extern const char* const kGsmNsftSwOffsetLabels[kGsmNsftSwOffsets];

// The PCL steps a band's channel takes: 15 for GSM850 and GSM900, 16 for DCS1800 and PCS1900.
int GsmNsftPclSteps(int band);
// The power-table index of a PCL: 19 - PCL on GSM850/GSM900, 15 - PCL on DCS1800/PCS1900;
// -1 outside 0..15 or for a band outside 1..4.
int GsmNsftPclIndex(int band, int pcl);

struct GsmNsftBandConfig {
    int32_t bchArfcn = 0;
    std::vector<int32_t> tchArfcns;        // at most 25
    std::vector<std::vector<int32_t>> pcls;  // per channel, at most the band's PCL steps
    double wantedDbm[kGsmNsftLevels] = {};
    double maxDbm[kGsmNsftLevels] = {};
    double minDbm[kGsmNsftLevels] = {};
    double freqErrorLimitHz = 0.0;
    double phasePeakLimitDeg = 0.0;
    double phaseRmsLimitDeg = 0.0;
    double modRelLimitDb[kGsmNsftModOffsets] = {};
    double modAbsLimitDbm[kGsmNsftModOffsets] = {};
    double swLimitDbm[kGsmNsftSwOffsets] = {};
    bool pvtEnabled = true;
};

struct GsmNsftConfig {
    std::string bandMaskText = "0x1E";
    int32_t startTimeoutMs = 5000;
    int32_t changeTimeoutMs = 5000;
    GsmNsftBandConfig bands[kGsmNsftBands];
    bool modEnabled[kGsmNsftModOffsets] = {};
    bool swEnabled[kGsmNsftSwOffsets] = {};
    int32_t gmskBchDbm = -85;
    int32_t gmskTchDbm = -85;
    int32_t berBchDbm = -85;
    int32_t berTchDbm = -95;
    bool singleEndedBer = false;
    bool rxLevelTest = true;
    bool rxQualityTest = true;
    double berLimitPct = 2.0;
    int32_t rxLevelTolerance = 4;
    int32_t rxdLevelTolerance = 4;
    int32_t tchTimeslot = 3;
    uint8_t tsc = 0;
    bool combineMainDiv = false;
    uint16_t berDelayMs = 0;
    bool rxdCheck = true;

    bool BandEnabled(int band) const;
};

// Reads every key but "Combine Main/Div Test", "BER_DELAY_TIME" and "BYPASS_GSM_RXD_CHECK"
// (the test reads those after the instrument's settings). A value outside its row, or a PCL
// outside its band's steps, is refused with the reader's code.
GsmNsftConfig ReadGsmNsftConfig(ConfigReader& reader);

}  // namespace QUORCalibrationLibrary
