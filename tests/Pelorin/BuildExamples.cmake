# Builds and runs the examples as another project would, one way per run: HOW "installed" installs
# the component from a build (each install component apart, then all) and finds it with
# find_package; HOW "source-tree" adds the source tree to a project of its own. Neither sets a C++
# standard: the component's targets ask for what they need. Run with cmake -P, given HOW,
# BUILD_DIR, SOURCE_DIR, WORK_DIR, and the build's INCLUDEDIR, LIBDIR and MAJOR version; "installed"
# expects the component's shared libraries.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed: ${ARGN}\n${out}")
    endif()
endfunction()

# build(SOURCE BINARY [cmake arguments]): configures and builds a project.
function(build source binary)
    run(${CMAKE_COMMAND} -S ${source} -B ${binary} -G Ninja ${ARGN})
    run(${CMAKE_COMMAND} --build ${binary})
endfunction()

# The example runs and refuses a file it cannot show with its own message.
function(check_show_picture program)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                            ${program} ${WORK_DIR}/missing.jpg
        RESULT_VARIABLE result ERROR_VARIABLE err)
    if(NOT result EQUAL 1 OR NOT err MATCHES "cannot show")
        message(FATAL_ERROR "unexpected run of ${program}: ${result}\n${err}")
    endif()
endfunction()

# files_under(VARIABLE ROOT): the files under ROOT, relative to it.
function(files_under variable root)
    file(GLOB_RECURSE files RELATIVE ${root} ${root}/*)
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

if(HOW STREQUAL "source-tree")
    build(${SOURCE_DIR}/tests/Pelorin/source-tree ${WORK_DIR}/build
          -DPELORIN_SOURCE_DIR=${SOURCE_DIR})
    check_show_picture(${WORK_DIR}/build/show-picture/show-picture)
    return()
elseif(NOT HOW STREQUAL "installed")
    message(FATAL_ERROR "HOW must be installed or source-tree, not '${HOW}'")
endif()

# Each install component holds its own part: the runtime the shared libraries under their SONAME
# and the Designer plugin, the development part the headers, the CMake package and the names to
# link.
foreach(component runtime development)
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --component ${component}
        --prefix ${WORK_DIR}/${component})
    files_under(installed_${component} ${WORK_DIR}/${component})
endforeach()
set(runtime_needs ${LIBDIR}/libpelorin.so.${MAJOR})
set(development_needs ${INCLUDEDIR}/Pelorin/Pelorin.h ${INCLUDEDIR}/Pelorin/Export.h
    ${LIBDIR}/cmake/Pelorin/PelorinConfig.cmake ${LIBDIR}/libpelorin.so)
set(runtime_refuses "^${INCLUDEDIR}/|/cmake/|\\.a$|^${LIBDIR}/[^/]*\\.so$")
set(development_refuses "designer|\\.so\\.")
foreach(component runtime development)
    foreach(needed IN LISTS ${component}_needs)
        if(NOT needed IN_LIST installed_${component})
            message(FATAL_ERROR "the ${component} install lacks ${needed}: ${installed_${component}}")
        endif()
    endforeach()
    list(FILTER installed_${component} INCLUDE REGEX "${${component}_refuses}")
    if(installed_${component})
        message(FATAL_ERROR "the ${component} install holds ${installed_${component}}")
    endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
build(${SOURCE_DIR}/examples/show-picture ${WORK_DIR}/example -DCMAKE_PREFIX_PATH=${prefix})
check_show_picture(${WORK_DIR}/example/show-picture)

# The Designer plugin is installed in Qt's plugin folder under the prefix.
file(GLOB_RECURSE plugin ${prefix}/*/qt6/plugins/designer/*pelorin_designer*)
if(NOT plugin)
    message(FATAL_ERROR "no Designer plugin installed under ${prefix}")
endif()

# The window from a .ui file: a download that cannot connect reaches it through the control's
# signals, and it ends with the download's message.
build(${SOURCE_DIR}/examples/load-picture ${WORK_DIR}/load-picture -DCMAKE_PREFIX_PATH=${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen no_proxy=127.0.0.1
                        ${WORK_DIR}/load-picture/load-picture http://127.0.0.1:1/map.jpg
    RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 60)
if(NOT result EQUAL 1 OR NOT err MATCHES "load-picture: Cannot open http connection")
    message(FATAL_ERROR "unexpected load-picture run: ${result}\n${err}")
endif()

# A program linked to the installed component loads a .ui file with QUiLoader, and the control the
# installed plugin creates is the program's own TPelorin.
get_filename_component(plugins ${plugin} DIRECTORY)
get_filename_component(plugins ${plugins} DIRECTORY)
build(${SOURCE_DIR}/tests/Pelorin/ui-loader ${WORK_DIR}/ui-loader -DCMAKE_PREFIX_PATH=${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=${plugins}
                        ${WORK_DIR}/ui-loader/ui-loader
    RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "unexpected ui-loader run: ${result}\n${err}")
endif()

# Moved elsewhere as a whole, the plugin still finds the component's libraries beside it.
set(moved ${WORK_DIR}/moved)
file(RENAME ${prefix} ${moved})
string(REPLACE ${prefix} ${moved} plugin ${plugin})
execute_process(COMMAND ldd ${plugin} OUTPUT_VARIABLE libraries RESULT_VARIABLE result)
string(REGEX MATCHALL "libpelorin[^ ]* => [^ ]*" found "${libraries}")
set(beside 0)
foreach(line IN LISTS found)
    string(FIND "${line}" " => ${moved}/" at)
    if(at GREATER -1)
        math(EXPR beside "${beside} + 1")
    endif()
endforeach()
if(NOT result EQUAL 0 OR NOT beside EQUAL 4 OR libraries MATCHES "not found")
    message(FATAL_ERROR "the moved plugin does not find the libraries beside it:\n${libraries}")
endif()
