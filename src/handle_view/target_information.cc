#include "handle_view/target_information.h"

#include <algorithm>
#include <mutex>

namespace QUORCalibrationLibrary {

namespace {

struct FactoryState {
    std::mutex mutex;
    TargetInformationFactory registered = nullptr;
    bool replaced = false;
    TargetInformationFactory replacement = nullptr;
};

FactoryState& State() {
    static FactoryState state;
    return state;
}

}  // namespace

std::shared_ptr<const LteCaArea> ShareLteCaArea(const LteCaArea& area) {
    static std::mutex mutex;
    static std::vector<std::weak_ptr<const LteCaArea>> held;
    const std::lock_guard<std::mutex> lock(mutex);
    held.erase(
        std::remove_if(held.begin(), held.end(),
                       [](const std::weak_ptr<const LteCaArea>& copy) { return copy.expired(); }),
        held.end());
    for (const std::weak_ptr<const LteCaArea>& weak : held) {
        std::shared_ptr<const LteCaArea> copy = weak.lock();
        if (copy != nullptr && (copy.get() == &area || *copy == area)) {
            return copy;
        }
    }
    auto copy = std::make_shared<const LteCaArea>(area);
    held.push_back(copy);
    return copy;
}

const std::shared_ptr<const LteCaArea>& ZeroLteCaArea() {
    static const std::shared_ptr<const LteCaArea> zero = std::make_shared<const LteCaArea>();
    return zero;
}

void ClearMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                         uint16_t* value5) {
    for (uint32_t* value : {value2, value3, value4}) {
        if (value != nullptr) {
            *value = 0;
        }
    }
    for (uint16_t* value : {value1, value5}) {
        if (value != nullptr) {
            *value = 0;
        }
    }
}

void ITargetInformation::GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3,
                                           uint32_t* value4, uint16_t* value5) {
    ClearMmrfAfcSetting(value1, value2, value3, value4, value5);
}

void ITargetInformation::SetMmrfAfcSetting(const uint16_t*, const uint32_t*, const uint32_t*,
                                           const uint32_t*, const uint16_t*) {}

int16_t ITargetInformation::GetAfcDac() {
    return 0;
}

bool ITargetInformation::SetAfcDac(uint32_t) {
    return true;
}

bool ITargetInformation::SetMmrfToolUsage(uint32_t, int) {
    return true;
}

bool ITargetInformation::GetMultiCplRouteInfo(uint32_t, std::vector<MMRfMultiCplRouteEntry>*) {
    return false;
}

void ITargetInformation::GetShareRouteTable(std::vector<MMRfShareRouteRow>* table, uint8_t) {
    table->clear();
}

bool ITargetInformation::QueryShareRouteTable(std::vector<MMRfShareRouteRow>* table,
                                              uint8_t refresh) {
    GetShareRouteTable(table, refresh);
    return true;
}

bool RegisterTargetInformationFactory(TargetInformationFactory factory) {
    FactoryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.registered != nullptr || factory == nullptr) {
        return false;
    }
    state.registered = factory;
    return true;
}

TargetInformationFactory CurrentTargetInformationFactory() {
    FactoryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.replaced ? state.replacement : state.registered;
}

ScopedTargetInformationFactory::ScopedTargetInformationFactory(TargetInformationFactory factory) {
    FactoryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    m_previousActive = state.replaced;
    m_previous = state.replacement;
    state.replaced = true;
    state.replacement = factory;
}

ScopedTargetInformationFactory::~ScopedTargetInformationFactory() {
    FactoryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.replaced = m_previousActive;
    state.replacement = m_previous;
}

void ScopedTargetInformationFactory::Use(TargetInformationFactory factory) {
    FactoryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.replacement = factory;
}

}  // namespace QUORCalibrationLibrary
