/*
 * Reads the settings of an NR FR2 list run from the CFG and turns the traditional reader's cases
 * into the records the list stages use. LoadFr2ListSettings drives it: common keys first, then the
 * AWV list, the sync cases filed by port pair, and last the TX and RX test cases asked for, each
 * with its JSON text. Refused values travel as thrown CQuorErrorStatus objects and become its
 * return value 1 in one outer catch, while a failed port lookup returns 1 directly with the status
 * already filled. Since cases are appended as they are read, the output can hold part of the
 * settings after a failure.
 */
#include "nsft/nr_fr2/nr_fr2_list_settings.h"

#include <cstdio>
#include <vector>

#include "foundation/config/config_rows.h"
#include "nsft/lte_nr/lte_nr_testcase_json.h"
#include "nsft/nr_fr2/nr_fr2_config_rows.h"
#include "nsft/nr_fr2/nr_fr2_list_rows.h"
#include "nsft/nr_fr2/nr_fr2_nsft_delegator.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

using namespace nr_fr2_list_rows;

namespace {

constexpr int32_t kCfgRefusal = 1002;
constexpr int32_t kPortFailure = 5005;
constexpr size_t kMaxRxSteps = 5;

}  // namespace

void ReadFr2ListCommon(TIniFile* cfg, const ListModeTimingInfo& defaults, CQuorErrorStatus& status,
                       Fr2ListCommon& out) {
    ConfigReader reader(cfg, status, kCfgRefusal);
    out.debugLogPath = reader.Text(kDebugLogPath);
    out.logLevel = reader.Integer(kLogLevel);
    ListModeTimingInfo& t = out.timing;
    // Resetting the block first means a timing field that no row below fills holds its initial
    // value, not one left from an earlier load.
    t = ListModeTimingInfo{};
    // The fallback handed to the reader is the timing agent's value, so the default text in the
    // row is not what a missing key yields here.
    const auto real = [&reader](const ConfigRow& row, float fallback) {
        return static_cast<float>(reader.Real(row, nullptr, fallback));
    };
    // Goes through `real` first, so the row's range check precedes the cut: 30.7 ms becomes 30.
    // Timings read with `real` alone keep their fraction.
    const auto whole = [&real](const ConfigRow& row, float fallback) {
        return WholeMillisecondsWithin16Bits(real(row, fallback));
    };
    t.downlinkSyncTime = real(kDownlinkSyncTime, defaults.downlinkSyncTime);
    t.uplinkSyncTime = real(kUplinkSyncTime, defaults.uplinkSyncTime);
    t.freqSwitchTime = whole(kFreqSwitchTime, defaults.freqSwitchTime);
    t.routeSwitchTime = whole(kRouteSwitchTime, defaults.routeSwitchTime);
    t.nsftTxStartTime = real(kTxStartTime, defaults.nsftTxStartTime);
    t.nsftTxStopTime = real(kTxStopTime, defaults.nsftTxStopTime);
    t.txStepWidth = whole(kTxStepWidth, defaults.txStepWidth);
    t.rxStepWidth = whole(kRxStepWidth, defaults.rxStepWidth);
    out.retryCountByStep = reader.Integer(kRetryCountByStep);
}

namespace {

// A template because the TX and RX records share these field names. The frequency, bandwidth and
// SCS come from the caller, which picks the uplink values for TX and the downlink ones for RX.
template <class Case>
void FillHead(Case& out, uint16_t caseNo, uint16_t band, uint8_t duplex, uint16_t index,
              uint32_t khz, uint32_t bandwidthMhz, uint16_t scs) {
    out.rat = kStepRatNrFr2;
    out.testCaseNo = caseNo;
    out.testCaseIndex = index;
    out.bandNo = band;
    out.bandIndex = 0xFFFF;
    out.duplexMode = duplex;
    out.frequency = khz;
    out.bandwidthList.assign(1, static_cast<uint8_t>(bandwidthMhz));
    out.scs = scs;
}

}  // namespace

// The index is the case's position in the run's list, or kFr2SyncCaseIndex for a sync case; the
// section number travels separately as testCaseNo. The section's own flags keep their initial
// values here until ReadTxCaseFlags fills them.
Fr2ListTxCase MakeFr2ListTxCase(const Fr2TxTestCase& read, uint16_t index) {
    Fr2ListTxCase out;
    FillHead(out, read.testCase, read.bandNo, read.duplexMode, index, read.ulFrequencyKhz,
             read.txBandwidthMhz, read.txScsKhz);
    out.ulFrequency = read.ulFrequencyKhz;
    out.slotConfig = read.slotConfig;
    out.txAimCfg = read.aim;
    out.enableBeamBookSearch = read.enableBeamBookSearch;
    for (const Fr2TxPowerStep& s : read.stepCfgVec) {
        TxTestStepCfg step;
        step.txPowerCheck = s.txPowerCheck != 0;
        step.evmCheck = s.evmCheck != 0;
        step.aclrCheck = s.aclrCheck != 0;
        step.semCheck = s.semCheck != 0;
        step.flatnessCheck = s.flatnessCheck != 0;
        step.gainErrCheck = s.gainErrCheck != 0;
        step.phaseErrCheck = s.phaseErrCheck != 0;
        step.caLeakageCheck = s.caLeakageCheck != 0;
        step.iqImbalanceCheck = s.iqImbalanceCheck != 0;
        step.rbOffset = static_cast<int16_t>(s.rbOffset);
        step.rbLength = s.rbLength;
        step.targetPower = s.targetPower;
        // Both deltas are signed offsets that give the limit back when added to the target: a
        // target of 10 with bounds 12 and 7 gives +2 and -3.
        step.powerHighDelta = static_cast<float>(s.txPowerUpperBound - s.targetPower);
        step.powerLowDelta = static_cast<float>(s.txPowerLowerBound - s.targetPower);
        step.evmUpperBound = s.evmUpperBound;
        step.mcsMode = s.mcsMode;
        step.backoffPowerPolarV = s.backoffPowerPolarV;
        step.backoffPowerPolarH = s.backoffPowerPolarH;
        out.txTestStepCfg.push_back(step);
    }
    return out;
}

Fr2ListRxCase MakeFr2ListRxCase(const Fr2RxTestCase& read, uint16_t index, TIniFile* cfg,
                                const char* section, CQuorErrorStatus& status) {
    Fr2ListRxCase out;
    FillHead(out, read.testCase, read.bandNo, read.duplexMode, index, read.dlFrequencyKhz,
             read.rxBandwidthMhz, read.rxScsKhz);
    out.dlFrequency = read.dlFrequencyKhz;
    out.rxAimCfg = read.aim;
    out.enableRxAwvTrain = read.enableRxAwvTrain;
    // The fields from here to desenseMcsMode get fixed values; nothing from the case or its
    // section reaches them.
    out.sensPower = -1;
    out.desenseRssiPower = -1;
    out.desenseSenPower = -1;
    out.desenseRbOffset = 0xFFFF;
    out.desenseRbLength = 0xFFFF;
    out.desenseMcsMode = 255;
    ConfigReader reader(cfg, status, kCfgRefusal);
    out.SenUpperBound = static_cast<float>(reader.Real(InSection(kSenUpperBound, section)));
    out.SenLowerBound = static_cast<float>(reader.Real(InSection(kSenLowerBound, section)));
    // The traditional reader's step count stands; a shorter sensitivity map checks nothing on
    // the steps it does not reach.
    const std::vector<int32_t> sen =
        reader.IntegerList(InSection(kSenBitMap, section), nullptr, kMaxRxSteps);
    for (size_t s = 0; s < read.stepCfgVec.size(); ++s) {
        const Fr2RxPowerStep& in = read.stepCfgVec[s];
        RxTestStepCfg step;
        step.rssiCheck = in.rssiCheck != 0;
        step.blerCheck = in.blerCheck != 0;
        // The size test comes first so that sen[s] is never read past the end. With the map "1,0"
        // and three steps, the checks are on, off, off; map entries beyond the last step are not
        // looked at.
        step.snrCheck = s < sen.size() && sen[s] != 0;
        step.antMask = -1;
        step.mcsMode = in.mcsMode;
        step.dlPower = in.cellPower;
        // Same signed form as for TX, relative to the cell power: -80 with bounds -77 and -84
        // gives +3 and -4.
        step.rssiHighDelta = in.rssiUpperBound - in.cellPower;
        step.rssiLowDelta = in.rssiLowerBound - in.cellPower;
        out.rxTestStepCfg.push_back(step);
    }
    return out;
}

// caseNo is the case being refused, so it is printed twice: once as a party to the clash and once
// as the one skipped. heldCaseNo keeps the ports. A line longer than the buffer is cut, not
// overrun.
std::string Fr2SyncRedefineLine(const char* section, uint16_t instPort, uint16_t switchPort,
                                uint16_t caseNo, uint16_t heldCaseNo) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "[%s]: Redefine Intrument Port(%d) & Switch Port(%d) in sync case(%d)& sync "
                  "case(%d), Skip sync case(%d)",
                  section, instPort, switchPort, caseNo, heldCaseNo, caseNo);
    return line;
}

// A refused port query fails with 5005 instead of filing a case under ports never given.
bool FailFr2PortLookup(CQuorErrorStatus& status, uint16_t head, uint32_t polar) {
    const std::string detail = "VANTIX_NRFR2_GetInstSwitchPort_r head " + std::to_string(head) +
                               " polar " + std::to_string(polar);
    status.SetError(kPortFailure, detail.c_str());
    // The constant false lets AddFr2SyncCase fill the status and leave in one statement.
    return false;
}

namespace {

// Also the highest section number looked for, since the loops below run from 1 up to and including
// it.
constexpr uint16_t kMaxCases = 1000;
constexpr uint16_t kMaxAwvs = 300;

// The format must hold exactly one %d: with 7, "FR2 NSFT TX Sync Case_%d" becomes "FR2 NSFT TX
// Sync Case_7".
std::string Numbered(const char* format, uint16_t n) {
    char section[64];
    std::snprintf(section, sizeof section, format, n);
    return section;
}

// The flags a TX case section gives its record.
void ReadTxCaseFlags(TIniFile* cfg, const std::string& section, CQuorErrorStatus& status,
                     Fr2ListTxCase& c) {
    ConfigReader reader(cfg, status, 1002);
    const char* s = section.c_str();
    // Overwrites the record's initial value, which for this flag is 1, so the section's row
    // decides and not the struct.
    c.enableMprMode = reader.Flag(InSection(nr_fr2_rows::kMprMode, s)) ? 1 : 0;
    c.enableTxTestTwoCombineMode = reader.Flag(InSection(nr_fr2_rows::kTwoCombineMode, s)) ? 1 : 0;
    c.enableTxTonePuTest = reader.Flag(InSection(nr_fr2_rows::kTonePowerUncertainty, s)) ? 1 : 0;
}

// Files the cases read before a refusal; the refusal stays the load's error (the caller's
// status takes it), and a case whose own flags are refused then is left out.
template <class Keep>
void KeepReadBeforeRefusal(const Keep& keep) {
    // Only status refusals are swallowed; another exception, such as a failed allocation, still
    // leaves and replaces the one being handled.
    try {
        keep();
    } catch (const CQuorErrorStatus&) {
    }
}

// The framework part of the text comes from the record itself, and the fields that exist only for
// FR2 are copied into a second struct. A new FR2 field must be added here too, or the text lacks
// it.
std::string CaseText(const Fr2ListTxCase& c) {
    Fr2TxTestcaseJson fr2;
    fr2.enableMprMode = c.enableMprMode;
    fr2.enableTxTestTwoCombineMode = c.enableTxTestTwoCombineMode;
    fr2.enableTxTonePuTest = c.enableTxTonePuTest;
    fr2.enableBeamBookSearch = c.enableBeamBookSearch;
    fr2.txAimCfg = c.txAimCfg;
    return JsonText(c, fr2);
}

std::string CaseText(const Fr2ListRxCase& c) {
    Fr2RxTestcaseJson fr2;
    fr2.enableRxAwvTrain = c.enableRxAwvTrain;
    fr2.rxAimCfg = c.rxAimCfg;
    return JsonText(c, fr2);
}

}  // namespace

int LoadFr2ListSettings(TIniFile* cfg, bool tx, bool rx, const ListModeTimingInfo& defaults,
                        CNrFr2NsftDelegatorClass& reader, const Fr2PortLookup& ports,
                        CQuorErrorStatus& status, Fr2ListSettings& out,
                        TestFrameworkLogger* logger, const Fr2ListCriteriaReaders& criteria) {
    // The reader's lines carry this loader's tags and levels while it reads.
    struct Tags {
        // Tied to scope so that the destructor takes the tags off on each way out, early returns
        // and exceptions included. It is built before the try block, so the tags also last through
        // the catch.
        Tags(CNrFr2NsftDelegatorClass& r, TestFrameworkLogger* logger) : reader(r) {
            reader.UseLoaderTags(true, logger);
        }
        ~Tags() { reader.UseLoaderTags(false); }
        CNrFr2NsftDelegatorClass& reader;
    } tags(reader, logger);
    try {
        // Must precede the test cases: its tone setting chooses which TX sections are read.
        reader.ParseCommonConfig(cfg, out.common);
        ReadFr2ListCommon(cfg, defaults, status, out.list);
        // The configured level holds from here on, for the reader's lines too.
        if (logger != nullptr) {
            // Lines logged while the common settings were being read went out under the previous
            // level.
            logger->SetMinimumLevel(out.list.logLevel);
        }
        reader.ParseAwvSettings(cfg, out.awvs, 0, kMaxAwvs);
        // Numbers may have gaps, as a missing section is skipped and does not end the search. The
        // ascending order decides who holds a port pair: if cases 3 and 7 resolve to the same
        // ports, 3 stays and 7 gets the warning. Sync cases are read whatever `tx` and `rx` say.
        for (uint16_t n = 1; n <= kMaxCases; ++n) {
            const std::string section = Numbered("FR2 NSFT TX Sync Case_%d", n);
            if (!cfg->SectionExists(section.c_str())) {
                continue;
            }
            Fr2TxTestCase read;
            read.testCase = n;
            reader.ParseTxTestCase(cfg, section.c_str(), read);
            Fr2ListTxCase c = MakeFr2ListTxCase(read, kFr2SyncCaseIndex);
            ReadTxCaseFlags(cfg, section, status, c);
            if (!AddFr2SyncCase(out.list.txSyncCases, c, c.txAimCfg, section.c_str(), ports, status,
                                &out.skippedSyncCases)) {
                return 1;
            }
        }
        // RX sync cases have their own map, so one port pair can hold a TX and an RX sync case
        // together.
        for (uint16_t n = 1; n <= kMaxCases; ++n) {
            const std::string section = Numbered("FR2 NSFT RX Sync Case_%d", n);
            if (!cfg->SectionExists(section.c_str())) {
                continue;
            }
            Fr2RxTestCase read;
            read.testCase = n;
            reader.ParseRxTestCase(cfg, section.c_str(), read);
            const Fr2ListRxCase c =
                MakeFr2ListRxCase(read, kFr2SyncCaseIndex, cfg, section.c_str(), status);
            if (!AddFr2SyncCase(out.list.rxSyncCases, c, c.rxAimCfg, section.c_str(), ports, status,
                                &out.skippedSyncCases)) {
                return 1;
            }
        }
        if (tx) {
            std::list<Fr2TxTestCase> read;
            const bool tone = out.common.tonePowerUncertaintyTest != 0;
            const char* format = tone ? "FR2 NSFT Tone Test Case_%d" : "FR2 NSFT TX Test Case_%d";
            // Each case read gets its record and text, also those read before a refusal.
            const auto keep = [&] {
                for (const Fr2TxTestCase& c : read) {
                    // The size before the push is the index: sections 2, 5 and 9 get indexes 0, 1
                    // and 2 and keep 2, 5 and 9 as case numbers.
                    Fr2ListTxCase t = MakeFr2ListTxCase(c, static_cast<uint16_t>(out.tx.size()));
                    // Uses the same format as the parse, so the flags come from the section the
                    // case was read from. A refusal here throws before either push, which keeps
                    // records and texts in step.
                    ReadTxCaseFlags(cfg, Numbered(format, c.testCase), status, t);
                    out.tx.push_back(t);
                    out.caseTexts.push_back(CaseText(t));
                }
            };
            // Tells a refusal while reading from one by the AWV check. After the check all entries
            // are complete, so none may be dropped.
            bool parsed = false;
            try {
                if (tone) {
                    for (uint16_t n = 1; n <= kMaxCases; ++n) {
                        const std::string section = Numbered(format, n);
                        if (cfg->SectionExists(section.c_str())) {
                            // The entry joins the list before it is parsed, so a throw leaves a
                            // half-filled one at the back.
                            Fr2TxTestCase& c = read.emplace_back();
                            c.testCase = n;
                            reader.ParseTxTestCase(cfg, section.c_str(), c);
                        }
                    }
                } else {
                    reader.ParseTxTestCaseConfig(cfg, read, kMaxCases, false);
                }
                parsed = true;
                reader.CheckTxTestCaseAwvSetting(read);
            } catch (const CQuorErrorStatus&) {
                // A refused tone section is not a case read; the refusal stays the load's error.
                if (!parsed && tone && !read.empty()) {
                    // If section 3 is refused after 1 and 2, the list holds three entries;
                    // dropping the last leaves the two complete ones to be kept.
                    read.pop_back();
                }
                KeepReadBeforeRefusal(keep);
                // Rethrows the refusal that led here: one swallowed inside KeepReadBeforeRefusal
                // is finished by now, and its status is overwritten in the outer catch.
                throw;
            }
            keep();
            // Either reader may be left empty, and calling an empty std::function would throw a
            // type the outer catch does not take.
            if (criteria.tx) {
                criteria.tx();
            }
        }
        // Reached only when the TX side was not refused, so a TX refusal leaves no RX cases read.
        if (rx) {
            std::list<Fr2RxTestCase> read;
            const auto keep = [&] {
                for (const Fr2RxTestCase& c : read) {
                    const std::string section = Numbered("FR2 NSFT RX Test Case_%d", c.testCase);
                    out.rx.push_back(MakeFr2ListRxCase(c, static_cast<uint16_t>(out.rx.size()), cfg,
                                                       section.c_str(), status));
                    // RX texts follow the TX ones: starting from empty output with two TX cases,
                    // the first RX text is at position 2.
                    out.caseTexts.push_back(CaseText(out.rx.back()));
                }
            };
            try {
                reader.ParseRxTestCaseConfig(cfg, read, kMaxCases);
                reader.CheckRxTestCaseAwvSetting(read, out.awvs);
            } catch (const CQuorErrorStatus&) {
                KeepReadBeforeRefusal(keep);
                throw;
            }
            keep();
            if (criteria.rx) {
                criteria.rx();
            }
        }
    } catch (const CQuorErrorStatus& refused) {
        // The thrown status wins over whatever a later refusal wrote into `status` while cases
        // were being kept.
        status = refused;
        return 1;
    }
    // Skipped sync cases do not fail the load; their warnings are left in the output for the
    // caller.
    return 0;
}

}  // namespace QUORCalibrationLibrary
