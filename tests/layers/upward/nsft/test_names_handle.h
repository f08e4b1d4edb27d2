// A test that reaches into the handle for what its view already gives.
#include "handle/configuration_set.h"
