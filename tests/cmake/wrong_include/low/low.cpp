#include "low/low.h"

// Calls upwards: the check must name this file and line.
#include "high/high.h"
