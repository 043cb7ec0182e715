# The check report: its facts record and text, OS naming, hardware inventory, memory and processor
# facts, and the builder that runs the OpenGL probe (zentra_check_gl, glprobe.cmake, included
# before this file) with the stored pixel-format choice (zentra_settings) and puts it all together.
set(ZC_CHECK_REPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CheckReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckReportFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckReportJson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GatherCheckFacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HardwareInventory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxOsNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryFigures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonitorChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowsVersion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WmiSection.cpp)

add_library(zentra_check STATIC ${ZC_CHECK_REPORT_SOURCES})
target_include_directories(zentra_check PUBLIC ${PROJECT_SOURCE_DIR}/src)
# JSON output of the report: nlohmann's header-only library keeps keys in insertion order and
# writes valid UTF-8.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(zentra_check PUBLIC zentra_platform zentra_check_gl zentra_settings)
target_link_libraries(zentra_check PRIVATE nlohmann_json::nlohmann_json)
# The tests read the report of simulated machines from fixture trees (ZENTRA_CHECKER_TEST_SYSROOT);
# a build without the tests reads only the machine it runs on.
if(ZC_BUILD_TESTS)
  target_compile_definitions(zentra_check PRIVATE ZC_TEST_SYSROOT)
endif()
