# The Debian package: tarnwicks-redcode-editor_<version>_<arch>.deb (amd64 here), made by CPack
# from the install rules, with its shared-library dependencies computed by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwicks-redcode-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT
    "Tarnwick's Redcode Editor developers <maintainers@tarnwicks-redcode-editor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for Core War warriors in Redcode")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small desktop editor for Redcode, the assembly language of the Core War
game. Type or load a warrior, press Compile, and read the pmars assembler's
listing beside the source and its complaints below it. Loading and saving
keep a file's bytes and line breaks exactly.")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE redcode_deb_architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT redcode_deb_architecture)
    set(redcode_deb_architecture amd64)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${redcode_deb_architecture})
set(CPACK_DEBIAN_FILE_NAME
    tarnwicks-redcode-editor_${PROJECT_VERSION}_${redcode_deb_architecture}.deb)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# pmarsw95 runs pmars, which the package's programs cannot do without.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pmars")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
include(CPack)
