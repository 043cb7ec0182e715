# Tests of the pixel-format rule, the OpenGL probe and the composition test (zentra_check_gl).
zc_add_test(pixelformat_rule_tests SOURCES PixelFormatRuleTest.cpp LIBS zentra_check_gl)

# Stand-ins for the probe helper that misbehave in one way each (see GlProbeFakeHelper.cpp).
set(ZC_FAKE_HELPER_MODES hang crash garbage flood linger)
set(ZC_FAKE_HELPER_DEFINITIONS "")
foreach(mode IN LISTS ZC_FAKE_HELPER_MODES)
  add_executable(glprobe_fake_${mode} GlProbeFakeHelper.cpp)
  target_link_libraries(glprobe_fake_${mode} PRIVATE zentra_check_gl)
  target_compile_definitions(glprobe_fake_${mode} PRIVATE ZC_FAKE_MODE_${mode})
  string(TOUPPER ${mode} upper)
  list(APPEND ZC_FAKE_HELPER_DEFINITIONS ZC_FAKE_HELPER_${upper}="$<TARGET_FILE:glprobe_fake_${mode}>")
endforeach()

zc_add_test(glprobe_tests SOURCES GlProbeRecordsTest.cpp GlProbeTest.cpp LIBS zentra_check_gl X11::X11)
target_compile_definitions(glprobe_tests PRIVATE ${ZC_FAKE_HELPER_DEFINITIONS}
                           ZC_GLPROBE_HELPER="$<TARGET_FILE:zentra-glprobe>")
foreach(mode IN LISTS ZC_FAKE_HELPER_MODES)
  add_dependencies(glprobe_tests glprobe_fake_${mode})
endforeach()
add_dependencies(glprobe_tests zentra-glprobe)

zc_add_test(composition_tests SOURCES CompositionTest.cpp LIBS zentra_check_gl X11::X11)
