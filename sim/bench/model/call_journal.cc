/*
 * Keeps the newest 200,000 calls in a queue under one mutex and hands readers a copy.
 */
#include "bench/model/call_journal.h"

#include <utility>

namespace quorsim {

void CallJournal::Record(std::string function, int handle, std::string fields) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Numbering goes on when the oldest entry drops: after 200,001 calls the first one kept has
    // sequence 2.
    if (m_entries.size() == kCapacity) {
        m_entries.pop_front();
    }
    m_entries.push_back(
        JournalEntry{m_nextSequence++, std::move(function), handle, std::move(fields)});
}

std::vector<JournalEntry> CallJournal::Entries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<JournalEntry>(m_entries.begin(), m_entries.end());
}

void CallJournal::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_nextSequence = 1;
}

}  // namespace quorsim
