# cpack -G DEB: a Debian package of the installed layout. The library dependencies are read from the
# programs by dpkg-shlibdeps; a CJK font is added so that the Chinese interface never shows empty boxes, and
# Qt's SQLite driver, a plugin that the operations record loads at run time (no program links it).
set(CPACK_PACKAGE_NAME rfpa-console)
set(CPACK_PACKAGE_VENDOR "rfpa-console")
set(CPACK_PACKAGE_CONTACT "rfpa-console maintainers <rfpa-console@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Console of an FM public-address installation")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Drives the FM transmitter over a serial port, switches the receiver zones, plays the broadcast "
    "programme and runs the weekly broadcast schedule. Comes with rfpa-txsim, a simulated transmitter, "
    "and rfpa-probe, which shows what the console reads from audio files.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-wqy-zenhei | fonts-noto-cjk, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
include(CPack)
