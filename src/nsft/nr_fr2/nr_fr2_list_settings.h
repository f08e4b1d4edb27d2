#pragma once
// What the NR FR2 list mode reads beyond the traditional test: the framework's keys of the
// common section (the command log, the logger's level, the eight list timings and the retry
// passes), the framework's form of a test case (limits as deltas to the step's power, the
// antenna module it uses) and the sync cases kept per port pair, the first case of a pair
// serving it.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <utility>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "nsft/framework/framework_records.h"
#include "nsft/nr_fr2/nr_fr2_nsft_records.h"

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;

inline constexpr uint16_t kFr2SyncCaseIndex = 0xFFFF;  // the index of a sync case's record
inline constexpr uint16_t kFr2NoPort = 0xFFFF;         // a port the instrument did not give

// A test case as the list stages read it: the framework's record and the antenna module.
struct Fr2ListTxCase : TxTestcase {
    Fr2AimTestCfg txAimCfg;
    uint8_t enableBeamBookSearch = 0;
    // The case section's own flags, kept in the record and its JSON text.
    uint8_t enableMprMode = 1;
    uint8_t enableTxTestTwoCombineMode = 0;
    uint8_t enableTxTonePuTest = 0;
};
struct Fr2ListRxCase : RxTestcase {
    Fr2AimTestCfg rxAimCfg;
    uint8_t enableRxAwvTrain = 0;
};

using Fr2PortPair = std::pair<uint32_t, uint32_t>;  // instrument port, switch port

struct Fr2ListCommon {
    std::string debugLogPath;  // empty: no command log
    int32_t logLevel = 2;
    ListModeTimingInfo timing;
    int32_t retryCountByStep = 0;
    std::map<Fr2PortPair, Fr2ListTxCase> txSyncCases;
    std::map<Fr2PortPair, Fr2ListRxCase> rxSyncCases;
};

// The ports of an antenna head and polarisation (0 V, 1 H); false when the instrument's port
// table has none for them.
using Fr2PortLookup =
    std::function<bool(uint16_t head, uint32_t polar, uint16_t* instPort, uint16_t* switchPort)>;

// The framework keys of "FR2 NSFT Common Settings". The timings take `defaults` (the NR FR2
// block of the timing agent) for a missing key; the four whole-millisecond timings are cut
// to whole milliseconds and held within 16 bits. A refused value throws the status (1002).
void ReadFr2ListCommon(TIniFile* cfg, const ListModeTimingInfo& defaults, CQuorErrorStatus& status,
                       Fr2ListCommon& out);

// The framework's record of a case the traditional reader has read: limits become deltas to
// the step's expected power (TX) or cell power (RX). An RX case also reads its sensitivity
// bounds and "SEN Test Bit Map" from its section; a refused value throws the status (1002).
Fr2ListTxCase MakeFr2ListTxCase(const Fr2TxTestCase& read, uint16_t index);
Fr2ListRxCase MakeFr2ListRxCase(const Fr2RxTestCase& read, uint16_t index, TIniFile* cfg,
                                const char* section, CQuorErrorStatus& status);

// Keeps a sync case under the ports of each polarisation it enables (V first). A pair already
// held keeps its case, and `skipped` receives the warning naming both cases. A polarisation
// whose ports the instrument cannot give fails the case with 5005 (false): a case filed under
// unknown ports would serve no step, or the wrong one.
template <class Case>
bool AddFr2SyncCase(std::map<Fr2PortPair, Case>& cases, const Case& syncCase,
                    const Fr2AimTestCfg& aim, const char* section, const Fr2PortLookup& ports,
                    CQuorErrorStatus& status, std::vector<std::string>* skipped);

// Everything a list run reads from the CFG.
struct Fr2ListSettings {
    Fr2NsftCommonConfig common;
    Fr2ListCommon list;
    std::list<Fr2AwvSetting> awvs;  // [RX AWV List]
    std::vector<Fr2ListTxCase> tx;
    std::vector<Fr2ListRxCase> rx;
    std::vector<std::string> skippedSyncCases;  // the warnings of sync cases a pair refused
    // The JSON text of each TX and then each RX test case read (sync cases not), also of those
    // read before a refusal.
    std::vector<std::string> caseTexts;
};

class CNrFr2NsftDelegatorClass;

// Reads the common settings, the AWV list, the sync cases (up to 1000 of each direction, filed
// by port pair) and, for the directions asked, the test cases with their filters (the tone
// sections in tone mode, as configured: a list runs no tone overrides) and the AWV checks. 0,
// or 1 with the refusal in the status (1002, or 5005 for a head without ports); a refused
// load is not run, so what it read is of no use. With a logger, the reader's lines go through
// it at the loader's levels.
// The limits of a side, read right after that side's cases (a refusal throws its status).
struct Fr2ListCriteriaReaders {
    std::function<void()> tx;
    std::function<void()> rx;
};
int LoadFr2ListSettings(TIniFile* cfg, bool tx, bool rx, const ListModeTimingInfo& defaults,
                        CNrFr2NsftDelegatorClass& reader, const Fr2PortLookup& ports,
                        CQuorErrorStatus& status, Fr2ListSettings& out,
                        TestFrameworkLogger* logger = nullptr,
                        const Fr2ListCriteriaReaders& criteria = {});

// The warning of a sync case whose ports an earlier case holds.
std::string Fr2SyncRedefineLine(const char* section, uint16_t instPort, uint16_t switchPort,
                                uint16_t caseNo, uint16_t heldCaseNo);
bool FailFr2PortLookup(CQuorErrorStatus& status, uint16_t head, uint32_t polar);

template <class Case>
bool AddFr2SyncCase(std::map<Fr2PortPair, Case>& cases, const Case& syncCase,
                    const Fr2AimTestCfg& aim, const char* section, const Fr2PortLookup& ports,
                    CQuorErrorStatus& status, std::vector<std::string>* skipped) {
    const uint8_t enabled[2] = {aim.enablePolarV, aim.enablePolarH};
    for (uint32_t polar = 0; polar < 2; ++polar) {
        if (enabled[polar] == 0) {
            continue;
        }
        uint16_t inst = kFr2NoPort;
        uint16_t sw = kFr2NoPort;
        if (!ports(aim.headIdx, polar, &inst, &sw)) {
            return FailFr2PortLookup(status, aim.headIdx, polar);
        }
        const auto placed = cases.emplace(Fr2PortPair{inst, sw}, syncCase);
        if (!placed.second && skipped != nullptr) {
            skipped->push_back(Fr2SyncRedefineLine(section, inst, sw, syncCase.testCaseNo,
                                                   placed.first->second.testCaseNo));
        }
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
