# Shared settings for the project's own targets.

# Warnings in our own code only; as errors unless MUVORA_WERROR is off (a compiler we do not
# build with may warn of new things, which should not break a user's build).
function(muvora_warnings tgt)
  target_compile_options(${tgt} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(MUVORA_WERROR)
    target_compile_options(${tgt} PRIVATE -Werror)
  endif()
  # GCC 12 warns falsely of overlapping copies inside libstdc++'s inlined std::string
  # concatenation (GCC bug 105329/105651) once it inlines (-O2 and up); the warning says
  # nothing about our code there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${tgt} PRIVATE -Wno-restrict)
  endif()
endfunction()

# A layer (object library): every .cpp in DIR and in its SUBDIRS, their headers public (each
# folder is an include folder, so includes name the header alone), linking only the layers named
# in DEPS (so an include from a higher layer fails to build).
function(muvora_layer name dir)
  cmake_parse_arguments(L "" "" "SUBDIRS;DEPS" ${ARGN})
  set(dirs ${dir})
  foreach(sub ${L_SUBDIRS})
    list(APPEND dirs ${dir}/${sub})
  endforeach()
  set(srcs "")
  foreach(d ${dirs})
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC ${dirs})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  muvora_warnings(${name})
endfunction()

# A test executable from every .cpp in DIR and its sub-folders (which mirror the sub-folders of
# the layer tested), registered with CTest; DIR is an include folder for the tests' fixtures.
function(muvora_test name dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The host must be loaded even when a test reaches it only through the suite's by-name binding.
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${dir})
  muvora_warnings(${name})
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/testenv.cpp)
  target_compile_definitions(${name} PRIVATE MUVORA_TEST_PLUGIN="$<TARGET_FILE:muvora_suite>"
    MUVORA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MUVORA_TEST_PREFS_DIR="${PROJECT_BINARY_DIR}/test-prefs")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# Shared libraries must resolve every symbol themselves (clang's sanitizer runtime lives in the
# executable, so the check is left to the plain build).
function(muvora_no_undefined tgt)
  if(NOT MUVORA_SANITIZE)
    target_link_options(${tgt} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
