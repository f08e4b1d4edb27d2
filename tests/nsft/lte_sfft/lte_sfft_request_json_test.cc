/*
 * Checks the JSON text that the LTE list request and its two start headers are turned into, by
 * exact string comparison. The request tests share one path: a zeroed byte buffer is filled with
 * raw values at fixed offsets, handed to LteSfftRequestJson with a unit count, and compared with a
 * hand-written string. Because the buffer is written without the record structs, a struct whose
 * layout shifts cannot shift the input with it. Units sit at the front, 8 bytes each, and point to
 * their records by offsets from the start of the request. The header test fills structs by field
 * instead.
 */
#include "nsft/lte_sfft/lte_sfft_request_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

// A request written byte by byte, little-endian, at the offsets of the phone's layout.
struct Bytes {
    std::vector<uint8_t> b;
    // Starts zeroed, so a byte a test leaves out reads as 0. The size must cover each later write,
    // since the writers below index without a bounds check.
    explicit Bytes(size_t size) : b(size, 0) {}
    void u8(size_t at, uint8_t v) { b[at] = v; }
    // Low byte first whatever the host's byte order: 17475 is 0x4443 and is stored as 0x43, then
    // 0x44. Negative values are cast by the caller and keep their two's complement bits.
    void u16(size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    // Low half first: 0x0001000B is stored as 0B 00 01 00.
    void u32(size_t at, uint32_t v) {
        u16(at, static_cast<uint16_t>(v));
        u16(at + 2, static_cast<uint16_t>(v >> 16));
    }
    // Writes the unit in slot i. param is where its record starts and pdu where it ends, both
    // counted from the start of the request, so unit 0 below, with 64 and 156, owns 92 bytes.
    // Equal offsets mean no record.
    void unit(size_t i, uint16_t type, uint16_t ms, uint16_t param, uint16_t pdu) {
        u16(8 * i, type);
        u16(8 * i + 2, ms);
        u16(8 * i + 4, param);
        u16(8 * i + 6, pdu);
    }
    // The buffer's size and the unit count are passed separately, which lets a test ask for more
    // units than the buffer holds.
    std::string Json(size_t count) const { return LteSfftRequestJson(b.data(), b.size(), count); }
};

// Expected text of one unit, without the outer braces or a separating comma; the caller adds
// those, and puts the unit's record right after it. The index is part of the key, so repeated
// command types still get distinct keys.
std::string Unit(size_t i, const char* type, unsigned ms, unsigned param, unsigned pdu) {
    return "\"EL1TST_SEQUENCER_CMD_LINE_REQ_PDU_UNIT_T [" + std::to_string(i) +
           "]\":{\"test_cmd_type\":\"" + type + "\",\"test_cmd_time_ms\":" + std::to_string(ms) +
           ",\"req_param_mem_offset\":" + std::to_string(param) +
           ",\"req_pdu_mem_offset\":" + std::to_string(pdu) + "}";
}

// The Tx side and the control units: every field holds a value of its own, so a field read at
// another offset, in another width or under another name changes the text. Units 4 to 7 have no
// record (their offsets equal); type 999 is no command the sequencer knows.
TEST(LteSfftRequestJson, TxRecordsAndControlUnitsReadBackInLayoutOrder) {
    // Eight units take 64 bytes, then the records follow without gaps: 64 + 92 + 12 + 4 + 8 = 180.
    Bytes r(180);
    r.unit(0, 145, 12, 64, 156);
    r.unit(1, 126, 3, 156, 168);
    r.unit(2, 155, 4, 168, 172);
    r.unit(3, 136, 2, 172, 180);
    r.unit(4, 6, 1, 180, 180);
    r.unit(5, 100, 5, 180, 180);
    r.unit(6, 7, 2, 180, 180);
    r.unit(7, 999, 9, 180, 180);
    // The synchronised start, 92 bytes at 64.
    const size_t s = 64;
    // Pairs of offset within the record and value. The values run from 1 to 18, so two swapped
    // fields show up in the text; the 16-bit fields among them are written separately below.
    const uint8_t small[][2] = {{0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},
                                {8, 7},   {9, 8},   {10, 9},  {11, 10}, {14, 11}, {15, 12},
                                {16, 13}, {20, 14}, {21, 15}, {22, 16}, {26, 17}, {30, 18}};
    for (const auto& [at, v] : small) {
        r.u8(s + at, v);
    }
    r.u16(s + 6, 17475);
    // Stored as 0xF600. The text must show -2560, so an unsigned read, which gives 62976, fails.
    r.u16(s + 12, static_cast<uint16_t>(-2560));
    // Both bytes are non-zero (0x0111), so reading one byte would give 17 instead of 273.
    r.u16(s + 18, 273);
    r.u16(s + 24, 546);
    r.u16(s + 28, 18425);
    // It follows the one-byte field at 16, whose value is 13: a 16-bit read there would give
    // 60941.
    r.u8(s + 17, 0xEE);  // a byte no field names
    // The Tx update, 12 bytes at 156: its bitmap in 16 bits.
    r.u16(156, 0x010E);
    r.u16(158, 291);
    r.u16(160, 5120);
    r.u8(162, 2);
    r.u8(163, 23);
    r.u8(164, 1);
    // The fetch bitmap, 32 bits at 168.
    r.u32(168, 0x0001000B);
    // The Rx update, 8 bytes at 172.
    r.u8(172, 3);
    r.u8(173, 1);
    r.u8(174, 0);
    // Filler between the path switches and the route at 176. It must not appear in the text, and a
    // 16-bit read of the switch at 174 would give 21760 instead of 0.
    r.u8(175, 0x55);
    r.u16(176, 277);

    // Units appear in the order of their slots, each followed by its record if it has one, under a
    // key with the same index. The comparison is of whole strings, so key order, spacing and the
    // spelling of _strcutSize all count.
    const std::string want =
        "{" + Unit(0, "LTE_SFFT_List_TX_PUSCH_ID (145)", 12, 64, 156) +
        ",\"ERfTestCmd_StartSfftPuschTxV7_ReqParam [0]\":{\"_strcutSize\":92,\"ulCCNum\":1,"
        "\"isforcemode\":2,\"ERfTestCmdSfftPuschTxParamV7\":{\"_strcutSize\":30,\"band\":3,"
        "\"duplexMode\":4,\"tddConfig\":5,\"tddSfConfig\":6,\"ulFrequency\":17475,"
        "\"ulBandwidth\":7,\"vrbStart\":8,\"vrbLength\":9,\"mcsMode\":10,\"txPowerValue\":-2560,"
        "\"networkSelection\":11,\"txCloseLoopDisbl\":12,\"amprEnbl\":13,\"txRoute\":273,"
        "\"enableMultiCluster\":14,\"vrbStart2\":15,\"vrbLength2\":16,\"syncRoute\":546,"
        "\"syncBand\":17,\"syncFreq\":18425,\"syncRxMask\":18}}," +
        Unit(1, "LTE_SFFT_List_TX_UPDATE_ID (126)", 3, 156, 168) +
        ",\"ERfTestCmdTxCfgUpdt [1]\":{\"_strcutSize\":12,\"chg_bitmap\":270,\"txRoute\":291,"
        "\"txPowerValue\":5120,\"vrbStart\":2,\"vrbLength\":23,\"mcsMode\":1}," +
        Unit(2, "LTE_SFFT_List_TX_FETCH_ID (155)", 4, 168, 172) +
        ",\"ERfTestCmd_FetchTxIndicator_ReqParam [2]\":{\"_strcutSize\":4,"
        "\"bift_req_bitmap\":65547}," +
        Unit(3, "LTE_SFFT_List_RX_UPDATE_ID (136)", 2, 172, 180) +
        ",\"ERfTestCmd_SetRxCfg_ReqParam [3]\":{\"_strcutSize\":8,\"chg_bitmap\":3,"
        "\"rxPath0Enbl\":1,\"rxPath1Enbl\":0,\"rxRoute\":277}," +
        Unit(4, "LTE_SFFT_List_RESET_COUNTER_ID (6)", 1, 180, 180) + "," +
        Unit(5, "LTE_SFFT_List_GET_RX_RESULT_ID (100)", 5, 180, 180) + "," +
        Unit(6, "LTE_SFFT_List_STOP_ID (7)", 2, 180, 180) + "," +
        Unit(7, "UNKOWN (999)", 9, 180, 180) + "}";
    EXPECT_EQ(r.Json(8), want);
}

// The Rx side and the start without sync: the trigger, a dummy's bitmap, the RSSI start with
// its pseudo-Tx half, both searches (the four-tone one with its offsets as a list) and BIFT's
// forced start with its carrier block.
TEST(LteSfftRequestJson, RxRecordsAndTheForcedStartReadBackInLayoutOrder) {
    // Six units take 48 bytes, then the records: 48 + 36 + 4 + 28 + 20 + 48 + 84 = 268.
    Bytes r(268);
    // The type has its top bit set: it must read as 33038, where a signed 16-bit read would give
    // -32498.
    r.unit(0, 0x810E, 9500, 48, 84);
    r.unit(1, 149, 5, 84, 88);
    r.unit(2, 99, 6, 88, 116);
    r.unit(3, 146, 7, 116, 136);
    r.unit(4, 150, 8, 136, 184);
    r.unit(5, 101, 10, 184, 268);
    // The trigger, 36 bytes at 48.
    r.u32(48, 0x00010000);
    r.u16(52, static_cast<uint16_t>(-1760));
    r.u16(54, 0x1C0);
    r.u16(56, 3);
    // 259 needs both bytes; a one-byte band would read 3.
    r.u16(58, 0x0103);
    r.u16(60, 0x0115);
    r.u32(64, 1842500);
    r.u32(68, 5000);
    // 131075 has a non-zero upper half, so a 16-bit read would give 3.
    r.u32(72, 0x00020003);
    r.u32(76, 4000);
    r.u32(80, 1);
    // The dummy's bitmap at 84.
    r.u32(84, 0x00010100);
    // The RSSI start, 28 bytes at 88.
    const size_t m = 88;
    // The last two pairs, at 1 and 11, mark bytes that no field names: 119 and 102 must stay out
    // of the text. The nested block starts at 2 and takes 24 of the 28 bytes.
    const uint8_t rssi[][2] = {{0, 1},   {2, 3},   {3, 10},   {6, 7},    {7, 8},
                               {8, 9},   {9, 11},  {10, 12},  {14, 13},  {20, 14},
                               {21, 15}, {22, 16}, {1, 0x77}, {11, 0x66}};
    for (const auto& [at, v] : rssi) {
        r.u8(m + at, v);
    }
    r.u16(m + 4, 18425);
    r.u16(m + 12, 277);
    r.u16(m + 16, 17475);
    r.u16(m + 18, 5504);
    r.u16(m + 24, 267);
    // The one-tone search, 20 bytes at 116.
    const size_t o = 116;
    const uint8_t one[][2] = {{0, 3},  {6, 2},  {10, 1}, {11, 4}, {12, 5},
                              {13, 6}, {14, 7}, {15, 8}, {16, 9}, {17, 10}};
    for (const auto& [at, v] : one) {
        r.u8(o + at, v);
    }
    r.u16(o + 2, 18425);
    r.u16(o + 4, 277);
    r.u16(o + 8, 5376);
    r.u16(o + 18, static_cast<uint16_t>(-2880));
    // The four-tone search, 48 bytes at 136; bytes 16 to 19 are no field.
    const size_t f = 136;
    const uint8_t four[][2] = {{0, 41},  {6, 3},  {10, 1}, {11, 5},    {12, 2},
                               {13, 48}, {14, 4}, {15, 6}, {16, 0x99}, {19, 0x98},
                               {20, 7},  {21, 8}, {24, 9}, {25, 4}};
    for (const auto& [at, v] : four) {
        r.u8(f + at, v);
    }
    r.u16(f + 2, 40620);
    r.u16(f + 4, 0x0117);
    r.u16(f + 8, 4608);
    r.u16(f + 22, static_cast<uint16_t>(-3040));
    // Two offsets are negative, so the list also checks the sign of 32-bit values: read unsigned,
    // -7500 would print as 4294959796.
    const int32_t tones[] = {-7500, -2500, 2500, 7500};
    for (size_t k = 0; k < 4; ++k) {
        r.u32(f + 28 + 4 * k, static_cast<uint32_t>(tones[k]));
    }
    // Directly after the four 32-bit tones, which fill bytes 28 to 43.
    r.u16(f + 44, 1000);
    // The forced start, 84 bytes at 184.
    const size_t n = 184;
    // Offsets count from the record's start, while the nested carrier block begins at 6 and runs
    // for 26 bytes, to the end of the frequency at 30. The rest of the 84 bytes stay zero and do
    // not appear in the text.
    const uint8_t forced[][2] = {{0, 1},   {4, 2},   {6, 3},   {7, 4},   {8, 5},   {9, 6},
                                 {14, 7},  {15, 8},  {16, 9},  {17, 10}, {20, 11}, {21, 12},
                                 {22, 13}, {26, 14}, {27, 15}, {28, 16}, {29, 17}};
    for (const auto& [at, v] : forced) {
        r.u8(n + at, v);
    }
    r.u16(n + 2, 4096);
    r.u16(n + 10, 17475);
    // 515 has both bytes set; a one-byte cell would read 3.
    r.u16(n + 12, 0x0203);
    r.u16(n + 18, 5120);
    r.u16(n + 24, 273);
    r.u16(n + 30, 18425);

    const std::string want =
        "{" + Unit(0, "LTE_SFFT_List_TRIGGER_BY_RX (33038)", 9500, 48, 84) +
        ",\"MMRfTestCmd_EnRxTrigger_ReqParam [0]\":{\"_strcutSize\":36,\"rat\":65536,"
        "\"dl_power\":-1760,\"trigger_power_offset\":448,\"trigger_ant_mask\":3,\"band\":259,"
        "\"verify_idx\":277,\"dl_freq_khz\":1842500,\"bw_khz\":5000,\"dl_signal_type\":131075,"
        "\"timeout_ms\":4000,\"rx_trigger_stage\":1}," +
        Unit(1, "LTE_SFFT_List_DUMMY_ID (149)", 5, 84, 88) +
        ",\"Change Freq Bitmap [1]\":{\"_strcutSize\":4,\"Bitmap\":65792}," +
        Unit(2, "LTE_SFFT_List_RX_RSSI_ID (99)", 6, 88, 116) +
        ",\"ERFTestCmd_StartMixRxCaV5_ReqParam [2]\":{\"_strcutSize\":28,\"opMode\":1,"
        "\"Mix_Rx_Dl_Ul_Ca_Mode_V5\":{\"_strcutSize\":24,\"mode\":3,\"measCnt\":10,"
        "\"dlFrequency\":18425,\"band\":7,\"duplexMode\":8,\"tddConfig\":9,\"tddSfConfig\":11,"
        "\"dlBandwidth\":12,\"rxRoute\":277,\"lpmHpmConfig\":13,\"ulFrequency\":17475,"
        "\"txPowerValue\":5504,\"vrbStart\":14,\"vrbLength\":15,\"mcsMode\":16,"
        "\"txRoute\":267}}," +
        Unit(3, "LTE_SFFT_List_RX_SNR_ID (146)", 7, 116, 136) +
        ",\"ERfTestCmd_SensitivityQueryEx_ReqParam [3]\":{\"_strcutSize\":20,\"band\":3,"
        "\"dlFrequency\":18425,\"rxRoute\":277,\"rxAntMask\":2,\"txPowerValue\":5376,"
        "\"enableDebugMsg\":1,\"bandwidth\":4,\"txRbStart\":5,\"txRbLength\":6,\"txMcsMode\":7,"
        "\"networkSelection\":8,\"txCloseLoopDisbl\":9,\"amprEnbl\":10,\"dlPower\":-2880}," +
        Unit(4, "LTE_SFFT_List_RX_SNR_4_Tone_ID (150)", 8, 136, 184) +
        ",\"ERfTestCmd_SensitivityQueryV4_ReqParam [4]\":{\"_strcutSize\":48,\"band\":41,"
        "\"dlFrequency\":40620,\"rxRoute\":279,\"rxAntMask\":3,\"txPowerValue\":4608,"
        "\"txEnbl\":1,\"bandwidth\":5,\"txRbStart\":2,\"txRbLength\":48,\"txMcsMode\":4,"
        "\"networkSelection\":6,\"txCloseLoopDisbl\":7,\"amprEnbl\":8,\"dlPower\":-3040,"
        "\"doFoeCorrection\":9,\"toneCount\":4,\"toneOffsetKhz\":[-7500,-2500,2500,7500],"
        "\"dumpLengthUs\":1000}," +
        Unit(5, "LTE_SFFT_List_TX_NO_SYNC_ID (101)", 10, 184, 268) +
        ",\"ERfTestCmd_StartPuschTxCaV5_ReqParam [5]\":{\"_strcutSize\":84,\"ulCCNum\":1,"
        "\"afcdac\":4096,\"isforcemode\":2,\"ERfTestCmdPuschTxParamV5\":{\"_strcutSize\":26,"
        "\"band\":3,\"duplexMode\":4,\"tddConfig\":5,\"tddSfConfig\":6,\"ulFrequency\":17475,"
        "\"cellId\":515,\"ulBandwidth\":7,\"vrbStart\":8,\"vrbLength\":9,\"mcsMode\":10,"
        "\"txPowerValue\":5120,\"networkSelection\":11,\"txCloseLoopDisbl\":12,\"amprEnbl\":13,"
        "\"txRoute\":273,\"enableMultiCluster\":14,\"vrbStart2\":15,\"vrbLength2\":16,"
        "\"enableCsr\":17,\"dlFrequency\":18425}}}";
    EXPECT_EQ(r.Json(6), want);
}

// The text reads only what the request holds: units up to the buffer's end (a count past it
// stops there), a record only where it lies inside (one ending exactly at the end included).
// A request at the sequencer's 61,440-byte bound, 7,680 stop units, is written whole.
TEST(LteSfftRequestJson, TheTextEndsWhereTheRequestEnds) {
    // Room for exactly two units, so the count of 3 below would need 24 bytes.
    Bytes stops(16);
    stops.unit(0, 7, 2, 16, 16);
    stops.unit(1, 7, 2, 16, 16);
    EXPECT_EQ(stops.Json(3), "{" + Unit(0, "LTE_SFFT_List_STOP_ID (7)", 2, 16, 16) + "," +
                                 Unit(1, "LTE_SFFT_List_STOP_ID (7)", 2, 16, 16) + "}");
    // The count limits the text as well: the second unit is inside the buffer but is not asked
    // for.
    EXPECT_EQ(stops.Json(1), "{" + Unit(0, "LTE_SFFT_List_STOP_ID (7)", 2, 16, 16) + "}");
    EXPECT_EQ(stops.Json(0), "{}");

    // A fetch unit whose 4-byte record starts at 8.
    const std::string unit = Unit(0, "LTE_SFFT_List_TX_FETCH_ID (155)", 4, 8, 12);
    // 8 bytes of unit and 4 of record: the record's end equals the buffer's size, which still
    // counts as inside.
    Bytes whole(12);
    whole.unit(0, 155, 4, 8, 12);
    whole.u32(8, 9);
    EXPECT_EQ(whole.Json(1), "{" + unit +
                                 ",\"ERfTestCmd_FetchTxIndicator_ReqParam [0]\":"
                                 "{\"_strcutSize\":4,\"bift_req_bitmap\":9}}");
    // One byte short of the record's end. The unit is still written, but its record is left out
    // whole rather than read in part. No value is stored at 8, because a 32-bit write would run
    // past this vector.
    Bytes cut(11);
    cut.unit(0, 155, 4, 8, 12);
    EXPECT_EQ(cut.Json(1), "{" + unit + "}");

    const size_t count = 61440 / 8;
    Bytes full(61440);
    for (size_t i = 0; i < count; ++i) {
        full.unit(i, 7, 2, 61440, 61440);
    }
    // Five units more than the buffer holds, so the count has to be cut to 7,680 here too.
    const std::string json = full.Json(count + 5);
    size_t units = 0;
    // The searched text occurs once in each unit's key, so hits count units. Searching on from at
    // + 1 keeps the same hit from being found again.
    for (size_t at = json.find("_UNIT_T ["); at != std::string::npos;
         at = json.find("_UNIT_T [", at + 1)) {
        ++units;
    }
    EXPECT_EQ(units, count);
    // Starts with the comma and ends with the closing brace, so it proves that index 7679 comes
    // last and that the text is closed.
    const std::string last = "," + Unit(7679, "LTE_SFFT_List_STOP_ID (7)", 2, 61440, 61440) + "}";
    // Must stop the test on failure: with a shorter text the unsigned subtraction below would
    // wrap, and substr would throw.
    ASSERT_GT(json.size(), last.size());
    EXPECT_EQ(json.substr(json.size() - last.size()), last);
}

TEST(LteSfftRequestJson, BothStartHeaders) {
    SfftListHeader tx{};
    tx.opMode = 3;
    // Does not fit in 8 bits: a count cut to one byte would print 4.
    tx.count = 260;
    EXPECT_EQ(LteSfftTxHeaderJson(tx),
              "{\"EL1TSTCmd_Sfft_List_ReqParam\":{\"op_mode\":3,\"cmdline_req_cnt\":260}}");
    SfftRxTriggerHeader rx{};
    // A zero must still be printed as "rat":0, not left out.
    rx.trigger.rat = 0;
    rx.trigger.dlPower = -1760;
    rx.trigger.triggerPowerOffset = 192;
    rx.trigger.triggerAntMask = 3;
    rx.trigger.band = 3;
    rx.trigger.verifyIndex = 21;
    rx.trigger.dlFrequencyKhz = 1842500;
    rx.trigger.bandwidthKhz = 5000;
    rx.trigger.signalType = 2;
    rx.trigger.timeoutMs = 4000;
    rx.trigger.stage = 7;
    rx.opMode = 1;
    rx.count = 300;
    // The text puts the mode and count object before the trigger object. The count of 300 would
    // print as 44 if cut to one byte.
    EXPECT_EQ(LteSfftRxTriggerHeaderJson(rx),
              "{\"EL1TSTCmd_Sfft_List_ReqParam\":{\"cmdline_list_mode_cmd\":{\"op_mode\":1,"
              "\"cmdline_req_cnt\":300},\"rx_trigger_cmd\":{\"rat\":0,\"dl_power\":-1760,"
              "\"trigger_power_offset\":192,\"trigger_ant_mask\":3,\"band\":3,\"verify_idx\":21,"
              "\"dl_freq_khz\":1842500,\"bw_khz\":5000,\"dl_signal_type\":2,\"timeout_ms\":4000,"
              "\"rx_trigger_stage\":7}}}");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
