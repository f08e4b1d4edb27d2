/*
 * Drives a simulated phone through the platform's exported calls and checks the answers against
 * state set or read directly in the simulator. A test puts a profile or capability under a phone
 * id, sends requests to that id, then compares the return code, the confirm structure and the
 * caller's buffers. A return of 0 means that the call went through; an NVRAM write has a second
 * verdict, the status in its confirm. State belongs to one phone id, so a profile must be set
 * under the id that the later calls use.
 */
#include <cstdint>
#include <vector>

#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

constexpr const char* kAfcLid = "NVRAM_EF_L1_AFCDATA_LID";
constexpr const char* kRampLid = "NVRAM_EF_L1_RAMPTABLE_GSM900_LID";

class SimulatedPhoneTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneProfile profile;
        // The pair is the record length in bytes and the number of records. This LID has one
        // record of 8 bytes and the next has two of 4 bytes, so kRampLid takes record 2 and has no
        // record 3.
        profile.nvramRecords[kAfcLid] = {8, 1};
        profile.nvramRecords[kRampLid] = {4, 2};
        quorsim::phone::SetProfile(2, profile);
    }

    // Returns the call's own result and hands the phone's status back separately, because a write
    // can go through and still be refused. The request points into `bytes`, which has to live
    // until the call returns.
    QUOR_RESULT Write(const char* lid, std::uint16_t index, const std::vector<std::uint8_t>& bytes,
                      std::uint8_t* status) {
        NVRAM_LID_WRITE_REQ_T request{lid, index, static_cast<std::uint32_t>(bytes.size()),
                                      bytes.data()};
        NVRAM_LID_WRITE_CNF_T confirm{};
        // Starts at a non-zero value so that a status of 0 must come from the call and not from
        // the zeroed structure.
        confirm.status = 0xEE;
        const QUOR_RESULT result =
            platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(2, 3000, &request, &confirm);
        *status = confirm.status;
        return result;
    }
};

TEST_F(SimulatedPhoneTest, WrittenRecordIsReadBackThroughTheCalls) {
    unsigned int length = 0;
    ASSERT_EQ(platform::QUOR_NVRAM_GetRecLen_r(2, kAfcLid, &length), 0);
    ASSERT_EQ(length, 8u);

    const std::vector<std::uint8_t> written = {1, 2, 3, 4, 5, 6, 7, 8};
    std::uint8_t status = 0xEE;
    ASSERT_EQ(Write(kAfcLid, 1, written, &status), 0);
    EXPECT_EQ(status, 0);

    // Sized by the length the phone reported. The 0xAA fill is no byte of the written record, so a
    // byte the read skips would show up in the comparison.
    std::vector<std::uint8_t> buffer(length, 0xAA);
    NVRAM_LID_READ_REQ_T request{kAfcLid, 1};
    NVRAM_LID_READ_CNF_T confirm{};
    // The length goes in as the room in the buffer and is checked afterwards as the length of the
    // record read.
    confirm.length = length;
    confirm.buffer = buffer.data();
    ASSERT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Read_Ex_r(2, 5000, &request, &confirm), 0);
    EXPECT_EQ(buffer, written);
    EXPECT_EQ(confirm.length, 8u);
    // Looks into the store itself, so that matching mistakes in the write and read calls can't
    // cancel out. With no record number given, this looks at record 1.
    EXPECT_EQ(quorsim::phone::NvramRecord(2, kAfcLid), written);
}

TEST_F(SimulatedPhoneTest, RecordsAreKeptPerLidAndRecordNumber) {
    std::uint8_t status = 0;
    ASSERT_EQ(Write(kRampLid, 2, {9, 9, 9, 9}, &status), 0);
    EXPECT_EQ(quorsim::phone::NvramRecord(2, kRampLid, 1), std::vector<std::uint8_t>(4, 0))
        << "an unwritten record reads as zeros";
    EXPECT_EQ(quorsim::phone::NvramRecord(2, kRampLid, 2), std::vector<std::uint8_t>(4, 9));
    // A record number past the declared count gives no value, which differs from the zeros of a
    // declared but unwritten record.
    EXPECT_FALSE(quorsim::phone::NvramRecord(2, kRampLid, 3).has_value());
    EXPECT_FALSE(quorsim::phone::NvramRecord(3, kRampLid, 1).has_value())
        << "another phone has its own records";
}

TEST_F(SimulatedPhoneTest, RefusedRecordAccessLeavesTheStoreAndBufferAlone) {
    // Sevens occur in none of the refused writes below, so a refused write that still reached the
    // store would be seen.
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(2, kAfcLid, 1, {7, 7, 7, 7, 7, 7, 7, 7}));
    std::uint8_t status = 0;

    // The command goes through but the phone refuses a record of the wrong length.
    EXPECT_EQ(Write(kAfcLid, 1, {1, 2, 3}, &status), 0);
    EXPECT_NE(status, 0);
    // Here the call itself fails, unlike the short record above: the LID is not in the profile,
    // and below record 2 is asked of a LID that has one record.
    EXPECT_NE(Write("NVRAM_EF_NOT_THERE_LID", 1, {1}, &status), 0);
    EXPECT_NE(Write(kAfcLid, 2, std::vector<std::uint8_t>(8, 1), &status), 0);
    EXPECT_EQ(quorsim::phone::NvramRecord(2, kAfcLid), std::vector<std::uint8_t>(8, 7));

    // Starts at 123 so that the 0 checked below must have been written by the failing call.
    unsigned int length = 123;
    EXPECT_NE(platform::QUOR_NVRAM_GetRecLen_r(2, "NVRAM_EF_NOT_THERE_LID", &length), 0);
    EXPECT_EQ(length, 0u) << "a failed query answers no length";

    // Four bytes of room for an 8-byte record: the read is refused as a whole and not cut to fit.
    std::vector<std::uint8_t> small(4, 0xAA);
    NVRAM_LID_READ_REQ_T request{kAfcLid, 1};
    NVRAM_LID_READ_CNF_T confirm{};
    confirm.length = static_cast<std::uint32_t>(small.size());
    confirm.buffer = small.data();
    EXPECT_NE(platform::QUOR_NVRAM_4Bytes_LID_Read_Ex_r(2, 5000, &request, &confirm), 0);
    EXPECT_EQ(small, std::vector<std::uint8_t>(4, 0xAA)) << "never written past its length";
}

TEST_F(SimulatedPhoneTest, IncompleteCalibrationDataIsCountedAndListedWithinTheCallersRoom) {
    quorsim::PhoneProfile profile;
    // The NR entry sits between LTE entries on purpose: the phone has to sort them by RAT and keep
    // their order within one, giving TX, DPD, ET for LTE and RX for NR.
    profile.incompleteCalibrationData = {{CDDC_RAT_LTE, CDDC_KIND_TX},
                                         {CDDC_RAT_NR, CDDC_KIND_RX},
                                         {CDDC_RAT_LTE, CDDC_KIND_DPD},
                                         {CDDC_RAT_LTE, CDDC_KIND_ET}};
    quorsim::phone::SetProfile(4, profile);

    MMRfTestCmd_CddcInfoCountReq countRequest{};
    MMRfTestCmd_CddcInfoCountCnf counts{};
    ASSERT_EQ(platform::QUOR_MMRf_QueryCddcInfo_DQ_cnt_r(4, 5000, &countRequest, &counts), 0);
    const std::uint32_t expected[CDDC_RAT_ARRAY_COUNT] = {0, 0, 3, 0, 0, 0, 1};
    for (unsigned int rat = 0; rat < CDDC_RAT_ARRAY_COUNT; ++rat) {
        EXPECT_EQ(counts.count[rat], expected[rat]) << rat;
    }

    // Room for two LTE entries only; the third slot is a guard.
    MMRfTestCmd_CddcInfoEntry lte[3] = {};
    lte[2].kind = 0xBEEF;
    MMRfTestCmd_CddcInfoEntry nr[1] = {};
    MMRfTestCmd_CddcInfoDataReq dataRequest{};
    // Two of the three LTE entries are asked for, so the phone must stop after TX and DPD and
    // leave ET out.
    dataRequest.count[CDDC_RAT_LTE] = 2;
    dataRequest.count[CDDC_RAT_NR] = 1;
    MMRfTestCmd_CddcInfoDataCnf data{};
    data.entries[CDDC_RAT_LTE] = lte;
    data.entries[CDDC_RAT_NR] = nr;
    ASSERT_EQ(platform::QUOR_MMRf_QueryCddcInfo_DQ_data_r(4, 5000, &dataRequest, &data), 0);
    EXPECT_EQ(lte[0].kind, CDDC_KIND_TX);
    EXPECT_EQ(lte[1].kind, CDDC_KIND_DPD);
    EXPECT_EQ(lte[2].kind, 0xBEEF);
    EXPECT_EQ(nr[0].kind, CDDC_KIND_RX);

    // The request equals the accepted one except for the null array, so the refusal can be put
    // down to that pointer.
    dataRequest.count[CDDC_RAT_NR] = 1;
    data.entries[CDDC_RAT_NR] = nullptr;  // a count with no array behind it
    EXPECT_NE(platform::QUOR_MMRf_QueryCddcInfo_DQ_data_r(4, 5000, &dataRequest, &data), 0);
}

TEST_F(SimulatedPhoneTest, ProfileAnswersSupportFormatAndNotification) {
    quorsim::PhoneProfile profile;
    profile.supportedFunctions = {"QUOR_MMRf_GetRfCapability_r"};
    profile.c2kCapabilityFormat = 1;
    quorsim::phone::SetProfile(7, profile);
    // Without capability answers of its own the phone answers by its function list.
    quorsim::capability::SetProfile(7, {});

    EXPECT_EQ(
        platform::QUOR_QueryIfFunctionSupportedByTarget_r(7, 1000, "QUOR_MMRf_GetRfCapability_r"),
        0);
    EXPECT_NE(
        platform::QUOR_QueryIfFunctionSupportedByTarget_r(7, 1000, "QUOR_ERf_GetRfCapability_r"),
        0);
    unsigned int format = 0;
    EXPECT_EQ(platform::QUOR_C2K_GetCapabilityFormat(7, &format), 0);
    EXPECT_EQ(format, 1u);
    // `format` still holds 1 from phone 7, so the 0 expected next shows that phone 8 really
    // answered.
    EXPECT_EQ(platform::QUOR_C2K_GetCapabilityFormat(8, &format), 0);
    EXPECT_EQ(format, 0u) << "a default phone speaks the legacy C2K set";

    const MMRfTestCmd_CalibrationCompleteReq notify{1, 0};
    EXPECT_EQ(platform::QUOR_MMRf_NotifyCalibrationComplete_r(7, 5000, &notify), 0);
    // Differs from the accepted request in its first field alone. The count of 1 below shows that
    // a refused notification is not counted.
    const MMRfTestCmd_CalibrationCompleteReq wrong{0, 0};
    EXPECT_NE(platform::QUOR_MMRf_NotifyCalibrationComplete_r(7, 5000, &wrong), 0);
    EXPECT_EQ(quorsim::phone::CalibrationCompleteNotifications(7), 1u);
}

// The CA data query's record carries the request: each array's count and the caller's array.
// The phone fills the arrays it is asked for with the entries its capability holds.
TEST_F(SimulatedPhoneTest, CaConfigDataQueryFillsTheArraysItIsHandedWithThePhonesEntries) {
    quorsim::capability::CapabilityProfile profile = quorsim::capability::DefaultProfile();
    const std::size_t entryBytes = quorsim::capability::CaV7EntryBytes(0);
    std::vector<std::uint8_t> entries(2 * entryBytes);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Rising bytes, 0x11, 0x12 and so on, make a shifted or swapped copy visible.
        entries[i] = static_cast<std::uint8_t>(0x11 + i);
    }
    profile.caV7[0][0] = entries;
    quorsim::capability::SetProfile(2, profile);

    const unsigned int rat = 0;
    MmrfCaConfigV7DqCounts counts{};
    unsigned char gainMode = 0;
    unsigned char bwPart = 0;
    // The count query comes first: it gives the room needed, and the gain mode and bandwidth part
    // that the data query takes back. Counts are in entries, not bytes, so 2 * entryBytes bytes
    // answer as 2.
    ASSERT_EQ(
        platform::QUOR_ERf_GetRfCaConfigV7_DQ_cnt_r(2, 1000, &rat, &counts, &gainMode, &bwPart), 0);
    ASSERT_EQ(counts.count[0], 2u);

    std::vector<std::uint8_t> array(entries.size(), 0xEE);
    MmrfCaConfigV7DqData data{};
    data.count[0] = counts.count[0];
    data.arrays[0] = array.data();
    ASSERT_EQ(platform::QUOR_ERf_GetRfCaConfigV7_DQ_data_r(2, 1000, &rat, &data, gainMode, bwPart),
              0);
    EXPECT_EQ(array, entries);
    EXPECT_EQ(data.count[0], 2u) << "the count asked for stays the caller's";
}

TEST_F(SimulatedPhoneTest, CommandsNeedAConnectedPhone) {
    unsigned int format = 0;
    ASSERT_EQ(platform::SP_QUOR_Wrapper_DisconnectInQuorMode_r(1), 0);
    EXPECT_FALSE(quorsim::phone::IsConnected(1));
    const QUOR_RESULT refused = platform::QUOR_C2K_GetCapabilityFormat(1, &format);
    EXPECT_NE(refused, 0);
    EXPECT_STRNE(platform::QUOR_GetErrorString(refused), "");

    ASSERT_EQ(platform::SP_QUOR_Wrapper_ConnectTargetByUart_r(1, 5000, 4), 0);
    EXPECT_EQ(platform::QUOR_C2K_GetCapabilityFormat(1, &format), 0);
    // The phone is already connected by UART at this point, and connecting again by USB is
    // accepted.
    const SP_QUOR_USB_CONNECT_REQ_T usb{3, {}};
    EXPECT_EQ(platform::SP_QUOR_Wrapper_ConnectTargetByUsb_r(1, 5000, &usb), 0);

    // An unattached phone can't be connected, and commands to it fail just as they do after a
    // disconnect.
    quorsim::PhoneProfile absent;
    absent.attached = false;
    quorsim::phone::SetProfile(9, absent);
    EXPECT_NE(platform::SP_QUOR_Wrapper_ConnectTargetByUart_r(9, 5000, 4), 0);
    EXPECT_NE(platform::QUOR_C2K_GetCapabilityFormat(9, &format), 0);

    EXPECT_NE(platform::QUOR_C2K_GetCapabilityFormat(32, &format), 0) << "no phone at id 32";
}

}  // namespace
}  // namespace quorsim_test
