# Installs the component, the libraries below it and their public headers with an exported CMake
# package, so that another project can use find_package(Pelorin) and Pelorin::Pelorin. Two
# install components: "runtime", what a program that uses it needs to run, and "development",
# what building one needs. Every header goes under the project's own folder,
# PELORIN_INSTALL_INCLUDEDIR (include/Pelorin/<layer>/...), never beside other projects' headers.
include(CMakePackageConfigHelpers)

set(PELORIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pelorin)
set(PELORIN_LAYERS classlib net imaging Pelorin)

install(TARGETS ${PELORIN_LAYERS} EXPORT PelorinTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    FILE_SET HEADERS DESTINATION ${PELORIN_INSTALL_INCLUDEDIR} COMPONENT development
    FILE_SET export DESTINATION ${PELORIN_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT PelorinTargets NAMESPACE Pelorin:: DESTINATION ${PELORIN_CMAKE_DIR}
    COMPONENT development)

# Static, the libraries pass on what they link privately, pkg-config's imported targets among them
# (PkgConfig::LIBJPEG, ...): the package makes those targets again where it is found. Shared, they
# stay inside the libraries. Each entry is "PREFIX module", as pkg_check_modules was given them.
set(PELORIN_PKG_CONFIG_MODULES "")
get_target_property(type Pelorin TYPE)
if(type STREQUAL "STATIC_LIBRARY")
    foreach(layer IN LISTS PELORIN_LAYERS)
        get_target_property(links ${layer} LINK_LIBRARIES)
        string(REGEX MATCHALL "PkgConfig::[A-Za-z0-9_]+" imported "${links}")
        foreach(target IN LISTS imported)
            string(REPLACE "PkgConfig::" "" prefix ${target})
            if(NOT ${prefix}_MODULE_NAME)
                message(FATAL_ERROR "${layer} links ${target}, which no pkg_check_modules made")
            endif()
            list(APPEND PELORIN_PKG_CONFIG_MODULES "${prefix} ${${prefix}_MODULE_NAME}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES PELORIN_PKG_CONFIG_MODULES)
endif()

configure_package_config_file(cmake/PelorinConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/PelorinConfig.cmake
    INSTALL_DESTINATION ${PELORIN_CMAKE_DIR})
# The package's version is the project's, as Pelorin/Version.h's is.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/PelorinConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/PelorinConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/PelorinConfigVersion.cmake
    DESTINATION ${PELORIN_CMAKE_DIR} COMPONENT development)
