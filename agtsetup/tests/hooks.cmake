# Install and uninstall hooks of the shipped library on a staged machine,
# in both OS personalities. The collector's tests stage the alerter's keys
# (App Paths, service key) in the same prefix: their lock too.
include(${CMAKE_CURRENT_LIST_DIR}/wine_test.cmake)
if(HVX_WIN32 AND HVX_TESTS)
  add_executable(agtclean_hook_child ${CMAKE_CURRENT_LIST_DIR}/hooks_child.cpp)
  target_link_libraries(agtclean_hook_child PRIVATE hvx_eracheck)
endif()
agt_wine_test(agtsetup_hooks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hooks_test.cpp
  LIBS agtsetup_core
  INCLUDES ${CMAKE_CURRENT_LIST_DIR}/../core/include
  DEPENDS agtclean_sleeper agtclean_hook_child agtsetup hvxpartner
  ALSO_LOCK collect)

# A crash at each file and registry operation of a hook, of
# CmdDeleteProgramFolder and of InstallDefaultIni, then the same call again.
# It stages and removes keys below SOFTWARE\Halvex, as the hooks do: the
# collector's lock too.
if(HVX_WIN32 AND HVX_TESTS)
  add_executable(agtclean_crash_child ${CMAKE_CURRENT_LIST_DIR}/crash_child.cpp)
endif()
agt_wine_test(agtsetup_crash
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/crash_wine_test.cpp
  DEPENDS agtclean_crash_child agtsetup
  ALSO_LOCK collect)
