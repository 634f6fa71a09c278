// A header that follows the layers.
#pragma once

#include "phasica.h"
