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

# tolvan_add_x11_test(NAME <name> SOURCES <files...> [LIBS <targets...>])
# Registers a Qt Test executable that needs a real X server (window activation, the X clipboard): CTest runs
# it under xvfb-run on a display of its own, labelled x11. The programs it starts use the xcb platform.
function(tolvan_add_x11_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test tolvan_test_support tolvan_options ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" $<TARGET_FILE:${T_NAME}>)
    # xvfb-run -a picks a free display racily: two of ours never start at once.
    set_tests_properties(${T_NAME} PROPERTIES LABELS x11 ENVIRONMENT "QT_QPA_PLATFORM=xcb" RESOURCE_LOCK xvfb
                                              TIMEOUT 300)
endfunction()
