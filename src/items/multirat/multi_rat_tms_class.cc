#include "items/multirat/multi_rat_tms_class.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/crystal/crystal_curve_fit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/co_tms_check.h"
#include "items/base/co_tms_config_rows.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/lte/lte_config_rows.h"
#include "items/multirat/mm_afc_config_rows.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CMultiRatTmsClass";
constexpr char kReportHeader[] = "[MMRF TMS calibration]";
constexpr char kCoefficientSection[] = "GPS COClock Coefficients";
constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kSharedDownlinkMode = 3;
constexpr uint16_t kNrFrequencyOffset = 90;
constexpr float kUnitTestC0 = 2.0f;
constexpr float kUnitTestC1 = 1.0f;

// A passing error status is logged "%s() failed." and passes on; anything else becomes 3000.
void RunLoggingFailed(uint32_t id, const std::string& name, CQuorErrorStatus& status,
                      const std::function<void()>& operation) {
    try {
        operation();
    } catch (CQuorErrorStatus&) {
        LogError(id, "%s() failed.", name.c_str());
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (const std::exception& exception) {
        LogError(id, "Exception: %s", exception.what());
        status.SetError(3000, name.c_str());
        throw status;
    } catch (...) {
        status.SetError(3000, name.c_str());
        throw status;
    }
}

}  // namespace

CMultiRatTmsClass::CMultiRatTmsClass(IItemHandle* owner, uint32_t handleId, uint32_t ratIndex, bool)
    : IMmrfCalibrationInterface(owner, ratIndex == 1 ? 1 : 0),
      CMmrfAfcBandRoutes(owner, handleId, ratIndex),
      m_ratIndex(ratIndex == 1 ? 1 : 0),
      m_generation(owner->GetModemGenerationByCapability()),
      m_singleTone(IsMmrfAfcSingleToneSupported(*owner)),
      // The Rx co-TMS feature word: valid bit and the RAT's bit.
      m_rxCoTmsSupported(IsMmrfTmsSupportedByType(*owner, static_cast<int>(ratIndex))) {
    ICommonInterface::m_startBanner = "--------------  MMRF TMS start --------------";
    ICommonInterface::m_endBanner = "---------------  MMRF TMS end ---------------";
    ICommonInterface::m_displayName = kReportHeader;
    ICommonInterface::m_reportManager.SetReportSection(kReportHeader);
    ICommonInterface::m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    ICommonInterface::m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    ICommonInterface::m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    ICommonInterface::m_reportManager.PrintReportTypeInformation();
    const E_RAT_INDEX_T rat = IsNr() ? RAT_INDEX_NR : RAT_INDEX_LTE;
    ItemStatus().SetRatItemMode(rat, ITEM_INDEX_CO_TMS_CALIBRATION, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(rat, ITEM_INDEX_CO_TMS_CALIBRATION,
                                                  MODE_INDEX_NONE);
    ICommonInterface::m_startStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(IsNr() ? 2402 : 2400);
    ICommonInterface::m_endStatusCode =
        static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(IsNr() ? 2403 : 2401);
    m_rfPort = std::make_unique<CRfPortHandleClass>(handleId, rat, &ItemStatus());
    S_MMRF_UE_CAPABILITY mmrf{};
    m_coTms = GpsCoClockCapabilityOf(*owner->GetMmrfUeCapability(&mmrf));
}

CMultiRatTmsClass::~CMultiRatTmsClass() {
    ReleaseRequestBuffers();
}

void CMultiRatTmsClass::Fail(int32_t code, const std::string& line, const std::string& detail) {
    FailWith(code, line, detail);
}

void CMultiRatTmsClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    // The co-TMS commands go out through the platform's API table, and their error line and
    // 4001 detail name them the way the line's tools look them up there.
    const std::string name = std::strncmp(command, "QUOR_", 5) == 0
                                 ? std::string("g_quorApi->API_") + command
                                 : std::string(command);
    LogError(ItemHandleId(), "%s: (%d)%s", name.c_str(), static_cast<int>(result),
             TargetErrorText(result));
    ItemStatus().SetError(4001, ErrorDetailCommand(name.c_str(), static_cast<int>(result)).c_str());
    throw ItemStatus();
}

void CMultiRatTmsClass::Refuse1002(const char* key, const std::string& value) {
    ItemStatus().SetError(
        1002, ErrorDetailSectionKeywordValue(co_tms_rows::kSection, key, value.c_str()).c_str());
    throw ItemStatus();
}

// ---- Configuration ----

void CMultiRatTmsClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CMultiRatTmsClass::ParseCalibrationConfig()");
    RunLoggingFailed(
        ItemHandleId(),
        std::string("QUORCalibrationLibrary::CMultiRatTmsClass::ParseCalibrationConfig"),
        ItemStatus(), [&] {
            unsigned int mode = 0;
            Calls().VANTIX_Common_GetMultiDutTestMode_r(static_cast<int>(ItemHandleId()), &mode);
            m_forcedRx = mode == kSharedDownlinkMode;
            ParseTrxCaInfoForTrxRoute(m_ratIndex);
            ParseAfcTone();
            ParseTmsSettings();
            if ((m_rxTrigger || m_forcedRx) && !m_rxCoTmsSupported) {
                Fail(4004, "Use TMS RX trigger mode but capability didn't support.",
                     "Use TMS RX trigger mode but capability didn't support.");
            }
        });
}

void CMultiRatTmsClass::ParseAfcTone() {
    ConfigReader reader(Cfg(), ItemStatus());
    if (IsNr()) {
        const std::string text = reader.Text(mm_afc_rows::kNrBand);
        uint16_t band = 0;
        // A band the phone does not list would run the tone on band 65535 and route 0.
        if (!BandNumberOf(text, "n", &band) || (m_bandIndex = GetBandIndex(band, 1)) == 255) {
            LogError(ItemHandleId(), "cfg [%s] %s(%s) value invalid, should be like %s = n1",
                     co_tms_rows::kNrAfcSection, "NR_AFC_BAND", text.c_str(), "NR_AFC_BAND");
            ItemStatus().SetError(1002, ErrorDetailSectionKeywordValue(co_tms_rows::kNrAfcSection,
                                                                       "NR_AFC_BAND", text.c_str())
                                            .c_str());
            throw ItemStatus();
        }
        m_afcUplinkPower = reader.Real(mm_afc_rows::kNrUplinkPower);
        const int32_t uplink = reader.Integer(co_tms_rows::kNrUplinkFrequency, nullptr,
                                              reader.Integer(co_tms_rows::kNrDownlinkForUplink));
        m_uplinkFrequency = static_cast<uint32_t>(uplink) * 100u;
        m_frequencyOffset = kNrFrequencyOffset;
        m_downlinkFrequency =
            static_cast<uint32_t>(reader.Integer(co_tms_rows::kNrDownlinkFrequency)) * 100u;
        m_downlinkPower = reader.Real(mm_afc_rows::kNrDownlinkPower);
        return;
    }
    const std::string text = reader.Text(mm_afc_rows::kLteBand);
    uint16_t band = 0;
    if (!LteBandNumberOf(text, &band) || (m_bandIndex = GetBandIndex(band, 0)) == 255) {
        LogError(ItemHandleId(), "cfg [%s] %s(%s) value invalid, should be like %s = BAND5",
                 co_tms_rows::kLteAfcSection, "LTE_AFC_BAND", text.c_str(), "LTE_AFC_BAND");
        ItemStatus().SetError(1002, ErrorDetailSectionKeywordValue(co_tms_rows::kLteAfcSection,
                                                                   "LTE_AFC_BAND", text.c_str())
                                        .c_str());
        throw ItemStatus();
    }
    m_afcUplinkPower = reader.Real(lte_rows::kAfcUplinkPower);
    m_uplinkFrequency =
        static_cast<uint32_t>(reader.Integer(co_tms_rows::kLteUplinkFrequency, nullptr,
                                             reader.Integer(co_tms_rows::kLteDownlinkForUplink)));
    m_frequencyOffset = static_cast<uint16_t>(reader.Integer(lte_rows::kAfcFrequencyOffset));
    m_downlinkFrequency = static_cast<uint32_t>(reader.Integer(co_tms_rows::kLteDownlinkFrequency));
    m_downlinkPower = reader.Real(mm_afc_rows::kLteDownlinkPower);
}

void CMultiRatTmsClass::ParseTmsSettings() {
    ConfigReader reader(Cfg(), ItemStatus());
    m_rxTrigger = m_forcedRx || reader.Flag(co_tms_rows::kRxTriggerMode);
    co_tms_rows::CoTmsConfigForm form;
    form.nr = IsNr();
    form.modeOnVersion3Line =
        "Modem MMRF CoTMS version is V3 but cfg file is V4, please help to upgrade modem load.";
    form.legacyReadsCurrentKeys = true;
    co_tms_rows::ReadCoTmsSettings(Cfg(), ItemStatus(), ItemHandleId(), m_coTms.coTmsVersion, form,
                                   &m_settings);
}

void CMultiRatTmsClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CMultiRatTmsClass::PopulateInitialValues()");
    RunLoggingFailed(
        ItemHandleId(),
        std::string("QUORCalibrationLibrary::CMultiRatTmsClass::PopulateInitialValues"),
        ItemStatus(), [&] {
            TIniFile* ini = Owner().GetIni();
            const double c0 = ini != nullptr ? ini->ReadFloat(kCoefficientSection, "C0", 0.0) : 0.0;
            const double c1 = ini != nullptr ? ini->ReadFloat(kCoefficientSection, "C1", 0.0) : 0.0;
            m_heatC0 = m_coolC0 = static_cast<float>(c0);
            m_heatC1 = m_coolC1 = static_cast<float>(c1);
        });
}

// ---- Bands ----

uint8_t CMultiRatTmsClass::GetDuplexMode(uint8_t bandIndex) {
    const uint16_t band = GetBandFromIndex(bandIndex, m_ratIndex);
    if ((band >= 1 && band <= 32) || (band >= 65 && band <= 88)) {
        return 1;
    }
    if (band >= 33 && band <= 53) {
        return 0;
    }
    throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2440);
}

uint16_t CMultiRatTmsClass::FindLteTxRoute(uint16_t band) {
    uint16_t route = 0;
    if (!FindTxRouteOfBand(band, 0, &route)) {
        Fail(3000, "Lte Band " + std::to_string(band) + ", find Tx route fail!",
             std::string("QUORCalibrationLibrary::CMultiRatTmsClass::FindLteTxRoute"));
    }
    return route;
}

uint16_t CMultiRatTmsClass::FindNrTxRoute(uint16_t band) {
    uint16_t route = 0;
    if (!FindTxRouteOfBand(band, 1, &route)) {
        Fail(3000, "Nr Band " + std::to_string(band) + ", find Tx route fail!",
             std::string("QUORCalibrationLibrary::CMultiRatTmsClass::FindNrTxRoute"));
    }
    return route;
}

// ---- The fit, the check and the writes ----

void CMultiRatTmsClass::CalcualteC0C1(float* c0, float* c1, uint16_t count,
                                      const float* temperatures, const float* voltageRatios,
                                      const float* frequencyErrors, bool reverseLog) {
    const uint32_t id = ItemHandleId();
    Log(id, "CMultiRatTmsClass::CalcualteC0C1()");
    if (m_coTms.coTmsVersion == 3 || m_coTms.coTmsVersion == 4) {
        m_t0 = m_coTms.t0;
        Log(id, "[T0] = [%f]", m_t0);
    }
    if (m_coTms.coTmsData) {
        MMRfCoTmsDataV3Cnf confirm{};
        Calls()
            .WithFailureLine(id, "Get Co-TMS data fail!")
            .QUOR_MMRf_GetCoTmsDataV3_r(static_cast<int>(id), kCommandTimeoutMs, &confirm);
        float phone[4];
        CoTmsCoefficientsOf(confirm, phone);
        m_c2 = phone[2];
        m_c3 = phone[3];
        Log(id, "[C0, C1, C2, C3, T0] = [%f, %f, %f, %f, %f]", phone[0], phone[1], m_c2, m_c3,
            m_t0);
    }
    const float known[2] = {m_c2, m_c3};
    float fitted[2] = {0.0f, 0.0f};
    const bool degrees = m_coTms.degreeMode;
    const bool fit =
        degrees
            ? CalcC0C1FromTemperature(m_t0, known, temperatures, frequencyErrors, count, fitted)
            : CalcC0C1FromVoltageRatio(m_t0, known, voltageRatios, frequencyErrors, count, fitted);
    if (!fit) {
        Fail(3000, degrees ? "CO_CLK_LS_TEMP return fail!" : "CO_CLK_LS return fail!",
             std::string("QUORCalibrationLibrary::CMultiRatTmsClass::CalcualteC0C1"));
    }
    *c0 = m_settings.unitTest != 0 ? kUnitTestC0 : fitted[0];
    *c1 = m_settings.unitTest != 0 ? kUnitTestC1 : fitted[1];
    const auto at = [&](uint16_t i) { return reverseLog ? count - 1 - i : i; };
    for (uint16_t i = 0; i < count; ++i) {
        LogInfo(id, "Temperature  %d (unit: degree Celcius): [%f]", i, temperatures[at(i)]);
    }
    for (uint16_t i = 0; i < count; ++i) {
        LogInfo(id, "Temperature  %d (unit: voltage ratio): [%f]", i, voltageRatios[at(i)]);
    }
    for (uint16_t i = 0; i < count; ++i) {
        LogInfo(id, "Frequency_error %d (unit: ppm): [%f]", i, frequencyErrors[at(i)]);
    }
    Log(id, "C0C1: [%f, %f]", *c0, *c1);
}

void CMultiRatTmsClass::StartCheck() {
    const uint32_t id = ItemHandleId();
    Log(id, "CMultiRatTmsClass::StartCheck()");
    ReportManager& reports = ICommonInterface::m_reportManager;
    reports.ResetProperties();
    reports.SetProperty(0, "MMRF");
    reports.SetProperty(2, static_cast<unsigned int>(m_settings.paBand));
    reports.SetProperty(5, static_cast<unsigned int>(m_uplinkFrequency));
    reports.SetProperty(22, m_settings.coTmsPower);
    reports.CheckAndReport("CoTMS.C0", "", static_cast<double>(m_finalC0), m_settings.maxC0,
                           m_settings.minC0);
    reports.CheckAndReport("CoTMS.C1", "", static_cast<double>(m_finalC1), m_settings.maxC1,
                           m_settings.minC1);
    CoTmsCheckResult result;
    result.finalC0 = m_finalC0;
    result.finalC1 = m_finalC1;
    result.heatC0 = m_heatC0;
    result.heatC1 = m_heatC1;
    result.coolC0 = m_coolC0;
    result.coolC1 = m_coolC1;
    result.startTemperature = m_startTemperature;
    result.endTemperature = m_endTemperature;
    result.startFrequency = m_startFrequency;
    result.endFrequency = m_endFrequency;
    CheckCoTmsResult(id, m_settings, result,
                     [this](int32_t code, const std::string& line, const std::string& detail) {
                         Fail(code, line, detail);
                     });
    ReleaseRequestBuffers();
}

void CMultiRatTmsClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CMultiRatTmsClass::WriteCalibrationData()");
    RunLoggingFailed(
        ItemHandleId(),
        std::string("QUORCalibrationLibrary::CMultiRatTmsClass::WriteCalibrationData"),
        ItemStatus(), [&] {
            m_finalC0 = m_settings.tmsMode == 1 ? m_coolC0 : m_heatC0;
            m_finalC1 = m_settings.tmsMode == 1 ? m_coolC1 : m_heatC1;
            TIniFile* file = Owner().GetCalibrationResult();
            if (file == nullptr ||
                file->WriteFloat(kCoefficientSection, "C0", m_finalC0, -1) != E_INI_FILE_OK ||
                file->WriteFloat(kCoefficientSection, "C1", m_finalC1, -1) != E_INI_FILE_OK) {
                Fail(
                    3000,
                    "CMultiRatTmsClass::WriteCalibrationData() the coefficients were not written",
                    std::string("QUORCalibrationLibrary::CMultiRatTmsClass::WriteCalibrationData"));
            }
            WriteNvram();
        });
}

void CMultiRatTmsClass::WriteNvram() {
    const uint32_t id = ItemHandleId();
    Log(id, "CMultiRatTmsClass::WriteNvram()");
    const uint32_t version = m_coTms.coTmsVersion;
    // A coefficient the phone's fixed point cannot hold (|C0| of 8 ppm, |C1| of 2 ppm per
    // degree and more) is refused, never wrapped, and named.
    const auto unfit = [&] {
        const char* unfitName = CoTmsUnfitCoefficient(m_finalC0, m_finalC1, m_c2, m_c3);
        const char* name = unfitName != nullptr ? unfitName : "C0";
        Fail(4000,
             std::string("CMultiRatTmsClass::WriteNvram() ") + name +
                 " outside the fixed-point range",
             name);
    };
    if (m_coTms.coTmsData) {
        if (version == 3 || version == 4) {
            const auto request = CoTmsDataV3Request(m_finalC0, m_finalC1, m_c2, m_c3);
            if (!request) {
                unfit();
            }
            Calls().QUOR_MMRf_SetCoTmsDataV3_r(static_cast<int>(id), kCommandTimeoutMs, &*request);
            return;
        }
        if (IsNr()) {
            char detail[64];
            std::snprintf(detail, sizeof detail, "TMS version: %u", version);
            Fail(4004, "NR Only suppoer TMS version >3", detail);
        }
        const auto request = CoTmsDataRequest(m_finalC0, m_finalC1);
        if (!request) {
            unfit();
        }
        Calls().QUOR_MMRf_SetCoTmsData_r(static_cast<int>(id), kCommandTimeoutMs, &*request);
        return;
    }
    if (IsNr()) {
        Fail(3000, "Need to support MMrf Set/Get.",
             std::string("QUORCalibrationLibrary::CMultiRatTmsClass::WriteNvram"));
    }
    ErfCoTmsDataReq request{};
    request.c0 = m_finalC0;
    request.c1 = m_finalC1;
    Calls().QUOR_ERf_SetCoTmsData_r(static_cast<int>(id), &request, kCommandTimeoutMs);
}

}  // namespace QUORCalibrationLibrary
