/*
 * Fits the coefficients C0 and C1 of a crystal's frequency error over temperature from LTE single
 * tones measured while the phone heats up or cools down. StartCalibration routes the Tx port,
 * presets the instrument and runs one or two cycles; RaiseTemp collects a cycle's points and
 * FitCycle turns them into a coefficient pair. The heat and cool pairs and the final pair are
 * members, so the slots share them: WriteCalibrationData picks the final pair, stores it in the
 * result file and then in the phone, and StartCheck tests it against the limits. The configuration
 * must be parsed before a cycle runs, since the cycle lengths, point counts and temperature window
 * come from it. Failures are put in the item's status, which is then thrown.
 */
#include "items/lte/lte_mm_tms_class.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/crystal/crystal_curve_fit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/co_tms_check.h"
#include "items/base/co_tms_config_rows.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteMmTmsClass";
constexpr char kReportHeader[] = "[LTE MM TMS calibration]";
constexpr char kCoefficientSection[] = "GPS COClock Coefficients";
constexpr char kAfcSection[] = "LTE AFC table";
constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr uint8_t kPresetSingleTone = 5;
// Carkit used for generations below 4, which look up no route.
constexpr uint8_t kLegacyCarkit = 14;
constexpr uint32_t kRatLte = 6;
// With the unitTest setting nonzero, CalcualteC0C1 returns 2.0 and 1.0 instead of the fitted pair.
// The fit still runs first and must succeed, so bad points fail even then.
constexpr float kUnitTestC0 = 2.0f;
constexpr float kUnitTestC1 = 1.0f;

std::string Qualified(const char* operation) {
    return std::string(kClass) + "::" + operation;
}

// The standard guard: a status is logged "%s() failed." and passes on unchanged; anything
// else becomes 3000 with the operation's name.
void RunGuarded(uint32_t id, const std::string& name, CQuorErrorStatus& status,
                const std::function<void()>& operation) {
    // The status is caught first and rethrown with its code intact; without that clause the
    // catch-all would turn a precise code such as 1002 into 3000.
    try {
        operation();
    } catch (CQuorErrorStatus&) {
        LogError(id, "%s() failed.", name.c_str());
        throw;
    } catch (...) {
        LogError(id, "%s() failed.", name.c_str());
        status.SetError(3000, name.c_str());
        throw status;
    }
}

}  // namespace

CLteMmTmsClass::CLteMmTmsClass(IItemHandle* owner, uint32_t handleId)
    : IMmrfCalibrationInterface(owner, 0),
      ILteAfcInterface(owner, handleId),
      m_generation(CapableGeneration()) {
    ICommonInterface::m_startBanner = "-------------- LTE MM TMS start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE MM TMS end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2400);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2401);
    ICommonInterface::m_displayName = kReportHeader;
    ICommonInterface::m_reportManager.SetReportSection(kReportHeader);
    ICommonInterface::m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    ICommonInterface::m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    ICommonInterface::m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    ItemStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_CO_TMS_CALIBRATION, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_CO_TMS_CALIBRATION,
                                                  MODE_INDEX_NONE);
    // The capability record is only a buffer for this call; the members keep the CoTMS part of it,
    // which later decides the T0 source and the form of the phone write.
    S_MMRF_UE_CAPABILITY mmrf{};
    m_coTms = GpsCoClockCapabilityOf(*owner->GetMmrfUeCapability(&mmrf));
}

// Covers an item destroyed without StartCheck having reached its own release at the end.
CLteMmTmsClass::~CLteMmTmsClass() {
    ReleaseHeaterRequests();
}

// The line goes to the log and the detail into the status. It ends in a throw, and callers rely on
// that: the code after a Fail call assumes the tested condition holds.
void CLteMmTmsClass::Fail(int32_t code, const std::string& line, const std::string& detail) {
    LogError(ItemHandleId(), "%s", line.c_str());
    ItemStatus().SetError(code, detail.c_str());
    throw ItemStatus();
}

// Logs nothing itself, so callers that want a log line write it before the call, as RaiseTemp
// does.
void CLteMmTmsClass::Refuse1002(const char* key, const std::string& value) {
    ItemStatus().SetError(
        1002, ErrorDetailSectionKeywordValue(co_tms_rows::kSection, key, value.c_str()).c_str());
    throw ItemStatus();
}

void CLteMmTmsClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    LogError(ItemHandleId(), "%s: (%d)%s", command, static_cast<int>(result),
             TargetErrorText(result));
    ItemStatus().SetError(4001, ErrorDetailCommand(command, static_cast<int>(result)).c_str());
    throw ItemStatus();
}

// ---- Configuration ----

void CLteMmTmsClass::ParseCalibrationConfig() {
    // The base class parses first, then the carrier is tested, because MeasureFrequencyError
    // divides by it. The TMS settings are read last and only with a usable carrier.
    Log(ItemHandleId(), "CLteMmTmsClass::ParseCalibrationConfig()");
    RunGuarded(ItemHandleId(), Qualified("ParseCalibrationConfig"), ItemStatus(), [&] {
        ILteAfcInterface::ParseCalibrationConfig();
        // The error of a tone is read per MHz of its carrier: a carrier of 0 is no tone.
        if (GetAfcFrequency() == 0) {
            LogError(ItemHandleId(),
                     "CLteMmTmsClass::ParseCalibrationConfig() the AFC frequency is 0");
            ItemStatus().SetError(
                1002,
                ErrorDetailSectionKeywordValue(kAfcSection, "LTE_AFC_UL_FREQUENCY", "0").c_str());
            throw ItemStatus();
        }
        ParseTmsSettings();
    });
}

void CLteMmTmsClass::ParseTmsSettings() {
    co_tms_rows::CoTmsConfigForm form;
    form.modeOnVersion3Line =
        "Modem CoTMS version is V3 but cfg file is V4, please help to change cfg file setting.";
    // The phone's CoTMS version goes in with the form, so the settings are read against what the
    // phone reports and not from the configuration alone.
    co_tms_rows::ReadCoTmsSettings(Cfg(), ItemStatus(), ItemHandleId(), m_coTms.coTmsVersion, form,
                                   &m_settings);
}

void CLteMmTmsClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteMmTmsClass::PopulateInitialValues()");
    RunGuarded(ItemHandleId(), Qualified("PopulateInitialValues"), ItemStatus(), [&] {
        TIniFile* ini = Owner().GetIni();
        // A missing file or key gives 0.0. Both pairs start from the same values, and a direction
        // that is never run keeps them: with one heating cycle the cool pair still holds these
        // numbers when StartCheck passes it on.
        const double c0 = ini != nullptr ? ini->ReadFloat(kCoefficientSection, "C0", 0.0) : 0.0;
        const double c1 = ini != nullptr ? ini->ReadFloat(kCoefficientSection, "C1", 0.0) : 0.0;
        m_heatC0 = m_coolC0 = static_cast<float>(c0);
        m_heatC1 = m_coolC1 = static_cast<float>(c1);
    });
}

// ---- The fit, the check and the writes ----

void CLteMmTmsClass::CalcualteC0C1(float* c0, float* c1, uint16_t points,
                                   const float temperatures[], const float ratios[],
                                   const float frequencyErrors[], bool cooling) {
    // Solves for C0 and C1 only, with C2, C3 and T0 held fixed. The arrays must hold at least the
    // given number of points in slot order; the cooling flag affects just the order of the log
    // lines.
    const uint32_t id = ItemHandleId();
    // Other versions leave T0 at the value the member already holds.
    if (m_coTms.coTmsVersion == 3 || m_coTms.coTmsVersion == 4) {
        m_t0 = m_coTms.t0;
        Log(id, "[C0] = [%f]", m_t0);
    }
    if (m_coTms.coTmsData) {
        // The phone supplies C2 and C3 for the fit and for the later write back. Its C0 and C1
        // land in the caller's outputs only until the fit replaces them; if the fit fails, the
        // outputs keep the phone's pair.
        MMRfCoTmsDataV3Cnf confirm{};
        Calls()
            .WithFailureLine(id, "Get Co-TMS data fail!")
            .QUOR_MMRf_GetCoTmsDataV3_r(static_cast<int>(id), kCommandTimeoutMs, &confirm);
        float phone[4];
        CoTmsCoefficientsOf(confirm, phone);
        *c0 = phone[0];
        *c1 = phone[1];
        m_c2 = phone[2];
        m_c3 = phone[3];
        Log(id, "[C0, C1, C2, C3, T0] = [%f, %f, %f, %f, %f]", phone[0], phone[1], m_c2, m_c3,
            m_t0);
    }
    const float known[2] = {m_c2, m_c3};
    float fitted[2] = {0.0f, 0.0f};
    S_MMRF_UE_CAPABILITY mmrf{};
    // Degree mode must match the mode QueryCrystalTemperature used for the points: in that mode it
    // leaves the ratios at 0, so only the temperatures can carry the fit.
    const bool degrees = GpsCoClockCapabilityOf(*Owner().GetMmrfUeCapability(&mmrf)).degreeMode;
    const bool fit =
        degrees
            ? CalcC0C1FromTemperature(m_t0, known, temperatures, frequencyErrors, points, fitted)
            : CalcC0C1FromVoltageRatio(m_t0, known, ratios, frequencyErrors, points, fitted);
    // A fit that is no number would pass every limit test.
    if (!fit || !std::isfinite(fitted[0]) || !std::isfinite(fitted[1])) {
        Fail(3000, degrees ? "CO_CLK_LS_TEMP return fail!" : "CO_CLK_LS return fail!",
             Qualified("CalcualteC0C1"));
    }
    *c0 = m_settings.unitTest != 0 ? kUnitTestC0 : fitted[0];
    *c1 = m_settings.unitTest != 0 ? kUnitTestC1 : fitted[1];
    // In measurement order: a cooling cycle keeps its first point in the last slot.
    const auto at = [&](uint16_t i) { return cooling ? points - 1 - i : i; };
    // For example, with 5 points a cooling cycle prints slot 4 first and slot 0 last, while a
    // heating cycle prints slots 0 to 4.
    for (uint16_t i = 0; i < points; ++i) {
        Log(id, "Temp %d (unit: degree Celcius): [%f]", i, temperatures[at(i)]);
    }
    for (uint16_t i = 0; i < points; ++i) {
        Log(id, "Temp %d (unit: voltage ratio): [%f]", i, ratios[at(i)]);
    }
    for (uint16_t i = 0; i < points; ++i) {
        Log(id, "Freq_err %d (unit: ppm): [%f]", i, frequencyErrors[at(i)]);
    }
    Log(id, "C0C1: [%f, %f]", *c0, *c1);
}

// Needs the final pair, which StartCalibration sets after its first cycle and WriteCalibrationData
// sets again from the same direction.
void CLteMmTmsClass::StartCheck() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteMmTmsClass::StartCheck()");
    ReportManager& reports = ICommonInterface::m_reportManager;
    reports.ResetProperties();
    reports.SetProperty(0, "LTE");
    reports.SetProperty(2, static_cast<unsigned int>(m_settings.paBand));
    reports.SetProperty(5, static_cast<unsigned int>(GetAfcFrequency()));
    reports.SetProperty(22, GetAfcUplinkPower());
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
    // The end values are taken from a second cycle; when crystalCheck is not 1, none runs and
    // these members keep what they held before.
    result.endTemperature = m_endTemperature;
    result.startFrequency = m_startFrequencyError;
    result.endFrequency = m_endFrequencyError;
    // The check reports a failure through the callback, which throws by way of Fail. If that throw
    // leaves this method, the release below is not reached and the destructor does it.
    CheckCoTmsResult(id, m_settings, result,
                     [this](int32_t code, const std::string& line, const std::string& detail) {
                         Fail(code, line, detail);
                     });
    ReleaseHeaterRequests();
}

void CLteMmTmsClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteMmTmsClass::WriteCalibrationData()");
    RunGuarded(ItemHandleId(), Qualified("WriteCalibrationData"), ItemStatus(), [&] {
        // Mode 1 means the cooling cycle ran first, so this picks the pair of the first cycle, the
        // same one StartCalibration made final. A second cycle never changes the final pair.
        m_finalC0 = m_settings.tmsMode == 1 ? m_coolC0 : m_heatC0;
        m_finalC1 = m_settings.tmsMode == 1 ? m_coolC1 : m_heatC1;
        TIniFile* file = Owner().GetCalibrationResult();
        // The tests stop at the first failure: a missing file or a refused C0 means C1 is not
        // written, and the phone is not touched either, because WriteNvram comes after.
        if (file == nullptr ||
            file->WriteFloat(kCoefficientSection, "C0", m_finalC0, -1) != E_INI_FILE_OK ||
            file->WriteFloat(kCoefficientSection, "C1", m_finalC1, -1) != E_INI_FILE_OK) {
            Fail(3000, "CLteMmTmsClass::WriteCalibrationData() the coefficients were not written",
                 Qualified("WriteCalibrationData"));
        }
        WriteNvram();
    });
}

void CLteMmTmsClass::WriteNvram() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteMmTmsClass::WriteNvram()");
    const uint32_t version = m_coTms.coTmsVersion;
    // A coefficient the phone's fixed point cannot hold (|C0| of 8 ppm, |C1| of 2 ppm per
    // degree and more) is refused, never wrapped, and named.
    const auto unfit = [&] {
        // The name goes into both the log line and the status detail. C0 stands in when the helper
        // names no coefficient, so the text is never built from a null pointer.
        const char* unfitName = CoTmsUnfitCoefficient(m_finalC0, m_finalC1, m_c2, m_c3);
        const char* name = unfitName != nullptr ? unfitName : "C0";
        Fail(4000,
             std::string("CLteMmTmsClass::WriteNvram() ") + name + " outside the fixed-point range",
             name);
    };
    // Mends a failure reported under another command's name: each write names itself.
    const CheckedCalls calls = Calls();
    if (m_coTms.coTmsData && (version == 3 || version == 4)) {
        const auto request = CoTmsDataV3Request(m_finalC0, m_finalC1, m_c2, m_c3);
        // An empty request means a value did not fit. The throw inside unfit keeps the dereference
        // below from being reached without a request.
        if (!request) {
            unfit();
        }
        calls.QUOR_MMRf_SetCoTmsDataV3_r(static_cast<int>(id), kCommandTimeoutMs, &*request);
        return;
    }
    // This form carries C0 and C1 only; C2 and C3 are sent just with versions 3 and 4.
    if (m_coTms.coTmsData) {
        const auto request = CoTmsDataRequest(m_finalC0, m_finalC1);
        if (!request) {
            unfit();
        }
        calls.QUOR_MMRf_SetCoTmsData_r(static_cast<int>(id), kCommandTimeoutMs, &*request);
        return;
    }
    // Phones without the CoTMS data capability take the pair through the older ERf command. The
    // values are assigned directly, with no fixed-point request built first.
    ErfCoTmsDataReq request{};
    request.c0 = m_finalC0;
    request.c1 = m_finalC1;
    Calls().QUOR_ERf_SetCoTmsData_r(static_cast<int>(id), &request, kCommandTimeoutMs);
}

// ---- The measurement ----

void CLteMmTmsClass::SwitchTxPort(uint16_t band) {
    // Finds the carkit that serves the band's Tx path and switches the instrument port to it with
    // its cable loss. How the carkit is keyed depends on the generation: a fixed carkit below 4, a
    // Tx verify index for 7, a compensation route otherwise.
    const uint32_t id = ItemHandleId();
    const uint8_t generation = m_generation;
    if (generation < 4) {
        // This form passes the band counted from zero, so band 3 goes in as 2; the call at the end
        // of the method passes 3 as it is.
        RfPortHandle().SwitchTxPortAndConfigCableLoss(static_cast<uint16_t>(band - 1),
                                                      static_cast<int8_t>(kLegacyCarkit), 0, 0);
        return;
    }
    const std::string name = Qualified("StartCalibration");
    m_carkitMappingAgent = std::make_unique<CMmrfCarkitMappingAgent>(&Owner(), kRatLte);
    uint16_t key = 0;
    uint8_t carkit = 0;
    if (generation == 7) {
        std::vector<DynamicBandRouteRecord> records;
        // The first record of the band wins: with routes 20 and 21 both listed for band 3, the key
        // is 20. If the query fails or the band is not listed, the key stays 0 and the carkit of
        // key 0 is used.
        if (QueryLteDynamicMdConfig(Owner(), kDynamicQueryTxVerifyList, &records)) {
            for (const DynamicBandRouteRecord& record : records) {
                if (record.band == band) {
                    key = record.route;
                    break;
                }
            }
        }
        // Generation 7 keys its carkits by the Tx verify index.
        carkit = m_carkitMappingAgent->GetCarkit(key, 0);
        Log(id, "%s band = %d, tx verify_index = %d, tx carkit = %d", name.c_str(), band, key,
            carkit);
    } else if (generation == 6) {
        std::vector<DynamicBandRouteRecord> records;
        if (QueryLteDynamicMdConfig(Owner(), kDynamicQueryTxRoutePerBand, &records)) {
            for (const DynamicBandRouteRecord& record : records) {
                if (record.band == band) {
                    key = record.route;
                    break;
                }
            }
        }
        CMmrfNsftRouteAgent routeAgent(&Owner(), static_cast<int32_t>(kRatLte));
        m_carkitMappingAgent->SetNsftRouteAgent(&routeAgent);
        carkit = m_carkitMappingAgent->GetCarkit(key, 0);
        // The route agent is a local object while the mapping agent is a member that outlives it,
        // so the pointer is taken back before the local goes out of scope.
        m_carkitMappingAgent->SetNsftRouteAgent(nullptr);
        Log(id, "%s band = %d, tx comp_route = %d, tx carkit = %d", name.c_str(), band, key,
            carkit);
    } else {
        bool listed = false;
        // The listed flag separates the two failures: a route table that was found but lacks the
        // band, and no table at all.
        if (!LookUpLteTxRoute(generation, band, &key, &listed)) {
            Fail(3000,
                 listed ? "Band: " + std::to_string(band) + " is not support!"
                        : std::string("Get route table failed"),
                 name);
        }
        carkit = m_carkitMappingAgent->GetCarkit(key, 0);
        Log(id, "%s band = %d, tx comp_route = %d, tx carkit = %d", name.c_str(), band, key,
            carkit);
    }
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, static_cast<int8_t>(carkit), 0, 0);
}

// Order matters here: the port and the instrument preset come before any tone, the tone's AFC
// values are read from the phone before it is built, and the heaters are set up before the first
// cycle.
void CLteMmTmsClass::StartCalibration() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteMmTmsClass::StartCalibration()");
    const std::string name = Qualified("StartCalibration");
    try {
        const uint8_t generation = m_generation;
        const uint8_t bandIndex = static_cast<uint8_t>(GetAfcBandIndex());
        const uint16_t band = GetBandNumberByIndex(bandIndex);
        SwitchTxPort(band);

        LteAfcPreset preset{};
        preset.ulFrequency = GetAfcFrequency();
        preset.frequencyOffset = GetAfcFrequencyOffset();
        preset.ulPowerDbm = GetAfcUplinkPower();
        preset.measurement = kPresetSingleTone;
        // Done once for both cycles; each measurement afterwards only initiates and fetches.
        Calls().VANTIX_LTE_AFC_PreSetting_r(static_cast<int>(id), &preset);

        uint16_t afcDac = 0;
        uint32_t slope = 0;
        uint32_t capId = 0;
        // The tone is sent with the AFC values the phone currently holds, so the errors measured
        // are those of its present setting. The PA heater setup gets the same DAC and CAP ID.
        GetTargetAfcDacAndSlope(&afcDac, &slope);
        GetTargetAfcValue3(&capId);
        ErfAfcSingleToneRequest tone{};
        tone.duplexMode = static_cast<uint8_t>(GetDuplexModeByBandIndex(bandIndex));
        tone.band = static_cast<uint8_t>(band);
        tone.ulFrequency = GetAfcFrequency();
        tone.capId = static_cast<uint8_t>(capId);
        tone.afcDac = afcDac;
        tone.enable = 1;
        // The power is sent in steps of 1/256 dB: 23 dBm becomes 5888 and 10.5 dBm becomes 2688.
        tone.txPower = static_cast<int16_t>(GetAfcUplinkPower() * 256.0);

        SetupPaHeater(afcDac, generation, capId);
        SetupPmicHeater();

        const bool coolFirst = m_settings.tmsMode == 1;
        const double firstDuration =
            coolFirst ? m_settings.cooling.durationMs : m_settings.heating.durationMs;
        std::unique_ptr<CoTmsPhasePoints> first = RaiseTemp(tone, firstDuration, coolFirst);
        float* c0 = coolFirst ? &m_coolC0 : &m_heatC0;
        float* c1 = coolFirst ? &m_coolC1 : &m_heatC1;
        FitCycle(*first, coolFirst, c0, c1);
        // The start values are read from the points before the cycle is moved into the member,
        // after which the local pointer is empty.
        const uint16_t start = first->FirstMeasuredIndex();
        m_startTemperature = first->Temperatures()[start];
        m_startFrequencyError = first->FrequencyErrors()[start];
        m_finalC0 = *c0;
        m_finalC1 = *c1;
        m_lastCycle = std::move(first);
        // One cycle is enough for the coefficients. The opposite cycle runs only for the crystal
        // check, which compares the start of the first with the end of the second.
        if (m_settings.crystalCheck != 1) {
            return;
        }
        const double secondDuration =
            coolFirst ? m_settings.heating.durationMs : m_settings.cooling.durationMs;
        std::unique_ptr<CoTmsPhasePoints> second = RaiseTemp(tone, secondDuration, !coolFirst);
        // Fitted into the pair of the other direction, so both results stay available to
        // StartCheck.
        FitCycle(*second, !coolFirst, coolFirst ? &m_heatC0 : &m_coolC0,
                 coolFirst ? &m_heatC1 : &m_coolC1);
        const uint16_t end = second->LastMeasuredIndex();
        m_endTemperature = second->Temperatures()[end];
        m_endFrequencyError = second->FrequencyErrors()[end];
        m_lastCycle = std::move(second);
        Log(id, "Start temperature:%f, frequency:%f. End temperature:%f, frequency:%f",
            m_startTemperature, m_startFrequencyError, m_endTemperature, m_endFrequencyError);
    } catch (CQuorErrorStatus&) {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        // A bare status code also passes on unchanged; only standard exceptions are turned into
        // 3000 here.
        throw;
    } catch (const std::exception& exception) {
        LogError(id, "Exception: %s", exception.what());
        ItemStatus().SetError(3000, name.c_str());
        throw ItemStatus();
    }
}

void CLteMmTmsClass::FitCycle(const CoTmsPhasePoints& points, bool cooling, float* c0, float* c1) {
    // The configured count can be used as the array length because RaiseTemp returns a cycle only
    // when it is complete.
    const CycleSettings& settings = cooling ? m_settings.cooling : m_settings.heating;
    CalcualteC0C1(c0, c1, settings.points, points.Temperatures().data(), points.Ratios().data(),
                  points.FrequencyErrors().data(), cooling);
}

void CLteMmTmsClass::CheckWindow(double temperature) {
    // Both limits are inside the window. The test is written as a negated range, so a NaN, for
    // which each comparison is false, is refused as well.
    if (!(temperature >= m_settings.minTemperature && temperature <= m_settings.maxTemperature)) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "Current temporature (%.2f) is not within %d~%d degree Celcius.", temperature,
                      m_settings.minTemperature, m_settings.maxTemperature);
        Fail(3000, line, Qualified("RaiseTemp"));
    }
}

std::unique_ptr<CoTmsPhasePoints> CLteMmTmsClass::RaiseTemp(const ErfAfcSingleToneRequest& tone,
                                                            double durationMs, bool cooling) {
    // Collects one cycle's points: in each period it waits, stops the heating transmission, reads
    // the temperature and, if the point is wanted, measures the tone. It returns a full set or
    // throws.
    const uint32_t id = ItemHandleId();
    Log(id, cooling ? "CLteMmTmsClass::RaiseTemp(Cooling Start)"
                    : "CLteMmTmsClass::RaiseTemp(Heating Start)");
    const CycleSettings& settings = cooling ? m_settings.cooling : m_settings.heating;
    const char* pointsKey = cooling ? "COOLING_FREQ_TEMP_POINT" : "HEATING_FREQ_TEMP_POINT";
    if (settings.points > kCoTmsMaxPoints) {
        LogError(id, "Request FT points %d higher than upper limit 12", settings.points);
        Refuse1002(pointsKey, std::to_string(settings.points));
    }
    // Two unknowns need two points: one gives a fit that is no number.
    if (settings.points < 2) {
        LogError(id, "Request FT points %d lower than lower limit 2", settings.points);
        Refuse1002(pointsKey, std::to_string(settings.points));
    }
    auto points = std::make_unique<CoTmsPhasePoints>(cooling, settings.points, settings.step);

    // The heaters go off on every way out of the cycle (a failure, the operator's stop); the
    // failure that ended it stays the item's, a failed switch-off on the way is only logged.
    struct HeatersOffOnExit {
        CLteMmTmsClass& item;
        bool armed = true;
        ~HeatersOffOnExit() {
            if (!armed) {
                return;
            }
            // Switching off can itself put a new error in the item's status, so the original is
            // saved here and put back at the end. The catch-all clauses matter too: an exception
            // leaving a destructor during unwinding would end the program.
            const CQuorErrorStatus failure = item.ItemStatus();
            try {
                if (item.m_heaterTxOn) {
                    item.StopHeaterTx(item.ItemHandleId());
                }
            } catch (...) {
                item.m_heaterTxOn = false;
            }
            try {
                if (item.m_pmicHeaterOnNow) {
                    item.PmicHeater(0);
                }
            } catch (...) {
                LogError(item.ItemHandleId(), "Turn off PMIC heater control fail!");
                item.m_pmicHeaterOnNow = false;
            }
            item.ItemStatus() = failure;
        }
    } heatersOff{*this};

    // The legacy form takes a point before any heating, and keeps it without asking Accepts. It
    // counts towards the required number.
    if (m_settings.legacy) {
        float ratio = 0.0f;
        const double temperature = QueryCrystalTemperature(&ratio);
        CheckWindow(temperature);
        points->Keep(temperature, ratio, static_cast<float>(MeasureFrequencyError(tone)));
    }
    // The PMIC heater stays on through the whole cycle, unlike the transmission, which is started
    // and stopped in each pass.
    if (m_pmicHeaterEnabled && !cooling) {
        PmicHeater(m_settings.pmicLevel);
    }
    // The buffer is a single lead-in pass that takes no reading and is not counted in the elapsed
    // time. With a buffer of 2000 ms, a period of 500 ms and a duration of 3000 ms, the pauses add
    // up to 5000 ms and allow at most six readings.
    uint32_t buffer = settings.bufferMs;
    double elapsed = 0.0;
    // The transmission heats in a heating cycle, except where the legacy form lets the PMIC
    // heater do it alone.
    const bool txHeating =
        m_paHeaterEnabled && !cooling && !(m_pmicHeaterEnabled && m_settings.legacy);
    // A duration of 0 skips the loop, which then ends in the point count failure below, since at
    // least two points are required and the legacy form supplies one.
    while (durationMs > 0.0 && !points->Complete()) {
        // A cycle lasts up to its configured duration: the operator's stop ends it.
        Owner().CheckIfUserTerminate();
        if (txHeating) {
            StartHeaterTx(m_generation);
        }
        if (buffer > 0) {
            PauseMilliseconds(buffer);
            buffer = 0;
            if (m_heaterTxOn) {
                StopHeaterTx(id);
            }
            continue;
        }
        PauseMilliseconds(settings.periodMs);
        elapsed += settings.periodMs;
        // The heating transmission must be off by now, because the measurement below sends its own
        // tone and stops the test mode afterwards.
        if (m_heaterTxOn) {
            StopHeaterTx(id);
        }
        float ratio = 0.0f;
        const double temperature = QueryCrystalTemperature(&ratio);
        CheckWindow(temperature);
        if (points->Accepts(temperature)) {
            points->Keep(temperature, ratio, static_cast<float>(MeasureFrequencyError(tone)));
        }
        // Tested after the reading, so the last period still yields a point. Elapsed time counts
        // only the configured periods, not the time spent on commands and measurements.
        if (!(elapsed < durationMs)) {
            break;
        }
    }
    // Disarmed before the normal switch-off, so that a failure there reaches the caller instead of
    // being swallowed by the guard. The loop has already stopped the heating transmission in each
    // pass.
    heatersOff.armed = false;
    if (m_pmicHeaterOnNow) {
        PmicHeater(0);
    }
    // Comes after the heater is off, so an incomplete cycle does not leave it running.
    if (!points->Complete()) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Expected to collected %d FT points but only collected %d points !!",
                      settings.points, points->Collected());
        Fail(4000, text, text);
    }
    return points;
}

// Returns degrees Celcius, either as reported by the phone or converted from a raw AUXADC reading.
// The ratio is written only on the AUXADC path; in degree mode the caller's value is left alone.
double CLteMmTmsClass::QueryCrystalTemperature(float* ratioOut) {
    const uint32_t id = ItemHandleId();
    S_MMRF_UE_CAPABILITY mmrf{};
    if (GpsCoClockCapabilityOf(*Owner().GetMmrfUeCapability(&mmrf)).degreeMode) {
        unsigned char request = 0;
        MMRfCoTmsDegreeCnf confirm{};
        Calls()
            .WithFailureLine(id, "QUOR_MMRf_QueryCoTmsDegree_r Error")
            .QUOR_MMRf_QueryCoTmsDegree_r(static_cast<int>(id), kCommandTimeoutMs, &request,
                                          &confirm);
        // The phone reports in steps of 1/1024 degree: 25600 is 25.0 degrees.
        const double temperature = confirm.degreeX1024 / 1024.0;
        Log(id, "AUXADC value = %u, equal to %f degree Celcius, degree Celcius query from L1",
            confirm.auxAdc, temperature);
        return temperature;
    }
    unsigned int auxAdc = 0;
    Calls().QUOR_ERf_QueryTempAuxAdc_r(static_cast<int>(id), kCommandTimeoutMs, &auxAdc);
    const auto reading = ConvertAuxAdcToDegree(auxAdc);
    // A reading of 0 or of the full scale is no temperature; a NaN would pass every window.
    if (!reading) {
        Fail(4005,
             "CLteMmTmsClass::QueryCrystalTemperature() AUXADC " + std::to_string(auxAdc) +
                 " is no temperature",
             ErrorDetailCommand("QUOR_ERf_QueryTempAuxAdc_r", static_cast<int>(auxAdc)));
    }
    *ratioOut = reading->ratio;
    Log(id, "AUXADC value = %u, equal to %f degree Celcius", auxAdc, reading->temperatureC);
    return reading->temperatureC;
}

// Measures one tone and returns its error in ppm of the carrier. The instrument is initiated
// before the phone transmits, so it is ready when the tone starts.
double CLteMmTmsClass::MeasureFrequencyError(const ErfAfcSingleToneRequest& tone) {
    const uint32_t id = ItemHandleId();
    Calls().VANTIX_LTE_AFC_Initiate_r(static_cast<int>(id));
    double errorHz = 0.0;
    {
        // The LTE test mode stops when the measurement ends, also when it fails; the stop's
        // own failure is only logged, so a measured error is never lost to it.
        CQUORCalLibTargetLteRfStopHelper stop(id);
        Calls().QUOR_ERf_AfcSingleToneTx_r(static_cast<int>(id), &tone, kCommandTimeoutMs);
        Calls().VANTIX_LTE_AFC_FetchResult_r(static_cast<int>(id), &errorHz);
    }
    // The carrier is held in units of 0.1 MHz, and Hz per MHz is ppm: with 19500 (1950 MHz), an
    // error of 195 Hz gives 0.1 ppm.
    return errorHz / (GetAfcFrequency() / 10.0);
}

}  // namespace QUORCalibrationLibrary
