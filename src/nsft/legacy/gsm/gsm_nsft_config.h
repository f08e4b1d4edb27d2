#pragma once
// The settings of the GSM (GMSK) and EDGE non-signalling tests as values: the bands and
// channels they step through, the power control levels of each channel, the downlink levels
// and every limit their checks judge against. Read once from the CFG through the rows of
// gsm_nsft_config_rows.h; the instrument's own settings are laid over them by the tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "nsft/legacy/gsm/gsm_nsft_row_writer.h"

namespace QUORCalibrationLibrary {

inline constexpr int kGsmNsftBands = 5;  // indexed by band number, 0 unused
inline constexpr int kGsmNsftMaxChannels = 25;
inline constexpr int kGsmNsftLevels = 16;

// Band names in keys and texts, band report numbers.
extern const char* const kGsmNsftBandNames[kGsmNsftBands];
extern const int kGsmNsftBandReportNumbers[kGsmNsftBands];

// The PCL steps a band's channel takes: 15 for GSM850 and GSM900, 16 for DCS1800 and PCS1900.
int GsmNsftPclSteps(int band);
// The power-table index of a PCL: 19 - PCL on GSM850/GSM900, 15 - PCL on DCS1800/PCS1900;
// -1 outside 0..15 or for a band outside 1..4.
int GsmNsftPclIndex(int band, int pcl);

// The position of a step's result in the stores of the step tests (5 bands x 25 channels x
// 16 PCL positions); divided by kGsmNsftLevels it is the channel's position.
size_t GsmNsftStepIndex(int band, int channel, int position);

// Whether any of the band's first `channels` channels is marked in the per-channel flags
// (indexed by step index / kGsmNsftLevels).
bool GsmNsftAnyChannelTested(const std::vector<uint8_t>& tested, int band, size_t channels);

// Wanted power and limits by PCL index.
struct GsmNsftPowerTable {
    double wantedDbm[kGsmNsftLevels] = {};
    double maxDbm[kGsmNsftLevels] = {};
    double minDbm[kGsmNsftLevels] = {};
};

// A band's channels and the PCLs of each (at most 25 channels, the band's steps per channel).
struct GsmNsftChannels {
    int32_t bchArfcn = 0;
    std::vector<int32_t> tchArfcns;
    std::vector<std::vector<int32_t>> pcls;
};

struct GsmNsftBandConfig {
    GsmNsftChannels channels;
    GsmNsftPowerTable power;
    GsmNsftSpectrumLimits spectrum;
    double freqErrorLimitHz = 0.0;
    double phasePeakLimitDeg = 0.0;
    double phaseRmsLimitDeg = 0.0;
    bool pvtEnabled = true;
};

struct GsmNsftConfig {
    std::string bandMaskText = "0x1E";
    int32_t startTimeoutMs = 5000;
    int32_t changeTimeoutMs = 5000;
    GsmNsftBandConfig bands[kGsmNsftBands];
    GsmNsftSpectrumEnables enables;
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

// The 8PSK modulation limits of a band, in the order its rows are judged.
inline constexpr int kEdgeNsftModulationLimits = 8;
struct EdgeNsftBandConfig {
    GsmNsftChannels channels;
    GsmNsftPowerTable power;
    GsmNsftSpectrumLimits spectrum;
    // 95th-percentile EVM, EVM peak, EVM RMS, magnitude error peak and RMS, phase error
    // peak and RMS, origin offset.
    double modulation[kEdgeNsftModulationLimits] = {};
    bool pvtEnabled = true;
};

struct EdgeNsftConfig {
    std::string bandMaskText = "0x1E";
    int32_t startTimeoutMs = 5000;
    int32_t changeTimeoutMs = 5000;
    bool rxLevelTest = true;
    EdgeNsftBandConfig bands[kGsmNsftBands];
    GsmNsftSpectrumEnables enables;
    int32_t tchTimeslot = 3;
    int32_t tsc = 5;
    int32_t bchDbm = -85;
    int32_t tchDbm = -85;
    int32_t rxLevelTolerance = 4;
    bool broadcast = false;

    bool BandEnabled(int band) const;
};

// The power row "TxPower" of a list-mode block on the band's table: nothing (after the error
// line under `qualifiedName`) for a band outside 0..4 or a PCL without an index; else whether
// it failed. `table` is null for a band outside 0..4.
struct GsmNsftBlockPower {
    bool judged;
    bool failed;
};
GsmNsftBlockPower CheckGsmNsftBlockPower(GsmNsftRowWriter& rows, ReportManager& reports,
                                         uint32_t handleId, const char* qualifiedName, int band,
                                         int pcl, const GsmNsftPowerTable* table, double powerDbm,
                                         const char* separator);

// Reads every key but "Combine Main/Div Test", "BER_DELAY_TIME" and "BYPASS_GSM_RXD_CHECK"
// (the test reads those after the instrument's settings). A value outside its row, or a PCL
// outside its band's steps, is refused with the reader's code.
GsmNsftConfig ReadGsmNsftConfig(ConfigReader& reader);
// Every key of the EDGE test, refused as above.
EdgeNsftConfig ReadEdgeNsftConfig(ConfigReader& reader);

}  // namespace QUORCalibrationLibrary
