# Installation of everything around the program (desktop entry, icons, AppStream metadata, manual
# page, copyright and changelog) and the Debian package built from it with CPack:
#   cmake --install <build> [--prefix /usr]      or      cpack --config <build>/CPackConfig.cmake
# The program (src/app) and its OpenGL probe helper (src/check/glprobe.cmake) have their own
# install rules.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Metainfo.cmake)

set(ZC_HOMEPAGE_URL "" CACHE STRING
    "https address of the tool's home page; when set, the AppStream metadata names it and its docs/ screenshots")
set(ZC_DEB_MAINTAINER "Norrik ZentraChecker team <zentra-checker@norrik.example>" CACHE STRING
    "Maintainer of the Debian package (name <mail address>)")

set(ZC_PACKAGE_NAME zentra-checker)
set(ZC_DEB_RELEASE 1)
set(ZC_DEB_VERSION "${PROJECT_VERSION}-${ZC_DEB_RELEASE}")
set(ZC_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZC_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(ZC_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${ZC_PACKAGE_NAME})
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Files made at configure time (with the project's version): the metadata, the package's changelog
# and the manual page.
zc_write_metainfo(${ZC_PACKAGING_OUT}/${ZC_APPSTREAM_ID}.metainfo.xml "${PROJECT_VERSION}" "${ZC_HOMEPAGE_URL}")
configure_file(${ZC_PACKAGING_DIR}/changelog.Debian.in ${ZC_PACKAGING_OUT}/changelog.Debian @ONLY)
configure_file(${ZC_PACKAGING_DIR}/zentra-checker.1.in ${ZC_PACKAGING_OUT}/zentra-checker.1 @ONLY)

# The manual page and the changelog are installed compressed with gzip -9n (no name or time
# stamp inside, so the package is the same from build to build).
set(zc_gzipped)
foreach(pair "${ZC_PACKAGING_OUT}/zentra-checker.1|zentra-checker.1.gz"
             "${ZC_PACKAGING_OUT}/changelog.Debian|changelog.Debian.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  add_custom_command(OUTPUT ${ZC_PACKAGING_OUT}/${name}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${source} ${ZC_PACKAGING_OUT}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND zc_gzipped ${ZC_PACKAGING_OUT}/${name})
endforeach()
add_custom_target(zc_packaging_files ALL DEPENDS ${zc_gzipped})

install(FILES ${ZC_PACKAGING_DIR}/zentra-checker.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZC_PACKAGING_OUT}/${ZC_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icon128-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME zentra-checker.png)
endforeach()
install(FILES ${ZC_PACKAGING_DIR}/zentra-checker.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ZC_PACKAGING_OUT}/zentra-checker.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZC_PACKAGING_DIR}/copyright ${ZC_PACKAGING_OUT}/changelog.Debian.gz DESTINATION ${ZC_DOC_DIR})
install(FILES ${ZC_PACKAGING_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${ZC_PACKAGE_NAME})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZC_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR Norrik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZC_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check whether this PC can run the Zentra 3D application")
set(CPACK_PACKAGE_DESCRIPTION
"ZentraChecker examines the PC it runs on and grades in a check report
whether it can run the Zentra 3D application: operating system, OpenGL
version, graphics board vendor, graphics memory and physical memory, each
with a mark from recommended to not supported, followed by the facts behind
the grades (OpenGL renderer and pixel format, display adapters, memory,
processor, base board and BIOS).

It can prefer Mesa's software OpenGL driver or use any pixel format of the
display, and runs a ten-second OpenGL drawing test in an interactive 3D view.
Its user interface is in Japanese.")
set(CPACK_DEBIAN_PACKAGE_NAME ${ZC_PACKAGE_NAME})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZC_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZC_DEB_MAINTAINER}")
if(ZC_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZC_HOMEPAGE_URL}")
endif()
# Dependencies: the libraries the programs link are found by dpkg-shlibdeps (with the versions they
# need): libwxgtk3.2-1, libwxgtk-gl3.2-1, libwxbase3.2-1, libglu1-mesa, libx11-6, libx11-xcb1, libxrandr2,
# libxcb-glx0, libpci3, libassimp5 (the model loader helper), GLVND's libglx0 and libopengl0, GTK, the C and C++ run-time. Named here is
# what they load or read at run time: libgl1 and Mesa's GLX with its software rasterizers (the
# generic driver of the check and the drawing test), Mesa's EGL (libegl1 loads libegl-mesa0: the report
# without a display), the PCI id database and the report's font.
# scripts/check-packaging.sh checks that the package names all of them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libglx-mesa0, libgl1-mesa-dri, libegl1, libegl-mesa0, pci.ids, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
