// A GSM item that builds an LTE item itself, instead of going through the LTE writer.
#include "items/lte/lte_item.h"
