# The model loader's time against the loader library's own tool (bench/model-load-vs-assimp.sh).
add_executable(model_load_timing model_load_timing.cpp)
target_link_libraries(model_load_timing PRIVATE zentra_model_load)
add_dependencies(model_load_timing zentra-modelload)
