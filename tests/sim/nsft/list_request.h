#pragma once
// A list-mode sequencer request as the library lays it out: the 8-byte units, then each
// sub-action's record directly after the last; and the confirm's units and records.

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/quor_core_records.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {

class ListRequest {
  public:
    template <typename Record>
    ListRequest& Add(std::uint16_t type, const Record& record, std::uint16_t timeMs = 10) {
        std::vector<std::uint8_t> bytes(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        m_steps.push_back({type, timeMs, bytes});
        return *this;
    }
    // A sub-action without a record (named apart, so a number is never taken for a record).
    ListRequest& Add(std::uint16_t type) { return AddBare(type, 10); }
    ListRequest& AddBare(std::uint16_t type, std::uint16_t timeMs) {
        m_steps.push_back({type, timeMs, {}});
        return *this;
    }
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out(8 * m_steps.size());
        for (std::size_t i = 0; i < m_steps.size(); ++i) {
            const QUORCalibrationLibrary::SfftListUnit unit{
                m_steps[i].type, m_steps[i].timeMs, static_cast<std::uint16_t>(out.size()),
                static_cast<std::uint16_t>(out.size() + m_steps[i].record.size())};
            std::memcpy(out.data() + 8 * i, &unit, sizeof unit);
            out.insert(out.end(), m_steps[i].record.begin(), m_steps[i].record.end());
        }
        return out;
    }
    std::uint16_t Count() const { return static_cast<std::uint16_t>(m_steps.size()); }
    std::uint16_t Type(std::size_t i) const { return m_steps[i].type; }

  private:
    struct Step {
        std::uint16_t type;
        std::uint16_t timeMs;
        std::vector<std::uint8_t> record;
    };
    std::vector<Step> m_steps;
};

// A confirm buffer of units and the records they point at.
class ListConfirm {
  public:
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }
    QUORCalibrationLibrary::SfftListUnit Unit(std::size_t i) const {
        QUORCalibrationLibrary::SfftListUnit unit{};
        std::memcpy(&unit, m_bytes.data() + 8 * i, sizeof unit);
        return unit;
    }
    template <typename Record>
    Record RecordOf(std::size_t i) const {
        const QUORCalibrationLibrary::SfftListUnit unit = Unit(i);
        EXPECT_EQ(unit.pduOffset - unit.paramOffset, sizeof(Record)) << "unit " << i;
        Record record{};
        std::memcpy(&record, m_bytes.data() + unit.paramOffset, sizeof record);
        return record;
    }

  private:
    std::vector<std::uint8_t> m_bytes;
};

// The LTE list sequencer run on phone 0 with a request; the call's result checked, its confirm.
inline ListConfirm RunLteList(const ListRequest& list) {
    const std::vector<std::uint8_t> request = list.Bytes();
    const QUORCalibrationLibrary::SfftListHeader header{3, list.Count()};
    ListConfirm confirm;
    confirm.Bytes().assign(QUORCalibrationLibrary::kSfftListBufferBytes, 0);
    unsigned short reserved = 0;
    EXPECT_EQ(platform::QUOR_ERf_SfftListModeStart_V8_r(
                  0, 30000, &header, request.data(), static_cast<unsigned>(request.size()),
                  &reserved, confirm.Bytes().data(), static_cast<unsigned>(confirm.Bytes().size())),
              0);
    return confirm;
}

}  // namespace quorsim_test
