#pragma once
// The journal of every call the stand-ins received, in arrival order across all threads.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "quorsim/control.h"

namespace quorsim {

class CallJournal {
  public:
    static constexpr std::size_t kCapacity = 200000;

    void Record(std::string function, int handle, std::string fields);
    std::vector<JournalEntry> Entries() const;
    void Clear();

  private:
    mutable std::mutex m_mutex;
    std::deque<JournalEntry> m_entries;
    std::uint64_t m_nextSequence = 1;
};

}  // namespace quorsim
