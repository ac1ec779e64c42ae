/*
 * Adds one to what the lower header gives, so High() is 2.
 */
#pragma once

#include "low/low.h"

inline int High() {
    return Low() + 1;
}
