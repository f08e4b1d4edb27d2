#include "items/lte/lte_et_v3_class.h"

#include <algorithm>
#include <memory>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_cim3_et_config_rows.h"
#include "items/base/mmrf_tool_usage_restore.h"
#include "items/lte/lte_et_sections.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kResultTimeoutMs = 120000;
// The third generation's route groups name routes 0 to 49.
constexpr size_t kV3RouteFlagLimit = 50;

}  // namespace

CLteEtV3Class::CLteEtV3Class(IItemHandle* owner, uint32_t handleId, uint8_t ratIndex)
    : CLteEtV2Class(owner, handleId, ratIndex) {}

CLteEtV3Class::~CLteEtV3Class() = default;

void CLteEtV3Class::ClearRouteEntries() {
    m_v3Entries.clear();
}

void CLteEtV3Class::PreInitCaRouteInformation() {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV3Class::PreInitCaRouteInformation()");
    m_compensationRoutes = LteCompensationRouteTable{};
    const uint32_t txType = 0;
    if (!GetCompensationRouteListV3(id, &txType, &m_compensationRoutes)) {
        EtStatus().SetError(4005, "Band not support");
        LogError(id, "%s() %s", "QUORCalibrationLibrary::CLteEtV3Class::PreInitCaRouteInformation",
                 EtStatus().GetStatusText());
        throw EtStatus();
    }
    m_routeFlags = LteRouteFlags{};
    GetDpdRouteTypeFlagsV3(id, &m_routeFlags, kV3RouteFlagLimit);
}

void CLteEtV3Class::ReadDataByBandByRouteByPath(const std::string& section, uint16_t band,
                                                uint16_t path, uint16_t route) {
    namespace rows = lte_cim3_et_rows;
    Log(EtHandleId(), "CLteEtV3Class::ReadDataByBandByRouteByPath() %s", section.c_str());
    ReadRouteEntry(
        section, band, path, route, &m_v3Entries, kV3RouteEntryLimit,
        [](ConfigReader& reader, const char* s, LteEtV3RouteEntry* entry) {
            LteEtCopyInto(entry->gainComp0,
                          reader.IntegerList(InSection(rows::kV3GainComp0, s), nullptr, 8));
            LteEtCopyInto(entry->txGainIdx,
                          reader.IntegerList(InSection(rows::kV3TxGainIdx, s), nullptr, 8));
            for (int sub = 0; sub < kLteEtSubbands; ++sub) {
                LteEtCopyInto(entry->groupDelayOffset0[sub],
                              reader.IntegerList(InSection(rows::kGroupDelay0, s),
                                                 std::to_string(sub).c_str(), kLteEtV2GroupDelays));
            }
            LteEtCopyInto(entry->ccaPoutgain,
                          reader.IntegerList(InSection(rows::kCcaPoutgain, s), nullptr, 8));
            entry->etkAlgorithm =
                static_cast<uint16_t>(reader.Integer(InSection(rows::kV3EtkAlgorithm, s)));
            entry->durationOfGainK =
                static_cast<uint16_t>(reader.Integer(InSection(rows::kV3DurationOfGainK, s)));
            entry->iteNum = static_cast<uint16_t>(reader.Integer(InSection(rows::kV3IteNum, s)));
            entry->durationDlyK =
                static_cast<uint16_t>(reader.Integer(InSection(rows::kV3DurationDlyK, s)));
            LteEtCopyInto(entry->step2DefineCalDly[0],
                          reader.IntegerList(InSection(rows::kV3Step2Dly, s), "0", 3));
            LteEtCopyInto(entry->step2DefineCalDly[1],
                          reader.IntegerList(InSection(rows::kV3Step2Dly, s), "1", 3));
            LteEtCopyInto(entry->step2DefineCalCbw,
                          reader.IntegerList(InSection(rows::kStep2Cbw, s), nullptr, 8));
        });
}

void CLteEtV3Class::StartCalibration() {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV3Class::StartCalibration()");
    // Every route entry stands in the table once, however often the item was parsed.
    ReadStartCmdParamFromFile();
    const uint16_t mask = static_cast<uint16_t>(RatMask());
    SetMmrfToolUsage(mask, 2);
    MmrfToolUsageRestore restore(id, [this, mask] { SetMmrfToolUsage(mask, 0); });
    auto request = std::make_unique<LteEtV3StartRequest>();
    int iteration = 0;
    const size_t total = m_v3Entries.size();
    for (size_t first = 0; first < total; first += kLteEtV3StartEntries) {
        const size_t count = std::min<size_t>(kLteEtV3StartEntries, total - first);
        *request = LteEtV3StartRequest{};
        request->ratMask = mask;
        request->entryCount = static_cast<uint16_t>(count);
        size_t runs = 0;
        for (size_t k = 0; k < count; ++k) {
            const LteEtV3RouteEntry& entry = m_v3Entries[first + k];
            request->entries[k] = entry;
            if (runs == 0 || request->bands[runs - 1] != entry.band) {
                // The request names 25 band runs at most.
                if (runs == static_cast<size_t>(kLteEtV3StartBands)) {
                    Fail(3000, "more than 25 band runs in an ET start request");
                }
                request->bands[runs++] = entry.band;
            }
        }
        request->calMode = static_cast<uint16_t>(first + count == total ? GetCalMode() : 0u);
        StartEtCalibration(*request, ++iteration);
    }
    restore.Restore();
}

void CLteEtV3Class::StartEtCalibration(const LteEtV3StartRequest& request, int iteration) {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV3Class::StartEtCalibration() Iteration: %d", iteration);
    LteEtV3StartConfirm confirm{};
    Calls().QUOR_MMRf_StartEtCal_V3_r(static_cast<int>(id), m_startCalTimeoutMs, &request,
                                      &confirm);
    if (confirm.status != kLteEtV3StartSuccess) {
        LogError(id, "Iteration: %d Failed with error code (%d) ", iteration, confirm.status);
        LogError(id, "Band: %d, Route: %d, Subband: %d", confirm.band, confirm.route,
                 confirm.subband);
        Fail(4001,
             "QUOR_MMRf_StartEtCal_V3_r() failed, cnf.cnfParam.lteStartKStatus.status != "
             "ERF_TEST_ET_CAL_START_SUCCESS");
    }
}

void CLteEtV3Class::WriteCalibrationData() {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV3Class::WriteCalibrationData()");
    m_routePairs.clear();
    for (const LteEtV3RouteEntry& entry : m_v3Entries) {
        m_routePairs.push_back({entry.route, entry.path});
    }
    auto confirm = std::make_unique<LteEtV3ResultConfirm>();
    int iteration = 0;
    for (size_t first = 0; first < m_routePairs.size(); first += kLteEtV3ResultPairs) {
        const size_t count = std::min<size_t>(kLteEtV3ResultPairs, m_routePairs.size() - first);
        LteEtV3ResultRequest request{};
        request.ratMask = static_cast<uint16_t>(RatMask());
        request.pairCount = static_cast<uint16_t>(count);
        std::copy_n(m_routePairs.begin() + static_cast<std::ptrdiff_t>(first), count,
                    request.pairs);
        GetEtCalibrationResult(request, ++iteration, confirm.get());
        WriteCalDataToFile(request, *confirm);
    }
}

void CLteEtV3Class::GetEtCalibrationResult(const LteEtV3ResultRequest& request, int iteration,
                                           LteEtV3ResultConfirm* confirm) {
    const uint32_t id = EtHandleId();
    Log(id, "CLteEtV3Class::GetEtCalibrationResult() Iteration: %d", iteration);
    *confirm = LteEtV3ResultConfirm{};
    Calls().QUOR_MMRf_GetEtFacCalResult_V3_r(static_cast<int>(id), kResultTimeoutMs, &request,
                                             confirm);
    if (confirm->getStatus == 0) {
        LogError(id, "Iteration: %d Failed with error code (%d) ", iteration, 0);
        Fail(4001,
             "QUOR_MMRf_GetEtFacCalResult_V3_r() failed, "
             "cnf.cnfParam.lteGetCalResultInfo.get_status = 0");
    }
    // Every route asked for is answered, and no more than the confirm holds.
    CheckRouteCount("QUOR_MMRf_GetEtFacCalResult_V3_r", confirm->resultCount, request.pairCount);
}

void CLteEtV3Class::WriteCalDataToFile(const LteEtV3ResultRequest& request,
                                       const LteEtV3ResultConfirm& confirm) {
    const uint32_t id = EtHandleId();
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        Fail(3000, ErrorDetailNullPointer("file"));
    }
    for (uint16_t k = 0; k < confirm.resultCount; ++k) {
        const LteEtV3Result& r = confirm.results[k];
        if (r.route != request.pairs[k].route || r.pathSelect != request.pairs[k].path) {
            Fail(4001, "QUOR_MMRf_GetEtFacCalResult_V3_r() answered a route not asked for");
        }
        const std::string section =
            LteEtSectionName(r.band, m_routeBands[r.route].caIndex, r.pathSelect);
        const char* s = section.c_str();
        Log(id, "CLteEtV3Class::WriteCalDataToFile() %s", s);
        const auto write = [&](const std::string& key, const std::string& value) {
            CheckCalibrationDataWritten(id, file->WriteString(s, key.c_str(), value.c_str()), s);
        };
        write("Route", std::to_string(r.route));
        write("path_select", std::to_string(r.pathSelect));
        for (int sub = 0; sub < kLteEtSubbands; ++sub) {
            write(LteEtKey("Subband%d_VinVpaLut", sub), LteEtJoined(r.vinVpaLut[sub], 16));
        }
        for (int sub = 0; sub < kLteEtSubbands; ++sub) {
            write(LteEtKey("Subband%d_VinPmLut", sub), LteEtJoined(r.vinPmLut[sub], 16));
        }
        for (int sub = 0; sub < kLteEtSubbands; ++sub) {
            write(LteEtKey("Subband%d_VinAmLut", sub), LteEtJoined(r.vinAmLut[sub], 16));
        }
        for (int sub = 0; sub < kLteEtSubbands; ++sub) {
            write(LteEtKey("Subband%d_PathDelay", sub),
                  LteEtJoined(r.pathDelay[sub], kLteEtV2PathDelays));
        }
        write("Pout_max", LteEtJoined(r.poutMax, kLteEtSubbands));
        write("Pout_gain_offset", LteEtJoined(r.poutGainOffset, kLteEtSubbands));
        write("GainComp_dB", LteEtJoined(r.gainCompDb, kLteEtSubbands));
        write("GainComp_dB_0", LteEtJoined(r.gainComp0, kLteEtSubbands));
        for (int sub = 0; sub < kLteEtSubbands; ++sub) {
            write(LteEtKey("Subband%d_GrpDelayoffset_0", sub),
                  LteEtJoined(r.groupDelayOffset0[sub], kLteEtV2GroupDelays));
        }
        write("Tx_gain_idx", LteEtJoined(r.txGainIdx, kLteEtSubbands));
        write("PaGainFineTuneStep1", LteEtJoined(r.paGainFineTuneStep1, kLteEtSubbands));
        for (int sub = 0; sub < kLteEtSubbands; ++sub) {
            write(LteEtKey("Subband%d_PaGainFineTuneStep2", sub),
                  LteEtJoined(r.paGainFineTuneStep2[sub], kLteEtV2PathDelays));
        }
        write("EtCalDoneFlag", std::to_string(r.etCalDoneFlag));
        write("EtCalhpueDoneFlag", std::to_string(r.etCalHpueDoneFlag));
        write("cca_poutgain", LteEtJoined(r.ccaPoutgain, kLteEtSubbands));
        write("ETK_algorithm", std::to_string(r.etkAlgorithm));
        write("duration_of_gainK", std::to_string(r.durationOfGainK));
        write("Ite_num", std::to_string(r.iteNum));
        write("duration_dlyK", std::to_string(r.durationDlyK));
        write("step2_define_cal_dly_0", LteEtJoined(r.step2DefineCalDly[0], 3));
        write("step2_define_cal_dly_1", LteEtJoined(r.step2DefineCalDly[1], 3));
        write("step2_define_cal_cbw", LteEtJoined(r.step2DefineCalCbw, kLteEtSubbands));
    }
}

}  // namespace QUORCalibrationLibrary
