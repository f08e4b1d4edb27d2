/*
 * Finds the crystal CAP ID with the smallest measured downlink frequency error, then lets the base
 * class calibrate AFC with it in force. Parsing gives the step, the limits and the held DAC;
 * populating writes the ini file's CAP ID to the phone, and the search starts from it. The steps
 * share m_capId and m_capIdCalibrated, which tells the final write whether the value may be pushed
 * to other RATs. The order is parse, populate, calibrate, check, write, since later steps use what
 * earlier ones left in these fields.
 */
#include "items/wcdma/wcdma_dcxo_afc_class.h"

#include <cmath>
#include <optional>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/wcdma/wcdma_dcxo_config_rows.h"
#include "items/wcdma/wcdma_cap_id_search.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kOwnSection[] = "WCDMA Crystal AFC control";
constexpr const char kSharedSection[] = "Crystal AFC control";
constexpr const char kMmrfSection[] = "MMRF AFC control";
// The constructor picks this record or the GSM one below by HasOwnRecord(), and WriteNvram picks
// the field name by the same test; record and field name have to change together.
constexpr const char kWcdmaCapLid[] = "NVRAM_EF_UL1_AFCCAP_LID";
constexpr const char kGsmCapLid[] = "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID";
constexpr const char kReportSection[] = "[WCDMA DCXO AFC Calibration]";
constexpr unsigned int kMaxCapIdTimeoutMs = 2000;
constexpr unsigned int kSetCapIdTimeoutMs = 5000;
constexpr unsigned int kAfcExTimeoutMs = 4000;
// Passed as the default for the multi-mode section; the reads of the other two sections pass none.
constexpr int32_t kDefaultMmrfCapId = 128;
// The DCXO bit of the WCDMA capability word.
constexpr uint32_t kWcdmaCapabilityDcxoBit = 1u << 5;

// The phone measuring its downlink error at a CAP ID, through the item's checked calls.
class DcxoMeasurement final : public IWcdmaCapIdMeasurement {
  public:
    // Keeps its own copy of the request, while the owner is held by reference and has to outlive
    // the search.
    DcxoMeasurement(IItemHandle& owner, CheckedCalls calls, const WcdmaAfcRequest& request,
                    std::function<void(uint32_t)> setCapId)
        : m_owner(owner), m_calls(calls), m_request(request), m_setCapId(std::move(setCapId)) {}

    // The user stop is checked before the phone is touched. The CAP ID goes out before the AFC
    // request, because the request is the same for each point and the phone measures with whatever
    // CAP ID is in force.
    WcdmaCapIdPoint MeasureAt(uint32_t capId) override {
        m_owner.CheckIfUserTerminate();
        m_setCapId(capId);
        // Cleared for each point, so nothing of an earlier confirm can pass for this one.
        WcdmaAfcExConfirm confirm{};
        m_calls.QUOR_3Grf_AFC_Ex_r(static_cast<int>(m_owner.GetHandleId()), kAfcExTimeoutMs,
                                   &m_request, &confirm);
        // The error is handed on even when the confirm is not ok; the search looks at the ok flag
        // before a point may become the best.
        return WcdmaCapIdPoint{confirm.ok != 0, confirm.frequencyErrorHz};
    }

  private:
    IItemHandle& m_owner;
    CheckedCalls m_calls;
    WcdmaAfcRequest m_request;
    std::function<void(uint32_t)> m_setCapId;
};

}  // namespace

// HasOwnRecord() and Status() can be called for m_capRecord because the bases are complete before
// members are built. The body runs later still, so its banners and status codes stand over any the
// base put there.
CWcdmaDcxoAfcClass::CWcdmaDcxoAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IMmrfCalibrationInterface(owner),
      CWcdmaAfcClass(owner, handleId, mostDerived),
      m_capRecord(
          handleId, HasOwnRecord() ? kWcdmaCapLid : kGsmCapLid, Status(),
          NvramFailureLines{nullptr, nullptr, nullptr, NvramRefusedWriteDetail::kConfirmStatus}) {
    m_startBanner = "-------------- WCDMA DCXO AFC start --------------";
    m_endBanner = "--------------- WCDMA DCXO AFC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(576);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(577);
    m_displayName = kReportSection;
}

CWcdmaDcxoAfcClass::~CWcdmaDcxoAfcClass() = default;

void CWcdmaDcxoAfcClass::ParseCalibrationConfig() {
    namespace rows = wcdma_dcxo_rows;
    Log(HandleId(), "CWcdmaDcxoAfcClass::ParseCalibrationConfig()");
    CWcdmaAfcClass::ParseCalibrationConfig();
    RunLoggingFailures(
        HandleId(), "QUORCalibrationLibrary::CWcdmaDcxoAfcClass::ParseCalibrationConfig", Status(),
        [&] {
            ConfigReader reader(Owner().GetCfg(), Status());
            m_initialStepSize = reader.Integer(rows::kInitialStepSize);
            m_maxCalCapId = reader.Integer(rows::kMaxCalCapId);
            m_minCalCapId = reader.Integer(rows::kMinCalCapId);
            m_crystalAfcDac = static_cast<uint16_t>(reader.Integer(rows::kCrystalAfcCalDac));
        });
}

void CWcdmaDcxoAfcClass::PopulateInitialValues() {
    Log(HandleId(), "CWcdmaDcxoAfcClass::PopulateInitialValues()");
    CWcdmaAfcClass::PopulateInitialValues();
    RunLoggingFailures(
        HandleId(), "QUORCalibrationLibrary::CWcdmaDcxoAfcClass::PopulateInitialValues", Status(),
        [&] {
            TIniFile* ini = Owner().GetIni();
            ConfigReader reader(ini, Status());
            // Multi-mode uses its own section only if the ini file is there and has it. Otherwise
            // the read goes to the section that matches the phone's record, even in multi-mode.
            if (IsMmrfMode() && ini != nullptr && HasAfcControlSection(*ini)) {
                m_capId = reader.Integer(InSection(wcdma_dcxo_rows::kInitialCapId, kMmrfSection),
                                         nullptr, kDefaultMmrfCapId);
            } else {
                const char* section = HasOwnRecord() ? kOwnSection : kSharedSection;
                Log(HandleId(), "CWcdmaDcxoAfcClass::PopulateInitialValues(): ini section [%s]",
                    section);
                m_capId = reader.Integer(InSection(wcdma_dcxo_rows::kInitialCapId, section));
            }
            // Lowered here so that an earlier search cannot count as this run's when
            // WriteCalibrationData decides about pushing.
            m_capIdCalibrated = false;
            // The search starts from the CAP ID the phone now holds.
            WriteNvram();
        });
}

// The CAP ID shifts the crystal's frequency, so an AFC result taken before the search would belong
// to another load. Without a DCXO the search is skipped and the base calibration still runs.
void CWcdmaDcxoAfcClass::StartCalibration() {
    Log(HandleId(), "CWcdmaDcxoAfcClass::StartCalibration()");
    CapIdCalibration();
    // The AFC DAC and slope at the new CAP ID.
    CWcdmaAfcClass::StartCalibration();
}

// Changes the CAP ID in force on the phone but neither m_capId nor m_capRecord, so the trial
// values of a search leave no trace in them.
void CWcdmaDcxoAfcClass::WCDMA_SetCAPID(uint32_t capId) {
    Log(HandleId(), "CWcdmaDcxoAfcClass::WCDMA_SetCAPID() %d", capId);
    Calls().QUOR_3Grf_SetCapId_r(static_cast<int>(HandleId()), kSetCapIdTimeoutMs, capId);
}

void CWcdmaDcxoAfcClass::CapIdCalibration() {
    const uint32_t id = HandleId();
    // A capability word of 0x20 passes and 0x1F does not. Returning here keeps the initial CAP ID
    // and leaves m_capIdCalibrated false, so nothing is pushed later.
    if ((WcdmaCapability().capability & kWcdmaCapabilityDcxoBit) == 0) {
        LogWarning(id, "No DCXO Support in MODEM skip the calibration");
        return;
    }
    unsigned int maxCapId = 0;
    Calls().QUOR_3Grf_GetMaxCapId_r(static_cast<int>(id), kMaxCapIdTimeoutMs, &maxCapId);
    // The search holds a point per CAP ID: a largest CAP ID beyond any crystal's load is the
    // phone's fault, not a range to search.
    if (maxCapId < 1 || maxCapId > static_cast<unsigned int>(wcdma_dcxo_rows::kMaxCapId)) {
        LogError(id, "QUOR_3Grf_GetMaxCapId_r: MaxCapId(%u) outside 1..%d", maxCapId,
                 static_cast<int>(wcdma_dcxo_rows::kMaxCapId));
        Fail(4005, "Max CAP ID out of range");
    }
    // Counted from 0, which is why the messages below add 1.
    uint32_t band = 0;
    if (!GetBandByUarfcn(id, DownlinkUarfcn(), true, &band)) {
        LogError(id, "DL uarfcn: %d ==> Cannot convert to Band index.", DownlinkUarfcn());
        Fail(4005, "Can't convert from uarfcn to band index");
    }
    if (!IsBandSupported(id, band, GetConfiguredBandMask())) {
        LogError(id, "DL uarfcn: %d ==> Band%u is not supported", DownlinkUarfcn(), band + 1);
        Fail(4005, "Band not support");
    }
    // Port and downlink are set once, ahead of the search, so that from point to point only the
    // CAP ID changes.
    SwitchAndConfigRxPort(RF_PORT_TYPE_RX, band);
    WcdmaAfcPreSetting setting{};
    setting.downlinkUarfcn = DownlinkUarfcn();
    setting.downlinkPowerDbm = DownlinkPower();
    Calls().VANTIX_WCDMA_AFC_PreSetting_r(static_cast<int>(id), &setting, sizeof setting);

    // One request serves all points. Its level counts quarter dB below -15 dBm, cut toward zero: a
    // downlink power of -60.3 gives 45.3 * 4 = 181.2, sent as 181.
    WcdmaAfcRequest request{};
    request.uarfcn = DownlinkUarfcn();
    request.afcDac = m_crystalAfcDac;
    request.one = 1;
    // The downlink power's row keeps the level inside its field.
    request.level = static_cast<int16_t>(std::trunc((-15.0 - DownlinkPower()) * 4.0));
    DcxoMeasurement measurement(Owner(), Calls(), request,
                                [this](uint32_t capId) { WCDMA_SetCAPID(capId); });
    // A negative initial CAP ID starts the search at 0, since the cast alone would turn -1 into a
    // huge unsigned value. A configured step below 1 is raised to 1 by the search.
    const std::optional<uint32_t> result =
        SearchWcdmaCapId(id, maxCapId, static_cast<uint32_t>(m_capId < 0 ? 0 : m_capId),
                         m_initialStepSize, measurement);
    // The dereference further down relies on Fail not returning.
    if (!result) {
        LogError(id,
                 "CWcdmaDcxoAfcClass::CapIdCalibration() the CAP ID pre-search found no two "
                 "measured neighbours");
        Fail(3000, ErrorDetailNullPointer("result").c_str());
    }
    // Mends a search ending on CAP ID 0 read as a failed one: 0 is found like any CAP ID and is
    // judged by the range check alone.
    WCDMA_SetCAPID(*result);
    // The search may end on a point that is not the best, so the winner was put in force again
    // above. Both fields change after that call, so an exception before this point leaves the flag
    // false.
    m_capId = static_cast<int32_t>(*result);
    m_capIdCalibrated = true;
    Log(id, "Set CAP ID into class runtime value %d", m_capId);
}

// Both limits are allowed values: with 0 and 255, CAP ID 255 passes and 256 fails. An initial CAP
// ID that no search replaced is judged the same way.
void CWcdmaDcxoAfcClass::StartCheck() {
    Log(HandleId(), "CWcdmaDcxoAfcClass::StartCheck()");
    if (m_capId < m_minCalCapId || m_capId > m_maxCalCapId) {
        LogError(HandleId(), "CAP ID: %d (Out of range, Min: %d, Max: %d)", m_capId, m_minCalCapId,
                 m_maxCalCapId);
        Fail(4000, "Cap Id");
    }
    CWcdmaAfcClass::StartCheck();
}

void CWcdmaDcxoAfcClass::WriteCalibrationData() {
    Log(HandleId(), "CWcdmaDcxoAfcClass::WriteCalibrationData()");
    CWcdmaAfcClass::WriteCalibrationData();
    RunLoggingFailures(
        HandleId(), "QUORCalibrationLibrary::CWcdmaDcxoAfcClass::WriteCalibrationData", Status(),
        [&] {
            // Writes the file and the phone without pushing, so a CAP ID that another RAT hands in
            // through the same method is not passed on from here.
            WriteCalibrationDataByInput(m_capId);
            // A CAP ID this run did not calibrate (no DCXO) is not pushed over the
            // other RATs' own; the multi-mode setting serves every RAT.
            if (!IsMmrfMode() && m_capIdCalibrated) {
                static constexpr CrystalSharePushLines kPushLines = {
                    "CWcdmaDcxoAfcClass::SyncCapIdCalibrationDataToGge()",
                    "CWcdmaDcxoAfcClass::SyncCapIdCalibrationDataToWcdma()",
                    "CWcdmaDcxoAfcClass::SyncCapIdCalibrationDataToTdscdma()",
                    "CWcdmaDcxoAfcClass::SyncCapIdCalibrationDataToLte()",
                    "CWcdmaDcxoAfcClass::SyncCapIdCalibrationDataToC2k()"};
                SyncMultiRatCapIdSharedCalibrationData(WcdmaCrystalShare(&kPushLines), m_capId);
            }
        });
}

void CWcdmaDcxoAfcClass::WriteCalibrationDataByInput(int32_t capId) {
    Log(HandleId(), "CWcdmaDcxoAfcClass::WriteCalibrationDataByInput() CAP ID (%d)", capId);
    m_capId = capId;
    // Without a result file the phone is still written below.
    if (TIniFile* file = Owner().GetCalibrationResult()) {
        if (IsMmrfMode()) {
            CheckCalibrationDataWritten(HandleId(), WriteCapId(*file, capId), kMmrfSection);
        } else {
            // The same choice as in PopulateInitialValues, so a later run finds the value in the
            // section it reads.
            const char* section = HasOwnRecord() ? kOwnSection : kSharedSection;
            Log(HandleId(), "CWcdmaDcxoAfcClass::WriteCalibrationDataByInput(): ini section [%s]",
                section);
            CheckCalibrationDataWritten(HandleId(), file->WriteInteger(section, "cap_id", capId),
                                        section);
        }
    }
    WriteNvram();
}

// Runs before the search with the initial CAP ID and again with the final one. In multi-mode the
// value goes into the shared AFC setting and m_capRecord is left alone.
void CWcdmaDcxoAfcClass::WriteNvram() {
    Log(HandleId(), "CWcdmaDcxoAfcClass::WriteNvram()");
    if (IsMmrfMode()) {
        SetTargetAfcValue3(static_cast<uint32_t>(m_capId));
        return;
    }
    Log(HandleId(), HasOwnRecord() ? "CWcdmaDcxoAfcClass::WriteNvramToUL1()"
                                   : "CWcdmaDcxoAfcClass::WriteNvramToGL1()");
    Log(HandleId(), "CWcdmaDcxoAfcClass::WriteNvramByLid()");
    // The record is read before the field is set, so its other fields keep the phone's bytes.
    m_capRecord.SetField(HasOwnRecord() ? "afcCapData.cap_id" : "cap_id", &m_capId, sizeof m_capId);
    m_capRecord.Write();
}

}  // namespace QUORCalibrationLibrary
