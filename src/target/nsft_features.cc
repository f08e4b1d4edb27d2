#include "target/nsft_features.h"

#include <cstring>
#include <iterator>

#include "foundation/ports/modem_common_capability.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kRatLte = 6;
constexpr uint32_t kRatNr = 7;

constexpr size_t kLteItemRxSfftVersionInfo = 60;  // lte_rx_sfft_version_info
constexpr size_t kNrItemRxSfftVersionInfo = 17;   // nr_rx_sfft_version_info
constexpr size_t kMmrfItemSupportNsftFixedGainRssi = 119;

struct ToneRow {
    int bandwidthKhz;
    int offsets[4];
};
constexpr ToneRow kLteTones[] = {
    {1400, {-525, -180, 180, 525}},      {3000, {-1125, -360, 360, 1125}},
    {5000, {-1860, -600, 600, 1860}},    {10000, {-3750, -1200, 1200, 3750}},
    {15000, {-5640, -1860, 1860, 5640}}, {20000, {-7500, -2580, 2580, 7500}},
};
constexpr ToneRow kNrTones[] = {
    {5000, {-1860, -600, 600, 1860}},
    {10000, {-3750, -1200, 1200, 3750}},
    {15000, {-5640, -1860, 1860, 5640}},
    {20000, {-7500, -2580, 2580, 7500}},
};

const char* CidLabel(uint16_t kind) {
    switch (kind) {
        case 1:
            return "RSE_CID";
        case 2:
            return "GDN_GID";
        default:
            return "CAL_CID";
    }
}

}  // namespace

INsftFeature::INsftFeature(uint32_t handleId, CQuorErrorStatus* status, TestFrameworkLogger* logger,
                           TIniFile* configuration, uint32_t rat, void* context,
                           IModemDataProvider* provider)
    : m_handleId(handleId),
      m_status(status),
      m_logger(logger),
      m_configuration(configuration),
      m_rat(rat),
      m_context(context),
      m_provider(provider) {
    UpdateRatCommonSettingString();
}

INsftFeature::~INsftFeature() = default;

void INsftFeature::UpdateRatCommonSettingString() {
    const char* name = m_rat == kRatLte  ? "LTE NSFT Common Settings"
                       : m_rat == kRatNr ? "NR NSFT Common Settings"
                                         : nullptr;
    if (name == nullptr) {
        m_status->SetError(3000, ErrorDetailInvalidEnum("mRat").c_str());
        if (m_logger != nullptr) {
            m_logger->Log(5, "%s() %s",
                          "QUORCalibrationLibrary::INsftFeature::UpdateRatCommonSettingString",
                          m_status->GetStatusText());
        }
        throw *m_status;
    }
    std::strncpy(m_sectionName, name, sizeof(m_sectionName) - 1);
}

bool INsftFeature::Init() {
    return CheckTargetSupport() && ParseSetting();
}

bool NsftFeatureRx4ToneSens::CheckTargetSupport() {
    uint32_t word = 0;
    uint32_t supportFrom = 0;
    if (m_rat == kRatNr) {
        word = m_provider->GetNrCapability()->capability.calibrationItems[kNrItemRxSfftVersionInfo];
        supportFrom = 2;
    } else if (m_rat == kRatLte) {
        word =
            m_provider->GetLteCapability()->capability.calibrationItems[kLteItemRxSfftVersionInfo];
        supportFrom = 3;
    } else {
        m_targetSupported = false;
        return false;
    }
    const uint32_t version = (word >> 2) & 0x3Fu;
    m_targetSupported = (word & 1u) != 0 && version >= supportFrom;
    m_toneResultReport = version >= supportFrom + 1;
    return true;
}

bool NsftFeatureRx4ToneSens::ParseSetting() {
    static constexpr char kToneCount[] = "Sensitivity Tone Count";
    const bool forcedSingleTone =
        m_configuration != nullptr &&
        m_configuration->ReadBool(m_sectionName, "Forced Single Tone Sensitivity API", false);
    if (!forcedSingleTone && m_targetSupported) {
        const int32_t count = m_configuration != nullptr
                                  ? m_configuration->ReadInteger(m_sectionName, kToneCount, 1)
                                  : 1;
        if (count == 1 || count == 4) {
            m_toneCount = static_cast<uint32_t>(count);
            m_configEnabled = true;
            return true;
        }
        m_status->SetError(
            1002, ErrorDetailSectionKeywordValue(m_sectionName, kToneCount, count).c_str());
        if (m_logger != nullptr) {
            m_logger->Log(5, "%s", m_status->GetStatusText());
        }
        m_configEnabled = false;
        return false;
    }
    m_toneCount = 1;
    m_configEnabled = false;
    return true;
}

bool NsftFeatureRx4ToneSens::GetToneOffsets(int bandwidthKhz, std::vector<int>& offsets) const {
    const ToneRow* first = nullptr;
    const ToneRow* last = nullptr;
    if (m_rat == kRatLte) {
        first = std::begin(kLteTones);
        last = std::end(kLteTones);
    } else if (m_rat == kRatNr) {
        first = std::begin(kNrTones);
        last = std::end(kNrTones);
    } else {
        return false;
    }
    const ToneRow* row = last - 1;
    for (const ToneRow* candidate = first; candidate != last; ++candidate) {
        if (candidate->bandwidthKhz >= bandwidthKhz) {
            row = candidate;
            break;
        }
    }
    offsets.insert(offsets.end(), std::begin(row->offsets), std::end(row->offsets));
    return true;
}

NsftFeatureTestPathString::NsftFeatureTestPathString(uint32_t handleId, CQuorErrorStatus* status,
                                                     TestFrameworkLogger* logger,
                                                     TIniFile* configuration, uint32_t rat,
                                                     void* context, IModemDataProvider* provider)
    : INsftFeature(handleId, status, logger, configuration, rat, context, provider) {
    m_configEnabled = true;
    m_targetSupported = true;
}

bool NsftFeatureTestPathString::GetPathString(std::string& text, uint32_t isRx, uint16_t testPath,
                                              bool withVerifyIndex) {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::NsftFeatureTestPathString::GetPathString";
    text.clear();
    const int32_t generation = m_provider->GetModemGenType();
    const bool rx = isRx != 0;
    std::string path;
    if (generation == MODEM_GEN_TYPE_CORM) {
        text = "Route" + std::to_string(testPath);
        return true;
    }
    if (generation != MODEM_GEN_TYPE_DORN && generation != MODEM_GEN_TYPE_ELVA) {
        if (m_logger != nullptr) {
            m_logger->Log(2, "%s [Fail Cause] Illegal generation cause %s get log string fail",
                          kName, rx ? "Rx" : "Tx");
        }
        m_status->SetError(3000, ErrorDetailInvalidEnum("E_MODEM_GEN_TYPE").c_str());
        if (m_logger != nullptr) {
            m_logger->Log(5, "%s() %s", kName, m_status->GetStatusText());
        }
        throw *m_status;
    }
    uint16_t fe = 0;
    uint16_t second = 0;  // SX (Dorn) or FE layout group (Elva)
    uint16_t cidKind = 0;
    uint16_t cid = 0;
    const bool dorn = generation == MODEM_GEN_TYPE_DORN;
    std::map<uint32_t, uint16_t*> words = {
        {2, &fe}, {dorn ? 3u : 5u, &second}, {6, &cidKind}, {7, &cid}};
    if (!m_provider->GetTestPathAttribute(testPath, words, rx)) {
        return false;
    }
    uint32_t rfRoute = 0;
    if (!dorn) {
        std::map<uint32_t, uint32_t*> wide = {{4, &rfRoute}};
        if (!m_provider->GetTestPathAttribute(testPath, wide, rx)) {
            return false;
        }
    }
    if (withVerifyIndex) {
        path += "VID" + std::to_string(testPath) + "_";
    }
    path += CidLabel(cidKind) + std::to_string(cid) + "_";
    path += "FE" + std::to_string(fe);
    path += dorn ? "_SX" + std::to_string(second)
                 : "_FELG" + std::to_string(second) + "_RF-Route" + std::to_string(rfRoute);
    text = path;
    return true;
}

bool NsftFeatureFixedGainRssi::CheckTargetSupport() {
    m_targetSupported =
        IsCapable(m_provider->GetMmrfCapability()->items[kMmrfItemSupportNsftFixedGainRssi]);
    return true;
}

bool NsftFeatureFixedGainRssi::ParseSetting() {
    m_configEnabled = m_configuration != nullptr &&
                      m_configuration->ReadBool(m_sectionName, "Enable Fixed Gain RSSI", false);
    return true;
}

}  // namespace QUORCalibrationLibrary
