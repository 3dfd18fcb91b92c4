# pelorin_add_layer(name SOURCES file... HEADERS header... [PUBLIC lib...] [PRIVATE lib...])
#
# One layer's static library, named Pelorin::name too: its headers are included by folder from the
# source root (from the include folder once installed) and need C++20 of their users, it builds
# with the project's warnings, and only the HEADERS listed are installed.
function(pelorin_add_layer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;PUBLIC;PRIVATE" ${ARGN})
    add_library(${name} ${ARG_SOURCES})
    add_library(Pelorin::${name} ALIAS ${name})
    target_include_directories(${name} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_compile_features(${name} PUBLIC cxx_std_20)
    target_link_libraries(${name}
        PUBLIC ${ARG_PUBLIC}
        PRIVATE $<BUILD_INTERFACE:pelorin_warnings> ${ARG_PRIVATE})
    target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}
        FILES ${ARG_HEADERS})
endfunction()
