# Clean-up family under Wine: the primitives and single steps against the
# library's own objects, in both OS personalities, and hostile callers.
if(HVX_WIN32 AND HVX_TESTS)
  add_executable(agtclean_sleeper ${CMAKE_CURRENT_LIST_DIR}/cleanup_sleeper.cpp)

  file(GLOB AGT_CLEAN_LIB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../win32/*.cpp)
  add_library(agtclean_objects STATIC EXCLUDE_FROM_ALL ${AGT_CLEAN_LIB_SOURCES})
  target_include_directories(agtclean_objects PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../win32)
  target_link_libraries(agtclean_objects PUBLIC agtsetup_core hvx_edge advapi32 user32)

  foreach(os nt40 win98)
    hvx_gtest(agtsetup_utilities_${os}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/utilities_test.cpp
      LIBS agtclean_objects
      OS ${os} LOCK agtsetup)
    # The collector's tests stage the alerter's keys (App Paths, service
    # key) in the same prefix: take their lock too.
    set_tests_properties(agtsetup_utilities_${os} PROPERTIES RESOURCE_LOCK "agtsetup;collect")
    add_dependencies(agtsetup_utilities_${os} agtclean_sleeper)
    # Hostile items, registry values and export arguments beside decoys.
    hvx_gtest(agtsetup_hostile_${os}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_wine_test.cpp
      LIBS agtclean_objects
      OS ${os} LOCK agtsetup)
    set_tests_properties(agtsetup_hostile_${os} PROPERTIES RESOURCE_LOCK "agtsetup;collect")
    add_dependencies(agtsetup_hostile_${os} agtclean_sleeper)
  endforeach()
endif()
