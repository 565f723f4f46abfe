# What `cmake --install` puts in place, and the packages CPack makes of it: the Debian package (`cpack -G DEB`)
# on Linux; on Windows the installer and the portable ZIP (`cpack`, NSIS and ZIP), one folder holding
# tolvan.exe with the DLLs and plugins it loads.
# Everything the desktop finds the program by (desktop entry, AppStream data, icons) carries the one
# id TOLVAN_APP_ID, which the program also gives itself (QGuiApplication::setDesktopFileName), so the
# task switcher shows Tolvan's icon under X11 and Wayland alike.
include(GNUInstallDirs)

set(TOLVAN_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(TOLVAN_VERSION_SHORT ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(TOLVAN_RELEASE_DATE 2026-12-14)
set(TOLVAN_GENERATED_DIR ${PROJECT_BINARY_DIR}/data)
set(TOLVAN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tolvan)

if(WIN32)
    install(TARGETS tolvan RUNTIME DESTINATION .)
    # Only what the program loads: Qt's three modules, the windows platform and the Windows style (no
    # Qt Test, no offscreen platform: those are for the tests), and mingw's C++ runtime.
    install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> DESTINATION .)
    # The plugins' CMake packages, where find_package(Qt6) did not load them itself (a Qt built with Debian's
    # patches leaves that to the project). The Windows styles are one plugin from Qt 6.7 on,
    # qmodernwindowsstyle.dll (windows11 on Windows 11, windowsvista before it); qwindowsvistastyle.dll before.
    # TOLVAN_WINDOWS_PLATFORM_PLUGIN and TOLVAN_WINDOWS_STYLE_PLUGIN name their targets (the package tests
    # check the files).
    set(TOLVAN_WINDOWS_PLATFORM_PLUGIN "")
    set(TOLVAN_WINDOWS_STYLE_PLUGIN "")
    foreach(plugin Gui/QWindowsIntegrationPlugin Widgets/QModernWindowsStylePlugin Widgets/QWindowsVistaStylePlugin)
        string(REPLACE "/" ";" plugin ${plugin})
        list(GET plugin 0 module)
        list(GET plugin 1 plugin)
        set(dir ${Qt6${module}_DIR})
        if(NOT TARGET Qt6::${plugin} AND EXISTS ${dir}/Qt6${plugin}Config.cmake)
            find_package(Qt6${plugin} CONFIG REQUIRED PATHS ${dir} NO_DEFAULT_PATH)
        endif()
        if(TARGET Qt6::${plugin} AND module STREQUAL Gui)
            set(TOLVAN_WINDOWS_PLATFORM_PLUGIN Qt6::${plugin})
        elseif(TARGET Qt6::${plugin} AND NOT TOLVAN_WINDOWS_STYLE_PLUGIN)
            set(TOLVAN_WINDOWS_STYLE_PLUGIN Qt6::${plugin})
        endif()
    endforeach()
    if(NOT TOLVAN_WINDOWS_PLATFORM_PLUGIN OR NOT TOLVAN_WINDOWS_STYLE_PLUGIN)
        message(FATAL_ERROR "Qt's windows platform plugin or its Windows style plugin is missing from "
                            "${Qt6Gui_DIR} and ${Qt6Widgets_DIR}")
    endif()
    install(FILES $<TARGET_FILE:${TOLVAN_WINDOWS_PLATFORM_PLUGIN}> DESTINATION platforms)
    install(FILES $<TARGET_FILE:${TOLVAN_WINDOWS_STYLE_PLUGIN}> DESTINATION styles)
    # The licence (GPL 3 or later) and the notices of the Qt libraries that the folder carries.
    install(FILES ${PROJECT_SOURCE_DIR}/COPYING DESTINATION . RENAME COPYING.txt)
    install(FILES ${TOLVAN_DATA_DIR}/licenses/Qt.txt ${TOLVAN_DATA_DIR}/licenses/LGPL-3.txt DESTINATION licenses)
    if(MINGW)
        # Debian's libstdc++-6.dll carries its debug information (24 MB; 4 MB without).
        set(runtime ${PROJECT_BINARY_DIR}/mingw-runtime)
        file(MAKE_DIRECTORY ${runtime})
        foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
                message(FATAL_ERROR "mingw's ${dll} not found (${CMAKE_CXX_COMPILER} -print-file-name=${dll})")
            endif()
            execute_process(COMMAND ${CMAKE_STRIP} --strip-debug -o ${runtime}/${dll} ${path}
                            RESULT_VARIABLE stripped)
            if(NOT stripped EQUAL 0)
                message(FATAL_ERROR "${CMAKE_STRIP} could not strip ${path}")
            endif()
            install(FILES ${runtime}/${dll} DESTINATION .)
        endforeach()
    endif()
else()
    install(TARGETS tolvan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # The relocations are resolved at start and made read-only, as Debian builds its programs.
    target_link_options(tolvan PRIVATE LINKER:-z,relro LINKER:-z,now)
endif()

# The desktop's files, the manual page and the package's documents.
if(NOT WIN32)
    configure_file(${TOLVAN_DATA_DIR}/tolvan.desktop.in ${TOLVAN_GENERATED_DIR}/${TOLVAN_APP_ID}.desktop @ONLY)
    configure_file(${TOLVAN_DATA_DIR}/tolvan.metainfo.xml.in ${TOLVAN_GENERATED_DIR}/${TOLVAN_APP_ID}.metainfo.xml @ONLY)
    configure_file(${TOLVAN_DATA_DIR}/tolvan.1.in ${TOLVAN_GENERATED_DIR}/tolvan.1 @ONLY)
    configure_file(${TOLVAN_DATA_DIR}/changelog.in ${TOLVAN_GENERATED_DIR}/changelog @ONLY)

    install(FILES ${TOLVAN_GENERATED_DIR}/${TOLVAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
    install(FILES ${TOLVAN_GENERATED_DIR}/${TOLVAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/tolvan.svg
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps RENAME ${TOLVAN_APP_ID}.svg)
    # Rendered from the same SVG at build time (resources/CMakeLists.txt).
    foreach(size ${TOLVAN_ICON_SIZES})
        install(FILES ${TOLVAN_ICON_DIR}/tolvan_${size}.png
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME ${TOLVAN_APP_ID}.png)
    endforeach()

    # Manual page and the package's copyright and change log, compressed as Debian keeps them (gzip -n:
    # no name or time stamp inside, so the package is the same on every build).
    find_program(TOLVAN_GZIP gzip REQUIRED DOC "gzip, compresses the manual page and the change log")
    set(compressed "")
    foreach(file tolvan.1 changelog)
        set(in ${TOLVAN_GENERATED_DIR}/${file})
        add_custom_command(OUTPUT ${in}.gz COMMAND ${TOLVAN_GZIP} -9nfk ${in} DEPENDS ${in} VERBATIM)
        list(APPEND compressed ${in}.gz)
    endforeach()
    add_custom_target(tolvan_install_data ALL DEPENDS ${compressed})
    install(FILES ${TOLVAN_GENERATED_DIR}/tolvan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${TOLVAN_DATA_DIR}/copyright ${TOLVAN_GENERATED_DIR}/changelog.gz DESTINATION ${TOLVAN_DOC_DIR})
endif()

# cpack -G DEB
set(CPACK_PACKAGE_NAME tolvan)
set(CPACK_PACKAGE_VENDOR "${TOLVAN_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${TOLVAN_AUTHOR} <${TOLVAN_CONTACT}>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vertical status descriptions for instant messengers")
set(CPACK_PACKAGE_DESCRIPTION
    "A messenger's status description is a single-line field. In Tolvan you\n"
    "write the description over several lines, and Tolvan turns it into one\n"
    "string whose lines are separated by a single line feed. Pasted into the\n"
    "messenger (GG, Tlen), that string shows as a vertical description.\n"
    "Tolvan also counts characters and lines, keeps a searchable base of saved\n"
    "descriptions and offers eight text styles and a palette of special\n"
    "characters. Its texts are Polish.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TOLVAN_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window is laid out for Tahoma: fonts-wine has a compatible face; DejaVu is the fallback.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-dejavu-core")
# A native Wayland window (app id = the desktop entry); without it the window runs through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
if(WIN32)
    # cpack: tolvan-<version>-win64.exe and tolvan-<version>-win64.zip. The installer is
    # cmake/packaging/NSIS.template.in (a per-user install; see there).
    set(CPACK_GENERATOR NSIS ZIP)
    set(TOLVAN_WINDOWS_PACKAGE tolvan-${PROJECT_VERSION}-win64) # the tests find the packages by it
    set(CPACK_PACKAGE_FILE_NAME ${TOLVAN_WINDOWS_PACKAGE})
    set(CPACK_PACKAGE_INSTALL_DIRECTORY Tolvan)
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tolvan)
    set(CPACK_NSIS_PACKAGE_NAME Tolvan)
    set(CPACK_NSIS_DISPLAY_NAME Tolvan)
    set(CPACK_NSIS_INSTALLED_ICON_NAME tolvan.exe)
    set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
    set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING) # the installer's licence page
    set(CPACK_NSIS_URL_INFO_ABOUT "${TOLVAN_HOMEPAGE}")
    set(CPACK_TOLVAN_RUNNING_MUTEX "${TOLVAN_RUNNING_MUTEX}")
    if(TOLVAN_INSTALLER_ICON)
        set(CPACK_NSIS_MUI_ICON ${TOLVAN_INSTALLER_ICON})
        set(CPACK_NSIS_MUI_UNIICON ${TOLVAN_INSTALLER_ICON})
    endif()
    list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/packaging)
endif()
include(CPack)
