# Cross-building for a Raspberry Pi running Debian arm64, with Debian's cross compiler and the
# arm64 libraries installed beside the machine's own (multiarch: dpkg --add-architecture arm64).
# scripts/cross-arm64.sh installs both and runs the tests through qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The arm64 libraries live under /usr/lib/aarch64-linux-gnu, found through the library architecture;
# programs found (moc, rcc, uic, cupsd, pdftotext) are the machine's own.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
