// The PUSCH of one RF KPI test case and sub-case as the staged ET lab tuning makes the phone
// send it, and the instrument set-up that measures it: the test case's band, carriers,
// allocation, modulation and power, the downlink the instrument listens on, and which KPIs the
// sub-case measures.

#include <cmath>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "lab/et_lab/et_lab_tables.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint8_t kDefaultLteBwIndex = 2;  // 5 MHz
constexpr uint8_t kDefaultNrBwIndex = 0;   // 5 MHz
constexpr uint16_t kLtePuschHeader = 4096;

bool IsLteTdd(uint16_t band) {
    return band >= 33 && band <= 54;
}

// A power in 1/256 dB, cut toward zero and held within the signed 16-bit field.
int16_t PowerX256(double dbm) {
    const double scaled = std::trunc(dbm * 256.0);
    if (!(scaled >= -32768.0)) {
        return -32768;
    }
    return static_cast<int16_t>(scaled > 32767.0 ? 32767.0 : scaled);
}

}  // namespace

bool CMmrfEtLabTuningV7::RatCapabilityFlag() {
    if (!m_capability) {
        m_capability = std::make_unique<CMmrfRfV7CapClass>(&Owner(), m_ratSel);
    }
    return m_capability->GetRatCapabilityFlag();
}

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
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    const bool two = tc.cca != 0;
    const bool tdd = IsLteTdd(tc.band);
    std::memset(setup, 0, sizeof *setup);
    if (sub.aclrTest != 0 || sub.txPowerTest != 0) {
        setup->measurementFlags |= 0x100;
    }
    if (sub.semTest != 0) {
        setup->measurementFlags |= 0x200;
    }
    if (sub.evmTest != 0 || sub.desenseTest != 0) {
        setup->measurementFlags |= 0x800;
    }
    setup->fdd = tdd ? 0 : 1;
    setup->rbStart[0] = static_cast<uint8_t>(sub.rbOffset);
    setup->averageCount = m_kpiSettings.testAverageCount;
    setup->capabilityFlag = RatCapabilityFlag() ? 1 : 0;
    if (tdd) {
        setup->tddConfig = 3;
        setup->tddSpecialSubframe = 7;
    }
    setup->carriers = two ? 2 : 1;
    setup->band = tc.band;
    setup->ulFrequency100Khz[0] = static_cast<uint16_t>(tc.ulFreq[0]);
    setup->bandwidthIndex[0] = GetLteBandwidthIndex(tc.ulBw[0]);
    setup->rbLength[0] = static_cast<uint8_t>(sub.rbLength[0]);
    if (two) {
        setup->rbStart[1] = static_cast<uint8_t>(sub.rbOffset);
        setup->ulFrequency100Khz[1] = static_cast<uint16_t>(tc.ulFreq[1]);
        setup->bandwidthIndex[1] = GetLteBandwidthIndex(tc.ulBw[1]);
        setup->rbLength[1] = static_cast<uint8_t>(sub.rbLength[1]);
        setup->caFlag = 1;
    } else {
        setup->noCa = 1;
    }
    setup->dlFrequency100Khz = static_cast<uint16_t>(
        tdd ? tc.ulFreq[0] : static_cast<uint32_t>(GetDownlinkFreq(tc.band, tc.ulFreq[0])));
    setup->expectedPower = sub.power[0];
    setup->dlBandwidthIndexPlus1 = static_cast<uint8_t>(GetLteBandwidthIndex(tc.dlBw) + 1);
    setup->mcsMode = sub.modulation;
}

void CMmrfEtLabTuningV7::NRSetupInsCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                                       S_NR_ET_TUNING_SETUP* setup) {
    const EtLabKpiTestCase& tc = *testCase;
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    std::memset(setup, 0, sizeof *setup);
    setup->txPower = sub.txPowerTest != 0 ? 1 : 0;
    setup->evm = sub.evmTest != 0 ? 1 : 0;
    setup->aclr = sub.aclrTest != 0 ? 1 : 0;
    setup->sem = sub.semTest != 0 ? 1 : 0;
    setup->band = tc.band;
    setup->ulFrequencyKhz = tc.ulFreq[0];
    setup->expectedPower = sub.power[0];
    NrPuschDlFrequencyRequest dl{};
    dl.band = tc.band;
    dl.ulFrequencyKhz = tc.ulFreq[0];
    dl.one = 1;
    dl.txRoute = m_currentCompRoute;
    setup->dlFrequencyKhz = QueryDownlinkFreq(dl);
    setup->dlPower = static_cast<float>(tc.dlPower);
    setup->fdd = et_lab::IsNrTddBand(tc.band) ? 0 : 1;
    setup->scs = static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(tc.ulScs));
    setup->mcs = sub.modulation;
    setup->bandwidthMhz = static_cast<uint16_t>(tc.ulBw[0]);
    setup->rbOffset = sub.rbOffset;
    setup->rbLength = sub.rbLength[0];
    setup->slotFormat = tc.slotFormat;
    setup->capabilityFlag = RatCapabilityFlag() ? 1 : 0;
}

void CMmrfEtLabTuningV7::SetupLTEPuschTxCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                                            EtLabLtePuschReq* request, uint8_t spurFlag) {
    Log(GetHandleId(), "CMmrfEtLabTuningV7::SetupLTEPuschTxCmd()");
    const EtLabKpiTestCase& tc = *testCase;
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    const bool two = tc.cca != 0;
    const bool tdd = IsLteTdd(tc.band);
    std::memset(request, 0, sizeof *request);
    auto* bytes = reinterpret_cast<uint8_t*>(request);
    request->carrierCount = two ? 2 : 1;
    request->header = kLtePuschHeader;
    request->one = two ? 0 : 1;
    // The EVM flag at byte 29 and carrier 0's downlink at 30 sit inside carrier 0's entry.
    bytes[29] = sub.evmTest != 0 && spurFlag == 0 && m_syncFree == 0 ? 1 : 0;
    const uint16_t dl = static_cast<uint16_t>(
        tdd ? tc.ulFreq[0] : static_cast<uint32_t>(GetDownlinkFreq(tc.band, tc.ulFreq[0])));
    for (int k = 0; k < (two ? 2 : 1); ++k) {
        EtLabLteCarrier& c = request->carriers[k];
        c.band = static_cast<uint8_t>(tc.band);
        if (!tdd || spurFlag != 0) {
            c.fdd = 1;
        } else {
            c.tddConfig = 3;
            c.tddSpecialSubframe = 7;
        }
        c.ulFrequency100Khz = static_cast<uint16_t>(tc.ulFreq[k]);
        c.carrierIndex = static_cast<uint16_t>(k);
        c.bandwidthIndex = GetLteBandwidthIndex(tc.ulBw[k]);
        c.rbStart = static_cast<uint8_t>(sub.rbOffset);
        c.rbLength = static_cast<uint8_t>(sub.rbLength[k]);
        bytes[6 + 26 * k + 11] = sub.modulation;  // byte 17 of the carrier's request
        c.powerX256 = PowerX256(sub.power[k]);
        c.phonePower = tc.txOption == 0 ? 1 : 0;
        c.compRoute = m_currentCompRoute;
    }
    std::memcpy(bytes + 30, &dl, sizeof dl);
}

void CMmrfEtLabTuningV7::SetupNRPuschTxCmd(const EtLabKpiTestCase* testCase, uint16_t subCaseIdx,
                                           EtLabNrPuschReq* request) {
    Log(GetHandleId(), "CMmrfEtLabTuningV7::SetupNRPuschTxCmd()");
    const EtLabKpiTestCase& tc = *testCase;
    const EtLabKpiSubCase& sub = tc.subCases[subCaseIdx];
    std::memset(request, 0, sizeof *request);
    auto* bytes = reinterpret_cast<uint8_t*>(request);
    request->one0 = 1;
    request->band = tc.band;
    bytes[6] = tc.slotFormat;
    request->ulFrequencyKhz = tc.ulFreq[0];
    request->bandwidthKhz = static_cast<uint32_t>(tc.ulBw[0]) * 1000U;
    request->rbStart = sub.rbOffset;
    request->rbLength = sub.rbLength[0];
    request->scs = CNrUtilityClass::ConvertScsKhzToEnum(tc.ulScs);
    request->pattern = sub.modulation;
    request->powerX256 = PowerX256(sub.power[0]);
    bytes[41] = tc.txOption;
    request->compRoute = m_currentCompRoute;
    request->one44 = 1;
}

}  // namespace QUORCalibrationLibrary
