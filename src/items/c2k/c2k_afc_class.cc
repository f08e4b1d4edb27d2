/*
 * Calibrates the C2K AFC by measurement or from values another item left, then checks and stores
 * the result. Parsed settings and initial values come first, because StartCalibration transmits
 * with the settings and replaces only part of the AFC record. The record is the hub: the share
 * table or the two-point calibration fills in its DAC and slope inverse, StartCheck judges it, and
 * WriteCalibrationData sends it to the result file and the phone. Three flags track what is
 * transmitting, so that a failure at any step can stop just that.
 */
#include "items/c2k/c2k_afc_class.h"

#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "items/base/afc_slope.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/c2k/c2k_crystal_share_table.h"
#include "items/base/reading_judgement.h"
#include "items/c2k/c2k_command_set.h"
#include "items/c2k/mmc2k_afc_class.h"
#include "target/call_failures.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTimeoutMs = 5000;
// The RF id that selects the plain forms: QUOR_C2K_AfcConfig_r instead of the Ex command, the
// other AFC record type, no crystal coefficients and no use of the share table.
constexpr uint32_t kPlainFormsRfId = 3;
constexpr unsigned int kAfcRecordType = 16;
constexpr unsigned int kPlainFormsAfcRecordType = 0;
constexpr unsigned int kCoefficientRecordType = 30;
constexpr const char kStartCalibration[] = "QUORCalibrationLibrary::CC2kAfcClass::StartCalibration";
constexpr const char kWriteCalibrationData[] =
    "QUORCalibrationLibrary::CC2kAfcClass::WriteCalibrationData";
constexpr C2kAfcFailureTexts kFailureTexts{
    "AFC Cal Fail: Ref AFC Config DAC Value Low and High are too near.", "SLope"};

// The GPS co-clock hands its C0 and C1 to the C2K AFC item of its handle.
[[maybe_unused]] const bool g_c0c1TargetRegistered = [] {
    // Runs during static initialisation, so the factory is registered without a call from
    // elsewhere. The lambda captures nothing and builds a fresh item for the handle at each
    // request.
    RegisterC2kC0C1TargetFactory([](IItemHandle* owner, uint32_t handleId) {
        return std::unique_ptr<IC2kC0C1Target>(
            std::make_unique<CC2kAfcClass>(owner, handleId, true));
    });
    return true;
}();

// A fixed request, independent of the CFG file: the configured uplink power goes into the
// instrument's pre-setting, not into this command. Fields not set here stay zero.
C2kTxAgcConfigRequest AfcTxAgcRequest() {
    C2kTxAgcConfigRequest request{};
    request.one = 1;
    request.controlMode = 2;
    request.paMode = 2;
    request.wantedDbm = 0.0;
    request.paGainDb = 22.0;
    request.couplerLossDb = 25.0;
    request.vm0 = 1;
    request.vm1 = 1;
    request.dcdc = 600;
    return request;
}

}  // namespace

// IMmrfCalibrationInterface is a virtual base, so the most derived class constructs it. When a
// class derived from this one is built, the initialiser here is skipped and that class has to pass
// the owner itself.
CC2kAfcClass::CC2kAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IMmrfCalibrationInterface(owner), IC2kAfcInterface(owner, handleId, mostDerived) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    m_startBanner = "-------------- C2K AFC start --------------";
    m_endBanner = "--------------- C2K AFC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4015);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4019);
    m_displayName = "[C2K AFC Calibration]";
}

CC2kAfcClass::~CC2kAfcClass() = default;

// Entry point for an AFC result found by another RAT. On a multi-mode target a temporary item
// takes the values over and nothing is put in the table here. Otherwise they are left in the share
// table for TakeSharedValues; without an entry for this run they are only logged.
void CC2kAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    if (IsMultiModeC2kTarget(m_handleId)) {
        const auto item = std::make_unique<CMMC2kAfcClass>(m_owner, m_handleId, true);
        item->WriteCalibrationDataByInput(initialDac, slope);
        return;
    }
    Log(m_handleId, "CC2kAfcClass::WriteCalibrationDataByInput(), init DAC=%d, slope=%f",
        initialDac, slope);
    // A slope without a 16-bit inverse (0, below 0.125, not finite) is no result to keep.
    const int32_t inverse = TruncatedAfcSlopeInverse(slope);
    // The upper bound is that of a signed 16-bit field: the table holds the inverse unsigned, but
    // TakeSharedValues casts it to int16_t, and up to 32767 both keep the value.
    if (inverse < 1 || inverse > 32767) {
        LogError(m_handleId, "CC2kAfcClass::WriteCalibrationDataByInput() slope %f has no inverse",
                 slope);
        m_errorStatus.SetError(3000,
                               "QUORCalibrationLibrary::CC2kAfcClass::WriteCalibrationDataByInput");
        throw m_errorStatus;
    }
    if (C2kCrystalShareRecord* entry = C2kCrystalShareEntryOfRun(*m_owner, m_handleId)) {
        entry->afcPresent = 1;
        entry->initDac = initialDac;
        entry->slopeInv = static_cast<uint16_t>(inverse);
    }
}

void CC2kAfcClass::WriteC0C1ByInput(double c0, double c1) {
    Log(m_handleId, "CC2kAfcClass::WriteC0C1ByInput(), C0=%f, C1=%f", c0, c1);
    if (C2kCrystalShareRecord* entry = C2kCrystalShareEntryOfRun(*m_owner, m_handleId)) {
        // The pair has its own flag, apart from afcPresent, so C0 and C1 can be shared while the
        // DAC and slope are still measured.
        entry->c0c1Present = 1;
        entry->c0 = c0;
        entry->c1 = c1;
    }
}

void CC2kAfcClass::ParseCalibrationConfig() {
    Log(m_handleId, "CC2kAfcClass::ParseCalibrationConfig()");
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    // The legacy set makes the reader also take the measure count and the CDMA switch, which
    // decides below how the tone is commanded.
    m_settings = ReadC2kAfcSettings(reader, C2kCommandSet::kLegacy);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, reader.Flag(c2k_rows::kCsvLog));
    m_reportManager.PrintReportTypeInformation();
}

// Loads the INI defaults into the records. StartCalibration overwrites the DAC and slope inverse,
// while the CAP ID set here is the one that gets written.
void CC2kAfcClass::PopulateInitialValues() {
    Log(m_handleId, "CC2kAfcClass::PopulateInitialValues()");
    m_rfId = GetRfId(m_handleId);
    ConfigReader reader(m_owner->GetIni(), m_errorStatus);
    m_calibratedDac = static_cast<uint16_t>(reader.Integer(c2k_rows::kInitDacValue));
    m_slopeInv = reader.Integer(c2k_rows::kAfcSlopeInv);
    m_capId = static_cast<uint32_t>(reader.Integer(c2k_rows::kCapId));
    m_afcRecord.initDac = m_calibratedDac;
    m_afcRecord.slopeInv = static_cast<int16_t>(m_slopeInv);
    m_afcRecord.capId = m_capId;
    // Cleared first, so that with the plain forms, which read no coefficients, the record holds
    // zeros rather than values of an earlier run.
    m_coefficients = C2kCrystalCoefficientRecord{};
    if (m_rfId != kPlainFormsRfId) {
        for (size_t k = 0; k < 4; ++k) {
            m_coefficients.c[k] = reader.Real(c2k_rows::kCoefficient[k]);
        }
    }
    if (KeepsPhoneCapId()) {
        // The record goes back with the CAP ID the phone holds, not the file's default.
        C2kAfcNvramRecord phone{};
        Calls().QUOR_C2K_ReadNvram_r(
            static_cast<int>(m_handleId), kTimeoutMs, 0,
            m_rfId == kPlainFormsRfId ? kPlainFormsAfcRecordType : kAfcRecordType,
            reinterpret_cast<unsigned char*>(&phone), sizeof phone);
        // Only the record takes the phone's value; m_capId keeps the one from the file.
        m_afcRecord.capId = phone.capId;
    }
}

// Moves shared values into the records that are checked and written. C0 and C1 may be taken even
// when the return value is false, in which case only the DAC and slope still have to be measured.
bool CC2kAfcClass::TakeSharedValues() {
    C2kCrystalShareRecord* entry = C2kCrystalShareEntryOfRun(*m_owner, m_handleId);
    if (entry == nullptr) {
        return false;
    }
    if (entry->c0c1Present != 0) {
        Log(m_handleId, "C2K C0/C1 data is shared from 234G.");
        m_coefficients.c[0] = entry->c0;
        m_coefficients.c[1] = entry->c1;
        // Clearing the flag uses the values up: a later run needs a new hand-over, or it falls
        // back to the INI coefficients.
        entry->c0c1Present = 0;
    } else {
        Log(m_handleId, "C2K C0/C1 data is from INI default.");
    }
    if (entry->afcPresent != 0) {
        Log(m_handleId, "C2K AFC data is shared from 234G.");
        m_afcRecord.initDac = entry->initDac;
        m_afcRecord.slopeInv = static_cast<int16_t>(entry->slopeInv);
        entry->afcPresent = 0;
        return true;
    }
    Log(m_handleId, "C2K AFC data is calibrated by itself.");
    return false;
}

// Either takes a shared AFC result and returns without touching the instrument or transmitter, or
// measures one. In the second case the instrument is set up first, then the phone transmits, and
// CalibrateC2kAfc drives both through the two callbacks.
void CC2kAfcClass::StartCalibration() {
    Log(m_handleId, "CC2kAfcClass::StartCalibration()");
    m_rfId = GetRfId(m_handleId);
    if (m_rfId != kPlainFormsRfId && TakeSharedValues()) {
        return;
    }
    PresetAfcCarrier();
    RunLoggingAsFailed(m_handleId, kStartCalibration, m_errorStatus, [&] {
        try {
            const double uplinkMHz = LogC2kAfcCarrier(m_handleId, m_settings);
            // The 0.1 guards the truncation: a product that lands at 836519999.9999 Hz still
            // becomes 836520000 and not 1 Hz less.
            const auto carrierHz = static_cast<uint32_t>(uplinkMHz * 1000000.0 + 0.1);
            // With CDMA the tone command gets the absolute frequency, carrier plus offset; without
            // it, the offset alone. For a carrier of 836520000 Hz and an offset of 1000 Hz that is
            // 836521000 or 1000.
            m_toneArgument = m_settings.cdma
                                 ? static_cast<int32_t>(carrierHz) + m_settings.frequencyOffsetHz
                                 : m_settings.frequencyOffsetHz;
            Transmit(m_settings.cdma);
            // Adapts this item to the measurement interface, so the calibration arithmetic knows
            // neither the phone commands nor the RF id.
            C2kAfcMeasurementCalls measurement([this](uint16_t dac) { SetAfcDac(dac); },
                                               [this] { return FetchFrequencyError(); });
            const C2kAfcResult result = CalibrateC2kAfc(m_handleId, m_settings, uplinkMHz,
                                                        kFailureTexts, measurement, m_errorStatus);
            m_calibratedDac = result.calibratedDac;
            m_slopeInv = result.slopeInverse;
            // The record is what StartCheck and the write steps read; setting only the two members
            // above would leave the INI defaults in it.
            m_afcRecord.initDac = result.calibratedDac;
            m_afcRecord.slopeInv = result.slopeInverse;
            // Read while the phone still transmits, before the stop.
            LogTemperatureAdc();
            StopTransmission(false);
        } catch (...) {
            // Also reached when the regular stop above fails; the flags then tell what is left to
            // stop. The first error is thrown on unchanged.
            StopTransmission(true);
            throw;
        }
    });
}

void CC2kAfcClass::PresetAfcCarrier() {
    const C2kAfcPreSetting setting = C2kAfcPreSettingOf(m_settings);
    Calls().VANTIX_C2K_AFC_PreSetting_r(static_cast<int>(m_handleId), &setting, sizeof setting);
    SwitchAndConfigTxPort(m_settings.bandClass);
}

// Each flag is set before its command, not after: a command that fails may still have taken
// effect, and the failure path then stops it too.
void CC2kAfcClass::Transmit(bool withCdma) {
    const int id = static_cast<int>(m_handleId);
    m_transmitterOn = true;
    Calls().QUOR_C2K_TransmitterCtrl_r(id, kTimeoutMs, 1, 1, m_settings.bandClass,
                                       m_settings.channel);
    if (withCdma) {
        m_cdmaOn = true;
        Calls().QUOR_C2K_TxCdma_r(id, kTimeoutMs, 1, 1);
    }
    const C2kTxAgcConfigRequest request = AfcTxAgcRequest();
    Calls().QUOR_C2K_TxAgcConfig_r(id, kTimeoutMs, &request);
    m_toneOn = true;
    Calls().QUOR_C2K_TxTone_r(id, kTimeoutMs, 1, &m_toneArgument);
}

// Stops in the reverse order of Transmit: tone, CDMA, transmitter. Each flag is cleared before its
// command, so if a regular stop fails, the failure pass skips that command and goes on with the
// rest.
void CC2kAfcClass::StopTransmission(bool afterFailure) {
    const int id = static_cast<int>(m_handleId);
    if (afterFailure) {
        // A stop after a failure only logs its own failure; the first error stays.
        auto logged = [this](const char* command) {
            // A new call object for each command, so that the logged line names the command that
            // failed.
            return AnsweredCalls([this, command](int32_t result) {
                LogError(m_handleId, "%s (%d) failed after the item's failure", command, result);
            });
        };
        if (m_toneOn) {
            m_toneOn = false;
            logged("QUOR_C2K_TxTone_r").QUOR_C2K_TxTone_r(id, kTimeoutMs, 0, &m_toneArgument);
        }
        if (m_cdmaOn) {
            m_cdmaOn = false;
            logged("QUOR_C2K_TxCdma_r").QUOR_C2K_TxCdma_r(id, kTimeoutMs, 0, 1);
        }
        if (m_transmitterOn) {
            m_transmitterOn = false;
            logged("QUOR_C2K_TransmitterCtrl_r")
                .QUOR_C2K_TransmitterCtrl_r(id, kTimeoutMs, 0, 1, m_settings.bandClass,
                                            m_settings.channel);
        }
        return;
    }
    m_toneOn = false;
    Calls().QUOR_C2K_TxTone_r(id, kTimeoutMs, 0, &m_toneArgument);
    // The tone and the transmitter are on whenever Transmit has succeeded, but CDMA only if the
    // settings asked for it.
    if (m_cdmaOn) {
        m_cdmaOn = false;
        Calls().QUOR_C2K_TxCdma_r(id, kTimeoutMs, 0, 1);
    }
    m_transmitterOn = false;
    Calls().QUOR_C2K_TransmitterCtrl_r(id, kTimeoutMs, 0, 1, m_settings.bandClass,
                                       m_settings.channel);
}

// The plain form passes zeros for the CAP ID and its switch; the Ex form leaves capIdValid at
// zero. Both thus set the DAC alone.
void CC2kAfcClass::SetAfcDac(uint16_t dac) {
    const int id = static_cast<int>(m_handleId);
    if (m_rfId == kPlainFormsRfId) {
        Calls().QUOR_C2K_AfcConfig_r(id, kTimeoutMs, 1, 1, 0, 0, 1, dac);
        return;
    }
    C2kAfcConfigExRequest request{};
    request.one = 1;
    request.calibration = 1;
    request.dacValid = 1;
    request.dac = dac;
    Calls().QUOR_C2K_AfcConfigEx_r(id, kTimeoutMs, &request);
}

// The same two forms as SetAfcDac with the CAP ID switched on. The Ex request has a 16-bit CAP ID
// field, so larger values do not fit there.
void CC2kAfcClass::SetCapIdAndDac(uint32_t capId, uint16_t dac) {
    const int id = static_cast<int>(m_handleId);
    if (m_rfId == kPlainFormsRfId) {
        Calls().QUOR_C2K_AfcConfig_r(id, kTimeoutMs, 1, 1, 1, capId, 1, dac);
        return;
    }
    C2kAfcConfigExRequest request{};
    request.one = 1;
    request.calibration = 1;
    request.capIdValid = 1;
    request.capId = static_cast<uint16_t>(capId);
    request.dacValid = 1;
    request.dac = dac;
    Calls().QUOR_C2K_AfcConfigEx_r(id, kTimeoutMs, &request);
}

double CC2kAfcClass::FetchFrequencyError() {
    double error = 0.0;
    Calls().VANTIX_C2K_AFC_FetchResult_r(static_cast<int>(m_handleId), &error);
    // The reading is judged before it is corrected, so the limits apply to what the instrument
    // returned.
    JudgeInstrumentReading(m_handleId, m_errorStatus, "VANTIX_C2K_AFC_FetchResult_r", error,
                           kFrequencyErrorReadingHz);
    // After StartCalibration the tone argument equals the offset and nothing is subtracted. If the
    // argument has been moved, say to 1500 with an offset of 1000, the 500 Hz of that shift are
    // taken out.
    if (!m_settings.cdma) {
        error -= static_cast<double>(m_toneArgument) - m_settings.frequencyOffsetHz;
    }
    return error;
}

void CC2kAfcClass::LogTemperatureAdc() {
    unsigned short adc = 0;
    // The temperature is only logged; a failure does not fail the item.
    const AnsweredCalls logged([this](int32_t code) {
        const char* text =
            AnsweredCalls().QUOR_C2K_GetLastErrorString_r(static_cast<int>(m_handleId));
        // The error text may be null, which must not reach a %s, so an empty text stands in.
        LogError(m_handleId, "QUOR_C2K_GetTemperatureAdc_r (%d) (%s)", code,
                 text != nullptr ? text : "");
    });
    if (logged.QUOR_C2K_GetTemperatureAdc_r(static_cast<int>(m_handleId), kTimeoutMs, &adc)) {
        Log(m_handleId, "Current temperature ADC is: %d", adc);
    }
}

void CC2kAfcClass::StartCheck() {
    Log(m_handleId, "CC2kAfcClass::StartCheck()");
    m_owner->CheckIfUserTerminate();
    // Judges the record rather than the measured members, so a shared result has to meet the same
    // limits as a measured one.
    CheckC2kAfcRecord(m_handleId, m_afcRecord.slopeInv, m_afcRecord.initDac, m_settings,
                      m_reportManager, m_errorStatus);
}

// Writes the result file if the handle has one, then the phone. Without a file the NVRAM is still
// written.
void CC2kAfcClass::WriteCalibrationData() {
    RunLoggingAsFailed(m_handleId, kWriteCalibrationData, m_errorStatus, [&] {
        Log(m_handleId, "CC2kAfcClass::WriteCalibrationData()");
        if (TIniFile* file = m_owner->GetCalibrationResult()) {
            const char* section = c2k_rows::kAfcControlSection;
            CheckCalibrationDataWritten(
                m_handleId, file->WriteInteger(section, "InitDacValue", m_afcRecord.initDac),
                section);
            CheckCalibrationDataWritten(
                m_handleId, file->WriteInteger(section, "AfcSlopeInv", m_afcRecord.slopeInv),
                section);
            CheckCalibrationDataWritten(
                m_handleId,
                file->WriteInteger(section, "CapId", static_cast<int32_t>(m_afcRecord.capId)),
                section);
            // The coefficients are left out of the file under the same condition as in WriteNvram,
            // so file and phone hold the same set of values.
            if (m_rfId != kPlainFormsRfId) {
                for (size_t k = 0; k < 4; ++k) {
                    CheckCalibrationDataWritten(
                        m_handleId,
                        file->WriteFloat(section, c2k_rows::kCoefficient[k].key,
                                         m_coefficients.c[k], -1),
                        section);
                }
            }
        }
        WriteNvram();
    });
}

// Both records go out as their raw bytes with sizeof as the length, so changing the layout of
// either structure changes what the phone stores.
void CC2kAfcClass::WriteNvram() {
    Log(m_handleId, "CC2kAfcClass::WriteNvram()");
    const int id = static_cast<int>(m_handleId);
    const bool plain = m_rfId == kPlainFormsRfId;
    Calls().QUOR_C2K_WriteNvram_r(
        id, kTimeoutMs, 0, plain ? kPlainFormsAfcRecordType : kAfcRecordType,
        reinterpret_cast<const unsigned char*>(&m_afcRecord), sizeof m_afcRecord);
    if (!plain) {
        Calls().QUOR_C2K_WriteNvram_r(id, kTimeoutMs, 0, kCoefficientRecordType,
                                      reinterpret_cast<const unsigned char*>(&m_coefficients),
                                      sizeof m_coefficients);
    }
}

}  // namespace QUORCalibrationLibrary
