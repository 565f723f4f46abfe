# Installs the build into PREFIX (emptied first) and checks that every file is in place.
# cmake -DBUILD_DIR= -DPREFIX= -DAPP_ID= -DICON_SIZES= -DBINDIR= -DDATADIR= -DMANDIR= -P check_install_tree.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(expected
    ${BINDIR}/tolvan
    ${DATADIR}/applications/${APP_ID}.desktop
    ${DATADIR}/metainfo/${APP_ID}.metainfo.xml
    ${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg
    ${MANDIR}/man1/tolvan.1.gz
    ${DATADIR}/doc/tolvan/copyright
    ${DATADIR}/doc/tolvan/changelog.gz)
foreach(size ${ICON_SIZES})
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()

set(missing "")
foreach(f ${expected})
    if(NOT EXISTS "${PREFIX}/${f}" OR IS_DIRECTORY "${PREFIX}/${f}")
        string(APPEND missing "\n  ${f}")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "missing from the install tree:${missing}")
endif()

# The program is an executable file; each PNG icon is a PNG of its folder's size.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${PREFIX}/${BINDIR}/tolvan" RESOLVED_DEPENDENCIES_VAR libs
     UNRESOLVED_DEPENDENCIES_VAR unresolved)
if(unresolved)
    message(FATAL_ERROR "tolvan needs libraries that are not found: ${unresolved}")
endif()
foreach(size ${ICON_SIZES})
    set(png "${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
    file(READ "${png}" header LIMIT 24 HEX)
    # signature, IHDR length and type, then width and height as 32-bit big-endian numbers
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "${png}: not a ${size}×${size} PNG (${width}×${height})")
    endif()
endforeach()

# The desktop entry, the AppStream data and the icons name one another by the same id.
file(READ "${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop" entry)
if(NOT entry MATCHES "\nIcon=${APP_ID}\n")
    message(FATAL_ERROR "the desktop entry's Icon is not ${APP_ID}")
endif()
file(READ "${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<id>${APP_ID}</id>" OR NOT metainfo MATCHES "<launchable type=\"desktop-id\">${APP_ID}.desktop<")
    message(FATAL_ERROR "the AppStream data does not name ${APP_ID} and its desktop entry")
endif()
