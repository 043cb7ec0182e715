# Tests of the OpenGL probe and the composition test (zentra_check_gl).
# The order of EGL devices the probe tries without a display.
zc_add_test(egl_device_choice_tests SOURCES EglDeviceChoiceTest.cpp LIBS zentra_check_gl)

# Stand-ins for the probe helper that misbehave in one way each (see GlProbeFakeHelper.cpp).
set(ZC_FAKE_HELPER_MODES hang crash garbage flood linger noisy)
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

# The compositing manager's selection is one thing for the whole display: these tests take and
# release it, so they never run beside each other (the lock), each case in a process of its own.
add_executable(composition_tests CompositionTest.cpp X11CompositionTest.cpp)
target_link_libraries(composition_tests PRIVATE zentra_check_gl X11::X11 GTest::gtest GTest::gtest_main)
target_include_directories(composition_tests PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
gtest_discover_tests(composition_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 120 RESOURCE_LOCK zc_x11_compositing_selection)
