/*
 * Calibrates the transmit power of a C2K phone: PA gains per power section, coupler losses per PA
 * mode and compensations per sub-band channel. The tables for 16 band classes sit in m_tables;
 * they are filled from the INI file, corrected from measurements, then sent as NVRAM records and
 * dumped to a file. Corrections come either stepwise, with DutTx sending one level at a time, or
 * from a fast-hopping plan arranged as a whole and evaluated afterwards. Tables hold dB, while the
 * integer gain and loss accessors use 1/32 dB. Initial values must be loaded before either path,
 * because both read sections and channels from the tables.
 */
#include "items/c2k/c2k_apc_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/c2k/c2k_text.h"
#include "items/base/c2k/c2k_tx_config_rows.h"
#include "items/base/reading_judgement.h"
#include "items/c2k/c2k_swept_levels.h"
#include "items/c2k/mmc2k_pa_gain_search.h"
#include "items/c2k/mmc2k_tx_calibration_sections.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

namespace mm = mmc2k_tx_rows;
namespace rows = c2k_tx_rows;

constexpr unsigned int kTimeoutMs = 5000;
// CalInitNvram alone uses this longer wait, 8 s against the 5 s that the other timed calls to the
// phone get.
constexpr unsigned int kInitTimeoutMs = 8000;
constexpr uint32_t kControlModeCalibrating = 2;
// The position in this array is the PA mode number used throughout: 0 is high, 1 middle, 2 low.
// Parsing and dumping both index it, so a changed order would attach compensations to the wrong
// mode.
constexpr const char* kPaModeKeys[kC2kTxPaModeCount] = {"PA high mode", "PA middle mode",
                                                        "PA low mode"};
// Pairs by position with the startEnd arrays in ParsePaControlInitialValues and
// DumpPaControlCalibrationData. All three must keep the same order, or a dumped file would load
// back with its limits exchanged.
constexpr const char* kStartEndKeys[4] = {"Start0", "End0", "Start1", "End1"};
constexpr int32_t kToolFlowException = 3000;
constexpr int32_t kRfPerformanceFailed = 4000;
// The default mid channel of each band class.
constexpr uint16_t kDefaultMidChannel[16] = {384, 600, 79,  76,  325, 210, 525, 70,
                                             25,  25,  820, 160, 139, 525, 525, 300};
// The closing Tx AGC set-up: the phone's own control at its usual high power section.
constexpr double kClosingWantedDbm = 24.0;
constexpr double kClosingPaGainDb = 30.0;
constexpr uint16_t kClosingDcdc = 3400;
// Chip 3: the PA control table in "C2K BC%d TX", sub-band lists ended by channel 0, and a
// detector reading announced by 7.
constexpr C2kTxPowerLines kChip3Lines = {
    "CC2kApcClass::ParseCalibrationConfig()",
    "CC2kApcClass::TesterPreSetting()",
    "CC2kApcClass::TesterChangeBandForMidChannel() %d",
    "CC2kApcClass::SampleTxPower() Band: %d, UARFCN: %d, PA Mode: %d, PRF: %d",
    "CC2kApcClass::SampleTxPower() = %f",
    "CC2kApcClass::InitiatePdMeasurement()",
    "CC2kApcClass::InitiatePdMeasurement() = %f",
    "CC2kApcClass::StartCalibration()",
    "CC2kApcClass::StartPaControlLevelCalibration()",
    "CC2kApcClass::StartPaControlLevelCalibrationByIndex()",
    "CC2kApcClass::SampleTxPowerPaCal()",
    "CC2kApcClass::PowerTrackingTerminated()",
    "CC2kApcClass::CouplerLossEvaluation()",
    "CC2kApcClass::StartCouplerLossCalibration()",
    "CC2kApcClass::SampleTxPowerCouplerLossCal()",
    "CC2kApcClass::InitiatePdMeasurementCouplerLossCal()",
    "CC2kApcClass::WriteCalibrationData()",
    "CC2kApcClass::StartCheck()",
};
// The lines the item logs under its class name.
constexpr C2kApcLines kChip3ApcLines = {
    "CC2kApcClass::GetPrfByPaOctLevelControlIndex(): Band: %d, PA Control Index: %d, PRF: %f",
    "CC2kApcClass::SetCouplerLossByPaMode(): Band: %d, PA Mode: %d, coupler_loss: %d (%.3lf dB)",
    "CC2kApcClass::GetSubbandMaxUarfcn(): Band: %d, PA Mode: %d, Index: %d, UARFCN: %d",
    "CC2kApcClass::ParsePaControlInitialValues() %d",
    "CC2kApcClass::ParseCompensationInitialValues() %d",
    "CC2kApcClass::ZeroSubbandCompensationByBand() %d",
    "CC2kApcClass::WriteNvramDataByBand() %d",
    "CC2kApcClass::DumpPaControlCalibrationData() %d",
    "CC2kApcClass::DumpCompensationCalibrationData() %d",
    "CC2kApcClass::PopulateInitialValues()",
    "CC2kApcClass::ArrangeDutCalibrationPlan() band(%d)",
    "CC2kApcClass::ArrangeDutFrequencySteps() band(%d)",
    "CC2kApcClass::EvaluateCalibrationResult() band(%d)",
    "CC2kApcClass::EvaluateTxSubbandCalibrationResult() band(%d)",
    "CC2kApcClass::DutTx(): OctLevelIndex: %d",
    "CC2kApcClass::SampleTxPowerSubbandCal()",
    "CC2kApcClass::InitiatePdMeasurementSubbandCal()",
    "CC2kApcClass::StartSubbandCalibration()",
    "CC2kApcClass::CheckPaGainDac(): Band: %d, PA Mode: %d, PA Gain DAC: %d",
    "CC2kApcClass::CheckCouplerLossDac(): Band: %d, PA Mode: %d, DAC: %d",
    "CC2kApcClass::CheckPaGainSubbandCompensation(): Band: %d, compensation: %f",
    "CC2kApcClass::CheckCouplerSubbabndCompensation(): Band: %d, compensation: %f",
    "CC2kApcClass::StartValueCheck() %d",
};
// Filled by position, so the order has to follow the members of Variant. Neighbouring entries
// share types, and two exchanged values would still build. The line tables it points to hold
// printf formats, whose conversions must match the arguments given at the Log calls.
constexpr CC2kApcClass::Variant kChip3Variant{
    "CC2kApcClass", "", 0, "MidUL-Tx-PA", "MidUL-Tx-PA", 7, 0, &kChip3Lines, &kChip3ApcLines};

// Converts dB to whole 1/32 dB steps and drops the rest towards zero, for negative values too:
// 30.8 dB is 985.6 steps and gives 985, while -0.05 dB is -1.6 steps and gives -1.
int32_t ThirtySecondsOf(double valueDb) {
    return static_cast<int32_t>(std::trunc(valueDb * 32.0));
}

// Builds the comma-separated lists of the calibration-data file. The format callable must return a
// std::string, because its result is appended to a plain character literal; a number returned
// there would turn the addition into pointer arithmetic. A count of zero gives an empty text.
template <typename T, typename Format>
std::string Joined(const T* values, size_t count, Format format) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i != 0 ? "," : "") + format(values[i]);
    }
    return text;
}

// Five decimals are just enough to write any multiple of 1/32 dB exactly, since 1/32 is 0.03125. A
// gain of 975 steps is written as 30.46875 and reads back as the same 975 steps.
std::string Real5(double value) {
    return C2kText("%.5lf", value);
}

}  // namespace

// Chooses the chip 3 settings and leaves the work to the constructor below, which accepts any
// variant.
CC2kApcClass::CC2kApcClass(IItemHandle* owner, uint32_t handleId)
    : CC2kApcClass(owner, handleId, kChip3Variant) {}

// The base is built before the members, so its settings come from the variant parameter and not
// from m_variant, which does not exist yet at that point. The empty parentheses after the array
// value-initialise the tables of all 16 band classes.
CC2kApcClass::CC2kApcClass(IItemHandle* owner, uint32_t handleId, const Variant& variant)
    : C2kTxPowerRoutine(owner, handleId,
                        {variant.name, false, kDefaultMidChannel, false, variant.lines}),
      m_variant(variant),
      m_tables(new BandTables[16]()) {}

CC2kApcClass::~CC2kApcClass() = default;

// ---- Tables ----

std::string CC2kApcClass::SectionName(uint32_t bandClass) const {
    // Loading and dumping both take their section name from here, so a dumped file uses the names
    // that the parser looks for. Band class 1 gives a name starting with "C2K BC1 TX", followed by
    // the suffix of the variant.
    return C2kText("C2K BC%u TX", bandClass) + m_variant.sectionSuffix;
}

// An index past the table gives the same value that ends a shorter list, so callers can treat a
// full list and an ended one alike. The channel is read from the PA table; the coupler table
// carries a copy.
uint16_t CC2kApcClass::SubbandChannel(uint32_t bandClass, uint32_t subband) const {
    return subband < kC2kTxSubbandCount ? Tables(bandClass).paSubbands.subbands[subband].maxChannel
                                        : m_variant.noChannel;
}

// The remainder keeps the index inside the 16 tables whatever the caller passes. It also means
// that 17 reaches the tables of band class 1, so a band class should be in range before it gets
// here.
CC2kApcClass::BandTables& CC2kApcClass::TablesOf(uint32_t bandClass) {
    return m_tables[bandClass % 16];
}

const CC2kApcClass::BandTables& CC2kApcClass::Tables(uint32_t bandClass) const {
    return m_tables[bandClass % 16];
}

// Gives null for a section outside the table. Both limits are needed: the count is read from the
// configuration and may be larger than the array, while a smaller count leaves entries at the end
// that are not in use.
const C2kPaOctLevel* CC2kApcClass::SectionOf(uint32_t bandClass, uint32_t section) const {
    const C2kPaControlTable& table = Tables(bandClass).paControl;
    if (section >= table.sectionCount || section >= kC2kPaSectionCount) {
        return nullptr;
    }
    return &table.sections[section];
}

// Uses the same two limits as SectionOf, so every index below this count has an entry there.
uint32_t CC2kApcClass::GetPaSectionCount(uint32_t bandClass) const {
    return std::min<uint32_t>(Tables(bandClass).paControl.sectionCount, kC2kPaSectionCount);
}

int32_t CC2kApcClass::GetPaOctLevelControlForCouplerLossCal(uint32_t bandClass,
                                                            uint32_t paMode) const {
    // High mode uses its first section and the other modes their last one.
    // EvaluateCalibrationResult compares this index with the power step to decide which reading
    // corrects the coupler loss of the mode. A negative result means that there is no such
    // section.
    if (paMode >= kC2kTxPaModeCount) {
        return -1;
    }
    return paMode == 0 ? GetPaModeStartIndex(bandClass, paMode)
                       : GetPaModeEndIndex(bandClass, paMode);
}

// The sub-band compensation of a mode is measured on the last section of that mode. Both the
// stepwise and the fast-hopping path ask here, so they keep readings from the same section.
int32_t CC2kApcClass::GetPaOctLevelControlForSubbandCal(uint32_t bandClass, uint32_t paMode) const {
    return GetPaModeEndIndex(bandClass, paMode);
}

int32_t CC2kApcClass::GetPaOctLevelControlIndexByPower(uint32_t bandClass, uint32_t paMode,
                                                       int32_t powerDbm) const {
    // Searches the sections of the mode from the last to the first and takes the first one found
    // whose PRF reaches the wanted power. With PRFs of 24, 20 and 16 dBm and a wanted 18, the
    // section of 16 is passed over and that of 20 chosen. If none reaches the power, the first
    // section of the mode is used.
    const int32_t first = GetPaModeStartIndex(bandClass, paMode);
    const int32_t last = GetPaModeEndIndex(bandClass, paMode);
    // A mode without sections falls back to section 0, so the result can be used as an index but
    // does not tell the caller that the mode is absent. CouplerReference tests for that before it
    // calls.
    if (first < 0) {
        return 0;
    }
    for (int32_t s = last; s >= first; --s) {
        const double prf = Tables(bandClass).paControl.sections[s].prfDbm;
        // The added 0.1 dB lets a PRF held slightly below a whole number still count as that
        // number: 19.95 becomes 20.05 and is cut to 20, which satisfies a request for 20 dBm.
        if (static_cast<int32_t>(std::trunc(prf + 0.1)) >= powerDbm) {
            return s;
        }
    }
    return first;
}

int32_t CC2kApcClass::GetPrfByPaOctLevelControlIndex(uint32_t bandClass, uint32_t section) const {
    const C2kPaOctLevel* entry = SectionOf(bandClass, section);
    // The line shows the section's PRF as the table holds it; the caller gets its whole dBm.
    const double prfDbm = entry != nullptr ? entry->prfDbm : -1.0;
    Log(m_handleId, m_variant.apcLines->getPrfByPaOctLevelControlIndex, bandClass, section, prfDbm);
    return static_cast<int32_t>(std::trunc(prfDbm));
}

// Gives -1 for a section outside the table. An entry whose mode letter was missing in the
// configuration gives 3, which is not a valid index into the arrays kept per PA mode.
int32_t CC2kApcClass::GetPaModeByPaOctLevelControlIndex(uint32_t bandClass,
                                                        uint32_t section) const {
    const C2kPaOctLevel* entry = SectionOf(bandClass, section);
    return entry != nullptr ? static_cast<int32_t>(entry->paMode) : -1;
}

int32_t CC2kApcClass::GetPaGainByPaOctLevelControlIndex(uint32_t bandClass,
                                                        uint32_t section) const {
    const C2kPaOctLevel* entry = SectionOf(bandClass, section);
    // The table keeps dB and the calling routine works in 1/32 dB, so reading a gain cuts it to a
    // whole step. A corrected gain with a finer fraction stays exact in the table itself.
    return entry != nullptr ? ThirtySecondsOf(entry->paGainDb) : -1;
}

// The counterpart of the getter above: takes 1/32 dB steps and stores dB, so 975 becomes 30.46875.
// Values outside 16 bits are held at the limits, -1024 dB and 1023.96875 dB, instead of wrapping
// to the other sign. A section outside the table is ignored.
void CC2kApcClass::SetPaGainByPaOctLevelControlIndex(uint32_t bandClass, uint32_t section,
                                                     int32_t gain) {
    if (SectionOf(bandClass, section) == nullptr) {
        return;
    }
    TablesOf(bandClass).paControl.sections[section].paGainDb =
        static_cast<int16_t>(std::clamp<int32_t>(gain, INT16_MIN, INT16_MAX)) / 32.0;
}

int32_t CC2kApcClass::GetCouplerLossByPaMode(uint32_t bandClass, uint32_t paMode) const {
    return ThirtySecondsOf(Tables(bandClass).couplerLoss.lossDb[paMode % kC2kTxPaModeCount]);
}

// Takes 1/32 dB steps and limits them to 16 bits like the PA gain. The log line shows the step
// count as it was passed in beside the dB value after limiting, so the two differ when the limit
// was applied.
void CC2kApcClass::SetCouplerLossByPaMode(uint32_t bandClass, uint32_t paMode, int32_t loss) {
    const double db = static_cast<int16_t>(std::clamp<int32_t>(loss, INT16_MIN, INT16_MAX)) / 32.0;
    Log(m_handleId, m_variant.apcLines->setCouplerLossByPaMode, bandClass, paMode, loss, db);
    TablesOf(bandClass).couplerLoss.lossDb[paMode % kC2kTxPaModeCount] = db;
}

// Counts the channels up to the first end mark. Whatever stands after that mark is not counted: a
// list of 25, 300, end mark, 700 has two channels.
uint32_t CC2kApcClass::GetTxChannelCount(uint32_t bandClass) const {
    uint32_t count = 0;
    while (count < kC2kTxSubbandCount && SubbandChannel(bandClass, count) != m_variant.noChannel) {
        ++count;
    }
    return count;
}

// Looks for an exact match and not for the range a channel lies in. A channel between the tops of
// two sub-bands therefore gives kNoSubband, and the mid channel has to be listed itself to be
// found. With duplicates the first one wins.
uint32_t CC2kApcClass::GetSubbandIndexByUarfcn(uint32_t bandClass, uint16_t channel) const {
    for (uint32_t k = 0; k < kC2kTxSubbandCount; ++k) {
        if (SubbandChannel(bandClass, k) == channel) {
            return k;
        }
    }
    return kNoSubband;
}

// The PA mode goes into the log line only; the sub-band channels are common to all modes of a
// band.
uint16_t CC2kApcClass::GetSubbandMaxUarfcn(uint32_t bandClass, uint32_t paMode,
                                           uint32_t subband) const {
    const uint16_t channel = SubbandChannel(bandClass, subband);
    Log(m_handleId, m_variant.apcLines->getSubbandMaxUarfcn, bandClass, paMode, subband, channel);
    return channel;
}

// ---- Configuration ----

void CC2kApcClass::PrepareConfig() {
    ParseC2kCalibrationConfig(m_handleId, m_owner->GetCfg());
}

void CC2kApcClass::ReadOwnSettings(ConfigReader& reader) {
    m_couplerLossCalMode = static_cast<uint32_t>(reader.Integer(rows::kCouplerLossCalMode));
    m_calType = static_cast<uint8_t>(reader.Integer(rows::kCalType));
    const std::vector<double> prfs =
        reader.RealList(rows::kCouplerLossCalPrf, nullptr, kC2kTxPaModeCount);
    // Configured powers are cut to whole dBm, so 23.7 becomes 23. A mode without an entry in the
    // list gets 0, so no value from an earlier read stays behind.
    for (uint32_t mode = 0; mode < kC2kTxPaModeCount; ++mode) {
        m_couplerLossCalPrf[mode] =
            mode < prfs.size() ? static_cast<int32_t>(std::trunc(prfs[mode])) : 0;
    }
}

// One configured offset fills both slots, so a reader of either slot gets the same number. The
// offset is the difference between the power at the instrument and the PRF: the evaluation expects
// PRF plus offset at the instrument.
void CC2kApcClass::ReadWantedOffsets(ConfigReader& reader, uint32_t bandClass) {
    const double offset = reader.Real(mm::kWantedOffset, BandName(bandClass).c_str());
    m_wantedOffsetDb[bandClass][0] = offset;
    m_wantedOffsetDb[bandClass][1] = offset;
}

// ---- Initial values, the phone and the calibration-data file ----

void CC2kApcClass::ParsePaControlInitialValues(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, m_variant.apcLines->parsePaControlInitialValues, bandClass);
    const std::string section = SectionName(bandClass);
    const char* name = section.c_str();
    ConfigReader reader(&file, m_errorStatus);
    C2kPaControlTable& table = TablesOf(bandClass).paControl;
    // Starts from an empty table, so a second load cannot leave values of the first in entries
    // that the new configuration does not fill.
    table = C2kPaControlTable{};
    double* startEnd[4] = {&table.start0, &table.end0, &table.start1, &table.end1};
    for (size_t i = 0; i < 4; ++i) {
        *startEnd[i] = reader.Real(InSection(rows::kStartEnd, name), kStartEndKeys[i]);
    }
    table.sectionCount = static_cast<uint8_t>(reader.Integer(InSection(rows::kSectionCount, name)));
    // The modes come as letters and are turned into the mode numbers used as indexes elsewhere.
    const std::vector<uint8_t> modes =
        C2kPaModesOfLetters(reader.Text(InSection(mm::kPaModes, name)));
    const auto prf = reader.IntegerList(InSection(mm::kPrf, name), nullptr, kC2kPaSectionCount);
    const auto gain = reader.RealList(InSection(mm::kPaGain, name), nullptr, kC2kPaSectionCount);
    const auto vm0 = reader.IntegerList(InSection(mm::kVm0, name), nullptr, kC2kPaSectionCount);
    const auto vm1 = reader.IntegerList(InSection(mm::kVm1, name), nullptr, kC2kPaSectionCount);
    const auto dcdc = reader.IntegerList(InSection(mm::kDc2Dc, name), nullptr, kC2kPaSectionCount);
    // Fills the whole array and not just the configured section count. Lists may have different
    // lengths, so each value is tested against its own list, and a section that a list does not
    // reach gets 0 for that value.
    for (size_t s = 0; s < kC2kPaSectionCount; ++s) {
        C2kPaOctLevel& entry = table.sections[s];
        // A missing letter is no PA mode the item knows.
        entry.paMode = s < modes.size() ? modes[s] : 3;
        entry.prfDbm = s < prf.size() ? prf[s] : 0;
        entry.paGainDb = s < gain.size() ? gain[s] : 0.0;
        entry.vm0 = static_cast<uint16_t>(s < vm0.size() ? vm0[s] : 0);
        entry.vm1 = static_cast<uint16_t>(s < vm1.size() ? vm1[s] : 0);
        entry.dcdc = static_cast<uint16_t>(s < dcdc.size() ? dcdc[s] : 0);
    }
    const auto phase = reader.IntegerList(InSection(mm::kPhaseCompensation, name), nullptr, 3);
    for (size_t i = 0; i < phase.size(); ++i) {
        table.phaseCompensation[i] = static_cast<int16_t>(phase[i]);
    }
    // The coupler losses are kept per PA mode and not per section, in a table of their own that is
    // written as a separate NVRAM record. Clearing it first gives 0 dB to a mode that the
    // configuration omits.
    C2kCouplerLossTable& coupler = TablesOf(bandClass).couplerLoss;
    coupler = C2kCouplerLossTable{};
    const auto losses =
        reader.RealList(InSection(mm::kCouplerLoss, name), nullptr, kC2kTxPaModeCount);
    for (size_t m = 0; m < losses.size(); ++m) {
        coupler.lossDb[m] = losses[m];
    }
}

void CC2kApcClass::ParseCompensationInitialValues(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, m_variant.apcLines->parseCompensationInitialValues, bandClass);
    const std::string section = SectionName(bandClass);
    const char* name = section.c_str();
    ConfigReader reader(&file, m_errorStatus);
    BandTables& tables = TablesOf(bandClass);
    // Both tables are emptied before filling, which also resets the channels, so a shorter list in
    // a new configuration is not followed by channels of the old one.
    tables.paSubbands = C2kPaSubbandTable{};
    tables.couplerSubbands = C2kCouplerSubbandTable{};
    const auto channels =
        reader.IntegerList(InSection(rows::kSubbandChannels, name), nullptr, kC2kTxSubbandCount);
    // The same channel list goes into both tables. PA and detector compensations are sent as
    // separate records, and entry k of each must stand for the same channel.
    for (size_t k = 0; k < channels.size(); ++k) {
        tables.paSubbands.subbands[k].maxChannel = static_cast<uint16_t>(channels[k]);
        tables.couplerSubbands.subbands[k].maxChannel = static_cast<uint16_t>(channels[k]);
    }
    // The PA has one compensation list per mode, found under the mode's own key, while the
    // detector has a single list for the whole band.
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        const auto values = reader.RealList(InSection(rows::kPaSubbandCompensation, name),
                                            kPaModeKeys[m], kC2kTxSubbandCount);
        for (size_t k = 0; k < values.size(); ++k) {
            tables.paSubbands.subbands[k].compensationDb[m] = values[k];
        }
    }
    const auto detector = reader.RealList(InSection(rows::kDetectorSubbandCompensation, name),
                                          nullptr, kC2kTxSubbandCount);
    for (size_t k = 0; k < detector.size(); ++k) {
        tables.couplerSubbands.subbands[k].compensationDb = detector[k];
    }
}

// The bytes of the table are handed over as they lie in memory. The member order and sizes of the
// table types are therefore the record layout, and changing one of those types changes what is
// sent.
void CC2kApcClass::WriteRecord(uint32_t bandClass, unsigned int type, const void* data,
                               uint32_t length) {
    Calls().QUOR_C2K_WriteNvram_r(static_cast<int>(m_handleId), kTimeoutMs, bandClass, type,
                                  static_cast<const unsigned char*>(data), length);
}

// Clears the compensations but keeps the channel lists, then sends just the two sub-band records.
// The calibration later assigns measured differences to these fields and does not add to them, so
// nothing from the INI file remains in an entry that has been measured.
void CC2kApcClass::ZeroSubbandCompensationByBand(uint32_t bandClass) {
    Log(m_handleId, m_variant.apcLines->zeroSubbandCompensationByBand, bandClass);
    BandTables& tables = TablesOf(bandClass);
    for (auto& subband : tables.paSubbands.subbands) {
        std::fill(std::begin(subband.compensationDb), std::end(subband.compensationDb), 0.0);
    }
    for (auto& subband : tables.couplerSubbands.subbands) {
        subband.compensationDb = 0.0;
    }
    WriteRecord(bandClass, kC2kPaSubbandRecordType, &tables.paSubbands, sizeof tables.paSubbands);
    WriteRecord(bandClass, kC2kCouplerSubbandRecordType, &tables.couplerSubbands,
                sizeof tables.couplerSubbands);
}

// Sends all four records of a band, in contrast to ZeroSubbandCompensationByBand, which sends the
// two sub-band records. It takes the tables as they stand, so corrections have to be stored there
// before this call.
void CC2kApcClass::WriteNvramDataByBand(uint32_t bandClass) {
    Log(m_handleId, m_variant.apcLines->writeNvramDataByBand, bandClass);
    const BandTables& tables = TablesOf(bandClass);
    WriteRecord(bandClass, kC2kPaControlRecordType, &tables.paControl, sizeof tables.paControl);
    WriteRecord(bandClass, kC2kPaSubbandRecordType, &tables.paSubbands, sizeof tables.paSubbands);
    WriteRecord(bandClass, kC2kCouplerLossRecordType, &tables.couplerLoss,
                sizeof tables.couplerLoss);
    WriteRecord(bandClass, kC2kCouplerSubbandRecordType, &tables.couplerSubbands,
                sizeof tables.couplerSubbands);
}

void CC2kApcClass::DumpPaControlCalibrationData(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, m_variant.apcLines->dumpPaControlCalibrationData, bandClass);
    const std::string section = SectionName(bandClass);
    const C2kPaControlTable& table = TablesOf(bandClass).paControl;
    // Every value goes through this one helper, so each write has its result checked. A new key
    // should use it too, or a failed write would pass unnoticed.
    auto write = [&](const char* key, const std::string& text) {
        CheckCalibrationDataWritten(
            m_handleId, file.WriteString(section.c_str(), key, text.c_str()), section.c_str());
    };
    const double startEnd[4] = {table.start0, table.end0, table.start1, table.end1};
    for (size_t i = 0; i < 4; ++i) {
        write(kStartEndKeys[i], C2kText("%lf", startEnd[i]));
    }
    // The section count is written as configured, while the lists below always hold the full
    // array. Entries past the count are therefore in the file as well, with whatever the table has
    // there.
    write(rows::kSectionCount.key, std::to_string(table.sectionCount));
    const C2kPaOctLevel* sections = table.sections;
    write(mm::kPaModes.key, Joined(sections, kC2kPaSectionCount, [](const C2kPaOctLevel& s) {
              return std::string(1, C2kPaModeLetter(s.paMode));
          }));
    // PRFs are written as whole numbers because ParsePaControlInitialValues reads this key as an
    // integer list. The gains next to them are read as real numbers and keep their decimals.
    write(mm::kPrf.key, Joined(sections, kC2kPaSectionCount, [](const C2kPaOctLevel& s) {
              return std::to_string(static_cast<int32_t>(std::trunc(s.prfDbm)));
          }));
    write(mm::kPaGain.key, Joined(sections, kC2kPaSectionCount,
                                  [](const C2kPaOctLevel& s) { return Real5(s.paGainDb); }));
    write(mm::kVm0.key, Joined(sections, kC2kPaSectionCount,
                               [](const C2kPaOctLevel& s) { return std::to_string(s.vm0); }));
    write(mm::kVm1.key, Joined(sections, kC2kPaSectionCount,
                               [](const C2kPaOctLevel& s) { return std::to_string(s.vm1); }));
    write(mm::kDc2Dc.key, Joined(sections, kC2kPaSectionCount,
                                 [](const C2kPaOctLevel& s) { return std::to_string(s.dcdc); }));
    write(mm::kPhaseCompensation.key,
          Joined(table.phaseCompensation, 3, [](int16_t v) { return std::to_string(v); }));
    write(mm::kCouplerLoss.key,
          Joined(TablesOf(bandClass).couplerLoss.lossDb, kC2kTxPaModeCount, Real5));
}

void CC2kApcClass::DumpCompensationCalibrationData(TIniFile& file, uint32_t bandClass) {
    Log(m_handleId, m_variant.apcLines->dumpCompensationCalibrationData, bandClass);
    const std::string section = SectionName(bandClass);
    const BandTables& tables = TablesOf(bandClass);
    auto write = [&](const std::string& key, const std::string& text) {
        CheckCalibrationDataWritten(m_handleId,
                                    file.WriteString(section.c_str(), key.c_str(), text.c_str()),
                                    section.c_str());
    };
    const auto* pa = tables.paSubbands.subbands;
    write(rows::kSubbandChannels.key,
          Joined(pa, kC2kTxSubbandCount,
                 [](const C2kPaSubbandTable::Subband& s) { return std::to_string(s.maxChannel); }));
    // Uses the same key and mode name pair as ParseCompensationInitialValues, so a dumped list is
    // found again under its own PA mode.
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        write(ConfigKeyName(rows::kPaSubbandCompensation, kPaModeKeys[m]),
              Joined(pa, kC2kTxSubbandCount, [m](const C2kPaSubbandTable::Subband& s) {
                  return Real5(s.compensationDb[m]);
              }));
    }
    write(rows::kDetectorSubbandCompensation.key,
          Joined(tables.couplerSubbands.subbands, kC2kTxSubbandCount,
                 [](const C2kCouplerSubbandTable::Subband& s) { return Real5(s.compensationDb); }));
}

void CC2kApcClass::LoadInitialValues() {
    RunLoggingAsFailed(m_handleId, Qualified("LoadInitialValues").c_str(), m_errorStatus, [&] {
        TIniFile* ini = m_owner->GetIni();
        // Only the tables of enabled bands are filled; the others keep what they held. Code that
        // works on a band must therefore test that it is enabled or be called for enabled bands
        // only.
        for (uint32_t band = 0; band < 16; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            // Tested inside the loop, after the enabled test, so a missing INI file is an error
            // only when at least one band needs it.
            if (ini == nullptr) {
                m_errorStatus.SetError(2000, ErrorDetailSection("INI").c_str());
                throw m_errorStatus;
            }
            ParsePaControlInitialValues(*ini, band);
            ParseCompensationInitialValues(*ini, band);
        }
    });
}

void CC2kApcClass::PopulateInitialValues() {
    RunLoggingAsFailed(m_handleId, Qualified("PopulateInitialValues").c_str(), m_errorStatus, [&] {
        Log(m_handleId, m_variant.apcLines->populateInitialValues);
        // Loading has to come first, because the records sent next carry the channel lists that
        // were just read. PA gains and coupler losses are not sent here: DutTx and the
        // fast-hopping plan put them into their own requests.
        LoadInitialValues();
        for (uint32_t band = 0; band < 16; ++band) {
            if (IsBandEnabled(band)) {
                WriteInitialSubbands(band);
            }
        }
        // Runs once, after the records of all enabled bands have been sent, and not once per band.
        CalInitNvram();
    });
}

void CC2kApcClass::WriteInitialSubbands(uint32_t bandClass) {
    ZeroSubbandCompensationByBand(bandClass);
}

void CC2kApcClass::CalInitNvram() {
    Calls().QUOR_C2K_CalInitNvram_r(static_cast<int>(m_handleId), kInitTimeoutMs, 0);
}

// The section has no influence here and the mode number goes out unchanged. DutTx calls this when
// it fills its request, so a different coding of the mode needs a change in this one place.
uint8_t CC2kApcClass::PaModeByte(uint32_t /*section*/, uint32_t paMode) const {
    return static_cast<uint8_t>(paMode);
}

// ---- The routine's levels, detector and coupler losses ----

uint32_t CC2kApcClass::LevelCount(uint32_t bandClass, uint32_t /*rfMode*/) const {
    // This and the next methods translate between the levels of the base routine and the PA
    // sections of this class: the level index is the section number. The RF mode is ignored, since
    // a band has one PA control table.
    return GetPaSectionCount(bandClass);
}

int32_t CC2kApcClass::LevelPrf(const C2kTxLevel& level) const {
    return GetPrfByPaOctLevelControlIndex(level.bandClass, level.index);
}

int32_t CC2kApcClass::LevelPaMode(const C2kTxLevel& level) const {
    return GetPaModeByPaOctLevelControlIndex(level.bandClass, level.index);
}

int32_t CC2kApcClass::LevelGain(const C2kTxLevel& level) const {
    return GetPaGainByPaOctLevelControlIndex(level.bandClass, level.index);
}

// Changes the table only. The phone sees the new gain with the next DutTx, which reads the table
// again for each request.
void CC2kApcClass::SetLevelGain(const C2kTxLevel& level, int32_t gain) {
    SetPaGainByPaOctLevelControlIndex(level.bandClass, level.index, gain);
}

std::string CC2kApcClass::LevelArguments(const C2kTxLevel& level) const {
    return C2kText("%u, %u", level.bandClass, level.index);
}

double CC2kApcClass::ReadDetectorDbm() {
    double reading = 0.0;
    Calls().QUOR_C2K_ReadCurrentTxPower_r(static_cast<int>(m_handleId), kTimeoutMs, &reading);
    // The reading is judged before it is returned, so a value that is not plausible does not reach
    // the calculation of a coupler loss.
    JudgePhoneReading(m_handleId, m_errorStatus, "QUOR_C2K_ReadCurrentTxPower_r", reading,
                      kDetectorReadingDbm);
    return reading;
}

// The coupler loss of a PA mode is taken at the configured power of the mode, on the section
// that power falls in.
bool CC2kApcClass::CouplerReference(uint32_t bandClass, uint32_t /*rfMode*/, uint32_t paMode,
                                    C2kTxLevel* level, int32_t* prf) {
    // The section number asked for here serves only as a test that the mode exists; the section
    // really used follows from the configured power. The test also covers a mode beyond the array,
    // so the read of m_couplerLossCalPrf stays in range. On false, neither output is touched.
    if (GetPaOctLevelControlForCouplerLossCal(bandClass, paMode) < 0) {
        return false;
    }
    *prf = m_couplerLossCalPrf[paMode];
    level->index = static_cast<uint32_t>(GetPaOctLevelControlIndexByPower(bandClass, paMode, *prf));
    return true;
}

int32_t CC2kApcClass::CouplerLoss(uint32_t bandClass, uint32_t /*rfMode*/, uint32_t paMode) const {
    return GetCouplerLossByPaMode(bandClass, paMode);
}

void CC2kApcClass::SetCouplerLoss(uint32_t bandClass, uint32_t /*rfMode*/, uint32_t paMode,
                                  int32_t loss) {
    SetCouplerLossByPaMode(bandClass, paMode, loss);
}

// ---- Fast-hopping plan ----

void CC2kApcClass::ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan, uint32_t instrumentType) {
    // Prepares the whole request for one band: timing first, then the settings per PA mode and per
    // section, and last the list of steps. The checks come before the request is changed, so a
    // failed check leaves the old contents in place.
    const uint32_t band = plan.bandClass % 16;
    Log(m_handleId, m_variant.apcLines->arrangeDutCalibrationPlan, band);
    RequireMidChannelSubband(GetSubbandIndexByUarfcn(band, m_midChannel[band]), kC2kTxSubbandCount);
    int32_t first[kC2kTxPaModeCount] = {};
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        first[m] = GetPaModeStartIndex(band, m);
        // The plan carries settings for all three PA modes, so a missing one fails it. The
        // stepwise sub-band calibration is more lenient and skips a mode that has no section.
        if (first[m] < 0) {
            LogError(m_handleId, "Unable to get correct GetPaModeStartIndex return.");
            Fail(2002, ErrorDetailSection(SectionName(band).c_str()));
        }
    }
    C2kFhcRequest& request = plan.request;
    // Cleared in place: the request is 96 KB.
    std::memset(&request, 0, sizeof request);
    // The step and retune times depend on the kind of instrument that measures the sequence. The
    // remainder keeps an unknown type inside the duration tables.
    const uint32_t type = instrumentType % kInstrumentTypeCount;

    request.rxReadyUs = m_durations.RxReadyUs(type);
    request.stepUs = PlanMicroseconds(m_durations.StepMs(type));
    request.retuneUs = PlanMicroseconds(m_durations.RetuneMs(type));
    request.stepUsAgain = request.stepUs;
    request.retuneUsAgain = request.retuneUs;
    const C2kPaControlTable& table = TablesOf(band).paControl;
    // The request has one vm0 and one vm1 per PA mode, so the first section of the mode speaks for
    // all of its sections. Just the low byte fits: a configured 420 would be sent as 164.
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        request.vm0[band][m] = static_cast<uint8_t>(table.sections[first[m]].vm0 & 0xFFu);
        request.vm1[band][m] = static_cast<uint8_t>(table.sections[first[m]].vm1 & 0xFFu);
    }
    for (uint32_t s = 0; s < kC2kPaSectionCount; ++s) {
        request.dcdc[band][s] = table.sections[s].dcdc;
    }
    // Has to follow the clearing and the settings above, because it writes its steps into the same
    // request.
    ArrangeDutFrequencySteps(plan);
}

void CC2kApcClass::ArrangeDutFrequencySteps(C2kFhcBandPlan& plan) {
    // Lays the steps out row by row: all power steps of the first channel, then all of the second,
    // and so on. Step p of channel f stands at f * powers + p, so with 8 powers step 3 of channel
    // 2 is entry 19. The evaluation finds its readings with the same formula.
    const uint32_t band = plan.bandClass % 16;
    Log(m_handleId, m_variant.apcLines->arrangeDutFrequencySteps, band);
    const uint32_t sections = GetPaSectionCount(band);
    // Stands before the loop because the filling of short rows uses sections - 1, which needs at
    // least one section.
    RequirePaLevels(sections);
    const uint32_t frequencies = plan.frequencySteps;
    const uint32_t powers = plan.powerSteps;
    const uint32_t channels = GetTxChannelCount(band);
    C2kFhcRequest& request = plan.request;
    request.txStepCount = static_cast<uint16_t>(frequencies * powers);
    for (uint32_t f = 0; f < frequencies; ++f) {
        for (uint32_t p = 0; p < powers; ++p) {
            C2kFhcTxStep& step = request.tx[f * powers + p];
            // Marks the last power step of a channel, where the phone has to change frequency
            // next. With 3 channels of 8 powers, entries 7 and 15 are marked and entry 23 is not,
            // as no channel follows it.
            step.retune = p + 1 == powers && f + 1 < frequencies ? 1 : 0;
            if (f < channels) {
                step.bandClass = static_cast<uint8_t>(band);
                step.channel = SubbandChannel(band, f);
            } else {
                // The plan may ask for more frequencies than the band has channels. The extra rows
                // repeat the first channel, so the sequence keeps its length and each step still
                // names a channel of the band.
                step.bandClass = request.tx[0].bandClass;
                step.channel = request.tx[0].channel;
            }
            if (p < sections) {
                const uint32_t mode = PaModeOf({band, 0, p});
                const C2kPaOctLevel& entry = TablesOf(band).paControl.sections[p];
                step.paMode = static_cast<uint8_t>(mode);
                step.section = static_cast<uint8_t>(p);
                step.prfDbm = entry.prfDbm;
                step.paGainDb = entry.paGainDb;
                step.couplerLossDb = TablesOf(band).couplerLoss.lossDb[mode];
            } else {
                // When the plan has more power steps than the band has sections, the rest of the
                // row repeats the last section. The evaluation leaves these repeated steps out.
                const C2kFhcTxStep& last = request.tx[f * powers + sections - 1];
                step.paMode = last.paMode;
                step.section = last.section;
                step.prfDbm = last.prfDbm;
                step.paGainDb = last.paGainDb;
                step.couplerLossDb = last.couplerLossDb;
            }
            // The power settings depend on p alone and are the same in every row, so logging them
            // for the first channel is enough.
            if (f == 0) {
                Log(m_handleId,
                    "[     PA Gain] DUT TX Power Step(%3d): Prf(%6.1f), PA Mode(%d), PA "
                    "Gain(%10.5f), Coupler Loss(%10.5f)",
                    p + 1, step.prfDbm, step.paMode, step.paGainDb, step.couplerLossDb);
            }
        }
        Log(m_handleId, "DUT TX Freq Step(%3d): %6d", f + 1, request.tx[f * powers].channel);
    }
}

void CC2kApcClass::EvaluateCalibrationResult(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % 16;
    Log(m_handleId, m_variant.apcLines->evaluateCalibrationResult, band);
    // Only the row of the mid channel corrects gains and coupler losses. The other rows are left
    // to EvaluateTxSubbandCalibrationResult, which measures them against this one.
    const uint32_t mid = GetSubbandIndexByUarfcn(band, m_midChannel[band]);
    Log(m_handleId, "------ Evaluate TX power calibration result ------");
    LogNoHeader(m_handleId,
                " ID, Freq. , %6s, Power Step, %5s, PA mode, section, %11s, %10s, %10s, %10s, %8s, "
                "%11s, %3s, %15s",
                "UARFCN", "Prf", "INI PA Gain", "TX power", "PD report", "Diff.", "back-off",
                "Cal PA Gain", "", "Cal Couple Loss");
    const uint32_t powers = plan.powerSteps;
    const uint32_t sections = GetPaSectionCount(band);
    const double offset = WantedOffset(band, 0);
    BandTables& tables = TablesOf(band);
    // Stops at the section count and not only at the plan's power steps. The steps after it repeat
    // the last section, and taking them in would add the correction to the same gain again. If the
    // mid channel is not in the sub-band list, nothing is evaluated.
    for (uint32_t p = 0; p < powers && p < sections && mid < kC2kTxSubbandCount; ++p) {
        // With the mid channel at sub-band 2 and 8 powers, the readings used start at entry 16.
        const uint32_t k = mid * powers + p;
        if (k >= kC2kFhcResultReadings) {
            break;
        }
        const C2kFhcTxStep& step = plan.request.tx[k];
        const int32_t prf = static_cast<int32_t>(std::trunc(step.prfDbm));
        const double pd = plan.confirm.pdDbm[k];
        const double power = plan.result.txDbm[k];
        // The amount by which the power exceeds PRF plus offset is added to the gain. For a PRF of
        // 20, an offset of 0.5 and a measured 21.3 dBm, the difference is 0.8, and a gain of 30 dB
        // becomes 30.8.
        const double diff = power - (prf + offset);
        const double backoff = 24 - prf;
        // A reference, so the addition below changes the table. The request still has the gain
        // used during the measurement, which is why the log line can show both.
        double& gain = tables.paControl.sections[step.section % kC2kPaSectionCount].paGainDb;
        gain += diff;
        // What the detector reports beyond the true power, with the offset taken off. A report of
        // 20.4 at a measured 21.3 and an offset of 0.5 is compared with 20.8 and gives an error of
        // -0.4 dB.
        const double error = pd - (power - offset);
        LogNoHeader(m_handleId,
                    "%3d, %5d , %6d, %10d, %5d, %7d, %7d, %11.5f, %10.3f, %10.5f, %10.3f, %8.2f, "
                    "%11.5f, %3s, %15.5f %3s",
                    k, mid, step.channel, p, prf, step.paMode, step.section, step.paGainDb, power,
                    pd, diff, backoff, gain, "", step.couplerLossDb - error, "");
        // Saved for EvaluateTxSubbandCalibrationResult, which reads both arrays as its reference.
        // That method gives meaningful results only after this loop has run for the same band and
        // plan.
        m_midPowerDbm[p] = power;
        m_midDetectorErrorDb[p] = error;
        // Each PA mode has one coupler loss, so a single section of the mode corrects it.
        // Subtracting an error of -0.4 raises a loss of 20 dB to 20.4. In the log the corrected
        // loss is marked with (#).
        if (GetPaOctLevelControlForCouplerLossCal(band, step.paMode) == static_cast<int32_t>(p)) {
            double& loss = tables.couplerLoss.lossDb[step.paMode % kC2kTxPaModeCount];
            loss -= error;
            LogNoHeader(m_handleId,
                        "%3d, %5d , %6d, %10d, %5d, %7d, %7d, (%9.5f), %10.3f, %10.5f, (%8.3f), "
                        "%8.2f, %11s, %3s, %15.5f %3s",
                        k, mid, step.channel, p, prf, step.paMode, step.section, step.paGainDb,
                        power, pd, diff, backoff, "", "", loss, "(#)");
        }
    }
    // The sub-band evaluation is optional. Without it, the compensations stay as they were in the
    // tables.
    const bool subbands = m_owner->GetStartConfig().C2K_APC_OPTION() != 0;
    if (subbands) {
        EvaluateTxSubbandCalibrationResult(plan);
    }
    EndBandCalibration(band, 0, subbands);
}

void CC2kApcClass::EvaluateTxSubbandCalibrationResult(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass % 16;
    Log(m_handleId, m_variant.apcLines->evaluateTxSubbandCalibrationResult, band);
    LogNoHeader(m_handleId,
                " ID, Freq. , %6s, Power Step, %5s, PA mode, section, %11s, %10s, %10s, %10s, %8s, "
                "%11s, %3s, %15s",
                "UARFCN", "Prf", "INI PA Gain", "TX power", "PD report", "Diff.", "back-off",
                "PA FreqComp", "", "PD FreqComp");
    BandTables& tables = TablesOf(band);
    const uint32_t powers = plan.powerSteps;
    const uint32_t sections = GetPaSectionCount(band);
    const double offset = WantedOffset(band, 0);
    const uint32_t frequencies =
        std::min<uint32_t>(plan.instrumentPlan.frequencyStepCount, kC2kTxSubbandCount);
    // The detector has a single compensation per channel, so just one section in the configured PA
    // mode supplies it. The PA compensation, in contrast, is taken once for each mode.
    const int32_t detectorSection =
        GetPaOctLevelControlForCouplerLossCal(band, m_couplerLossCalMode);
    for (uint32_t f = 0; f < frequencies; ++f) {
        tables.couplerSubbands.subbands[f].maxChannel = tables.paSubbands.subbands[f].maxChannel;
        // The mid channel is the reference, so its compensations are zero by definition and its
        // readings are not evaluated again.
        if (plan.instrumentPlan.tx[f].channel == m_midChannel[band]) {
            std::fill(std::begin(tables.paSubbands.subbands[f].compensationDb),
                      std::end(tables.paSubbands.subbands[f].compensationDb), 0.0);
            tables.couplerSubbands.subbands[f].compensationDb = 0.0;
            continue;
        }
        for (uint32_t p = 0; p < powers && p < sections; ++p) {
            const uint32_t k = f * powers + p;
            if (k >= kC2kFhcResultReadings) {
                break;
            }
            const C2kFhcTxStep& step = plan.request.tx[k];
            const double power = plan.result.txDbm[k];
            const double pd = plan.confirm.pdDbm[k];
            // Compares the same power step on two channels, so the gain error that both share
            // drops out. With 21.3 dBm on the mid channel and 20.9 here, the compensation is -0.4
            // dB.
            const double paComp = power - m_midPowerDbm[p];
            // These readings were taken with the coupler loss from before the correction, so the
            // detector error of the mid channel is removed first. A report of 20.1 at 20.9 dBm and
            // an offset of 0.5 is an error of -0.3; with -0.4 on the mid channel the result is
            // -0.1 dB.
            const double pdComp = m_midDetectorErrorDb[p] - (pd - (power - offset));
            // Every section is calculated and logged, but only the chosen ones are stored. The log
            // marks a stored PA compensation with (*) and a stored detector compensation with (#).
            const bool paKept =
                GetPaOctLevelControlForSubbandCal(band, step.paMode) == static_cast<int32_t>(p);
            const bool pdKept = detectorSection == static_cast<int32_t>(p);
            if (paKept) {
                tables.paSubbands.subbands[f].compensationDb[step.paMode % kC2kTxPaModeCount] =
                    paComp;
            }
            if (pdKept) {
                tables.couplerSubbands.subbands[f].compensationDb = pdComp;
            }
            LogNoHeader(m_handleId,
                        "%3d, %5d , %6d, %10d, %5d, %7d, %7d, %11.5f, %10.3f, %10.5f, %10.3f, "
                        "%8.2f, %11.5f, %3s, %15.5f %3s",
                        k, f, step.channel, p, static_cast<int32_t>(std::trunc(step.prfDbm)),
                        step.paMode, step.section, step.paGainDb, power, pd,
                        power - (std::trunc(step.prfDbm) + offset), 24 - std::trunc(step.prfDbm),
                        paComp, paKept ? "(*)" : "", pdComp, pdKept ? "(#)" : "");
        }
    }
    // Entries after the last channel are reset completely, so values from an earlier configuration
    // do not go out with the records.
    for (uint32_t i = GetTxChannelCount(band); i < kC2kTxSubbandCount; ++i) {
        tables.paSubbands.subbands[i] = C2kPaSubbandTable::Subband{};
        tables.couplerSubbands.subbands[i] = C2kCouplerSubbandTable::Subband{};
    }
}

// Reads the first row of the plan, which is enough because every row has the same powers. A step
// outside the plan gives -1.
double CC2kApcClass::GetTxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const {
    return power < plan.powerSteps ? plan.request.tx[power].prfDbm : -1.0;
}

int32_t CC2kApcClass::GetTxChannelOfStep(const C2kFhcBandPlan& plan, uint32_t frequency) const {
    if (frequency >= plan.frequencySteps) {
        return -1;
    }
    // The first step of a row names the channel of the whole row: with 8 powers, frequency 2 is
    // read from entry 16.
    return plan.request.tx[frequency * plan.powerSteps].channel;
}

// ---- Phone and instrument ----

void CC2kApcClass::SwitchTransmitter(bool on, uint32_t bandClass, uint16_t channel) {
    // The state is noted before the call goes out. Should the call throw, m_txOn is already set
    // and SwitchOffAfterFailure still sends the switch-off, with the band and channel kept here.
    if (on) {
        m_txOn = true;
        m_txBand = bandClass;
        m_txChannel = channel;
        Calls().QUOR_C2K_TransmitterCtrl_r(static_cast<int>(m_handleId), kTimeoutMs, 1, 1,
                                           bandClass, channel);
        return;
    }
    m_txOn = false;
    Calls().QUOR_C2K_TransmitterCtrl_r(static_cast<int>(m_handleId), kTimeoutMs, 0, 1, bandClass,
                                       channel);
}

void CC2kApcClass::SwitchCdma(bool on) {
    // Set before the call for the same reason as the transmitter state, so that a failed switch-on
    // is still followed by a switch-off.
    m_cdmaOn = on;
    Calls().QUOR_C2K_TxCdma_r(static_cast<int>(m_handleId), kTimeoutMs, on ? 1 : 0, 1);
}

void CC2kApcClass::DutTx(const C2kTxLevel& level, int32_t powerDbm) {
    const uint32_t bandClass = level.bandClass;
    const uint32_t section = level.index;
    // Sends one level to the phone. Gain, coupler loss and supply settings are read from the
    // tables at each call, so corrections made between two calls take effect without an NVRAM
    // write. The index has to be a section of the band, since the array is accessed directly.
    Log(m_handleId, m_variant.apcLines->dutTx, section);
    const uint32_t mode = PaModeOf(level);
    const C2kPaOctLevel& entry = TablesOf(bandClass).paControl.sections[section];
    C2kTxAgcConfigRequest request{};
    request.one = 1;
    request.controlMode = kControlModeCalibrating;
    request.paMode = PaModeByte(section, mode);
    request.wantedDbm = powerDbm;
    request.paGainDb = entry.paGainDb;
    request.couplerLossDb = TablesOf(bandClass).couplerLoss.lossDb[mode];
    // The request has one byte for each of these, so only the low byte is sent, as in the
    // fast-hopping plan.
    request.vm0 = static_cast<uint8_t>(entry.vm0 & 0xFFu);
    request.vm1 = static_cast<uint8_t>(entry.vm1 & 0xFFu);
    request.dcdc = entry.dcdc;
    // m_pdWanted is set by the caller around the measurement and tells the phone whether a
    // detector reading will be asked for. It is a member because the level and the power are all
    // that this method is given.
    request.detectorRequest = m_pdWanted ? m_variant.detectorReportFollows : 0;
    Calls().QUOR_C2K_TxAgcConfig_r(static_cast<int>(m_handleId), kTimeoutMs, &request);
}

double CC2kApcClass::SampleTxPowerSubbandCal(uint32_t bandClass, uint16_t channel, uint32_t section,
                                             int32_t powerDbm, bool readPd, int32_t* pdReport) {
    Log(m_handleId, m_variant.apcLines->sampleTxPowerSubbandCal);
    // Measures one channel from switch-on to switch-off, leaving nothing transmitting for the next
    // one. The detector report is in 1/32 dB and is 0 when none was asked for, so the output never
    // keeps the value of an earlier call.
    double measured = 0.0;
    *pdReport = 0;
    WithTransmitterOffAfter([&] {
        Calls().VANTIX_C2K_APC_ChangeChannel_r(static_cast<int>(m_handleId), channel);
        SwitchTransmitter(true, bandClass, channel);
        SwitchCdma(true);
        // Has to be set before the power is sampled, because DutTx looks at it when it builds the
        // request. It is cleared afterwards so that later levels do not announce a reading.
        m_pdWanted = readPd;
        measured = SampleTxPower({bandClass, 0, section}, channel, powerDbm);
        m_pdWanted = false;
        // The detector is read while the transmitter is still on, at the level that was just
        // measured. Only after that are CDMA and the transmitter switched off, in the reverse
        // order of switching on.
        if (readPd) {
            Log(m_handleId, m_variant.apcLines->initiatePdMeasurementSubbandCal);
            *pdReport = InitiatePdMeasurement();
        }
        SwitchCdma(false);
        SwitchTransmitter(false, bandClass, channel);
    });
    return measured;
}

// ---- Procedure ----

int32_t CC2kApcClass::EvaluatedCouplerLoss(int32_t currentLoss, int32_t pdReport,
                                           double measuredDbm, double offsetDb) const {
    // All terms are in 1/32 dB. The gap between the true power and the detector report is added to
    // the loss in use: 23.5 dBm with an offset of 0.5 is 736 steps, so a report of 720 and a loss
    // of 640 give 656 steps, which is 20.5 dB.
    const double evaluated = (measuredDbm - offsetDb) * 32.0 - pdReport + currentLoss;
    // Wide before the limits: a value beyond 16 bits fails them instead of wrapping.
    return static_cast<int32_t>(std::trunc(std::clamp(evaluated, -1e9, 1e9)));
}

// Has two parts: PA compensations for each PA mode, then detector compensations in one mode.
// Results go into the tables only and reach the phone when the records are written.
void CC2kApcClass::StartSubbandCalibration(uint32_t bandClass, uint32_t /*rfMode*/) {
    RunLoggingAsFailed(
        m_handleId, Qualified("StartSubbandCalibration").c_str(), m_errorStatus, [&] {
            Log(m_handleId, m_variant.apcLines->startSubbandCalibration);
            AddReportLine("[Subband calibration]");
            const uint16_t mid = m_midChannel[bandClass];
            // The compensations are taken against the mid channel: it must be one of the
            // sub-bands, or no sub-band would be the reference.
            const uint32_t midIndex = GetSubbandIndexByUarfcn(bandClass, mid);
            RequireMidChannelSubband(midIndex, kC2kTxSubbandCount);
            const double offset = WantedOffset(bandClass, 0);
            BandTables& tables = TablesOf(bandClass);
            const uint32_t subbands = GetTxChannelCount(bandClass);
            int32_t pd = 0;
            for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
                const int32_t section = GetPaOctLevelControlForSubbandCal(bandClass, m);
                if (section < 0) {
                    continue;
                }
                const uint32_t s = static_cast<uint32_t>(section);
                const int32_t prf = GetPrfByPaOctLevelControlIndex(bandClass, s);
                // The instrument is told what power to expect before the reference is taken, and
                // the setting then serves all channels of this mode, which are sent at the same
                // PRF.
                TesterChangeExpectedPower(prf);
                // Every channel of the mode is compared with this one measurement on the mid
                // channel, at the same section and power. The reference is taken again for each
                // mode, because the modes use different sections.
                const double reference =
                    SampleTxPowerSubbandCal(bandClass, mid, s, prf, false, &pd);
                AddReportLine(
                    "Band, PA Mode, UARFCN, Oct Level Index, Reference Power, TX Power, PA "
                    "Compensation");
                for (uint32_t i = 0; i < subbands; ++i) {
                    // Asked before each channel, so a user can stop the run between two
                    // measurements and need not wait for the whole band.
                    m_owner->CheckIfUserTerminate();
                    if (i == midIndex) {
                        tables.paSubbands.subbands[i].compensationDb[m] = 0.0;
                        continue;
                    }
                    const uint16_t channel = GetSubbandMaxUarfcn(bandClass, m, i);
                    if (channel == 0) {
                        break;
                    }
                    const double power =
                        SampleTxPowerSubbandCal(bandClass, channel, s, prf, false, &pd);
                    const double delta = power - reference;
                    // The difference is checked before it is stored, so a value that fails the
                    // check does not get into the table. A reference of 21.3 dBm and a channel at
                    // 20.9 dBm give -0.4 dB.
                    RequirePaCompensation(bandClass, delta, channel);
                    tables.paSubbands.subbands[i].compensationDb[m] = delta;
                    AddReportLine(C2kText("%d, %d, %d, %d, %f, %f, %f", bandClass, m, channel, s,
                                          reference, power, delta));
                }
            }
            const uint32_t mode = m_couplerLossCalMode;
            const int32_t prf = m_couplerLossCalPrf[mode];
            // The section follows from the configured power of the mode, as it does in
            // CouplerReference, and not from the fixed choice used for the PA compensation.
            const uint32_t section =
                static_cast<uint32_t>(GetPaOctLevelControlIndexByPower(bandClass, mode, prf));
            TesterChangeExpectedPower(prf);
            SampleTxPowerSubbandCal(bandClass, mid, section, prf, true, &pd);
            AddReportLine("Band, PA Mode, UARFCN, PRF, PD Report, TX Power, Coupler Compensation");
            for (uint32_t i = 0; i < subbands; ++i) {
                m_owner->CheckIfUserTerminate();
                if (i == midIndex) {
                    tables.couplerSubbands.subbands[i].compensationDb = 0.0;
                    continue;
                }
                const uint16_t channel = GetSubbandMaxUarfcn(bandClass, mode, i);
                if (channel == 0) {
                    break;
                }
                const double power =
                    SampleTxPowerSubbandCal(bandClass, channel, section, prf, true, &pd);
                // The report arrives in 1/32 dB and is turned into dB to match the power: 656
                // becomes 20.5. With 21.3 dBm measured and an offset of 0.5, the compensation is
                // 20.8 - 20.5, or 0.3 dB.
                const double report = pd / 32.0;
                const double delta = (power - offset) - report;
                RequireDetectorCompensation(bandClass, delta, channel);
                tables.couplerSubbands.subbands[i].compensationDb = delta;
                AddReportLine(C2kText("%d, %d, %d, %d, %f, %f, %f", bandClass, mode, channel, prf,
                                      report, power, delta));
            }
        });
}

void CC2kApcClass::TransmitOnMidChannel(uint32_t bandClass, uint32_t /*rfMode*/) {
    // The phone transmits before the instrument is moved to the band. TransmitOffMidChannel undoes
    // the two phone steps in reverse order.
    SwitchTransmitter(true, bandClass, m_midChannel[bandClass]);
    SwitchCdma(true);
    TesterChangeBandForMidChannel(bandClass);
}

void CC2kApcClass::TransmitOffMidChannel(uint32_t bandClass, uint32_t /*rfMode*/) {
    SwitchCdma(false);
    SwitchTransmitter(false, bandClass, m_midChannel[bandClass]);
}

void CC2kApcClass::SwitchOffAfterFailure() {
    // Each switch has its own try block, so a failure with CDMA does not keep the transmitter from
    // being switched off. The errors are logged and not passed on, which leaves the failure that
    // led here as the one reported.
    try {
        if (m_cdmaOn) {
            SwitchCdma(false);
        }
    } catch (...) {
        LogError(m_handleId, "CDMA Tx could not be switched off after a failure");
    }
    try {
        if (m_txOn) {
            SwitchTransmitter(false, m_txBand, m_txChannel);
        }
    } catch (...) {
        LogError(m_handleId, "the transmitter could not be switched off after a failure");
    }
}

void CC2kApcClass::FinishCalibration() {
    // Leaves the phone in a normal state after calibration, with control mode 0 in place of the
    // calibrating mode that DutTx sets. Fields not named here, such as vm0, vm1 and the detector
    // request, stay zero.
    C2kTxAgcConfigRequest closing{};
    closing.one = 1;
    closing.controlMode = 0;
    closing.paMode = m_variant.closingPaMode;
    closing.wantedDbm = kClosingWantedDbm;
    closing.paGainDb = kClosingPaGainDb;
    closing.couplerLossDb = 0.0;
    closing.dcdc = kClosingDcdc;
    Calls().QUOR_C2K_TxAgcConfig_r(static_cast<int>(m_handleId), kTimeoutMs, &closing);
}

// ---- Check ----

void CC2kApcClass::CheckPaGainDac(const C2kTxLevel& level, uint32_t paMode, int32_t gain) {
    // The gain and its limits are compared as whole DAC steps, and the limits are kept per band
    // and PA mode. The mode number becomes part of the report item, for example
    // MidUL-Tx-PA0-GainDAC.
    const uint32_t bandClass = level.bandClass;

    Log(m_handleId, m_variant.apcLines->checkPaGainDac, bandClass, paMode, gain);
    const int32_t min = m_limits[bandClass].paGainMin[paMode];
    const int32_t max = m_limits[bandClass].paGainMax[paMode];
    CheckWithinLimits(
        "CheckPaGainDac", m_variant.gainDacItemPrefix + std::to_string(paMode) + "-GainDAC", gain,
        min, max, C2kText("%d, %d, %d, %d, %d", bandClass, paMode, gain, min, max), "PA gain Dac");
}

void CC2kApcClass::CheckCouplerLossDac(uint32_t bandClass, uint32_t /*rfMode*/, uint32_t paMode,
                                       int32_t loss) {
    Log(m_handleId, m_variant.apcLines->checkCouplerLossDac, bandClass, paMode, loss);
    // In contrast to the PA gain, one pair of limits holds for all PA modes of the band; the mode
    // appears only in the log line and the report item.
    const Limits& limits = m_limits[bandClass];
    CheckWithinLimits("CheckCouplerLossDac",
                      m_variant.couplerLossItemPrefix + std::to_string(paMode) + "-CouplerLoss",
                      loss, limits.couplerMin, limits.couplerMax,
                      C2kText("Band: %d, DAC: %d, MIN: %d, MAX: %d", bandClass, loss,
                              limits.couplerMin, limits.couplerMax),
                      "Coupler Loss Dac");
}

// Compensations are checked as dB values and not as DAC steps. The PA mode selects the name of the
// report item, while the limits are common to the band.
void CC2kApcClass::CheckPaGainSubbandCompensation(uint32_t bandClass, uint32_t paMode,
                                                  double compensation) {
    Log(m_handleId, m_variant.apcLines->checkPaGainSubbandCompensation, bandClass, compensation);
    const Limits& limits = m_limits[bandClass];
    CheckCompensation("CheckPaGainSubbandCompensation", C2kText("Tx-PA%u-PowCompensation", paMode),
                      bandClass, compensation, limits.paCompensationMin, limits.paCompensationMax,
                      "PA gain Subband Compensation");
}

void CC2kApcClass::CheckCouplerSubbabndCompensation(uint32_t bandClass, double compensation) {
    Log(m_handleId, m_variant.apcLines->checkCouplerSubbabndCompensation, bandClass, compensation);
    const Limits& limits = m_limits[bandClass];
    CheckCompensation("CheckCouplerSubbabndCompensation", "Tx-CouplerCompensation", bandClass,
                      compensation, limits.detectorCompensationMin, limits.detectorCompensationMax,
                      "Coupler Loss Subband Compensation");
}

void CC2kApcClass::StartValueCheck(uint32_t bandClass) {
    Log(m_handleId, m_variant.apcLines->startValueCheck, bandClass);
    AddReportLine("Band, PA Mode, PA Gain DAC, MIN, MAX, Check Result");
    m_reportManager.SetProperty(2, bandClass);
    m_reportManager.SetProperty(3, m_midChannel[bandClass]);
    // Gains and coupler losses belong to the mid channel, which was just set as property 3. They
    // have to be checked before the sub-bands, because CheckSubbandCompensations replaces that
    // property with each channel it visits.
    CheckLevelsAndCouplerLosses(bandClass, 0);
    CheckSubbandCompensations(bandClass);
}

void CC2kApcClass::CheckSubbandCompensations(uint32_t bandClass) {
    const BandTables& tables = TablesOf(bandClass);
    for (uint32_t m = 0; m < kC2kTxPaModeCount; ++m) {
        for (const auto& subband : tables.paSubbands.subbands) {
            if (subband.maxChannel == 0) {
                break;
            }
            // Set anew before each check, so that a compensation is reported under its own
            // channel. After the last loop the property keeps the last channel checked.
            m_reportManager.SetProperty(3, subband.maxChannel);
            CheckPaGainSubbandCompensation(bandClass, m, subband.compensationDb[m]);
        }
    }
    for (const auto& subband : tables.couplerSubbands.subbands) {
        if (subband.maxChannel == 0) {
            break;
        }
        m_reportManager.SetProperty(3, subband.maxChannel);
        CheckCouplerSubbabndCompensation(bandClass, subband.compensationDb);
    }
}

}  // namespace QUORCalibrationLibrary
