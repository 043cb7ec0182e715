# The user's model file of --bench --model: read by the helper program zentra-modelload (the loader
# library Assimp, in a process of its own with a time and a memory limit) and handed over on a
# pipe.
include(GNUInstallDirs)
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)

# The program's side: the records, the limits, the helper's run.
add_library(zentra_model_load STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ModelFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelLoad.cpp)
target_include_directories(zentra_model_load PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(zentra_model_load PUBLIC zentra_platform)
# As with the OpenGL probe helper: only builds with the tests know the build tree's copy, for the
# test programs that live elsewhere in the tree.
set(ZC_MODELLOAD_BUILD_DIR ${CMAKE_BINARY_DIR}/libexec/zentra-checker)
if(ZC_BUILD_TESTS)
  target_compile_definitions(zentra_model_load PRIVATE ZC_MODELLOAD_BUILD_PATH="${ZC_MODELLOAD_BUILD_DIR}/zentra-modelload")
endif()

# The helper's side: the loader library and the records it writes.
add_library(zentra_model_child STATIC ${CMAKE_CURRENT_LIST_DIR}/ModelLoadChild.cpp)
target_include_directories(zentra_model_child PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(zentra_model_child PUBLIC zentra_model_load PkgConfig::ASSIMP)

add_executable(zentra-modelload ${CMAKE_CURRENT_LIST_DIR}/modelload_main.cpp)
target_link_libraries(zentra-modelload PRIVATE zentra_model_child)
set_target_properties(zentra-modelload PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZC_MODELLOAD_BUILD_DIR})
install(TARGETS zentra-modelload RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zentra-checker)
