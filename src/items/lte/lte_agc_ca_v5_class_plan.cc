// The fast-hopping part of CLteAgcCaV5Class: the band plan's DUT and instrument parts and the
// evaluation of the results, with the low-power losses the phone does not measure derived from
// a reference it measured at the same sub-band.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_agc_ca_v5_class.h"
#include "items/lte/quor_cal_lte_fhc_rx_rpt_helper.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint8_t kNotApplicable = CQUORCalLteFhcRxRptHelper::kNotApplicable;

// The Rx header of a band plan: A unless a plan selector is set.
struct RxHeader {
    uint16_t band = 0;
    uint8_t type1 = 0;
    uint8_t type2 = 0;
    uint8_t subbands = 0;
};

bool UsesHeaderA(const LteFhcCaV5BandPlan& plan) {
    return plan.rxOnly == 0 && plan.dummyBand == 0;
}

RxHeader ReadHeader(const LteFhcCaV5BandPlan& plan) {
    if (UsesHeaderA(plan)) {
        return {plan.band, plan.rxType1Count, plan.rxType2Count, plan.rxSubbandCount};
    }
    return {plan.rxHeaderB.band, plan.rxHeaderB.type1Count, plan.rxHeaderB.type2Count,
            plan.rxHeaderB.subbandCount};
}

void WriteHeader(LteFhcCaV5BandPlan& plan, const RxHeader& header) {
    if (UsesHeaderA(plan)) {
        plan.band = header.band;
        plan.rxType1Count = header.type1;
        plan.rxType2Count = header.type2;
        plan.rxSubbandCount = header.subbands;
        return;
    }
    plan.rxHeaderB.band = header.band;
    plan.rxHeaderB.type1Count = header.type1;
    plan.rxHeaderB.type2Count = header.type2;
    plan.rxHeaderB.subbandCount = header.subbands;
}

uint8_t PathSelOfMask(uint16_t mask) {
    return (mask & 3u) == 3u ? 2 : (mask & 1u) != 0 ? 0 : 1;
}

// A row of one path's step (cell power in 1/32 dB); the other path's columns do not apply.
CQUORCalLteFhcRxRptHelper::Row StepRow(uint16_t frequency, int16_t cellPower, uint8_t path,
                                       int16_t rssi, int16_t loss, uint8_t srx, uint8_t pcc,
                                       uint8_t scc, uint8_t bypass, int8_t powerMode) {
    CQUORCalLteFhcRxRptHelper::Row row = CQUORCalLteFhcRxRptHelper::PathRow(
        frequency, cellPower / 32.0, path, rssi, loss, srx, pcc, scc);
    (path == 0 ? row.diversityRssiDbm : row.mainRssiDbm) =
        CQUORCalLteFhcRxRptHelper::kNotApplicableReal;
    (path == 0 ? row.diversityResultDb : row.mainResultDb) =
        CQUORCalLteFhcRxRptHelper::kNotApplicableReal;
    row.elnaBypass = bypass;
    row.powerMode = powerMode;
    return row;
}

}  // namespace

void CLteAgcCaV5Class::RequireMeasured(bool measured, const char* operation, uint16_t route,
                                       uint8_t mode) {
    if (!measured) {
        Fail(4005, operation,
             "reference LNA mode not measured: route " + std::to_string(route) + " mode " +
                 std::to_string(mode));
    }
}

void CLteAgcCaV5Class::DeriveLowPowerLosses(int16_t (&losses)[kLteCaV3LnaModes][2],
                                            const bool* hpmMeasured, const bool* lpmMeasured,
                                            int8_t elnaType, const char* operation,
                                            uint16_t route) {
    for (const LteCaV5LpmDerivation& entry : LteCaV5LpmDerivationTable(elnaType)) {
        const uint8_t k = entry.reference;
        RequireMeasured(hpmMeasured[k] && lpmMeasured[k], operation, route, k);
        const int16_t offset =
            static_cast<int16_t>(losses[k][kLteCaV3Hpm] - losses[k][kLteCaV3Lpm]);
        for (const uint8_t m : entry.derived) {
            RequireMeasured(hpmMeasured[m], operation, route, m);
            // A derived loss fails without a line of its own.
            StoreEntry(&losses[m][kLteCaV3Lpm],
                       static_cast<double>(losses[m][kLteCaV3Hpm]) - offset, operation,
                       "AGC gain offset", false);
        }
    }
}

void CLteAgcCaV5Class::ArrangeCalibrationPlan(LteFhcCaV5BandPlan& plan,
                                              CMmrfCarkitMappingAgent& carkits, bool isRx) {
    Log(ItemHandleId(), "CLteAgcCaV5Class::ArrangeCalibrationPlan()");
    m_planCarkits = &carkits;
    ArrangeDutCalibrationPlan(plan);
    ArrangeInstCalibrationPlan(plan, isRx);
}

void CLteAgcCaV5Class::ArrangeDutCalibrationPlan(LteFhcCaV5BandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcCaV5Class::ArrangeDutCalibrationPlan()");
    if (plan.bandIndex >= kLteBandIndexLimit || plan.rxRouteCount > kLteCaV5PlanRoutes) {
        Fail(3000, "ArrangeDutCalibrationPlan", "band plan beyond its band list or route entries");
    }
    RxHeader header = ReadHeader(plan);
    header.band = GetBandNumberByIndex(plan.bandIndex);
    const DutRecordRoom room{plan.type1Record, kLteCaV5Type1PlanRecords, plan.type2Record,
                             kLteCaV5Type2PlanRecords};
    const DutRecordCounts counts =
        FillDutRecords(plan.rxRoutes, plan.rxRouteCount, header.band, room);
    plan.rxStepCount = static_cast<uint16_t>(plan.rxStepCount + counts.steps);
    header.type1 = counts.type1;
    header.type2 = counts.type2;
    header.subbands = m_bandSubbands[plan.bandIndex];
    WriteHeader(plan, header);
}

void CLteAgcCaV5Class::ArrangeInstCalibrationPlan(LteFhcCaV5BandPlan& plan, bool isRx) {
    Log(ItemHandleId(), "CLteAgcCaV5Class::ArrangeInstCalibrationPlan()");
    const RxHeader header = ReadHeader(plan);
    plan.instrumentBand = header.band;
    plan.instrumentDriverByte = plan.driverByte;
    plan.rxInstrumentSubbandCount = header.subbands;
    std::vector<uint32_t> type1Carkits;
    for (size_t i = 0; i < header.type1 && i < kLteCaV5Type1PlanRecords; ++i) {
        type1Carkits.push_back(
            RecordCarkit(plan.type1Record[i].route, plan.type1Record[i].pathMask, isRx));
    }
    std::vector<uint32_t> type2Carkits;
    for (size_t j = 0; j < header.type2 && j < kLteCaV5Type2PlanRecords; ++j) {
        type2Carkits.push_back(
            RecordCarkit(plan.type2Record[j].route, plan.type2Record[j].pathMask, isRx));
    }
    for (size_t s = 0; s < header.subbands && s < kLtePathLossFrequencies; ++s) {
        LteFhcCaV5RxInstrumentSubband& block = plan.rxInstrumentSubband[s];
        block.frequencyOffset = m_frequencyOffset;
        block.secondOffset = 0;
        for (size_t i = 0; i < type1Carkits.size(); ++i) {
            const LteFhcCaV3Type1Record& record = plan.type1Record[i];
            block.dlFrequency = record.dlFrequency[s];
            LteFhcCaV5Type1InstrumentEntry& entry = block.type1[i];
            entry.carkit = type1Carkits[i];
            FillType1Cells(entry, record.route);
            ++block.type1Count;
        }
        for (size_t j = 0; j < type2Carkits.size(); ++j) {
            const LteFhcCaV3Type2Record& record = plan.type2Record[j];
            const uint16_t route = record.route;
            const uint8_t p = PathSelOfMask(record.pathMask);
            block.dlFrequency = record.dlFrequency[s];
            LteFhcCaV5Type2InstrumentEntry& entry = block.type2[j];
            entry.carkit = type2Carkits[j];
            FillType2Cells(entry, route, p);
            ++block.type2Count;
        }
    }
}

void CLteAgcCaV5Class::EvaluateCalibrationResult(const LteFhcCaV5BandPlan& plan,
                                                 CMmrfCarkitMappingAgent& carkits) {
    Log(ItemHandleId(), "CLteAgcCaV5Class::EvaluateCalibrationResult()");
    m_carkits = &carkits;
    EvaluateCaType1CalibrationResult(plan);
    EvaluateCaType2CalibrationResult(plan);
}

void CLteAgcCaV5Class::EvaluateCaType1CalibrationResult(const LteFhcCaV5BandPlan& plan) {
    if (plan.type1ResultCount == 0) {
        return;
    }
    const RxHeader header = ReadHeader(plan);
    Log(ItemHandleId(), "CLteAgcCaV5Class::EvaluateCaType1CalibrationResult() Band %d",
        header.band);
    const size_t count =
        std::min<size_t>({plan.type1ResultCount, header.type1, kLteCaV5Type1PlanRecords});
    EvaluateType1Results(plan.type1Result, plan.type1Record, count, header.band);
}

void CLteAgcCaV5Class::EvaluateCaType1Route(const LteFhcCaV3Type1Record& record,
                                            const LteFhcCaV3Type1Result& result, uint16_t band) {
    static constexpr char kOperation[] = "EvaluateCaType1CalibrationResult";
    const uint16_t r = result.route;
    CQUORCalLteFhcRxRptHelper table(Owner(), ItemHandleId(), band, r, "[LTE AGC Calibration]",
                                    "Type1", GetRouteElnaType(r, 0), GetRouteElnaType(r, 1));
    const uint8_t nN = GetType1StepCount(r, 0);
    const uint8_t nL = GetType1StepCount(r, 1);
    const bool paths[2] = {(record.pathMask & 1u) != 0,
                           (record.pathMask & 2u) != 0 && !m_skipRxdPathCheck};
    const bool shared =
        GetRouteElnaType(r, 0) == GetRouteElnaType(r, 1) && !TwoPortRun() && paths[0] && paths[1];
    const LteCaV5Type1StepTable* steps[2] = {Type1Of(r, 0), Type1Of(r, 1)};
    for (size_t f = 0; f < result.frequencyCount && f < kLtePathLossFrequencies; ++f) {
        const uint16_t frequency = record.dlFrequency[f];
        if (SkipsRxSubband(band, r, frequency)) {
            continue;
        }
        const double cableLoss = RouteDiversityCableLoss(r, band, frequency);
        auto& loss = m_records[r].type1.loss[f];
        const LteFhcCaV3Type1Subband& rssi = result.subband[f];
        // What this sub-band measured, by path and LNA mode.
        bool hpmMeasured[2][kLteCaV5LnaModes] = {};
        bool lpmMeasured[2][kLteCaV5LnaModes] = {};
        int16_t lpmRssi[2][kLteCaV5LnaModes] = {};
        int16_t lpmPower[2][kLteCaV5LnaModes] = {};
        std::vector<CQUORCalLteFhcRxRptHelper::Row> rows;
        const auto addRow = [&](size_t at, uint8_t path,
                                const CQUORCalLteFhcRxRptHelper::Row& row) {
            if (shared && path == 1 && at < rows.size()) {
                rows[at].diversityRssiDbm = row.diversityRssiDbm;
                rows[at].diversityResultDb = row.diversityResultDb;
                return;
            }
            rows.push_back(row);
        };
        for (uint8_t path = 0; path < 2; ++path) {
            if (!paths[path]) {
                continue;
            }
            const int16_t* values = path == 0 ? rssi.main : rssi.diversity;
            for (uint8_t s = 0; s < nN; ++s) {
                Owner().CheckIfUserTerminate();
                const int16_t loss0 = MeasuredLoss(
                    &loss[path][s][kLteCaV3Hpm], record.hpmCellPower[s], values[s], path, cableLoss,
                    kOperation, path == 0 ? "AGC gain offset" : "AGC gain offset RXD");
                hpmMeasured[path][s] = true;
                const uint8_t mode = steps[path] != nullptr
                                         ? steps[path]->reportedLnaMode[path][0][s]
                                         : kNotApplicable;
                addRow(s, path,
                       StepRow(frequency, record.hpmCellPower[s], path, values[s], loss0,
                               kNotApplicable, mode, kNotApplicable,
                               steps[path] != nullptr ? steps[path]->elnaBypass[path][0][s]
                                                      : kNotApplicable,
                               0));
            }
        }
        for (uint8_t path = 0; path < 2; ++path) {
            if (!paths[path] || steps[path] == nullptr) {
                continue;
            }
            const int16_t* values = path == 0 ? rssi.main : rssi.diversity;
            for (uint8_t t = 0; t < nL; ++t) {
                const uint8_t m = steps[path]->measuredLnaMode[path][1][t];
                lpmRssi[path][m] = values[7 + t];
                lpmPower[path][m] = record.lpmCellPower[t];
                MeasuredLoss(&loss[path][m][kLteCaV3Lpm], record.lpmCellPower[t], values[7 + t],
                             path, cableLoss, kOperation,
                             path == 0 ? "AGC gain offset LPM" : "AGC gain offset LPM RXD");
                lpmMeasured[path][m] = true;
            }
            DeriveLowPowerLosses(loss[path], hpmMeasured[path], lpmMeasured[path],
                                 GetRouteElnaType(r, path), kOperation, r);
        }
        const size_t lpmRowsAt = rows.size();
        for (uint8_t path = 0; path < 2; ++path) {
            if (!paths[path]) {
                continue;
            }
            for (uint8_t m = 0; m < nN; ++m) {
                const uint8_t mode = steps[path] != nullptr
                                         ? steps[path]->reportedLnaMode[path][0][m]
                                         : kNotApplicable;
                addRow(lpmRowsAt + m, path,
                       StepRow(frequency, lpmPower[path][m], path, lpmRssi[path][m],
                               loss[path][m][kLteCaV3Lpm], kNotApplicable, mode, kNotApplicable,
                               steps[path] != nullptr ? steps[path]->elnaBypass[path][0][m]
                                                      : kNotApplicable,
                               1));
            }
        }
        for (const auto& row : rows) {
            table.Add(row);
        }
    }
}

void CLteAgcCaV5Class::EvaluateCaType2CalibrationResult(const LteFhcCaV5BandPlan& plan) {
    if (plan.type2ResultCount == 0) {
        return;
    }
    const RxHeader header = ReadHeader(plan);
    Log(ItemHandleId(), "CLteAgcCaV5Class::EvaluateCaType2CalibrationResult() Band %d",
        header.band);
    const size_t count =
        std::min<size_t>({plan.type2ResultCount, header.type2, kLteCaV5Type2PlanRecords});
    EvaluateType2Results(plan.type2Result, plan.type2Record, count, header.band);
}

void CLteAgcCaV5Class::EvaluateCaType2aElnaCalibrationResult(const LteFhcCaV3Type2Record& record,
                                                             const LteFhcCaV3Type2Result& result,
                                                             uint16_t band) {
    const Type2Kind& kKind = kPartialOnKind;
    Log(ItemHandleId(), "CLteAgcCaV5Class::EvaluateCaType2aElnaCalibrationResult() Band %d", band);
    const uint16_t r = record.route;
    ForEachType2Path(
        record, result, band, kKind,
        [&](uint8_t a, size_t f, double cableLoss, size_t& index, const RowSink& sink) {
            const LteCaV5Type2StepTable* steps = Type2Of(r, a);
            const uint8_t nN = GetPartialOnStepCount(r, a, 0);
            const uint8_t nL = GetPartialOnStepCount(r, a, 1);
            const LteFhcCaV3Type2Values& rssi = result.subband[f][a];
            auto& table = m_records[r].type2.path[f][a].partialOn;
            const uint16_t frequency = record.dlFrequency[f];
            for (uint8_t srx = 0; srx < kLteCaV3Srx; ++srx) {
                bool hpmMeasured[kLteCaV5LnaModes] = {};
                bool lpmMeasured[kLteCaV5LnaModes] = {};
                int16_t lpmRssi[kLteCaV5LnaModes] = {};
                int16_t lpmPower[kLteCaV5LnaModes] = {};
                const auto row = [&](int16_t power, int16_t value, int16_t loss, uint8_t s,
                                     int8_t powerMode) {
                    const uint8_t mode = steps->partialOnReportedLnaMode[0][s];
                    sink(index++, a,
                         StepRow(frequency, power, a, value, loss, srx,
                                 srx == 0 ? mode : kNotApplicable, srx == 1 ? mode : kNotApplicable,
                                 steps->partialOnElnaBypass[0][s], powerMode));
                };
                for (uint8_t s = 0; s < nN; ++s) {
                    Owner().CheckIfUserTerminate();
                    const int16_t power = GetPartialOnStepCellPower(r, a, 0, s);
                    const int16_t loss =
                        MeasuredLoss(&table[srx][s][kLteCaV3Hpm], power, rssi.partialOnHpm[srx][s],
                                     a, cableLoss, kKind.operation, "AGC gain offset");
                    hpmMeasured[s] = true;
                    row(power, rssi.partialOnHpm[srx][s], loss, s, 0);
                }
                for (uint8_t t = 0; t < nL; ++t) {
                    const uint8_t m = steps->partialOnMeasuredLnaMode[1][t];
                    const int16_t power = GetPartialOnStepCellPower(r, a, 1, t);
                    lpmRssi[m] = rssi.partialOnLpm[srx][t];
                    lpmPower[m] = power;
                    MeasuredLoss(&table[srx][m][kLteCaV3Lpm], power, rssi.partialOnLpm[srx][t], a,
                                 cableLoss, kKind.operation, "AGC gain offset LPM");
                    lpmMeasured[m] = true;
                }
                DeriveLowPowerLosses(table[srx], hpmMeasured, lpmMeasured, GetRouteElnaType(r, a),
                                     kKind.operation, r);
                for (uint8_t m = 0; m < nN; ++m) {
                    row(lpmPower[m], lpmRssi[m], table[srx][m][kLteCaV3Lpm], m, 1);
                }
            }
        });
}

void CLteAgcCaV5Class::DecorateGainByGainRow(CQUORCalLteFhcRxRptHelper::Row& row, uint16_t route,
                                             uint8_t path, uint8_t srx, uint8_t step) const {
    const LteCaV5Type2StepTable* steps = Type2Of(route, path);
    (path == 0 ? row.diversityRssiDbm : row.mainRssiDbm) =
        CQUORCalLteFhcRxRptHelper::kNotApplicableReal;
    (path == 0 ? row.diversityResultDb : row.mainResultDb) =
        CQUORCalLteFhcRxRptHelper::kNotApplicableReal;
    row.powerMode = 0;
    if (steps == nullptr || step >= kLteCaV5GbgSteps) {
        return;
    }
    row.pccMode = steps->gbgReportedLnaMode[0][0][step];
    row.sccMode = steps->gbgReportedLnaMode[0][1][step];
    row.elnaBypass = steps->gbgElnaBypass[0][srx][step];
}

std::unique_ptr<CQUORCalLteFhcRxRptHelper> CLteAgcCaV5Class::MakeType2Table(
    uint16_t band, uint16_t route, const char* section, const char* label, uint16_t mask) {
    // A single-path table names only its path's eLNA type.
    const int8_t none = CQUORCalLteFhcRxRptHelper::kNoElna;
    return std::make_unique<CQUORCalLteFhcRxRptHelper>(
        Owner(), ItemHandleId(), band, route, section, label,
        mask == 2 ? none : GetRouteElnaType(route, 0),
        mask == 1 ? none : GetRouteElnaType(route, 1));
}

void CLteAgcCaV5Class::EvaluateCaType2bElnaCalibrationResultEnableLPM(
    const LteFhcCaV3Type2Record& record, const LteFhcCaV3Type2Result& result, uint16_t band) {
    const Type2Kind& kKind = kGainByGainLpmKind;
    const uint16_t r = record.route;
    const LteCaV5GbgDerivationPhone phone{HasOldRfdeCalVersion(), LteCapability().bandMapFlag == 9};
    ForEachType2Path(
        record, result, band, kKind,
        [&](uint8_t a, size_t f, double cableLoss, size_t& index, const RowSink& sink) {
            const LteCaV5Type2StepTable* steps = Type2Of(r, a);
            const uint8_t nG = GetGainByGainStepCount(r, a, 0);
            const uint8_t nL = GetGainByGainStepCount(r, a, 1);
            const LteFhcCaV3Type2Values& rssi = result.subband[f][a];
            auto& table = m_records[r].type2.path[f][a].gainByGain;
            const uint16_t frequency = record.dlFrequency[f];
            bool hpmMeasured[kLteCaV5LnaModes][kLteCaV5LnaModes] = {};
            for (uint8_t s = 0; s < nG; ++s) {
                const auto [m1, m2] = GetGainByGainLnaModePair(r, a, 0, s);
                hpmMeasured[m1][m2] = true;
            }
            for (uint8_t srx = 0; srx < kLteCaV3Srx; ++srx) {
                bool lpmMeasured[kLteCaV5LnaModes][kLteCaV5LnaModes] = {};
                int16_t lpmRssi[kLteCaV5LnaModes][kLteCaV5LnaModes] = {};
                for (uint8_t s = 0; s < nL; ++s) {
                    const auto [m1, m2] = GetGainByGainLnaModePair(r, a, 1, s);
                    const int16_t power = GetGainByGainStepCellPower(r, a, 1, s);
                    lpmRssi[m1][m2] = rssi.gainByGainLpm[srx][s];
                    const int16_t loss = MeasuredLoss(&table[srx][m1][m2][kLteCaV3Lpm], power,
                                                      rssi.gainByGainLpm[srx][s], a, cableLoss,
                                                      kKind.operation, "AGC gain offset", false);
                    lpmMeasured[m1][m2] = true;
                    sink(index++, a,
                         StepRow(frequency, power, a, rssi.gainByGainLpm[srx][s], loss, srx,
                                 steps->gbgReportedLnaMode[1][0][s],
                                 steps->gbgReportedLnaMode[1][1][s],
                                 steps->gbgElnaBypass[0][srx][s], 1));
                }
                for (const LteCaV5GbgLpmDerivation& entry :
                     LteCaV5GbgLpmDerivationTable(GetRouteElnaType(r, a), phone)) {
                    const LteCaV2ModePair k = entry.reference;
                    RequireMeasured(
                        hpmMeasured[k.first][k.second] && lpmMeasured[k.first][k.second],
                        kKind.operation, r, k.first);
                    const int16_t offset =
                        static_cast<int16_t>(table[srx][k.first][k.second][kLteCaV3Hpm] -
                                             table[srx][k.first][k.second][kLteCaV3Lpm]);
                    for (const LteCaV2ModePair& pair : LteCaV5GbgDerivedPairs(entry, srx)) {
                        RequireMeasured(hpmMeasured[pair.first][pair.second], kKind.operation, r,
                                        pair.first);
                        int16_t& value = table[srx][pair.first][pair.second][kLteCaV3Lpm];
                        StoreEntry(
                            &value,
                            static_cast<double>(table[srx][pair.first][pair.second][kLteCaV3Hpm]) -
                                offset,
                            kKind.operation, "AGC gain offset", false);
                        const uint8_t t =
                            FindLteCaV5GainByGainStep(*steps, pair.first, pair.second);
                        sink(index++, a,
                             StepRow(frequency, 0, a, lpmRssi[pair.first][pair.second], value, srx,
                                     steps->gbgReportedLnaMode[0][0][t],
                                     steps->gbgReportedLnaMode[0][1][t],
                                     steps->gbgElnaBypass[0][srx][t], 1));
                    }
                }
            }
        });
}

}  // namespace QUORCalibrationLibrary
