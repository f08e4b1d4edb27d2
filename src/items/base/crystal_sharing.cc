#include "items/base/crystal_sharing.h"

#include <iterator>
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

using Base = IMultiRatBasedAfcCalibrationInterface;

// The five RATs in push order: whether the item needs the result, and the push's log line.
struct SyncStep {
    bool (Base::*need)();
    E_RAT_INDEX_T rat;
    const char* CrystalSharePushLines::*line;
};
constexpr SyncStep kSyncSteps[] = {
    {&Base::NeedSyncToGge, RAT_INDEX_GSM, &CrystalSharePushLines::gge},
    {&Base::NeedSyncToWcdma, RAT_INDEX_WCDMA, &CrystalSharePushLines::wcdma},
    {&Base::NeedSyncToTdscdma, RAT_INDEX_TDSCDMA, &CrystalSharePushLines::tdscdma},
    {&Base::NeedSyncToLte, RAT_INDEX_LTE, &CrystalSharePushLines::lte},
    {&Base::NeedSyncToC2k, RAT_INDEX_C2K, &CrystalSharePushLines::c2k},
};

template <typename Push>
void PushToRats(Base& item, const CrystalShare& share, const Push& push) {
    for (const SyncStep& step : kSyncSteps) {
        if (!(item.*step.need)()) {
            continue;
        }
        Log(share.handleId, "%s", share.pushLines->*step.line);
        if (step.rat == share.ownRat) {
            continue;
        }
        const std::shared_ptr<void> mode =
            share.leaveOwnMode ? share.leaveOwnMode(step.rat) : nullptr;
        push(step.rat);
    }
}

// One registry per kind of result: the writer of each RAT.
template <typename Writer>
struct ResultWriters {
    std::mutex mutex;
    std::map<E_RAT_INDEX_T, Writer> byRat;

    static ResultWriters& Instance() {
        static ResultWriters writers;
        return writers;
    }
    Writer Exchange(E_RAT_INDEX_T rat, Writer writer) {
        std::lock_guard<std::mutex> lock(mutex);
        Writer previous = byRat[rat];
        byRat[rat] = std::move(writer);
        return previous;
    }
    // The RAT's writer; 3000 "<kind> result writer of RAT <n>" in `status`, thrown, for none.
    Writer Of(E_RAT_INDEX_T rat, const char* kind, uint32_t handleId, CQuorErrorStatus& status) {
        Writer writer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            const auto found = byRat.find(rat);
            if (found != byRat.end()) {
                writer = found->second;
            }
        }
        if (!writer) {
            const std::string detail =
                std::string(kind) + " result writer of RAT " + std::to_string(rat);
            status.SetError(3000, detail.c_str());
            LogError(handleId, "%s", detail.c_str());
            throw status;
        }
        return writer;
    }
};

using AfcWriters = ResultWriters<AfcResultWriter>;
using CapIdWriters = ResultWriters<CapIdResultWriter>;

}  // namespace

void IMultiRatAfcCalibrationInterface::SyncMultiRatAfcSharedCalibrationData(
    const CrystalShare& share, uint16_t initialDac, double slope) {
    Log(GetTargetHandle(),
        "IMultiRatAfcCalibrationInterface::SyncMultiRatAfcSharedCalibrationData()");
    using Self = IMultiRatAfcCalibrationInterface;
    static constexpr void (Self::*kPushes[])() = {
        &Self::SyncAfcCalibrationDataToGge, &Self::SyncAfcCalibrationDataToWcdma,
        &Self::SyncAfcCalibrationDataToTdscdma, &Self::SyncAfcCalibrationDataToLte,
        &Self::SyncAfcCalibrationDataToC2k};
    static_assert(std::size(kPushes) == std::size(kSyncSteps), "one push per RAT");
    m_sharing = &share;
    m_sharedDac = initialDac;
    m_sharedSlope = slope;
    const std::shared_ptr<void> done(nullptr, [this](void*) { m_sharing = nullptr; });
    for (size_t k = 0; k < std::size(kSyncSteps); ++k) {
        if ((this->*kSyncSteps[k].need)()) {
            (this->*kPushes[k])();
        }
    }
}

void IMultiRatAfcCalibrationInterface::PushSharedResult(E_RAT_INDEX_T rat,
                                                        const char* CrystalSharePushLines::*line) {
    if (m_sharing == nullptr) {
        return;
    }
    const CrystalShare& share = *m_sharing;
    Log(share.handleId, "%s", share.pushLines->*line);
    if (rat == share.ownRat) {
        return;
    }
    const std::shared_ptr<void> mode = share.leaveOwnMode ? share.leaveOwnMode(rat) : nullptr;
    WriteAfcResultToRat(rat, share.owner, share.handleId, m_sharedDac, m_sharedSlope,
                        *share.status);
}

void IMultiRatAfcCalibrationInterface::SyncAfcCalibrationDataToGge() {
    PushSharedResult(RAT_INDEX_GSM, &CrystalSharePushLines::gge);
}

void IMultiRatAfcCalibrationInterface::SyncAfcCalibrationDataToWcdma() {
    PushSharedResult(RAT_INDEX_WCDMA, &CrystalSharePushLines::wcdma);
}

void IMultiRatAfcCalibrationInterface::SyncAfcCalibrationDataToTdscdma() {
    PushSharedResult(RAT_INDEX_TDSCDMA, &CrystalSharePushLines::tdscdma);
}

void IMultiRatAfcCalibrationInterface::SyncAfcCalibrationDataToLte() {
    PushSharedResult(RAT_INDEX_LTE, &CrystalSharePushLines::lte);
}

void IMultiRatAfcCalibrationInterface::SyncAfcCalibrationDataToC2k() {
    PushSharedResult(RAT_INDEX_C2K, &CrystalSharePushLines::c2k);
}

void IMultiRatCapIdCalibrationInterface::SyncMultiRatCapIdSharedCalibrationData(
    const CrystalShare& share, int32_t capId) {
    Log(GetTargetHandle(),
        "IMultiRatCapIdCalibrationInterface::SyncMultiRatCapIdSharedCalibrationData()");
    PushToRats(*this, share, [&](E_RAT_INDEX_T rat) {
        WriteCapIdResultToRat(rat, share.owner, share.handleId, capId, *share.status);
    });
}

bool RegisterAfcResultWriter(E_RAT_INDEX_T rat, AfcResultWriter writer) {
    AfcWriters::Instance().Exchange(rat, std::move(writer));
    return true;
}

bool RegisterCapIdResultWriter(E_RAT_INDEX_T rat, CapIdResultWriter writer) {
    CapIdWriters::Instance().Exchange(rat, std::move(writer));
    return true;
}

void WriteAfcResultToRat(E_RAT_INDEX_T rat, IItemHandle* owner, uint32_t handleId,
                         uint16_t initialDac, double slope, CQuorErrorStatus& status) {
    AfcWriters::Instance().Of(rat, "AFC", handleId, status)(owner, handleId, initialDac, slope);
}

void WriteCapIdResultToRat(E_RAT_INDEX_T rat, IItemHandle* owner, uint32_t handleId, int32_t capId,
                           CQuorErrorStatus& status) {
    CapIdWriters::Instance().Of(rat, "CAP ID", handleId, status)(owner, handleId, capId);
}

ScopedAfcResultWriter::ScopedAfcResultWriter(E_RAT_INDEX_T rat, AfcResultWriter writer)
    : m_rat(rat), m_previous(AfcWriters::Instance().Exchange(rat, std::move(writer))) {}

ScopedAfcResultWriter::~ScopedAfcResultWriter() {
    AfcWriters::Instance().Exchange(m_rat, std::move(m_previous));
}

ScopedCapIdResultWriter::ScopedCapIdResultWriter(E_RAT_INDEX_T rat, CapIdResultWriter writer)
    : m_rat(rat), m_previous(CapIdWriters::Instance().Exchange(rat, std::move(writer))) {}

ScopedCapIdResultWriter::~ScopedCapIdResultWriter() {
    CapIdWriters::Instance().Exchange(m_rat, std::move(m_previous));
}

CCalcCalItemCheckSumHelper::CCalcCalItemCheckSumHelper(IItemHandle* owner, uint32_t handleId)
    : m_handleId(handleId) {
    owner->GetMmrfUeCapability(&m_capability);
}

int32_t CCalcCalItemCheckSumHelper::Run() {
    static const char* const kName = "QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run";
    Log(m_handleId, "%s()", kName);
    if ((m_capability.items[kMmrfItemSupportChecksumVerify] & 1u) == 0) {
        return 0;
    }
    MMRfTestCmd_CalItemsCheckSumCnf confirm{0, 0};
    // A refused checksum throws its own status code after its own line.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_CalcCalItemsCheckSum_r(
        static_cast<int>(m_handleId), kCheckSumTimeoutMs, &confirm);
    if (result != 0) {
        LogError(m_handleId, "%s() QUOR_MMRf_CalcCalItemsCheckSum_r() failed, quorResult=%d:%s",
                 kName, result, TargetErrorText(result));
        throw kCheckSumFailed;
    }
    Log(m_handleId, "CalItemsCheckSum lsb %u, msb %u", confirm.lsb, confirm.msb);
    return 0;
}

}  // namespace QUORCalibrationLibrary
