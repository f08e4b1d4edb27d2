/*
 * Keeps, per phone handle and RAT number, a table of power-limit entries and a count of the calls
 * to Write. A single process-wide instance holds both under one mutex, and the free functions in
 * power_limits forward to it. A handle out of range reads as an empty table or a count of 0, and
 * writing to it does nothing.
 */
#include "bench/mmrf/power_limit_state.h"

namespace quorsim {

PowerLimitState& PowerLimitState::Instance() {
    static PowerLimitState state;
    return state;
}

void PowerLimitState::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Phone& phone : m_phones) {
        phone = Phone{};
    }
}

std::vector<power_limits::Entry> PowerLimitState::Table(int handle, std::uint16_t rat) const {
    if (!Valid(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A RAT that was never set and one set to an empty table both read as empty.
    const auto found = m_phones[handle].tables.find(rat);
    return found != m_phones[handle].tables.end() ? found->second
                                                  : std::vector<power_limits::Entry>{};
}

// Leaves the write count alone: SetTable, Write, SetTable on one RAT ends with Writes at 1 and the
// last table in place.
void PowerLimitState::SetTable(int handle, std::uint16_t rat,
                               const std::vector<power_limits::Entry>& entries) {
    if (Valid(handle)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_phones[handle].tables[rat] = entries;
    }
}

void PowerLimitState::Write(int handle, std::uint16_t rat,
                            const std::vector<power_limits::Entry>& entries) {
    if (Valid(handle)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_phones[handle].tables[rat] = entries;
        ++m_phones[handle].writes[rat];
    }
}

unsigned int PowerLimitState::Writes(int handle, std::uint16_t rat) const {
    if (!Valid(handle)) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_phones[handle].writes.find(rat);
    return found != m_phones[handle].writes.end() ? found->second : 0;
}

namespace power_limits {

void SetTable(int handle, std::uint16_t rat, const std::vector<Entry>& entries) {
    PowerLimitState::Instance().SetTable(handle, rat, entries);
}
std::vector<Entry> Table(int handle, std::uint16_t rat) {
    return PowerLimitState::Instance().Table(handle, rat);
}
unsigned int Writes(int handle, std::uint16_t rat) {
    return PowerLimitState::Instance().Writes(handle, rat);
}

}  // namespace power_limits
}  // namespace quorsim
