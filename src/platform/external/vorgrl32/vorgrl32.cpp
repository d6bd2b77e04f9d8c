// VORGRL32.DLL, the library that the product line loads before the report library: it holds
// nothing the runner calls, only its presence counts.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t VersionVORGRL32()
{
    return 1;
}
