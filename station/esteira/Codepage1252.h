#pragma once

// The codec lives with the devices: label text files use the same code page.
#include "peripherals/Codepage1252.h"
