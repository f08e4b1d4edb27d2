#include "nsft/legacy/gsm/gsm_nsft_config.h"

#include <cstdio>

#include "items/base/gsm/gsm_band_tables.h"
#include "nsft/legacy/gsm/gsm_nsft_config_rows.h"

namespace QUORCalibrationLibrary {

const char* const kGsmNsftBandNames[kGsmNsftBands] = {"GSM450", "GSM850", "GSM900", "DCS1800",
                                                      "PCS1900"};
const int kGsmNsftBandReportNumbers[kGsmNsftBands] = {450, 850, 900, 1800, 1900};
const char* const kGsmNsftModOffsetLabels[kGsmNsftModOffsets] = {
    "-100k",  "100k",  "-200k",  "200k",  "-250k",  "250k",  "-400k",  "400k",
    "-600k",  "600k",  "-800k",  "800k",  "-1000k", "1000k", "-1200k", "1200k",
    "-1400k", "1400k", "-1600k", "1600k", "-1800k", "1800k"};
const char* const kGsmNsftSwOffsetLabels[kGsmNsftSwOffsets] = {
    "-400k", "400k", "-600k", "600k", "-1200k", "1200k", "-1800k", "1800k"};

namespace {

using namespace gsm_nsft_rows;

// The default tables of the low bands (GSM850, GSM900) and the high ones (DCS1800, PCS1900).
constexpr const char* kWantedLow = "5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2,";
constexpr const char* kWantedHigh = "1,2.3,4.1,6,8,10,12,14,16,18,20,22,24,26,27.5,29.2,";
constexpr const char* kMaxLow =
    "6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,26.0,28.0,30.0,31.5,33.2,";
constexpr const char* kMaxHigh =
    "2.0, 3.3, 5.1, 7.0, 9.0,11.0,13.0,15.0,17.0,19.0,21.0,23.0,25.0,27.0,28.5,30.2,";
constexpr const char* kMinLow =
    "4.0, 6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,26.0,28.0,29.5,31.2,";
constexpr const char* kMinHigh =
    "0.0, 1.3, 3.1, 5.0, 7.0,10.0,11.0,13.0,15.0,17.0,19.0,21.0,23.0,25.0,26.5,28.2,";

template <size_t N>
void Fill(double (&to)[N], const std::vector<double>& values) {
    for (size_t i = 0; i < N && i < values.size(); ++i) {
        to[i] = values[i];
    }
}

template <size_t N>
void FillEnables(bool (&to)[N], const std::vector<int32_t>& values) {
    for (size_t i = 0; i < N && i < values.size(); ++i) {
        to[i] = values[i] != 0;
    }
}

void ReadBand(ConfigReader& reader, int band, GsmNsftBandConfig& out) {
    const char* name = kGsmNsftBandNames[band];
    const bool low = IsGsmLowBand(static_cast<uint32_t>(band));
    const size_t steps = static_cast<size_t>(GsmNsftPclSteps(band));
    out.bchArfcn = reader.Integer(kBchArfcn, name);
    out.tchArfcns = reader.IntegerList(kTchArfcns, name, kGsmNsftMaxChannels);
    out.pcls.clear();
    for (size_t channel = 0; channel < out.tchArfcns.size(); ++channel) {
        char key[128] = {};
        std::snprintf(key, sizeof key, "PCL_IN_%s_ARFCN_%zu", name, channel + 1);
        const ConfigRow row = WithKey(kPcls, key);
        std::vector<int32_t> pcls = reader.IntegerList(row, nullptr, steps, low ? "5" : "0");
        // A level without a power index would end the channel's check unjudged, and one past
        // the band's steps would be judged against no table entry.
        for (int32_t pcl : pcls) {
            const int index = GsmNsftPclIndex(band, pcl);
            if (index < 0 || index >= static_cast<int>(steps)) {
                reader.Refuse(row, nullptr, std::to_string(pcl),
                              std::string("a PCL outside the steps of ") + name);
            }
        }
        out.pcls.push_back(std::move(pcls));
    }
    Fill(out.wantedDbm, reader.RealListOver(kWantedPower, name, steps, low ? kWantedLow : kWantedHigh));
    out.freqErrorLimitHz = reader.Real(kFreqErrorLimit, name);
    out.phasePeakLimitDeg = reader.Real(kPhasePeakLimit, name);
    out.phaseRmsLimitDeg = reader.Real(kPhaseRmsLimit, name);
    Fill(out.modRelLimitDb,
         reader.RealListOver(kModSpectrum, name, kGsmNsftModOffsets, kModSpectrum.defaultText));
    Fill(out.modAbsLimitDbm, reader.RealListOver(kModSpectrumAbs, name, kGsmNsftModOffsets,
                                                 kModSpectrumAbs.defaultText));
    Fill(out.swLimitDbm,
         reader.RealListOver(kSwSpectrum, name, kGsmNsftSwOffsets, kSwSpectrum.defaultText));
    Fill(out.maxDbm, reader.RealListOver(kMaxPower, name, steps, low ? kMaxLow : kMaxHigh));
    Fill(out.minDbm, reader.RealListOver(kMinPower, name, steps, low ? kMinLow : kMinHigh));
    out.pvtEnabled = reader.Flag(kPvtEnable, name);
}

}  // namespace

int GsmNsftPclSteps(int band) {
    return IsGsmLowBand(static_cast<uint32_t>(band)) ? 15 : 16;
}

int GsmNsftPclIndex(int band, int pcl) {
    if (!IsGsmBand(static_cast<uint32_t>(band))) {
        return -1;
    }
    const int index = (IsGsmLowBand(static_cast<uint32_t>(band)) ? 19 : 15) - pcl;
    return index >= 0 && index < kGsmNsftLevels ? index : -1;
}

bool GsmNsftConfig::BandEnabled(int band) const {
    return IsBandEnabledInHexMask(bandMaskText, static_cast<uint32_t>(band));
}

GsmNsftConfig ReadGsmNsftConfig(ConfigReader& reader) {
    GsmNsftConfig config;
    reader.Mask(kBandMask);  // refuses a mask that does not read as hexadecimal
    config.bandMaskText = reader.Raw(kBandMask, nullptr);
    config.startTimeoutMs = reader.Integer(kStartTimeout);
    config.changeTimeoutMs = reader.Integer(kChangeTimeout);
    FillEnables(config.modEnabled, reader.IntegerListOver(kModEnable, nullptr, kGsmNsftModOffsets,
                                                          kModEnable.defaultText));
    FillEnables(config.swEnabled, reader.IntegerListOver(kSwEnable, nullptr, kGsmNsftSwOffsets,
                                                         kSwEnable.defaultText));
    for (int band = 1; band < kGsmNsftBands; ++band) {
        ReadBand(reader, band, config.bands[band]);
    }
    config.gmskBchDbm = reader.Integer(kGmskBchPower);
    config.gmskTchDbm = reader.Integer(kGmskTchPower);
    config.berBchDbm = reader.Integer(kBerBchPower);
    config.berTchDbm = reader.Integer(kBerTchPower);
    config.singleEndedBer = reader.Flag(kSingleEndedBer);
    config.rxLevelTest = reader.Flag(kRxLevelTest);
    config.rxQualityTest = reader.Flag(kRxQualityTest);
    config.berLimitPct = reader.Real(kBerLimit);
    config.rxLevelTolerance = static_cast<int32_t>(reader.Real(kRxLevelTolerance));
    config.rxdLevelTolerance = static_cast<int32_t>(reader.Real(kRxdLevelTolerance));
    config.tchTimeslot = reader.Integer(kTchTimeslot);
    return config;
}

}  // namespace QUORCalibrationLibrary
