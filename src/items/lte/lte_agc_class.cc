/*
 * Calibrates the phone's LTE receive path losses band by band and stores them in the result file
 * and the phone. ParseCalibrationConfig settles the bands and settings, PopulateInitialValues
 * fills one block per band from the ini file and sends it to the phone, and StartCalibration
 * corrects those blocks in place from RSSI readings. StartCheck compares the losses with their
 * limits, and WriteCalibrationData applies the temperature offsets before storing the blocks. The
 * steps share the band list, m_blocks (by band index) and m_temperatureIndex, so configuration
 * must come before initial values, and those before measuring. Losses are held in 1/32 dB in
 * memory and written in dB in the files.
 */
#include "items/lte/lte_agc_class.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "foundation/bands/band_tables.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/lte/lte_config_rows.h"
#include "items/base/lte/lte_temperature_info.h"
#include "items/lte/lte_path_loss_tables.h"
#include "items/lte/lte_temperature_sensor_class.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteAgcClass::";
constexpr unsigned int kTimeoutMs = 5000;
constexpr auto kAgcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2496);
constexpr auto kAgcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2497);
// temperature_info of the LTE calibration items: bit 0, the phone reports its sub-range.
constexpr size_t kLteItemTemperatureInfo = 5;
// The carkit argument of the Rx port switch: the instrument library's own choice.
constexpr int8_t kQueryCarkit = 14;
// Waited before each RSSI request, after the tester's power and frequency have been changed.
constexpr uint32_t kRssiSettleMs = 10;

std::string Qualified(const char* operation) {
    return std::string(kClass) + operation;
}

// Builds the ini section name, such as "LTE BAND7 RX loss" for main and "LTE BAND7 RXD loss" for
// diversity. Reading and writing both go through here, so a result file has the section names the
// reader looks for.
std::string RxSection(uint16_t bandNumber, bool diversity) {
    return "LTE BAND" + std::to_string(bandNumber) + (diversity ? " RXD loss" : " RX loss");
}

// Gives keys such as "Temperature 2 RX loss mode3". The key is the same for main and diversity;
// the section alone tells the two paths apart.
std::string TableKey(size_t temperature, size_t mode) {
    return "Temperature " + std::to_string(temperature) + " RX loss mode" + std::to_string(mode);
}

}  // namespace

// m_blocks gets one block for each band index below kLteBandIndexLimit up front, so a band index
// must be below that limit before it is used as a subscript.
CLteAgcClass::CLteAgcClass(IItemHandle* owner, uint32_t handleId, bool)
    : ILteAgcInterface(owner, handleId), m_blocks(kLteBandIndexLimit) {
    ItemStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    ICommonInterface::m_startBanner = "-------------- LTE AGC start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE AGC end ---------------";
    ICommonInterface::m_startStatusCode = kAgcStart;
    ICommonInterface::m_endStatusCode = kAgcDone;
    ICommonInterface::m_displayName = m_reportHeader;
}

CLteAgcClass::~CLteAgcClass() = default;

// Replaces the banners and the display name the constructor set. The status codes keep the same
// numbers, 2496 and 2497, so a listener can't tell the two runs apart by code.
void CLteAgcClass::UseCarrierAggregationIdentity() {
    ICommonInterface::m_startBanner = "-------------- LTE AGC CA calibration start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE AGC CA calibration end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2496);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2497);
    ICommonInterface::m_displayName = "[LTE AGC CA Calibration]";
}

// Read from the start configuration on each call, not cached. A two-port run leaves the diversity
// path out of the value check and out of the result file.
bool CLteAgcClass::TwoPortRun() const {
    return Owner().GetStartConfig().Flag(START_FLAG_LTE_TWO_PORT_CAL) != 0;
}

uint16_t CLteAgcClass::BandNumber(uint8_t bandIndex) const {
    return GetBandNumberByIndex(bandIndex);
}

// Returns 0 when either index is out of range. An unused frequency slot also holds 0, so a caller
// can treat both as "nothing to measure" but can't tell them apart.
uint16_t CLteAgcClass::GetDlFrequency(uint8_t bandIndex, uint32_t frequencyIndex) const {
    return bandIndex < kLteBandIndexLimit && frequencyIndex < kFrequencies
               ? m_blocks[bandIndex].mainFrequency[frequencyIndex]
               : 0;
}

// Does not return: it records the error, logs it and throws the item status. Callers rely on this
// and put no return after it, as in SetCurrentTemperatureIndex, where the index is stored right
// after the check.
void CLteAgcClass::FailLogged(int32_t code, const char* operation, const std::string& detail) {
    ItemStatus().SetError(code, detail.c_str());
    LogError(ItemHandleId(), "%s() %s", Qualified(operation).c_str(), ItemStatus().GetStatusText());
    throw ItemStatus();
}

// Corrects one loss from the power sent and the RSSI read. When CorrectedPathLoss gives no value,
// it throws before the assignment, so the entry keeps its old loss. The caller passes the
// qualified name so that the log line names the calibration that was running.
void CLteAgcClass::CorrectEntry(int16_t* entry, double cellPowerDbm, int32_t rssi,
                                const std::string& qualifiedName, const char* detail) {
    const auto corrected = CorrectedPathLoss(*entry, cellPowerDbm, rssi);
    if (!corrected) {
        ItemStatus().SetError(4000, detail);
        LogError(ItemHandleId(), "%s() %s", qualifiedName.c_str(), ItemStatus().GetStatusText());
        throw ItemStatus();
    }
    *entry = *corrected;
}

void CLteAgcClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteAgcClass::ParseCalibrationConfig ()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("ParseCalibrationConfig").c_str(), ItemStatus(),
        [&] {
            ParseLteCalibrationBandConfig();
            // The per-band tables hold the phone's first 64 band indices.
            std::vector<uint8_t> bands;
            // Bands are filtered before any per-band row is read, since the loops below and the
            // later steps use these values as subscripts into the per-band tables. Index 63 stays;
            // index 64 is dropped with a warning and the run goes on without it.
            for (uint8_t band : m_calibrationBandList) {
                if (band < kLteBandIndexLimit) {
                    bands.push_back(band);
                } else {
                    LogWarning(ItemHandleId(),
                               "CLteAgcClass::ParseCalibrationConfig() band index %d has no "
                               "path-loss table, dropped",
                               band);
                }
            }
            m_calibrationBandList = bands;
            ConfigReader reader(Cfg(), ItemStatus());
            m_useCalibratedTemperatureMeter = reader.Flag(lte_rows::kUseCalibratedTemperatureMeter);
            // A starting value: StartCalibration replaces it when the calibrated temperature meter
            // is in use or the phone reports its own sub-range.
            m_temperatureIndex = static_cast<uint8_t>(reader.Integer(lte_rows::kTemperatureIndex));
            for (uint8_t band : m_calibrationBandList) {
                // Configuration rows are named by band number, while the tables in memory are
                // addressed by band index.
                const std::string name = std::to_string(BandNumber(band));
                const auto offsets = reader.RealListOver(lte_rows::kTemperatureOffset, name.c_str(),
                                                         kLtePathLossTemperatures,
                                                         lte_rows::kTemperatureOffset.defaultText);
                TemperatureOffsets& held = m_temperatureOffset[band];
                // Bounded by both the list and the array: a short list leaves the remaining
                // offsets as they were.
                for (size_t t = 0; t < offsets.size() && t < kLtePathLossTemperatures; ++t) {
                    held.dB[t] = offsets[t];
                }
                m_lossLimits.ReadBand(reader, band, BandNumber(band));
            }
            // Power, gain and the enable flag belong to an LNA mode and apply to all bands alike;
            // a mode that is not enabled is passed over by both the measurement and the value
            // check.
            for (size_t m = 0; m < kModes; ++m) {
                m_downlinkPower[m] = reader.Real(lte_rows::kDownlinkPower[m]);
                m_expectedGain[m] = reader.Real(lte_rows::kExpectedGain[m]);
                m_modeEnabled[m] = reader.Flag(lte_rows::kModeValid[m]);
            }
            m_frequencyOffset = static_cast<uint16_t>(reader.Integer(lte_rows::kRxFrequencyOffset));
            m_skipLnaModeCheck = reader.Flag(lte_rows::kSkipLnaModeCheck);
            m_skipRxdPathCheck = reader.Flag(lte_rows::kSkipRxdPathCheck);
        },
        OtherFailureLine::kFailed);
}

// Works through the band list left by ParseCalibrationConfig. Each band is read and sent before
// the next is read, so a failure at the third band leaves the first two already written to the
// phone.
void CLteAgcClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteAgcClass::PopulateInitialValues()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("PopulateInitialValues").c_str(), ItemStatus(),
        [&] {
            for (uint8_t band : m_calibrationBandList) {
                ParsePathLossDataInitialValues(band);
                // The phone starts from the file's values.
                WriteNvramDataByBand(band);
            }
        },
        OtherFailureLine::kFailed);
}

void CLteAgcClass::ParsePathLossDataInitialValues(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteAgcClass::ParsePathLossDataInitialValues()");
    // The reader reports failure by returning false with the error in ItemStatus(). Throwing it
    // here keeps PopulateInitialValues from sending the phone a block that was not filled.
    if (!ReadPathLossDataFromFile(Owner().GetIni(), BandNumber(bandIndex), &m_blocks[bandIndex])) {
        throw ItemStatus();
    }
}

// Fills every entry of one path's table. A file line holds one temperature and one mode across the
// frequencies, whereas the table is ordered temperature, frequency, mode, so the frequency loop
// comes last here but is the middle subscript.
void CLteAgcClass::ReadPathLossTables(ConfigReader& reader, const char* section,
                                      LtePathLossTable* table) {
    for (size_t t = 0; t < kLtePathLossTemperatures; ++t) {
        for (size_t m = 0; m < kModes; ++m) {
            const std::string key = TableKey(t, m);
            const auto values =
                reader.RealList(InSection(WithKey(lte_rows::kPathLossList, key.c_str()), section),
                                nullptr, kFrequencies);
            // Converts dB to 1/32 dB, rounding to the nearest step: 10.5 becomes 336, and 10.51
            // gives 336.32 and also becomes 336. Frequencies past the end of the list get 0, so
            // nothing from an earlier read remains.
            for (size_t f = 0; f < kFrequencies; ++f) {
                (*table)[t][f][m] =
                    static_cast<int16_t>(f < values.size() ? std::round(32.0 * values[f]) : 0.0);
            }
        }
    }
}

namespace {

// A frequency outside the band's downlink would be calibrated and written as one of the
// band's; 0 leaves the slot unused.
void RefuseFrequenciesOutsideBand(ConfigReader& reader, const ConfigRow& row, uint16_t bandNumber,
                                  const std::vector<int32_t>& frequencies) {
    ILte3gppInterface bands;
    bands.InitBandTables();
    double lowMhz = 0.0;
    double highMhz = 0.0;
    double centreMhz = 0.0;
    // A band whose downlink range is not known can't be checked, so its list is taken as it is.
    if (!bands.GetDlFreqRange(bandNumber, &lowMhz, &highMhz, &centreMhz)) {
        return;
    }
    for (const int32_t frequency : frequencies) {
        const double mhz = frequency / 10.0;  // the list is in 100 kHz
        // The band edges count as inside. For band 1, with a downlink of 2110 to 2170 MHz, 21400
        // is 2140.0 MHz and passes, while 18400 is 1840.0 MHz and is refused.
        if (frequency != 0 && (mhz < lowMhz || mhz > highMhz)) {
            reader.Refuse(row, nullptr, reader.Raw(row, nullptr),
                          std::to_string(frequency) + " outside the downlink of band " +
                              std::to_string(bandNumber));
        }
    }
}

}  // namespace

// Returns false on a missing file, a missing main section or a reader failure, and true once the
// block is filled. The block is cleared only after the section check, so a missing section leaves
// the caller's block untouched, while a later failure can leave it partly filled.
bool CLteAgcClass::ReadPathLossDataFromFile(TIniFile* file, uint16_t bandNumber,
                                            LtePathLossBlock* block) {
    const std::string main = RxSection(bandNumber, false);
    const std::string diversity = RxSection(bandNumber, true);
    try {
        // A configured band needs its initial values: without them the phone's table would be
        // overwritten with zeros.
        if (file == nullptr || !file->SectionExists(main.c_str())) {
            ItemStatus().SetError(2000, (main + ": the section is missing").c_str());
            LogError(ItemHandleId(), "%s() %s", Qualified("ReadPathLossDataFromFile").c_str(),
                     ItemStatus().GetStatusText());
            return false;
        }
        *block = LtePathLossBlock{};
        ConfigReader reader(file, ItemStatus());
        // The main section's frequency list serves both paths: the diversity section is read for
        // its losses, not for frequencies of its own.
        const ConfigRow frequencies = InSection(lte_rows::kDlFrequencyList, main.c_str());
        const auto list = reader.IntegerList(frequencies, nullptr, kFrequencies);
        RefuseFrequenciesOutsideBand(reader, frequencies, bandNumber, list);
        // Slots past the end of the list keep the 0 from the reset above, and MeasureBand stops at
        // the first such slot.
        for (size_t f = 0; f < list.size(); ++f) {
            block->mainFrequency[f] = static_cast<uint16_t>(list[f]);
            block->diversityFrequency[f] = static_cast<uint16_t>(list[f]);
        }
        ReadPathLossTables(reader, main.c_str(), &block->mainLoss);
        // Without diversity values only the diversity tables start from zero.
        if (file->SectionExists(diversity.c_str())) {
            ReadPathLossTables(reader, diversity.c_str(), &block->diversityLoss);
        }
        return true;
    } catch (const CQuorErrorStatus&) {
        // Turns a status thrown while reading into the return value. Exceptions of other types are
        // not caught here and pass on to PopulateInitialValues.
        return false;
    }
}

// The order matters: the temperature index must be final before the first band is measured, since
// it picks the table row to correct, and each band needs its port, cable loss and cell band set
// before its RSSI readings mean anything.
void CLteAgcClass::StartCalibration() {
    Log(ItemHandleId(), "CLteAgcClass::StartCalibration ()");
    if (m_useCalibratedTemperatureMeter) {
        CLteTemperatureSensorClass sensor(&Owner(), ItemHandleId());
        SetCurrentTemperatureIndex(sensor.EvaluateCurrentTemperatureIndex());
    }
    TesterPreSetting();
    // Comes after the sensor's evaluation, so where the phone reports its sub-range, that answer
    // replaces the sensor's.
    RetrieveTempIdx();
    for (uint8_t band : m_calibrationBandList) {
        RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, 0, 1, m_diversityPort);
        TesterChangeBand(band);
        StartLnaCalibration(band);
    }
}

// Both the sensor's and the phone's index come through here. The limit protects the table
// subscripts that use m_temperatureIndex: 7 is accepted, while 8 fails and leaves the old index in
// place.
void CLteAgcClass::SetCurrentTemperatureIndex(uint32_t index) {
    Log(ItemHandleId(), "CLteAgcClass::SetCurrentTemperatureIndex() %d", index);
    if (index >= kLtePathLossTemperatures) {
        FailLogged(4005, "SetCurrentTemperatureIndex",
                   "temperature index " + std::to_string(index) + " outside 0..7");
    }
    m_temperatureIndex = static_cast<uint8_t>(index);
}

// Without the capability bit it returns quietly, and the index from the configuration or the
// sensor stays in force.
void CLteAgcClass::RetrieveTempIdx() {
    if (!IsCapable(ILteInterface::LteItem(kLteItemTemperatureInfo))) {
        return;
    }
    Log(ItemHandleId(), "CLteAgcClass::RetrieveTempIdx()");
    const int16_t index = QueryLteTemperatureIndex(Calls(), ItemHandleId());
    // Checked while still signed: cast to unsigned, -1 would become 4294967295 and be reported as
    // that number instead of -1.
    if (index < 0) {
        FailLogged(4005, "RetrieveTempIdx",
                   "temperature index " + std::to_string(index) + " outside 0..7");
    }
    SetCurrentTemperatureIndex(static_cast<uint32_t>(index));
}

// This and the next three methods supply this class's own log text to the matching "As" method,
// which does the work. The split lets other callers run the same tester step under their own name.
void CLteAgcClass::TesterPreSetting() {
    TesterPreSettingAs("CLteAgcClass::TesterPreSetting()", Qualified("TesterPreSetting"));
}

void CLteAgcClass::TesterChangeBand(uint8_t bandIndex) {
    TesterChangeBandAs("CLteAgcClass::TesterChangeBand(): Band: %d", Qualified("TesterChangeBand"),
                       bandIndex);
}

void CLteAgcClass::TesterChangePower(double powerDbm) {
    TesterChangePowerAs("CLteAgcClass::TesterChangePower() %f", Qualified("TesterChangePower"),
                        powerDbm);
}

void CLteAgcClass::TesterChangeDlFrequency(uint16_t dlFrequency) {
    TesterChangeDlFrequencyAs(Qualified("TesterChangeDlFrequency"), dlFrequency);
}

void CLteAgcClass::TesterPreSettingAs(const char* line, const std::string& qualifiedName) {
    Log(ItemHandleId(), "%s", line);
    RunLoggingFailures(
        ItemHandleId(), qualifiedName.c_str(), ItemStatus(),
        [&] { Calls().VANTIX_LTE_AGC_PreSetting_r(static_cast<int>(ItemHandleId())); },
        OtherFailureLine::kFailed);
}

// The format must hold one integer conversion, since it is filled with the band number. The tester
// command takes the band index instead, so the value in the log and the value sent can differ.
void CLteAgcClass::TesterChangeBandAs(const char* format, const std::string& qualifiedName,
                                      uint8_t bandIndex) {
    Log(ItemHandleId(), format, BandNumber(bandIndex));
    RunLoggingFailures(
        ItemHandleId(), qualifiedName.c_str(), ItemStatus(),
        [&] {
            Calls().VANTIX_LTE_AGC_ChangeCellBand_r(static_cast<int>(ItemHandleId()), bandIndex);
        },
        OtherFailureLine::kFailed);
}

// The format needs one floating-point conversion such as %f, because the power is passed as a
// double.
void CLteAgcClass::TesterChangePowerAs(const char* format, const std::string& qualifiedName,
                                       double powerDbm) {
    Log(ItemHandleId(), format, powerDbm);
    RunLoggingFailures(
        ItemHandleId(), qualifiedName.c_str(), ItemStatus(),
        [&] {
            Calls().VANTIX_LTE_AGC_ChangeCellPower_r(static_cast<int>(ItemHandleId()), powerDbm);
        },
        OtherFailureLine::kFailed);
}

void CLteAgcClass::TesterChangeDlFrequencyAs(const std::string& qualifiedName,
                                             uint16_t dlFrequency) {
    Log(ItemHandleId(), "CLteAgcClass::TesterChangeDlFrequency() %d", dlFrequency);
    RunLoggingFailures(
        ItemHandleId(), qualifiedName.c_str(), ItemStatus(),
        [&] {
            // The configured offset travels with every frequency, so the tester gets both in one
            // record. The record lives on this stack frame, and its address is good only during
            // the call.
            const LteDlFrequencyRecord record{dlFrequency, m_frequencyOffset};
            Calls().VANTIX_LTE_AGC_ChangeDlFrequency_r(static_cast<int>(ItemHandleId()), &record);
        },
        OtherFailureLine::kFailed);
}

// One command measures both antennas at the band, frequency and expected gain of one LNA mode. It
// throws on an LNA mode mismatch, by which time the two outputs already hold the readings.
void CLteAgcClass::DutRssiMeasurement(uint8_t bandIndex, uint16_t dlFrequency, uint8_t mode,
                                      int16_t* mainRssi, int16_t* diversityRssi) {
    Log(ItemHandleId(), "CLteAgcClass::DutRssiMeasurement(): Band: %d, DL Freq: %d, LNA mode: %d",
        BandNumber(bandIndex), dlFrequency, mode);
    *mainRssi = 0;
    *diversityRssi = 0;
    // The outputs were zeroed first, so if the command fails the caller holds zeros and not values
    // from an earlier point.
    LteRssiRequest request{};
    request.duplexMode = static_cast<uint8_t>(GetDuplexModeByBandIndex(bandIndex));
    request.band = static_cast<uint8_t>(BandNumber(bandIndex));
    request.measure = 1;
    request.dlFrequency = dlFrequency;
    request.temperatureIndex = m_temperatureIndex;
    // The gain goes out in 1/32 dB, cut toward zero and not rounded as the file's losses are: 20.7
    // gives 662.4 and is sent as 662, and -20.7 is sent as -662.
    request.mainExpectedGain = static_cast<int16_t>(std::trunc(m_expectedGain[mode] * 32.0));
    request.diversityExpectedGain = request.mainExpectedGain;
    LteRssiConfirm confirm{};
    PauseMilliseconds(kRssiSettleMs);
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(ItemHandleId(), "QUOR_ERf_Rssi_r (%d) %s", answer, TargetErrorText(answer));
        })
        .QUOR_ERf_Rssi_r(static_cast<int>(ItemHandleId()), &request, kTimeoutMs, &confirm);
    *mainRssi = confirm.mainRssi;
    *diversityRssi = confirm.diversityRssi;
    // An RSSI taken in another LNA mode would correct the wrong mode's loss, so both antennas must
    // report the requested one. The diversity mode is compared even when the caller will not
    // update the diversity table. With the check skipped, the modes reported are still logged
    // below.
    if (!m_skipLnaModeCheck && (confirm.mainLnaMode != mode || confirm.diversityLnaMode != mode)) {
        LogError(ItemHandleId(),
                 "LNA mode( %d ) mismatch, main_ant = %d (Mode: %d), rxd_ant = %d (Mode: %d)", mode,
                 confirm.mainRssi, confirm.mainLnaMode, confirm.diversityRssi,
                 confirm.diversityLnaMode);
        ItemStatus().SetError(4005, "LNA mode mismatch");
        throw ItemStatus();
    }
    Log(ItemHandleId(),
        "CLteAgcClass::DutRssiMeasurement() main_ant = %d (Mode: %d), rxd_ant = %d (Mode: %d)",
        confirm.mainRssi, confirm.mainLnaMode, confirm.diversityRssi, confirm.diversityLnaMode);
}

void CLteAgcClass::StartLnaCalibration(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteAgcClass::StartLnaCalibration(): Band: %d", BandNumber(bandIndex));
    // The values are positional and must follow the order in which PathUpdate declares its
    // members.
    MeasureBand(bandIndex, {true, DiversityMeasured(), !TwoPortRun(), false});
}

// For each enabled mode, sets the power once, steps through the frequencies, corrects the chosen
// paths' entries and then adds the report lines. Corrections replace the entries at once, so a
// failure halfway leaves the earlier points corrected, and a repeated run starts from the
// corrected losses.
void CLteAgcClass::MeasureBand(uint8_t bandIndex, const PathUpdate& paths) {
    LtePathLossBlock& block = m_blocks[bandIndex];
    // The two-port calibration shares this loop, so failures are logged under the name of the
    // class that is running.
    const std::string failedIn =
        paths.twoPort ? "QUORCalibrationLibrary::CLteAgc2PortCalClass::StartLnaCalibration"
                      : Qualified("StartLnaCalibration");
    for (size_t m = 0; m < kModes; ++m) {
        if (!m_modeEnabled[m]) {
            continue;
        }
        // Declared inside the mode loop so that each mode starts from zeros: a slot that is not
        // measured reports 0 and not the previous mode's reading.
        int16_t previousMain[kFrequencies] = {};
        int16_t mainRssi[kFrequencies] = {};
        int16_t previousDiversity[kFrequencies] = {};
        int16_t diversityRssi[kFrequencies] = {};
        const double power = m_downlinkPower[m];
        Log(ItemHandleId(), "LNA mode( %d ), P_DL( %.2f ), Gain( %.2f )", static_cast<int>(m),
            power, m_expectedGain[m]);
        TesterChangePower(power);
        for (size_t f = 0; f < kFrequencies; ++f) {
            Owner().CheckIfUserTerminate();
            const uint16_t frequency = block.mainFrequency[f];
            // The first 0 ends the list, so a frequency placed after a gap would not be measured:
            // with 21100, 0, 21400, just 21100 is.
            if (frequency == 0) {
                break;
            }
            TesterChangeDlFrequency(frequency);
            DutRssiMeasurement(bandIndex, frequency, static_cast<uint8_t>(m), &mainRssi[f],
                               &diversityRssi[f]);
            if (paths.main) {
                // A reference into the block, at the current temperature index: the other
                // temperatures keep their file values. The old loss is saved before CorrectEntry
                // overwrites it, because the report shows it beside the RSSI.
                int16_t& main = block.mainLoss[m_temperatureIndex][f][m];
                previousMain[f] = main;
                CorrectEntry(&main, power, mainRssi[f], failedIn, "AGC gain offset");
            }
            if (paths.diversity) {
                int16_t& diversity = block.diversityLoss[m_temperatureIndex][f][m];
                previousDiversity[f] = diversity;
                CorrectEntry(&diversity, power, diversityRssi[f], failedIn, "AGC gain offset RXD");
            }
        }
        // Prints every slot, unused ones as 0, so the columns of the frequency, loss and RSSI
        // lines match up.
        const auto line = [&](const char* title, const auto& values) {
            std::string text = title;
            for (size_t f = 0; f < kFrequencies; ++f) {
                text += std::to_string(values[f]) + ", ";
            }
            Owner().AddReportLine(m_reportHeader, text);
        };
        Owner().ReportLine(m_reportHeader, "LNA mode( %d )", static_cast<int>(m));
        line("DL Frequency, ", block.mainFrequency);
        if (paths.main) {
            line("Orignal Gain Offset, ", previousMain);
            line("RSSI Measurement, ", mainRssi);
        }
        // Whether the diversity lines appear is set apart from whether the diversity losses are
        // corrected, so a report can hold one without the other.
        if (paths.diversityLines) {
            line("RxD Orignal Gain Offset, ", previousDiversity);
            line("RxD RSSI Measurement, ", diversityRssi);
        }
    }
}

// Looks up the band's limits for this path, logs them with the loss and returns the verdict; the
// caller decides how to fail. Both limits are inclusive, so a loss equal to the minimum or maximum
// passes.
bool CLteAgcClass::CheckRxLoss(uint8_t bandIndex, uint32_t frequencyIndex, double lossDb,
                               bool diversity) {
    const double minimum = m_lossLimits.Minimum(bandIndex, frequencyIndex, diversity);
    const double maximum = m_lossLimits.Maximum(bandIndex, frequencyIndex, diversity);
    Log(ItemHandleId(),
        diversity ? "CLteAgcClass::CheckRxLoss() Diversity Path: Band: %d, freq_idx: %d, loss: "
                    "%lf, (Min: %lf, Max: %lf)"
                  : "CLteAgcClass::CheckRxLoss() Main Path: Band: %d, freq_idx: %d, loss: %lf, "
                    "(Min: %lf, Max: %lf)",
        BandNumber(bandIndex), frequencyIndex, lossDb, minimum, maximum);
    return minimum <= lossDb && lossDb <= maximum;
}

// Checks the entries at the current temperature index and throws at the first one outside its
// limits, so later modes, frequencies and paths go unchecked after a failure. It looks at the
// block as it stands: the temperature offsets are counted only if WriteBands has already applied
// them.
void CLteAgcClass::StartValueCheck(uint8_t bandIndex) {
    const LtePathLossBlock& block = m_blocks[bandIndex];
    for (const bool diversity : {false, true}) {
        // The diversity path is left out when the configuration says so and in a two-port run; the
        // main path is checked every time.
        if (diversity && (m_skipRxdPathCheck || TwoPortRun())) {
            continue;
        }
        const char* path = diversity ? "Diversity" : "Main";
        Log(ItemHandleId(), "CLteAgcClass::StartValueCheck() %s", path);
        const auto& frequencies = diversity ? block.diversityFrequency : block.mainFrequency;
        const LtePathLossTable& table = diversity ? block.diversityLoss : block.mainLoss;
        for (uint32_t f = 0; f < LeadingFrequencyCount(frequencies); ++f) {
            for (size_t m = 0; m < kModes; ++m) {
                // The table's 1/32 dB becomes dB to match the limits, so an entry of 336 is
                // checked as 10.5. Modes that were not enabled were not measured and are passed
                // over.
                if (m_modeEnabled[m] &&
                    !CheckRxLoss(bandIndex, f, table[m_temperatureIndex][f][m] / 32.0, diversity)) {
                    FailLogged(4000, "StartValueCheck",
                               std::string("path loss (") + path + ") mode = " + std::to_string(m) +
                                   ", freqIdx = " + std::to_string(f));
                }
            }
        }
    }
}

void CLteAgcClass::StartCheck() {
    for (uint8_t band : m_calibrationBandList) {
        StartValueCheck(band);
    }
}

void CLteAgcClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteAgcClass::WriteCalibrationData()");
    WriteBands(Qualified("WriteCalibrationData").c_str());
}

// Takes each band through offset, result file and phone before starting the next. A failure stops
// the loop, with the earlier bands already stored and the later ones not.
void CLteAgcClass::WriteBands(const char* qualifiedName) {
    RunLoggingFailures(
        ItemHandleId(), qualifiedName, ItemStatus(),
        [&] {
            for (uint8_t band : m_calibrationBandList) {
                Log(ItemHandleId(), "Apply Rx path temperature offset to calibration result");
                // Must come before the dump and the phone write, as both take their values from
                // this block. The offsets are applied to the stored block itself, so calling this
                // again without a new measurement would apply them to already shifted losses.
                if (!ApplyTemperatureOffset(m_blocks[band], m_temperatureIndex,
                                            std::as_const(m_temperatureOffset)[band].dB)) {
                    ItemStatus().SetError(4000, "AGC gain offset");
                    LogError(ItemHandleId(), "%s() %s", qualifiedName,
                             ItemStatus().GetStatusText());
                    throw ItemStatus();
                }
                // The file is written before the phone, so an exception here keeps this band's
                // block from being sent.
                DumpPathLossDataCalibrationData(band);
                WriteNvramDataByBand(band);
            }
        },
        OtherFailureLine::kFailed);
}

// Having no result file is not an error: the dump is passed over and the phone write still
// follows. The band index is checked before m_blocks is addressed with it.
void CLteAgcClass::DumpPathLossDataCalibrationData(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteAgcClass::DumpPathLossDataCalibrationData()");
    TIniFile* file = Owner().GetCalibrationResult();
    if (bandIndex >= kLteBandIndexLimit) {
        FailLogged(3000, "DumpPathLossDataCalibrationData", ErrorDetailIndexOutOfRange("band"));
    }
    if (file != nullptr &&
        !WritePathLossDataToFile(*file, BandNumber(bandIndex), m_blocks[bandIndex])) {
        throw ItemStatus();
    }
}

void CLteAgcClass::WriteDlFrequencyToFile(TIniFile& file, const char* section,
                                          const uint16_t (&frequencies)[kFrequencies]) {
    std::string text;
    // Unused slots are written as 0, not left out, so each frequency keeps the position that its
    // losses have in the table lines.
    for (size_t f = 0; f < kFrequencies; ++f) {
        text += (f == 0 ? "" : ",") + std::to_string(frequencies[f]);
    }
    CheckCalibrationDataWritten(ItemHandleId(),
                                file.WriteString(section, "DL Frequency", text.c_str()), section);
}

void CLteAgcClass::WritePathLossTableToFile(TIniFile& file, const char* section,
                                            const LtePathLossTable& table) {
    for (size_t t = 0; t < kLtePathLossTemperatures; ++t) {
        for (size_t m = 0; m < kModes; ++m) {
            std::string text;
            for (size_t f = 0; f < kFrequencies; ++f) {
                char value[32];
                // Five decimals hold any multiple of 1/32 exactly, as 1/32 is 0.03125. An entry of
                // 337 is written as 10.53125, and reading that back gives 337 again, so a result
                // file can serve as initial values without drift.
                std::snprintf(value, sizeof value, "%.5lf", table[t][f][m] / 32.0);
                text += (f == 0 ? "" : ",") + std::string(value);
            }
            CheckCalibrationDataWritten(
                ItemHandleId(), file.WriteString(section, TableKey(t, m).c_str(), text.c_str()),
                section);
        }
    }
}

// Writes the main section every time and the diversity section unless this is a two-port run. The
// result of each write goes to CheckCalibrationDataWritten, so this method itself has no path that
// returns false.
bool CLteAgcClass::WritePathLossDataToFile(TIniFile& file, uint16_t bandNumber,
                                           const LtePathLossBlock& block) {
    const std::string main = RxSection(bandNumber, false);
    WriteDlFrequencyToFile(file, main.c_str(), block.mainFrequency);
    WritePathLossTableToFile(file, main.c_str(), block.mainLoss);
    if (!TwoPortRun()) {
        const std::string diversity = RxSection(bandNumber, true);
        WriteDlFrequencyToFile(file, diversity.c_str(), block.diversityFrequency);
        WritePathLossTableToFile(file, diversity.c_str(), block.diversityLoss);
    }
    return true;
}

// Sends the band's whole block, not just the entries that were measured. Other temperatures and
// disabled modes must therefore still hold the values from the file, which is why the initial
// values have to be loaded first.
void CLteAgcClass::WriteNvramDataByBand(uint8_t bandIndex) {
    const uint16_t number = BandNumber(bandIndex);
    Log(ItemHandleId(), "CLteAgcClass::WriteNvramDataByBand() %d", number);
    // The command carries the band number in one byte. Without this check band 256 would be cut to
    // 0, and the losses would be sent under the wrong band.
    if (number > 0xFF) {
        FailLogged(3000, "WriteNvramDataByBand", ErrorDetailIndexOutOfRange("band"));
    }
    Calls().QUOR_ERf_SetPathLossSetting_r(static_cast<int>(ItemHandleId()),
                                          static_cast<unsigned char>(number), &m_blocks[bandIndex],
                                          kTimeoutMs);
}

}  // namespace QUORCalibrationLibrary
