#pragma once
// CQUORCalLteFhcTxRptHelper: the table of one fast-hopping Tx evaluation of a band. It collects
// a row per evaluated point and, when it goes out of scope (also when the evaluation throws),
// writes the rows it holds to the log and to its report section.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QUORCalibrationLibrary {

class IItemHandle;

class CQUORCalLteFhcTxRptHelper {
  public:
    // A point's row; a point without a result of its own has result kNoResult.
    struct Row {
        int powerStep = 0;
        int frequency = 0;
        double targetPower = 0.0;
        int paMode = 0;
        int paLevel = 0;
        int paGain = 0;
        int pdGain = 0;
        int pdReport = 0;
        double pdOffset = 0.0;
        double txPower = 0.0;
        double difference = 0.0;
        double backOff = 0.0;
        int result = 0;
    };
    static constexpr int kNoResult = -999;
    static constexpr size_t kCapacity = 594;
    static constexpr size_t kRouteCapacity = 3120;

    CQUORCalLteFhcTxRptHelper(IItemHandle& owner, uint32_t handleId, std::string title,
                              uint32_t bandNumber, std::string section);
    // The table of one route and path kind of the route-list generation: its banners name
    // the evaluation ("Mid Channel" or "Subband"), the route and the path, a line of dashes
    // parts the rows of different frequencies, and it holds more rows.
    struct RouteForm {
        std::string evaluation;
        std::string endEvaluation;  // the end banner's spelling of it
        uint32_t route = 0;
        std::string pathName;
    };
    CQUORCalLteFhcTxRptHelper(IItemHandle& owner, uint32_t handleId, std::string title,
                              uint32_t bandNumber, std::string section, RouteForm route);
    ~CQUORCalLteFhcTxRptHelper();
    CQUORCalLteFhcTxRptHelper(const CQUORCalLteFhcTxRptHelper&) = delete;
    CQUORCalLteFhcTxRptHelper& operator=(const CQUORCalLteFhcTxRptHelper&) = delete;

    // Rows past the capacity are not kept.
    void Add(const Row& row);

  private:
    void Write();

    IItemHandle& m_owner;
    uint32_t m_handleId;
    std::string m_title;
    uint32_t m_bandNumber;
    std::string m_section;
    std::vector<Row> m_rows;
    bool m_routeForm = false;
    RouteForm m_route;
};

}  // namespace QUORCalibrationLibrary
