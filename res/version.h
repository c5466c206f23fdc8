/* The version of every Orvane program. Raise the build with every release. */
#pragma once

#define ORV_VERSION_MAJOR 1
#define ORV_VERSION_MINOR 0
#define ORV_VERSION_PATCH 0
#define ORV_VERSION_BUILD 12

#define ORV_STRINGIZE2(x) #x
#define ORV_STRINGIZE(x) ORV_STRINGIZE2(x)
#define ORV_VERSION_TEXT                                                                         \
    ORV_STRINGIZE(ORV_VERSION_MAJOR) "." ORV_STRINGIZE(ORV_VERSION_MINOR) "." ORV_STRINGIZE(     \
        ORV_VERSION_PATCH) "." ORV_STRINGIZE(ORV_VERSION_BUILD)
#define ORV_PRODUCT_NAME "Orvane"
#define ORV_COMPANY_NAME "Tarvix"
#define ORV_COPYRIGHT "Copyright (C) Tarvix. All rights reserved."
