# Helpers shared by every folder: one static library per source folder, one
# test program per test folder. Sources are picked up by folder so that adding
# a file needs no edit here.

set(FORMWERK_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(FORMWERK_WERROR)
  list(APPEND FORMWERK_WARNINGS -Werror)
endif()

# The fuzz build (scripts/fuzz.sh): clang, every library instrumented for
# libFuzzer's coverage, AddressSanitizer and UndefinedBehaviorSanitizer, and
# undefined behaviour stops the run.
if(FORMWERK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FORMWERK_FUZZ needs clang; scripts/fuzz.sh configures it")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/HeadlessCheck.cmake)

# fw_library(<target> [HEADLESS] [DEPS <targets...>] [SOURCES <files...>])
# Builds every .cpp/.h of the current folder into a static library; `src/` is
# on the public include path so headers are included as "data/sBasis.h".
# HEADLESS: the library runs without a display and must not link Qt Widgets
# (checked by fw_check_headless at the end of the configure run).
function(fw_library target)
  cmake_parse_arguments(ARG "HEADLESS" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${FORMWERK_WARNINGS})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_HEADLESS)
    fw_mark_headless(${target})
  endif()
endfunction()

# fw_test(<target> [CORE] LABELS <labels...> DEPS <targets...> [ENVIRONMENT <VAR=value...>])
# One GoogleTest program from every .cpp of the current folder, run by CTest
# as one test (fixtures shared across its cases stay cheap). Tests run
# offscreen and unattended, so no test can wait on a window. CORE: the
# program runs with a QCoreApplication and must link no widgets (checked
# like the headless libraries).
function(fw_test target)
  cmake_parse_arguments(ARG "CORE" "" "DEPS;LABELS;ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${FORMWERK_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    FORMWERK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FORMWERK_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    FORMWERK_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(ARG_CORE)
    target_link_libraries(${target} PRIVATE fw_testmain_core ${ARG_DEPS})
    fw_mark_headless(${target})
  else()
    target_link_libraries(${target} PRIVATE fw_testmain ${ARG_DEPS})
  endif()
  add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  fw_test_properties(${target} LABELS ${ARG_LABELS} ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()

# fw_test_properties(<test> LABELS <labels...> [ENVIRONMENT <VAR=value...>])
# The labels and the environment every CTest test runs with: offscreen,
# unattended, a private runtime folder, and the leak checker's suppressions
# in sanitizer builds (their use is not reported, so that what a program
# writes to standard error stays its own).
function(fw_test_properties test)
  cmake_parse_arguments(ARG "" "" "LABELS;ENVIRONMENT" ${ARGN})
  if(FORMWERK_SANITIZE)
    list(APPEND ARG_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-suppressions.txt:print_suppressions=0")
  endif()
  set_tests_properties(${test} PROPERTIES
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FORMWERK_UNATTENDED=1;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime;${ARG_ENVIRONMENT}")
endfunction()
