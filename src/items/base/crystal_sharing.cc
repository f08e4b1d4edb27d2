#include "items/base/crystal_sharing.h"

#include <map>
#include <mutex>
#include <string>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/mmrf_capability_agent.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCheckSumTimeoutMs = 10000;
constexpr auto kCheckSumFailed = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(34);

// The five RATs in push order: whether each needs the result, and its push.
template <typename Interface>
struct SyncStep {
    bool (IMultiRatBasedAfcCalibrationInterface::*need)();
    void (Interface::*push)();
};

template <typename Interface, size_t N>
void PushToRats(Interface& item, const SyncStep<Interface> (&steps)[N]) {
    for (const SyncStep<Interface>& step : steps) {
        if ((item.*step.need)()) {
            (item.*step.push)();
        }
    }
}

using Base = IMultiRatBasedAfcCalibrationInterface;

}  // namespace

void IMultiRatAfcCalibrationInterface::SyncMultiRatAfcSharedCalibrationData() {
    Log(GetTargetHandle(),
        "IMultiRatAfcCalibrationInterface::SyncMultiRatAfcSharedCalibrationData()");
    using I = IMultiRatAfcCalibrationInterface;
    static const SyncStep<I> kSteps[] = {
        {&Base::NeedSyncToGge, &I::SyncAfcCalibrationDataToGge},
        {&Base::NeedSyncToWcdma, &I::SyncAfcCalibrationDataToWcdma},
        {&Base::NeedSyncToTdscdma, &I::SyncAfcCalibrationDataToTdscdma},
        {&Base::NeedSyncToLte, &I::SyncAfcCalibrationDataToLte},
        {&Base::NeedSyncToC2k, &I::SyncAfcCalibrationDataToC2k},
    };
    PushToRats(*this, kSteps);
}

void IMultiRatCapIdCalibrationInterface::SyncMultiRatCapIdSharedCalibrationData() {
    Log(GetTargetHandle(),
        "IMultiRatCapIdCalibrationInterface::SyncMultiRatCapIdSharedCalibrationData()");
    using I = IMultiRatCapIdCalibrationInterface;
    static const SyncStep<I> kSteps[] = {
        {&Base::NeedSyncToGge, &I::SyncCapIdCalibrationDataToGge},
        {&Base::NeedSyncToWcdma, &I::SyncCapIdCalibrationDataToWcdma},
        {&Base::NeedSyncToTdscdma, &I::SyncCapIdCalibrationDataToTdscdma},
        {&Base::NeedSyncToLte, &I::SyncCapIdCalibrationDataToLte},
        {&Base::NeedSyncToC2k, &I::SyncCapIdCalibrationDataToC2k},
    };
    PushToRats(*this, kSteps);
}

namespace {

struct AfcResultWriters {
    std::mutex mutex;
    std::map<E_RAT_INDEX_T, AfcResultWriter> byRat;
};

AfcResultWriters& Writers() {
    static AfcResultWriters writers;
    return writers;
}

AfcResultWriter Exchange(E_RAT_INDEX_T rat, AfcResultWriter writer) {
    AfcResultWriters& writers = Writers();
    std::lock_guard<std::mutex> lock(writers.mutex);
    AfcResultWriter previous = writers.byRat[rat];
    writers.byRat[rat] = std::move(writer);
    return previous;
}

}  // namespace

bool RegisterAfcResultWriter(E_RAT_INDEX_T rat, AfcResultWriter writer) {
    Exchange(rat, std::move(writer));
    return true;
}

void WriteAfcResultToRat(E_RAT_INDEX_T rat, IItemHandle* owner, uint32_t handleId,
                         uint16_t initialDac, double slope, CQuorErrorStatus& status) {
    AfcResultWriter writer;
    {
        AfcResultWriters& writers = Writers();
        std::lock_guard<std::mutex> lock(writers.mutex);
        const auto found = writers.byRat.find(rat);
        if (found != writers.byRat.end()) {
            writer = found->second;
        }
    }
    if (!writer) {
        const std::string detail = "AFC result writer of RAT " + std::to_string(rat);
        status.SetError(3000, detail.c_str());
        LogError(handleId, "%s", detail.c_str());
        throw status;
    }
    writer(owner, handleId, initialDac, slope);
}

ScopedAfcResultWriter::ScopedAfcResultWriter(E_RAT_INDEX_T rat, AfcResultWriter writer)
    : m_rat(rat), m_previous(Exchange(rat, std::move(writer))) {}

ScopedAfcResultWriter::~ScopedAfcResultWriter() {
    Exchange(m_rat, std::move(m_previous));
}

CCalcCalItemCheckSumHelper::CCalcCalItemCheckSumHelper(IItemHandle* owner, uint32_t handleId)
    : m_handleId(handleId) {
    owner->GetMmrfUeCapability(&m_capability);
}

void CCalcCalItemCheckSumHelper::Run() {
    static const char* const kName = "QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run";
    Log(m_handleId, "%s()", kName);
    if ((m_capability.items[kMmrfItemSupportChecksumVerify] & 1u) == 0) {
        return;
    }
    MMRfTestCmd_CalItemsCheckSumCnf confirm{0, 0};
    // Handed back: a refused checksum fails with the sharing's own code after its own line.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_CalcCalItemsCheckSum_r(
        static_cast<int>(m_handleId), kCheckSumTimeoutMs, &confirm);
    if (result != 0) {
        LogError(m_handleId, "%s() QUOR_MMRf_CalcCalItemsCheckSum_r() failed, quorResult=%d:%s",
                 kName, result, TargetErrorText(result));
        throw kCheckSumFailed;
    }
    Log(m_handleId, "CalItemsCheckSum lsb %u, msb %u", confirm.lsb, confirm.msb);
}

}  // namespace QUORCalibrationLibrary
