#include "bench/call_journal.h"

#include <utility>

namespace quorsim {

void CallJournal::Record(const std::string& function, int handle, std::string fields) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() == kCapacity) {
        entries_.pop_front();
    }
    entries_.push_back(JournalEntry{nextSequence_++, function, handle, std::move(fields)});
}

std::vector<JournalEntry> CallJournal::Entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<JournalEntry>(entries_.begin(), entries_.end());
}

void CallJournal::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    nextSequence_ = 1;
}

}  // namespace quorsim
