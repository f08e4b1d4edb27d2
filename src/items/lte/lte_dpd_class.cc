#include "items/lte/lte_dpd_class.h"

#include <cstdio>
#include <memory>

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

}  // namespace

CLteDpdClass::CLteDpdClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CLteDpdClass(owner, handleId, {LTE_DPD_MODE_NORMAL, "LTE BAND%d DPD", "CLteDpdClass"},
                   mostDerived) {
    ICommonInterface::m_startBanner = "-------------- LTE DPD start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE DPD end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3328);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(3329);
    ICommonInterface::m_displayName = "[LTE DPD]";
}

CLteDpdClass::CLteDpdClass(IItemHandle* owner, uint32_t handleId, const Form& form,
                           bool mostDerived)
    : ILteDpdInterface(owner, handleId, mostDerived),
      m_path(form.path),
      m_sectionFormat(form.sectionFormat),
      m_nvramLogClass(form.nvramLogClass) {}

CLteDpdClass::~CLteDpdClass() = default;

std::string CLteDpdClass::SectionName(uint16_t band) const {
    char text[64];
    std::snprintf(text, sizeof text, m_sectionFormat, band);
    return text;
}

void CLteDpdClass::StartCheck() {
    Log(ItemHandleId(), "%s::StartCheck()", GetClassName());
}

void CLteDpdClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "%s::ParseCalibrationConfig()", GetClassName());
    ParseLteDpdBandsOfPath(*this, m_path);
}

void CLteDpdClass::PopulateInitialValues() {
    const uint32_t id = ItemHandleId();
    Log(id, "%s::PopulateInitialValues()", GetClassName());
    const std::string name =
        std::string("QUORCalibrationLibrary::") + GetClassName() + "::PopulateInitialValues";
    RunLoggingFailures(
        id, name.c_str(), ItemStatus(),
        [&] {
            auto record = std::make_unique<LteDpdParamRecord>();
            for (uint8_t index : LteDpdBands()) {
                *record = LteDpdParamRecord{};
                ParseDpdInitialValues(index, record.get());
                WriteNvramDataByBand(index, record.get());
            }
        },
        OtherFailureLine::kFailed);
}

void CLteDpdClass::ParseDpdInitialValues(uint8_t bandIndex, LteDpdParamRecord* record) {
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    Log(ItemHandleId(), "CLteDpdClass::ParseDpdInitialValues() %d", band);
    const std::string section = SectionName(band);
    TIniFile* ini = Owner().GetIni();
    // A band listed for calibration needs its section: frequencies of zero are no plan.
    if (ini == nullptr || !ini->SectionExists(section.c_str())) {
        ItemStatus().SetError(2000, ErrorDetailSection(section.c_str()).c_str());
        throw ItemStatus();
    }
    ConfigReader reader(ini, ItemStatus());
    LteDpdSubbandPart part{};
    const std::vector<int32_t> frequencies = reader.IntegerList(
        InSection(lte_dpd_rows::kSubbandFrequency, section.c_str()), nullptr, kLteDpdFacSubbands);
    for (size_t i = 0; i < frequencies.size(); ++i) {
        part.subbandFrequency[i] = static_cast<uint16_t>(frequencies[i]);
    }
    LteDpdPutPart(record, part);
}

void CLteDpdClass::WriteNvramDataByBand(uint8_t bandIndex, LteDpdParamRecord* record) {
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    Log(ItemHandleId(), "%s::WriteNvramDataByBand() Band%d Path:%s", m_nvramLogClass, band,
        LteDpdPathName(m_path));
    record->header = {kLteDpdFacRatMask, band, kLteDpdPartSubbands, m_path};
    Calls().QUOR_MMRf_SetDpdFacCalParam_r(static_cast<int>(ItemHandleId()), kTimeoutMs, record);
}

void CLteDpdClass::StartCalibration() {
    Log(ItemHandleId(), "%s::StartCalibration()", GetClassName());
    for (uint8_t index : LteDpdBands()) {
        SwitchToLteDpdPath(*this, m_path);
        StartDpdCalibration(index);
    }
}

void CLteDpdClass::StartDpdCalibration(uint8_t bandIndex) {
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    Log(ItemHandleId(), "CLteDpdClass::StartDpdCalibration Band%d", band);
    const LteDpdStartRequest request{kLteDpdFacRatMask, band};
    Calls().QUOR_MMRf_StartDpdFacCal_r(static_cast<int>(ItemHandleId()), kTimeoutMs, &request);
}

void CLteDpdClass::ReadDpdCalDataByBand(uint8_t bandIndex, uint16_t part,
                                        LteDpdParamRecord* buffer) {
    const LteDpdParamGetRequest request{kLteDpdFacRatMask, GetBandNumberByIndex(bandIndex), part,
                                        m_path};
    *buffer = LteDpdParamRecord{};
    Calls().QUOR_MMRf_GetDpdFacCalParam_r(static_cast<int>(ItemHandleId()), kTimeoutMs, &request,
                                          buffer);
}

void CLteDpdClass::WriteCalibrationData() {
    Log(ItemHandleId(), "%s::WriteCalibrationData()", GetClassName());
    for (uint8_t index : LteDpdBands()) {
        DumpDpdCalibrationData(index);
    }
}

void CLteDpdClass::DumpDpdCalibrationData(uint8_t bandIndex) {
    const uint32_t id = ItemHandleId();
    const uint16_t band = GetBandNumberByIndex(bandIndex);
    Log(id, "CLteDpdClass::DumpDpdCalibrationData() Band%d", band);
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        ItemStatus().SetError(3000, ErrorDetailNullPointer("file").c_str());
        throw ItemStatus();
    }
    const std::string section = SectionName(band);
    const CalibrationSectionWriter write(id, *file, section);
    const auto integer = [](auto v) { return std::to_string(v); };
    auto buffer = std::make_unique<LteDpdParamRecord>();

    ReadDpdCalDataByBand(bandIndex, kLteDpdPartSubbands, buffer.get());
    const auto subbands = LteDpdPartOf<LteDpdSubbandPart>(*buffer);
    write(lte_dpd_rows::kSubbandFrequency.key,
          List(subbands.subbandFrequency, kLteDpdFacSubbands, integer));

    // Each part is written before the next is fetched. AM values are unsigned, PM values
    // signed.
    const auto gainKey = [](int sub, const char* kind, int n) {
        char key[48];
        std::snprintf(key, sizeof key, "Subband%d %s Gain Num%d", sub, kind, n);
        return std::string(key);
    };
    ReadDpdCalDataByBand(bandIndex, kLteDpdPartAmGain, buffer.get());
    const auto am = std::make_unique<LteDpdAmPart>(LteDpdPartOf<LteDpdAmPart>(*buffer));
    for (int sub = 0; sub < kLteDpdFacSubbands; ++sub) {
        for (int n = 0; n < kLteDpdFacGainNumbers; ++n) {
            write(gainKey(sub, "AM", n), List(am->amGain[sub][n], kLteDpdFacGainPoints, integer));
        }
    }
    ReadDpdCalDataByBand(bandIndex, kLteDpdPartPmGain, buffer.get());
    const auto pm = std::make_unique<LteDpdPmPart>(LteDpdPartOf<LteDpdPmPart>(*buffer));
    for (int sub = 0; sub < kLteDpdFacSubbands; ++sub) {
        for (int n = 0; n < kLteDpdFacGainNumbers; ++n) {
            write(gainKey(sub, "PM", n), List(pm->pmGain[sub][n], kLteDpdFacGainPoints, integer));
        }
    }

    ReadDpdCalDataByBand(bandIndex, kLteDpdPartTxPath, buffer.get());
    const auto txPath = LteDpdPartOf<LteDpdTxPathPart>(*buffer);
    write("Tx path compensation", List(txPath.txPathCompensation, kLteDpdFacTxPathValues, integer));
    write("Cal Done", std::to_string(txPath.calDone));
}

}  // namespace QUORCalibrationLibrary
