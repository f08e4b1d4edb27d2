// A connectivity item that reaches into the non-signalling room beside it.
#include "nsft/nsft_item.h"
