# zentra_check_dialog: the information dialog (102) and the About dialog (100); a Ctrl+click on
# its check box opens the pixel-format list (zentra_pixelformat).
add_library(zentra_check_dialog STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZentraCheckerDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CAboutDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportBox.cpp)
target_include_directories(zentra_check_dialog PUBLIC ${PROJECT_SOURCE_DIR}/src)
# The report box sets its scroll bars and font hinting on its GTK widgets directly (the toolkit's
# shared libraries).
find_library(ZC_GTK3_DIALOG_LIBRARY NAMES libgtk-3.so.0 gtk-3 REQUIRED)
find_library(ZC_CAIRO_LIBRARY NAMES libcairo.so.2 cairo REQUIRED)
target_link_libraries(zentra_check_dialog PUBLIC zentra_framework zentra_settings zentra_pixelformat
                      zentra_check ${ZC_GTK3_DIALOG_LIBRARY} ${ZC_CAIRO_LIBRARY})
