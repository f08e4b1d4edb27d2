// The PUSCH of one RF KPI test case and sub-case as the staged ET lab tuning makes the phone
// send it, and the instrument set-up that measures it: the test case's band, carriers,
// allocation, modulation and power, the downlink the instrument listens on, and which KPIs the
// sub-case measures.

#include "foundation/log/quor_log.h"
#include "lab/et_lab/et_lab_kpi_steps.h"
#include "lab/et_lab/et_lab_tables.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

// Fallbacks for the bandwidth lookups below: a width that the rules do not know is logged as an
// error and replaced by one of these, so the set-up goes on with a usable index instead of
// stopping.
constexpr uint8_t kDefaultLteBwIndex = 2;  // 5 MHz
constexpr uint8_t kDefaultNrBwIndex = 0;   // 5 MHz

// Both ends count: bands 33 and 54 are TDD, bands 32 and 55 are not. The answer sets the point's
// TDD flag and also decides in LteDownlink() which frequency the downlink gets.
bool IsLteTdd(uint16_t band) {
    return band >= 33 && band <= 54;
}

}  // namespace

// The capability object is built on the first call with the m_ratSel of that moment and then
// reused, so m_ratSel has to be set before anything here asks for the flag.
bool CMmrfEtLabTuningV7::RatCapabilityFlag() {
    if (!m_capability) {
        m_capability = std::make_unique<CMmrfRfV7CapClass>(&Owner(), m_ratSel);
    }
    return m_capability->GetRatCapabilityFlag();
}

double CMmrfEtLabTuningV7::LTECalculateMpr(uint8_t modulation, uint16_t bandwidthIndex,
                                           uint16_t rbCount) {
    // The check only adds a log entry. The calculation below still runs with the same index, so
    // its result stands for bad input too.
    if (!et_tuning::IsLteMprBandwidthIndex(bandwidthIndex)) {
        LogError(GetHandleId(), "LTECalculateMpr() invalid parameter: cbwIdx(%d)", bandwidthIndex);
    }
    return et_tuning::LteCalculateMpr(modulation, bandwidthIndex, rbCount);
}

double CMmrfEtLabTuningV7::NRCalculateMpr(uint8_t mcsMode, uint8_t scsIndex,
                                          uint16_t bandwidthIndex, uint16_t rbLength,
                                          uint16_t rbStart, uint8_t powerClass) {
    if (!et_tuning::AreNrMprParameters(mcsMode, scsIndex, bandwidthIndex)) {
        LogError(GetHandleId(),
                 "NRCalculateMpr() invalid parameter: mcsMode(%d), scsIdx(%d), cbwIdx(%d)", mcsMode,
                 scsIndex, bandwidthIndex);
    }
    return et_tuning::NrCalculateMpr(mcsMode, scsIndex, bandwidthIndex, rbLength, rbStart,
                                     powerClass);
}

// Does not fail on an unknown width: it logs the value and answers index 2.
uint8_t CMmrfEtLabTuningV7::GetLteBandwidthIndex(double mhz) {
    const std::optional<uint8_t> index = et_tuning::LteBandwidthIndex(mhz);
    if (!index) {
        LogError(GetHandleId(), "LTE Invalid Bandwidth(MHz) (%f)", mhz);
        return kDefaultLteBwIndex;
    }
    return *index;
}

uint8_t CMmrfEtLabTuningV7::GetNrBandwidthIndex(double mhz) {
    const std::optional<uint8_t> index = et_tuning::NrBandwidthIndex(mhz);
    if (!index) {
        LogError(GetHandleId(), "NR Invalid Bandwidth(MHz) (%f)", mhz);
        return kDefaultNrBwIndex;
    }
    return *index;
}

// Unlike the bandwidth lookups there is no default. An unknown spacing ends in Fail(), which must
// not return, because the empty optional may not be dereferenced below.
uint32_t CMmrfEtLabTuningV7::GetScsIndex(uint16_t khz) {
    const std::optional<uint32_t> index = et_tuning::ScsIndex(khz);
    if (!index) {
        LogError(GetHandleId(), "Invalid SCS(KHz) (%d)", khz);
        Fail(3000, "");
    }
    return *index;
}

void CMmrfEtLabTuningV7::LTESetupInsCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                                        S_LTE_ET_TUNING_SETUP* setup) {
    const EtLabKpiTestCase& tc = *testCase;
    // The point is not const because KpiPoint() leaves the LTE bandwidth indexes open; they are
    // filled in here before the rules build the request.
    et_tuning::EtKpiPoint p = KpiPoint(tc, subCaseIdx, IsLteTdd(tc.band));
    const uint8_t capability = RatCapabilityFlag() ? 1 : 0;
    p.lteBandwidthIndex[0] = GetLteBandwidthIndex(tc.ulBw[0]);
    // The second width is looked up only with carrier aggregation. On a single-carrier case an
    // unused ulBw[1] would otherwise log a false bandwidth error.
    if (p.twoCarriers) {
        p.lteBandwidthIndex[1] = GetLteBandwidthIndex(tc.ulBw[1]);
    }
    const uint16_t dl = LteDownlink(tc);
    p.lteDlBandwidthIndex = GetLteBandwidthIndex(tc.dlBw);
    et_tuning::FillLteTuningSetup(p, m_kpiSettings.testAverageCount, capability, dl, setup);
}

void CMmrfEtLabTuningV7::NRSetupInsCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                                       S_NR_ET_TUNING_SETUP* setup) {
    const EtLabKpiTestCase& tc = *testCase;
    const et_tuning::EtKpiPoint p = KpiPoint(tc, subCaseIdx, et_lab::IsNrTddBand(tc.band));
    // The downlink is asked for by band, first uplink carrier and current route. The braces zero
    // the fields that are not set here.
    NrPuschDlFrequencyRequest dl{};
    dl.band = tc.band;
    dl.ulFrequencyKhz = tc.ulFreq[0];
    dl.one = 1;
    dl.txRoute = m_currentCompRoute;
    const uint32_t dlKhz = QueryDownlinkFreq(dl);
    et_tuning::FillNrTuningSetup(p, RatCapabilityFlag() ? 1 : 0, dlKhz,
                                 static_cast<float>(tc.dlPower), setup);
}

void CMmrfEtLabTuningV7::SetupLTEPuschTxCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                                            EtLabLtePuschReq* request, uint8_t spurFlag) {
    Log(GetHandleId(), "CMmrfEtLabTuningV7::SetupLTEPuschTxCmd()");
    const EtLabKpiTestCase& tc = *testCase;
    // LTE needs its bandwidth indexes added to the point, one for each carrier in use; the NR
    // request below is built from the point as KpiPoint() returns it.
    et_tuning::EtKpiPoint p = KpiPoint(tc, subCaseIdx, IsLteTdd(tc.band));
    const uint16_t dl = LteDownlink(tc);
    for (int k = 0; k < (p.twoCarriers ? 2 : 1); ++k) {
        p.lteBandwidthIndex[k] = GetLteBandwidthIndex(tc.ulBw[k]);
    }
    // The third argument is true only for an EVM sub-case of a run that is not sync-free. With
    // m_syncFree at 1, an EVM sub-case passes false like the others.
    et_tuning::FillLtePusch(p, dl, p.evm && m_syncFree == 0, spurFlag != 0, request);
}

void CMmrfEtLabTuningV7::SetupNRPuschTxCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                                           EtLabNrPuschReq* request) {
    Log(GetHandleId(), "CMmrfEtLabTuningV7::SetupNRPuschTxCmd()");
    const EtLabKpiTestCase& tc = *testCase;
    // This tuning sends byte 44 set also when the run is sync-free.
    et_tuning::FillNrPusch(KpiPoint(tc, subCaseIdx, false), 1, request);
}

// Gathers test case, sub-case and current route into the one structure that the four set-up
// methods share. The subCaseIdx is not checked, so callers must stay within subCases, and
// m_currentCompRoute must already hold the route under test, as RunCandidate() arranges.
et_tuning::EtKpiPoint CMmrfEtLabTuningV7::KpiPoint(const EtLabKpiTestCase& tc, uint16_t subCaseIdx,
                                                   bool tdd) const {
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    et_tuning::EtKpiPoint p;
    p.band = tc.band;
    p.twoCarriers = tc.cca != 0;
    p.tdd = tdd;
    p.ulFrequency[0] = tc.ulFreq[0];
    p.ulFrequency[1] = tc.ulFreq[1];
    p.ulBandwidthMhz = tc.ulBw[0];
    p.ulScsKhz = tc.ulScs;
    p.slotFormat = tc.slotFormat;
    p.rbOffset = sub.rbOffset;
    p.rbLength[0] = sub.rbLength[0];
    p.rbLength[1] = sub.rbLength[1];
    p.modulation = sub.modulation;
    p.power[0] = sub.power[0];
    p.power[1] = sub.power[1];
    p.txOption = tc.txOption;
    p.compRoute = m_currentCompRoute;
    p.dlFrequency = tc.dlFreq;
    p.dlBandwidthMhz = tc.dlBw;
    p.dlScsKhz = tc.dlScs;
    // The test switches are numbers in the sub-case; any value other than 0 turns the measurement
    // on.
    p.txPower = sub.txPowerTest != 0;
    p.aclr = sub.aclrTest != 0;
    p.sem = sub.semTest != 0;
    p.evm = sub.evmTest != 0;
    p.desense = sub.desenseTest != 0;
    return p;
}

// On a TDD band uplink and downlink share the frequency, so the uplink value is returned as it is;
// on other bands it is looked up from band and uplink. The result is cut to 16 bits, so the value
// must not exceed 65535.
uint16_t CMmrfEtLabTuningV7::LteDownlink(const EtLabKpiTestCase& tc) {
    return static_cast<uint16_t>(
        IsLteTdd(tc.band) ? tc.ulFreq[0]
                          : static_cast<uint32_t>(GetDownlinkFreq(tc.band, tc.ulFreq[0])));
}

}  // namespace QUORCalibrationLibrary
