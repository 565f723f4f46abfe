# What the tests of a sanitizer build (TOLVAN_SANITIZE) run with, also handed on to the programs they
# start: leaks are checked at exit, undefined behaviour stops the process with a stack trace, and the
# few leaks inside the uninstrumented system libraries are suppressed (see the file).
set(tolvan_asan_options "detect_leaks=1:check_initialization_order=1:strict_init_order=1")
set(tolvan_ubsan_and_lsan_env
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
set(TOLVAN_SANITIZER_ENV "ASAN_OPTIONS=${tolvan_asan_options}" ${tolvan_ubsan_and_lsan_env})
# The Wayland tests: Qt's wayland platform opens Mesa's EGL, whose driver keeps a block for the whole
# process and is unloaded before the leak check, so the block's stack must reach a frame of Qt that
# lsan.supp can name. Mesa is built without frame pointers: the exact (slower) unwinder on every
# allocation, and room for the driver's frames under Qt's.
set(TOLVAN_SANITIZER_WAYLAND_ENV
    "ASAN_OPTIONS=${tolvan_asan_options}:fast_unwind_on_malloc=0:malloc_context_size=64"
    ${tolvan_ubsan_and_lsan_env})

# The tests that need a piece of a desktop: an X server, a Wayland compositor, a screen-reader bus, the
# platform themes, the desktop's validators. TOLVAN_DESKTOP_TESTS decides what happens when one is missing:
#   AUTO  each such test is registered when everything it needs is there; configure lists those it leaves
#         out, and why (a contributor can build and run the unit and window tests without a desktop)
#   ON    every test is registered, and configure fails naming each missing tool (./test.sh and CI)
#   OFF   none of them
set(TOLVAN_DESKTOP_TESTS AUTO CACHE STRING "Tests that need a desktop's tools: AUTO, ON or OFF")
set_property(CACHE TOLVAN_DESKTOP_TESTS PROPERTY STRINGS AUTO ON OFF)
if(NOT TOLVAN_DESKTOP_TESTS MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR "TOLVAN_DESKTOP_TESTS is AUTO, ON or OFF, not ${TOLVAN_DESKTOP_TESTS}")
endif()

# tolvan_desktop_tools(<result variable> <test> <tool>...): TRUE in the variable when the test's tools are all
# there. Each tool is "<program>|<Debian package>", or "<absolute path of a file>|<Debian package>". A test
# left out is recorded for tolvan_report_left_out_tests.
function(tolvan_desktop_tools result test)
    set(missing "")
    if(TOLVAN_DESKTOP_TESTS STREQUAL "OFF")
        set(missing "TOLVAN_DESKTOP_TESTS=OFF")
    else()
        foreach(tool ${ARGN})
            string(REPLACE "|" ";" parts "${tool}")
            list(GET parts 0 name)
            list(GET parts 1 package)
            if(IS_ABSOLUTE "${name}")
                if(NOT EXISTS "${name}")
                    list(APPEND missing "${name} (Debian: ${package})")
                endif()
            else()
                string(MAKE_C_IDENTIFIER "TOLVAN_TOOL_${name}" variable)
                find_program(${variable} ${name} DOC "Debian: ${package}")
                if(NOT ${variable})
                    list(APPEND missing "${name} (Debian: ${package})")
                endif()
            endif()
        endforeach()
    endif()
    if(missing)
        list(JOIN missing ", " text)
        set_property(GLOBAL APPEND PROPERTY TOLVAN_LEFT_OUT_TESTS "${test}: needs ${text}")
        set(${result} FALSE PARENT_SCOPE)
    else()
        set(${result} TRUE PARENT_SCOPE)
    endif()
endfunction()

# Called once all tests are registered: says which were left out and why; with TOLVAN_DESKTOP_TESTS=ON any
# left out fails the configure.
function(tolvan_report_left_out_tests)
    get_property(left_out GLOBAL PROPERTY TOLVAN_LEFT_OUT_TESTS)
    if(NOT left_out)
        message(STATUS "Tests that need a desktop: all registered")
        return()
    endif()
    list(LENGTH left_out count)
    list(JOIN left_out "\n  " text)
    if(TOLVAN_DESKTOP_TESTS STREQUAL "ON")
        message(FATAL_ERROR "TOLVAN_DESKTOP_TESTS=ON, but ${count} tests lack what they need "
                            "(scripts/deps.sh installs it):\n  ${text}")
    endif()
    message(STATUS "Tests left out, ${count} (TOLVAN_DESKTOP_TESTS=${TOLVAN_DESKTOP_TESTS}):\n  ${text}")
endfunction()

# Where this Qt's plugins are (the wayland platform, the gtk3 theme).
get_filename_component(TOLVAN_QT_PLUGINS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}" ABSOLUTE)

# The X server of the x11 tests (scripts/with-xvfb.sh): Xvfb and a D-Bus session.
set(TOLVAN_X11_TOOLS "Xvfb|xvfb" "dbus-run-session|dbus")

# tolvan_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [GUI] [PLATFORM <qpa>])
# Registers a Qt Test executable with CTest, labelled unit or gui. Tests run on the offscreen platform (on
# Windows the windows platform) unless PLATFORM names another. A Windows build made on Linux runs each test
# under Wine (cmake/wine_test.sh).
function(tolvan_add_test)
    cmake_parse_arguments(T "GUI" "NAME;PLATFORM" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test tolvan_test_support tolvan_options ${T_LIBS})
    if(NOT T_PLATFORM)
        # Windows: Qt's own windows platform, which is what a Windows user has (under scripts/windows.sh, in
        # a Wine desktop on Xvfb). Elsewhere the offscreen platform, which needs no display.
        if(WIN32)
            set(T_PLATFORM windows)
        else()
            set(T_PLATFORM offscreen)
        endif()
    endif()
    if(CMAKE_CROSSCOMPILING AND WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
        # Wine hands no QT_* variable to a Windows program: window tests get their platform as an argument.
        set(platform_argument "")
        if(T_GUI)
            set(platform_argument -platform ${T_PLATFORM})
        endif()
        add_test(NAME ${T_NAME} COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/wine_test.sh
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${T_NAME}> ${platform_argument})
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    endif()
    if(T_GUI)
        set_tests_properties(${T_NAME} PROPERTIES LABELS gui
            ENVIRONMENT "QT_QPA_PLATFORM=${T_PLATFORM};QT_QUICK_BACKEND=software")
    else()
        set_tests_properties(${T_NAME} PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=${T_PLATFORM}")
    endif()
    if(WIN32 AND T_GUI)
        # Windows has one clipboard for all programs; window tests write it, so one at a time.
        set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK windows_clipboard)
    endif()
    if(TOLVAN_SANITIZE)
        set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT ${TOLVAN_SANITIZER_ENV})
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
endfunction()

# tolvan_add_x11_test(NAME <name> (SOURCES <files...> [LIBS <targets...>] | TARGET <test target>) [ARGS <args...>]
#                     [TOOLS <tools...>])
# Registers a Qt Test program that needs a real X server, for what Qt's offscreen platform does not model:
# window activation, the X clipboard, the focus a real display gives. With SOURCES it builds the program;
# with TARGET it runs an existing test program again (ARGS picks its test functions). CTest runs it on an
# Xvfb of its own (scripts/with-xvfb.sh), labelled x11; the programs it starts use the xcb platform. TOOLS
# names what else it needs (tolvan_desktop_tools); without it, the test is left out.
function(tolvan_add_x11_test)
    cmake_parse_arguments(T "" "NAME;TARGET" "SOURCES;LIBS;ARGS;TOOLS" ${ARGN})
    tolvan_desktop_tools(found ${T_NAME} ${TOLVAN_X11_TOOLS} ${T_TOOLS})
    if(NOT found)
        return()
    endif()
    if(T_SOURCES)
        add_executable(${T_NAME} ${T_SOURCES})
        target_link_libraries(${T_NAME} PRIVATE Qt6::Test tolvan_test_support tolvan_options ${T_LIBS})
        set(T_TARGET ${T_NAME})
    endif()
    add_test(NAME ${T_NAME} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh $<TARGET_FILE:${T_TARGET}> ${T_ARGS})
    # Timing on a loaded machine: two of these never run at once.
    set_tests_properties(${T_NAME} PROPERTIES LABELS x11 ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 300
                                              RESOURCE_LOCK xvfb)
    if(TOLVAN_SANITIZE)
        set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT ${TOLVAN_SANITIZER_ENV})
    endif()
endfunction()

# tolvan_add_wayland_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [TOOLS <tools...>])
# Registers a Qt Test program whose programs run as clients of a real Wayland compositor: CTest runs it
# under weston's headless backend of its own (scripts/with-weston.sh), labelled wayland; the programs it
# starts use Qt's wayland platform (Debian: weston, qt6-wayland).
function(tolvan_add_wayland_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;TOOLS" ${ARGN})
    tolvan_desktop_tools(found ${T_NAME} "weston|weston" "${TOLVAN_QT_PLUGINS}/platforms/libqwayland-generic.so|qt6-wayland"
                         ${T_TOOLS})
    if(NOT found)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test tolvan_test_support tolvan_options ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-weston.sh $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES LABELS wayland TIMEOUT 300)
    if(TOLVAN_SANITIZE)
        set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT ${TOLVAN_SANITIZER_WAYLAND_ENV})
    endif()
endfunction()
