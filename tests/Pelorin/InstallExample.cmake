# Installs the component from a build, then configures, builds and runs the examples against the
# installed package only. Run with cmake -P, given BUILD_DIR, SOURCE_DIR and WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed: ${ARGN}\n${out}")
    endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/show-picture -B ${WORK_DIR}/example -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/example)

# The example runs and refuses a file it cannot show with its own message.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                        ${WORK_DIR}/example/show-picture ${WORK_DIR}/missing.jpg
    RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 1 OR NOT err MATCHES "cannot show")
    message(FATAL_ERROR "unexpected example run: ${result}\n${err}")
endif()

# The Designer plugin is installed in Qt's plugin folder under the prefix.
file(GLOB_RECURSE plugin ${prefix}/*/qt6/plugins/designer/*pelorin_designer*)
if(NOT plugin)
    message(FATAL_ERROR "no Designer plugin installed under ${prefix}")
endif()

# The window from a .ui file: a download that cannot connect reaches it through the control's
# signals, and it ends with the download's message.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/load-picture -B ${WORK_DIR}/load-picture -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/load-picture)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen no_proxy=127.0.0.1
                        ${WORK_DIR}/load-picture/load-picture http://127.0.0.1:1/map.jpg
    RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 60)
if(NOT result EQUAL 1 OR NOT err MATCHES "load-picture: Cannot open http connection")
    message(FATAL_ERROR "unexpected load-picture run: ${result}\n${err}")
endif()
