/*
 * Keeps one process-wide choice of target information factory behind a mutex: a registered factory
 * that is set once, and a replacement that a scoped object lays over it. Readers get the
 * replacement while one is active and the registered factory otherwise, so a scope leaves the
 * registration untouched.
 */
#include "handle/target_information.h"

#include <mutex>

namespace QUORCalibrationLibrary {

namespace {

struct FactoryState {
    std::mutex mutex;
    TargetInformationFactory registered = nullptr;
    // Kept apart from the pointer because a replacement may be null: the current factory is then
    // null even when one is registered.
    bool replaced = false;
    TargetInformationFactory replacement = nullptr;
};

FactoryState& State() {
    static FactoryState state;
    return state;
}

}  // namespace

bool RegisterTargetInformationFactory(TargetInformationFactory factory) {
    FactoryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The first registration wins; a later call gets false, even with the same factory.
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
    // The destructor puts this earlier state back, so nested scopes must end in reverse order.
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
