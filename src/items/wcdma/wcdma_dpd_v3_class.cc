#include "items/wcdma/wcdma_dpd_v3_class.h"

#include <algorithm>
#include <memory>

#include "foundation/log/quor_log.h"
#include "platform/quor_core_mmrf_dpd_v3_records.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSetPartialTimeoutMs = 30000;
constexpr unsigned int kStartTimeoutMs = 60000;
constexpr unsigned int kGetAllTimeoutMs = 120000;
constexpr int kTableValues = kWcdmaDpdSubbands * kWcdmaDpdGainNumbers * kWcdmaDpdGainPoints;

// A V3 or V5 band result in the widths every generation's file takes.
WcdmaDpdBandResult ResultOf(const WcdmaDpdResultV3& from) {
    WcdmaDpdBandResult result;
    result.table = from.table;
    result.txPathCompensation.assign(std::begin(from.txPathCompensation),
                                     std::end(from.txPathCompensation));
    result.amGain.assign(&from.amGain[0][0][0], &from.amGain[0][0][0] + kTableValues);
    result.pmGain.assign(&from.pmGain[0][0][0], &from.pmGain[0][0][0] + kTableValues);
    return result;
}

template <typename Request>
void FillTables(Request* request, uint16_t ratBit,
                const std::vector<WcdmaDpdPaControlTable>& tables) {
    request->ratBit = ratBit;
    request->tableCount = static_cast<uint16_t>(tables.size());
    std::copy(tables.begin(), tables.end(), request->tables);
}

template <typename Request>
void FillStart(Request* request, uint16_t ratBit, const std::vector<WcdmaDpdBandTriple>& triples) {
    request->ratBit = ratBit;
    request->bandCount = static_cast<uint16_t>(triples.size());
    for (size_t k = 0; k < triples.size(); ++k) {
        request->bands[k] = triples[k].band;
        request->triples[k] = triples[k];
    }
}

template <typename Request>
void FillGetAll(Request* request, uint16_t ratBit, const std::vector<uint16_t>& bands) {
    request->ratBit = ratBit;
    request->bandCount = static_cast<uint16_t>(bands.size());
    std::copy(bands.begin(), bands.end(), request->bands);
}

}  // namespace

void CWcdmaDpdV3Class::StartCheck() {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaDpdV3Class::StartCheck()");
}

void CWcdmaDpdV3Class::ParseCalibrationConfig() {
    Log(ICalibrationInterface::GetHandleId(), "CWcdmaDpdV3Class::ParseCalibrationConfig()");
    CWcdmaDpdV2Class::ParseCalibrationConfig();
}

void CWcdmaDpdV3Class::SendTables(const std::vector<WcdmaDpdPaControlTable>& tables) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaDpdV3Class::WriteNvramData()");
    auto request = std::make_unique<MmrfDpdV3SetPartialRequest>();
    request->wcdma = WcdmaDpdSetPartialRequestV3{};
    FillTables(&request->wcdma, static_cast<uint16_t>(RatMask()), tables);
    MmrfDpdV3SetPartialConfirm confirm{};
    confirm.wcdma = WcdmaDpdSetPartialConfirmV3{};
    Calls().QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V3_r(static_cast<int>(id), kSetPartialTimeoutMs,
                                                       request.get(), &confirm);
    CheckSetPartialResult(kSetPartialV3Texts, confirm.wcdma.bandCount, request->wcdma.tableCount,
                          confirm.wcdma.status);
}

void CWcdmaDpdV3Class::SendStart(const std::vector<WcdmaDpdBandTriple>& triples) {
    auto request = std::make_unique<MmrfDpdV3StartRequest>();
    request->wcdma = WcdmaDpdStartRequestV3{};
    FillStart(&request->wcdma, static_cast<uint16_t>(RatMask()), triples);
    MmrfDpdV3StartConfirm confirm{};
    confirm.wcdma = WcdmaDpdStartConfirmV3{};
    Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V3_r(
        static_cast<int>(ICalibrationInterface::GetHandleId()), kStartTimeoutMs, request.get(),
        &confirm);
    const WcdmaDpdStartConfirmV3& answer = confirm.wcdma;
    CheckStartResult(kStartV3Texts, answer.status, answer.band, answer.subband, answer.gain,
                     answer.paGain);
}

bool CWcdmaDpdV3Class::FetchResults(const std::vector<uint16_t>& bands,
                                    std::vector<WcdmaDpdBandResult>* results) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaDpdV3Class::GetGetCmdParam()");
    MmrfDpdV3GetAllRequest request{};
    request.wcdma = WcdmaDpdGetAllRequestV3{};
    FillGetAll(&request.wcdma, static_cast<uint16_t>(RatMask()), bands);
    auto confirm = std::make_unique<MmrfDpdV3GetAllConfirm>();
    confirm->wcdma = WcdmaDpdGetAllConfirmV3{};
    Calls().QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r(static_cast<int>(id), kGetAllTimeoutMs, &request,
                                                   confirm.get());
    CheckGetAllResult(kGetAllV3Texts, confirm->wcdma.bandCount, request.wcdma.bandCount,
                      confirm->wcdma.status);
    for (size_t k = 0; k < bands.size(); ++k) {
        results->push_back(ResultOf(confirm->wcdma.results[k]));
    }
    return true;
}

void CWcdmaDpdV5Class::SendTables(const std::vector<WcdmaDpdPaControlTable>& tables) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaDpdV5Class::WriteNvramData()");
    auto request = std::make_unique<WcdmaDpdSetPartialRequestV5>();
    *request = WcdmaDpdSetPartialRequestV5{};
    FillTables(request.get(), static_cast<uint16_t>(RatMask()), tables);
    WcdmaDpdSetPartialConfirmV5 confirm{};
    Calls().QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V5_r(static_cast<int>(id), kSetPartialTimeoutMs,
                                                       request.get(), &confirm);
    CheckSetPartialResult(kSetPartialV5Texts, confirm.bandCount, request->tableCount,
                          confirm.status);
}

void CWcdmaDpdV5Class::SendStart(const std::vector<WcdmaDpdBandTriple>& triples) {
    if (triples.empty()) {
        return;
    }
    WcdmaDpdStartRequestV5 request{};
    FillStart(&request, static_cast<uint16_t>(RatMask()), triples);
    WcdmaDpdStartConfirmV3 confirm{};
    Calls().QUOR_MMRf_StartDpdPaAndDpdFacCal_V5_r(
        static_cast<int>(ICalibrationInterface::GetHandleId()), kStartTimeoutMs, &request,
        &confirm);
    CheckStartResult(kStartV3Texts, confirm.status, confirm.band, confirm.subband, confirm.gain,
                     confirm.paGain);
}

bool CWcdmaDpdV5Class::FetchResults(const std::vector<uint16_t>& bands,
                                    std::vector<WcdmaDpdBandResult>* results) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaDpdV5Class::GetGetCmdParam()");
    if (bands.empty()) {
        return false;
    }
    WcdmaDpdGetAllRequestV5 request{};
    FillGetAll(&request, static_cast<uint16_t>(RatMask()), bands);
    auto confirm = std::make_unique<WcdmaDpdGetAllConfirmV5>();
    *confirm = WcdmaDpdGetAllConfirmV5{};
    Calls().QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V5_r(static_cast<int>(id), kGetAllTimeoutMs, &request,
                                                   confirm.get());
    CheckGetAllResult(kGetAllV5Texts, confirm->bandCount, request.bandCount, confirm->status);
    for (size_t k = 0; k < bands.size(); ++k) {
        results->push_back(ResultOf(confirm->results[k]));
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
