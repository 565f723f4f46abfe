#!/usr/bin/env bash
# Makes the Qt archive scripts/windows.sh builds with (qt6.4.2-mingw64.tar.xz, written to the folder given as
# the first argument, default the current one): Qt 6.4.2 (Core, Gui, Widgets, Test, the windows and
# offscreen platform plugins, the Windows styles) for x86_64 Windows, cross-built with Debian's mingw-w64 from
# Debian's own qt6-base source package. Needs deb-src lines for Debian 12 in apt's sources, about an hour on
# 2 cores, and these packages: qt6-base-dev qt6-base-dev-tools g++-mingw-w64-x86-64-posix
# binutils-mingw-w64-x86-64 cmake ninja-build.
set -euo pipefail
here=$(mkdir -p "${1:-.}" && cd "${1:-.}" && pwd)
work=$(mktemp -d /tmp/qt-mingw.XXXX)
prefix=/opt/qt6-mingw
cd "$work"
apt-get source --download-only qt6-base=6.4.2+dfsg-10
tar xJf qt6-base_6.4.2+dfsg.orig.tar.xz
# Debian's source leaves out wintab.h, so the Windows platform plugin is built without wintab tablet support.
win=qtbase-everywhere-src-6.4.2/src/plugins/platforms/windows
sed -i 's/QT_CONFIG(tabletevent)/0 \/* wintab.h is not in this source *\//' \
  $win/qwindowspointerhandler.h $win/qwindowspointerhandler.cpp $win/qwindowscontext.cpp
sed -i 's/^qt_internal_extend_target(QWindows\(Direct2D\)\?IntegrationPlugin CONDITION QT_FEATURE_tabletevent$/& AND NOT QT_FEATURE_tabletevent/' \
  $win/CMakeLists.txt $win/../direct2d/CMakeLists.txt
cat > mingw64.cmake <<'TC'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC
cmake -G Ninja -S qtbase-everywhere-src-6.4.2 -B build \
  -DCMAKE_TOOLCHAIN_FILE="$work/mingw64.cmake" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX=$prefix -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_vulkan=OFF -DFEATURE_glib=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_doubleconversion=OFF -DINPUT_opengl=no
cmake --build build --parallel 2
cmake --install build
x86_64-w64-mingw32-strip --strip-unneeded $prefix/bin/*.dll $prefix/plugins/*/*.dll 2>/dev/null || true
tar -C /opt -cJf "$here/qt6.4.2-mingw64.tar.xz" qt6-mingw
rm -rf "$work"
