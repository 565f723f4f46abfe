# The pictures are drawn as SVG and rendered to PNG at build time, so the program needs no SVG support
# at run time (the Windows Qt has none) and the install tree gets the icon sizes desktops look for.
find_program(TOLVAN_RSVG_CONVERT rsvg-convert REQUIRED
             DOC "rsvg-convert (Debian: librsvg2-bin), renders the SVG pictures to PNG at build time")

# tolvan_render_svg(SVG <file.svg> SIZE <pixels> OUTPUT <file.png>)
# Renders a square SVG picture at SIZE × SIZE pixels. The caller lists OUTPUT among a target's sources
# (or its dependencies) so that it is made.
function(tolvan_render_svg)
    cmake_parse_arguments(R "" "SVG;SIZE;OUTPUT" "" ${ARGN})
    get_filename_component(dir "${R_OUTPUT}" DIRECTORY)
    add_custom_command(OUTPUT "${R_OUTPUT}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
        COMMAND ${TOLVAN_RSVG_CONVERT} -w ${R_SIZE} -h ${R_SIZE} -o "${R_OUTPUT}" "${R_SVG}"
        DEPENDS "${R_SVG}"
        COMMENT "Rendering ${R_OUTPUT}"
        VERBATIM)
endfunction()
