/*
 * Turns the CFG rows of the GSM and EDGE non-signalling tests into two value structures and holds
 * the band arithmetic their checks rely on. Both top-level readers take the band-independent keys
 * around a loop over bands 1 to 4, where shared helpers read channels, PCLs, power tables and
 * spectrum limits from the rows and default texts handed to them. Power tables are filled in the
 * order of the index that GsmNsftPclIndex derives from a PCL, so default lists, CFG lists and
 * checks must all keep that order.
 */
#include "nsft/legacy/gsm/gsm_nsft_config.h"

#include <cstdio>

#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "nsft/legacy/gsm/gsm_nsft_config_rows.h"

namespace QUORCalibrationLibrary {

// Indexed by band number like the report numbers below, so both arrays must stay in step. The
// names are formatted into CFG keys, so a changed spelling would look up different keys.
const char* const kGsmNsftBandNames[kGsmNsftBands] = {"GSM450", "GSM850", "GSM900", "DCS1800",
                                                      "PCS1900"};
const int kGsmNsftBandReportNumbers[kGsmNsftBands] = {450, 850, 900, 1800, 1900};

namespace {

using namespace gsm_nsft_rows;

// The default tables of the low bands (GSM850, GSM900) and the high ones (DCS1800, PCS1900).
struct PowerDefaults {
    // Comma-separated lists in power-index order, weakest step first, which reverses the PCL
    // order: entry 0 belongs to PCL 19 on a low band and to PCL 15 on a high one.
    const char* wanted;
    const char* max;
    const char* min;
};
// Fifteen entries, PCL 19 down to 5. PCL 5 gives index 19 - 5 = 14, so 32.2 dBm is wanted within
// 31.2 to 33.2.
constexpr PowerDefaults kGmskLow{
    "5,7,9,11,13,15,17,19,21,23,25,27,29,30.5,32.2,",
    "6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,26.0,28.0,30.0,31.5,33.2,",
    "4.0, 6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,26.0,28.0,29.5,31.2,"};
// Sixteen entries, PCL 15 down to 0; PCL 0 gives index 15 and a wanted 29.2 dBm.
constexpr PowerDefaults kGmskHigh{
    "1,2.3,4.1,6,8,10,12,14,16,18,20,22,24,26,27.5,29.2,",
    "2.0, 3.3, 5.1, 7.0, 9.0,11.0,13.0,15.0,17.0,19.0,21.0,23.0,25.0,27.0,28.5,30.2,",
    "0.0, 1.3, 3.1, 5.0, 7.0,10.0,11.0,13.0,15.0,17.0,19.0,21.0,23.0,25.0,26.5,28.2,"};
// The top four steps, indexes 11 to 14 or PCL 8 down to 5, share one wanted level of 26.5 dBm.
constexpr PowerDefaults kEpskLow{
    "5,7,9,11,13,15,17,19,21,23,25,26.5,26.5,26.5,26.5,",
    "6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,26.0,27.5,27.5,27.5,27.5,",
    "4.0, 6.0, 8.0,10.0,12.0,14.0,16.0,18.0,20.0,22.0,24.0,25.5,25.5,25.5,25.5,"};
// Here the plateau covers the top three steps: PCL 2, 1 and 0 all want 25.5 dBm.
constexpr PowerDefaults kEpskHigh{
    "0,2,4,6,8,10,12,14,16,18,20,22,24,25.5,25.5,25.5,",
    "1.0, 3.0, 5.0, 7.0, 9.0,11.0,13.5,15.0,17.0,19.0,21.0,23.0,25.0,27.0,27.0,27.0,",
    "-1.0, 1.0, 3.0, 5.0, 7.0, 9.0,11.5,13.0,15.0,17.0,19.0,21.0,23.0,25.0,25.0,25.0,"};
// Differs from the low-band default only after the eighth entry, with -56 in place of -51.
constexpr const char* kEpskModAbsHigh =
    "-36,-36,-36,-36,-36,-36,-36,-36,-56,-56,-56,-56,-56,-56,-56,-56,-56,-56,-56,-56,-56,-56,";

// Copies up to the shorter of the two lengths. Surplus values are dropped and unfilled cells keep
// what they held: fifteen values in a sixteen-cell table leave cell 15 at its initial 0.0.
template <size_t N>
void Fill(double (&to)[N], const std::vector<double>& values) {
    for (size_t i = 0; i < N && i < values.size(); ++i) {
        to[i] = values[i];
    }
}

// Same length rule as Fill; any non-zero number, a negative one included, switches its offset on.
template <size_t N>
void FillEnables(bool (&to)[N], const std::vector<int32_t>& values) {
    for (size_t i = 0; i < N && i < values.size(); ++i) {
        to[i] = values[i] != 0;
    }
}

bool Low(int band) {
    return IsGsmLowBand(static_cast<uint32_t>(band));
}

// The BCH channel, the TCH list and each channel's PCLs (the key in `pclSection`).
GsmNsftChannels ReadChannels(ConfigReader& reader, int band, const char* pclSection) {
    const char* name = kGsmNsftBandNames[band];
    const size_t steps = static_cast<size_t>(GsmNsftPclSteps(band));
    GsmNsftChannels out;
    out.bchArfcn = reader.Integer(kBchArfcn, name);
    // The channel list is shared by GMSK and EDGE; only the PCL lists below come from the section
    // the caller names.
    out.tchArfcns = reader.IntegerList(kTchArfcns, name, kGsmNsftMaxChannels);
    for (size_t channel = 0; channel < out.tchArfcns.size(); ++channel) {
        char key[128] = {};
        // Keys count channels from 1, so the first TCH channel of GSM900 reads
        // PCL_IN_GSM900_ARFCN_1.
        std::snprintf(key, sizeof key, "PCL_IN_%s_ARFCN_%zu", name, channel + 1);
        const ConfigRow row = InSection(WithKey(kPcls, key), pclSection);
        // The row's own default is empty, so the band's is given here: PCL 5 or PCL 0, which both
        // map to the last step of their band's table.
        std::vector<int32_t> pcls = reader.IntegerList(row, nullptr, steps, Low(band) ? "5" : "0");
        // A level without a power index would end the channel's check unjudged, and one past
        // the band's steps would be judged against no table entry.
        for (int32_t pcl : pcls) {
            const int index = GsmNsftPclIndex(band, pcl);
            // Both bounds are needed. On GSM900, PCL 20 gives -1, while PCL 4 gives 15, a valid
            // index for sixteen levels but past that band's fifteen steps.
            if (index < 0 || index >= static_cast<int>(steps)) {
                reader.Refuse(row, nullptr, std::to_string(pcl),
                              std::string("a PCL outside the steps of ") + name);
            }
        }
        // Pushed once per channel, so pcls[i] stays paired with tchArfcns[i].
        out.pcls.push_back(std::move(pcls));
    }
    return out;
}

struct PowerRows {
    ConfigRow wanted;
    ConfigRow max;
    ConfigRow min;
};

// The three lists share one index, so a PCL's wanted level and both its limits are found at the
// same position.
GsmNsftPowerTable ReadPowerTable(ConfigReader& reader, int band, const PowerRows& rows,
                                 const PowerDefaults& defaults) {
    const char* name = kGsmNsftBandNames[band];
    const size_t steps = static_cast<size_t>(GsmNsftPclSteps(band));
    GsmNsftPowerTable table;
    Fill(table.wantedDbm, reader.RealListOver(rows.wanted, name, steps, defaults.wanted));
    Fill(table.maxDbm, reader.RealListOver(rows.max, name, steps, defaults.max));
    Fill(table.minDbm, reader.RealListOver(rows.min, name, steps, defaults.min));
    return table;
}

// The absolute modulation default is a separate argument because EDGE picks it by band, while the
// other two lists use the default of their row.
GsmNsftSpectrumLimits ReadSpectrum(ConfigReader& reader, int band, const ConfigRow& mod,
                                   const ConfigRow& modAbs, const char* modAbsDefault,
                                   const ConfigRow& sw) {
    const char* name = kGsmNsftBandNames[band];
    GsmNsftSpectrumLimits limits;
    Fill(limits.modRelDb, reader.RealListOver(mod, name, kGsmNsftModOffsets, mod.defaultText));
    Fill(limits.modAbsDbm, reader.RealListOver(modAbs, name, kGsmNsftModOffsets, modAbsDefault));
    Fill(limits.swDbm, reader.RealListOver(sw, name, kGsmNsftSwOffsets, sw.defaultText));
    return limits;
}

// These keys carry no band name: one set of switches serves all bands, and both tests read the
// same rows.
GsmNsftSpectrumEnables ReadEnables(ConfigReader& reader) {
    GsmNsftSpectrumEnables enables;
    FillEnables(enables.mod, reader.IntegerListOver(kModEnable, nullptr, kGsmNsftModOffsets,
                                                    kModEnable.defaultText));
    FillEnables(enables.sw, reader.IntegerListOver(kSwEnable, nullptr, kGsmNsftSwOffsets,
                                                   kSwEnable.defaultText));
    return enables;
}

// Hands back the text and not the parsed number, because BandEnabled decodes the mask from text on
// each call.
std::string ReadMask(ConfigReader& reader) {
    reader.Selection(kBandMask);  // refuses a mask that is no hexadecimal or selects no band
    return reader.Raw(kBandMask, nullptr);
}

}  // namespace

// Does not validate the band; GsmNsftPclIndex does that for its own callers.
int GsmNsftPclSteps(int band) {
    return Low(band) ? 15 : 16;
}

int GsmNsftPclIndex(int band, int pcl) {
    if (!IsGsmBand(static_cast<uint32_t>(band))) {
        return -1;
    }
    // The upper bound is the table size, not the band's step count, so a caller that needs the
    // exact steps must also compare with GsmNsftPclSteps.
    const int index = (Low(band) ? 19 : 15) - pcl;
    return index >= 0 && index < kGsmNsftLevels ? index : -1;
}

// Row-major over band, channel and position. Band 2, channel 3, position 4 gives (2 * 25 + 3) * 16
// + 4 = 852, and 852 / 16 = 53 is the channel's slot. Arguments are not checked: channel 25 would
// land on the next band's channel 0.
size_t GsmNsftStepIndex(int band, int channel, int position) {
    return (static_cast<size_t>(band) * kGsmNsftMaxChannels + static_cast<size_t>(channel)) *
               kGsmNsftLevels +
           static_cast<size_t>(position);
}

// A caller must look at `judged` first, since `failed` is also false when nothing was compared.
GsmNsftBlockPower CheckGsmNsftBlockPower(GsmNsftRowWriter& rows, ReportManager& reports,
                                         uint32_t handleId, const char* qualifiedName, int band,
                                         int pcl, const GsmNsftPowerTable* table, double powerDbm,
                                         const char* separator) {
    if (table == nullptr) {
        LogError(handleId, "%s band%d is invalid", qualifiedName, band);
        return {false, false};
    }
    const int index = GsmNsftPclIndex(band, pcl);
    if (index < 0) {
        LogError(handleId, "%s Index_to_PCL:%d is invalid", qualifiedName, pcl);
        return {false, false};
    }
    // Set only once table and index are known to be valid, so a refused block leaves the property
    // untouched.
    reports.SetProperty(REPORT_PROPERTY_POWER, table->wantedDbm[index]);
    return {true, rows.Power("TxPower", powerDbm, table->wantedDbm[index], table->minDbm[index],
                             table->maxDbm[index], separator)};
}

// Zero channels give false. The `at` call throws if the flags do not reach the channel's slot, so
// the vector must cover the band's slots up to `channels`.
bool GsmNsftAnyChannelTested(const std::vector<uint8_t>& tested, int band, size_t channels) {
    for (size_t channel = 0; channel < channels; ++channel) {
        if (tested.at(GsmNsftStepIndex(band, static_cast<int>(channel), 0) / kGsmNsftLevels) != 0) {
            return true;
        }
    }
    return false;
}

bool GsmNsftConfig::BandEnabled(int band) const {
    // The default 0x1E has bits 1 to 4 set and so selects all four bands.
    return IsBandEnabledInHexMask(bandMaskText, static_cast<uint32_t>(band));
}

bool EdgeNsftConfig::BandEnabled(int band) const {
    return IsBandEnabledInHexMask(bandMaskText, static_cast<uint32_t>(band));
}

GsmNsftConfig ReadGsmNsftConfig(ConfigReader& reader) {
    GsmNsftConfig config;
    config.bandMaskText = ReadMask(reader);
    config.startTimeoutMs = reader.Integer(kStartTimeout);
    config.changeTimeoutMs = reader.Integer(kChangeTimeout);
    config.enables = ReadEnables(reader);
    // Starts at 1 because band 0 is unused; bands[0] keeps its initial values. Disabled bands are
    // read too, so their entries must also be valid.
    for (int band = 1; band < kGsmNsftBands; ++band) {
        GsmNsftBandConfig& out = config.bands[band];
        const char* name = kGsmNsftBandNames[band];
        out.channels = ReadChannels(reader, band, kGmskTx);
        out.power = ReadPowerTable(reader, band, {kWantedPower, kMaxPower, kMinPower},
                                   Low(band) ? kGmskLow : kGmskHigh);
        out.spectrum = ReadSpectrum(reader, band, kModSpectrum, kModSpectrumAbs,
                                    kModSpectrumAbs.defaultText, kSwSpectrum);
        out.freqErrorLimitHz = reader.Real(kFreqErrorLimit, name);
        out.phasePeakLimitDeg = reader.Real(kPhasePeakLimit, name);
        out.phaseRmsLimitDeg = reader.Real(kPhaseRmsLimit, name);
        out.pvtEnabled = reader.Flag(kPvtEnable, name);
    }
    config.gmskBchDbm = reader.Integer(kGmskBchPower);
    config.gmskTchDbm = reader.Integer(kGmskTchPower);
    config.berBchDbm = reader.Integer(kBerBchPower);
    config.berTchDbm = reader.Integer(kBerTchPower);
    config.singleEndedBer = reader.Flag(kSingleEndedBer);
    config.rxLevelTest = reader.Flag(kRxLevelTest);
    config.rxQualityTest = reader.Flag(kRxQualityTest);
    config.berLimitPct = reader.Real(kBerLimit);
    // The cast drops the fraction, so a configured 4.9 becomes a tolerance of 4.
    config.rxLevelTolerance = static_cast<int32_t>(reader.Real(kRxLevelTolerance));
    config.rxdLevelTolerance = static_cast<int32_t>(reader.Real(kRxdLevelTolerance));
    config.tchTimeslot = reader.Integer(kTchTimeslot);
    return config;
}

EdgeNsftConfig ReadEdgeNsftConfig(ConfigReader& reader) {
    EdgeNsftConfig config;
    config.bandMaskText = ReadMask(reader);
    config.startTimeoutMs = reader.Integer(kStartTimeout);
    config.changeTimeoutMs = reader.Integer(kChangeTimeout);
    config.rxLevelTest = reader.Flag(kRxLevelTest);
    // The order fixes the meaning of modulation[k] in the band settings: index 1, for example,
    // holds the peak EVM limit. Reordering this list alone would put limits under the wrong
    // measurement.
    const ConfigRow* const modulation[kEdgeNsftModulationLimits] = {
        &kEpsk95Evm,     &kEpskEvmPeak,   &kEpskEvmRms,   &kEpskMagErrPeak,
        &kEpskMagErrRms, &kEpskPhErrPeak, &kEpskPhErrRms, &kEpskOriginOffset};
    for (int band = 1; band < kGsmNsftBands; ++band) {
        EdgeNsftBandConfig& out = config.bands[band];
        const char* name = kGsmNsftBandNames[band];
        out.channels = ReadChannels(reader, band, kEpskTx);
        for (int k = 0; k < kEdgeNsftModulationLimits; ++k) {
            out.modulation[k] = reader.Real(*modulation[k], name);
        }
        out.spectrum = ReadSpectrum(reader, band, kEpskModSpectrum, kEpskModSpectrumAbs,
                                    Low(band) ? kEpskModSpectrumAbs.defaultText : kEpskModAbsHigh,
                                    kEpskSwSpectrum);
        out.power = ReadPowerTable(reader, band, {kEpskWantedPower, kEpskMaxPower, kEpskMinPower},
                                   Low(band) ? kEpskLow : kEpskHigh);
        out.pvtEnabled = reader.Flag(kEpskPvtEnable, name);
    }
    config.tchTimeslot = reader.Integer(kTchTimeslot);
    // The training sequence and both levels are read as reals and cut toward zero, so -85.5 dBm
    // becomes -85.
    config.tsc = static_cast<int32_t>(reader.Real(kEpskTsc));
    config.bchDbm = static_cast<int32_t>(reader.Real(kEpskBchPower));
    config.tchDbm = static_cast<int32_t>(reader.Real(kEpskTchPower));
    config.enables = ReadEnables(reader);
    config.rxLevelTolerance = static_cast<int32_t>(reader.Real(kRxLevelTolerance));
    return config;
}

}  // namespace QUORCalibrationLibrary
