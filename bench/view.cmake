# One frame of the drawing-test scene as the animation draws it (angle advanced, lists rebuilt),
# through the view in a real frame against a plain GLX program issuing the same OpenGL calls
# without the framework; prints the ratio of the two. Needs a display:
#   scripts/with-xvfb.sh build/bench/view_bench
add_executable(view_bench ${CMAKE_CURRENT_LIST_DIR}/view/ViewFrameBench.cpp)
target_link_libraries(view_bench PRIVATE zentra_benchmark benchmark::benchmark)
