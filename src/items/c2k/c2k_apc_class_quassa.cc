/*
 * Keeps temperature and sub-band compensations of the PA gain and the power detector for EVDO and
 * 1xRTT, on top of the tables and measurements of the base class. The initial values fill a set of
 * tables per band class. A sub-band measurement, either point by point or from a fast-hopping
 * sweep, leaves one delta per PA mode and sub-band in two shared delta arrays. The band's closing
 * step adds these deltas to both air interfaces' tables and clears them, so measuring must come
 * before it and writing, dumping and checking after it.
 */
#include "items/c2k/c2k_apc_class_quassa.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_text.h"
#include "items/base/c2k/c2k_tx_config_rows.h"
#include "items/base/c2k/mmc2k_rx_config_rows.h"
#include "items/base/c2k/mmc2k_tx_config_rows.h"
#include "items/c2k/mmc2k_subband_channels.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = c2k_tx_rows;

constexpr unsigned int kTimeoutMs = 5000;
constexpr unsigned int kInitTimeoutMs = 8000;
constexpr int32_t kInvalidIniValue = 2002;
constexpr int32_t kRfPerformanceFailed = 4000;
// One past the last sub-band index, so it can never be mistaken for a real sub-band.
constexpr uint32_t kNoSubband = kC2kTxSubbandCount;
// Indexed by PA mode. The words become part of the key names that are both read and written, so
// changing the order or the spelling changes which keys are found.
constexpr const char* kPaModeNames[kC2kTxPaModeCount] = {"high", "middle", "low"};
constexpr const char kEvdo[] = "EVDO";
constexpr const char kRtt[] = "1xRTT";

// The PA control table in "C2K BC%d TX EVDO", sub-band lists ended by 65535, and a detector
// reading announced by 6; the closing set-up names section 0 in the high PA mode.
constexpr C2kTxPowerLines kQuassaLines = {
    "CC2kApcClassQuassa::ParseCalibrationConfig()",
    "CC2kApcClassQuassa::TesterPreSetting()",
    "CC2kApcClassQuassa::TesterChangeBandForMidChannel() %d",
    "CC2kApcClassQuassa::SampleTxPower() Band: %d, UARFCN: %d, PA Mode: %d, PRF: %d",
    "CC2kApcClassQuassa::SampleTxPower() = %f",
    "CC2kApcClassQuassa::InitiatePdMeasurement()",
    "CC2kApcClassQuassa::InitiatePdMeasurement() = %f",
    "CC2kApcClassQuassa::StartCalibration()",
    "CC2kApcClassQuassa::StartPaControlLevelCalibration()",
    "CC2kApcClassQuassa::StartPaControlLevelCalibrationByIndex()",
    "CC2kApcClassQuassa::SampleTxPowerPaCal()",
    "CC2kApcClassQuassa::PowerTrackingTerminated()",
    "CC2kApcClassQuassa::CouplerLossEvaluation()",
    "CC2kApcClassQuassa::StartCouplerLossCalibration()",
    "CC2kApcClassQuassa::SampleTxPowerCouplerLossCal()",
    "CC2kApcClassQuassa::InitiatePdMeasurementCouplerLossCal()",
    "CC2kApcClassQuassa::WriteCalibrationData()",
    "CC2kApcClassQuassa::StartCheck()",
};
// The lines the item logs under its class name.
constexpr C2kApcLines kQuassaApcLines = {
    "CC2kApcClassQuassa::GetPrfByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, PRF: %f",
    "CC2kApcClassQuassa::SetCouplerLossByPaMode(): Band: %d, PA Mode: %d, coupler_loss: %d (%.3lf "
    "dB)",
    "CC2kApcClassQuassa::GetSubbandMaxUarfcn(): Band: %d, PA Mode: %d, Index: %d, UARFCN: %d",
    "CC2kApcClassQuassa::ParsePaControlInitialValues() %d",
    "CC2kApcClassQuassa::ParseCompensationInitialValues() %d",
    "CC2kApcClassQuassa::ZeroSubbandCompensationByBand() %d",
    "CC2kApcClassQuassa::WriteNvramDataByBand() %d",
    "CC2kApcClassQuassa::DumpPaControlCalibrationData() %d",
    "CC2kApcClassQuassa::DumpCompensationCalibrationData() %d",
    "CC2kApcClassQuassa::PopulateInitialValues()",
    "CC2kApcClassQuassa::ArrangeDutCalibrationPlan() band(%d)",
    "CC2kApcClassQuassa::ArrangeDutFrequencySteps() band(%d)",
    "CC2kApcClassQuassa::EvaluateCalibrationResult() band(%d)",
    "CC2kApcClassQuassa::EvaluateTxSubbandCalibrationResult() band(%d)",
    "CC2kApcClassQuassa::DutTx(): OctLevelIndex: %d",
    "CC2kApcClassQuassa::SampleTxPowerSubbandCal()",
    "CC2kApcClassQuassa::InitiatePdMeasurementSubbandCal()",
    "CC2kApcClassQuassa::StartSubbandCalibration()",
    "CC2kApcClassQuassa::CheckPaGainDac(): Band: %d, PA Mode: %d, PA Gain DAC: %d",
    "CC2kApcClassQuassa::CheckCouplerLossDac(): Band: %d, PA Mode: %d, DAC: %d",
    "CC2kApcClassQuassa::CheckPaGainSubbandCompensation(): Band: %d, compensation: %f",
    "CC2kApcClassQuassa::CheckCouplerSubbabndCompensation(): Band: %d, compensation: %f",
    "CC2kApcClassQuassa::StartValueCheck() %d",
};
// The initialisers follow the field order of Variant. The suffix starts with a space because it is
// appended directly to "C2K BC%d TX". The closing byte 0x70 is what PaModeByte gives for section 0
// in PA mode 0: 7 - 0 in the upper four bits and 0 in the lower four.
constexpr CC2kApcClass::Variant kQuassaVariant{
    "CC2kApcClassQuassa", " EVDO",         kC2kQuassaTxNoChannel, "Mid-Tx-PA", "Tx-PA", 6, 0x70,
    &kQuassaLines,        &kQuassaApcLines};

// Builds the section name for one air interface: band class 1 with "EVDO" gives "C2K BC1 TX EVDO",
// the section that also holds the PA control table.
std::string CompensationSection(uint32_t bandClass, const char* airInterface) {
    return C2kText("C2K BC%u TX %s", bandClass, airInterface);
}

// "high temperature 1" and the like: the "%s" of the compensation keys.
std::string CompensationKeyPart(uint32_t paMode, uint32_t temperature) {
    // Temperatures count from 0 in the tables and from 1 in the keys, so PA mode 2 with
    // temperature index 7 gives "low temperature 8".
    return C2kText("%s temperature %u", kPaModeNames[paMode], temperature + 1);
}

}  // namespace

CC2kApcClassQuassa::CC2kApcClassQuassa(IItemHandle* owner, uint32_t handleId)
    : CC2kApcClass(owner, handleId, kQuassaVariant), m_compensations(new CompensationTables[16]()) {
    // The loops over sub-bands stop at the end marker. A list left at zero would instead look like
    // a row of sub-bands on channel 0, so each list starts out filled with the marker.
    for (uint32_t band = 0; band < 16; ++band) {
        for (C2kTempSubbandTable* table :
             {&m_compensations[band].evdoPa, &m_compensations[band].evdoDetector,
              &m_compensations[band].rttPa, &m_compensations[band].rttDetector}) {
            std::fill(std::begin(table->maxChannel), std::end(table->maxChannel),
                      kC2kQuassaTxNoChannel);
        }
    }
}

CC2kApcClassQuassa::~CC2kApcClassQuassa() = default;

// The modulo keeps the index inside the 16 allocated entries. A band class of 16 or more therefore
// shares the tables of a lower one: 17 lands on 1.
CC2kApcClassQuassa::CompensationTables& CC2kApcClassQuassa::CompensationsOf(uint32_t bandClass) {
    return m_compensations[bandClass % 16];
}

const CC2kApcClassQuassa::CompensationTables& CC2kApcClassQuassa::Compensations(
    uint32_t bandClass) const {
    return m_compensations[bandClass % 16];
}

// The EVDO PA table's list answers for both air interfaces, since parsing refuses a 1xRTT list
// that differs. An index past the table gives the end marker, so a caller walking the list sees it
// end there.
uint16_t CC2kApcClassQuassa::SubbandChannel(uint32_t bandClass, uint32_t subband) const {
    return subband < kC2kTxSubbandCount ? Compensations(bandClass).evdoPa.maxChannel[subband]
                                        : kC2kQuassaTxNoChannel;
}

// Picks the section that stands for a PA mode in the coupler loss and sub-band work: the first
// section of mode 0, the middle of mode 1 and the last of mode 2. It returns -1 for an unknown
// mode or one without sections, so callers must test the sign before using the result as an index.
// The sweep evaluation relies on the same choice to decide which power step it keeps.
int32_t CC2kApcClassQuassa::GetPaOctLevelControlForCouplerLossCal(uint32_t bandClass,
                                                                  uint32_t paMode) const {
    if (paMode >= kC2kTxPaModeCount) {
        return -1;
    }
    const int32_t first = GetPaModeStartIndex(bandClass, paMode);
    const int32_t last = GetPaModeEndIndex(bandClass, paMode);
    if (first < 0) {
        return -1;
    }
    switch (paMode) {
        case 0:
            return first;
        case 1:
            // The added 1 rounds an even-sized range up: sections 3 to 5 give 4, and sections 3 to
            // 4 also give 4.
            return (first + last + 1) / 2;
        default:
            return last;
    }
}

uint8_t CC2kApcClassQuassa::PaModeByte(uint32_t section, uint32_t paMode) const {
    // Sections are at most eight (the initial values refuse more), so 7 - section never falls
    // below 0.
    const uint32_t fromTop = 7u - std::min<uint32_t>(section, 7u);
    // The upper four bits count sections down from the top and the lower four hold the PA mode:
    // section 2 in mode 1 gives 5 and 1, which is 0x51.
    return static_cast<uint8_t>((fromTop << 4) | (paMode & 0x0Fu));
}

// The arguments come temperature first, but the array is indexed PA mode first; keep this in mind
// when adding a caller. The modulos wrap an index that is too large onto an existing entry.
double CC2kApcClassQuassa::GetPaSubbandCompensation(uint32_t bandClass, uint32_t t, uint32_t m,
                                                    uint32_t i) const {
    return Compensations(bandClass)
        .evdoPa
        .compensationDb[m % kC2kTxPaModeCount][t % kC2kTxTemperatureCount][i % kC2kTxSubbandCount];
}

void CC2kApcClassQuassa::SetPaSubbandCompensation(uint32_t bandClass, uint32_t t, uint32_t m,
                                                  uint32_t i, double db) {
    CompensationsOf(bandClass)
        .evdoPa
        .compensationDb[m % kC2kTxPaModeCount][t % kC2kTxTemperatureCount][i % kC2kTxSubbandCount] =
        db;
}

double CC2kApcClassQuassa::GetCouplerSubbandCompensation(uint32_t bandClass, uint32_t t, uint32_t m,
                                                         uint32_t i) const {
    return Compensations(bandClass)
        .evdoDetector
        .compensationDb[m % kC2kTxPaModeCount][t % kC2kTxTemperatureCount][i % kC2kTxSubbandCount];
}

void CC2kApcClassQuassa::SetCouplerSubbandCompensation(uint32_t bandClass, uint32_t t, uint32_t m,
                                                       uint32_t i, double db) {
    // The log shows 1/32 dB truncated toward zero, while the table takes the dB value itself: 0.5
    // dB is logged as 16, and -0.05 dB (-1.6 steps) as -1.
    Log(m_handleId,
        "CC2kApcClassQuassa::SetCouplerSubbandCompensation(): Band: %d, Temperature: %d, PA "
        "Mode: %d, Index: %d, compensation: %d",
        bandClass, t, m, i, static_cast<int32_t>(std::trunc(db * 32.0)));
    CompensationsOf(bandClass)
        .evdoDetector
        .compensationDb[m % kC2kTxPaModeCount][t % kC2kTxTemperatureCount][i % kC2kTxSubbandCount] =
        db;
}

// ---- Configuration ----

void CC2kApcClassQuassa::ReadOwnSettings(ConfigReader& reader) {
    CC2kApcClass::ReadOwnSettings(reader);
    // The check's temperature point is one of the tables' eight.
    m_txTemperatureIndex =
        static_cast<uint32_t>(reader.Integer(mmc2k_tx_rows::kTxTemperatureIndex));
}

// ---- Initial values, the phone and the calibration-data file ----

void CC2kApcClassQuassa::ParseCompensationSection(TIniFile& file, uint32_t bandClass,
                                                  const char* airInterface, C2kTempSubbandTable& pa,
                                                  C2kTempSubbandTable& detector) {
    // Fills the PA and detector tables of one air interface from a single section. Both share the
    // channel list and the temperatures; the compensation rows are read separately for each PA
    // mode and temperature.
    const std::string section = CompensationSection(bandClass, airInterface);
    const char* name = section.c_str();
    ConfigReader reader(&file, m_errorStatus);
    // Starting from an empty table keeps a repeated load from mixing new values with those of an
    // earlier one.
    pa = C2kTempSubbandTable{};
    ReadC2kQuassaSubbandChannels(m_handleId, file, section, bandClass, m_errorStatus, pa.maxChannel,
                                 ChannelRefusalDetail::kSectionKeyword);
    const std::vector<int32_t> temperatures = reader.IntegerList(
        InSection(mmc2k_rx_rows::kTemperatures, name), nullptr, kC2kTxTemperatureCount);
    // Bounded by the list and by the table, so a shorter list leaves the remaining temperatures as
    // the reset above set them.
    for (size_t t = 0; t < temperatures.size() && t < kC2kTxTemperatureCount; ++t) {
        pa.temperatureC[t] = static_cast<int8_t>(temperatures[t]);
    }
    // The copy has to happen here: the channels and temperatures are already in place and the
    // compensations still empty. Taken after the loop, it would replace the detector's
    // compensations with those of the PA.
    detector = pa;
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        for (uint32_t t = 0; t < kC2kTxTemperatureCount; ++t) {
            const std::string part = CompensationKeyPart(m, t);
            const std::vector<double> gains = reader.RealList(
                InSection(rows::kQuassaPaCompensation, name), part.c_str(), kC2kTxSubbandCount);
            // The copy has no bound of its own. It depends on the count passed to the reader
            // keeping the list within one row of the table.
            std::copy(gains.begin(), gains.end(), pa.compensationDb[m][t]);
            const std::vector<double> detectors =
                reader.RealList(InSection(rows::kQuassaDetectorCompensation, name), part.c_str(),
                                kC2kTxSubbandCount);
            std::copy(detectors.begin(), detectors.end(), detector.compensationDb[m][t]);
        }
    }
}

void CC2kApcClassQuassa::ParseCompensationInitialValues(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "CC2kApcClassQuassa::ParseCompensationInitialValues() %d", bandClass);
    CompensationTables& tables = CompensationsOf(bandClass);
    ParseCompensationSection(file, bandClass, kEvdo, tables.evdoPa, tables.evdoDetector);
    ParseCompensationSection(file, bandClass, kRtt, tables.rttPa, tables.rttDetector);
    // Each delta is measured on an EVDO sub-band and added at the same index of the 1xRTT
    // tables: the two lists must name the same sub-bands.
    if (std::memcmp(tables.evdoPa.maxChannel, tables.rttPa.maxChannel,
                    sizeof tables.evdoPa.maxChannel) != 0) {
        // The whole lists are compared, end markers included, so a list that merely stops earlier
        // is refused as well. The error names the 1xRTT section, with the EVDO one as the
        // reference.
        const std::string section = CompensationSection(bandClass, kRtt);
        LogError(m_handleId, "INI's [%s] %s, channel number list must equal the one of [%s].",
                 section.c_str(), rows::kSubbandChannels.key,
                 CompensationSection(bandClass, kEvdo).c_str());
        m_errorStatus.SetError(
            kInvalidIniValue,
            ErrorDetailSectionKeyword(section.c_str(), rows::kSubbandChannels.key).c_str());
        throw m_errorStatus;
    }
}

// Sends just the EVDO pair, which is what the initial values put into the phone's sub-band
// records. The 1xRTT pair goes out with the full set in WriteNvramDataByBand.
void CC2kApcClassQuassa::WriteSubbandCompensationByBand(uint32_t bandClass) {
    Log(m_handleId, "CC2kApcClassQuassa::WriteSubbandCompensationByBand() %d", bandClass);
    const CompensationTables& tables = CompensationsOf(bandClass);
    WriteRecord(bandClass, kC2kQuassaEvdoPaSubbandRecordType, &tables.evdoPa, sizeof tables.evdoPa);
    WriteRecord(bandClass, kC2kQuassaEvdoDetectorSubbandRecordType, &tables.evdoDetector,
                sizeof tables.evdoDetector);
}

void CC2kApcClassQuassa::WriteInitialSubbands(uint32_t bandClass) {
    WriteSubbandCompensationByBand(bandClass);
}

void CC2kApcClassQuassa::CalInitNvram() {
    Calls().QUOR_C2K_CalInitNvramEx_r(static_cast<int>(m_handleId), kInitTimeoutMs, 0, 1);
}

void CC2kApcClassQuassa::WriteNvramDataByBand(uint32_t bandClass) {
    Log(m_handleId, "CC2kApcClassQuassa::WriteNvramDataByBand() %d", bandClass);
    const BandTables& tables = Tables(bandClass);
    const CompensationTables& compensations = CompensationsOf(bandClass);
    WriteRecord(bandClass, kC2kQuassaPaControlRecordType, &tables.paControl,
                sizeof tables.paControl);
    WriteRecord(bandClass, kC2kQuassaCouplerLossRecordType, &tables.couplerLoss,
                sizeof tables.couplerLoss);
    // Pairs each record type with its table so that one loop can write the four. The pointers
    // refer to the band's own tables, and sizeof *table is the size of the whole structure, not of
    // the pointer.
    const std::pair<unsigned int, const C2kTempSubbandTable*> records[] = {
        {kC2kQuassaEvdoPaSubbandRecordType, &compensations.evdoPa},
        {kC2kQuassaEvdoDetectorSubbandRecordType, &compensations.evdoDetector},
        {kC2kQuassa1xPaSubbandRecordType, &compensations.rttPa},
        {kC2kQuassa1xDetectorSubbandRecordType, &compensations.rttDetector},
    };
    for (const auto& [type, table] : records) {
        WriteRecord(bandClass, type, table, sizeof *table);
    }
}

void CC2kApcClassQuassa::DumpCompensationSection(TIniFile& file, uint32_t bandClass,
                                                 const char* airInterface,
                                                 const C2kTempSubbandTable& pa,
                                                 const C2kTempSubbandTable& detector) {
    // Writes the section with the same key rows the parser reads, so the two must change together.
    // Channels and temperatures come from the PA table alone, because parsing gives the detector
    // table the same ones.
    const std::string section = CompensationSection(bandClass, airInterface);
    auto write = [&](const std::string& key, const std::string& text) {
        CheckCalibrationDataWritten(m_handleId,
                                    file.WriteString(section.c_str(), key.c_str(), text.c_str()),
                                    section.c_str());
    };
    std::string channels;
    // The list is written at full length, end markers included, not cut at the first unused entry.
    for (size_t k = 0; k < kC2kTxSubbandCount; ++k) {
        channels += (k != 0 ? "," : "") + std::to_string(pa.maxChannel[k]);
    }
    write(rows::kSubbandChannels.key, channels);
    std::string temperatures;
    for (size_t t = 0; t < kC2kTxTemperatureCount; ++t) {
        // The temperature is a small integer type; std::to_string promotes it to int, so -20 is
        // written as "-20" and not as a character.
        temperatures += (t != 0 ? "," : "") + std::to_string(pa.temperatureC[t]);
    }
    write(mmc2k_rx_rows::kTemperatures.key, temperatures);
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        for (uint32_t t = 0; t < kC2kTxTemperatureCount; ++t) {
            const std::string part = CompensationKeyPart(m, t);
            std::string gains;
            std::string detectors;
            for (size_t k = 0; k < kC2kTxSubbandCount; ++k) {
                gains += (k != 0 ? "," : "") + C2kText("%.5lf", pa.compensationDb[m][t][k]);
                detectors +=
                    (k != 0 ? "," : "") + C2kText("%.5lf", detector.compensationDb[m][t][k]);
            }
            write(ConfigKeyName(rows::kQuassaPaCompensation, part.c_str()), gains);
            write(ConfigKeyName(rows::kQuassaDetectorCompensation, part.c_str()), detectors);
        }
    }
}

void CC2kApcClassQuassa::DumpCompensationCalibrationData(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, "CC2kApcClassQuassa::DumpCompensationCalibrationData() %d", bandClass);
    const CompensationTables& tables = CompensationsOf(bandClass);
    DumpCompensationSection(file, bandClass, kEvdo, tables.evdoPa, tables.evdoDetector);
    DumpCompensationSection(file, bandClass, kRtt, tables.rttPa, tables.rttDetector);
}

// ---- Sub-band calibration ----

void CC2kApcClassQuassa::ClearDeltas() {
    // The deltas carry no band class, so values left behind would be added to whichever band is
    // evaluated next.
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        std::fill(std::begin(m_paDeltaDb[m]), std::end(m_paDeltaDb[m]), 0.0);
        std::fill(std::begin(m_detectorDeltaDb[m]), std::end(m_detectorDeltaDb[m]), 0.0);
    }
}

// For each PA mode, measures the mid channel as the reference and then the other sub-bands, twice
// each: once at the mode's reference section for the PA delta, and once at the coupler loss power
// for the detector delta. The tables are not touched here; the deltas wait for EndBandCalibration.
void CC2kApcClassQuassa::StartSubbandCalibration(uint32_t bandClass, uint32_t /*rfMode*/) {
    RunLoggingAsFailed(
        m_handleId, Qualified("StartSubbandCalibration").c_str(), m_errorStatus, [&] {
            Log(m_handleId, "CC2kApcClassQuassa::StartSubbandCalibration()");
            AddReportLine("[Subband calibration]");
            // A band class measures its own deltas: none is left from the one before.
            ClearDeltas();
            const uint16_t mid = m_midChannel[bandClass];
            // The loop below must recognise the reference sub-band by its index, so the mid
            // channel has to lie in one of the band's sub-bands before anything is transmitted.
            const uint32_t midIndex = GetSubbandIndexByUarfcn(bandClass, mid);
            RequireMidChannelSubband(midIndex, kNoSubband);
            const double offset = WantedOffset(bandClass, 0);
            const uint32_t subbands = GetTxChannelCount(bandClass);
            int32_t pd = 0;
            for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
                const int32_t reference = GetPaOctLevelControlForCouplerLossCal(bandClass, m);
                if (reference < 0) {
                    // A PA mode without sections is passed over; its deltas stay at the zeros set
                    // above and leave its compensations unchanged.
                    continue;
                }
                const uint32_t s = static_cast<uint32_t>(reference);
                const int32_t prf = GetPrfByPaOctLevelControlIndex(bandClass, s);
                TesterChangeExpectedPower(prf);
                const double r = SampleTxPowerSubbandCal(bandClass, mid, s, prf, false, &pd);
                // The detector is read at the mode's coupler loss power, not at the nominal power
                // of section s, so it needs a section of its own. The defaults are 23, 6 and 0 dBm
                // for the three modes.
                const int32_t prfc = m_couplerLossCalPrf[m];
                const uint32_t sc =
                    static_cast<uint32_t>(GetPaOctLevelControlIndexByPower(bandClass, m, prfc));
                TesterChangeExpectedPower(prfc);
                // This mid-channel power appears in the report lines only. The detector delta
                // below is computed from the sub-band's own power and reading.
                const double rc = SampleTxPowerSubbandCal(bandClass, mid, sc, prfc, true, &pd);
                AddReportLine(
                    "Band, PA Mode, UARFCN, Prf, Reference Power, TX Power, PD Report, PA "
                    "Compensation, Coupler Compensation");
                for (uint32_t i = 0; i < subbands; ++i) {
                    m_owner->CheckIfUserTerminate();
                    // The mid channel is the reference, so its deltas are zero by definition and
                    // it is not measured again.
                    if (i == midIndex) {
                        m_paDeltaDb[m][i] = 0.0;
                        m_detectorDeltaDb[m][i] = 0.0;
                        continue;
                    }
                    const uint16_t c = GetSubbandMaxUarfcn(bandClass, m, i);
                    if (c == kC2kQuassaTxNoChannel) {
                        break;
                    }
                    // No detector reading is requested here, so pd comes back as 0 and the first
                    // report line shows 0 for it. The second sample below fills pd for the
                    // detector delta.
                    const double t = SampleTxPowerSubbandCal(bandClass, c, s, prf, false, &pd);
                    // The delta is the sub-band's power relative to the mid channel at the same
                    // section and nominal power: 22.9 dBm against a reference of 23.4 dBm gives
                    // -0.5 dB. It is checked before it is stored.
                    const double d = t - r;
                    RequirePaCompensation(bandClass, d, c);
                    m_paDeltaDb[m][i] = d;
                    AddReportLine(C2kText("%d, %d, %d, %d, %f, %f, %f, %f, %s", bandClass, m, c,
                                          prf, r, t, pd / 32.0, d, "N/A"));
                    const double t2 = SampleTxPowerSubbandCal(bandClass, c, sc, prfc, true, &pd);
                    // The report is in 1/32 dB and the wanted offset is taken off the measured
                    // power first. With 23.1 dBm measured, an offset of 0.5 dB and a report of 720
                    // (22.5 dBm), the delta is 22.6 - 22.5 = 0.1 dB.
                    const double e = (t2 - offset) - pd / 32.0;
                    RequireDetectorCompensation(bandClass, e, c);
                    m_detectorDeltaDb[m][i] = e;
                    AddReportLine(C2kText("%d, %d, %d, %d, %f, %f, %f, %s, %f", bandClass, m, c,
                                          prfc, rc, t2, pd / 32.0, "N/A", e));
                }
            }
        });
}

// Adds the measured deltas to the loaded compensations. A delta has no temperature of its own, so
// it shifts each temperature point alike and in both air interfaces: -0.5 dB turns 0.25 into
// -0.25. Because it adds rather than assigns, the deltas must be cleared afterwards.
void CC2kApcClassQuassa::EvaluateSubbandCompensationResult(uint32_t bandClass) {
    Log(m_handleId, "CC2kApcClassQuassa::EvaluateSubbandCompensationResult()");
    LogNoHeader(m_handleId,
                "PaMode, tempIdx, freqIdx, PaGainDelta, PGEVDOComp, PG1xRTTComp, "
                "CouplerLossDelta, CLEVDOComp, CL1xRTTComp");
    CompensationTables& tables = CompensationsOf(bandClass);
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        for (uint32_t t = 0; t < kC2kTxTemperatureCount; ++t) {
            for (uint32_t i = 0; i < kC2kTxSubbandCount; ++i) {
                // The EVDO list ends the loop for the 1xRTT tables too, which holds because
                // parsing requires equal lists.
                if (tables.evdoPa.maxChannel[i] == kC2kQuassaTxNoChannel) {
                    break;
                }
                const double pa = m_paDeltaDb[m][i];
                const double pd = m_detectorDeltaDb[m][i];
                tables.evdoPa.compensationDb[m][t][i] += pa;
                tables.rttPa.compensationDb[m][t][i] += pa;
                tables.evdoDetector.compensationDb[m][t][i] += pd;
                tables.rttDetector.compensationDb[m][t][i] += pd;
                LogNoHeader(m_handleId, "%6d, %7d, %7d, %11f, %10f, %11f, %16f, %10f, %11f", m, t,
                            i, pa, tables.evdoPa.compensationDb[m][t][i],
                            tables.rttPa.compensationDb[m][t][i], pd,
                            tables.evdoDetector.compensationDb[m][t][i],
                            tables.rttDetector.compensationDb[m][t][i]);
            }
        }
    }
    // Added once: the next band class (or a second evaluation) starts from none.
    ClearDeltas();
}

void CC2kApcClassQuassa::EndBandCalibration(uint32_t bandClass, uint32_t /*rfMode*/,
                                            bool /*subbands*/) {
    // The sub-band flag is not consulted: deltas cleared by the previous evaluation add nothing
    // unless a measurement has filled them since.
    EvaluateSubbandCompensationResult(bandClass);
}

// Derives the same deltas as StartSubbandCalibration from the readings of one fast-hopping sweep.
// It needs the mid channel's power and detector error per power step, so those must already have
// been set from this sweep. It stores deltas only; EvaluateSubbandCompensationResult adds them to
// the compensations.
void CC2kApcClassQuassa::EvaluateTxSubbandCalibrationResult(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % 16;
    Log(m_handleId, "CC2kApcClassQuassa::EvaluateTxSubbandCalibrationResult() band(%d)", band);
    LogNoHeader(m_handleId,
                " ID, Freq. , %6s, Power Step, %5s, PA mode, section, %11s, %10s, %10s, %10s, %8s, "
                "%11s, %3s, %15s",
                "UARFCN", "Prf", "INI PA Gain", "TX power", "PD report", "Diff.", "back-off",
                "PA FreqComp", "", "PD FreqComp");
    ClearDeltas();
    CompensationTables& tables = CompensationsOf(band);
    const uint32_t powers = plan.powerSteps;
    const uint32_t sections = GetPaSectionCount(band);
    const double offset = WantedOffset(band, 0);
    const uint32_t channels = GetTxChannelCount(band);
    // Limited by the sweep's frequency steps, the table's length and the band's channels,
    // whichever is smallest, as f indexes all three.
    const uint32_t frequencies = std::min<uint32_t>(
        std::min<uint32_t>(plan.instrumentPlan.frequencyStepCount, kC2kTxSubbandCount), channels);
    for (uint32_t f = 0; f < frequencies; ++f) {
        tables.evdoDetector.maxChannel[f] = tables.evdoPa.maxChannel[f];
        for (uint32_t p = 0; p < powers && p < sections; ++p) {
            // The readings are laid out frequency by frequency with the power steps inside: with 8
            // power steps, frequency 2 and power 3 give reading 19.
            const uint32_t k = f * powers + p;
            if (k >= kC2kFhcResultReadings) {
                break;
            }
            const C2kFhcTxStep& step = plan.request.tx[k];
            const uint32_t m = step.paMode % kC2kTxPaModeCount;
            const double power = plan.result.txDbm[k];
            const double pd = plan.confirm.pdDbm[k];
            const double paComp = power - m_midPowerDbm[p];
            // The step's detector error is the reading minus the power without the wanted offset,
            // and it is subtracted from the mid channel's error at the same power step. With a mid
            // error of 0.3 dB, a reading of 22.5, a power of 23.1 and an offset of 0.5, the step's
            // error is -0.1 and the result 0.4 dB.
            const double pdComp = m_midDetectorErrorDb[p] - (pd - (power - offset));
            // A PA mode can span several power steps but has one delta per sub-band, so only the
            // step at its reference section is stored. The comparison takes power step p to be
            // section p. The other steps are just logged, without the (*) and (#) marks.
            const bool kept =
                GetPaOctLevelControlForCouplerLossCal(band, m) == static_cast<int32_t>(p);
            if (kept) {
                m_paDeltaDb[m][f] = paComp;
                m_detectorDeltaDb[m][f] = pdComp;
            }
            LogNoHeader(m_handleId,
                        "%3d, %5d , %6d, %10d, %5d, %7d, %7d, %11.5f, %10.3f, %10.5f, %10.3f, "
                        "%8.2f, %11.5f, %3s, %15.5f %3s",
                        k, f, step.channel, p, static_cast<int32_t>(std::trunc(step.prfDbm)),
                        step.paMode, step.section, step.paGainDb, power, pd,
                        power - (std::trunc(step.prfDbm) + offset), 24 - std::trunc(step.prfDbm),
                        paComp, kept ? "(*)" : "", pdComp, kept ? "(#)" : "");
        }
    }
    // Entries past the band's channel count get the end marker and zero compensations in the EVDO
    // pair, so that loops over the list stop there and no stale values go out with the records.
    for (uint32_t i = channels; i < kC2kTxSubbandCount; ++i) {
        for (C2kTempSubbandTable* table : {&tables.evdoPa, &tables.evdoDetector}) {
            table->maxChannel[i] = kC2kQuassaTxNoChannel;
            for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
                for (uint32_t t = 0; t < kC2kTxTemperatureCount; ++t) {
                    table->compensationDb[m][t][i] = 0.0;
                }
            }
        }
    }
}

// ---- Check ----

void CC2kApcClassQuassa::CheckCouplerSubbabndCompensation(uint32_t bandClass, uint32_t paMode,
                                                          double compensation) {
    // Takes the PA mode as well, so this overload hides the base class's two-argument one within
    // this class. The mode number goes into the item name: mode 1 is checked as
    // "Tx-PA1-CouplerCompensation".
    Log(m_handleId,
        "CC2kApcClassQuassa::CheckCouplerSubbabndCompensation(): Band: %d, PA Mode: %d, "
        "compensation: %f",
        bandClass, paMode, compensation);
    const Limits& limits = m_limits[bandClass];
    CheckCompensation("CheckCouplerSubbabndCompensation",
                      "Tx-PA" + std::to_string(paMode) + "-CouplerCompensation", bandClass,
                      compensation, limits.detectorCompensationMin, limits.detectorCompensationMax,
                      "Coupler Loss Subband Compensation");
}

// Checks the EVDO tables at the one configured temperature point, for each PA mode and each
// sub-band up to the end marker. The 1xRTT tables and the other temperatures are not compared with
// the limits here.
void CC2kApcClassQuassa::CheckSubbandCompensations(uint32_t bandClass) {
    const CompensationTables& tables = CompensationsOf(bandClass);
    const uint32_t t = m_txTemperatureIndex % kC2kTxTemperatureCount;
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        for (uint32_t i = 0; i < kC2kTxSubbandCount; ++i) {
            const uint16_t channel = tables.evdoPa.maxChannel[i];
            if (channel == kC2kQuassaTxNoChannel) {
                break;
            }
            // Neither check receives the channel as an argument, so it has to be given to the
            // report manager before they run.
            m_reportManager.SetProperty(3, channel);
            CheckPaGainSubbandCompensation(bandClass, m, tables.evdoPa.compensationDb[m][t][i]);
            CheckCouplerSubbabndCompensation(bandClass, m,
                                             tables.evdoDetector.compensationDb[m][t][i]);
        }
    }
}

}  // namespace QUORCalibrationLibrary
