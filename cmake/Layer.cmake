include(GenerateExportHeader)

# pelorin_add_layer(name SOURCES file... HEADERS header... [LAYERS layer...] [PUBLIC lib...]
#                   [PRIVATE lib...])
#
# One layer of the component, compiled once into two libraries:
#   name (also Pelorin::name)  shared, or static when BUILD_SHARED_LIBS is off: what is installed
#                              and what other projects link. Shared, it is libpelorin-name.so
#                              (libpelorin.so for the component itself) with the major version in
#                              its SONAME, finds the layers below it beside itself, and exports
#                              only what its headers mark with the layer's macro from the generated
#                              name/Export.h (PELORIN_NAME_EXPORT; PELORIN_EXPORT for the component).
#                              The component also gets Pelorin/Version.h from the project's version.
#   name_static                the same objects as a static library, for the viewer, the tests,
#                              the benchmarks and the fuzzers, which also reach what is not exported.
# Its headers are included by folder from the source root ("classlib/Controls.h",
# "Pelorin/Pelorin.h"), and the same way once installed, from the project's own include folder
# (PELORIN_INSTALL_INCLUDEDIR: include/Pelorin/classlib/Controls.h); they need C++20 of their
# users. Only the HEADERS listed are installed. LAYERS are the layers it
# builds on; each library links the same kind of library of them.
function(pelorin_add_layer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;LAYERS;PUBLIC;PRIVATE" ${ARGN})
    string(TOLOWER ${name} lower)
    string(TOUPPER ${name} upper)
    set(file_name pelorin-${lower})
    set(macros PELORIN_${upper})
    if(name STREQUAL "Pelorin")
        set(file_name pelorin)
        set(macros PELORIN)
    endif()
    set(export_dir ${PROJECT_BINARY_DIR}/export)

    # Position-independent and hidden unless exported, so that the objects suit both libraries.
    # Moc reads the headers here.
    add_library(${name}_objects OBJECT ${ARG_SOURCES} ${ARG_HEADERS})
    set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    generate_export_header(${name}_objects BASE_NAME ${macros}
        EXPORT_FILE_NAME ${export_dir}/${name}/Export.h)
    set(layers ${ARG_LAYERS})
    list(TRANSFORM layers APPEND _objects)
    target_link_libraries(${name}_objects PRIVATE pelorin_warnings)
    pelorin_layer_requirements(${name}_objects ${layers})

    add_library(${name} $<TARGET_OBJECTS:${name}_objects>)
    add_library(Pelorin::${name} ALIAS ${name})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${file_name}
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "$ORIGIN")
    # Every symbol it uses is found at link time. Sanitizers leave theirs to the program.
    if(PELORIN_SANITIZE STREQUAL "")
        target_link_options(${name} PRIVATE LINKER:--no-undefined)
    endif()
    set(generated ${export_dir}/${name}/Export.h)
    if(name STREQUAL "Pelorin")
        configure_file(${PROJECT_SOURCE_DIR}/cmake/Version.h.in ${export_dir}/Pelorin/Version.h
                       @ONLY)
        list(APPEND generated ${export_dir}/Pelorin/Version.h)
    endif()
    target_sources(${name}
        PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${ARG_HEADERS}
        PUBLIC FILE_SET export TYPE HEADERS BASE_DIRS ${export_dir} FILES ${generated})
    # The API reference is made from the installed headers (cmake/Docs.cmake); Export.h holds
    # only the macros that mark what is exported.
    set(documented ${ARG_HEADERS})
    list(TRANSFORM documented PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(FILTER generated EXCLUDE REGEX "/Export\\.h$")
    set_property(GLOBAL APPEND PROPERTY PELORIN_DOCUMENTED_HEADERS ${documented} ${generated})
    set(layers ${ARG_LAYERS})
    list(TRANSFORM layers PREPEND Pelorin::)
    pelorin_layer_requirements(${name} ${layers})

    if(BUILD_SHARED_LIBS)
        add_library(${name}_static STATIC $<TARGET_OBJECTS:${name}_objects>)
        set(layers ${ARG_LAYERS})
        list(TRANSFORM layers APPEND _static)
        pelorin_layer_requirements(${name}_static ${layers})
    else()
        add_library(${name}_static ALIAS ${name})
    endif()
endfunction()

# pelorin_layer_requirements(target layer...): what building the layer's target needs and passes
# on to what links it, with the layers below it as the given targets. A macro: it reads the
# layer's ARG_ variables.
macro(pelorin_layer_requirements target)
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
        $<BUILD_INTERFACE:${export_dir}>
        $<INSTALL_INTERFACE:${PELORIN_INSTALL_INCLUDEDIR}>)
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_link_libraries(${target} PUBLIC ${ARGN} ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    # The libraries hold the objects' moc output already.
    if(NOT ${target} MATCHES "_objects$")
        set_target_properties(${target} PROPERTIES AUTOMOC OFF LINKER_LANGUAGE CXX)
    endif()
endmacro()
