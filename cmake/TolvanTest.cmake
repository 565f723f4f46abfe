# tolvan_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [GUI])
# Registers a Qt Test executable with CTest, labelled unit or gui. GUI tests run on the offscreen platform.
function(tolvan_add_test)
    cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test tolvan_test_support tolvan_options ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(T_GUI)
        set_tests_properties(${T_NAME} PROPERTIES LABELS gui
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
    else()
        set_tests_properties(${T_NAME} PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
endfunction()

# tolvan_add_x11_test(NAME <name> TARGET <test target> [ARGS <test functions...>])
# Runs a test program again under a real X server (xvfb-run, xcb platform), for what Qt's offscreen
# platform does not model: window activation, the X clipboard, the focus a real display gives.
function(tolvan_add_x11_test)
    cmake_parse_arguments(T "" "NAME;TARGET" "ARGS" ${ARGN})
    find_program(TOLVAN_XVFB_RUN xvfb-run REQUIRED)
    add_test(NAME ${T_NAME}
             COMMAND ${TOLVAN_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${T_TARGET}> ${T_ARGS})
    set_tests_properties(${T_NAME} PROPERTIES LABELS x11 ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 300
                         RESOURCE_LOCK xvfb)
endfunction()
