# Writes the AppStream metainfo file from metainfo.xml.in. The home page and the screenshots (the
# pictures of docs/ under <home page>/docs/) are written only when a home page is known: AppStream
# wants them as https addresses, and the tool has no public home yet.
#
# Used from Packaging.cmake, and on its own by scripts/check-packaging.sh to validate the form with
# a home page:
#   cmake -DZC_METAINFO_OUTPUT=FILE -DZC_VERSION=1.2.4 [-DZC_HOMEPAGE_URL=https://...] \
#         -P packaging/Metainfo.cmake

set(ZC_APPSTREAM_ID "com.norrik.zentra_checker")
set(ZC_RELEASE_DATE "2026-12-15")

function(zc_write_metainfo output version homepage)
  set(ZC_VERSION "${version}")
  set(ZC_METAINFO_URLS "")
  if(homepage)
    string(REGEX REPLACE "/+$" "" homepage "${homepage}")
    # Picture file name and caption, the first being the default screenshot.
    set(shots
      "information-dialog|The information dialog with the graded check report of this PC"
      "information-dialog-info-only|The information dialog opened from the drawing-test window"
      "drawing-test-window|The drawing-test window drawing the OpenGL test scene"
      "drawing-test-result|The result of the ten-second drawing test"
      "pixelformat-dialog|The list of the display's pixel formats"
      "greeting|The greeting shown in normal mode"
      "about-dialog|The About dialog")
    string(APPEND ZC_METAINFO_URLS "  <url type=\"homepage\">${homepage}</url>\n  <screenshots>\n")
    set(type " type=\"default\"")
    foreach(shot IN LISTS shots)
      string(REPLACE "|" ";" parts "${shot}")
      list(GET parts 0 name)
      list(GET parts 1 caption)
      string(APPEND ZC_METAINFO_URLS
        "    <screenshot${type}>\n"
        "      <caption>${caption}</caption>\n"
        "      <image>${homepage}/docs/${name}.png</image>\n"
        "    </screenshot>\n")
      set(type "")
    endforeach()
    string(APPEND ZC_METAINFO_URLS "  </screenshots>\n")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/metainfo.xml.in "${output}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zc_write_metainfo("${ZC_METAINFO_OUTPUT}" "${ZC_VERSION}" "${ZC_HOMEPAGE_URL}")
endif()
