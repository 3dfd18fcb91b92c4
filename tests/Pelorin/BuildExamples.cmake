# Builds and runs the examples as another project would, one way per run: HOW "installed" installs
# the component from a build (each install component apart, then all) and finds it with
# find_package; HOW "source-tree" adds the source tree to a project of its own, which builds the
# component's libraries static, then installs those and builds the examples against them with
# find_package. Neither sets a C++ standard: the component's targets ask for what they need. Run
# with cmake -P, given HOW, BUILD_DIR, SOURCE_DIR, WORK_DIR, and the build's INCLUDEDIR, LIBDIR,
# MAJOR and VERSION; "installed" expects the component's shared libraries.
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

# The example runs, refuses a file it cannot show with its own message, and reports the version
# of the component it was compiled with (Pelorin/Version.h), which is the project's.
function(check_show_picture program)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                            ${program} ${WORK_DIR}/missing.jpg
        RESULT_VARIABLE result ERROR_VARIABLE err)
    if(NOT result EQUAL 1 OR NOT err MATCHES "cannot show")
        message(FATAL_ERROR "unexpected run of ${program}: ${result}\n${err}")
    endif()
    execute_process(COMMAND ${program} --version RESULT_VARIABLE result OUTPUT_VARIABLE out)
    if(NOT result EQUAL 0 OR NOT out STREQUAL "show-picture with Pelorin ${VERSION}\n")
        message(FATAL_ERROR "unexpected version from ${program}: ${result}\n${out}")
    endif()
endfunction()

# The window from a .ui file: a download that cannot connect reaches it through the control's
# signals, and it ends with the download's message.
function(check_load_picture program)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen no_proxy=127.0.0.1
                            ${program} http://127.0.0.1:1/map.jpg
        RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 60)
    if(NOT result EQUAL 1 OR NOT err MATCHES "load-picture: Cannot open http connection")
        message(FATAL_ERROR "unexpected load-picture run: ${result}\n${err}")
    endif()
endfunction()

# files_under(VARIABLE ROOT): the files under ROOT, relative to it.
function(files_under variable root)
    file(GLOB_RECURSE files RELATIVE ${root} ${root}/*)
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

# Every header lies in the project's own folder under the include folder, each layer's in a folder
# of its own, as programs include them ("classlib/Controls.h", "Pelorin/Pelorin.h"): none may land
# in a folder another project owns (include/net/ is the C library's).
function(check_include_folder prefix)
    files_under(installed ${prefix})
    list(FILTER installed INCLUDE REGEX "^${INCLUDEDIR}/")
    set(outside ${installed})
    list(FILTER outside EXCLUDE REGEX "^${INCLUDEDIR}/Pelorin/")
    if(outside)
        message(FATAL_ERROR "installed outside ${INCLUDEDIR}/Pelorin/: ${outside}")
    endif()
    foreach(header classlib/Export.h classlib/Controls.h net/Export.h net/Validators.h
                   imaging/Export.h Pelorin/Export.h Pelorin/Pelorin.h Pelorin/Version.h)
        if(NOT ${INCLUDEDIR}/Pelorin/${header} IN_LIST installed)
            message(FATAL_ERROR "no ${INCLUDEDIR}/Pelorin/${header} under ${prefix}: ${installed}")
        endif()
    endforeach()
endfunction()

if(HOW STREQUAL "source-tree")
    set(prefix ${WORK_DIR}/static)
    build(${SOURCE_DIR}/tests/Pelorin/source-tree ${WORK_DIR}/build
          -DPELORIN_SOURCE_DIR=${SOURCE_DIR} -DPELORIN_INSTALL=ON)
    check_show_picture(${WORK_DIR}/build/show-picture/show-picture)

    # Installed from there, the static libraries serve another project through the same package:
    # it finds what they link (Qt, libjpeg, ...) itself.
    run(${CMAKE_COMMAND} --install ${WORK_DIR}/build --prefix ${prefix})
    check_include_folder(${prefix})
    files_under(libraries ${prefix}/${LIBDIR})
    list(FILTER libraries INCLUDE REGEX "^libpelorin")
    if(NOT libpelorin.a IN_LIST libraries OR libraries MATCHES "\\.so")
        message(FATAL_ERROR "not the static libraries under ${prefix}/${LIBDIR}: ${libraries}")
    endif()
    build(${SOURCE_DIR}/examples/show-picture ${WORK_DIR}/static-show-picture
          -DCMAKE_PREFIX_PATH=${prefix})
    check_show_picture(${WORK_DIR}/static-show-picture/show-picture)
    build(${SOURCE_DIR}/examples/load-picture ${WORK_DIR}/static-load-picture
          -DCMAKE_PREFIX_PATH=${prefix})
    check_load_picture(${WORK_DIR}/static-load-picture/load-picture)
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
set(development_needs ${INCLUDEDIR}/Pelorin/Pelorin/Pelorin.h
    ${INCLUDEDIR}/Pelorin/Pelorin/Export.h ${LIBDIR}/cmake/Pelorin/PelorinConfig.cmake
    ${LIBDIR}/libpelorin.so)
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
check_include_folder(${prefix})

# The package's version is the project's: it refuses a request for the next major version, which
# it was considered for under this version.
math(EXPR next "${MAJOR} + 1")
find_package(Pelorin ${next} CONFIG QUIET PATHS ${prefix} NO_DEFAULT_PATH)
if(Pelorin_FOUND OR NOT Pelorin_CONSIDERED_VERSIONS STREQUAL VERSION)
    message(FATAL_ERROR "find_package(Pelorin ${next}) under ${prefix}: found ${Pelorin_FOUND}, "
                        "considered '${Pelorin_CONSIDERED_VERSIONS}', not '${VERSION}'")
endif()

build(${SOURCE_DIR}/examples/show-picture ${WORK_DIR}/example -DCMAKE_PREFIX_PATH=${prefix})
check_show_picture(${WORK_DIR}/example/show-picture)

# The Designer plugin is installed in Qt's plugin folder under the prefix.
file(GLOB_RECURSE plugin ${prefix}/*/qt6/plugins/designer/*pelorin_designer*)
if(NOT plugin)
    message(FATAL_ERROR "no Designer plugin installed under ${prefix}")
endif()

build(${SOURCE_DIR}/examples/load-picture ${WORK_DIR}/load-picture -DCMAKE_PREFIX_PATH=${prefix})
check_load_picture(${WORK_DIR}/load-picture/load-picture)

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
