#include "items/gsm/edge_apc_zarvo_class.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kZarvoStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1600);
constexpr auto kZarvoDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1601);
constexpr uint16_t kNoItcPcl = 0xFFFF;
constexpr int16_t kNoPcl = -1;

// Appends the section, split at the lowest PCL above the minimum power when it straddles it.
void AddSplit(std::vector<PaVbiasSection>* sections, PaVbiasSection s, int16_t lowest) {
    if (lowest >= s.endPcl) {
        s.aboveMinPower = 1;
        sections->push_back(s);
    } else if (s.startPcl <= lowest) {
        PaVbiasSection above = s;
        above.endPcl = lowest;
        above.aboveMinPower = 1;
        sections->push_back(above);
        s.startPcl = static_cast<int16_t>(lowest + 1);
        s.aboveMinPower = 0;
        sections->push_back(s);
    } else {
        s.aboveMinPower = 0;
        sections->push_back(s);
    }
}

}  // namespace

CEdgeApcZarvoClass::CEdgeApcZarvoClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CEdgeApcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- EPSK Zarvo APC start --------------";
    m_endBanner = "--------------- EPSK Zarvo APC end ---------------";
    m_startStatusCode = kZarvoStart;
    m_endStatusCode = kZarvoDone;
    m_displayName = "[EPSK Zarvo APC Calibration]";
    m_reportManager.SetReportSection(m_displayName);
}

CEdgeApcZarvoClass::~CEdgeApcZarvoClass() = default;

bool CEdgeApcZarvoClass::BuildPaVbiasSections(uint32_t band, int16_t lowestPcl,
                                              std::vector<PaVbiasSection>* sections,
                                              uint16_t itc[2]) {
    const uint32_t id = GetHandleId();
    if (!Get_ITCPCL(itc)) {
        LogError(id, "Target > Get ITC PCL failed");
        return false;
    }
    Log(id, " Target > High band ITC PCL = %u, Low band ITC PCL = %u", itc[0], itc[1]);
    sections->clear();
    CheckPlanBand(static_cast<int32_t>(band));
    const PaVbiasEntry8* table = m_paVbias.eight[band - 1];
    const bool lowBand = band <= kGsmBand900;
    const int32_t bandItc = lowBand ? itc[1] : itc[0];
    const auto firstPcl = static_cast<int16_t>(GetGsmMinPcl(band));
    const auto lastPcl = static_cast<int16_t>(GetGsmMaxPcl(band));
    sections->push_back(
        {0, table[0], firstPcl, static_cast<int16_t>(std::min<int32_t>(table[0].pcl, bandItc)), 1});
    for (size_t i = 0; i < 8 && table[i].pcl != kNoPcl; ++i) {
        const PaVbiasEntry8& e = table[i];
        if (i > 0 && e.pcl <= table[i - 1].pcl) {
            // A list shorter than eight entries leaves zeros behind its last PCL.
            break;
        }
        PaVbiasSection& last = sections->back();
        if (e.pcl <= bandItc) {
            if (e.vbias != last.entry.vbias) {
                AddSplit(sections, {0, e, static_cast<int16_t>(last.endPcl + 1), e.pcl, 0},
                         lowestPcl);
            }
            continue;
        }
        if (last.beyondItc == 0 && e.vbias != last.entry.vbias) {
            AddSplit(
                sections,
                {0, e, static_cast<int16_t>(last.endPcl + 1), static_cast<int16_t>(bandItc), 0},
                lowestPcl);
        }
        PaVbiasSection& previous = sections->back();
        if (e.vbias == previous.entry.vbias && previous.beyondItc == 1) {
            continue;
        }
        const auto start =
            static_cast<int16_t>(previous.endPcl >= bandItc ? previous.endPcl + 1 : bandItc + 1);
        if (previous.beyondItc == 0) {
            previous.endPcl = static_cast<int16_t>(bandItc);
        }
        AddSplit(sections, {1, e, start, e.pcl, 0}, lowestPcl);
    }
    sections->back().endPcl = lastPcl;
    return true;
}

void CEdgeApcZarvoClass::ArrangeCalibrationPlan(GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcZarvoClass::ArrangeCalibrationPlan()");
    plan.entries.clear();
    m_paVbiasSections.clear();
    CheckPlanBand(plan.band);
    const auto band = static_cast<uint32_t>(plan.band);
    const auto lowest = static_cast<int16_t>(GetLowestPclAboveMinPower(band));
    uint16_t itc[2] = {};
    if (!BuildPaVbiasSections(band, lowest, &m_paVbiasSections, itc)) {
        LogError(id, "CEdgeApcZarvoClass::ArrangeCalibrationPlan()");
        throw CQuorErrorStatus(m_errorStatus);
    }
    Log(id, "Distinct PA Vbias section %d", static_cast<int>(m_paVbiasSections.size()));
    if (itc[0] != kNoItcPcl) {
        plan.stepCount /= 2;
    }
    Log(id, "high/low step count %d", plan.stepCount);
    if (plan.stepCount < 0 || plan.stepCount > static_cast<int32_t>(kUtsSteps100)) {
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("step count").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    for (const PaVbiasSection& section : m_paVbiasSections) {
        const uint16_t offset =
            section.aboveMinPower == 1 ? m_apcDcOffset[band] : m_lowApcDcOffset[band];
        plan.entries.push_back(
            MiddleChannelEntry(plan, section.entry.vbias, section.beyondItc, offset));
    }
}

void CEdgeApcZarvoClass::EvaluateCalibrationResult(const GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcZarvoClass::EvaluateCalibrationResult()");
    Owner().ReportLine(GetDisplayName(), "[FHC PCL Calibration]");
    if (plan.band < static_cast<int32_t>(kGsmBand850) ||
        plan.band > static_cast<int32_t>(kGsmBandPcs1900)) {
        LogError(id, "Undefined FrequencyBand");
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("eFreqBand").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (plan.entries.empty() || plan.entries.size() != m_paVbiasSections.size()) {
        // Entries and sections pair by position: any other count puts samples on PCLs they
        // were not measured for.
        LogError(id, "%d plan entries for %d PA Vbias sections",
                 static_cast<int>(plan.entries.size()), static_cast<int>(m_paVbiasSections.size()));
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("PA Vbias section").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const auto band = static_cast<uint32_t>(plan.band);
    const int16_t nEpsk = GetGsmPclLevelCount(band, plan.modulation != 0);
    const int16_t nAll = GetGsmPclLevelCount(band, false);
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        const PaVbiasSection& section = m_paVbiasSections[i];
        uint16_t first = 0;
        uint16_t last = 0;
        if (ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(section.startPcl), &first) != 0 ||
            ConvertGsmPclToLevelIndex(band, static_cast<uint16_t>(section.endPcl), &last) != 0) {
            LogError(id, "first_pclidx and last_pclidx cannot be negative");
            m_errorStatus.SetError(
                3000, ErrorDetailIndexOutOfRange("first_pclidx or last_pclidx").c_str());
            throw CQuorErrorStatus(m_errorStatus);
        }
        // The levels past the EPSK ones take the last EPSK level's DAC below.
        EvaluateEntry(plan, plan.entries[i], static_cast<int16_t>(first),
                      static_cast<int16_t>(last));
    }
    EpskRampTable& table = m_epskRampTable[band];
    for (int16_t k = nEpsk; k < nAll && k < 16 && nEpsk > 0; ++k) {
        table.powerLevel[k] = table.powerLevel[nEpsk - 1];
    }
}

}  // namespace QUORCalibrationLibrary
