#include "items/lte/lte_dpd_v3_class.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <cstdio>
#include <exception>

#include "foundation/common/dc2dc_level.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/calibration_section_writer.h"
#include "items/base/lte/lte_dpd_config_rows.h"
#include "items/base/lte/lte_tpc_config_rows.h"
#include "items/lte/lte_dpd_pa_control_fields.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSetTimeoutMs = 30000;
constexpr unsigned int kStartTimeoutMs = 60000;
constexpr unsigned int kGetTimeoutMs = 60000;
constexpr const char* kSetCommand = "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r";
constexpr const char* kStartCommand = "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r";
constexpr const char* kGetCommand = "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r";

// How this generation reads and writes the PA control fields: every value divided back to its
// unit carries five decimals, and "0.0V" is no DC-DC level here.
constexpr LteDpdPaFieldForm kPaFieldForm{&GetDc2dcLevelValueByOptions, "%.5f"};

int16_t RoundedQ5(double db) {
    const double scaled = db * 32.0;
    return static_cast<int16_t>(std::trunc(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5));
}

}  // namespace

void CLteDpdV3Class::StartCheck() {
    Log(ItemHandleId(), "CLteDpdV3Class::StartCheck()");
}

void CLteDpdV3Class::ParseCalibrationConfig() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::ParseCalibrationConfig()");
    Log(id, "CLteDpdV3Class::ParseCalibrationConfig()");
    ParseLteDpdCalibrationBandConfig(true);
    PreInitCaRouteInformation();
    ParseDpdPaCommonCalibrationConfig();
    ConfigReader reader(Cfg(), ItemStatus(), 1002);
    for (uint8_t index : DpdBands()) {
        const std::string band = std::to_string(GetDpdBandNumber(index));
        m_wantedPowerOffset[index] = reader.Real(lte_tpc_rows::kWantedPowerOffset, band.c_str());
    }
}

void CLteDpdV3Class::PreInitCaRouteInformation() {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::PreInitCaRouteInformation()");
    m_bandRoutes = LteCompensationRouteTable{};
    const uint32_t txType = 0;
    if (!GetCompensationRouteListV3(id, &txType, &m_bandRoutes)) {
        ItemStatus().SetError(4005, "Band not support");
        LogError(id, "%s() %s", "QUORCalibrationLibrary::CLteDpdV3Class::PreInitCaRouteInformation",
                 ItemStatus().GetStatusText());
        throw ItemStatus();
    }
    GetDpdRouteTypeFlagsV3(id, &m_routeTypeFlags, RouteFlagLimit());
}

void CLteDpdV3Class::SendRecords(const LteDpdPaControlRecordV2* records, uint16_t count) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::WriteNvramData()");
    auto request = std::make_unique<LteDpdV3SetRequest>();
    *request = LteDpdV3SetRequest{};
    request->ratBit = static_cast<uint16_t>(RatMask());
    request->recordCount = count;
    std::copy(records, records + count, request->records);
    auto wire = std::make_unique<MmrfDpdV3SetPartialRequest>();
    *wire = MmrfDpdV3SetPartialRequest{};
    LteDpdWireCopy(*request, &wire->wcdma);
    MmrfDpdV3SetPartialConfirm wireConfirm{};
    Calls().QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r(static_cast<int>(id), kSetTimeoutMs,
                                                       wire.get(), &wireConfirm);
    LteDpdV3SetConfirm confirm{};
    LteDpdWireCopy(wireConfirm.wcdma, &confirm);
    CheckCount(kSetCommand, confirm.routeCount, count);
    const std::string head = std::string(kSetCommand) + "()";
    const std::string coarse =
        head + " failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.coarse_status = ";
    switch (confirm.coarseStatus) {
        case 1:
            break;
        case 0:
            LogError(id,
                     "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with coarse error "
                     "ERF_TEST_SET_DPDPA_DPD_COARSE_INVALID");
            Fail(4001, coarse + "ERF_TEST_SET_DPDPA_DPD_COARSE_INVALID");
        case 2:
            LogError(id,
                     "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with coarse error "
                     "ERF_TEST_SET_DPDPA_DPD_COARSE_PEER_SIZE_MISMATCH");
            Fail(4001, coarse + "ERF_TEST_SET_DPDPA_DPD_COARSE_PEER_SIZE_MISMATCH");
        default:
            LogError(id,
                     "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with unknown coarse error (%d)",
                     confirm.coarseStatus);
            Fail(4001, coarse + std::to_string(confirm.coarseStatus));
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t status = confirm.routeStatus[i];
        if (status != 0 && status != 2) {
            continue;
        }
        const char* name = status == 0 ? "ERF_TEST_SET_DPDPA_DPD_ROUTE_INVALID"
                                       : "ERF_TEST_SET_DPDPA_DPD_ROUTE_BAND_MISMATCH";
        if (status == 0) {
            LogError(id,
                     "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with route error "
                     "ERF_TEST_SET_DPDPA_DPD_ROUTE_INVALID");
        } else {
            LogError(id,
                     "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r with route error "
                     "ERF_TEST_SET_DPDPA_DPD_ROUTE_BAND_MISMATCH");
        }
        Fail(4001, head + " failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.route_status[" +
                       std::to_string(i) + "] = " + name);
    }
    Log(id, "QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r is OK.");
}

void CLteDpdV3Class::SendStart(const std::vector<StartEntry>& entries) {
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::GetStartCmdParam()");
    auto request = std::make_unique<LteDpdV3StartRequest>();
    *request = LteDpdV3StartRequest{};
    request->ratBit = static_cast<uint16_t>(RatMask());
    if (DpdBands().size() > static_cast<size_t>(kLteDpdV3StartBands)) {
        LogError(id, "CLteDpdV3Class: %zu DPD bands, at most %d", DpdBands().size(),
                 kLteDpdV3StartBands);
        Fail(3000, "too many DPD bands (" + std::to_string(DpdBands().size()) + ")");
    }
    for (uint8_t index : DpdBands()) {
        request->bands[request->bandCount++] = GetDpdBandNumber(index);
    }
    for (const StartEntry& from : entries) {
        request->entries[request->entryCount++] = {from.route, from.type, from.frequency,
                                                   RoundedQ5(m_wantedPowerOffset[from.bandIndex])};
    }
    if (request->entryCount == 0) {
        return;
    }
    SendStartRequest(*request);
}

void CLteDpdV3Class::SendStartRequest(const LteDpdV3StartRequest& request) {
    const uint32_t id = ItemHandleId();
    auto wire = std::make_unique<MmrfDpdV3StartRequest>();
    *wire = MmrfDpdV3StartRequest{};
    LteDpdWireCopy(request, &wire->wcdma);
    MmrfDpdV3StartConfirm wireConfirm{};
    Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r(static_cast<int>(id), kStartTimeoutMs, wire.get(),
                                                  &wireConfirm);
    LteDpdV3StartConfirm confirm{};
    LteDpdWireCopy(wireConfirm.wcdma, &confirm);
    CheckStartConfirm(confirm);
}

void CLteDpdV3Class::CheckStartConfirm(const LteDpdV3StartConfirm& confirm) {
    const uint32_t id = ItemHandleId();
    if (confirm.status == 1) {
        Log(id, "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r is OK (1)");
        return;
    }
    LogError(id,
             confirm.status <= 6 ? "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with error (%d)"
                                 : "QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r with unknown error (%d)",
             confirm.status);
    ItemStatus().SetError(4001, (std::string(kStartCommand) +
                                 "() failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_status.status = " +
                                 std::to_string(confirm.status))
                                    .c_str());
    LogError(id, "curr_band_num: %d, curr_subband_idx: %u, curr_gain_idx: %u, pa_gain: %d",
             confirm.band, confirm.subband, confirm.gain, confirm.paGain);
    throw ItemStatus();
}

std::vector<CLteDpdV2Class::RouteResult> CLteDpdV3Class::FetchResults(
    const std::vector<LteDpdGetEntryV2>& entries) {
    const uint32_t id = ItemHandleId();
    LteDpdV3GetRequest request{};
    request.ratBit = static_cast<uint16_t>(RatMask());
    request.entryCount = static_cast<uint16_t>(entries.size());
    std::copy(entries.begin(), entries.end(), request.entries);
    MmrfDpdV3GetAllRequest wire{};
    LteDpdWireCopy(request, &wire.wcdma);
    auto wireConfirm = std::make_unique<MmrfDpdV3GetAllConfirm>();
    *wireConfirm = MmrfDpdV3GetAllConfirm{};
    Calls().QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r(static_cast<int>(id), kGetTimeoutMs, &wire,
                                                   wireConfirm.get());
    auto confirm = std::make_unique<LteDpdV3GetConfirm>();
    LteDpdWireCopy(wireConfirm->wcdma, confirm.get());
    CheckCount(kGetCommand, confirm->recordCount, request.entryCount);
    const std::string detail =
        std::string(kGetCommand) + "() failed, cnf.cnfParam.mm_dpd_cnf.lte_dpd_cnf.get_status = ";
    if (confirm->status == 0) {
        LogError(id, "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with error ERF_TEST_GET_DPD_INVALID");
        Fail(4001, detail + "ERF_TEST_GET_DPD_INVALID");
    }
    if (confirm->status != 1) {
        LogError(id, "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r with unknown error (%d)",
                 confirm->status);
        Fail(4001, detail + std::to_string(confirm->status));
    }
    Log(id, "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r is OK.");
    return RouteResultsOf(confirm->records, confirm->recordCount);
}

void CLteDpdV3Class::ReadPaControlTableFromFile(const std::string& section, uint16_t band,
                                                LteDpdPaControlRecordV2* record, uint8_t type,
                                                uint16_t route) {
    namespace rows = lte_dpd_rows;
    using namespace lte_dpd_texts;
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::ReadPaControlTableFromFile() %s", section.c_str());
    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr || !ini->SectionExists(section.c_str())) {
        Fail(2000, ErrorDetailSection(section.c_str()));
    }
    const char* s = section.c_str();
    ConfigReader reader(ini, ItemStatus());
    record->band = band;
    record->filterFlag = type;
    record->route = RouteOfFile(section, route);
    for (LteDpdPaField field : kLteDpdPaFieldOrder) {
        if (field != LteDpdPaField::kDc2dcLevel) {
            ReadLteDpdPaField(reader, s, field, kPaFieldForm, record);
            continue;
        }
        const char* key = rows::kDc2dcLevel.key;
        try {
            ReadLteDpdPaField(reader, s, field, kPaFieldForm, record);
        } catch (const CQuorErrorStatus& caught) {
            LogError(id, "%s() %s",
                     "QUORCalibrationLibrary::CLteDpdV3Class::ReadPaControlTableFromFile",
                     caught.GetStatusText());
            throw;
        } catch (const std::exception&) {
            LogError(id,
                     "[%s] %s value format is error (should be like 1.0V, can't be 1.0 or 1V) or "
                     "not between 0.1V ~ 5.2V",
                     s, key);
            Fail(2002, ErrorDetailSectionKeyword(s, key));
        }
    }
    ReadLteDpdCompensation(reader, rows::kPaGainCompensation, s, record->paGainCompensation);
    ReadCalDoneAndTrValues(reader, s, record);
}

void CLteDpdV3Class::WritePaControlTableToFile(const std::string& section,
                                               const RouteResult& result) {
    namespace rows = lte_dpd_rows;
    using namespace lte_dpd_texts;
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::WritePaControlTableToFile()");
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    const CalibrationSectionWriter write(id, *file, section);
    const auto integer = [](auto v) { return std::to_string(v); };
    const LteDpdPaControlRecordV2& table = result.table;
    write(rows::kRoute.key, std::to_string(table.route));
    for (LteDpdPaField field : kLteDpdPaFieldOrder) {
        write(LteDpdPaFieldRow(field).key, LteDpdPaFieldText(table, field, kPaFieldForm));
    }
    for (int level = 0; level < kLteDpdPaGainLevels; ++level) {
        for (int t = 0; t < kLteDpdTemperatures; ++t) {
            write(ConfigKeyName(rows::kPaGainCompensation, CompensationName(level, t).c_str()),
                  List(table.paGainCompensation[level][t], kLteDpdSubbands, &Db));
        }
    }
    write(rows::kCalDone.key, std::to_string(table.calDone));
    for (int sub = 0; sub < kLteDpdSubbands; ++sub) {
        write(ConfigKeyName(rows::kTrVal, std::to_string(sub).c_str()),
              List(table.trVal[sub], kLteDpdTrValues, integer));
    }
}

void CLteDpdV3Class::WriteDpdToFile(const std::string& section, const RouteResult& result) {
    using namespace lte_dpd_texts;
    const uint32_t id = ItemHandleId();
    Log(id, "CLteDpdV3Class::WriteDpdToFile() %s", section.c_str());
    RunLoggingFailures(
        id, "QUORCalibrationLibrary::CLteDpdV3Class::WriteDpdToFile", ItemStatus(),
        [&] {
            TIniFile* file = Owner().GetCalibrationResult();
            if (file == nullptr) {
                Fail(3000, ErrorDetailNullPointer("file"));
            }
            const char* s = section.c_str();
            const auto write = [&](const std::string& key, const std::vector<int32_t>& all,
                                   size_t from, size_t count) {
                const std::string value = from + count <= all.size()
                                              ? List(all.data() + from, count,
                                                     [](int32_t v) { return std::to_string(v); })
                                              : std::string();
                CheckCalibrationDataWritten(
                    id, file->WriteString(s, key.c_str(), value.c_str()) == E_INI_FILE_OK, s);
            };
            write("Tx path compensation", result.txPathCompensation, 0,
                  result.txPathCompensation.size());
            for (const char* kind : {"AM", "PM"}) {
                const std::vector<int32_t>& gains = kind[0] == 'A' ? result.amGain : result.pmGain;
                for (int sub = 0; sub < kLteDpdSubbands; ++sub) {
                    for (int g = 0; g < kLteDpdGainNumbers; ++g) {
                        char key[48];
                        std::snprintf(key, sizeof key, "Subband%d %s Gain Num%d", sub, kind, g);
                        write(
                            key, gains,
                            (static_cast<size_t>(sub) * kLteDpdGainNumbers + g) * kLteDpdGainPoints,
                            kLteDpdGainPoints);
                    }
                }
            }
        },
        OtherFailureLine::kFailed);
}

}  // namespace QUORCalibrationLibrary
