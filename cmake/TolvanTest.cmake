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

# tolvan_add_x11_test(NAME <name> (SOURCES <files...> [LIBS <targets...>] | TARGET <test target>) [ARGS <args...>])
# Registers a Qt Test program that needs a real X server, for what Qt's offscreen platform does not model:
# window activation, the X clipboard, the focus a real display gives. With SOURCES it builds the program;
# with TARGET it runs an existing test program again (ARGS picks its test functions). CTest runs it on an
# Xvfb of its own (scripts/with-xvfb.sh), labelled x11; the programs it starts use the xcb platform.
function(tolvan_add_x11_test)
    cmake_parse_arguments(T "" "NAME;TARGET" "SOURCES;LIBS;ARGS" ${ARGN})
    find_program(TOLVAN_XVFB Xvfb REQUIRED DOC "Debian: xvfb")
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

# tolvan_add_wayland_test(NAME <name> SOURCES <files...> [LIBS <targets...>])
# Registers a Qt Test program whose programs run as clients of a real Wayland compositor: CTest runs it
# under weston's headless backend of its own (scripts/with-weston.sh), labelled wayland; the programs it
# starts use Qt's wayland platform (Debian: weston, qt6-wayland).
function(tolvan_add_wayland_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    find_program(TOLVAN_WESTON weston REQUIRED DOC "Debian: weston")
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test tolvan_test_support tolvan_options ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-weston.sh $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES LABELS wayland TIMEOUT 300)
    if(TOLVAN_SANITIZE)
        set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT ${TOLVAN_SANITIZER_WAYLAND_ENV})
    endif()
endfunction()
