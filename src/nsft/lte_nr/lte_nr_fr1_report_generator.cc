/*
 * Turns the measured results of LTE and NR FR1 list-mode steps into judged report rows, and a
 * failed result into a step that can be run again. GetTxStepReport and GetRxStepReport look a step
 * up in the shared report store, so the store must be filled before they are called. The check
 * methods take such a report, use its power step index to find which checks the test case asks
 * for, write rows through the report manager and combine the row results into one pass flag. SEM
 * and flatness switch the manager's callback property off for some rows and leave it at 1. The
 * fail-step builders combine test case, report and route lookups into a TestStep with its
 * instrument port.
 */
#include "nsft/lte_nr/lte_nr_fr1_report_generator.h"

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/report/report_manager.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "target/nsft_feature_manager.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr int32_t kFailLevel = 5;
constexpr int32_t kInfoLevel = 2;
// Rows written while it is 0 go to the log and the report files, not to the caller's callback.
constexpr int kCallbackProperty = 50;

// Maps 0 to LTE and any other value to NR, so an unexpected RAT shows up as NR in the log lines.
const char* RatName(int32_t rat) {
    return rat == 0 ? "LTE" : "NR";
}

constexpr int kLteBandwidth5Mhz = 2;  // the LTE bandwidth index of 5 MHz
// Compared with a strict "greater than": a power of exactly 23.0 dBm keeps the ordinary limits,
// 23.1 dBm moves to the class 2 ones.
constexpr double kAclrClass2AboveDbm = 23.0;

// The power step configuration a report belongs to, or null when its index lies past the case's
// list. The pointer refers into the test case's own vector, so it must not be kept beyond a change
// of that list.
const TxTestStepCfg* PowerStepOf(const TxTestcase& testcase, const TxStepReport& report) {
    return report.powerStepIndex < testcase.txTestStepCfg.size()
               ? &testcase.txTestStepCfg[report.powerStepIndex]
               : nullptr;
}
}  // namespace

// The first index is the side, lower then upper. It has to match the layout of semDelta and
// semPeak, where the upper values follow the kSemAreaCount lower ones, because ReportSem uses the
// same side number for both name and value.
const char* const kSemDeltaItems[2][kSemAreaCount] = {
    {"SEMLowerPeakPowerDelta1", "SEMLowerPeakPowerDelta2", "SEMLowerPeakPowerDelta3",
     "SEMLowerPeakPowerDelta4"},
    {"SEMUpperPeakPowerDelta1", "SEMUpperPeakPowerDelta2", "SEMUpperPeakPowerDelta3",
     "SEMUpperPeakPowerDelta4"}};
const char* const kSemPeakItems[2][kSemAreaCount] = {
    {"SEMLowerPeakPower1", "SEMLowerPeakPower2", "SEMLowerPeakPower3", "SEMLowerPeakPower4"},
    {"SEMUpperPeakPower1", "SEMUpperPeakPower2", "SEMUpperPeakPower3", "SEMUpperPeakPower4"}};

// The third value is the base index into the ACLR limit kinds, and ReportAclr adds 1 for class 2.
// LTE therefore uses kinds 2 and 3, NR kinds 0 and 1.
const LteNrTxReportRow kLteTxReportRow = {kStepRatLte, false, 2, false};
const LteNrTxReportRow kNrTxReportRow = {kStepRatNrFr1, true, 0, true};

// Fills all entries of limits, even when the returned count is smaller. Callers must loop up to
// the count and not up to kSemAreaCount, or they would judge a region that does not apply.
int LteNrSemRegionLimits(const SemCriteria& criteria, uint32_t rat, uint8_t reportBandwidth,
                         uint32_t firstBandwidthMhz, double limits[kSemAreaCount]) {
    if (rat == kStepRatLte) {
        // A bandwidth index outside the table is treated as 5 MHz, which keeps the array access in
        // range and yields the full region count.
        const int b = reportBandwidth < kLteBandwidthCount ? reportBandwidth : kLteBandwidth5Mhz;
        for (int a = 0; a < kSemAreaCount; ++a) {
            limits[a] = criteria.lteArea[a][b];
        }
        // Index 1 gives one region fewer than the maximum; index 2 (5 MHz) and above give them
        // all.
        return b >= kLteBandwidth5Mhz ? kSemAreaCount : kSemAreaCount - 1;
    }
    // A bandwidth of 20 MHz selects group 0 and 100 MHz group 1. The 0 that ReportSem passes for
    // an empty bandwidth list also falls into group 1.
    const int group = firstBandwidthMhz >= 5 && firstBandwidthMhz <= 40 ? 0 : 1;
    for (int a = 0; a < kSemAreaCount; ++a) {
        limits[a] = criteria.nrArea[group][a];
    }
    return kSemAreaCount;
}

// Results are joined with "&=" and not "&&", so a failed item does not stop the later rows from
// being written. An index outside the case's power steps gives false without writing a row.
bool LteNrFr1ReportGenerator::ReportModulationQuality(const CommonTestInfo& info,
                                                      const TxTestcase& testcase,
                                                      const TxStepReport& report,
                                                      const LteNrTxReportRow& row) {
    const TxTestStepCfg* cfg = PowerStepOf(testcase, report);
    if (cfg == nullptr) {
        return false;
    }
    const ModulationCriteria& c = info.txCheckCriteria.modulation;
    const bool bift = info.enableBift != 0;
    // Instrument values count when BIFT is off, or when BIFT is on and a parallel instrument test
    // is requested. With BIFT on and no instrument, the instrument's EVM row is left out and the
    // BIFT one remains.
    const bool withInstrument = !bift || info.enableBiftTestWithInstrument != 0;
    bool pass = true;
    if (cfg->evmCheck) {
        // An mcsMode beyond the modulation table takes the limit of entry 0, so the array is not
        // read past its end.
        const double limit = c.maxEvm[cfg->mcsMode < kModulationCount ? cfg->mcsMode : 0];
        if (withInstrument) {
            pass &= m_reportManager->CheckUpperAndReport("EVM-RMS", "%", report.evm, limit);
        }
        if (bift) {
            pass &= m_reportManager->CheckUpperAndReport("EVM-RMSBift", "%", report.evmBift, limit);
        }
    }
    // Held in a lambda because the row's position differs by RAT: LTE calls it after the IQ
    // offset, NR after the phase error. Exactly one of the two calls below runs. The row depends
    // on the EVM check and is dropped under BIFT, even when the instrument measures too.
    const auto frequencyError = [&] {
        if (cfg->evmCheck && !bift) {
            pass &= m_reportManager->CheckAndReport("FrequencyError", "ppm", report.frequencyError,
                                                    c.maxFrequencyError, c.minFrequencyError);
        }
    };
    if (cfg->gainErrCheck) {
        pass &= m_reportManager->CheckAndReport("IQOffset", "dB", report.iqOffset, c.maxIqOffset,
                                                c.minIqOffset);
    }
    if (!row.frequencyErrorLast) {
        frequencyError();
    }
    // The gain error switch governs two rows, the IQ offset above and the magnitude error here.
    // They are separate blocks so that the LTE frequency error can be written between them.
    if (cfg->gainErrCheck) {
        pass &= m_reportManager->CheckAndReport("MagnitudeError", "%", report.magnitudeError,
                                                c.maxMagnitudeError, c.minMagnitudeError);
    }
    if (cfg->phaseErrCheck) {
        pass &= m_reportManager->CheckAndReport("PhaseError", "degree", report.phaseError,
                                                c.maxPhaseError, c.minPhaseError);
    }
    if (row.frequencyErrorLast) {
        frequencyError();
    }
    return pass;
}

// Gives true without a row when the ACLR check is off, and also when the step index is out of
// range, where ReportModulationQuality would give false.
bool LteNrFr1ReportGenerator::ReportAclr(const CommonTestInfo& info, const TxTestcase& testcase,
                                         const TxStepReport& report, double power,
                                         const LteNrTxReportRow& row) {
    const TxTestStepCfg* cfg = PowerStepOf(testcase, report);
    if (cfg == nullptr || !cfg->aclrCheck) {
        return true;
    }
    // Class 2 needs both the setting and the caller's power above the threshold. At 24 dBm with
    // the setting on, LTE uses E-UTRA kind 3 with UTRA kinds 6 and 7; with it off, kind 2 with
    // kinds 4 and 5.
    const bool class2 = info.enableCheckAclrByPowerClass && power > kAclrClass2AboveDbm;
    const AclrCriteria& c = info.txCheckCriteria.aclr;
    const AclrLimits& eutra = c.kinds[row.eutraAclrKind + (class2 ? 1 : 0)];
    const AclrLimits& utra1 = c.kinds[class2 ? 6 : 4];
    const AclrLimits& utra2 = c.kinds[class2 ? 7 : 5];
    const bool bift = info.enableBift != 0;
    const bool withInstrument = !bift || info.enableBiftTestWithInstrument != 0;
    bool pass = true;
    if (withInstrument) {
        pass &= m_reportManager->CheckAndReport("ACLRLowerEUtra", "dB", report.aclr[0],
                                                eutra.maxLower, eutra.minLower);
        pass &= m_reportManager->CheckAndReport("ACLRUpperEUtra", "dB", report.aclr[1],
                                                eutra.maxUpper, eutra.minUpper);
    }
    // The UTRA rows exist only without BIFT. Under BIFT the phone's own E-UTRA pair is judged
    // against the same E-UTRA limits as the instrument's pair.
    if (!bift) {
        pass &= m_reportManager->CheckAndReport("ACLRLowerUtra1", "dB", report.aclr[2],
                                                utra1.maxLower, utra1.minLower);
        pass &= m_reportManager->CheckAndReport("ACLRUpperUtra1", "dB", report.aclr[3],
                                                utra1.maxUpper, utra1.minUpper);
        pass &= m_reportManager->CheckAndReport("ACLRLowerUtra2", "dB", report.aclr[4],
                                                utra2.maxLower, utra2.minLower);
        pass &= m_reportManager->CheckAndReport("ACLRUpperUtra2", "dB", report.aclr[5],
                                                utra2.maxUpper, utra2.minUpper);
    } else {
        pass &= m_reportManager->CheckAndReport("ACLRLowerEUtraBift", "dB", report.aclrBiftLower,
                                                eutra.maxLower, eutra.minLower);
        pass &= m_reportManager->CheckAndReport("ACLRUpperEUtraBift", "dB", report.aclrBiftUpper,
                                                eutra.maxUpper, eutra.minUpper);
    }
    return pass;
}

bool LteNrFr1ReportGenerator::ReportSem(const CommonTestInfo& info, const TxTestcase& testcase,
                                        const TxStepReport& report, const LteNrTxReportRow& row) {
    const TxTestStepCfg* cfg = PowerStepOf(testcase, report);
    if (cfg == nullptr || !cfg->semCheck) {
        return true;
    }
    double limits[kSemAreaCount] = {};
    // The first bandwidth matters to the NR limits only; LTE goes by the bandwidth index in the
    // report.
    const uint32_t first = testcase.bandwidthList.empty() ? 0 : testcase.bandwidthList.front();
    const int regions =
        LteNrSemRegionLimits(info.txCheckCriteria.sem, row.rat, report.bandwidth, first, limits);
    // Lower regions are semPeak[0..3], upper ones semPeak[4..7]; the deltas alike.
    bool over = false;
    // One region over its limit on either side is enough to set the flag. A peak equal to its
    // limit is not over.
    for (int a = 0; a < regions; ++a) {
        over |= report.semPeak[a] > limits[a] || report.semPeak[kSemAreaCount + a] > limits[a];
    }
    // The order of these property changes decides what the caller's callback sees. The SEM flag is
    // kept from it, the deltas reach it for NR but not for LTE, and the peaks reach it for both.
    // Moving a row across one of the switches changes the callback output.
    m_reportManager->SetProperty(kCallbackProperty, 0);
    bool pass = m_reportManager->ReportFailFlag("SEM", over ? 1 : 0);
    if (row.semRowsToCallbackAfterFlag) {
        m_reportManager->SetProperty(kCallbackProperty, 1);
    }
    for (int side = 0; side < 2; ++side) {
        for (int a = 0; a < regions; ++a) {
            m_reportManager->ReportValue(kSemDeltaItems[side][a], "dB",
                                         report.semDelta[side * kSemAreaCount + a]);
        }
    }
    // Needed for LTE, where the property is still 0 here. It also restores the value for whatever
    // is reported next.
    m_reportManager->SetProperty(kCallbackProperty, 1);
    for (int side = 0; side < 2; ++side) {
        for (int a = 0; a < regions; ++a) {
            pass &= m_reportManager->CheckUpperAndReport(
                kSemPeakItems[side][a], "dBm", report.semPeak[side * kSemAreaCount + a], limits[a]);
        }
    }
    return pass;
}

// Switches four report types off when a manager is given; nothing in this class switches them on
// again, so a user who needs one must enable it after construction. The type information is
// printed last and so comes after these changes. The report store is held as a plain pointer and
// must outlive this object.
LteNrFr1ReportGenerator::LteNrFr1ReportGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                                                 ReportManager* reportManager,
                                                 LteNrStepReports* reports)
    : ReportGenerator(handleId, logger, reportManager), m_reports(reports) {
    if (reportManager != nullptr) {
        for (const E_REPORT_TYPE type :
             {REPORT_TYPE_QYX_LOG, REPORT_TYPE_REPORT, REPORT_TYPE_EXT_CB, REPORT_TYPE_UT_REPORT}) {
            reportManager->SetReportTypeEnable(type, false);
        }
        reportManager->PrintReportTypeInformation();
    }
}

// The result is an untyped pointer to a TxStepReport, and the caller has to cast it to that type.
// An entry without a test case is rejected before the store is searched. Both failures give null
// and a log line, so callers must test the result.
const void* LteNrFr1ReportGenerator::GetTxStepReport(const ListModeStepInfo& entry) {
    const Fr1StepParam& p = entry.fr1Param;
    const char* what = entry.testcase == nullptr ? "Testcase pinter is NULL" : nullptr;
    const TxStepReport* report = what == nullptr ? m_reports->FindTx(entry) : nullptr;
    if (report == nullptr) {
        // One log call serves both failures: what still being null here means the search ran and
        // found nothing.
        m_logger->Log(kFailLevel,
                      "[GetTxStepReport] %s - Rat:(%s), Testcase:(%u), UlFrequency:(%u), "
                      "DlFrequency:(%u), Bandwidth:(%u), Route:(%u), StepIndex:(%u)",
                      what != nullptr ? what : "Step report not found", RatName(entry.rat),
                      entry.testCaseNo, p.ulFrequency, static_cast<uint32_t>(p.dlFrequency),
                      entry.bandwidth, p.route, entry.powerStepIndex);
    }
    return report;
}

bool LteNrFr1ReportGenerator::IsRxReportAction(uint32_t listModeAction) {
    return listModeAction == DUT_LIST_MODE_ACTION_TYPE_RSSI_RX ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
}

// Works like GetTxStepReport, but the pointer refers to an RxStepReport and the log line also
// names the antenna mask.
const void* LteNrFr1ReportGenerator::GetRxStepReport(const ListModeStepInfo& entry) {
    const Fr1StepParam& p = entry.fr1Param;
    const char* what = entry.testcase == nullptr ? "Testcase pinter is NULL" : nullptr;
    const RxStepReport* report = what == nullptr ? m_reports->FindRx(entry) : nullptr;
    if (report == nullptr) {
        m_logger->Log(kFailLevel,
                      "[GetRxStepReport] %s - Rat:(%s), Testcase:(%u), UlFrequency:(%u), "
                      "DlFrequency:(%u), Bandwidth:(%u), Route:(%u), StepIndex:(%u), "
                      "AntMask:(%u)",
                      what != nullptr ? what : "Step report not found", RatName(entry.rat),
                      entry.testCaseNo, p.ulFrequency, static_cast<uint32_t>(p.dlFrequency),
                      entry.bandwidth, p.route, entry.powerStepIndex, p.antennaMask);
    }
    return report;
}

// The Tx counterpart of IsRxReportAction. An action that passes here belongs with GetTxStepReport,
// whose pointer has a different type from the Rx one, so the two lists must not overlap.
bool LteNrFr1ReportGenerator::IsTxReportAction(uint32_t listModeAction) {
    return listModeAction == DUT_LIST_MODE_ACTION_TYPE_SYNC_TX ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE ||
           listModeAction == DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX;
}

// Judges the RSSI against a window around the configured downlink power, with separate ranges for
// the two receive paths. With a power of -60 dBm, a high range of 3 and a low range of 5, the
// window runs from -65 to -57 dBm. An invalid step index gives false, a disabled check true.
bool LteNrFr1ReportGenerator::ReportRxRssi(const CommonTestInfo& info, const RxTestcase& testcase,
                                           const RxStepReport& report) {
    if (report.powerStepIndex >= testcase.rxTestStepCfg.size()) {
        return false;
    }
    const RxTestStepCfg& cfg = testcase.rxTestStepCfg[report.powerStepIndex];
    if (!cfg.rssiCheck) {
        return true;
    }
    const RssiCriteria& c = info.rxCheckCriteria.rssi;
    const double p = cfg.dlPower;
    bool pass = true;
    // Bit 0 of the result mask stands for PRx and bit 1 for DRx. A path without its bit is neither
    // reported nor judged, so a mask of 0 gives true.
    if (report.resultAntennaMask & 1) {
        pass &= m_reportManager->CheckAndReport("PRxRSSI", "dBm", report.prxRssi,
                                                p + c.rssiHighRange[0], p - c.rssiLowRange[0]);
    }
    if (report.resultAntennaMask & 2) {
        pass &= m_reportManager->CheckAndReport("DRxRSSI", "dBm", report.drxRssi,
                                                p + c.rssiHighRange[1], p - c.rssiLowRange[1]);
    }
    return pass;
}

// The sensitivity rows decide the result. The tone frequency errors and the RSSI are written as
// plain values and cannot fail the step.
bool LteNrFr1ReportGenerator::ReportRxSensitivity(const RxTestcase& testcase,
                                                  const RxStepReport& report,
                                                  const CommonTestInfo& /*info*/,
                                                  TestSettings& settings, bool frequencyInKhz) {
    if (report.powerStepIndex >= testcase.rxTestStepCfg.size()) {
        return false;
    }
    if (!testcase.rxTestStepCfg[report.powerStepIndex].snrCheck) {
        return true;
    }
    // The flag tells the unit of the case's frequency, kHz or 100 kHz. Both 2140000 with the flag
    // and 21400 without it give 2.14 GHz; a wrong flag would scale the ppm values by 100.
    const double carrierHz =
        static_cast<double>(testcase.frequency) * (frequencyInKhz ? 1000.0 : 100000.0);
    NsftFeatureRx4ToneSens* fourTone =
        settings.featureManager ? settings.featureManager->Rx4ToneSens() : nullptr;
    const bool perTone =
        fourTone != nullptr && fourTone->IsEnabled() && fourTone->IsToneResultReportSupported();
    // The number of tone rows per path: 0 when the feature is absent, disabled or cannot report
    // tones, 4 for a tone count of 4, and 1 for any other count.
    const uint32_t tones = perTone ? (fourTone->GetToneCount() == 4 ? 4 : 1) : 0;

    struct Path {
        uint8_t bit;
        const char* name;
        double value, upper, lower, rssi;
        int errorOffset;
    };
    // Limits come from the test case and differ per path. The last value is the path's place
    // within a tone's pair of frequency errors, 0 for PRx and 1 for DRx.
    const Path paths[] = {
        {1, "PRx", report.prxSensitivity, testcase.maxSensitivity, testcase.minSensitivity,
         report.prxRssi, 0},
        {2, "DRx", report.drxSensitivity, testcase.drxMaxSensitivity, testcase.drxMinSensitivity,
         report.drxRssi, 1},
    };
    bool pass = true;
    for (const Path& path : paths) {
        if ((report.resultAntennaMask & path.bit) == 0) {
            continue;
        }
        const std::string item = std::string(path.name) + "Sensitivity";
        pass &= m_reportManager->CheckAndReport(item.c_str(), "dBm", path.value, path.upper,
                                                path.lower);
        // Besides skipping the tone rows when there are none, this prevents a division by zero for
        // a case without a frequency. The path's RSSI row is skipped as well.
        if (tones == 0 || carrierHz <= 0) {
            continue;
        }
        for (uint32_t tone = 0; tone < tones; ++tone) {
            const std::string error = item + "FrequencyError" + std::to_string(tone + 1);
            // The errors are stored in pairs per tone, so the third tone of DRx is element 2 * 2 +
            // 1 = 5. The value is turned from Hz into ppm of the carrier: 214 Hz at 2.14 GHz gives
            // 0.1 ppm.
            m_reportManager->ReportValue(
                error.c_str(), "ppm",
                report.toneFrequencyError[2 * tone + path.errorOffset] * 1e6 / carrierHz);
        }
        m_reportManager->ReportValue((item + "RSSI").c_str(), "dBm", path.rssi);
    }
    return pass;
}

// The window is built from the caller's expected power and the step's two deltas, which are
// subtracted and added as positive distances: 20 dBm with a high delta of 2 and a low delta of 3
// allows 17 to 22 dBm.
bool LteNrFr1ReportGenerator::ReportTxPower(const CommonTestInfo& info, const TxTestcase& testcase,
                                            const TxStepReport& report, double expectedPower) {
    if (report.powerStepIndex >= testcase.txTestStepCfg.size()) {
        return false;
    }
    const TxTestStepCfg& cfg = testcase.txTestStepCfg[report.powerStepIndex];
    if (!cfg.txPowerCheck) {
        return true;
    }
    const double upper = expectedPower + cfg.powerHighDelta;
    const double lower = expectedPower - cfg.powerLowDelta;
    // Without BIFT the instrument's power alone decides. Under BIFT the phone's own value is
    // judged in any case, the instrument's too if requested, and both must lie in the same window.
    if (!info.enableBift) {
        return m_reportManager->CheckAndReport("TxPower", "dBm", report.txPower, upper, lower);
    }
    bool pass = true;
    if (info.enableBiftTestWithInstrument) {
        pass &= m_reportManager->CheckAndReport("TxPower", "dBm", report.txPower, upper, lower);
    }
    pass &= m_reportManager->CheckAndReport("TxPowerBift", "dBm", report.txPowerBift, upper, lower);
    return pass;
}

bool LteNrFr1ReportGenerator::ReportTxFlatness(const CommonTestInfo& info,
                                               const TxTestcase& testcase,
                                               const TxStepReport& report) {
    if (report.powerStepIndex >= testcase.txTestStepCfg.size()) {
        return false;
    }
    if (!testcase.txTestStepCfg[report.powerStepIndex].flatnessCheck) {
        return true;
    }
    const FlatnessCriteria& c = info.txCheckCriteria.flatness;
    struct Range {
        const char* flag;
        int8_t verdict;
        const char* item;
        double value, upper, lower;
    };
    // Ties each range's verdict to its measured value and limits, so that the two loops below go
    // through the ranges in the same order.
    const Range ranges[] = {
        {"RippleRange1", report.rippleRange1, "FlatnessRP1", report.flatnessRp1, c.maxRp1,
         c.minRp1},
        {"RippleRange2", report.rippleRange2, "FlatnessRP2", report.flatnessRp2, c.maxRp2,
         c.minRp2},
        {"RippleRange1to2", report.rippleRange1to2, "FlatnessRP12", report.flatnessRp12, c.maxRp12,
         c.minRp12},
        {"RippleRange2to1", report.rippleRange2to1, "FlatnessRP21", report.flatnessRp21, c.maxRp21,
         c.minRp21},
    };
    bool pass = true;
    // The four flags are written first with the callback off, then the values with it on. A failed
    // flag fails the step even if the value lies within its limits.
    m_reportManager->SetProperty(kCallbackProperty, 0);
    for (const Range& range : ranges) {
        pass &= m_reportManager->ReportFailFlag(range.flag, range.verdict);
    }
    m_reportManager->SetProperty(kCallbackProperty, 1);
    for (const Range& range : ranges) {
        // A verdict of -1 leaves out the value row and its limit check; the flag row for that
        // range was still written above.
        if (range.verdict != -1) {
            pass &= m_reportManager->CheckAndReport(range.item, "dB", range.value, range.upper,
                                                    range.lower);
        }
    }
    return pass;
}

// The port returned by GenerateTxFailStep is not needed here because it is also stored in the
// step. The queued step keeps a pointer to the test case, so the case must stay alive and in place
// until the list has been used.
void LteNrFr1ReportGenerator::QueueTxFailStep(const CommonTestInfo& info, TestSettings& settings,
                                              const TxTestcase& testcase,
                                              const TxStepReport& report, uint32_t rat,
                                              FailedStepList& failedSteps) {
    m_logger->Log(kInfoLevel,
                  "[CheckAndPrintReportTxStep] Generate fail step - Testcase:(%u), Band:(%u), "
                  "%s, PowerStepIndex:(%u)",
                  unsigned{testcase.testCaseNo}, unsigned{testcase.bandNo},
                  lte_nr::GetTestPathText(settings, report.route, 0).c_str(),
                  report.powerStepIndex);
    TestStep failed;
    GenerateTxFailStep(info, settings, testcase, report, &failed, rat);
    failedSteps.push_back(failed);
}

uint16_t LteNrFr1ReportGenerator::GenerateTxFailStep(const CommonTestInfo& info,
                                                     TestSettings& settings,
                                                     const TxTestcase& testcase,
                                                     const TxStepReport& report, TestStep* step,
                                                     uint32_t rat) {
    *step = TestStep{};
    // The step was reset just before, so fields not set below keep their defaults, and nothing
    // from an earlier use of the caller's object remains.
    step->rat = rat;
    step->testType = TEST_TYPE_PUSCH_TX;
    step->testcase = &testcase;
    step->bandwidth = testcase.bandwidthList.empty() ? 0 : testcase.bandwidthList.front();
    step->powerStepIndex = static_cast<uint8_t>(report.powerStepIndex);
    step->fr1Param.ulFrequency = testcase.ulFrequency;
    step->fr1Param.dlFrequency = static_cast<int32_t>(testcase.dlFrequency);
    step->fr1Param.route = report.route;
    step->fr1Param.antennaMask = 0;
    step->fr1Param.txCarkit =
        lte_nr::GetRouteCarkit(*m_logger, settings, 1, 0, report.route, nullptr);
    // Under BIFT no sync route is looked up and both receive car kits are set to 255. Otherwise
    // they come from the sync route that belongs to the Tx route, starting from the same 255.
    if (info.enableBift) {
        step->fr1Param.rxmCarkit = step->fr1Param.rxdCarkit = 255;
    } else {
        uint16_t syncRoute = 0xFFFF;
        uint8_t rxm = 255, rxd = 255;
        lte_nr::GetRxSyncRouteCarkit(*m_logger, settings, report.route, &syncRoute, &rxm, &rxd);
        step->fr1Param.rxmCarkit = rxm;
        step->fr1Param.rxdCarkit = rxd;
    }
    // Without a port handle the port keeps its default from the reset, and that default is
    // returned. The 0 in the call marks the Tx direction; GenerateRxFailStep passes 1.
    if (settings.rfPortHandle != nullptr) {
        step->instPortNo = settings.rfPortHandle->GetRfPort(
            m_handleId, testcase.bandNo, 0, static_cast<int8_t>(step->fr1Param.txCarkit));
    }
    return step->instPortNo;
}

// Unlike the Tx form, the test type and the antenna mask are taken from the report, since several
// kinds of Rx step share this method.
uint16_t LteNrFr1ReportGenerator::GenerateRxFailStep(const CommonTestInfo& info,
                                                     TestSettings& settings,
                                                     const RxTestcase& testcase,
                                                     const RxStepReport& report, TestStep* step,
                                                     uint32_t rat) {
    *step = TestStep{};
    step->rat = rat;
    step->testType = report.testType;
    step->testcase = &testcase;
    step->bandwidth = testcase.bandwidthList.empty() ? 0 : testcase.bandwidthList.front();
    step->powerStepIndex = static_cast<uint8_t>(report.powerStepIndex);
    step->fr1Param.ulFrequency = testcase.ulFrequency;
    step->fr1Param.dlFrequency = static_cast<int32_t>(testcase.dlFrequency);
    step->fr1Param.route = report.route;
    step->fr1Param.antennaMask = report.resultAntennaMask;
    step->fr1Param.rxmCarkit =
        lte_nr::GetRouteCarkit(*m_logger, settings, 0, 1, report.route, nullptr);
    step->fr1Param.rxdCarkit =
        lte_nr::GetRouteCarkit(*m_logger, settings, 0, 0, report.route, nullptr);
    uint16_t txRoute = 0;
    uint8_t txCarkit = 255;
    // The Tx car kit is taken over only when the lookup returns 0. Otherwise the step keeps the
    // default from the reset, not the 255 set above.
    if (lte_nr::GetTxTriggerRouteCarkit(*m_logger, settings, info.bypassedCarkits, testcase.bandNo,
                                        report.route, &txRoute, &txCarkit) == 0) {
        step->fr1Param.txCarkit = txCarkit;
    }
    const uint8_t mask = report.resultAntennaMask;
    // The port follows one receive path, and bit 0 wins: masks 1 and 3 use rxmCarkit, mask 2 uses
    // rxdCarkit, and a mask with neither bit uses car kit 0.
    const uint8_t carkit = (mask & 1)   ? step->fr1Param.rxmCarkit
                           : (mask & 2) ? step->fr1Param.rxdCarkit
                                        : 0;
    if (settings.rfPortHandle != nullptr) {
        step->instPortNo = settings.rfPortHandle->GetRfPort(m_handleId, testcase.bandNo, 1,
                                                            static_cast<int8_t>(carkit));
    }
    return step->instPortNo;
}

}  // namespace QUORCalibrationLibrary
