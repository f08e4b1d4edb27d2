#include "lab/et_lab/et_lab_kpi_steps.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "items/base/nr/nr_utility_class.h"
#include "lab/smart/smart_char_rules.h"

namespace QUORCalibrationLibrary {
namespace et_tuning {
namespace {

constexpr uint16_t kLtePuschHeader = 0x1000;
constexpr int kLteCarrierBytes = 26;
constexpr int kLteCarriersAt = 6;

void Append(std::string* line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        const size_t at = line->size();
        line->resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(&(*line)[at], static_cast<size_t>(n) + 1, format, again);
        line->resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

}  // namespace

EtKpiPoint SmartCaseKpiPoint(const SmartCharTestCase& t, uint16_t subCase, bool tdd, float power,
                             uint16_t compRoute) {
    const SmartCharSubCase& s = t.subCases.at(subCase);
    EtKpiPoint p;
    p.band = t.band;
    p.twoCarriers = t.caFlag != 0;
    p.tdd = tdd;
    p.ulFrequency[0] = t.ulFrequency[0];
    p.ulFrequency[1] = t.ulFrequency[1];
    p.ulBandwidthMhz = t.ulBandwidth[0];
    p.ulScsKhz = t.ulScs;
    p.slotFormat = t.slotFormat;
    p.rbOffset = s.rbOffset;
    p.rbLength[0] = s.rbLength[0];
    p.rbLength[1] = s.rbLength[1];
    p.modulation = s.mcsMode;
    p.power[0] = power;
    p.power[1] = s.ulPower[1];
    p.txOption = t.bypassAmprFlag;
    p.compRoute = compRoute;
    p.dlFrequency = t.dlFrequency;
    p.dlBandwidthMhz = t.dlBandwidth;
    p.dlScsKhz = t.dlScs;
    p.txPower = s.txPowerBitMap != 0;
    p.aclr = s.aclrBitMap != 0;
    p.sem = s.semBitMap != 0;
    p.evm = s.evmBitMap != 0;
    p.desense = s.desenseBitMap != 0;
    return p;
}

void FillLtePusch(const EtKpiPoint& p, uint16_t dl100Khz, bool evmFlag, bool spurFlag,
                  EtLabLtePuschReq* request) {
    std::memset(request, 0, sizeof *request);
    auto* bytes = reinterpret_cast<uint8_t*>(request);
    request->carrierCount = p.twoCarriers ? 2 : 1;
    request->header = kLtePuschHeader;
    request->one = p.twoCarriers ? 0 : 1;
    for (int k = 0; k < (p.twoCarriers ? 2 : 1); ++k) {
        EtLabLteCarrier& c = request->carriers[k];
        c.band = static_cast<uint8_t>(p.band);
        if (p.tdd && !spurFlag) {
            c.tddConfig = 3;
            c.tddSpecialSubframe = 7;
        } else {
            c.fdd = 1;
        }
        c.ulFrequency100Khz = static_cast<uint16_t>(p.ulFrequency[k]);
        c.carrierIndex = static_cast<uint16_t>(k);
        c.bandwidthIndex = p.lteBandwidthIndex[k];
        c.rbStart = static_cast<uint8_t>(p.rbOffset);
        c.rbLength = static_cast<uint8_t>(p.rbLength[k]);
        bytes[kLteCarriersAt + kLteCarrierBytes * k + 11] = p.modulation;
        c.powerX256 = smart_char::PowerX256(p.power[k]);
        c.phonePower = p.txOption == 0 ? 1 : 0;
        c.compRoute = p.compRoute;
    }
    // The EVM flag at byte 29 and the downlink at 30 sit inside carrier 0's entry.
    bytes[29] = evmFlag && !spurFlag ? 1 : 0;
    std::memcpy(bytes + 30, &dl100Khz, sizeof dl100Khz);
}

void FillNrPusch(const EtKpiPoint& p, uint8_t syncFlag, EtLabNrPuschReq* request) {
    std::memset(request, 0, sizeof *request);
    auto* bytes = reinterpret_cast<uint8_t*>(request);
    request->one0 = 1;
    request->band = p.band;
    bytes[6] = p.slotFormat;
    request->ulFrequencyKhz = p.ulFrequency[0];
    request->bandwidthKhz = static_cast<uint32_t>(p.ulBandwidthMhz) * 1000u;
    request->rbStart = p.rbOffset;
    request->rbLength = p.rbLength[0];
    request->scs = CNrUtilityClass::ConvertScsKhzToEnum(p.ulScsKhz);
    request->pattern = p.modulation;
    request->powerX256 = smart_char::PowerX256(p.power[0]);
    bytes[41] = p.txOption;
    request->compRoute = p.compRoute;
    request->one44 = syncFlag;
}

void FillLteTuningSetup(const EtKpiPoint& p, uint32_t averageCount, uint8_t capabilityFlag,
                        uint16_t dl100Khz, S_LTE_ET_TUNING_SETUP* setup) {
    std::memset(setup, 0, sizeof *setup);
    if (p.txPower || p.aclr) {
        setup->measurementFlags |= 0x100;
    }
    if (p.sem) {
        setup->measurementFlags |= 0x200;
    }
    if (p.evm || p.desense) {
        setup->measurementFlags |= 0x800;
    }
    setup->fdd = p.tdd ? 0 : 1;
    setup->rbStart[0] = static_cast<uint8_t>(p.rbOffset);
    setup->averageCount = averageCount;
    setup->capabilityFlag = capabilityFlag;
    if (p.tdd) {
        setup->tddConfig = 3;
        setup->tddSpecialSubframe = 7;
    }
    setup->carriers = p.twoCarriers ? 2 : 1;
    setup->band = p.band;
    setup->ulFrequency100Khz[0] = static_cast<uint16_t>(p.ulFrequency[0]);
    setup->bandwidthIndex[0] = p.lteBandwidthIndex[0];
    setup->rbLength[0] = static_cast<uint8_t>(p.rbLength[0]);
    if (p.twoCarriers) {
        setup->rbStart[1] = static_cast<uint8_t>(p.rbOffset);
        setup->ulFrequency100Khz[1] = static_cast<uint16_t>(p.ulFrequency[1]);
        setup->bandwidthIndex[1] = p.lteBandwidthIndex[1];
        setup->rbLength[1] = static_cast<uint8_t>(p.rbLength[1]);
        setup->caFlag = 1;
    } else {
        setup->noCa = 1;
    }
    setup->dlFrequency100Khz = dl100Khz;
    setup->expectedPower = p.power[0];
    setup->dlBandwidthIndexPlus1 = static_cast<uint8_t>(p.lteDlBandwidthIndex + 1);
    setup->mcsMode = p.modulation;
}

void FillNrTuningSetup(const EtKpiPoint& p, uint8_t capabilityFlag, uint32_t dlKhz, float dlPower,
                       S_NR_ET_TUNING_SETUP* setup) {
    std::memset(setup, 0, sizeof *setup);
    setup->txPower = p.txPower ? 1 : 0;
    setup->evm = p.evm ? 1 : 0;
    setup->aclr = p.aclr ? 1 : 0;
    setup->sem = p.sem ? 1 : 0;
    setup->band = p.band;
    setup->ulFrequencyKhz = p.ulFrequency[0];
    setup->expectedPower = p.power[0];
    setup->dlFrequencyKhz = dlKhz;
    setup->dlPower = dlPower;
    setup->fdd = p.tdd ? 0 : 1;
    setup->scs = static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(p.ulScsKhz));
    setup->mcs = p.modulation;
    setup->bandwidthMhz = static_cast<uint16_t>(p.ulBandwidthMhz);
    setup->rbOffset = p.rbOffset;
    setup->rbLength = p.rbLength[0];
    setup->slotFormat = p.slotFormat;
    setup->capabilityFlag = capabilityFlag;
}

void TakeTuningResult(const EtKpiPoint& p, const S_LTE_ET_TUNING_RESULT& result,
                      EtLabKpiResult* row) {
    if (p.txPower) {
        row->txPower = result.txPowerDbm;
    }
    if (p.aclr) {
        std::memcpy(row->aclr, result.aclrDbc, sizeof row->aclr);
    }
    if (p.sem) {
        for (int a = 0; a < 4; ++a) {
            row->semLeft[a] = result.sem[1 + a];
            row->semRight[a] = result.sem[5 + a];
        }
    }
    if (p.evm) {
        row->evm = result.evmPercent;
    }
}

void TakeTuningResult(const EtKpiPoint& p, const S_NR_ET_TUNING_RESULT& result, bool nrPowerAt344,
                      EtLabKpiResult* row) {
    if (p.txPower) {
        row->txPower = nrPowerAt344 ? result.measuredPowerDbm : result.txPowerDbm;
    }
    if (p.aclr) {
        std::memcpy(row->aclr, result.aclrDbc, sizeof row->aclr);
    }
    if (p.sem) {
        std::memcpy(row->semLeft, result.semLeftDbm, sizeof row->semLeft);
        std::memcpy(row->semRight, result.semRightDbm, sizeof row->semRight);
    }
    if (p.evm) {
        row->evm = result.evmPercent;
    }
}

MixRxPoint DesenseMixRxPoint(const EtKpiPoint& p, uint32_t measCount, uint16_t rxRoute) {
    MixRxPoint point;
    point.measCount = measCount;
    point.dlFrequency = p.dlFrequency;
    point.band = p.band;
    point.tdd = p.tdd;
    point.lteBandwidthIndex = p.lteDlBandwidthIndex;
    point.nrSpacing = CNrUtilityClass::ConvertScsKhzToEnum(p.dlScsKhz);
    point.dlBandwidthMhz = static_cast<uint32_t>(p.dlBandwidthMhz);
    point.rxRoute = rxRoute;
    point.ulFrequency = p.ulFrequency[0];
    point.rbOffset = p.rbOffset;
    point.rbLength = p.rbLength[0];
    point.modulation = p.modulation;
    point.txRoute = p.compRoute;
    return point;
}

SmartDesenseDownlink DesenseDownlinkOf(const EtKpiPoint& p) {
    SmartDesenseDownlink downlink;
    downlink.band = p.band;
    downlink.dlFrequency = p.dlFrequency;
    downlink.dlBandwidthMhz = p.dlBandwidthMhz;
    downlink.mcsMode = p.modulation;
    return downlink;
}

void TakeDesensePass(const std::vector<SmartDesenseRow>& rows, int pass,
                     std::vector<EtLabDesenseStep>* steps) {
    for (size_t k = 0; k < rows.size() && k < steps->size(); ++k) {
        EtLabDesenseStep& step = (*steps)[k];
        step.valid[pass] = rows[k].valid ? 1 : 0;
        step.dlPower[pass] = rows[k].level;
        step.ber[pass] = rows[k].ber;
    }
}

std::vector<std::string> DesenseReportRows(const EtDesenseRowHead& head,
                                           const std::vector<EtLabDesenseStep>& steps, int ref0,
                                           int ref1, double desense, bool failsLimit) {
    std::vector<std::string> rows;
    for (size_t k = 0; k < steps.size(); ++k) {
        const EtLabDesenseStep& step = steps[k];
        std::string line;
        Append(&line, "%d, %d, %d, %d, %d, %d, %d", head.candidate, head.testCase, head.band,
               head.compRoute, head.feBw, head.modulationOrder, head.dlFrequency);
        if (step.valid[0] != 0) {
            Append(&line, ", %f, %f, %s", step.dlPower[0], step.ber[0],
                   static_cast<int>(k) == ref0 ? "V" : "");
        } else {
            line += ", -, -, -";
        }
        if (step.valid[1] == 0) {
            line += ", -, -, -, -";
        } else if (static_cast<int>(k) == ref1) {
            Append(&line, ", %f, %f, V, %f, %s", step.dlPower[1], step.ber[1], desense,
                   failsLimit ? "X" : "");
        } else {
            Append(&line, ", %f, %f, , ", step.dlPower[1], step.ber[1]);
        }
        rows.push_back(line);
    }
    return rows;
}

}  // namespace et_tuning
}  // namespace QUORCalibrationLibrary
