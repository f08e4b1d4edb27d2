// The phone's NR FR2 RF self-calibration through its calls: the profile it asks for, written in
// chunks of whole entries; the start that calibrates only on the whole profile and computes its
// result items from the bytes written; the result data read back in chunks and written back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

using etdpd::Fr2SelfCalTruth;
using Bytes = std::vector<std::uint8_t>;

// Drives the FR2 calls against the simulated phones and checks their answers against a second
// calculation. Profile and Items fetch the two descriptor tables, Chunks groups their lengths into
// commands, and WriteProfile and ReadItems pack or unpack one data block per group. Expected works
// out the result bytes from the truth and the same profile bytes, without asking the phone. The
// phone keeps its state behind the handle from call to call, so the order within a test matters:
// write the profile, start, then read.
class EtDpdFr2SelfCalTest : public EtDpdBenchTest {
  protected:
    // The call is given no capacity, so the table must have its full kFr2Entries slots before the
    // call; it is cut to the reported count afterwards.
    static std::vector<Fr2ProfileEntry> Profile(int handle) {
        std::vector<Fr2ProfileEntry> entries(kFr2Entries);
        std::uint16_t count = 0;
        // EXPECT is used in these helpers because gtest's ASSERT macros return without a value and
        // so do not compile in a function that returns one. After a failed call the helper still
        // returns, with whatever count was left behind.
        EXPECT_EQ(platform::QUOR_NRf_GetFR2ProfileInfo(handle, 100000, &count, entries.data()), 0);
        entries.resize(count);
        return entries;
    }

    // Works as Profile does, with a table of kFr2Entries slots trimmed to the count. Tests compare
    // that count with the truth or use the items as keys for reading and writing data.
    static std::vector<Fr2SelfCalItem> Items(int handle) {
        std::vector<Fr2SelfCalItem> items(kFr2Entries);
        std::uint16_t count = 0;
        EXPECT_EQ(platform::QUOR_NRf_GetFR2SelfCalInfo(handle, 10000, &count, items.data()), 0);
        items.resize(count);
        return items;
    }

    // The chunks of a list of lengths: whole entries while the bytes stay below one block.
    static std::vector<std::vector<std::size_t>> Chunks(const std::vector<std::size_t>& lengths) {
        std::vector<std::vector<std::size_t>> chunks;
        std::size_t bytes = 0;
        for (std::size_t k = 0; k < lengths.size(); ++k) {
            // The comparison is >= so that a group's sum stays strictly below the block size. With
            // a block of 100 and lengths 60, 39 and 1, the first two share a group (99 bytes) and
            // the third opens a new one, because 99 + 1 reaches 100. An entry is not split, so a
            // length must itself fit the block. The empty check opens the first group, without
            // which back() would have nothing to refer to.
            if (chunks.empty() || bytes + lengths[k] >= kFr2DataBlockBytes) {
                chunks.emplace_back();
                bytes = 0;
            }
            // Indices are stored rather than lengths, so that callers can find both the descriptor
            // and the bytes of an entry.
            chunks.back().push_back(k);
            bytes += lengths[k];
        }
        return chunks;
    }

    // The profile as the INI file would give it: entry k's bytes from its key's number.
    static std::vector<Bytes> ProfileBytes(const std::vector<Fr2ProfileEntry>& entries) {
        std::vector<Bytes> bytes;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            Bytes entry(entries[k].length);
            for (std::size_t i = 0; i < entry.size(); ++i) {
                // The sum is cut to its low 8 bits. The i >> 8 term keeps the pattern from
                // repeating every 256 bytes: for k = 1, byte 5 is 7 + 65 = 72, while byte 261 is 7
                // + 3393 + 1 = 3401, which leaves 73. Data shifted by a whole 256 bytes would
                // therefore show.
                entry[i] = static_cast<std::uint8_t>(7 * k + 13 * i + (i >> 8));
            }
            bytes.push_back(entry);
        }
        return bytes;
    }

    // Writes the profile chunk by chunk; the number of commands sent.
    static int WriteProfile(int handle, const std::vector<Fr2ProfileEntry>& entries,
                            const std::vector<Bytes>& bytes) {
        // Chunks takes plain lengths so that profile entries and result items can share the same
        // grouping.
        std::vector<std::size_t> lengths;
        for (const Fr2ProfileEntry& entry : entries) {
            lengths.push_back(entry.length);
        }
        int commands = 0;
        for (const auto& chunk : Chunks(lengths)) {
            // Request, block and offset start afresh for each command, because the offsets count
            // from the start of that command's own block.
            Fr2ProfileWriteReq request{};
            Bytes block(kFr2DataBlockBytes);
            std::uint16_t offset = 0;
            for (std::size_t k : chunk) {
                // The count serves as the next free index and is then raised, so it ends as the
                // number of descriptors filled.
                Fr2ProfileDescriptor& d = request.entries[request.count++];
                std::memcpy(d.header, entries[k].header, sizeof d.header);
                d.length = entries[k].length;
                // The offset is recorded before it advances. Two entries of 300 and 200 bytes get
                // offsets 0 and 300, and the total is 500.
                d.offset = offset;
                // The descriptor announces entries[k].length while the copy uses bytes[k].size(),
                // so the two must be equal or the offsets no longer match what is announced.
                std::memcpy(block.data() + offset, bytes[k].data(), bytes[k].size());
                // The addition is done in a wider type and narrowed back to 16 bits, so a
                // command's total has to stay below 65536.
                offset = static_cast<std::uint16_t>(offset + bytes[k].size());
            }
            Fr2ProfileWriteReq confirm{};
            // After the loop the offset equals the number of bytes packed and is passed as the
            // total; the unused rest of the block is not counted.
            EXPECT_EQ(platform::QUOR_NRf_WriteFR2ProfileInfo(handle, 10000, &request, offset,
                                                             block.data(), &confirm),
                      0);
            ++commands;
        }
        return commands;
    }

    static Fr2SelfCalStartCnf Start(int handle) {
        Fr2SelfCalStartCnf confirm{};
        // The call's return value and the outcome of the calibration are separate: the call
        // returns 0 even when the confirm carries a non-zero status such as 1 for a missing
        // profile. Callers must check the confirm's status themselves.
        EXPECT_EQ(platform::QUOR_NRf_StartFR2SelfCal(handle, 20000, &confirm), 0);
        return confirm;
    }

    // Every item's data, read chunk by chunk.
    static std::vector<Bytes> ReadItems(int handle, const std::vector<Fr2SelfCalItem>& items) {
        std::vector<std::size_t> lengths;
        for (const Fr2SelfCalItem& item : items) {
            lengths.push_back(item.length);
        }
        // Sized for all items at once, so each chunk can store its data under the item's own
        // index.
        std::vector<Bytes> data(items.size());
        for (const auto& chunk : Chunks(lengths)) {
            Fr2SelfCalDataReq request{};
            std::uint32_t total = 0;
            for (std::size_t k : chunk) {
                // Copies only the leading part of the item, which relies on Fr2SelfCalItem
                // beginning with the same layout as Fr2ItemDescriptor. A field inserted at the
                // front of either one would send wrong keys.
                std::memcpy(&request.items[request.count++], &items[k], sizeof(Fr2ItemDescriptor));
                total += items[k].length;
            }
            // The buffer holds exactly the requested bytes, so the call has to succeed with no
            // spare room.
            Bytes block(total);
            Fr2SelfCalPlacedList confirm{};
            EXPECT_EQ(platform::QUOR_NRf_GetFR2SelfCalData(handle, 10000, &request, &confirm,
                                                           block.data(), total),
                      0);
            EXPECT_EQ(confirm.count, request.count);
            for (std::size_t n = 0; n < chunk.size(); ++n) {
                // Answers are matched by position: the n-th placed item is taken to be the n-th
                // one requested, and the length check above the copy would catch a swap of items
                // of different lengths.
                const Fr2PlacedItemDescriptor& placed = confirm.items[n];
                EXPECT_EQ(placed.item.length, items[chunk[n]].length);
                // The position comes from the confirm instead of being summed from the lengths, so
                // the phone's own offsets are tested too.
                const std::uint8_t* from = block.data() + placed.offset;
                data[chunk[n]].assign(from, from + placed.item.length);
            }
        }
        return data;
    }

    // The items the truth's rule gives for a profile.
    static std::vector<Bytes> Expected(const Fr2SelfCalTruth& truth,
                                       const std::vector<Bytes>& profile) {
        // The entries are joined in table order into one run of bytes, since the rule indexes the
        // profile as a whole and not entry by entry.
        Bytes all;
        for (const Bytes& entry : profile) {
            all.insert(all.end(), entry.begin(), entry.end());
        }
        std::vector<Bytes> items;
        for (std::size_t j = 0; j < truth.items.size(); ++j) {
            const auto& item = truth.items[j];
            Bytes bytes(item.length);
            for (std::size_t b = 0; b < bytes.size(); ++b) {
                // Byte b of item j mixes the profile byte at j + b, wrapping at the profile's end,
                // with the item's ids, b and the phone's salt. For j = 0, b = 0, ids 1 and 2, salt
                // 0 and a first profile byte of 0 it gives 0x5A ^ 0x21 = 0x7B, as 31 + 2 = 33 =
                // 0x21. The profile must not be empty, or the remainder would divide by zero.
                bytes[b] = static_cast<std::uint8_t>(all[(j + b) % all.size()] ^ 0x5A ^
                                                     ((31u * item.id1 + item.id2 + b) & 0xFF) ^
                                                     truth.salt);
            }
            items.push_back(bytes);
        }
        return items;
    }

    static std::vector<std::string> Messages(int handle, std::uint16_t capacity = 16) {
        std::vector<Fr2DebugMessage> messages(capacity);
        std::uint16_t count = 0;
        EXPECT_EQ(platform::QUOR_NRf_GetFR2SelfCalDebugInfo(handle, 5000, &count, messages.data(),
                                                            capacity),
                  0);
        std::vector<std::string> texts;
        // Bounded by the capacity as well as the count, so a count larger than the room offered
        // cannot lead to a read past the vector.
        for (std::uint16_t k = 0; k < count && k < capacity; ++k) {
            // strnlen stops at the field's end, so a text that fills its field without a
            // terminator is still read correctly.
            texts.emplace_back(messages[k].text,
                               strnlen(messages[k].text, sizeof messages[k].text));
        }
        return texts;
    }
};

// On both phones: the profile entries are the truth's; a start before the profile is written
// calibrates nothing; the written profile takes more than one command; the start then gives
// the truth's items for those bytes, different per phone, and one changed profile byte moves
// the results as the rule says.
TEST_F(EtDpdFr2SelfCalTest, TheStartComputesTheItemsFromTheProfileWritten) {
    // Kept outside the loop so that the two phones' results can be compared at the end.
    std::vector<Bytes> results[2];
    for (int handle : {0, 1}) {
        SCOPED_TRACE(handle);
        const Fr2SelfCalTruth truth = etdpd::Fr2SelfCalTruthOf(handle);
        const std::vector<Fr2ProfileEntry> entries = Profile(handle);
        // Fatal, because the loop below indexes the truth's list with the same k.
        ASSERT_EQ(entries.size(), truth.profile.size());
        for (std::size_t k = 0; k < entries.size(); ++k) {
            EXPECT_EQ(std::memcmp(entries[k].header, truth.profile[k].header, 4), 0);
            EXPECT_EQ(entries[k].length, truth.profile[k].length);
            EXPECT_STREQ(entries[k].key, truth.profile[k].key.c_str());
            EXPECT_STREQ(entries[k].section, truth.profile[k].section.c_str());
        }
        const std::vector<Fr2SelfCalItem> items = Items(handle);
        ASSERT_EQ(items.size(), truth.items.size());

        Fr2SelfCalStartCnf confirm = Start(handle);
        EXPECT_EQ(confirm.status, 1u);
        EXPECT_STREQ(confirm.message, "PROFILE_MISSING");
        // Reading is allowed before any calibration and gives each item at its full length, filled
        // with zeros.
        for (const Bytes& item : ReadItems(handle, items)) {
            EXPECT_EQ(item, Bytes(item.size(), 0)) << "nothing calibrated yet";
        }

        std::vector<Bytes> profile = ProfileBytes(entries);
        // At least two commands are required so that the test really covers a profile gathered
        // from several writes.
        EXPECT_GE(WriteProfile(handle, entries, profile), 2) << "the profile spans chunks";
        // Set before the start so that its value can be looked for in the start's debug messages.
        const QUOR_MMRF_ENVIRONMENT_REQ aif{1};
        ASSERT_EQ(platform::QUOR_MMRf_Set_Environment_r(handle, 10000, &aif), 0);
        confirm = Start(handle);
        EXPECT_EQ(confirm.status, 0u);
        EXPECT_STREQ(confirm.message, "OK");
        const std::vector<std::string> messages = Messages(handle);
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[0], "profile entries written: 6 of 6");
        EXPECT_EQ(messages[1], "AIF only environment: 1");
        results[handle] = ReadItems(handle, items);
        EXPECT_EQ(results[handle], Expected(truth, profile));

        // Flips the lowest bit of one byte, 72 to 73. As the rule is a plain XOR, only the result
        // bytes that draw on this position change, each by that same bit.
        profile[1][5] ^= 0x01;
        WriteProfile(handle, entries, profile);
        ASSERT_EQ(Start(handle).status, 0u);
        const std::vector<Bytes> moved = ReadItems(handle, items);
        EXPECT_EQ(moved, Expected(truth, profile));
        EXPECT_NE(moved, results[handle]);
    }
    EXPECT_NE(results[0], results[1]) << "two phones, two truths";
}

// Item data written back is held byte for byte until the next start computes it again.
TEST_F(EtDpdFr2SelfCalTest, ItemDataWrittenReadsBackByteIdentical) {
    const std::vector<Fr2SelfCalItem> items = Items(0);
    std::vector<std::size_t> lengths;
    std::vector<Bytes> written;
    for (std::size_t j = 0; j < items.size(); ++j) {
        lengths.push_back(items[j].length);
        Bytes bytes(items[j].length);
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            // A pattern unrelated to the calibration rule: for j = 1 and b = 2 it is 0xC3 ^ 27 =
            // 0xD8. No start runs in this test, so these bytes can only come back from the write.
            bytes[b] = static_cast<std::uint8_t>(0xC3 ^ (j * 17 + b * 5));
        }
        written.push_back(bytes);
    }
    for (const auto& chunk : Chunks(lengths)) {
        Fr2SelfCalPlacedList request{};
        Bytes block(kFr2DataBlockBytes);
        std::uint16_t offset = 0;
        for (std::size_t k : chunk) {
            Fr2PlacedItemDescriptor& d = request.items[request.count++];
            // Copies the item's leading key fields, under the same layout rule as in ReadItems.
            std::memcpy(&d.item, &items[k], sizeof d.item);
            d.offset = offset;
            std::memcpy(block.data() + offset, written[k].data(), written[k].size());
            offset = static_cast<std::uint16_t>(offset + written[k].size());
        }
        Fr2SelfCalSetCnf confirm{};
        ASSERT_EQ(platform::QUOR_NRf_SetFR2SelfCalData(0, 50000, &request, offset, block.data(),
                                                       &confirm),
                  0);
    }
    // ReadItems asks for the items in its own commands, so this also checks that data outlives the
    // command that stored it.
    EXPECT_EQ(ReadItems(0, items), written);
}

// Refused transfers store nothing; each knob shows in its confirm; the debug list honours the
// caller's room; an injected failure fails each call.
TEST_F(EtDpdFr2SelfCalTest, RefusalsKnobsAndFailures) {
    const std::vector<Fr2ProfileEntry> entries = Profile(0);
    const std::vector<Bytes> profile = ProfileBytes(entries);
    Bytes block(kFr2DataBlockBytes);
    // Each case takes a request that is valid for entry 0 and spoils it in one way, so a refusal
    // points to that rule. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const struct {
        const char* why;
        void (*spoil)(Fr2ProfileWriteReq& request, std::uint32_t& total);
    } refused[] = {
        {"an unknown header",
         [](Fr2ProfileWriteReq& r, std::uint32_t&) { r.entries[0].header[0] ^= 0xFF; }},
        {"a length the entry does not have",
         [](Fr2ProfileWriteReq& r, std::uint32_t& total) {
             // The total grows along with the length, so the data still fits and only the mismatch
             // with the entry's real length is left to refuse.
             ++r.entries[0].length;
             ++total;
         }},
        {"data beyond the total", [](Fr2ProfileWriteReq&, std::uint32_t& total) { --total; }},
        {"65 descriptors", [](Fr2ProfileWriteReq& r, std::uint32_t&) { r.count = 65; }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        Fr2ProfileWriteReq request{};
        request.count = 1;
        std::memcpy(request.entries[0].header, entries[0].header, 4);
        request.entries[0].length = entries[0].length;
        std::uint32_t total = entries[0].length;
        c.spoil(request, total);
        Fr2ProfileWriteReq confirm{};
        EXPECT_NE(platform::QUOR_NRf_WriteFR2ProfileInfo(0, 10000, &request, total, block.data(),
                                                         &confirm),
                  0);
    }
    EXPECT_EQ(Messages(0).size(), 0u) << "no start yet";
    // A start that finds no profile still fills the debug list, and its count of 0 shows that the
    // refused writes left nothing behind.
    EXPECT_EQ(Start(0).status, 1u);
    EXPECT_EQ(Messages(0)[0], "profile entries written: 0 of 6") << "nothing was stored";

    const std::vector<Fr2SelfCalItem> items = Items(0);
    Fr2SelfCalDataReq read{};
    read.count = 1;
    std::memcpy(&read.items[0], &items[0], sizeof read.items[0]);
    Fr2SelfCalPlacedList placed{};
    Bytes data(items[0].length);
    EXPECT_NE(platform::QUOR_NRf_GetFR2SelfCalData(0, 10000, &read, &placed, data.data(),
                                                   items[0].length - 1),
              0)
        << "no room for the data";
    // Changes the key only, with full room given again, so the refusal is no longer about space.
    // The request stays altered until it is copied afresh further down.
    read.items[0].id2 = static_cast<std::uint16_t>(read.items[0].id2 + 1000);
    EXPECT_NE(platform::QUOR_NRf_GetFR2SelfCalData(0, 10000, &read, &placed, data.data(),
                                                   items[0].length),
              0)
        << "no such item";

    // With the whole profile in place, the failing status below can only come from the knob.
    WriteProfile(0, entries, profile);
    etdpd::Knobs knobs;
    knobs.fr2SelfCalStatus = 7;
    etdpd::SetKnobs(0, knobs);
    const Fr2SelfCalStartCnf failed = Start(0);
    EXPECT_EQ(failed.status, 7u);
    EXPECT_STREQ(failed.message, "CAL_FAIL");
    EXPECT_EQ(ReadItems(0, items)[0], Bytes(items[0].length, 0)) << "nothing computed";
    const std::vector<std::string> two = Messages(0, 1);
    EXPECT_EQ(two.size(), 1u) << "only the room the caller gave";

    // Clears the status knob first, so that only the short length is in force.
    knobs = {};
    knobs.fr2DataLengthShort = true;
    etdpd::SetKnobs(0, knobs);
    // Restores the valid key that the unknown-item check changed; the failure loop relies on it as
    // well.
    std::memcpy(&read.items[0], &items[0], sizeof read.items[0]);
    ASSERT_EQ(platform::QUOR_NRf_GetFR2SelfCalData(0, 10000, &read, &placed, data.data(),
                                                   items[0].length),
              0);
    // The call itself succeeds; only the length in the confirm is one byte short.
    EXPECT_EQ(placed.items[0].item.length, items[0].length - 1);
    etdpd::SetKnobs(0, {});

    for (const char* call :
         {"QUOR_NRf_GetFR2ProfileInfo", "QUOR_NRf_WriteFR2ProfileInfo", "QUOR_NRf_StartFR2SelfCal",
          "QUOR_NRf_GetFR2SelfCalDebugInfo", "QUOR_NRf_GetFR2SelfCalInfo",
          "QUOR_NRf_GetFR2SelfCalData", "QUOR_NRf_SetFR2SelfCalData"}) {
        SCOPED_TRACE(call);
        quorsim::FailureSpec failure;
        failure.function = call;
        failure.result = 4;
        quorsim::failures::Inject(failure);
        std::uint16_t count = 0;
        std::vector<Fr2ProfileEntry> table(kFr2Entries);
        std::vector<Fr2SelfCalItem> list(kFr2Entries);
        Fr2DebugMessage message{};
        Fr2ProfileWriteReq profileRequest{};
        Fr2SelfCalStartCnf start{};
        Fr2SelfCalPlacedList setRequest{};
        Fr2SelfCalSetCnf setConfirm{};
        const std::string name = call;
        QUOR_RESULT result = 0;
        // The calls have different signatures, so the name picks the matching one; the last branch
        // takes the remaining name, the call that sets data.
        if (name == "QUOR_NRf_GetFR2ProfileInfo") {
            result = platform::QUOR_NRf_GetFR2ProfileInfo(0, 1, &count, table.data());
        } else if (name == "QUOR_NRf_WriteFR2ProfileInfo") {
            result = platform::QUOR_NRf_WriteFR2ProfileInfo(0, 1, &profileRequest, 0, block.data(),
                                                            &profileRequest);
        } else if (name == "QUOR_NRf_StartFR2SelfCal") {
            result = platform::QUOR_NRf_StartFR2SelfCal(0, 1, &start);
        } else if (name == "QUOR_NRf_GetFR2SelfCalDebugInfo") {
            result = platform::QUOR_NRf_GetFR2SelfCalDebugInfo(0, 1, &count, &message, 1);
        } else if (name == "QUOR_NRf_GetFR2SelfCalInfo") {
            result = platform::QUOR_NRf_GetFR2SelfCalInfo(0, 1, &count, list.data());
        } else if (name == "QUOR_NRf_GetFR2SelfCalData") {
            // This request was accepted above, so a result of 4 here can only come from the
            // injected failure.
            result = platform::QUOR_NRf_GetFR2SelfCalData(0, 1, &read, &placed, data.data(),
                                                          items[0].length);
        } else {
            result = platform::QUOR_NRf_SetFR2SelfCalData(0, 1, &setRequest, 0, block.data(),
                                                          &setConfirm);
        }
        EXPECT_EQ(result, 4);
    }
}

}  // namespace
}  // namespace quorsim_test
