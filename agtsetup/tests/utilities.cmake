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

# The hostile callers again with a staged second drive letter of C: (q:),
# and in code page 932 (staged_wine_run.sh).
if(HVX_WIN32 AND HVX_TESTS)
  foreach(os nt40 win98)
    foreach(stage drive cp932)
      if(stage STREQUAL drive)
        set(filter "Hostile.OtherDrives*")
      else()
        set(filter "Hostile.DoubleByte*:Hostile.ShortName*")
      endif()
      hvx_script_test(agtsetup_hostile_${stage}_${os}
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/staged_wine_run.sh ${stage} ${CMAKE_BINARY_DIR}/locale
                ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:agtsetup_hostile_${os}> --gtest_filter=${filter}
        OS ${os})
      set_tests_properties(agtsetup_hostile_${stage}_${os} PROPERTIES RESOURCE_LOCK "agtsetup;collect")
    endforeach()
  endforeach()
endif()
