# Configures the small project twice: as it is, which must pass, and with a
# headless library that links Qt Widgets through another one, which must fail
# with the chain.
foreach(widgets OFF ON)
  file(REMOVE_RECURSE ${BINARY}-${widgets})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY}-${widgets} -G Ninja -DLINK_WIDGETS=${widgets}
            -DFORMWERK_SOURCE_DIR=${FORMWERK_SOURCE_DIR}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(widgets STREQUAL "OFF" AND NOT status EQUAL 0)
    message(FATAL_ERROR "the check refuses a project whose headless libraries link no widgets:\n${out}\n${err}")
  endif()
  if(widgets STREQUAL "ON")
    if(status EQUAL 0)
      message(FATAL_ERROR "the check let a headless library link Qt Widgets")
    endif()
    string(REGEX REPLACE "[ \n]+" " " err "${err}")
    if(NOT err MATCHES "report must not link Qt Widgets, but does: report -> middle -> Qt6::Widgets")
      message(FATAL_ERROR "the configure run failed, but not with the chain:\n${err}")
    endif()
  endif()
endforeach()
message(STATUS "the check passes a clean project and stops the one that links Qt Widgets")
