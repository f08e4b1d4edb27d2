// The Rx part of the V5 fast-hopping plan of a band: its arrangement into the band's V5
// request entry, the evaluation of the band's sweep point by point and path by path, and the
// composition of every band's blocks for the V5 fast-hopping item's one write.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/wcdma/wcdma_agc_v5_class.h"

namespace QUORCalibrationLibrary {

// Turns a band's V5 information into the Rx half of a sweep request, and later turns the sweep's
// reports into path losses. The plan carries the data between the two steps: arrangement stores
// the request entry in it, and evaluation reads that entry back beside the result and the tester
// plan. Evaluation walks the frequency steps and their points, corrects the stored losses in
// place, and closes each step with the gains no point measured. Composition copies the stored
// losses into the write record, so it belongs after evaluation.
void CWcdmaAgcV5Class::ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                                 uint32_t powerSteps) {
    const WcdmaCalInfoEntryV5& info = CalInfoV5(plan.BandIndex());
    WcdmaFhcV5RequestEntry entry = ArrangeRxRequestEntry<WcdmaFhcV5RequestEntry>(
        plan, info, WcdmaFhcPlanLayout::kV5, frequencySteps, powerSteps);
    // The gain tables are added after the shared arrangement and before SetV5Request takes the
    // entry.
    entry.rxmGainTable = info.rxmGainTable;
    entry.rxdGainTable = info.rxdGainTable;
    plan.SetV5Request(entry);
}

void CWcdmaAgcV5Class::EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) {
    // A refused start leaves the stored losses as they are.
    if (!StartsEvaluation(plan, WcdmaFhcPlanLayout::kV5)) {
        return;
    }
    const uint32_t band = plan.BandIndex();
    const std::string operation = Qualified("EvaluateCalibrationResult");
    const WcdmaCalInfoEntryV5& info = CalInfoV5(band);
    const WcdmaFhcV5RequestEntry entry = plan.V5Request();
    const WcdmaFhcV5ResultEntry result = plan.V5Result();
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    bool rxd = false;
    const uint32_t segments = OpenEvaluation(band, entry.frequencySteps, &rxd);
    // The cap keeps `mode` within the entry's power steps.
    const uint32_t total = std::min<uint32_t>(GetTotalPointNum(band), kWcdmaFhcV5PowerSteps);
    for (uint32_t f = 0; f < segments; ++f) {
        LogEvaluationHeader();
        const uint16_t uarfcn = GetRxFreqStepUarfcn(plan, f);
        // A low-power gain that an earlier point of the band measured on a path is not
        // measured again there.
        bool lpmTaken[2][kWcdmaV3Gains] = {};
        for (uint32_t mode = 0; mode < total; ++mode) {
            const bool hpm = mode < info.hpmPoints;
            // LPM reports start at a fixed column, not right after the HPM ones: with three HPM
            // points, mode 3 reads kWcdmaFhcV5LpmColumn + 0.
            const size_t column = hpm ? mode : kWcdmaFhcV5LpmColumn + (mode - info.hpmPoints);
            const double power = tester.rxDownlinkDbm[mode];
            EvaluationCell cells[2];
            const auto evaluate = [&](uint32_t path, size_t index) {
                uint32_t powerMode = 0;
                uint32_t gain = 0;
                GetPwrModInfoFromCalModeIdx(band, path, mode, &powerMode, &gain);
                bool& taken = lpmTaken[path == kWcdmaRxdPath ? 1 : 0][gain];
                if (gain >= kWcdmaV3Gains || (powerMode == kWcdmaPowerModeLpm && taken)) {
                    return;
                }
                // HPM points need no mark: their gain is their own index, so it cannot repeat.
                if (powerMode == kWcdmaPowerModeLpm) {
                    taken = true;
                }
                // An index past the reports counts as report 0 and still meets the limit check.
                const int32_t report = index < std::size(result.rx) ? result.rx[index] : 0;
                EvaluatePoint(
                    operation, band, path, powerMode, f, gain, power, report, "gain offset",
                    (powerMode == kWcdmaPowerModeHpm ? "HPM" : "LPM") + std::to_string(gain),
                    cells[path == kWcdmaRxdPath ? 1 : 0]);
            };
            evaluate(kWcdmaRxmPath, f * kWcdmaFhcV5RxColumns + column);
            if (rxd) {
                // Diversity rows follow the full kWcdmaFhcFrequencySteps main rows, however many
                // steps the sweep used.
                evaluate(kWcdmaRxdPath,
                         (kWcdmaFhcFrequencySteps + f) * kWcdmaFhcV5RxColumns + column);
            }
            // IDs run on across the steps: with five power steps, step 2, mode 1 is row 11. A path
            // that was skipped shows "*".
            LogEvaluationRow(static_cast<int>(f * entry.powerSteps + mode), uarfcn, power, cells);
        }
        // Runs after the step's points because it derives from the losses they just stored.
        EvaluateUnmeasuredLpmByElnaMode(band, f, uarfcn);
    }
}

uint32_t CWcdmaAgcV5Class::OpenEvaluation(uint32_t band, uint32_t frequencySteps, bool* rxd) {
    *rxd = IsBandSupported_RxD(m_handleId, band, GetConfiguredBandMask()) && IsRxdCheckEnabled();
    const WcdmaCalInfoEntryV5& info = CalInfoV5(band);
    Log(m_handleId,
        " ------ Evaluate RX path loss calibration result with RxM eLNA mode(%d), RxD eLNA "
        "mode(%d)------ ",
        info.rxmElnaMode, info.rxdElnaMode);
    // Every step of the sweep is evaluated. A step past the band's own channels measured its
    // first channel again; its segment names no channel, so the phone never reads what it
    // takes.
    return frequencySteps;
}

void CWcdmaAgcV5Class::LogEvaluationHeader() {
    Log(m_handleId, " ID, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s", "UARFCN",
        "DL Pwr", "Mode_M", "Mode_D", "RSSI_M", "RSSI_D", "Report_M", "Report_D", "INI_M", "INI_D",
        "Result_M", "Result_D");
}

// The columns must keep LogEvaluationHeader's order; cells[0] is the main path and cells[1] the
// diversity path.
void CWcdmaAgcV5Class::LogEvaluationRow(int id, uint16_t uarfcn, double power,
                                        const EvaluationCell (&cells)[2]) {
    Log(m_handleId, "%3d, %9d, %9.2lf, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s, %9s", id,
        uarfcn, power, cells[0].name.c_str(), cells[1].name.c_str(), cells[0].rssi.c_str(),
        cells[1].rssi.c_str(), cells[0].report.c_str(), cells[1].report.c_str(),
        cells[0].old.c_str(), cells[1].old.c_str(), cells[0].loss.c_str(), cells[1].loss.c_str());
}

void CWcdmaAgcV5Class::EvaluatePoint(const std::string& operation, uint32_t band, uint32_t path,
                                     uint32_t powerMode, uint32_t segment, uint32_t gain,
                                     double power, int32_t report, const char* detail,
                                     const std::string& label, EvaluationCell& cell) {
    const int32_t old = BlockLoss(band, path, powerMode, segment, gain);
    // In 1/32 dB, the new loss is the old one plus what the report fell short of the downlink
    // power. At -60 dBm (-1920), an old loss of 64 and a report of -1952 give 96: 1 dB too low, so
    // 1 dB more loss.
    const auto loss = static_cast<int32_t>(std::trunc(power * 32.0)) + old - report;
    if (!ValidLoss(loss)) {
        Fail(operation.c_str(), 4000, detail);
    }
    SetBlockLoss(band, path, powerMode, segment, gain, loss);
    cell.name = label;
    char text[32];
    std::snprintf(text, sizeof text, "%9.3lf", report / 32.0);
    cell.rssi = text;
    cell.report = std::to_string(report);
    cell.old = std::to_string(old);
    cell.loss = std::to_string(loss);
}

void CWcdmaAgcV5Class::ComposeAgcNvramData(WcdmaRxTxCalibrationDataV5& record) {
    Log(m_handleId, "CWcdmaAgcV5Class::ComposeAgcNvramData()");
    // The Rx places of the V5 record are those of the V3 composition.
    auto composed = std::make_unique<WcdmaRxTxCompositionV3>();
    // The head goes in first so that composing starts from the record's own counts; afterwards
    // just the two counts come back.
    composed->head = record.head;
    CWcdmaAgcV3Class::ComposeAgcNvramData(*composed);
    record.head.rxmCount = composed->head.rxmCount;
    record.head.rxdCount = composed->head.rxdCount;
    // Whole arrays are copied, not just the counted blocks, so the later places also take what the
    // composition holds.
    std::copy(std::begin(composed->rxm), std::end(composed->rxm), std::begin(record.rxm));
    std::copy(std::begin(composed->rxd), std::end(composed->rxd), std::begin(record.rxd));
}

}  // namespace QUORCalibrationLibrary
