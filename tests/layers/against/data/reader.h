// A header that includes from a layer below its own.
#pragma once

#include "base/numbers.h"
#include "results/listing.h"
