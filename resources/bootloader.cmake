# Boot-loader files compiled into the program: the syslinux and extlinux
# installers, the boot code, memdisk and the menu module with the two
# libraries it loads.  They are taken at build time from Debian's syslinux
# packages, so every file comes from one syslinux build.
set(BOOTLOADER_PACKAGES "syslinux, extlinux, syslinux-common, isolinux")

# resource name -> file of the installed packages
set(BOOTLOADER_FILES
  "vlnsylnx=/usr/bin/syslinux"
  "vlnexlnx=/usr/bin/extlinux"
  "mbr.bin=/usr/lib/syslinux/mbr/mbr.bin"
  "memdisk=/usr/lib/syslinux/memdisk"
  "menu.c32=/usr/lib/syslinux/modules/bios/menu.c32"
  "libutil.c32=/usr/lib/syslinux/modules/bios/libutil.c32"
  "libcom32.c32=/usr/lib/syslinux/modules/bios/libcom32.c32")

set(BOOTLOADER_DIR ${CMAKE_CURRENT_BINARY_DIR}/bootloader)
file(MAKE_DIRECTORY ${BOOTLOADER_DIR})

set(BOOTLOADER_MISSING "")
set(BOOTLOADER_RESOURCES "")
foreach(entry IN LISTS BOOTLOADER_FILES)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 resname)
  list(GET pair 1 source)
  if(NOT EXISTS "${source}")
    list(APPEND BOOTLOADER_MISSING "${source}")
    continue()
  endif()
  # Copied under its resource name; rebuilt when the package file changes.
  add_custom_command(OUTPUT ${BOOTLOADER_DIR}/${resname}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${BOOTLOADER_DIR}/${resname}
    DEPENDS ${source}
    COMMENT "Boot-loader resource ${resname} from ${source}")
  list(APPEND BOOTLOADER_RESOURCES ${BOOTLOADER_DIR}/${resname})
endforeach()

if(BOOTLOADER_MISSING)
  list(JOIN BOOTLOADER_MISSING "\n  " missing_text)
  message(FATAL_ERROR
    "The boot-loader files of syslinux 6.04 are missing:\n  ${missing_text}\n"
    "Install the Debian packages ${BOOTLOADER_PACKAGES} "
    "(for example: apt-get install syslinux extlinux syslinux-common isolinux, "
    "or bash scripts/setup.sh) and run cmake again.")
endif()

# Stored uncompressed: they are written out or copied to a disk as they are.
qt_add_resources(drovalinte_core "bootloader"
  PREFIX "/"
  BASE ${BOOTLOADER_DIR}
  OPTIONS -no-compress
  FILES ${BOOTLOADER_RESOURCES})
