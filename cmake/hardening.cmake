# The hardening of release builds for Linux: the compile and link flags that
# Debian builds its packages with under DEB_BUILD_MAINT_OPTIONS=hardening=+all
# (fortified C library calls, stack protector, stack clash protection,
# control-flow protection, PIE, -z relro -z now). They come from
# dpkg-buildflags where it is installed, else from the same set written out
# below; the project's own optimisation and debug settings stay. With
# KESTRIX_STATIC the programs are linked statically, as static PIE where the
# toolchain can link one.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# The set that dpkg-buildflags gives, for a machine without it.
set(KESTRIX_DEFAULT_HARDENING_COMPILE
    -D_FORTIFY_SOURCE=2 -Wdate-time -fstack-protector-strong -Wformat -Werror=format-security)
set(KESTRIX_DEFAULT_HARDENING_LINK -Wl,-z,relro -Wl,-z,now)
# Added where the compiler takes them: Debian 12's dpkg-buildflags does not
# give them yet, later ones do under hardening=+all.
set(KESTRIX_EXTRA_HARDENING_COMPILE -fstack-clash-protection -fcf-protection)

# The flags dpkg-buildflags gives for `name` (CPPFLAGS, CXXFLAGS, LDFLAGS), as
# a list in `out`, less the optimisation, debug and path flags the project sets.
function(kestrix_dpkg_buildflags name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${KESTRIX_DPKG_BUILDFLAGS} --get ${name}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed: ${result}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|f(file|debug|macro)-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

# Hardens every target of this directory and below.
function(kestrix_harden)
  find_program(KESTRIX_DPKG_BUILDFLAGS dpkg-buildflags)
  if(KESTRIX_DPKG_BUILDFLAGS)
    kestrix_dpkg_buildflags(CPPFLAGS cppflags)
    kestrix_dpkg_buildflags(CXXFLAGS cxxflags)
    kestrix_dpkg_buildflags(LDFLAGS ldflags)
    set(compile ${cppflags} ${cxxflags})
    set(source "dpkg-buildflags")
  else()
    set(compile ${KESTRIX_DEFAULT_HARDENING_COMPILE})
    set(ldflags ${KESTRIX_DEFAULT_HARDENING_LINK})
    set(source "the project's defaults (no dpkg-buildflags)")
  endif()
  foreach(flag ${KESTRIX_EXTRA_HARDENING_COMPILE})
    string(MAKE_C_IDENTIFIER "KESTRIX_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported} AND NOT flag IN_LIST compile)
      list(APPEND compile ${flag})
    endif()
  endforeach()
  # PIE asked for explicitly, not left to the compiler's default. A static
  # build gets it from -static-pie, which CMake's -pie would undo.
  if(KESTRIX_STATIC)
    list(APPEND compile -fPIE)
    set(pie)
  else()
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON PARENT_SCOPE)
    set(pie -fPIE -pie)
  endif()
  add_compile_options(${compile})
  add_link_options(${ldflags})
  string(JOIN " " shown ${compile} ${ldflags} ${pie})
  message(STATUS "Hardening from ${source}: ${shown}")
endfunction()

# The flag that links a program statically, in `out`: -static-pie where it
# links, else -static.
function(kestrix_static_link_flag out)
  check_linker_flag(CXX -static-pie KESTRIX_HAS_STATIC_PIE)
  if(KESTRIX_HAS_STATIC_PIE)
    set(${out} -static-pie PARENT_SCOPE)
  else()
    set(${out} -static PARENT_SCOPE)
  endif()
endfunction()
