#include "items/lte/lte_cim3_class.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_cim3_et_config_rows.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCim3TimeoutMs = 5000;
// Band numbers with a bit in the phone's two 32-bit CIM3 band masks.
constexpr uint32_t kMaskedBands = 64;

std::string SectionOf(uint16_t band) {
    char text[32];
    std::snprintf(text, sizeof text, "LTE BAND%d CIM3", band);
    return text;
}

template <typename Value>
std::string Joined(const Value* values, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(values[i]);
    }
    return text;
}

}  // namespace

ILteCim3Interface::ILteCim3Interface(IItemHandle* owner, uint32_t handleId)
    : IMmrfCim3Interface(owner), ILteCalibrationInterface(owner, handleId) {}

ILteCim3Interface::~ILteCim3Interface() = default;

void ILteCim3Interface::ParseLteCim3CalibrationBandConfig() {
    const uint32_t id = ItemHandleId();
    RunLoggingFailures(
        id, "QUORCalibrationLibrary::ILteCim3Interface::ParseLteCim3CalibrationBandConfig",
        ItemStatus(),
        [&] {
            Log(id, "ILteCim3Interface::ParseLteCim3CalibrationBandConfig()");
            ConfigReader reader(Cfg(), ItemStatus(), 1002);
            const std::string text = reader.Raw(lte_cim3_et_rows::kCim3Bands, nullptr);
            Log(id, "User configure CIM3 Band: %s", text.c_str());
            const std::vector<int32_t> bands =
                reader.IntegerList(lte_cim3_et_rows::kCim3Bands, nullptr, kConfiguredBandLimit);
            std::fill(std::begin(m_configuredBands), std::end(m_configuredBands), uint8_t{0});
            m_configuredBandCount = static_cast<uint32_t>(bands.size());
            for (size_t i = 0; i < bands.size(); ++i) {
                m_configuredBands[i] = static_cast<uint8_t>(bands[i]);
            }
            if (!GetLteCim3BandSupported()) {
                throw ItemStatus();
            }
        },
        OtherFailureLine::kFailed);
}

bool ILteCim3Interface::GetLteCim3BandSupported() {
    const uint32_t id = ItemHandleId();
    Log(id, "ILteCim3Interface::GetLteCim3BandSupported()");
    try {
        m_cim3BandList.clear();
        for (uint32_t i = 0; i < m_configuredBandCount; ++i) {
            const uint32_t band = m_configuredBands[i];
            // Band 0 and bands above 64 have no bit in the masks.
            if (band == 0 || band > kMaskedBands) {
                Log(id, "ILteCim3Interface::GetLteCim3BandSupported() Band%u has no CIM3 mask bit",
                    band);
                continue;
            }
            if (LteBandMapBit(LteCapability(), kLteBandMapCim3, band - 1)) {
                m_cim3BandList.push_back(static_cast<uint8_t>(band - 1));
            }
        }
        std::sort(m_cim3BandList.begin(), m_cim3BandList.end());
        return true;
    } catch (const std::exception&) {
        m_cim3BandList.clear();
        ItemStatus().SetError(3000,
                              "QUORCalibrationLibrary::ILteCim3Interface::GetLteCim3BandSupported");
        return false;
    }
}

CLteCim3Class::CLteCim3Class(IItemHandle* owner, uint32_t handleId)
    : ILteCim3Interface(owner, handleId) {
    ICommonInterface::m_startBanner = "-------------- LTE CIM3 start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE CIM3 end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3456);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3457);
    ICommonInterface::m_displayName = "[LTE CIM3]";
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_CIM3, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_CIM3, MODE_INDEX_NONE);
}

CLteCim3Class::~CLteCim3Class() = default;

void CLteCim3Class::StartCheck() {
    Log(ItemHandleId(), "CLteCim3Class::StartCheck()");
}

void CLteCim3Class::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteCim3Class::ParseCalibrationConfig()");
    ParseLteCim3CalibrationBandConfig();
}

void CLteCim3Class::PopulateInitialValues() {
    RunLoggingFailures(
        ItemHandleId(), "QUORCalibrationLibrary::CLteCim3Class::PopulateInitialValues",
        ItemStatus(),
        [&] {
            // Every listed band is loaded before any band starts.
            for (uint8_t bandValue : m_cim3BandList) {
                auto record = std::make_unique<LteCim3ParamBody>();
                *record = LteCim3ParamBody{};
                ParseCim3InitialValues(bandValue, record.get());
                WriteNvramDataByBand(bandValue, *record);
            }
        },
        OtherFailureLine::kFailed);
}

void CLteCim3Class::ParseCim3InitialValues(uint8_t bandValue, LteCim3ParamBody* record) {
    namespace rows = lte_cim3_et_rows;
    const uint16_t band = static_cast<uint16_t>(bandValue + 1);
    Log(ItemHandleId(), "CLteCim3Class::ParseCim3InitialValues() %d", band);
    const std::string section = SectionOf(band);
    TIniFile* ini = Owner().GetIni();
    // A listed band without its section would have the phone calibrate from zeros.
    if (ini == nullptr || !ini->SectionExists(section.c_str())) {
        ItemStatus().SetError(2000, ErrorDetailSection(section.c_str()).c_str());
        throw ItemStatus();
    }
    ConfigReader reader(ini, ItemStatus());
    const std::vector<int32_t> frequencies = reader.IntegerList(
        InSection(rows::kCim3SubbandFrequency, section.c_str()), nullptr, kLteCim3Subbands);
    for (size_t i = 0; i < frequencies.size(); ++i) {
        record->info.subbandFrequency[i] = static_cast<uint16_t>(frequencies[i]);
    }
    const std::vector<int32_t> offsets =
        reader.IntegerList(InSection(rows::kCim3MeasurementOffset, section.c_str()), nullptr,
                           kLteCim3MeasurementOffsets);
    for (size_t i = 0; i < offsets.size(); ++i) {
        record->info.measurementOffset[i] = static_cast<uint16_t>(offsets[i]);
    }
}

void CLteCim3Class::WriteNvramDataByBand(uint8_t bandValue, const LteCim3ParamBody& record) {
    const uint32_t id = ItemHandleId();
    const uint16_t band = static_cast<uint16_t>(bandValue + 1);
    Log(id, "CLteCim3Class::WriteNvramDataByBand() %d", band);
    auto request = std::make_unique<LteCim3SetParamRequest>();
    *request = LteCim3SetParamRequest{};
    request->ratMask = kLteCim3RatMask;
    request->band = band;
    request->part = 0;
    request->body = record;
    Calls().QUOR_MMRf_SetCim3FacCalParam_r(static_cast<int>(id), kCim3TimeoutMs, request.get());
}

void CLteCim3Class::StartCalibration() {
    Log(ItemHandleId(), "CLteCim3Class::StartCalibration()");
    for (uint8_t bandValue : m_cim3BandList) {
        StartCim3Calibration(bandValue);
    }
}

void CLteCim3Class::StartCim3Calibration(uint8_t bandValue) {
    const uint32_t id = ItemHandleId();
    const uint16_t band = static_cast<uint16_t>(bandValue + 1);
    Log(id, "CLteCim3Class::StartCim3Calibration Band%d", band);
    const LteCim3StartRequest request{kLteCim3RatMask, band};
    Calls().QUOR_MMRf_StartCim3FacCal_r(static_cast<int>(id), kCim3TimeoutMs, &request);
}

void CLteCim3Class::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteCim3Class::WriteCalibrationData()");
    for (uint8_t bandValue : m_cim3BandList) {
        DumpCim3CalibrationData(bandValue);
    }
}

void CLteCim3Class::DumpCim3CalibrationData(uint8_t bandValue) {
    const uint16_t band = static_cast<uint16_t>(bandValue + 1);
    Log(ItemHandleId(), "CLteCim3Class::DumpCim3CalibrationData() Band%d", band);
    if (Owner().GetCalibrationResult() == nullptr) {
        ItemStatus().SetError(3000, ErrorDetailNullPointer("file").c_str());
        throw ItemStatus();
    }
    const std::string section = SectionOf(band);
    DumpCim3SubbandInfo(section.c_str(), band);
    DumpCim3GainTable(section.c_str(), band);
}

void CLteCim3Class::ReadPart(uint16_t band, uint16_t part, LteCim3ParamConfirm* confirm) {
    const LteCim3GetParamRequest request{kLteCim3RatMask, band, part, 0};
    *confirm = LteCim3ParamConfirm{};
    Calls().QUOR_MMRf_GetCim3FacCalParam_r(static_cast<int>(ItemHandleId()), kCim3TimeoutMs,
                                           &request, confirm);
}

void CLteCim3Class::DumpCim3SubbandInfo(const char* section, uint16_t band) {
    namespace rows = lte_cim3_et_rows;
    const uint32_t id = ItemHandleId();
    auto confirm = std::make_unique<LteCim3ParamConfirm>();
    ReadPart(band, 0, confirm.get());
    TIniFile* file = Owner().GetCalibrationResult();
    const LteCim3SubbandInfo& info = confirm->body.info;
    CheckCalibrationDataWritten(
        id,
        file->WriteString(section, rows::kCim3SubbandFrequency.key,
                          Joined(info.subbandFrequency, kLteCim3Subbands).c_str()),
        section);
    CheckCalibrationDataWritten(
        id,
        file->WriteString(section, rows::kCim3MeasurementOffset.key,
                          Joined(info.measurementOffset, kLteCim3MeasurementOffsets).c_str()),
        section);
}

void CLteCim3Class::DumpCim3GainTable(const char* section, uint16_t band) {
    const uint32_t id = ItemHandleId();
    auto confirm = std::make_unique<LteCim3ParamConfirm>();
    ReadPart(band, 1, confirm.get());
    TIniFile* file = Owner().GetCalibrationResult();
    for (int s = 0; s < kLteCim3Subbands; ++s) {
        for (int n = 0; n < kLteCim3GainEntries; ++n) {
            char key[32];
            std::snprintf(key, sizeof key, "Subband%d Gain Num%d", s, n);
            CheckCalibrationDataWritten(
                id,
                file->WriteString(section, key,
                                  Joined(confirm->body.gain[s][n], kLteCim3GainValues).c_str()),
                section);
        }
    }
}

}  // namespace QUORCalibrationLibrary
