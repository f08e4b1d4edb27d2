#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_test_support.h"
#include "items/base/crystal_sharing.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::LinesWith;

// An AFC and cap-ID item that needs the RATs it is given and records each push.
class CCrystalProbe : public IMultiRatAfcCalibrationInterface,
                      public IMultiRatCapIdCalibrationInterface {
  public:
    explicit CCrystalProbe(std::vector<std::string> needs) : m_needs(std::move(needs)) {}
    uint32_t GetTargetHandle() override { return 6; }
    bool NeedSyncToGge() override { return Needs("GGE"); }
    bool NeedSyncToWcdma() override { return Needs("WCDMA"); }
    bool NeedSyncToTdscdma() override { return Needs("TDSCDMA"); }
    bool NeedSyncToLte() override { return Needs("LTE"); }
    bool NeedSyncToC2k() override { return Needs("C2K"); }
    void SyncAfcCalibrationDataToGge() override { Push("afc GGE"); }
    void SyncAfcCalibrationDataToWcdma() override { Push("afc WCDMA"); }
    void SyncAfcCalibrationDataToTdscdma() override { Push("afc TDSCDMA"); }
    void SyncAfcCalibrationDataToLte() override { Push("afc LTE"); }
    void SyncAfcCalibrationDataToC2k() override { Push("afc C2K"); }
    void SyncCapIdCalibrationDataToGge() override { Push("cap GGE"); }
    void SyncCapIdCalibrationDataToWcdma() override { Push("cap WCDMA"); }
    void SyncCapIdCalibrationDataToTdscdma() override { Push("cap TDSCDMA"); }
    void SyncCapIdCalibrationDataToLte() override { Push("cap LTE"); }
    void SyncCapIdCalibrationDataToC2k() override { Push("cap C2K"); }

    std::vector<std::string> pushes;
    std::string failing;

  private:
    bool Needs(const std::string& rat) const {
        return std::find(m_needs.begin(), m_needs.end(), rat) != m_needs.end();
    }
    void Push(const std::string& what) {
        pushes.push_back(what);
        if (what == failing) {
            throw CQuorErrorStatus(4001, what.c_str());
        }
    }
    std::vector<std::string> m_needs;
};

class CrystalSharing : public DriverTest {};

TEST_F(CrystalSharing, PushesInTheFixedOrderToTheRatsThatNeedIt) {
    CCrystalProbe all({"C2K", "LTE", "TDSCDMA", "WCDMA", "GGE"});
    all.SyncMultiRatAfcSharedCalibrationData();
    all.SyncMultiRatCapIdSharedCalibrationData();
    EXPECT_EQ(all.pushes, (std::vector<std::string>{"afc GGE", "afc WCDMA", "afc TDSCDMA",
                                                    "afc LTE", "afc C2K", "cap GGE", "cap WCDMA",
                                                    "cap TDSCDMA", "cap LTE", "cap C2K"}));

    CCrystalProbe none({});
    none.SyncMultiRatAfcSharedCalibrationData();
    EXPECT_TRUE(none.pushes.empty());
    EXPECT_EQ(LinesWith("IMultiRatAfcCalibrationInterface::SyncMultiRatAfcSharedCalibrationData()")
                  .size(),
              2u);

    CCrystalProbe failing({"GGE", "LTE", "C2K"});
    failing.failing = "afc LTE";
    EXPECT_THROW(failing.SyncMultiRatAfcSharedCalibrationData(), CQuorErrorStatus);
    EXPECT_EQ(failing.pushes, (std::vector<std::string>{"afc GGE", "afc LTE"}));
}

TEST_F(CrystalSharing, ChecksumIsAskedForOnlyWhenSupported) {
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportChecksumVerify, 0);
    CCalcCalItemCheckSumHelper(handle_, id_).Run();
    EXPECT_EQ(Sent("QUOR_MMRf_CalcCalItemsCheckSum_r"), 0u);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CCalcCalItemCheckSumHelper::Run()").size(), 1u);
}

TEST_F(CrystalSharing, ChecksumIsLoggedAndAFailureIsCode34) {
    CCalcCalItemCheckSumHelper(handle_, id_).Run();
    EXPECT_EQ(LinesWith("CalItemsCheckSum lsb ").size(), 1u);

    quorsim::failures::Inject({"QUOR_MMRf_CalcCalItemsCheckSum_r", 1, 1, Id(), 3, "no items"});
    try {
        CCalcCalItemCheckSumHelper(handle_, id_).Run();
        ADD_FAILURE() << "no failure";
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        EXPECT_EQ(code, 34u);
    }
    EXPECT_EQ(LinesWith("QUOR_MMRf_CalcCalItemsCheckSum_r() failed, quorResult=3:no items").size(),
              1u);
}

TEST(AfcResultWriters, AResultReachesTheWriterOfItsRatAndARatWithoutOneFails) {
    std::vector<std::string> written;
    {
        const ScopedAfcResultWriter lte(
            RAT_INDEX_LTE, [&](IItemHandle*, uint32_t id, uint16_t dac, double slope) {
                written.push_back(std::to_string(id) + " " + std::to_string(dac) + " " +
                                  std::to_string(slope));
            });
        CQuorErrorStatus status;
        WriteAfcResultToRat(RAT_INDEX_LTE, nullptr, 3, 4523, 7.0, status);
        EXPECT_EQ(written, (std::vector<std::string>{"3 4523 7.000000"}));
        {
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
        EXPECT_EQ(written.size(), 2u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
