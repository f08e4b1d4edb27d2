/*
 * Runs the PGA path calibration with the V3 phone commands and sends the Tx records of the used
 * bands together instead of one band at a time. The measuring and gain arithmetic are inherited;
 * this class replaces the path selection command, the surrounding control flow and the record
 * transfer. Whether the PGA part runs at all depends on CalibratesFixGain, which is asked at each
 * place that would touch it. Loading, parsing and writing run as guarded steps.
 */
#include "items/wcdma/wcdma_apc_v3_class.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/wcdma/wcdma_tx_config_rows.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTxTimeoutMs = 5000;
// A request takes five Tx records and at most two requests are sent, so a composition is split
// after record 5.
constexpr size_t kRecordsPerRequest = 5;
constexpr int kMostRequests = 2;

}  // namespace

CWcdmaApcV3Class::CWcdmaApcV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CWcdmaApcV2Class(owner, handleId, mostDerived) {
    // Replaces the V2 texts that the parent constructor has just set, including the report
    // section.
    m_startBanner = "-------------- WCDMA APC V3 start --------------";
    m_endBanner = "--------------- WCDMA APC V3 end ---------------";
    m_displayName = "[WCDMA APC V3 Calibration]";
    m_reportManager.SetReportSection(m_displayName);
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
}

CWcdmaApcV3Class::~CWcdmaApcV3Class() = default;

// Handlers are chained: V3 commands are handled here, the V2 ones in the parent, and the remaining
// ones in the base item.
void CWcdmaApcV3Class::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    // The V3 commands report in the common form, as the fix-gain item's do.
    if (std::strcmp(command, "QUOR_3Grf_LowPowerCalV3_r") == 0 ||
        std::strcmp(command, "QUOR_3Grf_SetRxTxCalibrationDataV3_r") == 0) {
        ThrowPhoneCommandFailure(ICalibrationInterface::GetHandleId(), m_errorStatus, command,
                                 result);
    }
    CWcdmaApcV2Class::PhoneCommandFailed(command, result);
}

// Does not go through V2's StartCalibration, which would select the paths and apply the back-off
// unconditionally.
void CWcdmaApcV3Class::StartCalibration() {
    Log(ICalibrationInterface::GetHandleId(), V3Lines().startCalibration);
    // The power control mode stays as the phone has it.
    RunWithinTxCalibrationSetUp(false, [this]() {
        // Read once, so the opening and closing commands and the back-off follow the same answer.
        const bool fixGain = CalibratesFixGain();
        // Declared outside the if so that the lowered PRF lasts until the lambda ends, not just to
        // the end of that block. Left empty when the PGA paths are not calibrated, and then no PRF
        // is touched.
        std::optional<LevelZeroBackOff> backOff;
        if (fixGain) {
            backOff.emplace(*this, BackOff());
            StartDpchTxFixGain(kWcdmaFixGainNone);
        }
        CalibrateUsedBands();
        if (fixGain) {
            StartDpchTxFixGain(kWcdmaFixGainEnd);
        }
    });
}

void CWcdmaApcV3Class::StartPaControlLevelCalibration(uint32_t band) {
    Log(ICalibrationInterface::GetHandleId(), V3Lines().startPaControlLevel);
    // Calls the base item directly, past V2, whose version always goes on to the PGA paths; here
    // that step is conditional.
    CWcdmaApcClass::StartPaControlLevelCalibration(band);
    if (CalibratesFixGain()) {
        StartPgaFixGainCalibration(band);
    }
}

// V2's PGA steps reach this override through the virtual call. The second field is 0 only for the
// end index: selecting PGA-12A sends {2, 1} and ending sends {3, 0}.
void CWcdmaApcV3Class::StartDpchTxFixGain(uint8_t index) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcV3Class::StartDpchTxFixGain() fix_gain: %u", index);
    const WcdmaLowPowerCalV3Request request{
        index, static_cast<uint8_t>(index == kWcdmaFixGainEnd ? 0 : 1)};
    Calls().QUOR_3Grf_LowPowerCalV3_r(static_cast<int>(id), kTxTimeoutMs, &request);
}

void CWcdmaApcV3Class::PopulateInitialValues() {
    GuardedStep(
        V3Lines().qualifiedPopulate,
        [this]() {
            Log(ICalibrationInterface::GetHandleId(), V3Lines().populate);
            // Every used band is loaded before the single write that follows, since that write
            // covers them all.
            for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                if (IsBandUsed(band)) {
                    LoadBandInitialValues(band, true);
                }
            }
            // The phone starts without PGA gains when this item calibrates them.
            WriteTxRecords(0, CalibratesFixGain());
        },
        V3Lines().otherFailure);
}

void CWcdmaApcV3Class::WriteCalibrationData() {
    GuardedStep(
        V3Lines().qualifiedWrite,
        [this]() {
            Log(ICalibrationInterface::GetHandleId(), V3Lines().write);
            // Dumping comes first, so the results are already dumped if the write command fails.
            DumpCalibrationData();
            WriteTxRecords(1, false);
        },
        V3Lines().otherFailure);
}

void CWcdmaApcV3Class::ParseInitialValues() {
    // The temporary string behind c_str() lives until the whole GuardedStep call is over, so the
    // name stays valid while the step runs.
    GuardedStep(
        Qualified("ParseInitialValues").c_str(),
        [this]() {
            Log(ICalibrationInterface::GetHandleId(), V3Lines().parseInitial);
            for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                // Bands are counted from 0 here but from 1 in the carkit query.
                if (IsBandUsed(band)) {
                    // A band whose Tx carkit is bypassed is not measured through it: its sub-band
                    // compensations stay as the file gives them.
                    LoadBandInitialValues(band, !IsCarkitBypassed(band + 1, kTxPortType));
                }
            }
        },
        V3Lines().otherFailure);
}

void CWcdmaApcV3Class::DumpCalibrationData() {
    for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
        if (!IsBandUsed(band)) {
            continue;
        }
        DumpPaControlCalibrationData(band, nullptr);
        DumpCompensationCalibrationData(band, nullptr);
        // The PGA gains are dumped only with PA drift compensation supported and a dump file at
        // hand; otherwise they are left out and the loop goes on.
        if (IsPaDriftCompSupported()) {
            TIniFile* result = DumpFile(nullptr);
            if (result != nullptr) {
                DumpPaControlExtraPaGainCalibrationData(result, band);
            }
        }
    }
}

void CWcdmaApcV3Class::WriteTxRecords(uint8_t flag, bool clearPgaGains) {
    WriteApcNvramDataToTarget(*ComposeUsedBands<WcdmaRxTxCompositionV3>(
        flag, "UL1TST_WCDMA_BAND_SUPPORT_V3", clearPgaGains));
}

// Composes one band into a buffer the caller holds, using the same band support name as
// WriteTxRecords.
void CWcdmaApcV3Class::ComposeApcNvramDataByBand(uint32_t band, WcdmaRxTxCompositionV3& buffer,
                                                 bool clearPgaGains) {
    ComposeTxRecordInto(band, buffer, "UL1TST_WCDMA_BAND_SUPPORT_V3", clearPgaGains);
}

void CWcdmaApcV3Class::WriteApcNvramDataToTarget(const WcdmaRxTxCompositionV3& buffer) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CWcdmaApcV3Class::WriteApcNvramDataToTarget()");
    // One request for the Tx records alone; a composition with more than five Rx blocks a
    // path takes a second one.
    const int requests =
        std::min(kMostRequests, (static_cast<int>(buffer.head.rxmCount) - 1) / 5 + 1);
    // Every request is built before the first is sent, so a failed allocation leaves the phone
    // untouched.
    std::vector<std::unique_ptr<WcdmaRxTxCalibrationDataV3>> built;
    for (int q = 0; q < requests; ++q) {
        auto request = std::make_unique<WcdmaRxTxCalibrationDataV3>();
        request->head.flag = buffer.head.flag;
        const size_t first = kRecordsPerRequest * static_cast<size_t>(q);
        // The comparison keeps the unsigned subtraction from wrapping. With 7 records the first
        // request takes 5 and a second takes 2; with 3 a second takes 0 and is still sent.
        const size_t count =
            buffer.head.txCount > first
                ? std::min(kRecordsPerRequest, static_cast<size_t>(buffer.head.txCount) - first)
                : 0;
        std::copy(buffer.tx + first, buffer.tx + first + count, request->tx);
        request->head.txCount = static_cast<uint8_t>(count);
        built.push_back(std::move(request));
    }
    for (const auto& request : built) {
        Calls().QUOR_3Grf_SetRxTxCalibrationDataV3_r(static_cast<int>(id), kTxTimeoutMs,
                                                     request.get());
    }
}

// Band index 0 gives the keyword BAND1_TPC_UARFCN_UL.
std::string CWcdmaApcV3Class::MidChannelKeyDetail(uint32_t band) const {
    return ErrorDetailSectionKeyword(
        kWcdmaTpcTableSection, ("BAND" + std::to_string(band + 1) + "_TPC_UARFCN_UL").c_str());
}

}  // namespace QUORCalibrationLibrary
