// The dynamic queries of the multi-mode phones fill arrays the caller sized from the counts the
// phone gave: count x the record size of the asked query. A phone whose list holds rows of
// another record size (a V8 list asked through the V9 query, a torn last row) sends only the
// whole records it counted, and never writes past them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quorsim/dynamic.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

constexpr std::uint8_t kGuard = 0xA5;
constexpr std::size_t kGuardBytes = 64;

enum class Query { kV8, kEtDpdV8, kV9, kBandInfo };

struct Case {
    const char* name;
    Query query;
    std::uint32_t id;
    std::size_t storedBytes;  // what the phone's list holds
    std::uint32_t rowSize;    // the asked query's record size for the id
};

// The stored bytes count 1, 2, ... so that a shifted or short copy shows.
quorsim::dynamic::Rows Stored(std::size_t bytes) {
    quorsim::dynamic::Rows rows(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        rows[i] = static_cast<std::uint8_t>(i + 1);
    }
    return rows;
}

std::uint32_t AskCount(const Case& c) {
    switch (c.query) {
        case Query::kV8: {
            MMTST_DQ_V8_REQ_T request{};
            request.queryBitmap = 1u << c.id;
            MMTST_DQ_V8_COUNT_T counts{};
            EXPECT_EQ(platform::QUOR_MMRf_EN_Dynamic_Query_V8_DQ_cnt_r(0, 10000, &request, &counts),
                      0);
            return counts.counts[c.id];
        }
        case Query::kEtDpdV8: {
            MMTST_DQ_V8_COUNT_T counts{};
            EXPECT_EQ(platform::QUOR_MMRf_EN_QueryEtDpd_V8_DQ_cnt_r(0, 10000, 0, &counts), 0);
            return counts.counts[c.id];
        }
        case Query::kV9: {
            MMTST_DQ_V9_REQ_T request{};
            request.queryBitmap[c.id / 32] = 1u << (c.id % 32);
            MMTST_DQ_V9_COUNT_T counts{};
            EXPECT_EQ(platform::QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r(0, 15000, &request, &counts),
                      0);
            return counts.counts[c.id];
        }
        case Query::kBandInfo: {
            MMTST_BAND_INFO_REQ_T request{};
            request.queryBitmap = 7;
            MMTST_BAND_INFO_COUNT_T counts{};
            EXPECT_EQ(
                platform::QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r(0, 10000, &request, &counts),
                0);
            return counts.counts[c.id];
        }
    }
    return 0;
}

// Hands the id's array (the rest null) and answers the call's result.
int AskData(const Case& c, void* array) {
    switch (c.query) {
        case Query::kV8: {
            MMTST_DQ_V8_REQ_T request{};
            request.queryBitmap = 1u << c.id;
            MMTST_DQ_V8_DATA_T data{};
            data.arrays[c.id] = array;
            return platform::QUOR_MMRf_EN_Dynamic_Query_V8_DQ_data_r(0, 10000, &request, &data);
        }
        case Query::kEtDpdV8: {
            MMTST_DQ_V8_DATA_T data{};
            data.arrays[c.id] = array;
            return platform::QUOR_MMRf_EN_QueryEtDpd_V8_DQ_data_r(0, 10000, 0, &data);
        }
        case Query::kV9: {
            MMTST_DQ_V9_REQ_T request{};
            request.queryBitmap[c.id / 32] = 1u << (c.id % 32);
            MMTST_DQ_V9_DATA_T data{};
            data.arrays[c.id] = array;
            return platform::QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r(0, 15000, &request, &data);
        }
        case Query::kBandInfo: {
            MMTST_BAND_INFO_REQ_T request{};
            request.queryBitmap = 7;
            MMTST_BAND_INFO_DATA_T data{};
            data.arrays[c.id] = array;
            return platform::QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r(0, 10000, &request, &data);
        }
    }
    return -1;
}

TEST(DynamicQueryRows, ThePhoneSendsOnlyTheWholeRecordsItCountedIntoTheCallersArray) {
    // Record sizes as the interface tables give them.
    const Case kCases[] = {
        // A V8 phone's single 1,122-byte Rx gain record asked as V9 id 7 (4-byte records).
        {"V9 id 7 over a V8 gain record", Query::kV9, 7, 1122, 4},
        // Three 60-byte V8 Tx info rows asked as V9 id 4 (40-byte records): 4.5 records.
        {"V9 id 4 over V8 Tx info rows", Query::kV9, 4, 180, 40},
        // A V9 34-byte Rx hardware row asked as V8 id 3 (32-byte pair records).
        {"V8 id 3 over a V9 row", Query::kV8, 3, 34, 32},
        // Two 88-byte V9 split-band rows asked as V8 ET/DPD id 19 (56-byte DPD routes).
        {"ET/DPD id 19 over V9 split-band rows", Query::kEtDpdV8, 19, 176, 56},
        // Band information id 1 (84-byte records) with a torn second record.
        {"band info id 1 with a torn record", Query::kBandInfo, 1, 84 + 50, 84},
        // A list of whole records is sent whole.
        {"V9 id 1 of whole records", Query::kV9, 1, 3 * 28, 28},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        ASSERT_EQ(ConnectInstrument(0), 0);
        quorsim::dynamic::DynamicProfile profile;
        const quorsim::dynamic::Rows stored = Stored(c.storedBytes);
        if (c.query == Query::kBandInfo) {
            profile.bandInfo[0][c.id] = stored;
        } else {
            profile.lists[0][c.id] = stored;
        }
        quorsim::dynamic::SetProfile(0, profile);

        const std::uint32_t count = AskCount(c);
        EXPECT_EQ(count, c.storedBytes / c.rowSize);
        const std::size_t sized = std::size_t{count} * c.rowSize;
        // The caller's array: first with a guard behind it that must keep its pattern, then
        // exactly what the count gives (an overrun is a heap overflow).
        std::vector<std::uint8_t> room(sized + kGuardBytes, kGuard);
        ASSERT_EQ(AskData(c, room.data()), 0);
        EXPECT_TRUE(std::equal(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(sized),
                               stored.begin()));
        EXPECT_TRUE(std::all_of(room.begin() + static_cast<std::ptrdiff_t>(sized), room.end(),
                                [](std::uint8_t b) { return b == kGuard; }))
            << "the phone wrote past the " << count << " records it counted";

        std::vector<std::uint8_t> array(sized, 0);
        ASSERT_EQ(AskData(c, array.data()), 0);
        EXPECT_TRUE(std::equal(array.begin(), array.end(), stored.begin()));
    }
    quorsim::ResetBench();
}

// The TAS verify list (18-byte entries, six lists) and the ATC answer (20-byte entries, a 16-bit
// count) fill the caller's arrays the same way: a torn last entry is not sent, and an ATC list
// past its count's field sends only the entries that field reports.
enum class ListQuery { kTasVerify, kAtc };

struct ListCase {
    const char* name;
    ListQuery query;
    std::size_t storedBytes;
    std::uint32_t expectedCount;
    std::uint32_t entrySize;
};

constexpr std::size_t kTasList = 2;
constexpr MMTST_ATC_INFO_REQ_T kAtcRequest{1, 41, 0, 2};

std::uint32_t AskListCount(const ListCase& c) {
    if (c.query == ListQuery::kTasVerify) {
        MMTST_TAS_VERIFY_COUNT_T counts{};
        EXPECT_EQ(platform::QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_cnt_r(0, 10000, 0, &counts), 0);
        return counts.counts[kTasList];
    }
    MMTST_ATC_INFO_COUNT_T count{};
    EXPECT_EQ(platform::QUOR_MMRf_QueryAtcInfo_DQ_cnt_r(0, 10000, &kAtcRequest, &count), 0);
    return count.count;
}

int AskListData(const ListCase& c, std::uint8_t* array) {
    if (c.query == ListQuery::kTasVerify) {
        MMTST_TAS_VERIFY_DATA_T data{};
        data.lists[kTasList] = array;
        return platform::QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_data_r(0, 10000, 0, &data);
    }
    MMTST_ATC_INFO_T* entries = reinterpret_cast<MMTST_ATC_INFO_T*>(array);
    return platform::QUOR_MMRf_QueryAtcInfo_DQ_data_r(0, 10000, &kAtcRequest, &entries);
}

TEST(DynamicQueryRows, TasVerifyAndAtcAnswersSendOnlyTheEntriesTheyCounted) {
    const ListCase kCases[] = {
        {"TAS verify list with a torn third entry", ListQuery::kTasVerify, 2 * 18 + 7, 2, 18},
        {"TAS verify list of whole entries", ListQuery::kTasVerify, 3 * 18, 3, 18},
        {"ATC list with a torn second entry", ListQuery::kAtc, 20 + 13, 1, 20},
        {"ATC list of whole entries", ListQuery::kAtc, 4 * 20, 4, 20},
        // 65,537 entries: the 16-bit count reports 1.
        {"ATC list past its count's field", ListQuery::kAtc, 65537 * 20, 1, 20},
    };
    for (const ListCase& c : kCases) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        ASSERT_EQ(ConnectInstrument(0), 0);
        quorsim::dynamic::DynamicProfile profile;
        const quorsim::dynamic::Rows stored = Stored(c.storedBytes);
        if (c.query == ListQuery::kTasVerify) {
            profile.tasVerifyLists[kTasList] = stored;
        } else {
            profile.atc[{kAtcRequest.rat, kAtcRequest.band, kAtcRequest.direction}] = stored;
        }
        quorsim::dynamic::SetProfile(0, profile);

        const std::uint32_t count = AskListCount(c);
        EXPECT_EQ(count, c.expectedCount);
        const std::size_t sized = std::size_t{count} * c.entrySize;
        std::vector<std::uint8_t> room(sized + kGuardBytes, kGuard);
        ASSERT_EQ(AskListData(c, room.data()), 0);
        EXPECT_TRUE(std::equal(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(sized),
                               stored.begin()));
        EXPECT_TRUE(std::all_of(room.begin() + static_cast<std::ptrdiff_t>(sized), room.end(),
                                [](std::uint8_t b) { return b == kGuard; }))
            << "the phone wrote past the " << count << " entries it counted";

        std::vector<std::uint8_t> array(sized, 0);
        ASSERT_EQ(AskListData(c, array.data()), 0);
        EXPECT_TRUE(std::equal(array.begin(), array.end(), stored.begin()));
    }
    quorsim::ResetBench();
}

}  // namespace
}  // namespace quorsim_test
