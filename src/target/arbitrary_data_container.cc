#include "target/arbitrary_data_container.h"

namespace QUORCalibrationLibrary {

ArbitraryDataContainer::~ArbitraryDataContainer() {
    m_named.clear();
    m_numbered.clear();
}

}  // namespace QUORCalibrationLibrary
