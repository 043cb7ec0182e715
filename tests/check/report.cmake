# Tests of the check report: its text from facts records, Windows naming, the hardware sections and
# the gatherers over the fixture trees in data/ (no display needed).
zc_add_test(check_report_tests
  SOURCES
    CheckReportFormatTest.cpp
    WindowsVersionTest.cpp
    HardwareInventoryTest.cpp
    GatherCheckFactsTest.cpp
  LIBS zentra_check)

# The report on this machine and its virtual display, with the real OpenGL probe.
zc_add_test(check_report_live_tests SOURCES CheckReportLiveTest.cpp LIBS zentra_check OpenGL::GL OpenGL::GLX X11::X11)
