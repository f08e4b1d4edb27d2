#pragma once
// CQUORCalLteFhcRxRptHelper: the table of one carrier-aggregation Rx evaluation (a CA slot of a
// band, or a route of the route-list generation). It collects a row per evaluated step and,
// when it goes out of scope (also when the evaluation throws), writes the rows to the log and
// to its report section. The first CA generation's table carries the initial values; the
// route-list generation's names the route instead.

#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

class IItemHandle;

class CQUORCalLteFhcRxRptHelper {
  public:
    struct Row {
        uint16_t frequency = 0;
        double powerDbm = 0.0;
        double mainRssiDbm = 0.0;
        double diversityRssiDbm = 0.0;
        double initialMainDb = 0.0;
        double initialDiversityDb = 0.0;
        double mainResultDb = 0.0;
        double diversityResultDb = 0.0;
        uint8_t carrier = 255;  // 0 PCC, 1 SCC, 255 none
        uint8_t pccMode = 255;
        uint8_t sccMode = 255;
        // The fifth CA generation's table only: the step's eLNA-bypass flag and its power mode
        // (0 normal, 1 low).
        uint8_t elnaBypass = kNotApplicable;
        int8_t powerMode = 0;
    };
    // The fifth CA generation's table prints a byte of 127 and a real of 127.0 as "*".
    static constexpr uint8_t kNotApplicable = 127;
    static constexpr double kNotApplicableReal = 127.0;
    // An eLNA type of 6 or more names none.
    static constexpr int8_t kNoElna = 6;
    static constexpr size_t kCapacity = 1470;

    // The first CA generation's table: `title` is the CA slot's.
    CQUORCalLteFhcRxRptHelper(IItemHandle& owner, uint32_t handleId, uint32_t bandNumber,
                              std::string section, std::string title);
    // The route-list generation's table of a route under `title`.
    CQUORCalLteFhcRxRptHelper(IItemHandle& owner, uint32_t handleId, uint32_t bandNumber,
                              uint32_t route, std::string section, std::string title);
    // The fifth CA generation's table of a route, with the eLNA types of its paths and the
    // eLNA-bypass and power-mode columns.
    CQUORCalLteFhcRxRptHelper(IItemHandle& owner, uint32_t handleId, uint32_t bandNumber,
                              uint32_t route, std::string section, std::string title,
                              int8_t mainElna, int8_t diversityElna);
    ~CQUORCalLteFhcRxRptHelper();
    CQUORCalLteFhcRxRptHelper(const CQUORCalLteFhcRxRptHelper&) = delete;
    CQUORCalLteFhcRxRptHelper& operator=(const CQUORCalLteFhcRxRptHelper&) = delete;

    // A row of one path's step: the RSSI and the loss (1/32 dB) fill that path's columns.
    static Row PathRow(uint16_t frequency, double powerDbm, uint8_t path, int16_t rssi,
                       int16_t loss, uint8_t carrier, uint8_t pccMode, uint8_t sccMode);
    // Rows past the capacity are not kept.
    void Add(const Row& row);
    Row& Last() { return m_rows.back(); }
    bool Empty() const { return m_rows.empty(); }

  private:
    void Write();
    void WriteFirstGeneration();
    void WriteRouteList();
    void WriteFifthGeneration();

    IItemHandle& m_owner;
    uint32_t m_handleId;
    uint32_t m_bandNumber;
    uint32_t m_route = 0;
    bool m_routeList = false;
    bool m_fifthGeneration = false;
    int8_t m_mainElna = kNoElna;
    int8_t m_diversityElna = kNoElna;
    std::string m_section;
    std::string m_title;
    std::vector<Row> m_rows;
};

}  // namespace QUORCalibrationLibrary
