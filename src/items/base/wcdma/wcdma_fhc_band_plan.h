#pragma once
// WcdmaFhcBandPlan: the fast-hopping record of one band (11,128 bytes, zero-filled when made).
// The fast-hopping item keeps one per band; the Rx and Tx items write their parts of the
// phone's request into it and read their results and the instrument's from it. The phone area
// (bytes 4 to 6875) is laid out by the generation; the instrument's plan and result follow on
// an 8-byte boundary. Fields are read and written by value at their offsets, never through
// pointers into the bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/instrument_wcdma_fhc_records.h"
#include "platform/quor_core_wcdma_fhc_records.h"

namespace QUORCalibrationLibrary {

// The Tx item's coupler-loss steps, per PA mode (0 high, 1 middle, 2 low): the PA control
// level of the step (-1 when none), its PA gain, the mode's coupler loss, the step's TPC index
// and its expected power (24 - TPC index).
struct WcdmaFhcCouplerSections {
    int32_t section[3];
    int32_t gain[3];
    int32_t loss[3];
    int32_t tpcIndex[3];
    int32_t expectedPower[3];
};
static_assert(sizeof(WcdmaFhcCouplerSections) == 60, "coupler sections");

// The layout of a band plan's phone area, by the generation of the sweep that made it: its
// request and result entries are read and written only in that layout. The base layout holds
// the general, extended and eLNA requests and the general and extended results of the oldest
// interfaces.
enum class WcdmaFhcPlanLayout : uint8_t { kBase, kV3, kV5, kV7 };

class WcdmaFhcBandPlan {
  public:
    static constexpr std::size_t kSize = 11128;
    // The V3 layout of the phone area.
    static constexpr std::size_t kV3CouplerSections = 4;
    static constexpr std::size_t kV3RequestEntry = 64;
    static constexpr std::size_t kV3ResultEntry = 2020;
    // The V7 layout: the coupler sections as in V3, the request entry at 64 and the result
    // entry at 1100.
    static constexpr std::size_t kV7RequestEntry = 64;
    static constexpr std::size_t kV7ResultEntry = 1100;
    // The base layout of the phone area.
    static constexpr std::size_t kGeneralRequest = 4;
    static constexpr std::size_t kGeneralResult = 706;
    static constexpr std::size_t kBaseCouplerSections = 1592;
    static constexpr std::size_t kExtendedRequest = 1652;
    static constexpr std::size_t kElnaRequest = 2474;
    static constexpr std::size_t kExtendedResult = 3430;
    // The phone area: bytes 4 to 6875.
    static constexpr std::size_t kPhoneArea = 4;
    static constexpr std::size_t kPhoneAreaSize = 6872;
    static constexpr std::size_t kTesterPlan = 6880;
    static constexpr std::size_t kTesterResult = 7904;

    explicit WcdmaFhcBandPlan(uint32_t bandIndex,
                              WcdmaFhcPlanLayout layout = WcdmaFhcPlanLayout::kV3)
        : m_layout(layout) {
        Write<uint32_t>(0, bandIndex);
    }

    uint32_t BandIndex() const { return Read<uint32_t>(0); }
    WcdmaFhcPlanLayout Layout() const { return m_layout; }

    template <typename T>
    T Read(std::size_t offset) const {
        static_assert(std::is_trivially_copyable_v<T>, "plan fields are plain records");
        static_assert(sizeof(T) <= kSize, "field larger than the plan");
        T value{};
        std::memcpy(&value, m_bytes.data() + offset, sizeof value);
        return value;
    }
    template <typename T>
    void Write(std::size_t offset, const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "plan fields are plain records");
        std::memcpy(m_bytes.data() + offset, &value, sizeof value);
    }

    // Bytes [offset, offset + size) of another plan into this one's; false, copying nothing,
    // past the plan's end.
    bool CopyBytes(const WcdmaFhcBandPlan& from, std::size_t offset, std::size_t size) {
        if (offset > kSize || size > kSize - offset) {
            return false;
        }
        std::memcpy(m_bytes.data() + offset, from.m_bytes.data() + offset, size);
        return true;
    }

    WcdmaFhcV3RequestEntry V3Request() const {
        return Read<WcdmaFhcV3RequestEntry>(kV3RequestEntry);
    }
    void SetV3Request(const WcdmaFhcV3RequestEntry& e) { Write(kV3RequestEntry, e); }
    WcdmaFhcV3ResultEntry V3Result() const { return Read<WcdmaFhcV3ResultEntry>(kV3ResultEntry); }
    void SetV3Result(const WcdmaFhcV3ResultEntry& e) { Write(kV3ResultEntry, e); }
    WcdmaFhcV5RequestEntry V5Request() const {
        return Read<WcdmaFhcV5RequestEntry>(kV3RequestEntry);
    }
    void SetV5Request(const WcdmaFhcV5RequestEntry& e) { Write(kV3RequestEntry, e); }
    WcdmaFhcV5ResultEntry V5Result() const { return Read<WcdmaFhcV5ResultEntry>(kV3ResultEntry); }
    void SetV5Result(const WcdmaFhcV5ResultEntry& e) { Write(kV3ResultEntry, e); }
    WcdmaFhcV7RequestEntry V7Request() const {
        return Read<WcdmaFhcV7RequestEntry>(kV7RequestEntry);
    }
    void SetV7Request(const WcdmaFhcV7RequestEntry& e) { Write(kV7RequestEntry, e); }
    WcdmaFhcV7ResultEntry V7Result() const { return Read<WcdmaFhcV7ResultEntry>(kV7ResultEntry); }
    void SetV7Result(const WcdmaFhcV7ResultEntry& e) { Write(kV7ResultEntry, e); }
    // The request and result entries of the plan's own layout.
    template <typename Entry>
    Entry Request() const;
    template <typename Entry>
    void SetRequest(const Entry& e);
    template <typename Entry>
    Entry Result() const;
    WcdmaFhcGeneralRequest GeneralRequest() const {
        return Read<WcdmaFhcGeneralRequest>(kGeneralRequest);
    }
    void SetGeneralRequest(const WcdmaFhcGeneralRequest& r) { Write(kGeneralRequest, r); }
    WcdmaFhcExtendedRequest ExtendedRequest() const {
        return Read<WcdmaFhcExtendedRequest>(kExtendedRequest);
    }
    void SetExtendedRequest(const WcdmaFhcExtendedRequest& r) { Write(kExtendedRequest, r); }
    WcdmaFhcElnaRequest ElnaRequest() const { return Read<WcdmaFhcElnaRequest>(kElnaRequest); }
    void SetElnaRequest(const WcdmaFhcElnaRequest& r) { Write(kElnaRequest, r); }
    WcdmaFhcGeneralResult GeneralResult() const {
        return Read<WcdmaFhcGeneralResult>(kGeneralResult);
    }
    void SetGeneralResult(const WcdmaFhcGeneralResult& r) { Write(kGeneralResult, r); }
    WcdmaFhcExtendedResult ExtendedResult() const {
        return Read<WcdmaFhcExtendedResult>(kExtendedResult);
    }
    void SetExtendedResult(const WcdmaFhcExtendedResult& r) { Write(kExtendedResult, r); }
    // The Tx item's coupler sections, where the plan's layout keeps them.
    WcdmaFhcCouplerSections CouplerSections() const {
        return Read<WcdmaFhcCouplerSections>(
            m_layout == WcdmaFhcPlanLayout::kBase ? kBaseCouplerSections : kV3CouplerSections);
    }
    void SetCouplerSections(const WcdmaFhcCouplerSections& s) {
        Write(m_layout == WcdmaFhcPlanLayout::kBase ? kBaseCouplerSections : kV3CouplerSections, s);
    }
    WcdmaFhcCouplerSections V3CouplerSections() const {
        return Read<WcdmaFhcCouplerSections>(kV3CouplerSections);
    }
    void SetV3CouplerSections(const WcdmaFhcCouplerSections& s) { Write(kV3CouplerSections, s); }
    WcdmaFhcTesterPlan TesterPlan() const { return Read<WcdmaFhcTesterPlan>(kTesterPlan); }
    void SetTesterPlan(const WcdmaFhcTesterPlan& p) { Write(kTesterPlan, p); }
    WcdmaFhcTesterResult TesterResult() const { return Read<WcdmaFhcTesterResult>(kTesterResult); }
    void SetTesterResult(const WcdmaFhcTesterResult& r) { Write(kTesterResult, r); }

  private:
    std::array<uint8_t, kSize> m_bytes{};
    WcdmaFhcPlanLayout m_layout;
};

template <>
inline WcdmaFhcV3RequestEntry WcdmaFhcBandPlan::Request() const {
    return V3Request();
}
template <>
inline WcdmaFhcV5RequestEntry WcdmaFhcBandPlan::Request() const {
    return V5Request();
}
template <>
inline void WcdmaFhcBandPlan::SetRequest(const WcdmaFhcV3RequestEntry& e) {
    SetV3Request(e);
}
template <>
inline void WcdmaFhcBandPlan::SetRequest(const WcdmaFhcV5RequestEntry& e) {
    SetV5Request(e);
}
template <>
inline WcdmaFhcV7RequestEntry WcdmaFhcBandPlan::Request() const {
    return V7Request();
}
template <>
inline void WcdmaFhcBandPlan::SetRequest(const WcdmaFhcV7RequestEntry& e) {
    SetV7Request(e);
}
template <>
inline WcdmaFhcV7ResultEntry WcdmaFhcBandPlan::Result() const {
    return V7Result();
}
template <>
inline WcdmaFhcGeneralRequest WcdmaFhcBandPlan::Request() const {
    return ExtendedRequest().general;
}
template <>
inline WcdmaFhcExtendedResult WcdmaFhcBandPlan::Result() const {
    return ExtendedResult();
}
template <>
inline WcdmaFhcV3ResultEntry WcdmaFhcBandPlan::Result() const {
    return V3Result();
}
template <>
inline WcdmaFhcV5ResultEntry WcdmaFhcBandPlan::Result() const {
    return V5Result();
}
static_assert(WcdmaFhcBandPlan::kV3ResultEntry + sizeof(WcdmaFhcV3ResultEntry) <= 6876,
              "V3 phone area");
static_assert(WcdmaFhcBandPlan::kV3ResultEntry + sizeof(WcdmaFhcV5ResultEntry) <= 6876,
              "V5 phone area");
static_assert(WcdmaFhcBandPlan::kV3CouplerSections + sizeof(WcdmaFhcCouplerSections) ==
                  WcdmaFhcBandPlan::kV7RequestEntry,
              "V7 request entry after the coupler sections");
static_assert(WcdmaFhcBandPlan::kV7RequestEntry + sizeof(WcdmaFhcV7RequestEntry) ==
                  WcdmaFhcBandPlan::kV7ResultEntry,
              "V7 result entry after the request entry");
static_assert(WcdmaFhcBandPlan::kV7ResultEntry + sizeof(WcdmaFhcV7ResultEntry) == 2122,
              "V7 phone area");
static_assert(WcdmaFhcBandPlan::kGeneralRequest + sizeof(WcdmaFhcGeneralRequest) ==
                  WcdmaFhcBandPlan::kGeneralResult,
              "general result after the general request");
static_assert(WcdmaFhcBandPlan::kGeneralResult + sizeof(WcdmaFhcGeneralResult) ==
                  WcdmaFhcBandPlan::kBaseCouplerSections,
              "coupler sections after the general result");
static_assert(WcdmaFhcBandPlan::kExtendedRequest + sizeof(WcdmaFhcExtendedRequest) ==
                  WcdmaFhcBandPlan::kElnaRequest,
              "eLNA request after the extended request");
static_assert(WcdmaFhcBandPlan::kElnaRequest + sizeof(WcdmaFhcElnaRequest) ==
                  WcdmaFhcBandPlan::kExtendedResult,
              "extended result after the eLNA request");
static_assert(WcdmaFhcBandPlan::kExtendedResult + sizeof(WcdmaFhcExtendedResult) == 6876,
              "base phone area");
static_assert(WcdmaFhcBandPlan::kTesterResult + sizeof(WcdmaFhcTesterResult) ==
                  WcdmaFhcBandPlan::kSize,
              "tester result ends the plan");

}  // namespace QUORCalibrationLibrary
