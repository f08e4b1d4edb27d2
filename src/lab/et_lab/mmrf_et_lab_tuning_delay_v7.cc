#include "lab/et_lab/mmrf_et_lab_tuning_delay_v7.h"

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "lab/et_lab/et_lab_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint16_t kBandWithRaisedFeBw = 79;
constexpr uint16_t kLabToolUsage = 9;

}  // namespace

CMmrfEtLabTuningDelayV7::CMmrfEtLabTuningDelayV7(IItemHandle* owner, uint32_t handleId,
                                                 uint16_t ratField)
    : CMmrfEtLabCommonV7(owner, handleId, CheckedLabRatField(ratField, "CMmrfEtLabTuningDelayV7")) {
    ICommonInterface::m_startBanner = "-------------- MMRF ET Delay Tuning start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF ET Delay Tuning end ---------------";
    ErrorStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
    InfoStatus().SetRatItemMode(RAT_INDEX_LTE, ITEM_INDEX_TUNING, MODE_INDEX_ET);
}

void CMmrfEtLabTuningDelayV7::ParseCalibrationConfig() {
    Log(GetHandleId(), "CMmrfEtLabTuningDelayV7::ParseCalibrationConfig()");
    CMmrfEtLabCommonV7::ParseCalibrationConfig();
}

bool CMmrfEtLabTuningDelayV7::IsCalTheBW(uint16_t band, uint16_t compRoute, uint32_t bwIdxInRoute) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningDelayV7::IsCalTheBW()");
    const int k = AdmittedFeBw(band, compRoute, bwIdxInRoute);
    if (k < 0) {
        return false;
    }
    Log(id, "Delay IsCalTheBW compRoute: %d, bwIdx: %d", compRoute, k);
    return true;
}

void CMmrfEtLabTuningDelayV7::StartCalibration() {
    Log(GetHandleId(), "CMmrfEtLabTuningDelayV7::StartCalibration()");
    Owner().CheckIfUserTerminate();
    if (!InitStartCommandParameter() || !StartEtCalibration()) {
        Fail(3000, "CMmrfEtLabTuningDelayV7: ET calibration start failed");
    }
    GetEtLabTuningParameter();
    FilterEtLabTuningParameter();
    GrpDlySearchScope();
    const GcSettings none{};
    if (m_ETLabDelaySetting[m_ratSel].fastSearchFlag) {
        EtPathDelaySearch(true, none);
    }
    EtPathDelaySearch(false, none);
    SetMmrfToolUsage(m_ratIndex, kLabToolUsage);
}

void CMmrfEtLabTuningDelayV7::WriteCalibrationData() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfEtLabTuningDelayV7::WriteCalibrationData()");
    char name[64];
    std::snprintf(name, sizeof name, "[%s ET Delay Search Summay Data]", RatName());
    const std::string section = name;
    const auto report = [&](const std::string& line) { Owner().AddReportLine(section, line); };
    const ETLabCommonSetting& common = m_ETLabCommonSetting;
    ConfigReader ini(Owner().GetIni(), ErrorStatus());
    for (uint32_t l = 0; l < et_lab::kLuts; ++l) {
        if (!SearchesLut(l)) {
            continue;
        }
        report(l == 0 ? "Lut0" : "Lut1");
        report(
            " , Optimal delay, Ini Delay, Final Optimal delay, ACLR Result, RBLocation, "
            "ACLR_Utral_L, ACLR_Eutra_L, Tx_Power, ACLR_Eutra_R, ACLR_Utra1_R, PASS_ACLR");
        for (uint32_t g = 0; g < et_lab::kGroupDelayCases; ++g) {
            if (!GroupDelayTested(g)) {
                continue;
            }
            const uint32_t e = et_lab::RbEtmOf(g).etmIdx;
            const uint8_t f = et_lab::FrontEndBwOfEtm(e);
            const uint32_t cbw = e % 6;
            const uint32_t k = et_lab::RealGrpIdxByFeBw(f, g);
            for (uint32_t r = 0; r < common.manualCompRouteNum[m_ratSel]; ++r) {
                const EtLabRouteInfo& route = m_sRouteInfoUse[r][f];
                if (route.band == 0) {
                    continue;
                }
                // Band 79 names its sections one class lower; below class 0 there is none.
                const int sectionBw =
                    static_cast<int>(f) - (route.band == kBandWithRaisedFeBw ? 1 : 0);
                std::vector<int32_t> initial;
                if (sectionBw >= 0) {
                    char etSection[128];
                    std::snprintf(etSection, sizeof etSection,
                                  m_ratSel == 0 ? "%s BAND%d BW%d ET" : "%s n%d BW%d ET", RatName(),
                                  route.band, sectionBw);
                    char key[64];
                    std::snprintf(key, sizeof key, "LUT%d_Groupdelay_case%d", static_cast<int>(l),
                                  static_cast<int>(k));
                    initial = ini.IntegerList(
                        WithKey(InSection(et_lab_rows::kInitialDelays, etSection), key), nullptr,
                        et_lab::kSubBands);
                }
                initial.resize(et_lab::kSubBands, 0);
                for (uint32_t s = 0; s < et_lab::kSubBands; ++s) {
                    if (common.manualSubband[m_ratSel][s] == 0 || route.freqTblKhz[cbw][s] == 0) {
                        continue;
                    }
                    const EtLabDelayResult& result = DelayResult(r, s, g);
                    if (!result.isValid[l]) {
                        continue;
                    }
                    char label[64];
                    std::snprintf(label, sizeof label,
                                  "[Band%d Route%d Lut%d Subband%d FE_BW%d GrpIdx%d]", route.band,
                                  route.compRoute, static_cast<int>(l), static_cast<int>(s), f,
                                  static_cast<int>(k));
                    const bool pass = result.optimalAclr[l] < common.specACLR[m_ratSel];
                    char line[512];
                    std::snprintf(
                        line, sizeof line, "%s, %d, %d, %d, %f, %d, %f, %f, %f, %f, %f, %s", label,
                        result.optimalDelay[l], initial[s], result.optimalDelay[l] + initial[s],
                        result.optimalAclr[l], result.rbLocation[l], result.aclrUtra1Left[l],
                        result.aclrEutraLeft[l], result.optimalTxPower[l], result.aclrEutraRight[l],
                        result.aclrUtra1Right[l], pass ? "" : "N");
                    report(line);
                }
            }
        }
        report("-----------------------------------------------");
    }
}

}  // namespace QUORCalibrationLibrary
