# Installs the component, the libraries below it and their public headers with an exported CMake
# package, so that another project can use find_package(Pelorin) and Pelorin::Pelorin. Two
# install components: "runtime", what a program that uses it needs to run, and "development",
# what building one needs.
include(CMakePackageConfigHelpers)

set(PELORIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pelorin)

install(TARGETS classlib net imaging Pelorin EXPORT PelorinTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
    FILE_SET export DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT PelorinTargets NAMESPACE Pelorin:: DESTINATION ${PELORIN_CMAKE_DIR}
    COMPONENT development)

configure_package_config_file(cmake/PelorinConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/PelorinConfig.cmake
    INSTALL_DESTINATION ${PELORIN_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/PelorinConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/PelorinConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/PelorinConfigVersion.cmake
    DESTINATION ${PELORIN_CMAKE_DIR} COMPONENT development)
