/*
 * Calibrates the phone's frequency control for LTE or NR and stores the result. In Tx trigger mode
 * the phone sends tones and the instrument reads their frequency error; in Rx trigger mode the
 * instrument sends a tone and the phone measures itself. The Tx results come either from two DAC
 * values (slope and initial DAC) or from a cubic fit over CAP IDs. All flows meet in m_setting:
 * parsing and the initial values come first, calibration replaces its fields, StartCheck holds
 * them against the parsed limits, and WriteCalibrationData exports them. Failures travel as a
 * thrown item status.
 */
#include "items/multirat/mm_afc_class.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

#include "caldata/mm_afc_tx_cal_data_handler.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_config_rows.h"
#include "items/base/mm_afc_cubic_fit.h"
#include "items/base/mm_afc_fhc_sweep.h"
#include "items/base/mmrf_afc_setting_data.h"
#include "items/base/reading_judgement.h"
#include "items/multirat/mm_afc_config_rows.h"
#include "items/multirat/mm_afc_dac_stepping.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/mmrf_capability_agent.h"
#include "target/qualified_failures.h"
#include "target/quor_cal_lib_target_mm_rf_stop_helper.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/shared_instrument_command.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CMmAfcClass";
constexpr char kReportHeader[] = "[MM AFC calibration]";
constexpr auto kMmAfcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(10600);
constexpr auto kMmAfcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(10601);
// Used for the AAC calibration, the CAP ID tones and the FHC sweep; the phone's own Rx calibration
// and the tones of the two-DAC flow get the longer limit below.
constexpr unsigned int kToneTimeoutMs = 5000;
constexpr unsigned int kLongTimeoutMs = 10000;
// NR takes this constant as the frequency offset of its measurement, while LTE reads its own from
// the configuration.
constexpr uint16_t kNrFrequencyOffset = 90;
constexpr unsigned int kSharedDownlinkMode = 3;
constexpr uint8_t kPresetSingleTone = 5;
// The slope word the CAP ID flows start from: GetSlope turns it into 4096 / 1024 = 4.0. The cubic
// fit yields no slope, so in the Tx flow this value is also the one that is stored.
constexpr uint32_t kCalibratedSlopeWord = 1024;
// Counts the first reading too: a tone is measured at most three times.
constexpr int kZeroReadingAttempts = 3;
constexpr uint32_t kTxDataEmiUpdate = 0x1001;
// Items of the capability records: bit 0 valid, the value from bit 2.
constexpr size_t kLteItemAfcFhc = 35;
constexpr size_t kLteItemCapIdCalibration = 9;
constexpr size_t kMmrfItemXtalInfo = 23;
constexpr size_t kMmrfItemAfcDacInitialFromXtalInfo = 37;
constexpr size_t kMmrfItemSupportFhcOptimalIniUpdate = 92;
// The shared instrument phases of the Rx trigger.
constexpr unsigned int kSyncGroup = 4;
constexpr unsigned int kCommandGroup = 1;
constexpr SharedCommandPhase kRxPortPhase{kSyncGroup, 9, kCommandGroup};

// Joined with ", " in the default number format.
std::string Joined(const double values[], size_t count) {
    // An empty list gives an empty string. The default format keeps six significant digits, so
    // 1234.5678 is logged as 1234.57.
    std::ostringstream text;
    for (size_t i = 0; i < count; ++i) {
        text << (i == 0 ? "" : ", ") << values[i];
    }
    return text.str();
}

// The failure line of a refused or failing AFC measurement: the result, its text and the
// phone's status.
const char* RxAfcFailureLine(uint32_t status) {
    // The returned text is a format string for the caller's snprintf, so each branch has to keep
    // the same conversions in the same order: the result as %d, its text as %s, the status as %u.
    // Status 0, from a refused call that filled in nothing, and the caller's own status 6 both
    // take the default line.
    switch (status) {
        case 1:
            return "QUOR_MMRf_RxAfcCal_r: (%d)%s, status code: (%u) [AAC check fail] ";
        case 2:
            return "QUOR_MMRf_RxAfcCal_r: (%d)%s, status code: (%u) [FOE invalid] ";
        case 3:
            return "QUOR_MMRf_RxAfcCal_r: (%d)%s, status code: (%u) [CapID check fail] ";
        case 4:
            return "QUOR_MMRf_RxAfcCal_r: (%d)%s, status code: (%u) [DAC check fail] ";
        case 5:
            return "QUOR_MMRf_RxAfcCal_r: (%d)%s, status code: (%u) [Cload check fail] ";
        default:
            return "QUOR_MMRf_RxAfcCal_r: (%d)%s, status code: (%u) [Unknow error] ";
    }
}

}  // namespace

// The capability flags are read once here, and the later steps branch on them without asking
// again. Any selector other than 1 is handed to the calibration interface as 0.
CMmAfcClass::CMmAfcClass(IItemHandle* owner, uint32_t handleId, bool crystalCapIdMode,
                         uint32_t ratSelector)
    : IMmrfCalibrationInterface(owner, ratSelector == 1 ? 1 : 0),
      CMmrfAfcBandRoutes(owner, handleId, ratSelector),
      m_crystalCapIdMode(crystalCapIdMode),
      m_rxAfcSupported(IsMmrfAfcSingleToneSupportedByType(*owner, static_cast<int>(m_ratSelector))),
      m_cloadSupported(IsLteCloadCalSupported(*owner)),
      m_setGetSupported(IsMmrfAfcSetGetSupported(*owner)),
      m_singleToneSupported(IsMmrfAfcSingleToneSupported(*owner)),
      m_afcVersion(GetMmrfAfcVersion(*owner)) {
    const E_RAT_INDEX_T rat = IsNr() ? RAT_INDEX_NR : RAT_INDEX_LTE;
    // Both the error and the info status carry the RAT and the item, so that whatever is reported
    // later names the right calibration.
    ItemStatus().SetRatItemMode(rat, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(rat, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_startBanner = "-------------- MMRF AFC start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF AFC end ---------------";
    ICommonInterface::m_startStatusCode = kMmAfcStart;
    ICommonInterface::m_endStatusCode = kMmAfcDone;
    ICommonInterface::m_displayName = kReportHeader;
    ICommonInterface::m_reportManager.SetReportSection(kReportHeader);
    const uint32_t preload =
        IMmrfCalibrationInterface::MmrfItem(kMmrfItemSupportFhcOptimalIniUpdate);
    // The record has to be valid and its value non-zero. A word of 1 is valid with value 0 and
    // leaves the preload off; a word of 5 is valid with value 1 and turns it on.
    m_txDataPreload = IsCapable(preload) && CapabilityValue(preload) != 0;
    m_rfPort = std::make_unique<CRfPortHandleClass>(handleId, rat, &ItemStatus());
}

CMmAfcClass::~CMmAfcClass() = default;

// Callers count on this not returning: IsFddBand ends with it and has no return value to give, and
// the checks go straight on to use the value they have just tested.
void CMmAfcClass::Fail(int32_t code, const std::string& line, const std::string& detail) {
    FailWith(code, line, detail);
}

// Records 4001 with the command's name and result, then throws a copy of the item's status; the
// item keeps the error as well.
void CMmAfcClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    LogError(ItemHandleId(), "%s: (%d)%s", command, static_cast<int>(result),
             TargetErrorText(result));
    ItemStatus().SetError(4001, ErrorDetailCommand(command, static_cast<int>(result)).c_str());
    throw ItemStatus();
}

// ---- Configuration ----

void CMmAfcClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CMmAfcClass::ParseCalibrationConfig()");
    RunLoggingFailures(
        ItemHandleId(), "QUORCalibrationLibrary::CMmAfcClass::ParseCalibrationConfig", ItemStatus(),
        [&] {
            // Starts at 0, so a call that leaves it alone means no shared downlink.
            unsigned int mode = 0;
            Calls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(ItemHandleId()), &mode);
            m_sharedDownlink = mode == kSharedDownlinkMode;
            ParseTrxCaInfoForTrxRoute(m_ratSelector);
            if (IsNr()) {
                ParseNrConfig();
            } else {
                ParseLteConfig();
            }
            ConfigReader reader(Cfg(), ItemStatus());
            // The Cload limits come from the same rows for both RATs, and StartCheck applies them
            // only when the phone supports Cload.
            m_minCloadFrequency = reader.Integer(lte_rows::kMinCloadFreq);
            m_maxCloadFrequency = reader.Integer(lte_rows::kMaxCloadFreq);
            // Has to follow the RAT's parse, which sets m_rxTriggerMode. A shared downlink forces
            // the Rx flow whatever the configuration says, so it needs the capability too.
            if (!m_rxAfcSupported && (m_rxTriggerMode || m_sharedDownlink)) {
                Fail(4004, "Use AFC RX trigger mode but capability didn't support.",
                     "Use AFC RX trigger mode but capability didn't support.");
            }
        });
}

void CMmAfcClass::ParseNrConfig() {
    ConfigReader reader(Cfg(), ItemStatus());
    m_uplinkPower = reader.Real(mm_afc_rows::kNrUplinkPower);
    const int32_t downlink = reader.Integer(mm_afc_rows::kNrDownlinkFrequency);
    // Without an uplink key the downlink value is used for the uplink as well.
    const int32_t uplink = reader.Integer(mm_afc_rows::kNrUplinkFrequency, nullptr, downlink);
    // The configuration counts in 100 kHz and the NR members in kHz: 21400 becomes 2140000 kHz.
    // LTE keeps its members in 100 kHz, so code shared by both RATs has to convert by RAT.
    m_nrUplinkFrequency = static_cast<uint32_t>(uplink) * 100u;
    m_downlinkFrequency = static_cast<uint32_t>(downlink) * 100u;
    m_maxInitialDac = static_cast<uint16_t>(reader.Integer(mm_afc_rows::kNrMaxInitAfcDac));
    m_minInitialDac = static_cast<uint16_t>(reader.Integer(mm_afc_rows::kNrMinInitAfcDac));
    m_nrDownlinkPower = reader.Real(mm_afc_rows::kNrDownlinkPower);
    m_maxAac = static_cast<uint32_t>(reader.Integer(mm_afc_rows::kNrMaxAac));
    m_minAac = static_cast<uint32_t>(reader.Integer(mm_afc_rows::kNrMinAac));
    m_rxTriggerMode = reader.Integer(mm_afc_rows::kNrRxTriggerMode) == 1;
    m_frequencyOffset = kNrFrequencyOffset;
    // The text must look like n1. The condition below both parses it and sets m_bandIndex, which
    // the rest of the class uses to get the band number back; 255 means the band was not found.
    const std::string text = reader.Text(mm_afc_rows::kNrBand);
    uint16_t band = 0;
    // A band the phone does not list would index the route lists out of their range.
    if (!BandNumberOf(text, "n", &band) || (m_bandIndex = GetBandIndex(band, 1)) == 255) {
        LogError(ItemHandleId(), "cfg [%s] %s(%s) value invalid, should be like %s = n1",
                 mm_afc_rows::kNrAfcSection, "NR_AFC_BAND", text.c_str(), "NR_AFC_BAND");
        ItemStatus().SetError(1002, ErrorDetailSectionKeywordValue(mm_afc_rows::kNrAfcSection,
                                                                   "NR_AFC_BAND", text.c_str())
                                        .c_str());
        throw ItemStatus();
    }
    // The two-DAC flow needs its measurement count, DAC pair and slope limits; the CAP ID flow
    // needs the CAP ID limits instead. StartCheck splits its checks in the same way, so a limit
    // read here for one mode is not tested in the other.
    if (!m_crystalCapIdMode) {
        m_measureCount = static_cast<uint16_t>(reader.Integer(mm_afc_rows::kNrMeasureCount));
        m_dac1 = static_cast<uint16_t>(reader.Integer(mm_afc_rows::kNrDac1));
        m_dac2 = static_cast<uint16_t>(reader.Integer(mm_afc_rows::kNrDac2));
        m_maxSlope = reader.Real(mm_afc_rows::kNrMaxAfcSlope);
        m_minSlope = reader.Real(mm_afc_rows::kNrMinAfcSlope);
    } else {
        m_maxCapId = reader.Integer(mm_afc_rows::kNrMaxCalCapId);
        m_minCapId = reader.Integer(mm_afc_rows::kNrMinCalCapId);
    }
}

void CMmAfcClass::ParseLteConfig() {
    ConfigReader reader(Cfg(), ItemStatus());
    const std::string text = reader.Text(mm_afc_rows::kLteBand);
    uint16_t band = 0;
    // The band index is looked up only when the text parses, and 255 stands for a band that was
    // not found. m_bandIndex is set inside this condition.
    if (!LteBandNumberOf(text, &band) || (m_bandIndex = GetBandIndex(band, 0)) == 255) {
        LogError(ItemHandleId(), "cfg [%s] %s(%s) value invalid, should be like %s = BAND5",
                 mm_afc_rows::kLteAfcSection, "LTE_AFC_BAND", text.c_str(), "LTE_AFC_BAND");
        ItemStatus().SetError(1002, ErrorDetailSectionKeywordValue(mm_afc_rows::kLteAfcSection,
                                                                   "LTE_AFC_BAND", text.c_str())
                                        .c_str());
        throw ItemStatus();
    }
    m_uplinkPower = reader.Real(lte_rows::kAfcUplinkPower);
    // The inner read supplies the default of the outer one: a configuration that gives only
    // LTE_AFC_DL_FREQUENCY uses that value for the uplink, and an uplink key of its own wins over
    // it.
    const int32_t downlinkForUplink = reader.Integer(
        mm_afc_rows::kLteUplinkFrequency, nullptr,
        reader.Integer(WithKey(mm_afc_rows::kLteUplinkFrequency, "LTE_AFC_DL_FREQUENCY")));
    // Stays in 100 kHz and in 16 bits: 8360 is 836.0 MHz. Users multiply by 100 for kHz or divide
    // by 10 for MHz.
    m_lteUplinkFrequency = static_cast<uint16_t>(downlinkForUplink);
    // Also in 100 kHz, unlike the NR value in the same member, which is in kHz.
    // StartRxAfcCalibration and InstrumentConfigAndTurnOn each allow for the difference.
    m_downlinkFrequency = static_cast<uint32_t>(reader.Integer(mm_afc_rows::kLteDownlinkFrequency));
    m_frequencyOffset = static_cast<uint16_t>(reader.Integer(lte_rows::kAfcFrequencyOffset));
    m_rxTriggerMode = reader.Integer(mm_afc_rows::kLteRxTriggerMode) == 1;
    m_maxInitialDac = static_cast<uint16_t>(reader.Integer(lte_rows::kMaxInitAfcDac));
    m_minInitialDac = static_cast<uint16_t>(reader.Integer(lte_rows::kMinInitAfcDac));
    m_lteDownlinkPower = reader.Real(mm_afc_rows::kLteDownlinkPower);
    m_maxAac = static_cast<uint32_t>(reader.Integer(mm_afc_rows::kLteMaxAac));
    m_minAac = static_cast<uint32_t>(reader.Integer(mm_afc_rows::kLteMinAac));
    m_maxCapId = reader.Integer(lte_rows::kMaxCalCapId);
    m_minCapId = reader.Integer(lte_rows::kMinCalCapId);
}

// ---- Bands, routes and carkits ----

uint8_t CMmAfcClass::IsFddBand(uint8_t bandIndex) {
    // The number ranges decide: band 5 gives 1, band 41 gives 0, and a number in neither group,
    // such as 60, ends the item with 4004. The result fills the duplex mode of the LTE tone
    // request.
    const uint16_t band = GetBandFromIndex(bandIndex, m_ratSelector);
    if ((band >= 1 && band <= 32) || (band >= 65 && band <= 88)) {
        return 1;
    }
    if (band >= 33 && band <= 53) {
        return 0;
    }
    Fail(4004, "CMmAfcClass::IsFddBand() Band not support", "Band not support");
}

// ---- Initial values, checks and the stored values ----

double CMmAfcClass::GetSlope() {
    // A word of 0 would divide by zero, so it is replaced by 1 in the setting itself, not just for
    // this call; the slope is then 4096.0.
    if (m_setting.slopeWord == 0) {
        m_setting.slopeWord = 1;
    }
    return 4096.0 / m_setting.slopeWord;
}

void CMmAfcClass::SetSlope(double slope) {
    // The slope is kept as the rounded quotient 4096 / slope, so not every slope survives the
    // trip: 1.0 gives 4096 and comes back exactly, while 3.0 gives 1365 (from 1365.33) and comes
    // back as about 3.0007.
    const double word = 4096.0 / slope;
    m_setting.slopeWord = static_cast<uint32_t>(word >= 0 ? word + 0.5 : word - 0.5);
}

void CMmAfcClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CMmAfcClass::PopulateInitialValues()");
    TIniFile* ini = Owner().GetIni();
    if (!m_crystalCapIdMode) {
        // Without set/get support, a file or its section, the two-DAC flow starts from slope 1.0,
        // a word of 4096, and the initial DAC keeps the value it had.
        double slope = 1.0;
        if (m_setGetSupported && ini != nullptr && HasAfcControlSection(*ini)) {
            ConfigReader reader(ini, ItemStatus());
            m_setting.initialDac =
                static_cast<uint16_t>(reader.Integer(lte_rows::kMmrfInitialValue));
            slope = reader.Real(lte_rows::kMmrfSlope);
        }
        SetSlope(slope);
        return;
    }
    // The CAP ID flow has no default to fall back on: when the values are not imported, the item
    // fails with 3000 below.
    if (MmAfcInitialValuesImported(ini, [this](TIniFile& file) { Import(file); })) {
        return;
    }
    Fail(3000, "CMmAfcClass::PopulateInitialValues() the initial values were not imported",
         std::string("QUORCalibrationLibrary::CMmAfcClass::PopulateInitialValues"));
}

// Throws at the first value out of its limits; a value equal to a limit passes. It reads nothing
// but m_setting and the parsed limits, so TxTriggerAfc can also call it between two rounds, before
// the phone is written.
void CMmAfcClass::StartCheck() {
    Log(ItemHandleId(), "CMmAfcClass::StartCheck()");
    if (!m_crystalCapIdMode) {
        Owner().CheckIfUserTerminate();
        const double slope = GetSlope();
        if (slope < m_minSlope || slope > m_maxSlope) {
            char line[160];
            std::snprintf(line, sizeof line, "Initial SLOP: %f (Out of range, Min: %f, Max: %f)",
                          slope, m_minSlope, m_maxSlope);
            Fail(4000, line, "Initial SLOP");
        }
    }
    // The initial DAC is checked in both modes; what follows applies to the CAP ID flow alone.
    if (m_setting.initialDac < m_minInitialDac || m_setting.initialDac > m_maxInitialDac) {
        char line[160];
        std::snprintf(line, sizeof line, "Initial DAC: %d (Out of range, Min: %d, Max: %d)",
                      m_setting.initialDac, m_minInitialDac, m_maxInitialDac);
        Fail(4000, line, "Initial DAC");
    }
    if (!m_crystalCapIdMode) {
        return;
    }
    // Compared as signed because the limits are signed; an unsigned comparison would turn a
    // negative minimum into a huge one.
    const auto capId = static_cast<int32_t>(m_setting.capId);
    if (capId < m_minCapId || capId > m_maxCapId) {
        char line[160];
        std::snprintf(line, sizeof line, "CAP ID: %d (Out of range, Min: %d, Max: %d)", capId,
                      m_minCapId, m_maxCapId);
        Fail(4000, line, "CAP ID");
    }
    // Without Cload support the field is set to 0 by the calibration, which the configured range
    // need not contain, so the check is skipped.
    if (m_cloadSupported &&
        (m_setting.cload < m_minCloadFrequency || m_setting.cload > m_maxCloadFrequency)) {
        char line[160];
        std::snprintf(line, sizeof line, "Cload Frequency Offset check failed: %d not in (%d, %d)",
                      m_setting.cload, m_minCloadFrequency, m_maxCloadFrequency);
        Fail(4000, line, "Cload");
    }
}

// The file comes before the phone: a failed export throws, and WriteNvram is then not reached.
void CMmAfcClass::WriteCalibrationData() {
    if (!m_crystalCapIdMode) {
        Log(ItemHandleId(), "CNrAfcClass::WriteCalibrationData()");
        // Passing the setting's own slope through SetSlope again does no harm: the quotient 4096 /
        // (4096 / word) rounds back to the same word.
        WriteCalibrationDataByInput(GetInitialAfcDac(), GetSlope());
    } else {
        Log(ItemHandleId(), "CMmAfcClass::WriteCalibrationData()");
        TIniFile* file = Owner().GetCalibrationResult();
        if (file == nullptr || ExportToFile(file, nullptr) != 0) {
            Fail(3000, "CMmAfcClass::WriteCalibrationData() the setting was not exported",
                 std::string("QUORCalibrationLibrary::CMmAfcClass::WriteCalibrationData"));
        }
    }
    // In Rx trigger mode the phone has stored its values itself.
    if (!m_rxTriggerMode && !m_sharedDownlink) {
        WriteNvram();
    }
}

void CMmAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    RunLoggingFailures(
        ItemHandleId(), "QUORCalibrationLibrary::CMmAfcClass::WriteCalibrationDataByInput",
        ItemStatus(), [&] {
            Log(ItemHandleId(),
                "CNrAfcClass::WriteCalibrationDataByInput() AFC DAC, slope (%d, %f)", initialDac,
                slope);
            // The input goes into the setting first and the file gets what the setting gives back.
            // For a slope of 3.0 the file therefore holds 4096 / 1365, about 3.0007, which is the
            // slope of the very word that WriteNvram sends.
            SetInitialAfcDac(initialDac);
            SetSlope(slope);
            TIniFile* file = Owner().GetCalibrationResult();
            // Missing set/get support, a missing result file and a refused write all end in the
            // same 3000. By then the setting already holds the new values.
            if (!m_setGetSupported || file == nullptr ||
                !WriteAfcInitValueAndSlope(*file, GetInitialAfcDac(), GetSlope())) {
                Fail(3000, "CNrAfcClass::WriteCalibrationDataByInput() not written",
                     std::string(
                         "QUORCalibrationLibrary::CMmAfcClass::WriteCalibrationDataByInput"));
            }
        });
}

// In the two-DAC flow a phone without set/get support is passed over without an error, and only
// the DAC and the slope word are sent. The CAP ID flow sends the whole setting.
void CMmAfcClass::WriteNvram() {
    if (!m_crystalCapIdMode) {
        Log(ItemHandleId(), "CNrAfcClass::WriteNvram()");
        if (m_setGetSupported) {
            SetTargetAfcDacAndSlope(m_setting.initialDac, m_setting.slopeWord);
        }
        return;
    }
    Log(ItemHandleId(), "CMmAfcClass::WriteNvram()");
    WriteMmAfcSetting(*this, m_setting);
}

// Gives the two-DAC flow the CAP ID the phone already holds, so that its tones differ in the DAC
// alone. Unlike WriteNvram, it fails when the phone has no set/get support.
uint32_t CMmAfcClass::ReadCapIdFromNvram() {
    if (!m_setGetSupported) {
        Fail(3000, "CMmAfcClass::ReadCapIdFromNvram() no MMRF AFC set/get",
             std::string("QUORCalibrationLibrary::CMmAfcClass::ReadCapIdFromNvram"));
    }
    uint32_t capId = 0;
    GetTargetAfcValue3(&capId);
    return capId;
}

MmAfcSettingForm CMmAfcClass::Form() const {
    // The read, the import, the export and the section check all take this one form, so they agree
    // on which layout of the setting applies to this phone.
    return {m_cloadSupported, m_afcVersion};
}

int32_t CMmAfcClass::ReadFromTarget(void*) {
    // The setting is filled in place, so a later StartCheck or export works on what the phone
    // held.
    return MmAfcSlotResult([this] { ReadMmAfcSetting(*this, Form(), &m_setting); });
}

int32_t CMmAfcClass::WriteToTarget(void*) {
    return MmAfcSlotResult([this] { WriteNvram(); });
}

int32_t CMmAfcClass::ImportFromFile(void* file, const char*) {
    // The untyped pointer is cast without a check and has to point to a TIniFile. Null gives 1,
    // the same failure value ExportToFile uses; the second parameter is ignored.
    return file != nullptr
               ? MmAfcSlotResult([this, file] { Import(*static_cast<TIniFile*>(file)); })
               : 1;
}

void CMmAfcClass::Import(TIniFile& file) {
    // The sections are tested first, so a file without them fails with 3000 and the setting stays
    // as it was. PopulateInitialValues and ImportFromFile both come through here.
    if (!IsSectionExist(&file, nullptr)) {
        Fail(3000, "CMmAfcClass::ImportFromFile() no [MMRF AFC control] section",
             std::string("QUORCalibrationLibrary::CMmAfcClass::ImportFromFile"));
    }
    ImportMmAfcSetting(file, Form(), ItemStatus(), &m_setting);
}

int32_t CMmAfcClass::ExportToFile(void* file, const char*) {
    // Returns 0 for success and 1 for a null file or a refused export; WriteCalibrationData takes
    // anything but 0 as a failure.
    return file != nullptr && ExportMmAfcSetting(*static_cast<TIniFile*>(file), Form(), m_setting)
               ? 0
               : 1;
}

bool CMmAfcClass::IsSectionExist(void* file, const char*) {
    return file != nullptr && HasMmAfcSettingSections(*static_cast<TIniFile*>(file), Form());
}

int32_t CMmAfcClass::GetCalDataItemInfo(const char** name, const char** category,
                                        const char** description, uint32_t*) {
    return MmAfcCalDataItemInfo(name, category, description);
}

// ---- Calibration ----

void CMmAfcClass::StartCalibration() {
    Log(ItemHandleId(), "CMmAfcClass::StartCalibration()");
    // Either flag is enough: with a shared downlink the Rx flow runs even when the configuration
    // asks for the Tx trigger.
    if (m_sharedDownlink || m_rxTriggerMode) {
        RxTriggerAfc();
    } else {
        TxTriggerAfc();
    }
}

void CMmAfcClass::TxTriggerAfc() {
    Log(ItemHandleId(), "CMmAfcClass::TxTriggerAfc()");
    const uint16_t band = GetBandFromIndex(m_bandIndex, m_ratSelector);
    const uint8_t generation = Owner().GetModemGenerationByCapability();
    // Has to come before the port switches, which need the carkit to choose the port and its cable
    // loss. FetchFailed also names this carkit in its error.
    GetCarkitInfo(0, &m_txCarkit);
    // The band's Tx data goes in before the first tone, since the tones are sent with it. Only
    // generation 7 is loaded this way.
    if (m_txDataPreload && generation == 7) {
        LoadIniCalData(m_ratSelector, 7, band, m_route);
    }
    m_rfPort->SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(m_txCarkit), 0, 0);
    // The Rx port follows the Tx carkit, not m_rxCarkit, which this flow does not fill.
    m_rfPort->SwitchRxPortAndConfigCableLoss(band, static_cast<int8_t>(m_txCarkit), 0, 0, false);
    if (!m_crystalCapIdMode) {
        RunLoggingFailures(ItemHandleId(),
                           "QUORCalibrationLibrary::CMmAfcClass::StartAfcCalibration", ItemStatus(),
                           [&] { StartAfcCalibration(); });
        return;
    }
    // EvaluateResult sets the CAP ID, the DAC and the Cload but no slope, so the word has to be
    // put in here.
    m_setting.slopeWord = kCalibratedSlopeWord;
    // On version 3 the second round repeats the AAC and CAP ID calibration with the first round's
    // values already in the phone, and its tones use the first round's initial DAC. The AAC comes
    // first in each round so that the tones are measured after it.
    if (m_setGetSupported && m_afcVersion == 3) {
        for (int round = 0; round < 2; ++round) {
            StartAacCalibration();
            StartAfcCapIdCalibration();
            // The phone takes a round's values only when they hold the crystal within the
            // limits; a failing fit leaves it as it was.
            StartCheck();
            WriteNvram();
        }
        return;
    }
    // Other versions take one round and write nothing to the phone at this point; that is left to
    // WriteCalibrationData.
    StartAfcCapIdCalibration();
}

void CMmAfcClass::RxTriggerAfc() {
    Log(ItemHandleId(), "CMmAfcClass::RxTriggerAfc()");
    const uint16_t band = GetBandFromIndex(m_bandIndex, m_ratSelector);
    GetCarkitInfo(1, &m_rxCarkit);
    const uint8_t generation = Owner().GetModemGenerationByCapability();
    if (m_txDataPreload && generation == 7) {
        LoadIniCalData(m_ratSelector, 7, band, m_route);
    }
    const auto carkit = static_cast<int8_t>(m_rxCarkit);
    if (m_sharedDownlink) {
        // A failed switch is a failed frame for every DUT, never a wait for ever.
        const bool switched =
            RunSharedInstrumentCommand(ItemHandleId(), Calls(), kRxPortPhase, [&] {
                m_rfPort->SwitchRxPortBroadcastForMultiDutsContext(band, carkit, -1);
                return true;
            });
        if (!switched) {
            Fail(5009, "SwitchRxPortBroadcastForMultiDutsContext",
                 ErrorDetailCommand("SwitchRxPortBroadcastForMultiDutsContext", 1));
        }
    } else {
        m_rfPort->SwitchRxPortBroadcast(band, carkit, carkit);
    }
    // A starting value only: a successful Rx calibration replaces it with the word from the
    // phone's own slope step.
    m_setting.slopeWord = kCalibratedSlopeWord;

    // A tone-off that fails is tried once more on the way out.
    RunUnderSharedCwTone(
        [this] {
            // Version 3 measures twice. Each request carries m_setting.initialDac, so the second
            // run starts from the DAC the first one found; a failure in the first throws and the
            // second does not run.
            if (m_setGetSupported && m_afcVersion == 3) {
                StartRxAfcCalibration();
            }
            StartRxAfcCalibration();
        },
        true);
}

bool CMmAfcClass::InstrumentConfigAndTurnOn() {
    Log(ItemHandleId(), "CMmAfcClass::InstrumentConfigAndTurnOn()");
    const int id = static_cast<int>(ItemHandleId());
    try {
        // The tone sits 600 kHz above the downlink frequency for both RATs.
        if (IsNr()) {
            Calls().VANTIX_NR_GPRF_CW_PreSetting_r(id);
            // NR counts in kHz: 2140000 gives a tone at 2140600 kHz.
            Calls().VANTIX_NR_GPRF_CW_Config_r(id, m_downlinkFrequency + 600, m_nrDownlinkPower);
        } else {
            Calls().VANTIX_LTE_GPRF_CW_PreSetting_r(id);
            // LTE counts in 100 kHz, so the same distance is 6: 8810 gives 8816, which is 881.6
            // MHz.
            Calls().VANTIX_LTE_GPRF_CW_Config_r(id, m_downlinkFrequency + 6, m_lteDownlinkPower);
        }
    } catch (...) {
        // An exception from the instrument becomes false, so the caller learns of a failed set-up
        // from the result alone.
        return false;
    }
    return true;
}

bool CMmAfcClass::InstrumentCwToneOff() {
    Log(ItemHandleId(), "CMmAfcClass::InstrumentCwToneOff()");
    const int id = static_cast<int>(ItemHandleId());
    try {
        if (IsNr()) {
            Calls().VANTIX_NR_GPRF_CW_TurnOff_r(id);
        } else {
            Calls().VANTIX_LTE_GPRF_CW_TurnOff_r(id);
        }
    } catch (...) {
        // As with turning the tone on, a failure is returned and not thrown, which leaves the
        // caller free to try again.
        return false;
    }
    return true;
}

void CMmAfcClass::StartRxAfcCalibration() {
    Log(ItemHandleId(), "CMmAfcClass::StartRxAfcCalibration()");
    MmrfRxAfcCalRequest request{};
    request.rat = m_ratSelector;
    request.band = GetBandFromIndex(m_bandIndex, m_ratSelector);
    request.route = m_route;
    const double power = IsNr() ? m_nrDownlinkPower : m_lteDownlinkPower;
    // The inner cast comes before the factor of 32, so only whole dB reach the phone: -60.5
    // becomes -60 and is sent as -1920.
    request.dlPower = static_cast<int16_t>(static_cast<int32_t>(power) * 32);
    request.initialAfcDac = m_setting.initialDac;
    // The request is in kHz for both RATs: an LTE value of 8810 becomes 881000.
    request.dlFrequencyKhz = IsNr() ? m_downlinkFrequency : m_downlinkFrequency * 100u;
    request.minAac = static_cast<uint8_t>(m_minAac);
    request.maxAac = static_cast<uint8_t>(m_maxAac);
    request.minInitialDac = m_minInitialDac;
    request.maxInitialDac = m_maxInitialDac;
    request.minCapId = static_cast<uint32_t>(m_minCapId);
    request.maxCapId = static_cast<uint32_t>(m_maxCapId);
    // Without Cload support both limits go out as 0, so the configured ones are not sent to a
    // phone that has no use for them.
    request.minCloadFrequency = m_cloadSupported ? static_cast<uint32_t>(m_minCloadFrequency) : 0;
    request.maxCloadFrequency = m_cloadSupported ? static_cast<uint32_t>(m_maxCloadFrequency) : 0;
    MmrfRxAfcCalConfirm confirm{};
    // Handed back: a refusal and a failing status are one failure line of their own, with the
    // status.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_RxAfcCal_r(
        static_cast<int>(ItemHandleId()), kLongTimeoutMs, &request, &confirm);
    // A slope step of 0 is no slope: it fails as a failing status does.
    if (result != 0 || confirm.status != 0 || confirm.slopeStep == 0) {
        // When the call and its status are both good, only the zero slope step can have led here;
        // it is logged as status 6, which has no text of its own in RxAfcFailureLine.
        const uint32_t status = result != 0 || confirm.status != 0 ? confirm.status : 6;
        char line[256];
        std::snprintf(line, sizeof line, RxAfcFailureLine(status), static_cast<int>(result),
                      TargetErrorText(result), status);
        Fail(4001, line, ErrorDetailCommand("QUOR_MMRf_RxAfcCal_r", static_cast<int>(result)));
    }
    Log(ItemHandleId(), "cap_id=%d", static_cast<int>(confirm.capId));
    // The setting changes only from here on, after every check, so a failed measurement leaves the
    // earlier values in place.
    m_setting.capId = confirm.capId;
    // An integer division that the check above keeps from dividing by zero. A step of 4 gives 1024
    // and a step of 3 gives 1365; a step above 4096 would give 0, which GetSlope then treats as 1.
    m_setting.slopeWord = 4096u / confirm.slopeStep;
    m_setting.initialDac = confirm.initialDac;
    m_setting.cload = m_cloadSupported ? confirm.cload : 0;
    // Versions other than 3 keep 0 here.
    m_setting.aac = m_afcVersion == 3 ? confirm.aac : 0;
}

void CMmAfcClass::StartAacCalibration() {
    Log(ItemHandleId(), "CMmAfcClass::StartAacCalibration()");
    unsigned char aac = 0;
    Calls().QUOR_MMRf_AfcAacCal_r(static_cast<int>(ItemHandleId()), kToneTimeoutMs, &aac);
    // Kept in the setting alone; the phone gets it with the next WriteNvram.
    m_setting.aac = aac;
}

// Shared by the single tones and the FHC sweep. It throws, so no caller goes on with a reading
// that was not fetched.
void CMmAfcClass::FetchFailed(const char* call) {
    const uint16_t band = GetBandFromIndex(m_bandIndex, m_ratSelector);
    LogError(ItemHandleId(), "%s() %s failed", "QUORCalibrationLibrary::CMmAfcClass::FetchResult",
             call);
    ItemStatus().SetError(
        5002, ErrorDetailTestCase(0, band, nullptr, nullptr, m_txCarkit, 0xFF, 0xFF).c_str());
    throw ItemStatus();
}

void CMmAfcClass::PresetAfcMeasurement() {
    const int id = static_cast<int>(ItemHandleId());
    // The two presets differ in unit: the NR one takes kHz, the LTE one 100 kHz. One preset serves
    // a whole series of tones, and MeasureTone only starts and fetches each measurement.
    if (IsNr()) {
        EnAfcPreset preset{};
        preset.ulFrequencyKhz = m_nrUplinkFrequency;
        preset.frequencyOffset = m_frequencyOffset;
        preset.ulPowerDbm = m_uplinkPower;
        preset.measurement = kPresetSingleTone;
        Calls().VANTIX_EN_AFC_PreSetting_r(id, &preset);
        return;
    }
    LteAfcPreset preset{};
    preset.ulFrequency = m_lteUplinkFrequency;
    preset.frequencyOffset = m_frequencyOffset;
    preset.ulPowerDbm = m_uplinkPower;
    preset.measurement = kPresetSingleTone;
    Calls().VANTIX_LTE_AFC_PreSetting_r(id, &preset);
}

MmrfAfcSingleToneRequest CMmAfcClass::MmrfTone(uint8_t capId, uint16_t dac) {
    MmrfAfcSingleToneRequest tone{};
    tone.rat = m_ratSelector;
    tone.band = static_cast<uint8_t>(GetBandFromIndex(m_bandIndex, m_ratSelector) & 0xFF);
    // The request is in kHz: an LTE uplink of 8360 becomes 836000, while the NR member already
    // fits.
    tone.ulFrequencyKhz = IsNr() ? m_nrUplinkFrequency : m_lteUplinkFrequency * 100u;
    tone.capId = capId;
    tone.afcDac = dac;
    tone.enable = 1;
    // The power goes out in steps of 1/256: 23.0 is sent as 5888. The 16-bit field ends just below
    // 128.
    tone.txPower = static_cast<int16_t>(m_uplinkPower * 256);
    return tone;
}

double CMmAfcClass::MeasureTone(const std::function<void()>& sendTone) {
    const int id = static_cast<int>(ItemHandleId());
    // The phone's RF test stops after every tone, also when a call fails.
    CQUORCalLibTargetMmRfStopHelper stop(ItemHandleId(), m_ratSelector, m_singleToneSupported);
    double error = 0.0;
    try {
        // The instrument is started before the phone sends, so that it is already measuring when
        // the tone arrives; the other order could miss the tone.
        if (IsNr()) {
            Calls().VANTIX_EN_AFC_Initiate_r(id);
        } else {
            Calls().VANTIX_LTE_AFC_Initiate_r(id);
        }
        sendTone();
        const bool fetched = IsNr() ? AnsweredCalls().VANTIX_EN_AFC_FetchResult_r(id, &error)
                                    : AnsweredCalls().VANTIX_LTE_AFC_FetchResult_r(id, &error);
        const char* fetch = IsNr() ? "VANTIX_EN_AFC_FetchResult_r" : "VANTIX_LTE_AFC_FetchResult_r";
        if (!fetched) {
            FetchFailed(fetch);
        }
        // Judged inside the try block, so that a refused reading also stops the phone before the
        // error goes on.
        JudgeInstrumentReading(ItemHandleId(), ItemStatus(), fetch, error,
                               kFrequencyErrorReadingHz);
    } catch (...) {
        stop.Stop();
        throw;
    }
    // Outside the try block on purpose: if this stop itself throws, the handler above does not run
    // it a second time.
    stop.Stop();
    return error;
}

void CMmAfcClass::StartAfcCalibration() {
    Log(ItemHandleId(), "CMmAfcClass::StartAfcCalibration()");
    const int id = static_cast<int>(ItemHandleId());
    // The mean below divides by this count, so 0 is refused before the instrument or the phone is
    // touched.
    if (m_measureCount == 0) {
        Fail(3000, "Divided by zero!",
             std::string("QUORCalibrationLibrary::CMmAfcClass::StartAfcCalibration"));
    }
    PresetAfcMeasurement();
    // One CAP ID is used for every tone, so the difference between the two means comes from the
    // DAC.
    const auto capId = static_cast<uint8_t>(ReadCapIdFromNvram());
    const std::array<uint16_t, 2> dacs = {m_dac1, m_dac2};
    std::array<double, 2> means{};
    for (size_t k = 0; k < dacs.size(); ++k) {
        const MmrfAfcSingleToneRequest tone = MmrfTone(capId, dacs[k]);
        // Starts again for each DAC. With three readings of 100, 110 and 120 Hz the mean is 330 /
        // 3 = 110 Hz.
        double sum = 0.0;
        for (uint16_t n = 0; n < m_measureCount; ++n) {
            const double error = MeasureTone(
                [&] { Calls().QUOR_MMRf_AfcSingleToneTx_r(id, kLongTimeoutMs, &tone); });
            sum += error;
            Log(ItemHandleId(),
                " Target < Frequency error = (%f) at times %d, so far sum = %.2f, for DAC: %d",
                error, n, sum, dacs[k]);
        }
        means[k] = sum / m_measureCount;
    }
    // The frequency is handed over in 100 kHz, so the kHz member is divided back: 1950000 becomes
    // 19500.
    const MmAfcDacStepping stepping =
        EvaluateDacStepping(m_dac1, m_dac2, means[0], means[1], m_nrUplinkFrequency / 100u);
    if (stepping.failure != nullptr) {
        // A result outside its range is a calibration failure, 4000; any other failure of the
        // evaluation is 3000. Neither changes the setting.
        if (stepping.outOfRange) {
            Fail(4000, stepping.failure, "Initial DAC");
        }
        Fail(3000, stepping.failure,
             std::string("QUORCalibrationLibrary::CMmAfcClass::StartAfcCalibration"));
    }
    m_setting.initialDac = stepping.initialDac;
    m_setting.slopeWord = stepping.slopeWord;
    Log(ItemHandleId(), "Evaluate: slope = %lf initial AFC DAC = %d", stepping.slope,
        m_setting.initialDac);
}

void CMmAfcClass::StartAfcCapIdCalibration() {
    Log(ItemHandleId(), "CMmAfcClass::StartAfcCapIdCalibration()");
    // Has to be set before either measurement: it spreads the single tones over the CAP IDs and is
    // passed to the cubic fit.
    m_largestCapId = MmAfcLargestCapId(ILteInterface::LteItem(kLteItemCapIdCalibration));
    const uint32_t fhcWord = ILteInterface::LteItem(kLteItemAfcFhc);
    // The sweep is an LTE command, so NR goes straight to single tones without asking whether it
    // is chosen.
    if (!IsNr() && MmAfcFhcSweepChosen(static_cast<int>(ItemHandleId()), Calls(), fhcWord)) {
        FhcCapIdMeasurement(MmAfcFhcStepCount(fhcWord));
    } else {
        SingleToneCapIdMeasurement();
    }
    // EvaluateResult writes a Cload whether or not the phone supports it; it is dropped here,
    // before StartCheck or an export sees it.
    if (!m_cloadSupported) {
        m_setting.cload = 0;
    }
}

void CMmAfcClass::FhcCapIdMeasurement(uint8_t count) {
    // Fewer steps fit no cubic; the phone lists no more than its confirm holds.
    if (count < kMmAfcFhcMinSteps || count > kMmAfcFhcMaxSteps) {
        Fail(3000,
             "CMmAfcClass::StartAfcCapIdCalibration() lte_afc_fhc asks for " +
                 std::to_string(count) + " CAP IDs, not 4 to 32",
             std::string("QUORCalibrationLibrary::CMmAfcClass::StartAfcCapIdCalibration"));
    }
    MmAfcFhcSweepSetUp setUp;
    setUp.bandNumber = GetBandFromIndex(m_bandIndex, m_ratSelector);
    setUp.ulFrequency = m_lteUplinkFrequency;
    setUp.frequencyOffset = m_frequencyOffset;
    setUp.ulPowerDbm = m_uplinkPower;
    setUp.stepCount = count;
    // One phone command covers all the CAP IDs, and the callback ends the item when the
    // instrument's results cannot be fetched.
    const MmAfcFhcSweep sweep =
        RunMmAfcFhcSweep(static_cast<int>(ItemHandleId()), kToneTimeoutMs, Calls(), setUp,
                         [this] { FetchFailed("VANTIX_LTE_AFC_FHC_FetchResult_r"); });
    JudgeInstrumentReadings(ItemHandleId(), ItemStatus(), "VANTIX_LTE_AFC_FHC_FetchResult_r",
                            sweep.errorsHz.data(), sweep.count, kFrequencyErrorReadingHz);
    // The fit wants MHz with its fraction: 8365 gives 836.5. The log line further down divides as
    // integers and shows 836.
    EvaluateResult(sweep.count, sweep.capIds.data(), sweep.errorsHz.data(),
                   m_lteUplinkFrequency / 10.0);
    // Logged after the evaluation, so these lines appear only for a sweep whose fit was accepted.
    for (uint8_t i = 0; i < sweep.count; ++i) {
        Log(ItemHandleId(), "cap_id[%d]=%f", i, sweep.capIds[i]);
        Log(ItemHandleId(), "freq_err[%d]=%f", i, sweep.errorsHz[i]);
    }
    // The drift is the low 16 bits read as a signed number: 0xFFF6 is logged as -10.
    // EvaluateResult passes the same value on.
    Log(ItemHandleId(), "capIdNum=%d,freq_MHz=%d,freqDrift=%d,initDac=%d,capId=%d,cload=%d",
        sweep.count, m_lteUplinkFrequency / 10, static_cast<int16_t>(Get32kLessValue() & 0xFFFF),
        m_setting.initialDac, static_cast<int>(m_setting.capId), m_setting.cload);
}

void CMmAfcClass::SingleToneCapIdMeasurement() {
    const int id = static_cast<int>(ItemHandleId());
    // The two RATs use different tone commands. NR needs the phone's single-tone support, and LTE
    // is refused when that support is present, as its tone goes out through the other command.
    if (IsNr() && !m_singleToneSupported) {
        Fail(4004, "NR only support MMRF AFC flow", "Need support support_mm_afc");
    }
    if (!IsNr() && m_singleToneSupported) {
        Fail(4004, "LTE not support MMRF AFC flow", "Need not support support_mm_afc");
    }
    PresetAfcMeasurement();
    ErfAfcSingleToneRequest lteTone{};
    // NR gets a plain 0 because IsFddBand ends the item for a number outside its ranges. The LTE
    // request is filled for NR too but is not sent.
    lteTone.duplexMode = IsNr() ? 0 : IsFddBand(m_bandIndex);
    lteTone.band = static_cast<uint8_t>(GetBandFromIndex(m_bandIndex, m_ratSelector) & 0xFF);
    lteTone.ulFrequency = m_lteUplinkFrequency;
    lteTone.afcDac = m_setting.initialDac;
    lteTone.enable = 1;
    lteTone.txPower = static_cast<int16_t>(m_uplinkPower * 256);
    // The CAP ID of 0 is a placeholder; each tone sets its own before it is sent.
    MmrfAfcSingleToneRequest mmTone = MmrfTone(0, m_setting.initialDac);
    const std::array<double, kMmAfcToneCount> toneCapIds = MmAfcToneCapIds(m_largestCapId);
    std::array<double, kMmAfcToneCount> errors{};
    for (size_t i = 0; i < toneCapIds.size(); ++i) {
        // Leaves after the first reading that is not 0, or after the third attempt. A third 0 is
        // kept, and EvaluateResult then fails the item with 4000.
        for (int attempt = 1;; ++attempt) {
            errors[i] = MeasureTone([&] {
                // The fit works on doubles while the phone takes a whole number of 8 bits, so the
                // same CAP ID is held in both forms.
                const auto capId = static_cast<uint8_t>(toneCapIds[i]);
                if (IsNr()) {
                    mmTone.capId = capId;
                    Calls().QUOR_MMRf_AfcSingleToneTx_r(id, kToneTimeoutMs, &mmTone);
                } else {
                    lteTone.capId = capId;
                    Calls().QUOR_ERf_AfcSingleToneTx_r(id, &lteTone, kToneTimeoutMs);
                }
                Log(ItemHandleId(), "cap_id[%d]=%f", static_cast<int>(i), toneCapIds[i]);
            });
            Log(ItemHandleId(), "freq_err[%d]=%f", static_cast<int>(i), errors[i]);
            // A reading of exactly 0 Hz is no measurement of the tone: measured again.
            if (errors[i] != 0.0 || attempt >= kZeroReadingAttempts) {
                break;
            }
        }
    }
    // Both branches end in MHz: an NR uplink of 1950000 kHz gives 1950.0, an LTE uplink of 8360
    // gives 836.0.
    const double frequencyMHz = IsNr() ? m_nrUplinkFrequency / 1000.0 : m_lteUplinkFrequency / 10.0;
    EvaluateResult(static_cast<uint8_t>(toneCapIds.size()), toneCapIds.data(), errors.data(),
                   frequencyMHz);
    Log(ItemHandleId(), "CapId: %s", Joined(toneCapIds.data(), toneCapIds.size()).c_str());
    Log(ItemHandleId(), "Frequency error: %s", Joined(errors.data(), errors.size()).c_str());
}

uint16_t CMmAfcClass::ReferenceDac() {
    // The flag only decides whether the log names the crystal record as the source; the returned
    // value is used the same way in either case.
    bool fromXtalInfo = false;
    const uint16_t origin = MmAfcReferenceDac(
        m_afcVersion, IMmrfCalibrationInterface::MmrfItem(kMmrfItemAfcDacInitialFromXtalInfo),
        IMmrfCalibrationInterface::MmrfItem(kMmrfItemXtalInfo), &fromXtalInfo);
    if (fromXtalInfo) {
        Log(ItemHandleId(), "CMmAfcClass::EvaluateResult(), use xtal_info.afc_origin_dac: %d",
            origin);
    }
    return origin;
}

void CMmAfcClass::EvaluateResult(uint8_t count, const double capIds[], const double errors[],
                                 double frequencyMHz) {
    Log(ItemHandleId(), "CMmAfcClass::EvaluateResult()");
    // An error of exactly 0 counts as a missing measurement, and one such point would bend the
    // curve, so the first one found ends the item before the fit. This also covers the FHC sweep,
    // which has no retry.
    for (uint8_t i = 0; i < count; ++i) {
        if (errors[i] == 0.0) {
            char text[100] = {};
            std::snprintf(text, sizeof text, "CMmAfcClass::EvaluateResult freq_err_Hz[%d] = 0!", i);
            Fail(4000, text, text);
        }
    }
    const MmAfcCubicFit fit = FitMmAfcCubic(count, capIds, errors, m_largestCapId);
    // A singular system has no coefficients to use, and a frequency that is not positive cannot
    // serve as the reference for the crystal values; both fail with 3000.
    if (fit.singular || frequencyMHz <= 0.0) {
        Fail(3000, "CMmAfcClass::EvaluateResult() the frequency errors fit no cubic",
             std::string("QUORCalibrationLibrary::CMmAfcClass::EvaluateResult"));
    }
    // Printed before the field checks, so a run that fails on them still has its coefficients in
    // the log.
    PrintMmAfcCoefficients(fit);
    const MmAfcCrystalValues values = MmAfcCrystalValuesOfFit(
        fit, ReferenceDac(), frequencyMHz, static_cast<int16_t>(Get32kLessValue() & 0xFFFF));
    // Values past their fields would wrap into ones that pass the limits.
    if (!values.dacFits) {
        Fail(4000, "Initial DAC outside its 16-bit field", "Initial DAC");
    }
    if (!values.cloadFits) {
        Fail(4000, "Cload outside its 32-bit field", "Cload");
    }
    // All three fields are set together after the last check, so a failing fit leaves the setting
    // whole. The slope word and the AAC are not touched here.
    m_setting.capId = static_cast<uint32_t>(fit.capId);
    m_setting.initialDac = values.initialDac;
    m_setting.cload = values.cloadValue;
}

void CMmAfcClass::LoadIniCalData(uint32_t ratSelector, uint32_t generation, uint16_t band,
                                 uint16_t route) {
    const std::string name = std::string("QUORCalibrationLibrary::CMmAfcClass::LoadIniCalData");
    // Everything below runs inside the wrapper, under the name built above, which also appears as
    // the detail of the errors raised here.
    RunLoggingFailures(ItemHandleId(), name.c_str(), ItemStatus(), [&] {
        Log(ItemHandleId(), "%s() start", name.c_str());
        std::unique_ptr<IMmAfcTxCalDataHandler> handler =
            MakeMmAfcTxCalDataHandler(Owner(), ItemHandleId(), ratSelector);
        // Measuring without the band's Tx data would calibrate on values the line did not
        // ask for.
        if (!handler) {
            Fail(3000, name + "() no calibration-data handler", name);
        }
        // These two are handed each other's address and the handler is linked to both, so all
        // three have to stay alive until the write at the end.
        CCalibrationUnit unit(Owner(), ItemHandleId(), ratSelector, generation);
        CCalibrationDelegator delegator(Owner(), ItemHandleId(), ratSelector);
        unit.ClearUnits();
        unit.SetDelegator(&delegator);
        unit.SetErrorStatus(&ItemStatus());
        delegator.SetCalibrationUnit(&unit);
        delegator.SetErrorStatus(&ItemStatus());
        delegator.SetModemGeneration(static_cast<uint8_t>(generation));
        handler->Link(unit, delegator, ItemStatus());
        // The order matters: the band is assigned first, the route table is built next, and the
        // filter then leaves just the units of the one route. An empty result means the route has
        // no unit, and there would be nothing to load.
        delegator.AssignCalibrationBands(ratSelector, {band});
        unit.InitRouteTable(true, false, false, false);
        unit.FilterUnitsByVerifyIdx({route});
        if (unit.Units().empty()) {
            Fail(3000, name + "() no calibration unit of the route", name);
        }
        // Comes after the filter, so the route lists are built from the remaining units alone.
        handler->InitialRouteList();
        delegator.AssignMmrfRouteList(unit.Units());
        // The Tx reader finds the route's middle channel by the band's central frequency.
        delegator.ParseCentralFreqInfo();
        // The initial data is read once the routes and the central frequency are in place, because
        // the reader looks up its channels through them.
        if (!handler->ReadInitialDataFromFile(Owner().GetIni())) {
            LogError(ItemHandleId(), "%s() Parse Ini file failed!!", name.c_str());
            throw ItemStatus();
        }
        const bool written = handler->WriteNvramData(kTxDataEmiUpdate);
        Log(ItemHandleId(), "%s() writeNvSuccess = %d", name.c_str(), written ? 1 : 0);
        // The tone would run without the data it was loaded for.
        if (!written) {
            // An error the handler has already recorded is kept, as it says more; the general 4001
            // is set only when the status is still 0.
            if (ItemStatus().GetCode() == 0) {
                ItemStatus().SetError(4001, ErrorDetailCommand("WriteNvramData", 0).c_str());
            }
            throw ItemStatus();
        }
    });
}

}  // namespace QUORCalibrationLibrary
