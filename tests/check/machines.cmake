# The real program's --report and --report --json on simulated machines: a fixture tree stands in
# for /proc, /sys and /etc (ZENTRA_CHECKER_TEST_SYSROOT) and zc_gl_driver_persona makes Mesa's
# software rasterizer present another driver's strings, extensions and memory query; the fault
# library of tests/faults makes the driver fail, for the line that says why OpenGL facts are missing.
add_library(zc_gl_driver_persona MODULE GlDriverPersona.cpp)
target_link_libraries(zc_gl_driver_persona PRIVATE OpenGL::GL OpenGL::GLX ${CMAKE_DL_LIBS})
# It stands in for the driver, which is not instrumented either.
target_compile_options(zc_gl_driver_persona PRIVATE -fno-sanitize=all)
target_link_options(zc_gl_driver_persona PRIVATE -fno-sanitize=all)

find_package(nlohmann_json 3 REQUIRED)
# Monitors made on a private X server for the two-monitor report.
pkg_check_modules(ZC_TEST_XRANDR REQUIRED IMPORTED_TARGET xrandr)
# The report reads whether a compositing manager runs: not beside the tests that take that selection.
zc_add_test(report_machine_tests
  SOURCES ReportMachinesTest.cpp ${PROJECT_SOURCE_DIR}/tests/faults/FaultTestSupport.cpp
  LIBS nlohmann_json::nlohmann_json zentra_test_support X11::X11 PkgConfig::ZC_TEST_XRANDR
  PROPERTIES RESOURCE_LOCK zc_x11_compositing_selection TIMEOUT 300)
target_compile_definitions(report_machine_tests PRIVATE
  ZC_PERSONA_LIBRARY="$<TARGET_FILE:zc_gl_driver_persona>"
  ZC_FAULT_LIBRARY="$<TARGET_FILE:zc_gl_fault_injection>"
  ZC_PROGRAM="$<TARGET_FILE:zentra-checker>")
add_dependencies(report_machine_tests zc_gl_driver_persona zc_gl_fault_injection zentra-checker zentra-glprobe)
