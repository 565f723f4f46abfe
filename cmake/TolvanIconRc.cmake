# cmake -DOUTPUT=<file.rc> -DNAME=<resource name> -DIMAGES=<size>=<file.png>;... -P TolvanIconRc.cmake
#
# Writes the resource-script lines of one Windows icon whose images are the given PNG files, stored as they
# are (Windows reads PNG icon images since Vista). The resource compiler would want an .ico file, which CMake
# cannot write; the resources an .ico turns into are one RT_ICON (type 3) per image and an RT_GROUP_ICON
# (type 14) directory, and those are written here directly, so no tool beyond CMake is needed on any system.
if(NOT OUTPUT OR NOT NAME OR NOT IMAGES)
    message(FATAL_ERROR "usage: cmake -DOUTPUT=... -DNAME=... -DIMAGES=16=a.png;32=b.png -P ${CMAKE_SCRIPT_MODE_FILE}")
endif()

list(LENGTH IMAGES count)
set(icons "")
# GRPICONDIR: reserved, type 1 (icon), image count; then one GRPICONDIRENTRY per image: width and height
# in one word (0 stands for 256), colour count and reserved, planes, bits per pixel, size, RT_ICON id.
set(group "    0, 1, ${count}")
set(id 1)
foreach(image ${IMAGES})
    string(REGEX MATCH "^([0-9]+)=(.+)$" matched "${image}")
    if(NOT matched)
        message(FATAL_ERROR "not <size>=<file.png>: ${image}")
    endif()
    set(size ${CMAKE_MATCH_1})
    set(file ${CMAKE_MATCH_2})
    if(size GREATER 256)
        message(FATAL_ERROR "an icon image is at most 256 pixels: ${image}")
    endif()
    file(READ "${file}" signature LIMIT 8 HEX)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        message(FATAL_ERROR "not a PNG file: ${file}")
    endif()
    file(SIZE "${file}" bytes)
    math(EXPR side "${size} % 256")
    math(EXPR dimensions "${side} + ${side} * 256" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND icons "${id} 3 \"${file}\"\n")
    string(APPEND group ",\n    ${dimensions}, 0, 1, 32, ${bytes}L, ${id}")
    math(EXPR id "${id} + 1")
endforeach()

file(WRITE "${OUTPUT}.new" "// Made by TolvanIconRc.cmake; not to be edited.\n${icons}${NAME} 14\nBEGIN\n${group}\nEND\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
