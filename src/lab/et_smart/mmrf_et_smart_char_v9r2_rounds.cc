// The rounds of the V9r2 ET smart characterisation: the candidate data of a round (tuning
// CIDs, the search cells' GC codes, the stage's group-delay record) packed for the phone, the
// round's ET data and tuning run, the phone's smart-characterisation mode, and the stage
// bodies of the group-delay searches and the temperature compensation.

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_et_v9_log_lines.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "platform/quor_core_mmrf_et_smart_v9r2_records.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace et_smart_v9r2;

// Also the last valid index of kStageNames, so the two have to change together.
constexpr uint32_t kMostStage = 4;
// Indexed by the stage number, so the order is fixed. The selected name appears in logs, status
// texts and report section titles.
constexpr const char* kStageNames[] = {"Initial Delay", "GC", "Final Delay",
                                       "VPA LUT Temperature Compensation (HT)",
                                       "VPA LUT Temperature Compensation (LT)"};
// The candidate lists by bitmap bit: tuning CIDs, GC codes, initial delay, delay, factory.
constexpr uint32_t kTuningCidBit = 0;
// Each of these numbers is both the index into the lists of a round and the bit that announces the
// list in the candidate bitmap.
constexpr uint32_t kGcCodeBit = 3;
constexpr uint32_t kInitialDelayBit = 4;
constexpr uint32_t kDelayBit = 5;
constexpr uint32_t kFactoryBit = 6;
// The multi-mode RF word that says the phone has the smart-characterisation mode.
constexpr size_t kMmrfScInitDeinitItem = kMmrfItemEtdpdScInitDeinit;

// Copies the memory image of a record, padding included, so Record must be trivially copyable and
// already have the layout the phone expects.
template <typename Record>
std::vector<uint8_t> Bytes(const Record& record) {
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

}  // namespace

// Number and name are set together, and only after the check, so they cannot disagree. The
// searches below do not choose a stage themselves: call this first.
void CMmrfEtSmartCharV9r2::SetStage(uint32_t stage) {
    if (stage > kMostStage) {
        FailLogged(3000,
                   EtText("Invalid parameter: stage(%d), should be 0 ~ %d", static_cast<int>(stage),
                          static_cast<int>(kMostStage)),
                   "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::SetStage");
    }
    m_currStage = stage;
    m_currStageName = kStageNames[stage];
}

// The round's candidate index does not change what a round sends.
uint32_t CMmrfEtSmartCharV9r2::PrepareEtCandidateData(uint32_t stage, size_t bandIdx,
                                                      uint32_t /*candidateIdx*/,
                                                      EtV9r2CandidateBlock* block,
                                                      uint32_t* candidateBitmap) {
    const uint32_t id = GetHandleId();
    // Both values are checked before any state is cleared, so a bad call leaves the previous
    // round's data in place.
    if (bandIdx >= m_testBands.size() || stage > kMostStage) {
        Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::PrepareEtCandidateData");
    }
    std::vector<std::vector<uint8_t>> lists[kEtV9r2CandidateLists];
    // The ET data, the CID list and the GC codes are rebuilt from nothing each round. Leftovers
    // would be sent again along with the new ones.
    ClearEtData();
    m_currTestCidBwVec.clear();
    // Outside the GC stage the codes stay 0.
    m_currGcCodes.fill(0);
    const bool gc = stage == 1;
    if (gc) {
        // The next gains are read after the round has been opened, so the codes reflect whatever
        // StartGcRound leaves in m_gcSearchInfo.
        StartGcRound();
        for (size_t s = 0; s < kGcSubBands; ++s) {
            for (size_t l = 0; l < kGcLuts; ++l) {
                // Stored one subband after another. RfKpiTest uses the same formula to find the
                // code for a blank.
                m_currGcCodes[s * kGcLuts + l] = GcCodeOf(m_gcSearchInfo[s][l].gcNext);
            }
        }
    }
    const EtTestBand& band = m_testBands[bandIdx];
    for (size_t r = 0; r < band.routes.size(); ++r) {
        // The GC search tunes a single route at a time, while the other stages take in every route
        // of the band.
        if (gc && r != m_currRouteIdx) {
            continue;
        }
        const EtTestRoute& route = band.routes[r];
        for (const EtTestBw& bw : route.bandwidths) {
            const EtBwDescriptor descriptor{band.band, static_cast<uint16_t>(route.route),
                                            bw.blkNum, bw.bwBoundaryKhz, bw.feBw};
            lists[kTuningCidBit].push_back(EtDataHeader(descriptor));
            Log(id, "Add tuning CID: %d, bw_boundary_khz: %d", static_cast<int>(route.route),
                static_cast<int>(bw.bwBoundaryKhz));
            // The stored records are added in route, bandwidth and type order. GroupDelaySearch
            // walks routes and bandwidths in that same order to put results back.
            for (uint32_t type = 0; type < kEtDataTypes; ++type) {
                for (const std::vector<uint8_t>& record : bw.etData[type]) {
                    AddEtDataRecord(type, record.data());
                }
            }
            // Keeps the descriptors in the order their headers were added, for use after this
            // call.
            m_currTestCidBwVec.push_back(descriptor);
            if (gc) {
                // The same code table is repeated for each bandwidth, which keeps this list as
                // long as the tuning CID list: three bandwidths give three headers and three
                // tables.
                lists[kGcCodeBit].emplace_back(m_currGcCodes.begin(), m_currGcCodes.end());
            }
        }
    }

    // Stages 3 and 4 match no branch below. They leave with an empty bitmap and a count of 0, and
    // the block stays zeroed.
    uint32_t bitmap = 0;
    uint32_t tuningCids = 0;
    const GroupDelaySettings& g = m_groupDelay;
    if (stage == 0 || stage == 2) {
        const bool initial = stage == 0;
        if (m_isGroupDelayFactoryTuning) {
            // A copy, so that the flag word computed for this round does not alter the stored
            // settings.
            GroupDelayFactory record = initial ? g.factoryInitial : g.factoryFinal;
            record.flagWord =
                GetGroupDelayFlag(stage, initial ? g.initialPrbReduction : g.finalPrbReduction,
                                  initial ? g.initialSearchMode : g.finalSearchMode);
            lists[kFactoryBit].push_back(Bytes(record));
            // Factory tuning uses the same list for the initial and the final search. The flag
            // word, built from the stage, carries the difference.
            bitmap = 1u << kFactoryBit;
        } else if (initial) {
            lists[kInitialDelayBit].push_back(Bytes(g.normalInitial));
            bitmap = 1u << kInitialDelayBit;
        } else {
            lists[kDelayBit].push_back(Bytes(g.normalFinal));
            bitmap = 1u << kDelayBit;
        }
    } else if (gc) {
        // The set's own group-delay trials and steps, of the form the phone runs.
        const std::vector<GcSearchCidSet>& sets = band.routes[m_currRouteIdx].cidSets;
        // The trials and steps below come from the current set, so it has to exist.
        if (m_currSetIdx >= sets.size()) {
            Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::PrepareEtCandidateData");
        }
        const GcSearchCidSet& set = sets[m_currSetIdx];
        if (m_isGroupDelayFactoryTuning) {
            GroupDelayFactory record{};
            std::copy(set.gdFactoryRangeStep.begin(), set.gdFactoryRangeStep.end(), record.step);
            std::copy(set.gdFactoryRangeTrial.begin(), set.gdFactoryRangeTrial.end(), record.trial);
            record.flagWord = GetGroupDelayFlag(1, 0, 0);
            lists[kFactoryBit].push_back(Bytes(record));
            // Bits 6, 3 and 0 give 0x49: factory delays, GC codes and tuning CIDs travel together.
            bitmap = (1u << kFactoryBit) | (1u << kGcCodeBit) | (1u << kTuningCidBit);
        } else {
            GroupDelayNormalFinal record{};
            std::copy(set.gdRangeStep.begin(), set.gdRangeStep.end(), record.dlyStep);
            std::copy(set.gdRangeTrial.begin(), set.gdRangeTrial.end(), record.dlyTrial);
            lists[kDelayBit].push_back(Bytes(record));
            // Bits 5, 3 and 0 give 0x29, which differs from the factory form just in the delay
            // list.
            bitmap = (1u << kDelayBit) | (1u << kGcCodeBit) | (1u << kTuningCidBit);
        }
        // Counted in the GC stage alone, because the other stages do not send the tuning CID list.
        tuningCids = static_cast<uint32_t>(lists[kTuningCidBit].size());
    }
    Log(id, "candidate_bitmap = 0x%08X", bitmap);

    // A list that is not sent must read as offset 0 and count 0.
    std::memset(block, 0, sizeof *block);
    size_t at = 0;
    for (uint32_t k = 0; k < kEtV9r2CandidateLists; ++k) {
        // Being filled is not enough: the tuning CID list is built in every stage but goes out
        // only when its bit is set.
        if ((bitmap & (1u << k)) == 0 || lists[k].empty()) {
            continue;
        }
        // Takes the first record's size for the whole list, so records within one list must have
        // equal length.
        const size_t bytes = lists[k].size() * lists[k][0].size();
        // Tested before anything of this list is copied, so a list that does not fit fails without
        // writing past the block.
        if (at + bytes > sizeof block->data) {
            FailLogged(3000,
                       EtText("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::"
                              "PrepareEtCandidateData() candidate list %u of %u bytes exceeds %u.",
                              k, static_cast<unsigned>(bytes), kEtV9PduDataBytes),
                       "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::PrepareEtCandidateData");
        }
        // The offset is in bytes from the start of the data, the count in records. If the first
        // list sent has two records of 16 bytes, the next one starts at offset 32.
        block->lists[k].offset = static_cast<uint32_t>(at);
        block->lists[k].count = static_cast<uint32_t>(lists[k].size());
        for (const std::vector<uint8_t>& record : lists[k]) {
            std::memcpy(block->data + at, record.data(), record.size());
            at += record.size();
        }
        Log(id, "candidate_bitmap = %d, count = %d", static_cast<int>(k),
            static_cast<int>(lists[k].size()));
    }
    *candidateBitmap = bitmap;
    return tuningCids;
}

// One round on the phone: collect the candidate data, write the ET data, send the candidate
// request where the stage has one, and start the tuning. It works on the current stage and band,
// which the caller has to set beforehand.
void CMmrfEtSmartCharV9r2::RunEtCalibration(uint32_t candidateIdx) {
    Run("RunEtCalibration", [&] {
        const uint32_t id = GetHandleId();
        // The fallback to 0 serves the log line alone. PrepareEtCandidateData rejects the bad
        // index a few lines on.
        const uint16_t bandNumber =
            m_currBandIdx < m_testBands.size() ? m_testBands[m_currBandIdx].band : 0;
        Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::RunEtCalibration() band: %d",
            bandNumber);
        Log(id, "Set %s ET data candidateIdx = %d", m_currStageName.c_str(),
            static_cast<int>(candidateIdx));
        auto block = std::make_unique<EtV9r2CandidateBlock>();
        EtV9r2CandidateReq request{};
        request.rat = RatField();
        // This must precede WriteEtDataToTarget, because it also collects the ET data records of
        // the round. It returns the CID count and fills the bitmap of the same request.
        request.tuningCidNum = PrepareEtCandidateData(m_currStage, m_currBandIdx, candidateIdx,
                                                      block.get(), &request.candidateBitmap);
        SendStatusText(EtText("%s band(%d) set %s ET data(%d)", m_ratName, bandNumber,
                              m_currStageName.c_str(), static_cast<int>(candidateIdx)));
        WriteEtDataToTarget(static_cast<uint32_t>(m_currBandIdx), 0);
        // The temperature compensation stages have no candidate lists, so they go straight to the
        // tuning.
        if (m_currStage <= 2) {
            MmrfEtV9SetCnf confirm{};
            Calls().QUOR_MMRf_SetEtCandidate_V9R_r(static_cast<int>(id), kCommandTimeoutMs,
                                                   &request, block.get(), &confirm);
            // The length is bounded by the field's size because the text may fill it without a
            // terminating zero.
            const std::string status(confirm.statusMsg,
                                     strnlen(confirm.statusMsg, sizeof confirm.statusMsg));
            Log(id, "Set %s status: %s", m_currStageName.c_str(), status.c_str());
            // The comparison is exact: any other text, an empty one included, ends the round.
            if (status != "OK") {
                Fail(4005, "");  // the status line above names the refusal
            }
        }
        // The timeout is held in milliseconds and shown in whole seconds, so 90500 appears as 90.
        SendStatusText(EtText("%s band(%d) start %s tuning(%d), timeout(%d S)", m_ratName,
                              bandNumber, m_currStageName.c_str(), static_cast<int>(candidateIdx),
                              static_cast<int>(m_currCalTimeout / 1000)));
        StartEtCalibration(m_currStage);
    });
}

// Switches the phone's mode on for 0 and off for any other value. Init and deinit share the
// capability test, so a phone without the mode receives neither request.
void CMmrfEtSmartCharV9r2::ScMode(uint32_t deinit) {
    S_MMRF_UE_CAPABILITY mmrf{};
    Owner().GetMmrfUeCapability(&mmrf);
    // Bit 0 of the word announces support. Its absence is a normal case and not an error.
    if ((mmrf.items[kMmrfScInitDeinitItem] & 1u) == 0) {
        return;
    }
    const EtScInitDeinitReq request{m_ratSel, deinit};
    const int handle = static_cast<int>(GetHandleId());
    if (deinit == 0) {
        Calls().QUOR_MMRf_EtSCInitDeinit_V8_r(handle, kCommandTimeoutMs, &request);
        return;
    }
    // Switching the mode off runs on every way out of a stage: it must not hide the failure
    // that ended the stage.
    const QUOR_RESULT result =
        RecordingCalls().QUOR_MMRf_EtSCInitDeinit_V8_r(handle, kCommandTimeoutMs, &request);
    // A failed switch-off is reduced to a warning for the same reason.
    if (result != 0) {
        LogWarning(GetHandleId(), "QUOR_MMRf_EtSCInitDeinit_V8_r(%d) deinit failed",
                   static_cast<int>(result));
    }
}

void CMmrfEtSmartCharV9r2::EtSmartCharInit() {
    Run("EtSmartCharInit", [&] { ScMode(0); });
}

// Unlike the init, this is not wrapped in Run.
void CMmrfEtSmartCharV9r2::EtSmartCharDeinit() {
    ScMode(1);
}

// Runs one tuning round for the band and reports the delays; the initial search also stores them
// for later rounds. The flag selects the storing and the report, while the search the phone
// performs follows from the current stage, so both must agree. Failures are raised through Fail,
// so the return value is true.
bool CMmrfEtSmartCharV9r2::GroupDelaySearch(size_t bandIdx, bool initial) {
    Run("GroupDelaySearch", [&] {
        const uint32_t id = GetHandleId();
        if (bandIdx >= m_testBands.size()) {
            Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GroupDelaySearch");
        }
        Log(id, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GroupDelaySearch() band: %d, %s",
            m_testBands[bandIdx].band, initial ? "initial" : "final");
        // RunEtCalibration takes the band from this member and has no parameter for it.
        m_currBandIdx = bandIdx;
        RunEtCalibration(0);
        WriteEtDataToFile(bandIdx);
        if (initial) {
            // The delays the phone found become the GC search's start data.
            const uint32_t bitmap = m_currGetDataInfo.bitmap;
            // The read-back buffers are flat over all routes and bandwidths, and this is where the
            // current bandwidth begins. For bandwidths of 2 and 3 blocks, the second one takes
            // records 2 to 4.
            size_t running = 0;
            for (EtTestRoute& route : m_testBands[bandIdx].routes) {
                for (EtTestBw& bw : route.bandwidths) {
                    for (const uint32_t type : {11u, 14u}) {
                        // A type the phone did not return keeps its stored data.
                        if ((bitmap & (1u << type)) == 0) {
                            continue;
                        }
                        const auto& readBack = m_etDataBuffer[type];
                        auto& stored = bw.etData[type];
                        const size_t blocks = std::min<size_t>(bw.blkNum, kMostBlocks);
                        // Both sides are checked before the copy: enough records read back from
                        // this position, and enough stored ones to replace.
                        if (running + blocks > readBack.size() || blocks > stored.size()) {
                            FailLogged(
                                4005,
                                EtText("%s() %d records of type %u read back, %d stored, "
                                       "need %d",
                                       "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::"
                                       "GroupDelaySearch",
                                       static_cast<int>(readBack.size()), type,
                                       static_cast<int>(stored.size()),
                                       static_cast<int>(running + blocks)),
                                "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::GroupDelaySearch");
                        }
                        for (size_t b = 0; b < blocks; ++b) {
                            // Replaces the stored record, which PrepareEtCandidateData will add to
                            // the ET data of the following rounds.
                            stored[b] = readBack[running + b];
                        }
                    }
                    // Advanced once per bandwidth, after both types, because each type has its own
                    // buffer with the same numbering.
                    running += bw.blkNum;
                }
            }
        }
        GetDelayReport(static_cast<uint32_t>(bandIdx), initial);
    });
    return true;
}

// One tuning round without candidates or read-back into the test bands. Whether it is the HT or
// the LT compensation depends on the stage set beforehand, as nothing here distinguishes them.
bool CMmrfEtSmartCharV9r2::VpaLutTempComp(size_t bandIdx) {
    Run("VpaLutTempComp", [&] {
        if (bandIdx >= m_testBands.size()) {
            Fail(3000, "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::VpaLutTempComp");
        }
        Log(GetHandleId(),
            "QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::VpaLutTempComp() band: %d",
            m_testBands[bandIdx].band);
        m_currBandIdx = bandIdx;
        RunEtCalibration(0);
        WriteEtDataToFile(bandIdx);
    });
    return true;
}

}  // namespace QUORCalibrationLibrary
