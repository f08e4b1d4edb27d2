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

    void Record(const std::string& function, int handle, std::string fields);
    std::vector<JournalEntry> Entries() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::deque<JournalEntry> entries_;
    std::uint64_t nextSequence_ = 1;
};

}  // namespace quorsim
