/*
 * Measures the enabled cases one at a time: the phone enters test mode, a case powers up its
 * channel where needed, and Tx power, FER and RSSI readings go into m_results. StartTest chooses
 * between one pass over both receivers and separate main and diversity passes; RunPath moves the
 * ports and RunCase issues a case's commands. The power-up state and m_results carry over between
 * the passes of one StartTest. CaseEnabled also sorts the case indexes into m_groups, whose order
 * CopyListModeResults needs to return list results to their cases.
 */
#include "nsft/legacy/c2k/mmc2k_nsft_class.h"

#include <climits>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "handle_view/start_config.h"
#include "items/base/c2k/c2k_text.h"
#include "nsft/legacy/c2k/c2k_nsft_config_rows.h"
#include "portable/platform_time.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kFerWaitMarginMs = 3000;
// Wait between setting the phone's power and measuring it, so the instrument does not catch the
// transmitter still moving.
constexpr uint32_t kTxSettleMs = 30;
constexpr uint32_t kTxPath = 0;
// Shared key for all cases when ports do not separate them, which puts them in a single group.
constexpr int32_t kUngroupedKey = 1;
constexpr int32_t kNoPort = INT32_MIN;  // no port switched yet in this pass
constexpr size_t kFailureTextLimit = 150;

// Status 2 gives "Cell search fail"; a negative status or one from 6 up gives "Undefined fail" and
// never reads outside the table.
const char* StatusText(int32_t status) {
    static const char* const kTexts[] = {"Success",          "Common fail", "Cell search fail",
                                         "Synchronize fail", "TCH fail",    "Hard handoff fail"};
    return status >= 0 && status < 6 ? kTexts[status] : "Undefined fail";
}

}  // namespace

CMMC2kNsftClass::CMMC2kNsftClass(IItemHandle* owner, uint32_t handleId)
    : CC2kNsftClass(owner, handleId) {
    m_className = "CMMC2kNsftClass";
    // A failed Tx power measurement is the instrument's failure to fetch the uplink.
    m_variant = {&c2k_nsft_rows::kMmRssiLevels, false, false, false, true, 5002};
}

CMMC2kNsftClass::~CMMC2kNsftClass() = default;

bool CMMC2kNsftClass::CaseBandSupported(uint32_t bandClass) {
    return IsBandSupportedV3(m_handleId, bandClass, GetConfiguredBandMask());
}

bool CMMC2kNsftClass::CaseBandSupportedRxd(uint32_t bandClass) {
    return IsBandSupportedV3_RxD(m_handleId, bandClass, GetConfiguredBandMask());
}

bool CMMC2kNsftClass::PathBypassed(uint32_t bandClass, uint32_t path) const {
    return IsCarkitBypassed(bandClass, path);
}

void CMMC2kNsftClass::ReportCaseHeader(uint32_t index) {
    m_reportManager.WriteText("[Test Case %u], Band Class, %u, UARFCN, %u", index + 1,
                              m_cases[index].bandClass, m_cases[index].channel);
}

// The band class of the case must be set by now, because the port is looked up from it. With the
// two-port flag, cases 0, 1, 2 on Tx ports 1, 2, 1 form the groups {0, 2} and {1}; without it they
// form the one group {0, 1, 2}.
void CMMC2kNsftClass::CaseEnabled(uint32_t index) {
    const int32_t key = ItemFlag(START_FLAG_C2K_RXD_TWO_PORT)
                            ? ConfigRxdInstrumentPort(m_handleId, m_cases[index].bandClass, kTxPath)
                            : kUngroupedKey;
    m_groups[key].push_back(index);
}

void CMMC2kNsftClass::ParseNsftConfig() {
    // CaseEnabled only appends, so a repeated parse would otherwise keep the old case indexes
    // beside the new ones.
    m_groups.clear();
    CC2kNsftClass::ParseNsftConfig();
    for (const auto& [key, cases] : m_groups) {
        Log(m_handleId, "RF TX Port: %d", key);
        for (uint32_t index : cases) {
            Log(m_handleId, "Case Index: %u, Band: %u", index, m_cases[index].bandClass);
        }
    }
    // A run that selects no band class the phone has would measure nothing and pass.
    if ((ItemFlag(START_FLAG_C2K_NSFT_TPC) || ItemFlag(START_FLAG_C2K_NSFT_FER)) &&
        GetFirstSupportedBand(m_handleId, 0) >= kC2kBandClassCount) {
        FailAs(4004, "[C2K Common] C2K_BAND selects no band class the phone supports",
               Qualified("ParseNsftConfig"));
    }
}

std::string CMMC2kNsftClass::CommandFailureDetail(const char* command, QUOR_RESULT result,
                                                  int32_t status) {
    const char* text = ReturnedCalls().QUOR_GetErrorString(result);
    // A missing error text becomes an empty string, since %s must not be given a null pointer.
    // Result 5 with status 2 ends in "status=2(Cell search fail)", and the whole text is then cut
    // to 150 characters.
    std::string detail = C2kText("%s (%d) (%s), status=%d(%s)", command, static_cast<int>(result),
                                 text != nullptr ? text : "", status, StatusText(status));
    if (detail.size() > kFailureTextLimit) {
        detail.resize(kFailureTextLimit);
    }
    return detail;
}

void CMMC2kNsftClass::CommandFailed(const char* command, QUOR_RESULT result, int32_t status,
                                    int32_t code) {
    FailAs(code, CommandFailureDetail(command, result, status), Qualified("StartTest"));
}

void CMMC2kNsftClass::Check(const char* command, QUOR_RESULT result, int32_t status, int32_t code) {
    // A command can be delivered and still be refused by the phone, so both the return value and
    // the confirmed status have to be 0.
    if (result != 0 || status != 0) {
        CommandFailed(command, result, status, code);
    }
}

void CMMC2kNsftClass::StartTest() {
    Log(m_handleId, "CMMC2kNsftClass::StartTest()");
    // Makes the first case of a run power up its channel, whatever an earlier run left behind.
    m_poweredUp = false;
    const int id = static_cast<int>(m_handleId);
    const MmC2kNsftControlRequest control{0};
    const auto exitTestMode = [&] {
        MmC2kNsftStatusConfirm confirm{};
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMC2K_NsftExitTestMode_r(
            id, kC2kNsftTimeoutMs, &control, &confirm);
        Check("QUOR_MMC2K_NsftExitTestMode_r", result, confirm.status);
    };
    try {
        MmC2kNsftStatusConfirm confirm{};
        const QUOR_RESULT result = ReturnedCalls().QUOR_MMC2K_NsftEnterTestMode_r(
            id, kC2kNsftTimeoutMs, &control, &confirm);
        Check("QUOR_MMC2K_NsftEnterTestMode_r", result, confirm.status);
        if (ItemFlag(START_FLAG_C2K_NSFT_TPC) || ItemFlag(START_FLAG_C2K_NSFT_FER)) {
            // Without the two-port flag one pass measures both receivers. With it the main pass
            // comes first, and the diversity pass follows only if the phone's diversity word is
            // not 0 and the RXD check flag is set.
            if (!ItemFlag(START_FLAG_C2K_RXD_TWO_PORT)) {
                Log(m_handleId, "CMMC2kNsftClass::StartBothPathTest()");
                RunPath(true, true);
            } else {
                GetUeCapabilityV3(m_handleId);
                Log(m_handleId, "CMMC2kNsftClass::StartMainPathTest()");
                RunPath(true, false);
                if (GetV3DiversityWord() != 0 && ItemFlag(START_FLAG_C2K_RXD_CHECK)) {
                    Log(m_handleId, "CMMC2kNsftClass::StartDivPathTest()");
                    RunPath(false, true);
                }
            }
        }
        exitTestMode();
    } catch (...) {
        // The phone leaves test mode on every way out; the first failure stands.
        try {
            exitTestMode();
        } catch (const CQuorErrorStatus& status) {
            LogError(m_handleId, "%s() %s", Qualified("StartTest").c_str(), status.GetStatusText());
        }
        // A failed exit has only been logged above. Once that inner handler has ended, the
        // exception that brought control here is the current one again, so this rethrow passes on
        // the original failure.
        try {
            throw;
        } catch (const CQuorErrorStatus&) {
            throw;
        } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
            throw;
        } catch (...) {
            FailAs(3000, Qualified("StartTest"), Qualified("StartTest"));
        }
    }
}

void CMMC2kNsftClass::RunPath(bool main, bool diversity) {
    Log(m_handleId, "CMMC2kNsftClass::StartSyncTest()");
    GetUeCapabilityV3(m_handleId);
    TesterPreSettingSyncTest();
    // The ports are switched only when a case's band is served by another port; a port the
    // instrument cannot name (0 or below) is switched every time, or a band would be measured
    // through the port of the band before it.
    int32_t ports[3] = {kNoPort, kNoPort, kNoPort};
    // Remembers one port per path, with the path as index into ports. If the cases' bands are
    // served by ports 1, 1, 2, the path is switched for the first and the third case; with port 0
    // it is switched for each of them.
    const auto follow = [&](uint32_t band, uint32_t path) {
        const int32_t port = ConfigRxdInstrumentPort(m_handleId, band, path);
        if (port > 0 && port == ports[path]) {
            return;
        }
        if (path == kTxPath) {
            SwitchAndConfigTxPort(band);
        } else {
            SwitchAndConfigRxPort(path, band);
        }
        ports[path] = port;
    };
    for (uint32_t i = 0; i < kC2kNsftCaseCount; ++i) {
        if (!m_cases[i].enabled) {
            continue;
        }
        Log(m_handleId, "------Test Case %u------", i + 1);
        const uint32_t band = m_cases[i].bandClass;
        // The Tx port follows the band on a diversity pass too, while a receive port is moved only
        // if the pass measures that receiver. The ports must be in place before the instrument is
        // set up for the case.
        follow(band, kTxPath);
        if (main) {
            follow(band, kC2kMainPathType);
        }
        if (diversity && GetV3DiversityWord() != 0) {
            follow(band, kC2kDiversityPathType);
        }
        TesterTestCaseSettingSyncTest(i, main, diversity);
        RunCase(i, main, diversity);
    }
}

void CMMC2kNsftClass::SetTxPower(const C2kNsftCaseConfig& config, double powerDbm) {
    MmC2kNsftTxPowerRequest request{};
    request.bandClass = config.bandClass;
    request.channel = config.channel;
    request.powerDbm = powerDbm;
    MmC2kNsftStatusConfirm confirm{};
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMC2K_NsftSetTxPower_r(
        static_cast<int>(m_handleId), kC2kNsftTimeoutMs, &request, &confirm);
    Check("QUOR_MMC2K_NsftSetTxPower_r", result, confirm.status);
}

void CMMC2kNsftClass::RunCase(uint32_t index, bool main, bool diversity) {
    Log(m_handleId, "CMMC2kNsftClass::StartTxTest()");
    const int id = static_cast<int>(m_handleId);
    const C2kNsftCaseConfig& config = m_cases[index];
    C2kNsftTestResult& result = m_results[index];
    const bool fer = ItemFlag(START_FLAG_C2K_NSFT_FER);
    // One power-up brings up the traffic channel for every following case on its channel; a
    // case on another band class or channel needs its own, or the phone would refuse it.
    if (!m_poweredUp || m_poweredBand != config.bandClass || m_poweredChannel != config.channel) {
        // Only the last powered channel is remembered: cases on channels A, A, B, A of one band
        // class power up for the first, the third and the fourth.
        const MmC2kNsftPowerUpRequest request{config.bandClass, config.channel, kC2kPowerUpRate,
                                              kC2kRadioConfiguration};
        MmC2kNsftStatusConfirm confirm{};
        const QUOR_RESULT answer =
            ReturnedCalls().QUOR_MMC2K_NsftPowerUp_r(id, kC2kNsftTimeoutMs, &request, &confirm);
        Check("QUOR_MMC2K_NsftPowerUp_r", answer, confirm.status);
        // Recorded only after Check has passed, so a refused power-up is not taken for a running
        // channel.
        m_poweredUp = true;
        m_poweredBand = config.bandClass;
        m_poweredChannel = config.channel;
    }
    // Runs one uplink measurement and reports whatever it throws as code 5002 under the name of
    // that measurement.
    const auto measured = [&](const char* method, void (CC2kNsftClass::*step)(uint32_t)) {
        try {
            (this->*step)(index);
        } catch (...) {
            FailAs(5002, Qualified(method), Qualified(method));
        }
    };
    // The order matters: the instrument goes to the FER level and the phone to its maximum target
    // before frames are counted, and RSSI comes after FER because its loop moves the instrument to
    // other levels. The phone is raised to the maximum target for FER even when the maximum power
    // test is off.
    if (m_common.maxPowerTest || fer) {
        TesterChangePower(config.ferLevelDbm);
        if (main) {
            SetTxPower(config, config.maxTargetDbm);
            if (m_common.maxPowerTest) {
                PauseMilliseconds(kTxSettleMs);
                measured("StartTxMaxPowerTest", &CMMC2kNsftClass::StartTxMaxPowerTest);
            }
        }
        if (fer && main) {
            const MmC2kNsftFerRequest request{config.bandClass, config.channel,
                                              static_cast<uint16_t>(config.ferFrames), 1};
            MmC2kNsftFerConfirm confirm{};
            // The timeout grows with the count asked for: 500 frames allow 500 frame times plus
            // 3000 ms.
            const QUOR_RESULT answer = ReturnedCalls().QUOR_MMC2K_NsftGetFer_r(
                id, kC2kFrameMs * config.ferFrames + kFerWaitMarginMs, &request, &confirm);
            Check("QUOR_MMC2K_NsftGetFer_r", answer, confirm.status);
            result.badFrames = confirm.badFrames;
            result.totalFrames = confirm.totalFrames;
            result.ferPct = C2kFerPercent(confirm.badFrames, confirm.totalFrames);
            Log(m_handleId, "Bad frames=%u, Total frames=%u, FER=%f", confirm.badFrames,
                confirm.totalFrames, result.ferPct);
        }
        // RSSI is read only when FER is on as well. A pass over both receivers uses the main
        // levels and stores both readings at each of them; a diversity pass uses the drx levels
        // and stores only the diversity reading.
        if (fer && m_common.rssiTest) {
            const double* levels = main ? m_common.rssiDbm : m_common.drxRssiDbm;
            const double* deltas = main ? m_common.rssiDeltaDb : m_common.drxRssiDeltaDb;
            const uint32_t count = main ? m_common.rssiCount : m_common.drxRssiCount;
            for (uint32_t k = 0; k < count; ++k) {
                TesterChangePower(levels[k]);
                const MmC2kNsftRssiRequest request{config.bandClass, config.channel};
                MmC2kNsftRssiConfirm confirm{};
                const QUOR_RESULT answer = ReturnedCalls().QUOR_MMC2K_NsftGetRssi_r(
                    id, kC2kNsftTimeoutMs, &request, &confirm);
                Check("QUOR_MMC2K_NsftGetRssi_r", answer, confirm.status, 4011);
                if (main) {
                    result.mainRssiDbm[k] = confirm.mainDbm;
                }
                if (diversity) {
                    result.drxRssiDbm[k] = confirm.diversityDbm;
                }
                Log(m_handleId, "RSSI level %u=%f, RSSI main=%f, RSSI rxd=%f, Limit Delta=%.2f",
                    k + 1, levels[k], confirm.mainDbm, confirm.diversityDbm, deltas[k]);
            }
        }
    }
    // Comes last, because it takes the phone down from the maximum power that the FER count is
    // made at. It stands outside the block above and so also runs when neither the maximum power
    // test nor FER is on.
    if (m_common.minPowerTest && main) {
        SetTxPower(config, config.minTargetDbm);
        PauseMilliseconds(kTxSettleMs);
        measured("StartTxMinPowerTest", &CMMC2kNsftClass::StartTxMinPowerTest);
    }
}

// Hands list results, which arrive in group order, back to the cases they belong to. With the
// groups walked as {0, 2} and then {1}, results 0, 1, 2 go to cases 0, 2, 1. The plans must
// therefore have been cut from the same groups in the same order. If count is smaller than the
// number of grouped cases, the remaining cases keep the m_results they had.
void CMMC2kNsftClass::CopyListModeResults(const C2kNsftTestResult* results, uint32_t count) {
    uint32_t n = 0;
    for (const auto& [key, cases] : m_groups) {
        for (uint32_t index : cases) {
            if (n >= count) {
                return;
            }
            m_results[index] = results[n++];
        }
    }
}

}  // namespace QUORCalibrationLibrary
