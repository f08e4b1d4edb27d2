#include "items/c2k/c2k_cap_id_search.h"

#include <cmath>
#include <utility>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

int32_t TruncatedHz(double error) {
    if (!(std::fabs(error) < 2147483647.0)) {
        return error < 0 ? INT32_MIN + 1 : INT32_MAX;
    }
    return static_cast<int32_t>(error);
}

int Sign(double value) {
    return (value > 0) - (value < 0);
}

// The number of a point in the log: 1 for the first measured, 0 for none.
unsigned int PointNumber(const CapIdPreSearchPoint* point, const CapIdPreSearchPoint* first) {
    return point == nullptr ? 0u : static_cast<unsigned int>(point - first) + 1u;
}

class Search {
  public:
    Search(uint32_t handleId, const C2kCapIdSearchLines& lines, IC2kCapIdMeasurement& measurement)
        : m_id(handleId), m_lines(lines), m_measurement(measurement) {}

    // The second point of the pre-search (its predecessor the first), or null.
    const CapIdPreSearchPoint* PreSearch(int32_t maximum, int32_t start, int16_t step) {
        int32_t s = step;
        while (true) {
            Log(m_id, m_lines.preSearch, maximum, start, 0, s);
            m_measurement.CheckStop();
            m_points[0] = CapIdPreSearchPoint{};
            m_points[1] = CapIdPreSearchPoint{};
            SetPoint(&m_points[0], m_measurement.FrequencyErrorAt(start), start, nullptr);
            Log(m_id, m_lines.preSearch, maximum, start, 1, s);
            m_measurement.CheckStop();
            if (static_cast<int64_t>(start) + s > maximum || static_cast<int64_t>(start) - s < 0) {
                if (s > 1) {
                    s >>= 1;
                    continue;
                }
                return nullptr;
            }
            SetPoint(&m_points[1], m_measurement.FrequencyErrorAt(start + s), start + s,
                     &m_points[0]);
            return &m_points[1];
        }
    }

    int32_t BinarySearch(int32_t a, int32_t errorA, int32_t c, int32_t best, int32_t bestError) {
        while (true) {
            Log(m_id, m_lines.bisection, a, errorA, c, best, bestError);
            m_measurement.CheckStop();
            const auto mid =
                static_cast<int32_t>((static_cast<uint32_t>(a) + static_cast<uint32_t>(c)) / 2u);
            if (mid == a || mid == c) {
                Log(m_id, m_lines.endCapId, a);
                Log(m_id, m_lines.endOptimal, best);
                return best;
            }
            const double e = m_measurement.FrequencyErrorAt(mid);
            if (std::fabs(e) < std::fabs(static_cast<double>(bestError))) {
                best = mid;
                bestError = TruncatedHz(e);
                Log(m_id, m_lines.improved, best, bestError);
            }
            // The same sign at A and at mid: the zero crossing lies between mid and C.
            if (Sign(errorA) != 0 && Sign(errorA) == Sign(e)) {
                a = mid;
                errorA = TruncatedHz(e);
            } else {
                c = mid;
            }
        }
    }

  private:
    void SetPoint(CapIdPreSearchPoint* point, double error, int32_t capId,
                  const CapIdPreSearchPoint* predecessor) {
        point->valid = true;
        point->frequencyError = TruncatedHz(error);
        point->capId = capId;
        point->predecessor = predecessor;
        Log(m_id, m_lines.point, PointNumber(point, m_points), 1, capId, point->frequencyError,
            PointNumber(predecessor, m_points));
    }

    uint32_t m_id;
    const C2kCapIdSearchLines& m_lines;
    IC2kCapIdMeasurement& m_measurement;
    CapIdPreSearchPoint m_points[2];
};

}  // namespace

C2kCapIdMeasurementCalls::C2kCapIdMeasurementCalls(uint32_t handleId, uint16_t searchDac,
                                                   std::function<void(int32_t)> setCapId,
                                                   std::function<double()> fetch,
                                                   std::function<void()> checkStop)
    : m_handleId(handleId),
      m_searchDac(searchDac),
      m_setCapId(std::move(setCapId)),
      m_fetch(std::move(fetch)),
      m_checkStop(std::move(checkStop)) {}

double C2kCapIdMeasurementCalls::FrequencyErrorAt(int32_t capId) {
    m_setCapId(capId);
    const double error = m_fetch();
    Log(m_handleId, "CAP ID=%d, AFC DAC=%u, Frequency Error=%f", capId, m_searchDac, error);
    return error;
}

std::optional<int32_t> SearchC2kCapId(uint32_t handleId, const C2kCapIdSearchLines& lines,
                                      int32_t maximum, int32_t start, int16_t step,
                                      IC2kCapIdMeasurement& measurement) {
    Search search(handleId, lines, measurement);
    const CapIdPreSearchPoint* p1 = search.PreSearch(maximum, start, step);
    if (p1 == nullptr) {
        return std::nullopt;
    }
    const CapIdPreSearchPoint& p0 = *p1->predecessor;
    int32_t farEnd = maximum;
    if (Sign(p0.frequencyError) * Sign(p1->frequencyError) < 0) {
        farEnd = p0.capId;
    } else if (std::abs(static_cast<int64_t>(p1->frequencyError)) >
               std::abs(static_cast<int64_t>(p0.frequencyError))) {
        farEnd = 0;  // the error grows upward
    }
    return search.BinarySearch(p1->capId, p1->frequencyError, farEnd, p1->capId,
                               p1->frequencyError);
}

}  // namespace QUORCalibrationLibrary
