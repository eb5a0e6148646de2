/* The product's version and names, in one place: collect's banner (message
 * row 1) and the version resources of the three shipped binaries
 * (hvx/versioninfo.rc) read them. Plain preprocessor definitions, so that
 * the resource compiler reads this file as well as the compilers do. */
#ifndef HVX_VERSION_H
#define HVX_VERSION_H

/* 4.90: major 4, minor 90. Installers compare the binary form
 * (major.minor.0.0) of the version resource's fixed part. */
#define HVX_VERSION_MAJOR 4
#define HVX_VERSION_MINOR 90
#define HVX_VERSION_STR_(x) #x
#define HVX_VERSION_STR(x) HVX_VERSION_STR_(x)
#define HVX_VERSION_TEXT HVX_VERSION_STR(HVX_VERSION_MAJOR) "." HVX_VERSION_STR(HVX_VERSION_MINOR)

/* A pre-release: the banner says "beta" and the version resources carry
 * VS_FF_PRERELEASE. 0 for a release: the word goes and the flag with it. */
#define HVX_PRERELEASE 1
#if HVX_PRERELEASE
#define HVX_RELEASE_WORD " beta"
#define HVX_FILE_FLAGS 0x2L /* VS_FF_PRERELEASE */
#else
#define HVX_RELEASE_WORD ""
#define HVX_FILE_FLAGS 0x0L
#endif

#define HVX_COMPANY_NAME "Halvex"
#define HVX_PRODUCT_NAME "Halvex Inventory and Setup Toolkit"
#define HVX_COPYRIGHT "Copyright (C) Halvex. All rights reserved."

#endif
