# The check report against the least a report must do (a program that opens an X connection,
# creates a GLX context on a window and reads three GL strings); prints the ratio of the two.
# Needs a display: scripts/with-xvfb.sh build/bench/report_bench
add_executable(report_floor ${CMAKE_CURRENT_LIST_DIR}/ReportFloor.cpp)
target_link_libraries(report_floor PRIVATE OpenGL::GL OpenGL::GLX X11::X11)
add_executable(report_bench ${CMAKE_CURRENT_LIST_DIR}/ReportBench.cpp)
target_link_libraries(report_bench PRIVATE zentra_check X11::X11 benchmark::benchmark)
add_dependencies(report_bench report_floor zentra-glprobe)
