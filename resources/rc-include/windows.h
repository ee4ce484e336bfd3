/* The system names that resources/kestrum.rc uses, for windres on Linux, where no system header
   exists: the Linux build runs windres with the C preprocessor and this folder first on its
   include path. The values are the compiled templates' own (window styles, the version
   resource's fields); a test compiles the script with this header and with the cross
   toolchain's and expects the same bytes. */
#ifndef KESTRUM_RC_WINDOWS_H
#define KESTRUM_RC_WINDOWS_H

/* Window styles. */
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L

/* The version resource: its id, the operating system and the file's type. */
#define VS_VERSION_INFO 1
#define VOS__WINDOWS32 0x00000004L
#define VFT_DLL 0x00000002L
#define VFT2_UNKNOWN 0x00000000L

#endif
