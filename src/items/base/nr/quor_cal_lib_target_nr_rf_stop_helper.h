#pragma once
// Stops the phone's NR RF (FR1 or FR2) when the object ends; callers make a temporary where
// the RF must stop. A failed stop is logged, never thrown.

#include <cstdint>

namespace QUORCalibrationLibrary {

class CQUORCalLibTargetNrRfStopHelper {
  public:
    explicit CQUORCalLibTargetNrRfStopHelper(uint32_t handleId) : m_handleId(handleId) {}
    ~CQUORCalLibTargetNrRfStopHelper();
    CQUORCalLibTargetNrRfStopHelper(const CQUORCalLibTargetNrRfStopHelper&) = delete;
    CQUORCalLibTargetNrRfStopHelper& operator=(const CQUORCalLibTargetNrRfStopHelper&) = delete;

  private:
    uint32_t m_handleId;
};

class CQUORCalLibTargetNrFr2RfStopHelper {
  public:
    explicit CQUORCalLibTargetNrFr2RfStopHelper(uint32_t handleId) : m_handleId(handleId) {}
    ~CQUORCalLibTargetNrFr2RfStopHelper();
    CQUORCalLibTargetNrFr2RfStopHelper(const CQUORCalLibTargetNrFr2RfStopHelper&) = delete;
    CQUORCalLibTargetNrFr2RfStopHelper& operator=(const CQUORCalLibTargetNrFr2RfStopHelper&) =
        delete;

  private:
    uint32_t m_handleId;
};

}  // namespace QUORCalibrationLibrary
