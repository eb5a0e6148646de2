# Clean-up family under Wine: the primitives and single steps against the
# library's own objects, in both OS personalities, and hostile callers
# (items, registry values and export arguments beside decoys). The
# collector's tests stage the alerter's keys (App Paths, service key) in
# the same prefix: their lock too.
include(${CMAKE_CURRENT_LIST_DIR}/wine_test.cmake)
if(HVX_WIN32 AND HVX_TESTS)
  add_executable(agtclean_sleeper ${CMAKE_CURRENT_LIST_DIR}/cleanup_sleeper.cpp)

  file(GLOB AGT_CLEAN_LIB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../win32/*.cpp)
  add_library(agtclean_objects STATIC EXCLUDE_FROM_ALL ${AGT_CLEAN_LIB_SOURCES})
  target_include_directories(agtclean_objects PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../win32)
  target_link_libraries(agtclean_objects PUBLIC agtsetup_core hvx_edge advapi32 user32)
endif()
agt_wine_test(agtsetup_utilities
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/utilities_test.cpp
  LIBS agtclean_objects
  DEPENDS agtclean_sleeper
  ALSO_LOCK collect)
agt_wine_test(agtsetup_hostile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_wine_test.cpp
  LIBS agtclean_objects
  DEPENDS agtclean_sleeper
  ALSO_LOCK collect)
