#include "items/wcdma/wcdma_cap_id_search.h"

#include <cstdlib>
#include <vector>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

int Sign(int32_t value) {
    return (value > 0) - (value < 0);
}

int64_t Magnitude(int32_t value) {
    return std::llabs(static_cast<int64_t>(value));
}

// One point of the pre-search; `previous` is the point measured one step before it in the
// same direction (the start point is its own).
struct PreSearchEntry {
    bool valid = false;
    int32_t frequencyError = 0;
    uint32_t capId = 0;
    int previous = -1;
};

class Search {
  public:
    Search(uint32_t handleId, uint32_t maxCapId, IWcdmaCapIdMeasurement& measurement)
        : m_id(handleId), m_max(maxCapId), m_measurement(measurement) {}

    // The index of the point that ends the pre-search, or -1 when it gave up.
    int PreSearch(uint32_t start, int32_t step) {
        int32_t s = step;
        while (true) {
            Log(m_id,
                "CWcdmaDcxoAfcClass::WCDMA_CAP_ID_PreSearch() MaxCapId(%d), CapId(%d), "
                "index(%d), stepSize(%d)",
                m_max, start, 0, s);
            m_entries.assign(m_max + 1, PreSearchEntry{false, 0, m_max + 1, -1});
            Measure(0, start, 0);
            const int found = Walk(start, s);
            if (found >= 0) {
                return found;
            }
            if (s <= 1) {
                // The range is used up at the finest step: no two neighbours measured.
                m_entries[m_max].valid = false;
                return -1;
            }
            s /= 2;
        }
    }

    const PreSearchEntry& Entry(int index) const { return m_entries[static_cast<size_t>(index)]; }

    // `cMeasured` says whether the far end was measured (the pre-search's point) or is a range
    // end nobody measured yet.
    uint32_t Bisect(uint32_t a, int32_t errorA, uint32_t c, bool cMeasured, uint32_t optimal,
                    int32_t minError) {
        while (true) {
            Log(m_id,
                "CWcdmaDcxoAfcClass::WCDMA_CAP_ID_BinarySearch A(%d), frequencyError_A(%d), "
                "C(%d), optimalCapId(%d), minFrequencyError(%d)",
                a, errorA, c, optimal, minError);
            const uint32_t b = (a + c) / 2;
            if (b == a || b == c) {
                // A range end is a CAP ID like the others: measured before it is passed over.
                if (!cMeasured && c != a) {
                    cMeasured = true;
                    Keep(c, m_measurement.MeasureAt(c), &optimal, &minError);
                }
                Log(m_id, "T_QUOR_factory_calibration::WCDMA_CAP_ID_BinarySearch CAP ID(%d)", a);
                Log(m_id, "T_QUOR_factory_calibration::WCDMA_CAP_ID_BinarySearch optimalCapId(%d)",
                    optimal);
                return optimal;
            }
            const WcdmaCapIdPoint point = m_measurement.MeasureAt(b);
            Log(m_id,
                "CWcdmaDcxoAfcClass::WCDMA_CAP_ID_BinarySearch cnf.ok(%d), cnf.freq_error(%d)",
                point.ok ? 1 : 0, point.frequencyError);
            if (!point.ok) {
                c = b;
                cMeasured = true;
                continue;
            }
            Keep(b, point, &optimal, &minError);
            if (Sign(point.frequencyError) * Sign(errorA) > 0) {
                a = b;
                errorA = point.frequencyError;
            } else {
                c = b;
                cMeasured = true;
            }
        }
    }

  private:
    // A measured point becomes the optimum when its error is smaller; a tie keeps the earlier.
    void Keep(uint32_t capId, const WcdmaCapIdPoint& point, uint32_t* optimal, int32_t* minError) {
        if (!point.ok || Magnitude(point.frequencyError) >= Magnitude(*minError)) {
            return;
        }
        *optimal = capId;
        *minError = point.frequencyError;
        Log(m_id,
            "CWcdmaDcxoAfcClass::WCDMA_CAP_ID_BinarySearch optimalCapId(%d), "
            "minFrequencyError(%d)",
            *optimal, *minError);
    }

    // Steps outward from `start`; the index of the first point whose predecessor in its
    // direction was measured as well, or -1 once the range is used up.
    int Walk(uint32_t start, int32_t s) {
        for (int64_t i = 1;; ++i) {
            Log(m_id,
                "CWcdmaDcxoAfcClass::WCDMA_CAP_ID_PreSearch() MaxCapId(%d), CapId(%d), "
                "index(%d), stepSize(%d)",
                m_max, start, static_cast<int>(i), s);
            const int64_t offset = i * s;
            if (start + offset > m_max || static_cast<int64_t>(start) - offset < 0) {
                return -1;
            }
            const int up = static_cast<int>(2 * i);
            const int down = up - 1;
            if (Measure(up, static_cast<uint32_t>(start + offset), up - 2)) {
                return up;
            }
            if (Measure(down, static_cast<uint32_t>(start - offset), i == 1 ? 0 : down - 2)) {
                return down;
            }
        }
    }

    // Measures into an entry; true when it and its predecessor both measured.
    bool Measure(int index, uint32_t capId, int previous) {
        const WcdmaCapIdPoint point = m_measurement.MeasureAt(capId);
        PreSearchEntry& entry = m_entries[static_cast<size_t>(index)];
        entry.valid = point.ok;
        entry.capId = capId;
        entry.frequencyError = point.frequencyError;
        entry.previous = previous;
        Log(m_id,
            "CWcdmaDcxoAfcClass::WCDMA_CAP_ID_SetPreSearchResult() current(0x%X), valid(%d), "
            "capId(%d), frequencyError(%d), last(0x%X)",
            static_cast<unsigned int>(index), point.ok ? 1 : 0, capId, point.frequencyError,
            static_cast<unsigned int>(previous));
        return index != previous && point.ok && Entry(previous).valid;
    }

    uint32_t m_id;
    uint32_t m_max;
    IWcdmaCapIdMeasurement& m_measurement;
    std::vector<PreSearchEntry> m_entries;
};

}  // namespace

std::optional<uint32_t> SearchWcdmaCapId(uint32_t handleId, uint32_t maxCapId, uint32_t start,
                                         int32_t step, IWcdmaCapIdMeasurement& measurement) {
    Search search(handleId, maxCapId, measurement);
    const int found = search.PreSearch(start, step < 1 ? 1 : step);
    if (found < 0) {
        return std::nullopt;
    }
    const PreSearchEntry& a = search.Entry(found);
    const PreSearchEntry& p = search.Entry(a.previous);
    // The far end: the predecessor when the error changes sign between the two, else the end
    // of the range toward which the error shrinks.
    uint32_t c = 0;
    const bool signChanges = Sign(a.frequencyError) * Sign(p.frequencyError) < 0;
    if (signChanges) {
        c = p.capId;
    } else {
        const bool shrinksUpward = a.capId > p.capId
                                       ? Magnitude(a.frequencyError) <= Magnitude(p.frequencyError)
                                       : Magnitude(a.frequencyError) > Magnitude(p.frequencyError);
        c = shrinksUpward ? maxCapId : 0;
    }
    return search.Bisect(a.capId, a.frequencyError, c, signChanges, a.capId, a.frequencyError);
}

}  // namespace QUORCalibrationLibrary
