// A connectivity item that reaches into the non-signalling room beside it.
#include "items/nsft/nsft_item.h"
