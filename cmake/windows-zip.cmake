# The download for Windows users: TarnwicksRedcodeEditor-<version>-win64.zip, one folder with
# the program, pmarsw95.exe, pmars.exe with its licence and source, and how to start it.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME TarnwicksRedcodeEditor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME TarnwicksRedcodeEditor-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Symbols are of no use to a user and would make the download three times larger.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
include(CPack)
