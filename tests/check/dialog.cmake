# The information dialog and the About dialog on the virtual display.
zc_add_test(check_dialog_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/InformationDialogTest.cpp
            LIBS zentra_check_dialog zc_gui_driver PROPERTIES RESOURCE_LOCK zc_x_input)
