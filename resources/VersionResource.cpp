// The program's version, from the build, stored in a section of its own so
// that TVersionInfo can read it back from the executable file.
#include "support/VersionInfo.h"

#define SORV_PACK(high, low) ((quint32(high) << 16) | quint32(low))

extern "C" __attribute__((section(".sorv_version"), used))
const TVersionRecord SorvVersionRecord = {
    {'S', 'O', 'R', 'V', 'V', 'E', 'R', '\0'},
    sizeof(TVersionRecord),
    0,
    {
        kFixedFileInfoSignature,
        0x00010000, // structure version 1.0
        SORV_PACK(SORV_VERSION_MAJOR, SORV_VERSION_MINOR),
        SORV_PACK(SORV_VERSION_PATCH, SORV_VERSION_TWEAK),
        SORV_PACK(SORV_VERSION_MAJOR, SORV_VERSION_MINOR),
        SORV_PACK(SORV_VERSION_PATCH, SORV_VERSION_TWEAK),
        0x3F, // file flags mask
        0,    // file flags: a release build
        0,    // file OS: not told
        1,    // file type: an application
        0,    // subtype
        0,    // date, high
        0,    // date, low
    },
};
