// SPDX-License-Identifier: GPL-3.0-or-later
// The libFuzzer program of one entry of FuzzTargets.h, named by
// ARVENDO_FUZZ_ENTRY when it is compiled.
#include <cstddef>
#include <cstdint>

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ARVENDO_FUZZ_ENTRY(data, size);
    return 0;
}
