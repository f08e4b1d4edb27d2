#include "items/lte/lte_dpd_pa_class.h"

#include <cstdio>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/calibration_section_writer.h"
#include "items/base/lte/lte_dpd_config_rows.h"
#include "items/lte/lte_dpd_pa_control_fields.h"
#include "items/lte/lte_dpd_path.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

using namespace lte_dpd_texts;

namespace {

constexpr unsigned int kTimeoutMs = 5000;

// How the PA control fields are read and written: DC-DC texts between the levels map to the
// nearest level at or above them.
constexpr LteDpdPaFieldForm kPaFieldForm{&GetDc2dcLevelIndex, "%.5f"};

std::string TrValName(int path, int subband) {
    return std::to_string(path) + " Subband " + std::to_string(subband);
}

}  // namespace

CLteDpdPaClass::CLteDpdPaClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CLteDpdPaClass(owner, handleId, {LTE_DPD_MODE_NORMAL, "LTE BAND%d DPD PA", "CLteDpdPaClass"},
                     mostDerived) {
    ICommonInterface::m_startBanner = "-------------- LTE DPD PA calibration start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE DPD PA calibration end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3392);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3393);
    ICommonInterface::m_displayName = "[LTE DPD PA]";
}

CLteDpdPaClass::CLteDpdPaClass(IItemHandle* owner, uint32_t handleId, const Form& form,
                               bool mostDerived)
    : ILteDpdInterface(owner, handleId, mostDerived),
      m_path(form.path),
      m_sectionFormat(form.sectionFormat),
      m_nvramLogClass(form.nvramLogClass) {}

CLteDpdPaClass::~CLteDpdPaClass() = default;

std::string CLteDpdPaClass::SectionName(uint16_t band) const {
    char text[64];
    std::snprintf(text, sizeof text, m_sectionFormat, band);
    return text;
}

uint16_t CLteDpdPaClass::AptReferenceChannel(uint8_t bandIndex) const {
    return bandIndex < kLteBandIndexLimit ? m_aptRefChannel[bandIndex] : 0;
}

void CLteDpdPaClass::CheckBandIndex(uint8_t bandIndex) {
    if (bandIndex >= kLteBandIndexLimit) {
        ItemStatus().SetError(3000, ErrorDetailIndexOutOfRange("bandIdx").c_str());
        throw ItemStatus();
    }
}

void CLteDpdPaClass::StartCheck() {
    Log(ItemHandleId(), "%s::StartCheck()", GetClassName());
}

void CLteDpdPaClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "%s::ParseCalibrationConfig()", GetClassName());
    ParseLteDpdBandsOfPath(*this, m_path);
    ParseDpdPaCommonCalibrationConfig();
}

void CLteDpdPaClass::ParseDpdPaCommonCalibrationConfig() {
    const uint32_t id = ItemHandleId();
    RunLoggingFailures(
        id, "QUORCalibrationLibrary::CLteDpdPaClass::ParseDpdPaCommonCalibrationConfig",
        ItemStatus(),
        [&] {
            ConfigReader reader(Cfg(), ItemStatus(), 1002);
            for (uint8_t index : LteDpdBands()) {
                CheckBandIndex(index);
                const std::string band = std::to_string(GetBandNumberByIndex(index));
                m_aptRefChannel[index] = lte_dpd_rows::ReadAptRefChannel(
                    reader, band, GetBandCenterFrequency(index, false));
            }
        },
        OtherFailureLine::kFailed);
}

void CLteDpdPaClass::PopulateInitialValues() {
    const uint32_t id = ItemHandleId();
    Log(id, "%s::PopulateInitialValues()", GetClassName());
    const std::string name =
        std::string("QUORCalibrationLibrary::") + GetClassName() + "::PopulateInitialValues";
    RunLoggingFailures(
        id, name.c_str(), ItemStatus(),
        [&] {
            for (uint8_t index : LteDpdBands()) {
                LteDpdPaProfileRecord record{};
                ParseDpdPaProfileInitialValues(index, &record);
                WriteNvramDataByBand(index, &record);
            }
        },
        OtherFailureLine::kFailed);
}

void CLteDpdPaClass::ParseDpdPaProfileInitialValues(uint8_t bandIndex,
                                                    LteDpdPaProfileRecord* record) {
    namespace rows = lte_dpd_rows;
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    Log(ItemHandleId(), "CLteDpdPaClass::ParseDpdPaProfileInitialValues() %d", band);
    CheckBandIndex(bandIndex);
    const std::string section = SectionName(band);
    const char* s = section.c_str();
    TIniFile* ini = Owner().GetIni();
    // A band listed for calibration needs its profile: zeros are no profile.
    if (ini == nullptr || !ini->SectionExists(s)) {
        ItemStatus().SetError(2000, ErrorDetailSection(s).c_str());
        throw ItemStatus();
    }
    ConfigReader reader(ini, ItemStatus());
    for (LteDpdPaField field : kLteDpdPaFieldOrder) {
        ReadLteDpdPaField(reader, s, field, kPaFieldForm, record);
    }
    ReadLteDpdCompensation(reader, rows::kPaGainCompensation, s, record->paGainCompensation, true);
    const std::vector<int32_t> frequencies =
        reader.IntegerList(InSection(rows::kCompensationFrequency, s), nullptr, kLteDpdFacSubbands);
    for (size_t i = 0; i < frequencies.size(); ++i) {
        record->compensationFrequency[i] = static_cast<uint16_t>(frequencies[i]);
    }
    ReadLteDpdCompensation(reader, rows::kDetectorCompensation, s, record->detectorCompensation,
                           true);
    for (int level = 0; level < kLteDpdFacPaGainLevels; ++level) {
        record->couplerLoss[level] =
            Scaled(reader.Real(InSection(rows::kCouplerLoss, s), kPaLevelNames[level]), 32.0);
    }
    for (int path = 0; path < kLteDpdFacTrValPaths; ++path) {
        for (int sub = 0; sub < kLteDpdFacTrValSubbands; ++sub) {
            const std::vector<int32_t> values = reader.IntegerList(
                InSection(rows::kTrValPath, s), TrValName(path, sub).c_str(), kLteDpdFacTrValues);
            for (size_t i = 0; i < values.size(); ++i) {
                record->trVal[path][sub][i] = static_cast<uint16_t>(values[i]);
            }
        }
    }
}

void CLteDpdPaClass::WriteNvramDataByBand(uint8_t bandIndex, LteDpdPaProfileRecord* record) {
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    Log(ItemHandleId(), "%s::WriteNvramDataByBand() Band%d Path:%s", m_nvramLogClass, band,
        LteDpdPathName(m_path));
    record->header = {kLteDpdFacRatMask, band, kLteDpdPaPartProfile, m_path};
    Calls().QUOR_MMRf_SetDpdPaProfileFacCalParam_r(static_cast<int>(ItemHandleId()), kTimeoutMs,
                                                   record);
}

void CLteDpdPaClass::StartCalibration() {
    Log(ItemHandleId(), "%s::StartCalibration()", GetClassName());
    for (uint8_t index : LteDpdBands()) {
        SwitchToLteDpdPath(*this, m_path);
        StartDpdPaCalibration(index);
    }
}

void CLteDpdPaClass::StartDpdPaCalibration(uint8_t bandIndex) {
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    const uint16_t apt = AptReferenceChannel(bandIndex);
    Log(ItemHandleId(), "CLteDpdPaClass::StartDpdPaCalibration Band%d Apt_ref_channel:%d", band,
        apt);
    const LteDpdPaStartRequest request{kLteDpdFacRatMask, band, apt};
    Calls().QUOR_MMRf_StartDpdPaProfileFacCal_r(static_cast<int>(ItemHandleId()), kTimeoutMs,
                                                &request);
}

void CLteDpdPaClass::ReadDpdCalDataByBand(uint8_t bandIndex, uint16_t part,
                                          LteDpdPaProfileRecord* buffer) {
    const LteDpdParamGetRequest request{kLteDpdFacRatMask, GetBandNumberByIndex(bandIndex), part,
                                        m_path};
    *buffer = LteDpdPaProfileRecord{};
    Calls().QUOR_MMRf_GetDpdPaProfileFacCalParam_r(static_cast<int>(ItemHandleId()), kTimeoutMs,
                                                   &request, buffer);
}

void CLteDpdPaClass::WriteCalibrationData() {
    Log(ItemHandleId(), "%s::WriteCalibrationData()", GetClassName());
    for (uint8_t index : LteDpdBands()) {
        DumpDpdPaCalibrationData(index);
    }
}

void CLteDpdPaClass::DumpDpdPaCalibrationData(uint8_t bandIndex) {
    namespace rows = lte_dpd_rows;
    const uint32_t id = ItemHandleId();
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    Log(id, "CLteDpdPaClass::DumpDpdPaCalibrationData() Band%d", band);
    CheckBandIndex(bandIndex);
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        ItemStatus().SetError(3000, ErrorDetailNullPointer("file").c_str());
        throw ItemStatus();
    }
    const std::string section = SectionName(band);
    const CalibrationSectionWriter write(id, *file, section);
    const auto integer = [](auto v) { return std::to_string(v); };
    const auto compensations = [&](const ConfigRow& row, const auto& table) {
        for (int t = 0; t < kLteDpdFacTemperatures; ++t) {
            for (int level = 0; level < kLteDpdFacPaGainLevels; ++level) {
                write(ConfigKeyName(row, CompensationName(level, t).c_str()),
                      List(table[level][t], kLteDpdFacSubbands, &Db));
            }
        }
    };

    LteDpdPaProfileRecord profile{};
    ReadDpdCalDataByBand(bandIndex, kLteDpdPaPartProfile, &profile);
    for (LteDpdPaField field : kLteDpdPaFieldOrder) {
        write(LteDpdPaFieldRow(field).key, LteDpdPaFieldText(profile, field, kPaFieldForm));
    }
    compensations(rows::kPaGainCompensation, profile.paGainCompensation);
    write(rows::kCompensationFrequency.key,
          List(profile.compensationFrequency, kLteDpdFacSubbands, integer));
    compensations(rows::kDetectorCompensation, profile.detectorCompensation);
    for (int level = 0; level < kLteDpdFacPaGainLevels; ++level) {
        write(ConfigKeyName(rows::kCouplerLoss, kPaLevelNames[level]),
              Db(profile.couplerLoss[level]));
    }
    for (int path = 0; path < kLteDpdFacTrValPaths; ++path) {
        for (int sub = 0; sub < kLteDpdFacTrValSubbands; ++sub) {
            write(ConfigKeyName(rows::kTrValPath, TrValName(path, sub).c_str()),
                  List(profile.trVal[path][sub], kLteDpdFacTrValues, integer));
        }
    }

    LteDpdPaProfileRecord buffer{};
    ReadDpdCalDataByBand(bandIndex, kLteDpdPaPartTxPath, &buffer);
    const auto txPath = LteDpdPartOf<LteDpdTxPathPart>(buffer);
    write("Tx path compensation", List(txPath.txPathCompensation, kLteDpdFacTxPathValues, integer));
    write("Cal Done", std::to_string(txPath.calDone));
}

}  // namespace QUORCalibrationLibrary
