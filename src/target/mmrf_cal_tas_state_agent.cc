#include "target/mmrf_cal_tas_state_agent.h"

#include <algorithm>
#include <iterator>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kAntInfoTimeoutMs = 5000;
constexpr const char* kExecuteName =
    "QUORCalibrationLibrary::CMMRfCalTasStateAgent::ExecuteQueryCmdV9";

std::vector<uint16_t> NotYetAsked(const std::vector<uint16_t>& asked,
                                  const std::vector<uint16_t>& wanted) {
    std::vector<uint16_t> fresh;
    std::set_difference(wanted.begin(), wanted.end(), asked.begin(), asked.end(),
                        std::back_inserter(fresh));
    return fresh;
}

void Merge(std::vector<uint16_t>* asked, const std::vector<uint16_t>& fresh) {
    asked->insert(asked->end(), fresh.begin(), fresh.end());
    std::sort(asked->begin(), asked->end());
}

}  // namespace

void CMMRfCalTasStateAgent::QueryTasStateInfo(const std::vector<uint16_t>& txStates,
                                              const std::vector<uint16_t>& rxStates) {
    const std::vector<uint16_t> tx = NotYetAsked(m_queriedTx, txStates);
    const std::vector<uint16_t> rx = NotYetAsked(m_queriedRx, rxStates);
    if (m_generationCode == 7) {
        SendQueryRequests(tx, rx);
    }
    Merge(&m_queriedTx, tx);
    Merge(&m_queriedRx, rx);
}

void CMMRfCalTasStateAgent::SendQueryRequests(const std::vector<uint16_t>& tx,
                                              const std::vector<uint16_t>& rx) {
    auto request = std::make_unique<MMRfTestCmd_QueryAntInfoReq>();
    auto add = [&](uint16_t state, uint8_t direction) {
        request->entries[request->count++] = {m_rat, state, direction, 0};
        if (request->count == kAntInfoMaxStates) {
            ExecuteQueryCmdV9(*request);
            *request = MMRfTestCmd_QueryAntInfoReq{};
        }
    };
    for (const uint16_t state : tx) {
        add(state, 0);
    }
    for (const uint16_t state : rx) {
        add(state, 1);
    }
    if (request->count != 0) {
        ExecuteQueryCmdV9(*request);
    }
}

void CMMRfCalTasStateAgent::ExecuteQueryCmdV9(const MMRfTestCmd_QueryAntInfoReq& request) {
    Log(m_handleId, "QUOR_MMRf_QueryAntInfo_r() start.");
    auto confirm = std::make_unique<MMRfTestCmd_QueryAntInfoCnf>();
    if (!AnsweredCalls().QUOR_MMRf_QueryAntInfo_r(static_cast<int>(m_handleId), kAntInfoTimeoutMs,
                                                  &request, confirm.get())) {
        const CQuorErrorStatus status(4001, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE,
                                      RAT_INDEX_GENERAL, "QUOR_MMRf_QueryAntInfo_r failed");
        LogError(m_handleId, "%s() %s", kExecuteName, status.GetStatusText());
        throw status;
    }
    // Counts beyond the confirm's room are cut to it.
    size_t states = confirm->count;
    if (states > kAntInfoMaxStates) {
        LogWarning(m_handleId, "%s() state count %u above %u, clamped", kExecuteName,
                   static_cast<unsigned>(states), static_cast<unsigned>(kAntInfoMaxStates));
        states = kAntInfoMaxStates;
    }
    for (size_t s = 0; s < states; ++s) {
        const MMRfTestCmd_AntInfoState& entry = confirm->states[s];
        if (entry.kind > 1) {
            continue;
        }
        size_t items = entry.itemCount;
        if (items > kAntInfoMaxItems) {
            LogWarning(m_handleId, "%s() antenna item count %u above %u, clamped", kExecuteName,
                       static_cast<unsigned>(items), static_cast<unsigned>(kAntInfoMaxItems));
            items = kAntInfoMaxItems;
        }
        auto container = std::make_unique<ArbitraryDataContainer>();
        try {
            std::vector<uint8_t> firstBytes;
            std::vector<std::vector<uint8_t>> perItem;
            for (size_t i = 0; i < items; ++i) {
                const uint8_t* bytes = entry.items[i].bytes;
                firstBytes.push_back(bytes[0]);
                perItem.push_back(entry.kind == 0 ? std::vector<uint8_t>{bytes[1]}
                                                  : std::vector<uint8_t>{bytes[1], bytes[3]});
            }
            const uint16_t state = entry.tasState;
            container->AddData(0u, &state);
            container->AddData(1u, &firstBytes);
            container->AddData(2u, &perItem);
        } catch (...) {
            const CQuorErrorStatus status(3000, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE,
                                          RAT_INDEX_GENERAL,
                                          "tasStatePtr->AddData() catch exception");
            LogError(m_handleId, "%s() %s", kExecuteName, status.GetStatusText());
            throw status;
        }
        (entry.kind == 0 ? m_txInfo : m_rxInfo).push_back(std::move(container));
    }
}

}  // namespace QUORCalibrationLibrary
