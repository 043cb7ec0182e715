# Tests of the check report: its text from facts records, Windows naming, the hardware sections and
# the gatherers over the fixture trees in data/ (no display needed).
find_package(nlohmann_json 3 REQUIRED)
zc_add_test(check_report_tests
  SOURCES
    CheckReportFormatTest.cpp
    WindowsVersionTest.cpp
    HardwareInventoryTest.cpp
    GatherCheckFactsTest.cpp
    VideoModeTest.cpp
  LIBS zentra_check nlohmann_json::nlohmann_json)

# The report on this machine and its virtual display, with the real OpenGL probe.
zc_add_test(check_report_live_tests SOURCES CheckReportLiveTest.cpp LIBS zentra_check OpenGL::GL OpenGL::GLX X11::X11)
