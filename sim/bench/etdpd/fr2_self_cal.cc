/*
 * Simulates the phone's FR2 self-calibration: profile data are written per entry, a start turns
 * them into the bytes of each item, and items can then be read or written back. A start succeeds
 * only once every profile entry has been written. Descriptors are matched against the slots of the
 * phone's truth, and the position found there indexes the held data, so fr2Profile runs parallel
 * to fr2.profile and fr2Items to fr2.items. The calls that move data check the whole request
 * first, so a refused one changes neither the phone nor the confirm.
 */
#include "bench/etdpd/fr2_self_cal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/result_codes.h"
#include "bench/model/text_format.h"

namespace quorsim {
namespace etdpd {
namespace {

using QUORCalibrationLibrary::kFr2DataBlockBytes;
using QUORCalibrationLibrary::kFr2Descriptors;
using QUORCalibrationLibrary::kFr2Entries;

// The item of the phone that a descriptor names (by its identifiers and length); -1 for none.
int ItemOf(const Fr2SelfCalTruth& truth, const QUORCalibrationLibrary::Fr2ItemDescriptor& d) {
    // The length is part of the match, so the right identifiers with another length give -1. The
    // callers rely on this to keep the stored bytes of an item at its slot's length.
    for (std::size_t j = 0; j < truth.items.size(); ++j) {
        const Fr2ItemSlot& item = truth.items[j];
        if (item.id1 == d.id1 && item.id2 == d.id2 && item.length == d.length) {
            return static_cast<int>(j);
        }
    }
    return -1;
}

// Whether a placed chunk of `count` entries of these lengths and offsets lies inside `total`
// bytes of a data block.
template <typename LengthAt, typename OffsetAt>
bool FitsBlock(std::size_t count, std::uint32_t total, LengthAt length, OffsetAt offset) {
    // The count comes first because the loop below reads that many descriptors from a fixed array.
    if (count > kFr2Descriptors || total > kFr2DataBlockBytes) {
        return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        // The end of each entry is compared in 32 bits: offset 100 with length 50 needs a total of
        // at least 150. Entries need not be in order or adjoin.
        if (static_cast<std::uint32_t>(offset(k)) + length(k) > total) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Fr2ProfileEntries(int handle, std::uint16_t* count,
                       QUORCalibrationLibrary::Fr2ProfileEntry* entries) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // Limited to kFr2Entries, which is also the count reported, so the caller's array needs
        // room for no more than that.
        const std::size_t n = std::min(phone.fr2.profile.size(), kFr2Entries);
        for (std::size_t k = 0; k < n; ++k) {
            const Fr2ProfileSlot& slot = phone.fr2.profile[k];
            std::copy(std::begin(slot.header), std::end(slot.header), entries[k].header);
            entries[k].length = slot.length;
            CopyToField(entries[k].section, sizeof entries[k].section, slot.section.c_str());
            CopyToField(entries[k].key, sizeof entries[k].key, slot.key.c_str());
        }
        *count = static_cast<std::uint16_t>(n);
    });
}

int WriteFr2Profile(int handle, const QUORCalibrationLibrary::Fr2ProfileWriteReq& request,
                    std::uint32_t totalBytes, const std::uint8_t* data,
                    QUORCalibrationLibrary::Fr2ProfileWriteReq* confirm) {
    const auto& entries = request.entries;
    // The bounds are settled before the phone is touched, since the copy further down takes its
    // offsets and lengths straight from the request.
    if (!FitsBlock(
            request.count, totalBytes, [&](std::size_t k) { return entries[k].length; },
            [&](std::size_t k) { return entries[k].offset; })) {
        return kQuorInvalidArgument;
    }
    int result = kQuorOk;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // Every descriptor names one of the phone's entries (header and length) before any is
        // stored.
        std::vector<std::size_t> slots;
        // The lambda's return leaves only the update, so the outcome travels in `result`, which
        // the code after it tests.
        for (std::size_t k = 0; k < request.count; ++k) {
            const auto& d = entries[k];
            const auto found = std::find_if(
                phone.fr2.profile.begin(), phone.fr2.profile.end(), [&](const Fr2ProfileSlot& s) {
                    return std::equal(std::begin(s.header), std::end(s.header), d.header) &&
                           s.length == d.length;
                });
            if (found == phone.fr2.profile.end()) {
                result = kQuorInvalidArgument;
                return;
            }
            slots.push_back(static_cast<std::size_t>(found - phone.fr2.profile.begin()));
        }
        for (std::size_t k = 0; k < slots.size(); ++k) {
            const std::uint8_t* from = data + entries[k].offset;
            // The slot found, not the position in the request, decides where the data go. Two
            // descriptors naming the same slot leave the later one's bytes.
            phone.fr2Profile[slots[k]] = std::vector<std::uint8_t>(from, from + entries[k].length);
        }
    });
    if (result == kQuorOk) {
        *confirm = request;
    }
    return result;
}

void StartFr2SelfCal(int handle, bool aifOnly,
                     QUORCalibrationLibrary::Fr2SelfCalStartCnf* confirm) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        std::vector<std::uint8_t> profile;
        std::size_t written = 0;
        // Joined in slot order, whatever order the entries were written in, so the same data give
        // the same calibration result.
        for (const auto& entry : phone.fr2Profile) {
            if (entry) {
                profile.insert(profile.end(), entry->begin(), entry->end());
                ++written;
            }
        }
        // Replaces the messages of the start before; the status line is added below, once it is
        // known, for failed starts too.
        phone.fr2Messages = {
            Format("profile entries written: %zu of %zu", written, phone.fr2Profile.size()),
            Format("AIF only environment: %d", aifOnly ? 1 : 0)};
        const char* message = "OK";
        std::uint32_t status = 0;
        // A missing profile takes precedence over the status asked by the knob. The test for an
        // empty profile also protects the modulo by its size further down.
        if (written != phone.fr2Profile.size() || profile.empty()) {
            status = 1;
            message = "PROFILE_MISSING";
        } else if (phone.knobs.fr2SelfCalStatus != 0) {
            status = static_cast<std::uint32_t>(phone.knobs.fr2SelfCalStatus);
            message = "CAL_FAIL";
        }
        phone.fr2Messages.push_back(Format("self calibration status %u %s", status, message));
        confirm->status = status;
        CopyToField(confirm->message, sizeof confirm->message, message);
        // A failed start leaves the item data as they were, so a later read still returns the
        // earlier bytes.
        if (status != 0) {
            return;
        }
        for (std::size_t j = 0; j < phone.fr2.items.size(); ++j) {
            const Fr2ItemSlot& item = phone.fr2.items[j];
            std::vector<std::uint8_t>& bytes = phone.fr2Items[j];
            bytes.assign(item.length, 0);
            for (std::size_t b = 0; b < bytes.size(); ++b) {
                // Each byte depends on the profile, the item and the salt, so a change in any of
                // them shows in the data. For item 2, byte 3 and a 4-byte profile, the profile
                // index is 5 % 4 = 1; with id1 1 and id2 2 the middle term is 31 + 2 + 3 = 36. A
                // profile byte of 0x10 and a salt of 0 then give 0x10 ^ 0x5A ^ 0x24 = 0x6E.
                bytes[b] = static_cast<std::uint8_t>(profile[(j + b) % profile.size()] ^ 0x5A ^
                                                     ((31u * item.id1 + item.id2 + b) & 0xFF) ^
                                                     phone.fr2.salt);
            }
        }
    });
}

void Fr2DebugMessages(int handle, std::uint16_t* count,
                      QUORCalibrationLibrary::Fr2DebugMessage* messages, std::uint16_t capacity) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        *count = static_cast<std::uint16_t>(phone.fr2Messages.size());
        // The count above is of all messages held, while at most `capacity` are copied: 3 messages
        // with room for 2 report 3 and fill 2.
        for (std::size_t k = 0; k < phone.fr2Messages.size() && k < capacity; ++k) {
            CopyToField(messages[k].text, sizeof messages[k].text, phone.fr2Messages[k].c_str());
        }
    });
}

void Fr2Items(int handle, std::uint16_t* count, QUORCalibrationLibrary::Fr2SelfCalItem* items) {
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        // The order is that of the truth's slots, and the identifiers and length given here are
        // what ItemOf later expects back in a descriptor.
        const std::size_t n = std::min(phone.fr2.items.size(), kFr2Entries);
        for (std::size_t k = 0; k < n; ++k) {
            const Fr2ItemSlot& item = phone.fr2.items[k];
            items[k].word0 = item.word0;
            items[k].id1 = item.id1;
            items[k].id2 = item.id2;
            items[k].length = item.length;
            CopyToField(items[k].name, sizeof items[k].name, item.name.c_str());
        }
        *count = static_cast<std::uint16_t>(n);
    });
}

int ReadFr2ItemData(int handle, const QUORCalibrationLibrary::Fr2SelfCalDataReq& request,
                    QUORCalibrationLibrary::Fr2SelfCalPlacedList* confirm, std::uint8_t* data,
                    std::uint32_t capacity) {
    std::uint32_t total = 0;
    // Summed over at most kFr2Descriptors entries, because the count itself is only checked
    // afterwards and the loop must not run past the array.
    for (std::size_t k = 0; k < std::min<std::size_t>(request.count, kFr2Descriptors); ++k) {
        total += request.items[k].length;
    }
    if (request.count > kFr2Descriptors || total > capacity || total > kFr2DataBlockBytes) {
        return kQuorInvalidArgument;
    }
    int result = kQuorOk;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        std::vector<int> found;
        for (std::size_t k = 0; k < request.count; ++k) {
            // All descriptors are resolved before the first copy, so an unknown item leaves the
            // caller's buffer untouched.
            found.push_back(ItemOf(phone.fr2, request.items[k]));
            if (found.back() < 0) {
                result = kQuorInvalidArgument;
                return;
            }
        }
        std::uint16_t offset = 0;
        for (std::size_t k = 0; k < found.size(); ++k) {
            const std::vector<std::uint8_t>& bytes =
                phone.fr2Items[static_cast<std::size_t>(found[k])];
            // The items are packed back to back in request order: lengths 16, 8 and 4 land at
            // offsets 0, 16 and 24. The total checked above bounds these copies because each
            // stored item has the length its descriptor was matched on.
            std::memcpy(data + offset, bytes.data(), bytes.size());
            confirm->items[k] = {request.items[k], offset};
            offset = static_cast<std::uint16_t>(offset + bytes.size());
        }
        confirm->count = request.count;
        // Only the length reported for the first item shrinks by one; the bytes copied and the
        // offsets stay as they were, which gives the caller a confirm that disagrees with its
        // request.
        if (phone.knobs.fr2DataLengthShort && request.count > 0) {
            confirm->items[0].item.length =
                static_cast<std::uint16_t>(confirm->items[0].item.length - 1);
        }
    });
    return result;
}

int WriteFr2ItemData(int handle, const QUORCalibrationLibrary::Fr2SelfCalPlacedList& request,
                     std::uint32_t totalBytes, const std::uint8_t* data,
                     QUORCalibrationLibrary::Fr2SelfCalSetCnf* confirm) {
    const auto& items = request.items;
    // Unlike the read, which packs the data itself, the write takes the caller's offsets, so each
    // has to be checked against the block.
    if (!FitsBlock(
            request.count, totalBytes, [&](std::size_t k) { return items[k].item.length; },
            [&](std::size_t k) { return items[k].offset; })) {
        return kQuorInvalidArgument;
    }
    int result = kQuorOk;
    UpdatePhone(handle, [&](EtDpdPhone& phone) {
        std::vector<int> found;
        for (std::size_t k = 0; k < request.count; ++k) {
            found.push_back(ItemOf(phone.fr2, items[k].item));
            if (found.back() < 0) {
                result = kQuorInvalidArgument;
                return;
            }
        }
        // The bytes replace the item's data until the next successful start computes them anew
        // from the profile, which this write leaves alone.
        for (std::size_t k = 0; k < found.size(); ++k) {
            const std::uint8_t* from = data + items[k].offset;
            phone.fr2Items[static_cast<std::size_t>(found[k])].assign(from,
                                                                      from + items[k].item.length);
        }
        confirm->count = request.count;
    });
    return result;
}

}  // namespace etdpd
}  // namespace quorsim
