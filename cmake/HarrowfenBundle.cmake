# Application bundles: a folder NAME.app holding Info.plist, bin/Harrowfen and
# share/icons/harrowfen.svg, which the program recognises as its bundle.
#
# harrowfen_bundle(<executable-target>
#                  [BUNDLE <path>]          default: ${CMAKE_BINARY_DIR}/Harrowfen.app
#                  [VERSION <text>]         CFBundleShortVersionString; default: the project version
#                  [BUILD <number>]         CFBundleVersion; default: HARROWFEN_BUILD_NUMBER
#                  [UPDATE_FEED <url>]      default: HARROWFEN_UPDATE_FEED_URL
#                  [UPDATE_PUBLIC_KEY <k>]  default: HARROWFEN_UPDATE_PUBLIC_KEY
#                  [NO_UPDATE_KEYS]         leave the update keys out whatever the options say
#                  [INSTALL])               also install the bundle under the prefix, with a desktop entry
# adds the target <executable-target>_bundle (built by default), which copies
# the executable in as bin/Harrowfen after every build of it. The update keys
# go into Info.plist only when both are given: a bundle without them never
# looks for updates.

math(EXPR _harrowfen_default_build
     "${PROJECT_VERSION_MAJOR} * 10000 + ${PROJECT_VERSION_MINOR} * 100 + ${PROJECT_VERSION_PATCH}")
set(HARROWFEN_BUILD_NUMBER "${_harrowfen_default_build}"
    CACHE STRING "The bundle's comparable build number (CFBundleVersion); raise it for every published update")
set(HARROWFEN_UPDATE_FEED_URL "" CACHE STRING "Address of the signed update feed (https)")
set(HARROWFEN_UPDATE_PUBLIC_KEY "" CACHE STRING "Ed25519 public key of the update feed, 32 bytes in base64")

set(_harrowfen_packaging ${CMAKE_CURRENT_LIST_DIR}/../packaging)

function(_harrowfen_xml_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(harrowfen_bundle exe)
  cmake_parse_arguments(PARSE_ARGV 1 B "INSTALL;NO_UPDATE_KEYS" "BUNDLE;VERSION;BUILD;UPDATE_FEED;UPDATE_PUBLIC_KEY" "")
  if(NOT B_BUNDLE)
    set(B_BUNDLE ${CMAKE_BINARY_DIR}/Harrowfen.app)
  endif()
  if(NOT B_VERSION)
    set(B_VERSION ${PROJECT_VERSION})
  endif()
  if(NOT B_BUILD)
    set(B_BUILD ${HARROWFEN_BUILD_NUMBER})
  endif()
  if(NOT DEFINED B_UPDATE_FEED)
    set(B_UPDATE_FEED "${HARROWFEN_UPDATE_FEED_URL}")
  endif()
  if(NOT DEFINED B_UPDATE_PUBLIC_KEY)
    set(B_UPDATE_PUBLIC_KEY "${HARROWFEN_UPDATE_PUBLIC_KEY}")
  endif()
  if(B_NO_UPDATE_KEYS)
    set(B_UPDATE_FEED "")
    set(B_UPDATE_PUBLIC_KEY "")
  endif()
  if(NOT B_BUILD MATCHES "^[0-9]+$")
    message(FATAL_ERROR "harrowfen_bundle: the build number must be digits, not '${B_BUILD}'")
  endif()

  _harrowfen_xml_escape(HARROWFEN_BUNDLE_VERSION "${B_VERSION}")
  set(HARROWFEN_BUNDLE_BUILD ${B_BUILD})
  set(HARROWFEN_BUNDLE_UPDATE_KEYS "")
  if(B_UPDATE_FEED AND B_UPDATE_PUBLIC_KEY)
    _harrowfen_xml_escape(_feed "${B_UPDATE_FEED}")
    _harrowfen_xml_escape(_key "${B_UPDATE_PUBLIC_KEY}")
    set(HARROWFEN_BUNDLE_UPDATE_KEYS
        "\t<key>HarrowfenUpdateFeedURL</key>\n\t<string>${_feed}</string>\n\t<key>HarrowfenUpdatePublicKey</key>\n\t<string>${_key}</string>\n")
  elseif(B_UPDATE_FEED OR B_UPDATE_PUBLIC_KEY)
    message(WARNING "harrowfen_bundle(${exe}): an update feed needs both its address and its public key; "
                    "this bundle gets neither and never looks for updates")
  endif()

  set(_plist ${CMAKE_CURRENT_BINARY_DIR}/${exe}-Info.plist)
  configure_file(${_harrowfen_packaging}/Info.plist.in ${_plist} @ONLY)
  add_custom_target(${exe}_bundle ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${B_BUNDLE}/bin ${B_BUNDLE}/share/icons
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${exe}> ${B_BUNDLE}/bin/Harrowfen
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_plist} ${B_BUNDLE}/Info.plist
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_harrowfen_packaging}/icons/harrowfen.svg
            ${B_BUNDLE}/share/icons/harrowfen.svg
    DEPENDS ${exe} ${_plist}
    COMMENT "Assembling ${B_BUNDLE}"
    VERBATIM)

  if(B_INSTALL)
    get_filename_component(_name ${B_BUNDLE} NAME)
    install(DIRECTORY ${B_BUNDLE} DESTINATION lib USE_SOURCE_PERMISSIONS)
    # The desktop entry names the installed executable, so it is written at
    # install time, with the prefix that install really uses (--prefix).
    install(CODE "
      set(HARROWFEN_INSTALLED_EXECUTABLE \"\${CMAKE_INSTALL_PREFIX}/lib/${_name}/bin/Harrowfen\")
      configure_file(\"${_harrowfen_packaging}/harrowfen.desktop\"
                     \"${CMAKE_CURRENT_BINARY_DIR}/harrowfen.desktop\" @ONLY)
      file(INSTALL \"${CMAKE_CURRENT_BINARY_DIR}/harrowfen.desktop\"
           DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\")
    ")
    install(FILES ${_harrowfen_packaging}/icons/harrowfen.svg DESTINATION share/icons/hicolor/scalable/apps)
  endif()
endfunction()
