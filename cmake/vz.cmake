# Layer libraries and test executables are built from the files present in their folder,
# so adding a source or a test needs no edit here.

# vz_layer(<folder> [DEPS <targets>...]): static library vz_<folder> from src/<folder>/*.cpp.
function(vz_layer folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(vz_${folder} STATIC ${sources} ${headers})
    target_include_directories(vz_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(vz_${folder} PUBLIC ${ARG_DEPS})
  else()
    # A layer whose first sources have not landed yet.
    add_library(vz_${folder} INTERFACE)
    target_include_directories(vz_${folder} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(vz_${folder} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vz_tests(<layer> [DEPS <targets>...]): one executable and one ctest entry per *_test.cpp in the folder;
# other .cpp files of the folder are shared helpers linked into each of them.
function(vz_tests layer)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(helpers ${all})
  if(tests)
    list(REMOVE_ITEM helpers ${tests})
  endif()
  foreach(test ${tests})
    get_filename_component(name ${test} NAME_WE)
    set(target ${layer}_${name})
    add_executable(${target} ${test} ${helpers})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} vz_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE VZ_BUNDLE_DIR="${VZ_BUNDLE_DIR}"
      VZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(TARGET vz_bundle)
      add_dependencies(${target} vz_bundle)
    endif()
    add_test(NAME ${layer}/${name} COMMAND ${target})
    set_tests_properties(${layer}/${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1"
      TIMEOUT 300)
  endforeach()
endfunction()
