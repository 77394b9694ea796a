# The outside libraries of the Linux host, as Debian installs them.

find_package(PkgConfig REQUIRED)

function(zelvik_find name)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  add_library(lib::${name} ALIAS PkgConfig::${name})
endfunction()

zelvik_find(brotli libbrotlidec)
zelvik_find(brotli-encoder libbrotlienc)
zelvik_find(crypto libcrypto)
zelvik_find(curl libcurl)
zelvik_find(fmt fmt)
zelvik_find(gtest gmock_main)
zelvik_find(png libpng)
zelvik_find(ssl libssl)
zelvik_find(utf8proc libutf8proc)
zelvik_find(zlib zlib)
zelvik_find(gio gio-2.0)
zelvik_find(pulse libpulse)
zelvik_find(gtk webkit2gtk-4.1 ayatana-appindicator3-0.1)

# The web view's packages ask for every symbol of the program to be exported, for GtkBuilder to find
# signal handlers by name, which we never ask of it. Exported, the program's thousands of symbols would
# be loaded with it and looked through first for each symbol that any library needs.
get_target_property(gtk_link_options PkgConfig::gtk INTERFACE_LINK_OPTIONS)
list(REMOVE_ITEM gtk_link_options -Wl,--export-dynamic)
set_target_properties(PkgConfig::gtk PROPERTIES INTERFACE_LINK_OPTIONS "${gtk_link_options}")
