// A handle-core file that names the run chain above it.
#include "handle/flows/run_chain.h"
