# The engine and the game include no platform header: what the system, a
# window library or a browser offers is reached through the engine's
# interfaces, which the backends implement. Run by the build before the engine
# and the game compile; fails naming every include at fault.
#   cmake -DLIST=FILE_OF_PATHS -DSTAMP=FILE -P platform_fence.cmake
set(platform "unistd|fcntl|sys/[A-Za-z0-9_/]+|dlfcn|pthread|pwd|grp|dirent|sched|poll|termios|spawn|semaphore|syslog|langinfo|libintl|glob|fnmatch|ftw|netdb|ifaddrs|netinet/[a-z_]+|arpa/[a-z_]+|fontconfig/[a-z_]+|SDL[A-Za-z0-9_]*|SDL2/[A-Za-z0-9_]+|emscripten|emscripten/[a-z_0-9]+|windows|android/[a-z_]+")
file(STRINGS "${LIST}" files)
set(bad "")
foreach(f IN LISTS files)
  file(STRINGS "${f}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${platform})\\.h[>\"]")
  foreach(h IN LISTS hits)
    string(STRIP "${h}" h)
    string(APPEND bad "\n  ${f}: ${h}")
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "only the backends include platform headers:${bad}")
endif()
file(TOUCH "${STAMP}")
