# The check report against the least a report must do (X connection, GLX context, three GL
# strings); prints the ratio of the two. Needs a display: scripts/with-xvfb.sh build/bench/report_bench
add_executable(report_bench ${CMAKE_CURRENT_LIST_DIR}/ReportBench.cpp)
target_link_libraries(report_bench PRIVATE zentra_check OpenGL::GL OpenGL::GLX X11::X11 benchmark::benchmark)
