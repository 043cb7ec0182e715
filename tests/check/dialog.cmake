# The information dialog and the About dialog on the virtual display.
zc_add_test(check_dialog_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/InformationDialogTest.cpp
            LIBS zentra_check_dialog zc_gui_driver PROPERTIES RESOURCE_LOCK zc_x_input)
# The report box drawn by GTK: whole underscores, scroll bars.
# (GTK and cairo: linked through the dialog's library.)
# It shows the dialog in the middle of the shared display, where it could take the input of other
# tests: it takes their lock.
zc_add_test(check_report_box_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportBoxTest.cpp LIBS zentra_check_dialog
            PROPERTIES RESOURCE_LOCK zc_x_input)
