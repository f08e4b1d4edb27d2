// An item that reaches for the whole handle.
#include "handle/library_handle.h"
