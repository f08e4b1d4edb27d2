/*
 * Exercises how one item's crystal result, an AFC DAC with its slope or a cap ID, is pushed to the
 * other RATs, and how the checksum helper reports. A probe item answers the sync questions from a
 * list of RAT names and hands a CrystalShare to the shared push routines. These reach the writers
 * that the fixture registered for the RATs, which note their calls in one list. The tests compare
 * that list, the captured log lines and the thrown statuses. A writer's registration lasts as long
 * as its scoped object, which the last test uses by nesting two of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver_test_support.h"
#include "items/base/crystal_sharing.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::LinesWith;

// An AFC and cap-ID item of no RAT of its own that needs the RATs it is given.
class CCrystalProbe : public IMultiRatAfcCalibrationInterface,
                      public IMultiRatCapIdCalibrationInterface {
  public:
    // The order of `needs` has no effect, because the list is only searched; the push order has to
    // come from the shared routine.
    explicit CCrystalProbe(std::vector<std::string> needs) : m_needs(std::move(needs)) {}
    // Equals the default handle ID of DriverTest, and the fixture's writers expect 6 as their
    // `id`.
    uint32_t GetTargetHandle() override { return 6; }
    bool NeedSyncToGge() override { return Needs("GGE"); }
    bool NeedSyncToWcdma() override { return Needs("WCDMA"); }
    bool NeedSyncToTdscdma() override { return Needs("TDSCDMA"); }
    bool NeedSyncToLte() override { return Needs("LTE"); }
    bool NeedSyncToC2k() override { return Needs("C2K"); }

    void ShareAfc() {
        // Static, because Share passes on the address of the array. The entries stand in the order
        // GGE, WCDMA, TDSCDMA, LTE, C2K.
        static constexpr CrystalSharePushLines kLines = {
            "CCrystalProbe::SyncAfcCalibrationDataToGge()",
            "CCrystalProbe::SyncAfcCalibrationDataToWcdma()",
            "CCrystalProbe::SyncAfcCalibrationDataToTdscdma()",
            "CCrystalProbe::SyncAfcCalibrationDataToLte()",
            "CCrystalProbe::SyncAfcCalibrationDataToC2k()"};
        // The fixture's AFC writers expect exactly 4523 and 7.0, so the values must be changed in
        // both places.
        SyncMultiRatAfcSharedCalibrationData(Share(&kLines), 4523, 7.0);
    }
    void ShareCapId() {
        static constexpr CrystalSharePushLines kLines = {
            "CCrystalProbe::SyncCapIdCalibrationDataToGge()",
            "CCrystalProbe::SyncCapIdCalibrationDataToWcdma()",
            "CCrystalProbe::SyncCapIdCalibrationDataToTdscdma()",
            "CCrystalProbe::SyncCapIdCalibrationDataToLte()",
            "CCrystalProbe::SyncCapIdCalibrationDataToC2k()"};
        // 33 is checked again in the fixture's cap ID writers.
        SyncMultiRatCapIdSharedCalibrationData(Share(&kLines), 33);
    }

    E_RAT_INDEX_T ownRat = RAT_INDEX_GENERAL;
    // The RATs the item must leave its own mode for, and the RATs it was left for.
    std::vector<E_RAT_INDEX_T> leaveFor;
    // Not owned. It must point to a live vector whenever leaveFor has entries, because the hook
    // made in Share writes through it.
    std::vector<std::string>* modeLog = nullptr;

  private:
    bool Needs(const std::string& rat) const {
        return std::find(m_needs.begin(), m_needs.end(), rat) != m_needs.end();
    }
    // Reads ownRat and leaveFor at the time of the call, so a test sets them before ShareAfc or
    // ShareCapId. The share holds a pointer to m_status, and the hook holds `this`, so neither may
    // outlive the probe.
    CrystalShare Share(const CrystalSharePushLines* lines) {
        CrystalShare share{ownRat, lines, nullptr, 6, &m_status, nullptr};
        // With an empty leaveFor no hook is set, which is how the probes of the first test run.
        if (!leaveFor.empty()) {
            share.leaveOwnMode = [this](E_RAT_INDEX_T rat) -> std::shared_ptr<void> {
                if (std::find(leaveFor.begin(), leaveFor.end(), rat) == leaveFor.end()) {
                    return nullptr;
                }
                modeLog->push_back("leave for " + std::to_string(rat));
                // A shared_ptr made from null with a deleter still runs that deleter when its last
                // owner lets go. It therefore works as a scope guard: dropping it logs the way
                // back.
                return std::shared_ptr<void>(nullptr, [this, rat](void*) {
                    modeLog->push_back("back from " + std::to_string(rat));
                });
            };
        }
        return share;
    }
    std::vector<std::string> m_needs;
    CQuorErrorStatus m_status;
};

// Each RAT's writers record what reaches them, in `pushes`; the one named `failing` fails.
class CrystalSharing : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        const std::pair<E_RAT_INDEX_T, const char*> rats[] = {{RAT_INDEX_GSM, "GGE"},
                                                              {RAT_INDEX_WCDMA, "WCDMA"},
                                                              {RAT_INDEX_TDSCDMA, "TDSCDMA"},
                                                              {RAT_INDEX_LTE, "LTE"},
                                                              {RAT_INDEX_C2K, "C2K"}};
        for (const auto& [rat, name] : rats) {
            // A plain copy for the lambdas, because a structured binding cannot be captured by a
            // lambda before C++20.
            const std::string ratName = name;
            m_afc.push_back(std::make_unique<ScopedAfcResultWriter>(
                rat, [this, ratName](IItemHandle*, uint32_t id, uint16_t dac, double slope) {
                    EXPECT_EQ(id, 6u);
                    EXPECT_EQ(dac, 4523);
                    EXPECT_DOUBLE_EQ(slope, 7.0);
                    Push("afc " + ratName);
                }));
            m_capId.push_back(std::make_unique<ScopedCapIdResultWriter>(
                rat, [this, ratName](IItemHandle*, uint32_t id, int32_t capId) {
                    EXPECT_EQ(id, 6u);
                    EXPECT_EQ(capId, 33);
                    Push("cap " + ratName);
                }));
        }
    }
    // The writers capture `this` and go first, while the fixture and its handle are still whole.
    void TearDown() override {
        m_capId.clear();
        m_afc.clear();
        DriverTest::TearDown();
    }
    // Records before it throws, so a failing push is in the list too and shows how far the sharing
    // got.
    void Push(const std::string& what) {
        pushes.push_back(what);
        if (what == failing) {
            throw CQuorErrorStatus(4001, what.c_str());
        }
    }

    std::vector<std::string> pushes;
    // The full text of the push that is to throw, such as "afc LTE", not just the RAT's name.
    std::string failing;

  private:
    std::vector<std::unique_ptr<ScopedAfcResultWriter>> m_afc;
    std::vector<std::unique_ptr<ScopedCapIdResultWriter>> m_capId;
};

TEST_F(CrystalSharing, PushesInTheFixedOrderToTheRatsThatNeedIt) {
    // The names are given in the reverse of the expected order, so pushes that followed the list
    // would be noticed.
    CCrystalProbe all({"C2K", "LTE", "TDSCDMA", "WCDMA", "GGE"});
    all.ShareAfc();
    all.ShareCapId();
    EXPECT_EQ(pushes, (std::vector<std::string>{"afc GGE", "afc WCDMA", "afc TDSCDMA", "afc LTE",
                                                "afc C2K", "cap GGE", "cap WCDMA", "cap TDSCDMA",
                                                "cap LTE", "cap C2K"}));
    EXPECT_EQ(LinesWith("CCrystalProbe::SyncAfcCalibrationDataToTdscdma()").size(), 1u);
    EXPECT_EQ(LinesWith("CCrystalProbe::SyncCapIdCalibrationDataToC2k()").size(), 1u);

    pushes.clear();
    CCrystalProbe none({});
    none.ShareAfc();
    EXPECT_TRUE(pushes.empty());
    // One line from `all` and one from `none`, since captured lines are kept for the whole test.
    // The routine thus logs its entry even when no RAT needs the result.
    EXPECT_EQ(LinesWith("IMultiRatAfcCalibrationInterface::SyncMultiRatAfcSharedCalibrationData()")
                  .size(),
              2u);

    CCrystalProbe failing({"GGE", "LTE", "C2K"});
    // `this->` is required: the local probe of the same name hides the fixture's member.
    this->failing = "afc LTE";
    EXPECT_THROW(failing.ShareAfc(), CQuorErrorStatus);
    // C2K was needed as well, but the throw at LTE ends the sequence. The push to GGE before it
    // stays.
    EXPECT_EQ(pushes, (std::vector<std::string>{"afc GGE", "afc LTE"}));
}

TEST_F(CrystalSharing, TheOwnRatIsLoggedButNeverWrittenAndTheOwnModeIsLeftOnlyWhereAsked) {
    std::vector<std::string> modes;
    CCrystalProbe wcdma({"GGE", "WCDMA", "TDSCDMA", "LTE"});
    // WCDMA is both the item's own RAT and one of its needs. Its line is logged, but no "cap
    // WCDMA" push follows.
    wcdma.ownRat = RAT_INDEX_WCDMA;
    wcdma.leaveFor = {RAT_INDEX_TDSCDMA};
    wcdma.modeLog = &modes;
    wcdma.ShareCapId();
    EXPECT_EQ(pushes, (std::vector<std::string>{"cap GGE", "cap TDSCDMA", "cap LTE"}));
    EXPECT_EQ(LinesWith("CCrystalProbe::SyncCapIdCalibrationDataToWcdma()").size(), 1u);
    // The mode is left just around the one RAT's write, and restored before the next.
    const std::string td = std::to_string(RAT_INDEX_TDSCDMA);
    // GGE and LTE leave no entry, because the hook returned null for them.
    EXPECT_EQ(modes, (std::vector<std::string>{"leave for " + td, "back from " + td}));
}

TEST_F(CrystalSharing, ChecksumIsAskedForOnlyWhenSupported) {
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportChecksumVerify, 0);
    EXPECT_EQ(CCalcCalItemCheckSumHelper(handle_, id_).Run(), 0);
    // Without the capability Run still logs its entry and returns 0, but sends nothing to the
    // phone.
    EXPECT_EQ(Sent("QUOR_MMRf_CalcCalItemsCheckSum_r"), 0u);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run()").size(), 1u);
}

TEST_F(CrystalSharing, ChecksumIsLoggedAndAFailureIsCode34) {
    EXPECT_EQ(CCalcCalItemCheckSumHelper(handle_, id_).Run(), 0);
    EXPECT_EQ(LinesWith("CalItemsCheckSum lsb ").size(), 1u);

    // Thrown as the status code "General: Calibration item check sum failed".
    quorsim::failures::Inject({"QUOR_MMRf_CalcCalItemsCheckSum_r", 1, 1, Id(), 3, "no items"});
    try {
        // The failure arrives as the status code enum and not as CQuorErrorStatus, so the handler
        // has to name that type.
        CCalcCalItemCheckSumHelper(handle_, id_).Run();
        ADD_FAILURE() << "a failed checksum must throw";
    } catch (const E_QUORCalibrationLibrary_STATUS_CODE code) {
        EXPECT_EQ(code, 34u);
    }
    // Still the one line of the successful run: the failed run logs no checksum.
    EXPECT_EQ(LinesWith("CalItemsCheckSum lsb ").size(), 1u);
    EXPECT_EQ(LinesWith("QUOR_MMRf_CalcCalItemsCheckSum_r() failed, quorResult=3:no items").size(),
              1u);
}

// Needs no fixture: the handle passed through is null, and the writers here ignore it.
TEST(AfcResultWriters, AResultReachesTheWriterOfItsRatAndARatWithoutOneFails) {
    {
        // An empty function counts as no writer, so the write fails with code 3000 and names the
        // RAT by its number.
        const ScopedCapIdResultWriter none(RAT_INDEX_C2K, nullptr);
        CQuorErrorStatus status;
        try {
            WriteCapIdResultToRat(RAT_INDEX_C2K, nullptr, 3, 33, status);
            ADD_FAILURE() << "no failure";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 3000);
            EXPECT_STREQ(thrown.GetDetail(), "CAP ID result writer of RAT 4");
        }
    }
    std::vector<std::string> written;
    {
        const ScopedAfcResultWriter lte(
            RAT_INDEX_LTE, [&](IItemHandle*, uint32_t id, uint16_t dac, double slope) {
                // std::to_string prints a double with six decimals, hence "7.000000" below.
                written.push_back(std::to_string(id) + " " + std::to_string(dac) + " " +
                                  std::to_string(slope));
            });
        CQuorErrorStatus status;
        WriteAfcResultToRat(RAT_INDEX_LTE, nullptr, 3, 4523, 7.0, status);
        EXPECT_EQ(written, (std::vector<std::string>{"3 4523 7.000000"}));
        {
            // Registered over `lte` for the same RAT, it hides that writer until the block ends.
            const ScopedAfcResultWriter none(RAT_INDEX_LTE, nullptr);
            try {
                WriteAfcResultToRat(RAT_INDEX_LTE, nullptr, 3, 4523, 7.0, status);
                ADD_FAILURE() << "no failure";
            } catch (const CQuorErrorStatus& thrown) {
                EXPECT_EQ(thrown.GetCode(), 3000);
                EXPECT_STREQ(thrown.GetDetail(), "AFC result writer of RAT 6");
            }
        }
        // The inner scope gave the writer back.
        WriteAfcResultToRat(RAT_INDEX_LTE, nullptr, 4, 4000, 6.5, status);
        // The first write and this one; the refused write between them added nothing.
        EXPECT_EQ(written.size(), 2u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
