# zentra_check_dialog: the information dialog (102) and the About dialog (100); a Ctrl+click on
# its check box opens the pixel-format list (zentra_pixelformat).
add_library(zentra_check_dialog STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZentraCheckerDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CAboutDlg.cpp)
target_include_directories(zentra_check_dialog PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(zentra_check_dialog PUBLIC zentra_framework zentra_settings zentra_pixelformat
                      zentra_check)
