# The OpenGL side of the environment check: the report's OpenGL probe (run in the helper program
# zentra-glprobe) with the pixel-format rule (zentra_pixelformat_rule) and the desktop-composition
# test.
include(GNUInstallDirs)

add_library(zentra_check_gl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/GlProbe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlProbeChild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurrentGlString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlProbeRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsDevices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EglDeviceChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Composition.cpp)
target_include_directories(zentra_check_gl PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(zentra_check_gl PUBLIC zentra_pixelformat_rule zentra_platform)
# The build tree has the installed layout (bin/, libexec/zentra-checker/), so the program finds its
# helpers there as it does once installed. Only the test programs, which live elsewhere in the
# tree, need the helper's path compiled in, and only builds with the tests have it: an installed
# program never runs a helper from outside its own installation.
set(ZC_GLPROBE_BUILD_DIR ${CMAKE_BINARY_DIR}/libexec/zentra-checker)
if(ZC_BUILD_TESTS)
  target_compile_definitions(zentra_check_gl PRIVATE ZC_GLPROBE_BUILD_PATH="${ZC_GLPROBE_BUILD_DIR}/zentra-glprobe")
endif()

add_executable(zentra-glprobe ${CMAKE_CURRENT_LIST_DIR}/glprobe_main.cpp)
target_link_libraries(zentra-glprobe PRIVATE zentra_check_gl)
set_target_properties(zentra-glprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZC_GLPROBE_BUILD_DIR})
install(TARGETS zentra-glprobe RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zentra-checker)
