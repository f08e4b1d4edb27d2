/*
 * Runs the C2K step test for one handle: configuration becomes common settings and a table of test
 * cases, the phone and the instrument are driven through the enabled cases, and the stored
 * readings are then judged against each case's limits. ParseNsftConfig has to come first, because
 * StartTest and StartCheck both walk the cases it enabled. StartTest only fills m_results and
 * StartCheck only reads them, so a reading outside its limits surfaces after the measurements are
 * over, while a refused setting or failed command throws at once. A list mode run can fill the
 * same results through AssignStepResultsToTestCases and reuse the checks. Differences between
 * kinds of run sit in m_variant.
 */
#include "nsft/legacy/c2k/c2k_nsft_class.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "handle_view/start_config.h"
#include "items/base/c2k/c2k_text.h"
#include "nsft/legacy/c2k/c2k_nsft_config_rows.h"
#include "portable/platform_time.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace rows = c2k_nsft_rows;

namespace {

// One text serves as display name, report section and the section of each free text line, so the
// three cannot drift apart.
constexpr const char kReportSection[] = "[C2K NSFT]";
// Bounds only the warm-up's frame count; the real FER count gets a timeout that grows with its
// frames.
constexpr unsigned int kShortFerTimeoutMs = 8000;
constexpr unsigned int kPowerUpMode = 1;
// The counts of these frames are read and thrown away, so the number has no bearing on the
// reported FER.
constexpr unsigned int kWarmUpFrames = 5;
constexpr unsigned int kTrafficMode = 0;
constexpr uint32_t kTestModeSettleMs = 1000;
// Time between moving the cell power to the FER level and the first Tx command.
constexpr uint32_t kLevelSettleMs = 200;
// Time between commanding a Tx target and starting the power measurement on the instrument.
constexpr uint32_t kTxSettleMs = 30;
// On this RF id the RSSI and Tx power tests are refused while the configuration is read, if the
// variant asks for the refusal.
constexpr uint32_t kRfChipWithoutRssi = 3;
constexpr double kMinPowerBelowTargetDb = 6.0;
// Lower limit of the EVM row. A reading of exactly 0, such as that of a case whose zeroed result
// was never filled, lies below it.
constexpr double kEvmFloorPct = 0.001;
constexpr double kAclrFloorDb = -100.0;
// Case, band and channel properties stay set for all rows of a case. The two level properties
// belong to single rows, so each check that sets them removes them again before it returns.
constexpr int kPropertyRat = 0;
constexpr int kPropertyCase = 1;
constexpr int kPropertyBand = 2;
constexpr int kPropertyChannel = 3;
constexpr int kPropertyLevel = 22;
constexpr int kPropertyLevelIndex = 23;

// A capital Y anywhere in the text switches the test on: "Y" and "Yes" count, while "N", "y" and
// an empty text do not.
bool HoldsY(const std::string& text) {
    return text.find('Y') != std::string::npos;
}

const char* Verdict(bool pass) {
    return pass ? "PASS" : "FAIL";
}

}  // namespace

// The variant is initialised by position, so reordering its fields means reordering these values
// too.
CC2kNsftClass::CC2kNsftClass(IItemHandle* owner, uint32_t handleId)
    : IC2kNsftInterface(owner, handleId),
      m_variant{&rows::kRssiLevels, true, true, true, false, 0} {
    m_startBanner = "-------------- C2K CS0011 NSFT start --------------";
    m_endBanner = "--------------- C2K CS0011 NSFT end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4096);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4102);
    m_displayName = kReportSection;
    m_errorStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_reportManager.SetReportSection(kReportSection);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
    // Clearing by memset requires the result records to stay plain data; a member with a
    // constructor, such as a string, would be corrupted here.
    std::memset(m_results, 0, sizeof m_results);
}

CC2kNsftClass::~CC2kNsftClass() = default;

bool CC2kNsftClass::ItemFlag(E_START_CONFIG_FLAG flag) const {
    return m_owner->GetStartConfig().Flag(flag);
}

// Uses the class name the object carries instead of a fixed one, so a shared step fails and logs
// under the name of the class being run.
std::string CC2kNsftClass::Qualified(const char* method) const {
    return std::string("QUORCalibrationLibrary::") + m_className + "::" + method;
}

// Does not return, so code after a call runs only if the call was not reached.
void CC2kNsftClass::Fail(int32_t code, const std::string& detail, const char* method) {
    FailAs(code, detail, Qualified(method));
}

// The status is stored in m_errorStatus before it is thrown, so the caller's handler and the
// object itself tell of the same failure. The log line takes its text from that status and must
// therefore follow SetError.
void CC2kNsftClass::FailAs(int32_t code, const std::string& detail, const std::string& name) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", name.c_str(), m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

// Gates only the free text lines. Rows written through m_reportManager do not pass here and appear
// whatever resultLines says.
void CC2kNsftClass::ReportLine(const std::string& line) {
    if (m_variant.resultLines) {
        m_owner->AddReportLine(kReportSection, line);
    }
}

bool CC2kNsftClass::CaseBandSupported(uint32_t bandClass) {
    return IsBandSupported(m_handleId, bandClass, GetConfiguredBandMask());
}

bool CC2kNsftClass::CaseBandSupportedRxd(uint32_t bandClass) {
    return IsBandSupported_RxD(m_handleId, bandClass, GetConfiguredBandMask());
}

// Cases are counted from 0 in the arrays and from 1 in reports, logs and configuration sections,
// so index 0 prints as test case 1.
void CC2kNsftClass::ReportCaseHeader(uint32_t index) {
    ReportLine(C2kText("[Test Case %u], Test Band Class, %u, Test UARFCN, %u", index + 1,
                       m_cases[index].bandClass, m_cases[index].channel));
}

void CC2kNsftClass::Pause(uint32_t ms) const {
    PauseMilliseconds(ms);
}

// The name returned here completes the per-model cable loss keys in ParseTestCaseConfig.
std::string CC2kNsftClass::InstrumentModelName() {
    const uint32_t type = m_owner->GetStartConfig().DeviceType(StartDeviceType::kC2k);
    const char* name =
        Calls().VANTIX_Common_GetInstrumentTypeName(static_cast<int>(m_handleId), type);
    // The name carries its failure in it: without one the model's losses cannot be read.
    if (name == nullptr || name[0] == '\0') {
        InstrumentCallFailed("VANTIX_Common_GetInstrumentTypeName", -1);
    }
    // A string cannot be built from a null pointer, so the check above has to leave the method
    // when there is no name.
    return name;
}

// Banners, status codes and the mode index of both statuses change together, so that log, progress
// and errors agree on the kind of run. Display name and report section stay as the constructor set
// them.
void CC2kNsftClass::UseListModeIdentity() {
    m_startBanner = "-------------- C2K CS0011 List Mode NSFT start --------------";
    m_endBanner = "-------------- C2K CS0011 List Mode NSFT end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4131);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4137);
    m_errorStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
    m_infoStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_NSFT, MODE_INDEX_LIST);
}

// Takes its cell levels from m_common, so it is meaningful only after ParseCommonConfig has run.
C2kNsftPreSetting CC2kNsftClass::PreSettingRecord() const {
    C2kNsftPreSetting record{};
    record.timeoutMs = 5000.0;
    record.cellSearchPowerDbm = m_common.cellSearchDbm;
    record.frames = 100;
    record.pilotDb = m_common.pilotDb;
    record.syncDb = m_common.syncDb;
    record.pagingDb = m_common.pagingDb;
    record.fundamentalDb = m_common.fundamentalDb;
    return record;
}

// ---- Configuration ----

void CC2kNsftClass::ParseNsftConfig() {
    RunLoggingFailures(m_handleId, Qualified("ParseNsftConfig").c_str(), m_errorStatus, [&] {
        ParseC2kCalibrationConfig(m_handleId, m_owner->GetCfg());
        // Must run before ParseTestCaseConfig. It overwrites every entry of m_cases with the
        // common limits, so in the other order the bands, cable losses and overrides of the cases
        // would be lost.
        ParseCommonConfig();
        ParseTestCaseConfig();
    });
}

// Builds one set of limits from the common section and copies it to all cases as their starting
// point; ReadCaseOverrides later replaces single fields. The level lists and test switches stay in
// m_common and hold for all cases alike.
void CC2kNsftClass::ParseCommonConfig() {
    RunLoggingFailures(m_handleId, Qualified("ParseCommonConfig").c_str(), m_errorStatus, [&] {
        TIniFile* cfg = m_owner->GetCfg();
        ConfigReader reader(cfg, m_errorStatus);
        const bool twoPort = ItemFlag(START_FLAG_C2K_RXD_TWO_PORT);
        // The diversity receiver's own keys count only in a two-port run and only if they are
        // written in the file. Otherwise the main receiver's values are taken over, so the DRX
        // fields are filled either way.
        const auto keyed = [&](const ConfigRow& row) {
            return twoPort && cfg != nullptr && cfg->KeyExists(row.section, row.key);
        };
        m_common.cellSearchDbm = reader.Real(rows::kCellSearchPower);
        m_common.pilotDb = reader.Real(rows::kPilotLevel);
        m_common.syncDb = reader.Real(rows::kSyncLevel);
        m_common.pagingDb = reader.Real(rows::kPagingLevel);
        m_common.fundamentalDb = reader.Real(rows::kFundamentalLevel);
        // Parsing anew also drops the readings of an earlier run, so the checks cannot judge them
        // against the new limits.
        std::memset(m_results, 0, sizeof m_results);

        C2kNsftCaseConfig limits;
        limits.maxPowerHighDbm = reader.Real(rows::kMaxPowerHigh);
        limits.maxPowerLowDbm = reader.Real(rows::kMaxPowerLow);
        limits.minPowerHighDbm = reader.Real(rows::kMinPowerHigh);
        limits.rhoLow = reader.Real(rows::kRho);
        limits.frequencyErrorHz = reader.Real(rows::kFrequencyError);
        limits.timeErrorUs = reader.Real(rows::kTimeError);
        limits.iqOriginHighDb = reader.Real(rows::kIqOrigin);
        limits.evmHighPct = reader.Real(rows::kEvm);
        for (int i = 0; i < 4; ++i) {
            // The margin keys are numbered from 1 while the array starts at 0: key 1 fills
            // spurMarginDb[0].
            limits.spurMarginDb[i] = reader.Real(rows::kSpurMargin, std::to_string(i + 1).c_str());
        }
        limits.ferLevelDbm = reader.Real(rows::kFerLevel);
        limits.ferLimitPct = reader.Real(rows::kFerLimit);
        limits.ferFrames = static_cast<uint32_t>(reader.Integer(rows::kFerFrames));
        limits.maxTargetDbm = reader.Real(rows::kMaxTarget);
        limits.minTargetDbm = reader.Real(rows::kMinTarget);
        // The lower limit has no key of its own and follows the target: a minimum target of -50
        // dBm gives -56 dBm. The upper limit is read separately and does not move with it.
        limits.minPowerLowDbm = limits.minTargetDbm - kMinPowerBelowTargetDb;
        limits.drxFerFrames = keyed(rows::kDrxFerFrames)
                                  ? static_cast<uint32_t>(reader.Integer(rows::kDrxFerFrames))
                                  : limits.ferFrames;
        limits.drxFerLevelDbm =
            keyed(rows::kDrxFerLevel) ? reader.Integer(rows::kDrxFerLevel) : limits.ferLevelDbm;
        // Disabled slots get the limits as well, since which cases are enabled is not known until
        // their sections are read.
        for (C2kNsftCaseConfig& entry : m_cases) {
            entry = limits;
        }

        m_common.maxPowerTest = HoldsY(reader.Text(rows::kMaxPowerTest));
        m_common.minPowerTest = HoldsY(reader.Text(rows::kMinPowerTest));
        m_common.rssiTest = HoldsY(reader.Text(rows::kRssiTest));
        // The RF id is asked for only when the test is wanted and the variant refuses it. Refusing
        // here stops the run before the phone is put into test mode.
        if (m_common.rssiTest && m_variant.rfChipRefusal &&
            GetRfId(m_handleId) == kRfChipWithoutRssi) {
            Fail(4004, "This project doesn't support RSSI Test=Y", "ParseCommonConfig");
        }
        // Copies a list over the front of a fixed array. Slots past the list's end keep what they
        // held, and values past the array's end are not written.
        const auto fill = [](const std::vector<double>& values, double* to) {
            for (size_t i = 0; i < values.size() && i < kC2kNsftLevelCount; ++i) {
                to[i] = values[i];
            }
            return static_cast<uint32_t>(values.size());
        };
        m_common.rssiCount = fill(
            reader.RealList(*m_variant.rssiLevels, nullptr, kC2kNsftLevelCount), m_common.rssiDbm);
        if (keyed(rows::kDrxRssiLevels)) {
            m_common.drxRssiCount =
                fill(reader.RealList(rows::kDrxRssiLevels, nullptr, kC2kNsftLevelCount),
                     m_common.drxRssiDbm);
        } else {
            // Count and levels are taken over as a pair; a count from one list with levels from
            // the other would judge readings against levels that were never set.
            m_common.drxRssiCount = m_common.rssiCount;
            std::memcpy(m_common.drxRssiDbm, m_common.rssiDbm, sizeof m_common.rssiDbm);
        }
        // Deltas a list leaves out keep the default's.
        fill(reader.RealListOver(rows::kRssiDeltas, nullptr, kC2kNsftLevelCount,
                                 rows::kRssiDeltas.defaultText),
             m_common.rssiDeltaDb);
        // Deltas belong to levels by position. A file that gives the DRX levels but no DRX deltas
        // has the main deltas applied to the DRX levels, first to first and so on.
        if (keyed(rows::kDrxRssiDeltas)) {
            fill(reader.RealListOver(rows::kDrxRssiDeltas, nullptr, kC2kNsftLevelCount,
                                     rows::kDrxRssiDeltas.defaultText),
                 m_common.drxRssiDeltaDb);
        } else {
            std::memcpy(m_common.drxRssiDeltaDb, m_common.rssiDeltaDb, sizeof m_common.rssiDeltaDb);
        }
        // Reaches further than RSSI: in a two-port list run StartFerCheck also needs this switch
        // to judge the diversity receiver's FER.
        m_common.drxRssiTest = HoldsY(reader.Text(rows::kDrxRssiTest));
        m_common.txPowerTest = HoldsY(reader.Text(rows::kTxPowerTest));
        // Set to 0 first so that without the Tx power test no count from an earlier parse remains.
        m_common.txPowerCount = 0;
        if (m_common.txPowerTest) {
            if (m_variant.rfChipRefusal && GetRfId(m_handleId) == kRfChipWithoutRssi) {
                Fail(4004, "This project doesn't support TX Power Test=Y", "ParseCommonConfig");
            }
            m_common.txPowerCount =
                fill(reader.RealList(rows::kTxPowerLevels, nullptr, kC2kNsftLevelCount),
                     m_common.txPowerDbm);
            fill(reader.RealListOver(rows::kTxPowerDeltas, nullptr, kC2kNsftLevelCount,
                                     rows::kTxPowerDeltas.defaultText),
                 m_common.txPowerDeltaDb);
        }
    });
}

// Expects config to hold the common limits already. A key that is missing or reads "default"
// leaves its field alone, so a section that sets only the upper maximum power keeps the common
// value for everything else.
void CC2kNsftClass::ReadCaseOverrides(ConfigReader& reader, const std::string& section,
                                      C2kNsftCaseConfig& config) {
    TIniFile* cfg = m_owner->GetCfg();
    // A key counts as set unless its text is "default".
    const auto set = [&](const ConfigRow& row, const char* part) {
        const std::string key = ConfigKeyName(row, part);
        return cfg->KeyExists(section.c_str(), key.c_str()) &&
               cfg->ReadString(section.c_str(), key.c_str(), "default") != "default";
    };
    // A set text that is no number is refused (mends a mistyped limit read silently as 0).
    const auto real = [&](const ConfigRow& row, double& field, const char* part = nullptr) {
        if (set(row, part)) {
            field = reader.Real(InSection(row, section.c_str()), part, field);
        }
    };
    real(rows::kMaxPowerHigh, config.maxPowerHighDbm);
    real(rows::kMaxPowerLow, config.maxPowerLowDbm);
    real(rows::kMinPowerHigh, config.minPowerHighDbm);
    real(rows::kRho, config.rhoLow);
    real(rows::kFrequencyError, config.frequencyErrorHz);
    real(rows::kTimeError, config.timeErrorUs);
    real(rows::kIqOrigin, config.iqOriginHighDb);
    real(rows::kEvm, config.evmHighPct);
    for (int i = 0; i < 4; ++i) {
        real(rows::kSpurMargin, config.spurMarginDb[i], std::to_string(i + 1).c_str());
    }
    real(rows::kFerLevel, config.ferLevelDbm);
    real(rows::kFerLimit, config.ferLimitPct);
    if (set(rows::kFerFrames, nullptr)) {
        config.ferFrames =
            static_cast<uint32_t>(reader.Integer(InSection(rows::kFerFrames, section.c_str()),
                                                 nullptr, static_cast<int32_t>(config.ferFrames)));
    }
    real(rows::kMaxTarget, config.maxTargetDbm);
    // Handled apart from the other fields because the derived limit has to move with it: a case
    // with its own target of -55 dBm gets a lower limit of -61 dBm.
    if (set(rows::kMinTarget, nullptr)) {
        config.minTargetDbm =
            reader.Real(InSection(rows::kMinTarget, section.c_str()), nullptr, config.minTargetDbm);
        // Mends a case whose own target lies below the common one failing its lower limit always.
        config.minPowerLowDbm = config.minTargetDbm - kMinPowerBelowTargetDb;
    }
}

// Decides which cases run. A missing section or an unsupported band quietly leaves the case off,
// while a section without band or channel, or with a channel invalid for a supported band, ends
// the parse with an error.
void CC2kNsftClass::ParseTestCaseConfig() {
    RunLoggingFailures(m_handleId, Qualified("ParseTestCaseConfig").c_str(), m_errorStatus, [&] {
        TIniFile* cfg = m_owner->GetCfg();
        ConfigReader reader(cfg, m_errorStatus);
        // Kept across the cases, so the instrument is asked for its name once at most, and not at
        // all if the plain loss keys are given throughout.
        std::string model;
        for (uint32_t n = 1; n <= kC2kNsftCaseCount; ++n) {
            C2kNsftCaseConfig& config = m_cases[n - 1];
            // Cleared before any early exit, so a case enabled by an earlier parse does not
            // survive when its section is gone.
            config.enabled = false;
            const std::string section = C2kText(rows::kCaseSectionFormat, n);
            if (cfg == nullptr || !cfg->SectionExists(section.c_str())) {
                continue;
            }
            // Both keys are checked before either is read, so a forgotten one is reported and not
            // replaced by a default.
            if (!cfg->KeyExists(section.c_str(), rows::kBandClass.key) ||
                !cfg->KeyExists(section.c_str(), rows::kChannel.key)) {
                Fail(
                    1001,
                    C2kText("[%s] <Band Class> or <Test Channel> value not exist", section.c_str()),
                    "ParseTestCaseConfig");
            }
            const auto band =
                static_cast<uint16_t>(reader.Integer(InSection(rows::kBandClass, section.c_str())));
            const auto channel =
                static_cast<uint16_t>(reader.Integer(InSection(rows::kChannel, section.c_str())));
            config.bandClass = band;
            config.channel = channel;
            // Comes before the channel check, so a file shared between phones may list bands this
            // one lacks without their channels being judged.
            if (!CaseBandSupported(band)) {
                continue;
            }
            if (!IsValidChannel(band, &channel)) {
                Fail(1002,
                     ErrorDetailSectionKeywordValue(section.c_str(), rows::kChannel.key,
                                                    static_cast<int>(channel)),
                     "ParseTestCaseConfig");
            }
            config.enabled = true;
            // Gets the index counted from 0. At this point band, channel and the common limits are
            // in place, but the case's own losses and overrides are not read yet.
            CaseEnabled(n - 1);
            // A loss key without a model name wins; only when it is absent is the key for the
            // connected instrument's model read.
            const auto loss = [&](const ConfigRow& plain, const ConfigRow& forModel) {
                if (cfg->KeyExists(section.c_str(), plain.key)) {
                    return reader.Real(InSection(plain, section.c_str()));
                }
                if (model.empty()) {
                    model = InstrumentModelName();
                }
                return reader.Real(InSection(forModel, section.c_str()), model.c_str());
            };
            // Without losses of its own the instrument compensates those of the ports.
            config.cableLossInputDb = 0.0;
            config.cableLossOutputDb = 0.0;
            config.cableLossOutputRxdDb = 0.0;
            if (m_variant.caseCableLosses) {
                config.cableLossInputDb = loss(rows::kCableLossInput, rows::kCableLossInputFor);
                config.cableLossOutputDb = loss(rows::kCableLossOutput, rows::kCableLossOutputFor);
                // Falls back to the output loss, so it has to be read after it. With an output
                // loss of 1.5 dB and no RxD key, the diversity path gets 1.5 dB too.
                config.cableLossOutputRxdDb =
                    reader.Real(InSection(rows::kCableLossOutputRxd, section.c_str()), nullptr,
                                config.cableLossOutputDb);
            }
            ReadCaseOverrides(reader, section, config);
        }
    });
}

// ---- The test ----

void CC2kNsftClass::InTestMode(const char* method, const std::function<void()>& body) {
    const int id = static_cast<int>(m_handleId);
    // Stands outside the try block, so if entering test mode throws, no exit command is sent.
    Calls().QUOR_C2K_NsftSetTestMode_r(id, kC2kNsftTimeoutMs);
    try {
        body();
    } catch (const CQuorErrorStatus&) {
        // The phone must not stay in test mode after a failed try; the first failure stands.
        if (!AnsweredCalls().QUOR_C2K_NsftExitTestMode_r(id, kC2kNsftTimeoutMs)) {
            LogError(m_handleId, "%s() QUOR_C2K_NsftExitTestMode_r failed",
                     Qualified(method).c_str());
        }
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        if (!AnsweredCalls().QUOR_C2K_NsftExitTestMode_r(id, kC2kNsftTimeoutMs)) {
            LogError(m_handleId, "%s() QUOR_C2K_NsftExitTestMode_r failed",
                     Qualified(method).c_str());
        }
        throw;
    } catch (...) {
        Calls().QUOR_C2K_NsftExitTestMode_r(id, kC2kNsftTimeoutMs);
        // An exception of another type carries no status of this library, so it leaves as code
        // 3000 with the method's name as its detail.
        Fail(3000, Qualified(method), method);
    }
    Calls().QUOR_C2K_NsftExitTestMode_r(id, kC2kNsftTimeoutMs);
}

// Takes one of two routes. Without the two-port flag both receivers are measured in a single pass.
// With it the main path runs first, and a second pass for the diversity path follows only if the
// phone reports one and the run asks for the RxD check.
void CC2kNsftClass::StartTest() {
    Log(m_handleId, "CC2kNsftClass::StartTest()");
    InTestMode("StartTest", [&] {
        Calls().QUOR_C2K_PsPower_r(static_cast<int>(m_handleId), kC2kNsftTimeoutMs, 0);
        Pause(kTestModeSettleMs);
        if (!ItemFlag(START_FLAG_C2K_NSFT_TPC) && !ItemFlag(START_FLAG_C2K_NSFT_FER)) {
            // Leaves only the lambda, so InTestMode still takes the phone out of test mode.
            return;
        }
        if (!ItemFlag(START_FLAG_C2K_RXD_TWO_PORT)) {
            Log(m_handleId, "CC2kNsftClass::StartBothPathTest()");
            StartSyncTest(true, true);
            return;
        }
        GetUeCapability(m_handleId);
        Log(m_handleId, "CC2kNsftClass::StartMainPathTest()");
        StartSyncTest(true, false);
        if (GetLegacyRxdWord() != 0 && ItemFlag(START_FLAG_C2K_RXD_CHECK)) {
            Log(m_handleId, "CC2kNsftClass::StartDivPathTest()");
            StartSyncTest(false, true);
        }
    });
}

// Prepares the instrument and the ports once, then runs the enabled cases in order. main and
// diversity say which receivers this pass is about; the two-port route calls it once for each.
void CC2kNsftClass::StartSyncTest(bool main, bool diversity) {
    Log(m_handleId, "CC2kNsftClass::StartSyncTest()");
    GetUeCapability(m_handleId);
    const bool hasDiversity = GetLegacyRxdWord() != 0;
    TesterPreSettingSyncTest();
    const uint32_t band = GetFirstSupportedBand(m_handleId, 0);
    // An index outside the table means that no band can be used to choose ports, so the switches
    // are left as they are.
    if (band < kC2kBandClassCount) {
        SwitchAndConfigTxPort(band);
        if (main) {
            SwitchAndConfigRxPort(kC2kMainPathType, band);
        }
        // The single pass asks for diversity without knowing whether the phone has it, so the
        // capability is tested again before its port is switched.
        if (diversity && hasDiversity) {
            SwitchAndConfigRxPort(kC2kDiversityPathType, band);
        }
    }
    for (uint32_t i = 0; i < kC2kNsftCaseCount; ++i) {
        if (!m_cases[i].enabled) {
            continue;
        }
        Log(m_handleId, "------Test Case %u------", i + 1);
        // The instrument has to be on the case's band and channel before StartTxTest powers the
        // phone up there.
        TesterTestCaseSettingSyncTest(i, main, diversity);
        StartTxTest(i, main, diversity);
    }
}

void CC2kNsftClass::TesterPreSettingSyncTest() {
    Log(m_handleId, "%s::TesterPreSettingSyncTest()", m_className);
    const C2kNsftPreSetting record = PreSettingRecord();
    // The tester steps fail with their own error, whatever the instrument reported.
    if (AnsweredCalls().VANTIX_C2K_NSFT_PreSetting_r(static_cast<int>(m_handleId), &record)) {
        return;
    }
    Fail(5009, "VANTIX_C2K_NSFT_PreSetting_r", "TesterPreSettingSyncTest");
}

void CC2kNsftClass::TesterTestCaseSettingSyncTest(uint32_t index, bool main, bool diversity) {
    Log(m_handleId, "%s::TesterTestCaseSettingSyncTest()", m_className);
    const C2kNsftCaseConfig& config = m_cases[index];
    C2kNsftTestCase record{};
    record.bandClass = config.bandClass;
    record.channel = config.channel;
    record.cableLossInputDb = config.cableLossInputDb;
    // Only a pass for the diversity path alone uses the RxD loss. When both paths are measured
    // together the main output loss stands for both.
    record.cableLossOutputDb =
        diversity && !main ? config.cableLossOutputRxdDb : config.cableLossOutputDb;
    record.cellSearchPowerDbm = m_common.cellSearchDbm;
    if (AnsweredCalls().VANTIX_C2K_NSFT_InitiateTestCase_r(static_cast<int>(m_handleId), &record)) {
        return;
    }
    Fail(5009, "VANTIX_C2K_NSFT_InitiateTestCase_r", "TesterTestCaseSettingSyncTest");
}

void CC2kNsftClass::TesterChangePower(double levelDbm) {
    Log(m_handleId, "%s::TesterChangePower() %f", m_className, levelDbm);
    if (AnsweredCalls().VANTIX_C2K_NSFT_ChangeCellPower_r(static_cast<int>(m_handleId), levelDbm)) {
        return;
    }
    Fail(5006, "VANTIX_C2K_NSFT_ChangeCellPower_r", "TesterChangePower");
}

// Measures one case in a fixed order: warm-up, maximum power, FER, RSSI, minimum power. Transmit
// and FER steps belong to the main path, so a diversity-only pass warms up, sets the level and
// goes straight to RSSI.
void CC2kNsftClass::StartTxTest(uint32_t index, bool main, bool diversity) {
    Log(m_handleId, "CC2kNsftClass::StartTxTest()");
    const int id = static_cast<int>(m_handleId);
    const C2kNsftCaseConfig& config = m_cases[index];
    C2kNsftTestResult& result = m_results[index];
    const bool fer = ItemFlag(START_FLAG_C2K_NSFT_FER);
    // Powers the phone up on the case's channel for a few frames and collects their counts, which
    // are dropped. The real FER count later powers up again with the configured number of frames.
    const auto warmUp = [&] {
        Calls().QUOR_C2K_NsftPowerUp_r(id, kC2kNsftTimeoutMs, config.bandClass, config.channel,
                                       kC2kPowerUpRate, kC2kRadioConfiguration, kWarmUpFrames,
                                       kPowerUpMode);
        unsigned int bad = 0;
        unsigned int total = 0;
        Calls().QUOR_C2K_NsftGetFer_r(id, kShortFerTimeoutMs, &bad, &total);
    };
    if (m_common.maxPowerTest || fer) {
        warmUp();
        TesterChangePower(config.ferLevelDbm);
        Pause(kLevelSettleMs);
        if (main) {
            // Sent for a FER run too, even when the maximum power test itself is off.
            Calls().QUOR_C2K_NsftTxTrafficChannel_r(id, kC2kNsftTimeoutMs, kC2kRadioConfiguration,
                                                    kTrafficMode, config.maxTargetDbm);
            if (m_common.maxPowerTest) {
                Pause(kTxSettleMs);
                StartTxMaxPowerTest(index);
            }
        }
        if (fer) {
            if (main) {
                Calls().QUOR_C2K_NsftPowerUp_r(
                    id, kC2kNsftTimeoutMs, config.bandClass, config.channel, kC2kPowerUpRate,
                    kC2kRadioConfiguration, config.ferFrames, kPowerUpMode);
                unsigned int bad = 0;
                unsigned int total = 0;
                // The wait is the length of the frames plus 3 s of slack: at 20 ms a frame, 1000
                // frames allow 23000 ms.
                Calls().QUOR_C2K_NsftGetFer_r(id, kC2kFrameMs * config.ferFrames + 3000, &bad,
                                              &total);
                result.badFrames = bad;
                result.totalFrames = total;
                result.ferPct = C2kFerPercent(bad, total);
                Log(m_handleId, "Bad frames=%u, Total frames=%u, FER=%f", bad, total,
                    result.ferPct);
            }
            // Lies inside the FER branch, and StartCheck nests its RSSI check the same way. Moving
            // one without the other would judge readings that were never taken.
            if (m_common.rssiTest) {
                // Only the diversity-only pass uses the DRX lists. A pass over both paths sets the
                // main levels, which are also what StartRssiCheck finds in the DRX lists then,
                // since ParseCommonConfig copies them when the two-port flag is off.
                const bool drxOnly = diversity && !main;
                const double* levels = drxOnly ? m_common.drxRssiDbm : m_common.rssiDbm;
                const double* deltas = drxOnly ? m_common.drxRssiDeltaDb : m_common.rssiDeltaDb;
                const uint32_t count = drxOnly ? m_common.drxRssiCount : m_common.rssiCount;
                for (uint32_t k = 0; k < count; ++k) {
                    TesterChangePower(levels[k]);
                    C2kNsftRssiReport report{};
                    const QUOR_RESULT answer = ReturnedCalls().QUOR_C2K_NsftRssi_r(
                        id, kC2kNsftTimeoutMs, config.bandClass, config.channel, &report);
                    // The command can be answered and still deliver no usable reading, so both the
                    // answer and the record's valid mark are tested.
                    if (answer != 0 || report.valid == 0) {
                        Fail(4011,
                             ErrorDetailCommand("QUOR_C2K_NsftRssi_r", static_cast<int>(answer)),
                             "StartTxTest");
                    }
                    // Each pass writes only its own path's readings; otherwise the diversity pass
                    // would overwrite what the main pass stored for the same case.
                    if (main) {
                        result.mainRssiDbm[k] = report.mainDbm;
                    }
                    if (diversity) {
                        result.drxRssiDbm[k] = report.diversityDbm;
                    }
                    if (main && diversity) {
                        Log(m_handleId,
                            "RSSI level %u=%f, RSSI main=%f, RSSI rxd=%f, Limit Delta=%.2f", k + 1,
                            levels[k], report.mainDbm, report.diversityDbm, deltas[k]);
                    } else if (main) {
                        Log(m_handleId, "RSSI level %u=%f, RSSI main=%f, Limit Delta=%.2f", k + 1,
                            levels[k], report.mainDbm, deltas[k]);
                    } else {
                        Log(m_handleId, "RSSI level %u=%f, RSSI rxd=%f, Limit Delta=%.2f", k + 1,
                            levels[k], report.diversityDbm, deltas[k]);
                    }
                }
            }
        }
    }
    if (m_common.minPowerTest && main) {
        // The phone has already been powered up on this channel if the block above ran, so the
        // warm-up is needed only when it was skipped.
        if (!m_common.maxPowerTest && !fer) {
            warmUp();
        }
        Calls().QUOR_C2K_NsftTxTrafficChannel_r(id, kC2kNsftTimeoutMs, kC2kRadioConfiguration,
                                                kTrafficMode, config.minTargetDbm);
        Pause(kTxSettleMs);
        StartTxMinPowerTest(index);
    }
}

void CC2kNsftClass::StartTxMaxPowerTest(uint32_t index) {
    // The measurement is started with the case's target power and then fetched straight into
    // m_results, where StartMaxPowerCheck finds it.
    RunMeasurement("StartTxMaxPowerTest", [&] {
        Log(m_handleId, "%s::StartTxMaxPowerTest()", m_className);
        const int id = static_cast<int>(m_handleId);
        const C2kNsftPowerSetting setting{0, 1, 1, {}, m_cases[index].maxTargetDbm};
        Calls().VANTIX_C2K_NSFT_TxPower_Initiate_r(id, &setting);
        C2kNsftMaxPowerResult& r = m_results[index].maxPower;
        Calls().VANTIX_C2K_NSFT_MaxPower_FetchResult_r(id, &r);
        Log(m_handleId,
            "Max power=%f, Rho=%f, Freq error=%f, RMS EVM=%f, IQ origin offset=%f, Spur lower "
            "adj=%f, Spur upper adj=%f, Spur lower alt=%f, Spur upper alt=%f",
            r.maxPowerDbm, r.rho, r.frequencyErrorHz, r.evmRmsPct, r.iqOriginOffsetDb,
            r.lowerAdjacentDbc, r.upperAdjacentDbc, r.lowerAlternateDbc, r.upperAlternateDbc);
    });
}

void CC2kNsftClass::StartTxMinPowerTest(uint32_t index) {
    RunMeasurement("StartTxMinPowerTest", [&] {
        Log(m_handleId, "%s::StartTxMinPowerTest()", m_className);
        const int id = static_cast<int>(m_handleId);
        // Differs from the maximum power setting in its first field, 1 here and 0 there, and in
        // the target handed over.
        const C2kNsftPowerSetting setting{1, 1, 1, {}, m_cases[index].minTargetDbm};
        Calls().VANTIX_C2K_NSFT_TxPower_Initiate_r(id, &setting);
        Calls().VANTIX_C2K_NSFT_MinPower_FetchResult_r(id, &m_results[index].minPowerDbm);
        Log(m_handleId, "Min power=%f", m_results[index].minPowerDbm);
    });
}

// Chooses how a failed measurement surfaces. With measurementFailure 0 the work runs under
// RunLoggingFailures like the parsing steps; any other value makes each exception leave under that
// one code.
void CC2kNsftClass::RunMeasurement(const char* method, const std::function<void()>& body) {
    const std::string name = Qualified(method);
    if (m_variant.measurementFailure == 0) {
        RunLoggingFailures(m_handleId, name.c_str(), m_errorStatus, body);
        return;
    }
    try {
        body();
    } catch (...) {
        // The name is passed as detail as well, so the thrown error tells which measurement failed
        // but no longer why.
        FailAs(m_variant.measurementFailure, name, name);
    }
}

// ---- The checks ----

void CC2kNsftClass::StartCheck() {
    Log(m_handleId, "%s::StartCheck()", m_className);
    ReportLine("C2K NSFT Test Result");
    // Properties left by an earlier check would otherwise be attached to the rows of this one.
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(kPropertyRat, "C2K");
    // Failures are collected, not thrown, so the report covers all enabled cases even when the
    // first one fails.
    bool failed = false;
    for (uint32_t i = 0; i < kC2kNsftCaseCount; ++i) {
        const C2kNsftCaseConfig& config = m_cases[i];
        if (!config.enabled) {
            continue;
        }
        ReportCaseHeader(i);
        m_reportManager.SetProperty(kPropertyCase, static_cast<int>(i + 1));
        m_reportManager.SetProperty(kPropertyBand, static_cast<unsigned short>(config.bandClass));
        m_reportManager.SetProperty(kPropertyChannel, static_cast<unsigned short>(config.channel));
        if (ItemFlag(START_FLAG_C2K_NSFT_TPC)) {
            // The check stands left of the || on purpose: written the other way round, one failed
            // case would skip the checks and report rows of all that follow.
            failed = StartTxCheck(i) || failed;
        }
        if (ItemFlag(START_FLAG_C2K_NSFT_FER)) {
            failed = StartFerCheck(i) || failed;
            if (m_common.rssiTest) {
                failed = StartRssiCheck(i) || failed;
            }
        }
    }
    // A single error stands for the whole run and has no detail; which item failed is told by the
    // rows and log lines written before.
    if (failed) {
        m_errorStatus.SetError(4000, "");
        LogError(m_handleId, "%s() %s", Qualified("StartCheck").c_str(),
                 m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

// Returns true for a failure, as the other Start...Check methods do, while the pass flags inside
// them have the opposite sense.
bool CC2kNsftClass::StartTxCheck(uint32_t index) {
    Log(m_handleId, "----StartTxCheck_%u----", index + 1);
    // A bypassed Tx carkit measures nothing worth judging.
    if (PathBypassed(m_cases[index].bandClass, 0)) {
        return false;
    }
    bool failed = false;
    // Takes the check as a member pointer, so that each one runs and is logged by name even after
    // another has failed.
    const auto run = [&](bool (CC2kNsftClass::*check)(uint32_t), const char* name) {
        if ((this->*check)(index)) {
            Log(m_handleId, ">>FAIL: %s_%u", name, index + 1);
            failed = true;
        }
    };
    if (m_common.maxPowerTest) {
        run(&CC2kNsftClass::StartMaxPowerCheck, "StartMaxPowerCheck");
    }
    if (m_common.minPowerTest) {
        run(&CC2kNsftClass::StartMinPowerCheck, "StartMinPowerCheck");
    }
    // StartTxTest stores no Tx power levels, so outside list mode this check would judge the zeros
    // left by ParseCommonConfig.
    if (m_common.txPowerTest && ItemFlag(START_FLAG_C2K_NSFT_LIST_MODE)) {
        run(&CC2kNsftClass::StartTxPowerCheck, "StartTxPowerCheck");
    }
    return failed;
}

// Judges everything fetched with the maximum power reading. Each CheckAndReport call stands before
// "&& pass", so its row is written even when an earlier item has failed.
bool CC2kNsftClass::StartMaxPowerCheck(uint32_t index) {
    const C2kNsftCaseConfig& c = m_cases[index];
    const C2kNsftMaxPowerResult& r = m_results[index].maxPower;
    ReportManager& rm = m_reportManager;
    bool pass = true;
    const bool power = r.maxPowerDbm >= c.maxPowerLowDbm && r.maxPowerDbm <= c.maxPowerHighDbm;
    ReportLine(C2kText("Max Power (dBm), %f, Lower Limit (dBm), %f, Upper Limit (dBm), %f, %s",
                       r.maxPowerDbm, c.maxPowerLowDbm, c.maxPowerHighDbm, Verdict(power)));
    pass =
        rm.CheckAndReport("MaxPower", "dBm", r.maxPowerDbm, c.maxPowerHighDbm, c.maxPowerLowDbm) &&
        pass;
    ReportLine(C2kText("Rho, %f, Lower Limit, %f, %s", r.rho, c.rhoLow, Verdict(r.rho > c.rhoLow)));
    // Rho is a correlation whose ideal value is 1, hence the fixed upper limit.
    pass = rm.CheckAndReport("Rho", "", r.rho, 1.0, c.rhoLow) && pass;
    ReportLine(C2kText("Frequency Error (Hz), %f, Upper Limit (Hz), %f, %s", r.frequencyErrorHz,
                       c.frequencyErrorHz,
                       Verdict(std::fabs(r.frequencyErrorHz) <= c.frequencyErrorHz)));
    // The error has a sign, so one configured limit bounds both sides: with 300 Hz, a reading of
    // -320 Hz fails.
    pass = rm.CheckAndReport("FrequencyError", "Hz", r.frequencyErrorHz, c.frequencyErrorHz,
                             -c.frequencyErrorHz) &&
           pass;
    ReportLine(C2kText("Time Error (us), %f, Upper Limit (us), %f, %s", r.timeErrorUs,
                       c.timeErrorUs, Verdict(std::fabs(r.timeErrorUs) <= c.timeErrorUs)));
    pass =
        rm.CheckAndReport("TimeError", "us", r.timeErrorUs, c.timeErrorUs, -c.timeErrorUs) && pass;
    ReportLine(C2kText("EVM (%%), %f, Upper Limit (%%), %f, %s", r.evmRmsPct, c.evmHighPct,
                       Verdict(r.evmRmsPct <= c.evmHighPct)));
    pass = rm.CheckAndReport("EVM-RMS", "%", r.evmRmsPct, c.evmHighPct, kEvmFloorPct) && pass;
    ReportLine(C2kText("IQ Origin Offset (dB), %f, Upper Limit (dB), %f, %s", r.iqOriginOffsetDb,
                       c.iqOriginHighDb, Verdict(r.iqOriginOffsetDb <= c.iqOriginHighDb)));
    // A lower offset is better, so the row has an upper limit only.
    pass = rm.CheckUpperAndReport("IQOriginOffset", "dB", r.iqOriginOffsetDb, c.iqOriginHighDb) &&
           pass;
    const C2kSpurMargins spurs = C2kSpurMarginsOf(r);
    // The names go by position and must keep the order of the levels and margins in spurs and of
    // spurMarginDb in the case.
    static const char* const kAclrItems[4] = {"ACLR-N2", "ACLR-N1", "ACLR-P1", "ACLR-P2"};
    for (int i = 0; i < 4; ++i) {
        if (m_variant.aclrRows) {
            // The level must lie the configured margin below the specification, at or above
            // the floor the row shows; the case follows the row (mends a failed row in a passed
            // case).
            const double upper = spurs.levelDbc[i] + spurs.marginDb[i] - c.spurMarginDb[i];
            // With a level of -50, a measured margin of 8 and a configured margin of 3, the upper
            // limit is -50 + 8 - 3 = -45, and the level passes by 5 dB.
            pass = rm.CheckAndReport(kAclrItems[i], "dB", spurs.levelDbc[i], upper, kAclrFloorDb) &&
                   pass;
            continue;
        }
        // Same comparison as the row's upper limit, put as margins: 8 dB measured against 3 dB
        // wanted passes.
        const bool margin = spurs.marginDb[i] >= c.spurMarginDb[i];
        ReportLine(C2kText("SPUR[%d] (dBc), %f, Margin (dB), %f, SPEC Margin (dB), %f, %s", i,
                           spurs.levelDbc[i], spurs.marginDb[i], c.spurMarginDb[i],
                           Verdict(margin)));
        pass = margin && pass;
    }
    // A spur flag of 0 fails the case in both variants. With ACLR rows it does so without a row of
    // its own.
    if (m_variant.aclrRows) {
        pass = r.spurFlag != 0 && pass;
    } else {
        // The sense is turned round here: the result's flag is 0 for a failure, while the row
        // wants 1 for one.
        pass = rm.ReportFailFlag("SPUR", r.spurFlag == 0 ? 1 : 0) && pass;
    }
    return !pass;
}

// The lower limit is the one derived from the case's target, 6 dB below it. Text line and row
// share one verdict, so they cannot disagree.
bool CC2kNsftClass::StartMinPowerCheck(uint32_t index) {
    const C2kNsftCaseConfig& c = m_cases[index];
    const double power = m_results[index].minPowerDbm;
    const bool pass = m_reportManager.CheckAndReport("MinPower", "dBm", power, c.minPowerHighDbm,
                                                     c.minPowerLowDbm);
    ReportLine(C2kText("Min Power (dBm), %f, Lower Limit (dBm), %f, Upper Limit (dBm), %f, %s",
                       power, c.minPowerLowDbm, c.minPowerHighDbm, Verdict(pass)));
    return !pass;
}

// Each level is judged by a window of its delta to both sides: 10 dBm with a delta of 2 dB accepts
// 8 to 12 dBm.
bool CC2kNsftClass::StartTxPowerCheck(uint32_t index) {
    bool pass = true;
    for (uint32_t k = 0; k < m_common.txPowerCount && k < kC2kNsftLevelCount; ++k) {
        const double level = m_common.txPowerDbm[k];
        const double delta = m_common.txPowerDeltaDb[k];
        const double measured = m_results[index].txPowerDbm[k];
        // All these rows are named "TxPower", so level and index are what tells them apart.
        m_reportManager.SetProperty(kPropertyLevel, level);
        m_reportManager.SetProperty(kPropertyLevelIndex, static_cast<int>(k));
        const bool row = m_reportManager.CheckAndReport("TxPower", "dBm", measured, level + delta,
                                                        level - delta);
        ReportLine(
            C2kText("TX Power (%.1fdBm), %f, Lower Limit (dBm), %f, Upper Limit (dBm), %f, %s",
                    level, measured, level - delta, level + delta, Verdict(row)));
        pass = row && pass;
    }
    m_reportManager.RemoveProperty(kPropertyLevel);
    m_reportManager.RemoveProperty(kPropertyLevelIndex);
    return !pass;
}

// Judges the main receiver's frame errors and, in some list runs, the diversity receiver's as
// well, both against the same limit. The text line is written even for a bypassed main path.
bool CC2kNsftClass::StartFerCheck(uint32_t index) {
    Log(m_handleId, "----StartFerCheck_%u----", index + 1);
    const C2kNsftCaseConfig& c = m_cases[index];
    const C2kNsftTestResult& r = m_results[index];
    ReportLine(C2kText("FER (%%), %f, Upper Limit (%%), %f, %s", r.ferPct, c.ferLimitPct,
                       Verdict(r.ferPct <= c.ferLimitPct)));
    m_reportManager.SetProperty(kPropertyLevel, c.ferLevelDbm);
    // A bypassed main path counts as passed, and the short circuit then keeps its row out of the
    // report.
    bool pass = PathBypassed(c.bandClass, kC2kMainPathType) ||
                m_reportManager.CheckAndReport("FER", "%", r.ferPct, c.ferLimitPct, 0.0);
    // StartTxTest counts frames for the main path only, so a diversity FER exists to be judged
    // only in list mode, and there only if the two-port run and its switches ask for it.
    if (CaseBandSupportedRxd(c.bandClass) && ItemFlag(START_FLAG_C2K_RXD_CHECK) &&
        ItemFlag(START_FLAG_C2K_RXD_TWO_PORT) && ItemFlag(START_FLAG_C2K_NSFT_LIST_MODE) &&
        m_common.drxRssiTest && !PathBypassed(c.bandClass, kC2kDiversityPathType)) {
        ReportLine(C2kText("DRX FER (%%), %f, Upper Limit (%%), %f, %s", r.drxFerPct, c.ferLimitPct,
                           Verdict(r.drxFerPct <= c.ferLimitPct)));
        if (!m_reportManager.CheckAndReport("DRxFER", "%", r.drxFerPct, c.ferLimitPct, 0.0)) {
            Log(m_handleId, ">>FAIL: StartFerCheck_%u", index + 1);
            pass = false;
        }
    }
    m_reportManager.RemoveProperty(kPropertyLevel);
    return !pass;
}

bool CC2kNsftClass::StartRssiCheck(uint32_t index) {
    Log(m_handleId, "----StartRssiCheck_%u----", index + 1);
    const C2kNsftTestResult& r = m_results[index];
    bool pass = true;
    // Shared by both receivers. item and line are format texts that number the levels from 1, and
    // line ends with a comma so that the verdict can be appended.
    const auto path = [&](const char* item, const char* line, uint32_t count, const double* levels,
                          const double* deltas, const double* values) {
        // Bounded by the array size as well as the count, so the index cannot leave the fixed
        // arrays.
        for (uint32_t k = 0; k < count && k < kC2kNsftLevelCount; ++k) {
            m_reportManager.SetProperty(kPropertyLevel, levels[k]);
            const bool row =
                m_reportManager.CheckAndReport(C2kText(item, k + 1).c_str(), "dBm", values[k],
                                               levels[k] + deltas[k], levels[k] - deltas[k]);
            ReportLine(
                C2kText(line, k + 1, values[k], levels[k] - deltas[k], levels[k] + deltas[k]) +
                Verdict(row));
            pass = row && pass;
        }
    };
    const uint32_t band = m_cases[index].bandClass;
    if (!PathBypassed(band, kC2kMainPathType)) {
        path("PRxRSSI[%u]", "Main Ant RSSI %u (dBm), %f, MIN, %.2f, MAX, %.2f, ",
             m_common.rssiCount, m_common.rssiDbm, m_common.rssiDeltaDb, r.mainRssiDbm);
    }
    // In a two-port list run the DRX switch decides whether diversity readings are judged. In
    // other runs this condition is false and the RxD check flag, the band's support and the bypass
    // state decide.
    const bool listWithoutDrx = ItemFlag(START_FLAG_C2K_RXD_TWO_PORT) &&
                                ItemFlag(START_FLAG_C2K_NSFT_LIST_MODE) && !m_common.drxRssiTest;
    if (CaseBandSupportedRxd(band) && ItemFlag(START_FLAG_C2K_RXD_CHECK) && !listWithoutDrx &&
        !PathBypassed(band, kC2kDiversityPathType)) {
        path("DRxRSSI[%u]", "RxD Ant RSSI %u (dBm), %f, MIN, %.2f, MAX, %.2f, ",
             m_common.drxRssiCount, m_common.drxRssiDbm, m_common.drxRssiDeltaDb, r.drxRssiDbm);
    }
    if (!pass) {
        Log(m_handleId, ">>FAIL: StartRssiCheck_%u", index + 1);
    }
    m_reportManager.RemoveProperty(kPropertyLevel);
    return !pass;
}

// Hands list results, which exist for enabled cases only, back to their cases. The cursor outlives
// the call, so several batches continue one another: with cases 1, 3 and 4 enabled, two records go
// to 1 and 3, and a later single record goes to 4. Records must come in case order, and the cursor
// must stand at 0 before the first batch. Records beyond the last enabled case are dropped.
void CC2kNsftClass::AssignStepResultsToTestCases(const C2kNsftTestResult* records, uint32_t count) {
    uint32_t used = 0;
    while (m_listCursor < kC2kNsftCaseCount && used < count) {
        const uint32_t index = m_listCursor++;
        if (m_cases[index].enabled) {
            m_results[index] = records[used++];
        }
    }
}

}  // namespace QUORCalibrationLibrary
