# The OpenGL side of the environment check: the pixel-format rule, the report's OpenGL probe (run
# in the helper program zentra-glprobe) and the desktop-composition test.
include(GNUInstallDirs)

add_library(zentra_check_gl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PixelFormatRule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlProbe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlProbeChild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurrentGlString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlProbeRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsDevices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EglDeviceChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Composition.cpp)
target_include_directories(zentra_check_gl PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(zentra_check_gl PUBLIC zentra_platform)
# Found when the program runs from the build tree, where the helper is not beside it. Packages
# leave this out, so an installed program never runs a helper from outside its own installation.
set(ZC_GLPROBE_BUILD_DIR ${CMAKE_BINARY_DIR}/libexec)
option(ZC_GLPROBE_BUILD_TREE_FALLBACK "Let the program find the OpenGL probe helper in its build tree" ON)
if(ZC_GLPROBE_BUILD_TREE_FALLBACK)
  target_compile_definitions(zentra_check_gl PRIVATE ZC_GLPROBE_BUILD_PATH="${ZC_GLPROBE_BUILD_DIR}/zentra-glprobe")
endif()

add_executable(zentra-glprobe ${CMAKE_CURRENT_LIST_DIR}/glprobe_main.cpp)
target_link_libraries(zentra-glprobe PRIVATE zentra_check_gl)
set_target_properties(zentra-glprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZC_GLPROBE_BUILD_DIR})
install(TARGETS zentra-glprobe RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zentra-checker)
