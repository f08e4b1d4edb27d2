/*
 * Turns the samples of one fast-hopping plan into the GMSK DACs of a band and corrects them for
 * the offset in use during the measurement. The fit works on a local table, the correction shifts
 * that table entry by entry, and the band's stored DACs are replaced only at the end. A failed fit
 * is reported and thrown before that point.
 */
#include "items/gsm/gsm_apc_ex_class.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/gsm/gge_uts_plan_evaluation.h"
#include "items/gsm/gsm_apc_uts_entry_dacs.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kEvaluateName[] =
    "QUORCalibrationLibrary::CGSMApcExClass::EvaluateCalibrationResult";
constexpr int32_t kDacMax = 1023;

}  // namespace

CGSMApcExClass::CGSMApcExClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : CGSMApcClass(owner, handleId, constructVirtualBases) {}

CGSMApcExClass::~CGSMApcExClass() = default;

void CGSMApcExClass::EvaluateCalibrationResult(const GgeUtsPlan& plan) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGSMApcExClass::EvaluateCalibrationResult()");
    UtsEntrySamples samples;
    UtsLevelRange levels;
    PrepareUtsEvaluation(plan, kEvaluateName, &samples, &levels);
    const auto band = static_cast<uint32_t>(plan.band);
    // The DACs are calculated into a copy: a failure leaves the band's table as it was.
    GsmRampTable table = m_txBlocks[band];
    GsmApcUtsEntryDacs dacs(*this);
    dacs.SetBeforeCalculation([id, &plan] { Log(id, "Math Mode: %d", plan.mathMode); });
    if (!EvaluateUtsEntry(dacs, band, &table, samples, levels)) {
        m_reportManager.ResetProperties();
        m_reportManager.SetProperty(0, "GSM");
        m_reportManager.CheckAndReport("GMSK-FHC-UTS-PowerAbnormal", "CAL", 0, 1, 1);
        m_errorStatus.SetError(3000, kEvaluateName);
        throw m_errorStatus;
    }
    // The offset of the first entry stands for the whole plan.
    const uint16_t offsetUsed = plan.entries.front().request.apcDcOffset[band];
    for (size_t r = 0; r < plan.entries.size(); ++r) {
        int16_t top = 0;
        int16_t bottom = 0;
        PlanEntryLevels(band, plan.modulation, r, plan.entries.size(), &top, &bottom);
        // Entry 0 covers the levels on the high offset, a later entry those on the low one.
        const uint16_t offset = r == 0 ? m_apcDcOffset[band] : m_lowApcDcOffset[band];
        if (offsetUsed == offset) {
            continue;
        }
        // Measured with offset 200 and now using 180, a range shifts by 20: DAC 300 becomes 320,
        // and 320 + 180 equals the earlier 300 + 200.
        const auto shift = static_cast<int16_t>(offsetUsed - offset);
        // The test against 0 keeps a negative bottom from indexing before the table.
        for (int32_t i = top; i >= bottom && i >= 0; --i) {
            const uint16_t old = table.levelDac[i];
            // The shift keeps the drive; it never takes a DAC out of its range.
            table.levelDac[i] = static_cast<uint16_t>(std::clamp<int32_t>(old + shift, 0, kDacMax));
            uint16_t pcl = 0;
            ConvertGsmLevelIndexToPcl(band, static_cast<uint16_t>(i), &pcl);
            Log(id, "[%2d]:PCL(%2d): DAC:(%d) -- Shift(%d) --> (%d)", i, pcl, old, shift,
                table.levelDac[i]);
        }
    }
    // Copies the DACs alone, so the other fields of the band's table stay untouched.
    std::copy(std::begin(table.levelDac), std::end(table.levelDac),
              std::begin(m_txBlocks[band].levelDac));
}

}  // namespace QUORCalibrationLibrary
