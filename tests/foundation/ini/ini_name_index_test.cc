#include "foundation/ini/ini_name_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

// A fresh index holds 64 slots and a record's first slot is its hash's upper 32 bits modulo 64,
// so hashes with chosen upper bits put records on chosen slots and make their runs wrap past the
// last slot.
constexpr size_t kSlots = 64;

uint64_t HashHomedAt(size_t slot, uint32_t lap = 0) {
    return (static_cast<uint64_t>(slot + kSlots * lap) << 32) | 0x5A5Au;
}

bool Holds(const IniNameIndex& index, uint64_t hash, const int* record) {
    return index.Find(hash, [&](void* candidate) { return candidate == record; }) == record;
}

struct Filed {
    uint64_t hash;
    int* record;
};

// Runs that cross from the last slot to the first: every record but the erased one is still
// found, whatever its place in the run, and an erased record is gone.
TEST(IniNameIndex, ErasingFromARunThatWrapsKeepsEveryOtherRecordFound) {
    struct Case {
        const char* name;
        std::vector<size_t> homes;  // inserted in this order
        size_t erased;              // index into homes
    };
    const Case cases[] = {
        // The erased record sits in the last slot; a record homed at slot 0 must stay there
        // and the one homed at the last slot that wrapped to slot 1 must move up to it.
        {"erase the last slot", {63, 0, 63}, 0},
        // The erased record is before the wrap; the wrapped ones move back across it.
        {"erase before the wrap", {62, 63, 62, 0}, 0},
        // The erased record has wrapped itself; later records homed at 0 and 1 shift up.
        {"erase after the wrap", {63, 63, 0, 1}, 1},
        // A run that wraps and in which nothing may move.
        {"nothing moves", {62, 63, 0, 1}, 0},
        {"erase the end of the run", {63, 63, 63}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniNameIndex index;
        std::vector<int> records(c.homes.size());
        std::vector<Filed> filed;
        for (size_t k = 0; k < c.homes.size(); ++k) {
            filed.push_back({HashHomedAt(c.homes[k], static_cast<uint32_t>(k)), &records[k]});
            index.Insert(filed.back().hash, filed.back().record);
        }
        index.Erase(filed[c.erased].hash, filed[c.erased].record);
        for (size_t k = 0; k < filed.size(); ++k) {
            EXPECT_EQ(Holds(index, filed[k].hash, filed[k].record), k != c.erased) << k;
        }
        // Erasing again changes nothing, and the slot can be filed anew.
        index.Erase(filed[c.erased].hash, filed[c.erased].record);
        index.Insert(filed[c.erased].hash, filed[c.erased].record);
        for (const Filed& f : filed) {
            EXPECT_TRUE(Holds(index, f.hash, f.record));
        }
    }
}

// Many inserts and erases on records homed around the wrap, the growth to 128 slots included:
// the index holds exactly the records filed and not erased.
TEST(IniNameIndex, HoldsExactlyTheRecordsFiledAcrossInsertsErasesAndGrowth) {
    std::vector<int> records(80);
    std::vector<uint64_t> hashes(records.size());
    std::mt19937 random(2027);
    for (size_t k = 0; k < records.size(); ++k) {
        // Homes in the last four slots and the first four of either table size.
        const size_t home = (random() % 8 + 124) % 128;
        hashes[k] = (static_cast<uint64_t>(home + 128 * (k % 3)) << 32) | k;
    }
    IniNameIndex index;
    std::set<size_t> filed;
    for (int step = 0; step < 2000; ++step) {
        const size_t k = random() % records.size();
        if (filed.count(k) != 0) {
            index.Erase(hashes[k], &records[k]);
            filed.erase(k);
        } else if (filed.size() < 60) {
            index.Insert(hashes[k], &records[k]);
            filed.insert(k);
        }
        for (size_t r = 0; r < records.size(); ++r) {
            ASSERT_EQ(Holds(index, hashes[r], &records[r]), filed.count(r) != 0)
                << "step " << step << ", record " << r;
        }
    }
    index.Clear();
    for (size_t r = 0; r < records.size(); ++r) {
        EXPECT_FALSE(Holds(index, hashes[r], &records[r]));
    }
    index.Erase(hashes[0], &records[0]);  // an empty index erases nothing
}

// A table is never let fill up: with hundreds of records every one is found and a search for a
// record never filed still reaches an empty slot and ends.
TEST(IniNameIndex, GrowsBeforeItFillsUpSoThatEverySearchEnds) {
    std::vector<int> records(300);
    std::vector<uint64_t> hashes(records.size());
    std::mt19937_64 random(31);
    IniNameIndex index;
    for (size_t k = 0; k < records.size(); ++k) {
        hashes[k] = random();
        index.Insert(hashes[k], &records[k]);
        int absent = 0;
        EXPECT_FALSE(Holds(index, random(), &absent)) << k;
    }
    for (size_t k = 0; k < records.size(); ++k) {
        EXPECT_TRUE(Holds(index, hashes[k], &records[k])) << k;
    }
    for (size_t k = 0; k < records.size(); k += 2) {
        index.Erase(hashes[k], &records[k]);
    }
    for (size_t k = 0; k < records.size(); ++k) {
        EXPECT_EQ(Holds(index, hashes[k], &records[k]), k % 2 == 1) << k;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
