#include "items/c2k/c2k_dpd_v3_class.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_dpd_config_rows.h"
#include "items/c2k/c2k_dpd_pa_control_section.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = c2k_dpd_rows;

constexpr uint32_t kC2kDpdRatIndex = 2;
constexpr uint32_t kBandClasses = 16;
constexpr uint32_t kMode1xRtt = 0;
constexpr uint32_t kModeEvdo = 1;
constexpr uint8_t kStartCommand = 4;
constexpr unsigned int kSetPartialTimeoutMs = 30000;
constexpr unsigned int kStartTimeoutMs = 60000;
constexpr unsigned int kGetAllTimeoutMs = 120000;
constexpr unsigned int kC2kTimeoutMs = 5000;
constexpr int32_t kInvalidInfo = 4005;
constexpr int32_t kCommandFailed = 4001;
constexpr int32_t kInvalidIniValue = 2002;
// The statuses a confirm may name: 1 is success, 0 and 2 to 4 the known failures.
constexpr uint32_t kKnownStatuses = 5;

// The texts of one command's confirm: its success line, its failure line for a known and an
// unknown status (the status), and the heads of its status and band-count details.
struct C2kDpdCommandTexts {
    const char* ok;
    const char* knownError;
    const char* unknownError;
    const char* statusDetail;
    const char* countDetail;
};
constexpr C2kDpdCommandTexts kSetPartialTexts = {
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r is OK (1)", nullptr,
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with unknown error (%d)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r confirm status: ",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with inconsistent number of band (confirm: "};
// The partial command names its known failures, by status (1, success, has none).
constexpr const char* kPartialStatusLines[kKnownStatuses] = {
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with error C2K_TEST_START_DPD_INVALID (0)", nullptr,
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with error C2K_TEST_START_DPD_FAILURE (2)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with error C2K_TEST_START_DPD_PEER_SIZE_MISMATCH "
    "(3)",
    "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with error C2K_TEST_START_DPD_PARAM_ERROR (4)"};
constexpr C2kDpdCommandTexts kStartTexts = {
    "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r is OK (1)",
    "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error (%d)",
    "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with unknown error (%d)",
    "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r confirm status: ", nullptr};
constexpr C2kDpdCommandTexts kGetAllTexts = {
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r is OK (1)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with error (%d)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with unknown error (%d)",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r confirm status: ",
    "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with inconsistent number of band (confirm: "};

std::string BandName(uint32_t bandClass) {
    return "BC" + std::to_string(bandClass);
}

int16_t RoundedThirtySeconds(double value) {
    const double scaled = value * 32.0;
    return static_cast<int16_t>(scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5));
}

std::string StatusDetail(const C2kDpdCommandTexts& texts, uint32_t status) {
    return texts.statusDetail + std::to_string(status) + ", error!";
}

std::string CountDetail(const C2kDpdCommandTexts& texts, uint32_t confirmed, uint32_t requested) {
    return texts.countDetail + std::to_string(confirmed) +
           ", request: " + std::to_string(requested) + ")";
}

}  // namespace

CC2kDpdV3Class::CC2kDpdV3Class(IItemHandle* owner, uint32_t handleId)
    : CMmrfDpdPaAndDpdClass(kC2kDpdRatIndex), IC2kCalibrationInterface(owner, handleId) {
    m_startBanner = "-------------- C2K DPD PA calibration start --------------";
    m_endBanner = "--------------- C2K DPD PA calibration end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4150);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4151);
    m_displayName = "[C2K DPD PA Cal]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_DPD, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_DPD, MODE_INDEX_NONE);
}

CC2kDpdV3Class::~CC2kDpdV3Class() = default;

void CC2kDpdV3Class::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    throw m_errorStatus;
}

std::vector<uint16_t> CC2kDpdV3Class::DpdBands() const {
    std::vector<uint16_t> bands;
    for (uint16_t band : m_dpdBands) {
        if (band != kRemoved) {
            bands.push_back(band);
        }
    }
    return bands;
}

void CC2kDpdV3Class::StartCheck() {
    Log(m_handleId, "CC2kDpdV3Class::StartCheck()");
}

void CC2kDpdV3Class::ParseCalibrationConfig() {
    Log(m_handleId, "CC2kDpdV3Class::ParseCalibrationConfig()");
    ParseDpdPaCommonCalibrationConfig();
}

void CC2kDpdV3Class::ParseDpdPaCommonCalibrationConfig() {
    Log(m_handleId, "CC2kDpdV3Class::ParseDpdPaCommonCalibrationConfig()");
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    std::fill(std::begin(m_dpdBands), std::end(m_dpdBands), kRemoved);
    const std::vector<int32_t> listed =
        reader.IntegerList(rows::kDpdBands, nullptr, kC2kDpdBandEntries);
    m_dpdBandMask = 0;
    for (size_t i = 0; i < listed.size(); ++i) {
        // An entry of 16 or more names no band class: it is dropped with the removed ones.
        if (listed[i] >= 0 && static_cast<uint32_t>(listed[i]) < kBandClasses) {
            m_dpdBands[i] = static_cast<uint16_t>(listed[i]);
            m_dpdBandMask |= 1u << listed[i];
        }
    }
    const uint32_t dpdBandWord = GetV3DpdBandWord();
    for (uint16_t& band : m_dpdBands) {
        if (band == kRemoved) {
            continue;
        }
        if (!IsBandSupportedV3(m_handleId, band, m_dpdBandMask) ||
            (dpdBandWord & (1u << band)) == 0) {
            band = kRemoved;
        }
    }
    for (uint32_t band = 0; band < kBandClasses; ++band) {
        const std::string name = BandName(band);
        m_referenceChannel[band] = static_cast<uint16_t>(reader.Integer(
            mmc2k_tx_rows::kMidChannel, name.c_str(), mmc2k_tx_rows::kMidChannelDefaults[band]));
    }
    for (uint32_t band = 0; band < kBandClasses; ++band) {
        m_wantedPowerOffset[band] =
            reader.Real(mmc2k_tx_rows::kDpdWantedOffset, BandName(band).c_str());
    }
    // The phone calibrates at the reference channel: it must be one of the band class's
    // EVDO Tx sub-band channels.
    ConfigReader iniReader(Owner().GetIni(), m_errorStatus);
    for (uint16_t band : DpdBands()) {
        const std::string section = "C2K BC" + std::to_string(band) + " TX EVDO";
        const std::vector<int32_t> channels = iniReader.IntegerList(
            InSection(rows::kSubbandChannels, section.c_str()), nullptr, kC2kDpdSubbands);
        if (std::find(channels.begin(), channels.end(), m_referenceChannel[band]) ==
            channels.end()) {
            LogError(m_handleId,
                     "APT reference channel is not found in INI (Band: %d, Channel: %d)", band,
                     m_referenceChannel[band]);
            Fail(kInvalidIniValue,
                 ErrorDetailSectionKeyword(section.c_str(), rows::kSubbandChannels.key));
        }
    }
}

void CC2kDpdV3Class::PopulateInitialValues() {
    Log(m_handleId, "CC2kDpdV3Class::PopulateInitialValues()");
    ReadCalDataFromFileAndDownloadToFlash();
}

void CC2kDpdV3Class::ReadCalDataFromFileAndDownloadToFlash() {
    Log(m_handleId, "CC2kDpdV3Class::ReadCalDataFromFileAndDownloadToFlash()");
    TIniFile* ini = Owner().GetIni();
    for (const uint32_t mode : {kMode1xRtt, kModeEvdo}) {
        auto request = std::make_unique<MmrfDpdV3SetPartialRequest>();
        request->c2k = C2kDpdSetPartialRequest{};
        C2kDpdSetPartialRequest& partial = request->c2k;
        partial.zero = 0;
        partial.mode = static_cast<uint8_t>(mode);
        uint32_t count = 0;
        for (uint16_t band : DpdBands()) {
            const std::string section = C2kDpdSectionName(band, mode);
            Log(m_handleId, "CC2kDpdV3Class::ReadTpcDataByBand() %s", section.c_str());
            if (ini == nullptr) {
                Fail(2000, ErrorDetailSection(section.c_str()));
            }
            partial.bandClass[count] = static_cast<uint8_t>(band);
            ReadC2kDpdPaControlSection(m_handleId, *ini, section, band, m_errorStatus,
                                       &partial.block[count]);
            ++count;
        }
        if (count > 0) {
            WriteRuntimeData(*request, count);
        }
    }
    Calls().QUOR_MMC2K_InitRfDriver_r(static_cast<int>(m_handleId), kC2kTimeoutMs);
}

void CC2kDpdV3Class::WriteRuntimeData(MmrfDpdV3SetPartialRequest& request, uint32_t count) {
    Log(m_handleId, "CC2kDpdV3Class::WriteRuntimeData()");
    request.c2k.ratMask = static_cast<uint16_t>(RatMask());
    request.c2k.bandCount = static_cast<uint8_t>(count);
    MmrfDpdV3SetPartialConfirm confirm{};
    confirm.c2k = C2kDpdSetPartialConfirm{};
    Calls().QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r(static_cast<int>(m_handleId),
                                                       kSetPartialTimeoutMs, &request, &confirm);
    CheckPartialConfirm(confirm.c2k, count);
}

void CC2kDpdV3Class::StartCalibration() {
    Log(m_handleId, "CC2kDpdV3Class::StartCalibration()");
    for (const uint32_t mode : {kModeEvdo, kMode1xRtt}) {
        auto request = std::make_unique<MmrfDpdV3StartRequest>();
        request->c2k = C2kDpdStartRequest{};
        MmrfDpdV3StartConfirm confirm{};
        confirm.c2k = C2kDpdStartConfirm{};
        GetStartCmdParam(request->c2k, mode);
        Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r(static_cast<int>(m_handleId), kStartTimeoutMs,
                                                      request.get(), &confirm);
        CheckStartConfirm(confirm.c2k);
    }
}

void CC2kDpdV3Class::GetStartCmdParam(C2kDpdStartRequest& request, uint32_t mode) const {
    Log(m_handleId, "CC2kDpdV3Class::GetStartCmdParam()");
    request.ratMask = static_cast<uint16_t>(RatMask());
    request.four = kStartCommand;
    request.mode = static_cast<uint8_t>(mode);
    uint32_t k = 0;
    for (uint16_t band : DpdBands()) {
        request.bandClass[k] = static_cast<uint8_t>(band);
        request.band[k].channel = m_referenceChannel[band];
        request.band[k].wantedPowerOffset = RoundedThirtySeconds(m_wantedPowerOffset[band]);
        ++k;
    }
    request.bandCount = static_cast<uint8_t>(k);
}

void CC2kDpdV3Class::WriteCalibrationData() {
    Log(m_handleId, "CC2kDpdV3Class::WriteCalibrationData()");
    auto request = std::make_unique<MmrfDpdV3GetAllRequest>();
    auto confirm = std::make_unique<MmrfDpdV3GetAllConfirm>();
    for (const uint32_t mode : {kMode1xRtt, kModeEvdo}) {
        request->c2k = C2kDpdGetAllRequest{};
        confirm->c2k = C2kDpdGetAllConfirm{};
        GetGetCmdParam(request->c2k, mode);
        Calls().QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r(
            static_cast<int>(m_handleId), kGetAllTimeoutMs, request.get(), confirm.get());
        CheckResultConfirm(confirm->c2k, request->c2k.bandCount);
        WriteCalDataToFile(confirm->c2k, mode);
    }
    if (IsV3DpdFlagKept()) {
        MmC2kDpdFlagRequest flag{};
        flag.one = 1;
        flag.value = 1;
        Calls().QUOR_MMC2K_SetDpdCalibrationFlag_r(static_cast<int>(m_handleId), kC2kTimeoutMs,
                                                   &flag, sizeof flag);
        TIniFile* file = Owner().GetCalibrationResult();
        if (file == nullptr) {
            Fail(3000, ErrorDetailNullPointer("file"));
        }
        CheckCalibrationDataWritten(m_handleId, file->WriteInteger("C2K DPD CAL FLAG", "Flag", 1),
                                    "C2K DPD CAL FLAG");
    }
}

void CC2kDpdV3Class::GetGetCmdParam(C2kDpdGetAllRequest& request, uint32_t mode) const {
    Log(m_handleId, "CC2kDpdV3Class::GetGetCmdParam()");
    request.ratMask = static_cast<uint16_t>(RatMask());
    request.mode = static_cast<uint8_t>(mode);
    uint32_t k = 0;
    for (uint16_t band : DpdBands()) {
        request.bandClass[k++] = static_cast<uint8_t>(band);
    }
    request.bandCount = static_cast<uint8_t>(k);
}

void CC2kDpdV3Class::WriteCalDataToFile(const C2kDpdGetAllConfirm& confirm, uint32_t mode) {
    Log(m_handleId, "CC2kDpdV3Class::WriteCalDataToFile()");
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    uint32_t k = 0;
    for (uint16_t band : DpdBands()) {
        const std::string section = C2kDpdSectionName(band, mode);
        const C2kDpdResultBlock& result = confirm.result[k++];
        RunLoggingAsFailed(
            m_handleId, "QUORCalibrationLibrary::CC2kDpdV3Class::WritePaControlTableToFile",
            m_errorStatus, [&] {
                Log(m_handleId, "CC2kDpdV3Class::WritePaControlTableToFile() %s", section.c_str());
                WriteC2kDpdPaControlSection(m_handleId, *file, section, result.block);
            });
        RunLoggingAsFailed(m_handleId, "QUORCalibrationLibrary::CC2kDpdV3Class::WriteDpdToFile",
                           m_errorStatus, [&] {
                               Log(m_handleId, "CC2kDpdV3Class::WriteDpdToFile() %s",
                                   section.c_str());
                               WriteC2kDpdGainTables(m_handleId, *file, section, result);
                           });
    }
}

// ---- The checks of the confirms ----

void CC2kDpdV3Class::CheckPartialConfirm(const C2kDpdSetPartialConfirm& confirm, uint32_t count) {
    if (confirm.bandCount != count) {
        const std::string text = CountDetail(kSetPartialTexts, confirm.bandCount, count);
        LogError(m_handleId, "%s", text.c_str());
        Fail(kInvalidInfo, text);
    }
    const uint32_t status = confirm.status;
    if (status == kC2kDpdStatusSuccess) {
        Log(m_handleId, "%s", kSetPartialTexts.ok);
        return;
    }
    if (status < kKnownStatuses) {
        LogError(m_handleId, "%s", kPartialStatusLines[status]);
    } else {
        LogError(m_handleId, kSetPartialTexts.unknownError, status);
    }
    const std::string detail = StatusDetail(kSetPartialTexts, status);
    LogError(m_handleId, "%s", detail.c_str());
    Fail(kCommandFailed, detail);
}

void CC2kDpdV3Class::CheckStartConfirm(const C2kDpdStartConfirm& confirm) {
    const uint32_t status = confirm.status;
    if (status == kC2kDpdStatusSuccess) {
        Log(m_handleId, "%s", kStartTexts.ok);
        return;
    }
    LogError(m_handleId,
             status < kKnownStatuses ? kStartTexts.knownError : kStartTexts.unknownError, status);
    LogError(m_handleId, "curr_band_num: %d, curr_channel: %d, curr_pa_idx: %d, pa_gain: %d",
             confirm.currentBand, confirm.currentChannel, confirm.currentPaIndex, confirm.paGain);
    const std::string detail = StatusDetail(kStartTexts, status);
    LogError(m_handleId, "%s", detail.c_str());
    Fail(kCommandFailed, detail);
}

void CC2kDpdV3Class::CheckResultConfirm(const C2kDpdGetAllConfirm& confirm, uint32_t count) {
    if (confirm.bandCount != count) {
        const std::string text = CountDetail(kGetAllTexts, confirm.bandCount, count);
        LogError(m_handleId, "%s", text.c_str());
        Fail(kInvalidInfo, text);
    }
    const uint32_t status = confirm.status;
    if (status == kC2kDpdStatusSuccess) {
        Log(m_handleId, "%s", kGetAllTexts.ok);
        return;
    }
    LogError(m_handleId,
             status < kKnownStatuses ? kGetAllTexts.knownError : kGetAllTexts.unknownError, status);
    const std::string detail = StatusDetail(kGetAllTexts, status);
    LogError(m_handleId, "%s", detail.c_str());
    Fail(kCommandFailed, detail);
}

}  // namespace QUORCalibrationLibrary
