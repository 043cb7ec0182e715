# Products, point mapping and inversion of the geometry kernel's matrices.
add_executable(geometry_bench ${CMAKE_CURRENT_SOURCE_DIR}/geometry/MatrixBench.cpp)
target_link_libraries(geometry_bench PRIVATE zentra_geometry benchmark::benchmark benchmark::benchmark_main)
