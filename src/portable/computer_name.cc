#include "portable/computer_name.h"

#include <unistd.h>

#include <cstring>

namespace QUORCalibrationLibrary {

int GetComputerNameString(std::string& out) {
    char name[150] = {};
    // A name that fills the buffer may have been cut without its terminator.
    if (gethostname(name, sizeof(name)) != 0 || name[sizeof(name) - 1] != '\0' ||
        std::strlen(name) > 149) {
        out = "Unknow";
        return -1;
    }
    out = name;
    return 0;
}

}  // namespace QUORCalibrationLibrary
