// The library's common headers and GoogleTest's, for the test programs (built at -O0, which
// a header precompiled for the optimised library cannot serve).
#include "vora_pch_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
